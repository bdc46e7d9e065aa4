#include "ui/widgets/events.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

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

QRect line_edit_text_rect(const QLineEdit *edit)
{
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = edit->rect();
    panel.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit) : 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents
        = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit).marginsRemoved(edit->textMargins());
    constexpr int horizontal_margin = 2;  // QLineEdit's own
    const int height = edit->fontMetrics().height();
    return {contents.x() + horizontal_margin, contents.y() + (contents.height() - height + 1) / 2,
        contents.width() - 2 * horizontal_margin, height};
}

bool CentredPlaceholder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || !edit->hasFocus() || !(edit->alignment() & Qt::AlignHCenter) || !edit->text().isEmpty()
        || edit->placeholderText().isEmpty())
        return QObject::eventFilter(watched, event);
    // The field paints itself first (frame, cursor); the hint goes on top.
    static_cast<QObject *>(edit)->event(event);
    QPainter painter(edit);
    painter.setPen(edit->palette().placeholderText().color());
    const QRect line = line_edit_text_rect(edit);
    painter.drawText(line, QStyle::visualAlignment(edit->layoutDirection(), edit->alignment()),
        edit->fontMetrics().elidedText(edit->placeholderText(), Qt::ElideRight, line.width()));
    return true;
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
