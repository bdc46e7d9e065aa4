#include "ui/analytics/ledger_summary_build.h"

#include "db/connection.h"
#include "db/ledger_summary.h"
#include "db/repository/repositories.h"
#include "ui/kit/async.h"
#include "ui/kit/guard.h"
#include "ui/kit/restore_gate.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <climits>
#include <memory>

Q_LOGGING_CATEGORY(lcLedgerSummary, "ui.ledger_summary")

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LedgerSummary)
};

// Rows that come in while it is computed make a store refuse; then again, a
// few times at most (the next start tries anew).
constexpr int ATTEMPTS = 3;
// A quick rebuild (a small shop) never shows the window.
constexpr int SHOW_AFTER_MS = 500;

AsyncFailure log_failure_to(const QString &what)
{
    return [what](const std::exception_ptr &failure) {
        log_failure(lcLedgerSummary(), what, failure);
    };
}

QProgressDialog *progress_window(QWidget *window)
{
    auto *dialog = new QProgressDialog(Tr::tr("正在整理統計資料，可繼續使用…"), QString(), 0, 0, window);
    dialog->setWindowTitle(QStringLiteral("Tolvane"));
    dialog->setWindowModality(Qt::NonModal);
    dialog->setCancelButton(nullptr);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // QProgressDialog shows itself after its own delay; ours decides.
    dialog->setMinimumDuration(INT_MAX);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(SHOW_AFTER_MS, dialog, [dialog] { dialog->show(); });
    return dialog;
}

// On a worker with a connection of its own: the summary is computed in a
// read transaction, then stored in a short write transaction that first checks
// that the ledger did not move on (a quarter of a second for the benchmark
// shop, too long for the GUI thread; a write of the GUI thread waits for it).
bool compute_and_store(const QString &path, TaskProgress &progress)
{
    const std::unique_ptr<SQLite::Database> db = get_connection(path);
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const LedgerSummary summary
            = compute_ledger_summary(*db, [&](int done, int total) { progress.report(done, total); });
        if (store_ledger_summary(*db, summary))
            return true;
    }
    return false;
}

void rebuild(QWidget *window, Repositories &repositories)
{
    const QString path = QString::fromStdString(repositories.connection.getFilename());
    if (path.isEmpty()) {
        // A database in memory has no other connection: the few rows of a test.
        store_ledger_summary(repositories.connection, compute_ledger_summary(repositories.connection));
        return;
    }
    const QPointer<QProgressDialog> shown = progress_window(window);
    auto finish = [shown] {
        if (shown)
            shown->close();
    };
    auto progress = TaskProgress::create(shown, [shown](qint64 done, qint64 total) {
        if (!shown)
            return;
        shown->setMaximum(static_cast<int>(total));
        shown->setValue(static_cast<int>(done));
    });
    async_run(
        window, progress, [path](TaskProgress &task) { return compute_and_store(path, task); },
        [finish](bool stored) {
            finish();
            if (!stored)
                qCWarning(lcLedgerSummary).noquote() << QStringLiteral("帳冊持續變動，統計資料留待下次啟動重建");
        },
        [finish](const std::exception_ptr &failure) {
            finish();
            log_failure(lcLedgerSummary(), QStringLiteral("統計資料重建失敗"), failure);
        });
}

}  // namespace

void refresh_ledger_summary(QWidget *window, Repositories &repositories)
{
    async_read(
        window, repositories, [](Repositories &reader) { return check_ledger_summary(reader.connection); },
        [window, &repositories](SummaryState state) {
            if (state == SummaryState::CURRENT)
                return;
            after_restore(window, [window, &repositories] {
                // Readers go back to the ledger until the rebuild is stored.
                if (guard_log(lcLedgerSummary(), QStringLiteral("統計資料重建失敗"),
                        [&] { forget_ledger_summary(repositories.connection); }))
                    rebuild(window, repositories);
            });
        },
        log_failure_to(QStringLiteral("統計資料檢查失敗")));
}

}  // namespace tolvane
