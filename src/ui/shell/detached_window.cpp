/*
 * Hosts one screen in a parentless window and reloads it on bus changes and on activation, both
 * through _refresh. Closing cuts the bus and forgets the screen's refresh interface before closed
 * is emitted, so nothing reloads a window that only waits for deletion.
 */
#include "ui/shell/detached_window.h"

#include "ui/kit/data_bus.h"
#include "ui/kit/guard.h"
#include "ui/kit/restore_gate.h"
#include "ui/kit/theme.h"
#include "ui/shell/screen.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLoggingCategory>

namespace tolvane {

Q_LOGGING_CATEGORY(lcDetachedWindow, "ui.detached_window")

DetachedWindow::DetachedWindow(const std::function<QWidget *(QWidget *parent)> &build, const QString &title)
    : QMainWindow(nullptr)
{
    make_style_root(this);
    _view = build(this);
    // Null for a screen without refresh_data; the bus is then not connected and _refresh returns
    // at once.
    _refreshable = dynamic_cast<Refreshable *>(_view.data());
    setWindowTitle(title + QStringLiteral(" \u2014 Tolvane"));
    setCentralWidget(_view);
    resize(DETACHED_WIDTH, DETACHED_HEIGHT);
    if (_refreshable)
        _bus_connection = connect(&data_bus(), &DataBus::changed, this, &DetachedWindow::_refresh);
}

DetachedWindow::~DetachedWindow()
{
    _disconnect_bus();
}

bool DetachedWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        _refresh();
    return QMainWindow::event(event);
}

void DetachedWindow::closeEvent(QCloseEvent *event)
{
    _disconnect_bus();
    // Also disarms a reload still waiting for a restore, since _refresh checks this pointer first.
    _refreshable = nullptr;
    Q_EMIT closed(this);
    QMainWindow::closeEvent(event);
}

void DetachedWindow::_refresh()
{
    if (!_refreshable || !_view)
        return;
    // The screen would read the database while it is being replaced.
    if (restore_running()) {
        // The flag merges requests: three changes during one restore register one callback and
        // cause one reload.
        if (!_refresh_waiting) {
            _refresh_waiting = true;
            after_restore(this, [this] {
                _refresh_waiting = false;
                _refresh();
            });
        }
        return;
    }
    guard_log(lcDetachedWindow(), QStringLiteral("畫面重新整理失敗"), [this] { _refreshable->refresh_data(); });
}

void DetachedWindow::_disconnect_bus()
{
    if (_bus_connection)
        disconnect(_bus_connection);
    _bus_connection = {};
}

}  // namespace tolvane
