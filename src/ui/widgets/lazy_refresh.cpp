/*
 * Runs a screen's reload callback at once while the screen is visible, and otherwise on a later
 * show event, chosen from a stale flag and the date of the last run.
 */
#include "ui/widgets/lazy_refresh.h"

#include "ui/kit/guard.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QWidget>

namespace tolvane {

Q_LOGGING_CATEGORY(lcLazyRefresh, "ui.lazy_refresh")

LazyRefresh::LazyRefresh(QWidget *screen, std::function<void()> reload, ShowReload on_show)
    : QObject(screen)
    , _screen(screen)
    , _reload(std::move(reload))
    , _on_show(on_show)
{
    screen->installEventFilter(this);
}

void LazyRefresh::request()
{
    if (_screen->isVisible())
        _run();
    else
        _stale = true;
}

bool LazyRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _screen && event->type() == QEvent::Show
        && (_stale || _on_show == ShowReload::Always || _loaded_on != QDate::currentDate()))
        _run();
    return QObject::eventFilter(watched, event);
}

void LazyRefresh::_run()
{
    // Cleared before the reload, so a request made while hidden during it still marks the next
    // show.
    _stale = false;
    _loaded_on = QDate::currentDate();
    guard_log(lcLazyRefresh(), QStringLiteral("畫面重新整理失敗"), _reload);
}

}  // namespace tolvane
