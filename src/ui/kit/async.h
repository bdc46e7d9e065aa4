#pragma once

#include "ui/kit/background.h"
#include "ui/kit/guard.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Long work off the GUI thread, one way for every screen:
//
//   _figures_load.start(this, _repositories,
//       [](Repositories &reader) { return read_figures(reader); },   // on a worker
//       [this](Figures figures) { show(figures); },                   // on the GUI thread
//       report_failure_to(lcDashboard(), QStringLiteral("reload failed"), _status));
//
// A read runs with its own read-only connection to the same database file
// (WAL lets it read beside the GUI thread's writer); writes stay on the GUI
// thread. A result reaches the GUI thread only while its context object
// lives, and through LatestLoad only while it is the newest load.
namespace tolvane {

class Repositories;

using AsyncFailure = std::function<void(const std::exception_ptr &failure)>;

// Logs a failure under category and shows its user message on status.
AsyncFailure report_failure_to(const QLoggingCategory &category, const QString &what, StatusTarget status);

// Progress of one task, reported from the worker and shown on the GUI thread.
// Reports are coalesced: the GUI sees the latest figures, never a backlog.
class TaskProgress : public std::enable_shared_from_this<TaskProgress> {
public:
    using Callback = std::function<void(qint64 done, qint64 total)>;

    static std::shared_ptr<TaskProgress> create(QObject *context, Callback on_progress);

    void report(qint64 done, qint64 total);  // any thread
    void cancel() { _cancelled = true; }  // any thread
    bool cancelled() const { return _cancelled; }

private:
    TaskProgress(QObject *context, Callback on_progress);

    QPointer<QObject> _context;
    Callback _on_progress;
    std::atomic<qint64> _done {0};
    std::atomic<qint64> _total {0};
    std::atomic_bool _queued {false};
    std::atomic_bool _cancelled {false};
};

namespace async_detail {
// Runs task on the worker pool (or queued on the GUI thread, for a database
// without a file); the task must end by calling deliver().
void submit(std::function<void()> task, bool on_gui_thread = false);
// Runs fn on the GUI thread while context lives; either way the task counts as done.
void deliver(const QPointer<QObject> &context, std::function<void()> fn);
// The worker thread's own repositories on a read-only connection to the file.
Repositories *reader_for(const QString &database_path);
// The file of repos' connection; empty for an in-memory database.
QString database_path(Repositories &repos);
void log_unhandled(const std::exception_ptr &failure);

template <class T, class Apply>
void run(QObject *context, std::function<T()> body, Apply apply, AsyncFailure fail, bool on_gui_thread = false)
{
    static_assert(!std::is_void_v<T>, "the work returns the result it hands to apply");
    const QPointer<QObject> target(context);
    submit(
        [target, body = std::move(body), apply = std::move(apply), fail = std::move(fail)]() mutable {
            auto result = std::make_shared<std::optional<T>>();
            std::exception_ptr failure;
            try {
                result->emplace(body());
            } catch (...) {
                failure = std::current_exception();
            }
            deliver(target, [result, failure, apply = std::move(apply), fail = std::move(fail)]() mutable {
                if (failure) {
                    if (fail)
                        fail(failure);
                    else
                        log_unhandled(failure);
                    return;
                }
                apply(std::move(**result));
            });
        },
        on_gui_thread);
}
}  // namespace async_detail

// Runs read(Repositories &) on a worker with its own read-only connection to
// the file of repos, then apply(result) on the GUI thread while context lives.
// fail runs instead when read threw (unset: the failure is logged).
template <class Read, class Apply>
void async_read(QObject *context, Repositories &repos, Read read, Apply apply, AsyncFailure fail = {})
{
    const QString path = async_detail::database_path(repos);
    // Without a file nothing else can open the database: read on the GUI thread.
    Repositories *own = path.isEmpty() ? &repos : nullptr;
    using T = std::invoke_result_t<Read &, Repositories &>;
    async_detail::run<T>(
        context,
        [path, own, read = std::move(read)]() mutable { return read(own ? *own : *async_detail::reader_for(path)); },
        std::move(apply), std::move(fail), own != nullptr);
}

// The same for work that needs no database: an archive, an image decode.
template <class Work, class Apply> void async_run(QObject *context, Work work, Apply apply, AsyncFailure fail = {})
{
    using T = std::invoke_result_t<Work &>;
    async_detail::run<T>(context, std::move(work), std::move(apply), std::move(fail));
}

// Frees what a reload replaced on a worker: dropping the texts of tens of
// thousands of rows would hold up the GUI thread for milliseconds.
template <class Rows> void free_on_worker(Rows rows)
{
    async_run(
        nullptr,
        [rows = std::move(rows)]() mutable {
            Rows().swap(rows);
            return true;
        },
        [](bool) {});
}

// With progress: work(TaskProgress &) reports through progress and checks
// progress.cancelled() between its steps.
template <class Work, class Apply>
void async_run(QObject *context, std::shared_ptr<TaskProgress> progress, Work work, Apply apply, AsyncFailure fail = {})
{
    using T = std::invoke_result_t<Work &, TaskProgress &>;
    async_detail::run<T>(
        context, [progress, work = std::move(work)]() mutable { return work(*progress); }, std::move(apply),
        std::move(fail));
}

// One thing a screen loads, newest first: a result whose load is no longer
// the newest (a later start(), or drop()) is thrown away unseen.
class LatestLoad {
public:
    template <class Read, class Apply>
    void start(QObject *context, Repositories &repos, Read read, Apply apply, AsyncFailure fail = {})
    {
        const quint64 number = ++_state->started;
        auto state = _state;
        async_read(
            context, repos, std::move(read),
            [state, number, apply = std::move(apply)](auto &&result) mutable {
                if (!state->finish(number))
                    return;
                apply(std::forward<decltype(result)>(result));
            },
            [state, number, fail = std::move(fail)](const std::exception_ptr &failure) {
                if (!state->finish(number))
                    return;
                if (fail)
                    fail(failure);
                else
                    async_detail::log_unhandled(failure);
            });
    }

    // A load made of independent reads run side by side, each on a worker of
    // its own: apply(results), in the order of reads, once all have arrived.
    // The first failure goes to fail and drops the rest of that load.
    template <class T, class Apply>
    void start_parts(QObject *context, Repositories &repos, std::vector<std::function<T(Repositories &)>> reads,
        Apply apply, AsyncFailure fail = {})
    {
        const quint64 number = ++_state->started;
        auto state = _state;
        struct Joint {
            std::vector<std::optional<T>> results;
            std::size_t left = 0;
            bool failed = false;
            Apply apply;
            AsyncFailure fail;
        };
        auto joint = std::make_shared<Joint>(Joint {
            std::vector<std::optional<T>>(reads.size()), reads.size(), false, std::move(apply), std::move(fail)});
        if (reads.empty()) {
            state->finish(number);
            joint->apply(std::vector<T>());
            return;
        }
        for (std::size_t i = 0; i < reads.size(); ++i) {
            async_read(
                context, repos, std::move(reads[i]),
                [state, number, joint, i](T result) {
                    if (number != state->started || joint->failed)
                        return;
                    joint->results[i].emplace(std::move(result));
                    if (--joint->left > 0 || !state->finish(number))
                        return;
                    std::vector<T> results;
                    results.reserve(joint->results.size());
                    for (std::optional<T> &part : joint->results)
                        results.push_back(std::move(*part));
                    joint->apply(std::move(results));
                },
                [state, number, joint](const std::exception_ptr &failure) {
                    if (joint->failed || !state->finish(number))
                        return;
                    joint->failed = true;
                    if (joint->fail)
                        joint->fail(failure);
                    else
                        async_detail::log_unhandled(failure);
                });
        }
    }

    bool running() const { return _state->finished != _state->started; }
    void drop() { _state->finished = ++_state->started; }

private:
    // Touched on the GUI thread only.
    struct State {
        quint64 started = 0;
        quint64 finished = 0;
        bool finish(quint64 number)
        {
            if (number != started)
                return false;
            finished = number;
            return true;
        }
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};

// Spins the event loop until every started task has delivered or timeout_ms
// passed; true when none is left. For tests and for quitting.
bool wait_for_async(int timeout_ms = 30000);

// Worker connections reopen on their next use: after a restore replaced the
// database file.
void drop_read_connections();

// Interrupts the statements workers are running (at quit, so that nothing
// waits for a long read whose result nobody will see).
void interrupt_reads();

// At quit: interrupts the reads and waits up to timeout_ms for the workers.
void shut_down_async(int timeout_ms = 3000);

}  // namespace tolvane
