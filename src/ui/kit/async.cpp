/*
 * Runs work off the GUI thread and brings the results back to it. submit() counts a task and hands
 * it to a thread pool or queues it on the GUI thread; deliver() posts the result and lowers the
 * count afterwards. Each worker thread keeps its own connection, which reader_for() opens on
 * demand and replaces when the path or the global epoch changes. Open handles also sit in a locked
 * set, so another thread can interrupt them.
 */
#include "ui/kit/async.h"

#include "db/connection.h"
#include "db/repository/repositories.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>
#include <QTimer>
#include <mutex>
#include <set>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcAsync, "ui.async")

namespace tolvane {

namespace {

std::atomic<int> g_pending {0};
std::atomic<quint64> g_epoch {0};

std::mutex g_open_mutex;
std::set<sqlite3 *> g_open;

QThreadPool &pool()
{
    // Never deleted, because the destructor of a QThreadPool waits for its running tasks and could
    // hold up process exit.
    static QThreadPool *workers = [] {
        auto *p = new QThreadPool;
        p->setObjectName(QStringLiteral("tolvane-readers"));
        // Two long reads (dashboard and analytics) and a short one side by side.
        p->setMaxThreadCount(4);
        // Threads keep their connection; an idle one ends after a minute.
        p->setExpiryTimeout(60000);
        return p;
    }();
    return *workers;
}

// One per worker thread: its read-only connection and repositories.
struct Reader {
    QString path;
    quint64 epoch = 0;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;

    void close()
    {
        // The handle leaves the set before the connection closes, so interrupt_reads() cannot
        // reach a closed one. The repositories go before the connection they were built on.
        if (db) {
            const std::lock_guard lock(g_open_mutex);
            g_open.erase(db->getHandle());
        }
        repos.reset();
        db.reset();
    }
    ~Reader() { close(); }
};

thread_local Reader t_reader;

}  // namespace

AsyncFailure report_failure_to(const QLoggingCategory &category, const QString &what, StatusTarget status)
{
    return [&category, what, status](const std::exception_ptr &failure) {
        guard_detail::report(category, what, &status, failure);
    };
}

std::shared_ptr<TaskProgress> TaskProgress::create(QObject *context, Callback on_progress)
{
    return std::shared_ptr<TaskProgress>(new TaskProgress(context, std::move(on_progress)));
}

TaskProgress::TaskProgress(QObject *context, Callback on_progress)
    : _context(context)
    , _on_progress(std::move(on_progress))
{
}

void TaskProgress::report(qint64 done, qint64 total)
{
    _done = done;
    _total = total;
    // Only the first report since the last callback posts; later ones just update the figures.
    // Reports of 10, 20 and 30 of 100 before the GUI thread runs give one callback with 30 and
    // 100.
    if (_queued.exchange(true))
        return;
    auto self = shared_from_this();
    background_detail::post([self] {
        // Cleared before the figures are read, so a report arriving from here on posts a fresh
        // callback and its figures are not lost.
        self->_queued = false;
        if (self->_context && self->_on_progress)
            self->_on_progress(self->_done, self->_total);
    });
}

void async_detail::submit(std::function<void()> task, bool on_gui_thread)
{
    // Counted before it is queued, so a fast task cannot deliver ahead of its own count.
    ++g_pending;
    if (on_gui_thread) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
        return;
    }
    pool().start(std::move(task));
}

void async_detail::deliver(const QPointer<QObject> &context, std::function<void()> fn)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        --g_pending;
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [context, fn = std::move(fn)] {
            if (context)
                guard_log(lcAsync(), QStringLiteral("applying a background result failed"), fn);
            // Lowered after fn has run, and also when context is gone, so wait_for_async() returns
            // true only once results are handled.
            --g_pending;
        },
        Qt::QueuedConnection);
}

Repositories *async_detail::reader_for(const QString &database_path)
{
    // Read once before opening: if drop_read_connections() runs meanwhile, the older epoch is
    // stored and the next call reopens.
    const quint64 epoch = g_epoch;
    if (!t_reader.repos || t_reader.path != database_path || t_reader.epoch != epoch) {
        t_reader.close();
        t_reader.db = get_read_connection(database_path);
        t_reader.path = database_path;
        t_reader.epoch = epoch;
        {
            const std::lock_guard lock(g_open_mutex);
            g_open.insert(t_reader.db->getHandle());
        }
        t_reader.repos = std::make_unique<Repositories>(*t_reader.db);
    }
    return t_reader.repos.get();
}

QString async_detail::database_path(Repositories &repos)
{
    const char *file = sqlite3_db_filename(repos.connection.getHandle(), "main");
    return file ? QString::fromUtf8(file) : QString();
}

void async_detail::log_unhandled(const std::exception_ptr &failure)
{
    log_failure(lcAsync(), QStringLiteral("background work failed"), failure);
}

bool wait_for_async(int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    // Every task ends by posting to the GUI thread, which wakes the wait; the
    // timer wakes it at the deadline.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(std::max<qint64>(deadline.remainingTime(), 0));
    while (g_pending > 0) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void drop_read_connections()
{
    ++g_epoch;
}

void interrupt_reads()
{
    // Held for the whole loop, so no worker can close its connection while its handle is being
    // interrupted.
    const std::lock_guard lock(g_open_mutex);
    for (sqlite3 *db : g_open)
        sqlite3_interrupt(db);
}

void shut_down_async(int timeout_ms)
{
    interrupt_reads();
    pool().waitForDone(timeout_ms);
}

}  // namespace tolvane
