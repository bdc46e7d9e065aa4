#include "ui/widgets/task_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <algorithm>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TaskDialog)
};

// The bar's range; reports are scaled into it so large byte counts fit an int.
constexpr int STEPS = 1000;
}  // namespace

TaskDialog::TaskDialog(QWidget *parent, const QString &label, bool cancellable)
    : QProgressDialog(label, QString(), 0, 0, parent)
    , _bar(new QProgressBar(this))
{
    // Fed directly: QProgressDialog::setValue spins the event loop of a modal
    // dialog, where the task's delivery could delete the dialog under it.
    _bar->setRange(0, 0);
    setBar(_bar);
    setObjectName(QStringLiteral("taskDialog"));
    setWindowModality(Qt::ApplicationModal);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setMinimumWidth(360);
    set_cancellable(cancellable);
    _progress = TaskProgress::create(this, [this](qint64 done, qint64 total) { _show(done, total); });
    // The dialog stays up (and modal) until the task has stopped. Qt makes
    // this connection by name, so only a disconnect by name undoes it.
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, [this] {
        _progress->cancel();
        setLabelText(Tr::tr("正在取消…"));
        set_cancellable(false);
    });
    show();
}

void TaskDialog::set_cancellable(bool cancellable)
{
    _cancellable = cancellable;
    if (cancellable) {
        setCancelButton(new QPushButton(Tr::tr("取消"), this));
    } else {
        setCancelButton(nullptr);
    }
}

void TaskDialog::reject()
{
    if (_cancellable)
        Q_EMIT canceled();
}

void TaskDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

void TaskDialog::_show(qint64 done, qint64 total)
{
    if (total <= 0)
        return;
    if (_bar->maximum() != STEPS)
        _bar->setRange(0, STEPS);
    _bar->setValue(int(std::clamp<qint64>(done * STEPS / total, 0, STEPS)));
}

}  // namespace tolvane
