#include "ui/widgets/events.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include <utility>

namespace tolvane {

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    // A wheel event climbs from the field's inner line edit to the field; it
    // is swallowed there, so it never reaches the scroll area behind.
    if (event->type() == QEvent::Wheel
        && (qobject_cast<QComboBox *>(watched) || qobject_cast<QAbstractSpinBox *>(watched))) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

OpenPopupFilter::OpenPopupFilter(QComboBox *combo)
    : QObject(combo)
    , _combo(combo)
{
}

bool OpenPopupFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _combo->lineEdit()) {
        if (event->type() != QEvent::MouseButtonPress || _combo->view()->isVisible())
            return false;
        _combo->showPopup();
        // While the list is open the window system hands it the mouse, so
        // the release of this press goes to the list's frame, which closes
        // on a release outside its rows.
        QWidget *popup = _combo->view()->window();
        if (popup != _combo->window()) {
            popup->installEventFilter(this);
            _opening_press = true;
        }
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (std::exchange(_opening_press, false))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        _opening_press = false;
        break;
    default:
        break;
    }
    return false;
}

void enable_click_to_open(QComboBox *combo)
{
    if (!combo || !combo->lineEdit())
        return;
    combo->lineEdit()->installEventFilter(new OpenPopupFilter(combo));
}

}  // namespace tolvane
