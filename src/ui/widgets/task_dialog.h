#pragma once

#include "ui/kit/async.h"

#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <memory>
#include <utility>

namespace tolvane {

// The modal progress dialog of one long task on a worker: it blocks every
// window of the program (the window itself keeps painting) until the task
// has delivered, shows what the task's TaskProgress reports (a busy bar
// until the first report), and, while cancellable, its cancel button asks
// the task to stop.
class TaskDialog : public QProgressDialog {
    Q_OBJECT

public:
    TaskDialog(QWidget *parent, const QString &label, bool cancellable);

    const std::shared_ptr<TaskProgress> &progress() const { return _progress; }
    // Once a task has begun what cannot be undone, the cancel button goes.
    void set_cancellable(bool cancellable);

    bool cancellable() const { return _cancellable; }

protected:
    // Escape and the window's close button cancel like the button, and do
    // nothing while the task cannot be cancelled.
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void _show(qint64 done, qint64 total);

    std::shared_ptr<TaskProgress> _progress;
    QProgressBar *_bar;
    bool _cancellable = false;
};

// Runs work(TaskProgress &) on a worker behind a TaskDialog over parent, then
// apply(result) (or fail) on the GUI thread once the dialog is gone. Neither
// runs when parent is gone by then, nor after the user cancelled: a
// cancelled task's result or failure is dropped unseen.
template <class Work, class Apply>
TaskDialog *run_with_dialog(
    QWidget *parent, const QString &label, bool cancellable, Work work, Apply apply, AsyncFailure fail = {})
{
    auto *dialog = new TaskDialog(parent, label, cancellable);
    const QPointer<TaskDialog> shown(dialog);
    const std::shared_ptr<TaskProgress> progress = dialog->progress();
    const auto close = [shown, progress] {
        if (shown)
            delete shown.data();
        return !progress->cancelled();
    };
    async_run(
        parent, progress, std::move(work),
        [close, apply = std::move(apply)](auto &&result) mutable {
            if (close())
                apply(std::forward<decltype(result)>(result));
        },
        [close, fail = std::move(fail)](const std::exception_ptr &failure) {
            if (close() && fail)
                fail(failure);
        });
    return dialog;
}

}  // namespace tolvane
