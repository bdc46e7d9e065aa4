#include "ui/widgets/events.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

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
    if (event->type() == QEvent::MouseButtonPress && watched == _combo->lineEdit() && !_combo->view()->isVisible()) {
        _combo->showPopup();
        return true;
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
