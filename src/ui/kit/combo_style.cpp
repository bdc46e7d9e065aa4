#include "ui/kit/combo_style.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tolvane {

namespace {

// QComboBox::initStyleOption is protected; a member pointer taken through a
// derived class reaches it without pretending the combo is of that class.
struct ComboOptionAccess : QComboBox {
    using QComboBox::initStyleOption;
};

void init_combo_option(const QComboBox *combo, QStyleOptionComboBox *option)
{
    constexpr auto init = &ComboOptionAccess::initStyleOption;
    (combo->*init)(option);
}

// The label of a non-editable combo as QComboBox::paintEvent draws it, except
// that the label goes through this style even under a stylesheet: the
// stylesheet style draws combo labels with a box itself and never asks its
// base style.
void paint_combo(const QStyle *label_style, QComboBox *combo)
{
    QStylePainter painter(combo);
    painter.setPen(combo->palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    init_combo_option(combo, &option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (combo->currentIndex() < 0 && !combo->placeholderText().isEmpty())
        option.currentText = combo->placeholderText();
    label_style->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, combo);
}

// Subclasses with a paintEvent of their own (the file dialog's path combo
// elides its text) keep it; only Qt's stock combos are painted here.
bool paints_as_stock_combo(const QComboBox *combo)
{
    const char *name = combo->metaObject()->className();
    return qstrcmp(name, "QComboBox") == 0 || qstrcmp(name, "QFontComboBox") == 0;
}

}  // namespace

CenteredComboStyle::CenteredComboStyle(const QString &base_style_name)
    : QProxyStyle(QStyleFactory::create(base_style_name))
{
}

void CenteredComboStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    auto *combo = qobject_cast<QComboBox *>(widget);
    if (!combo)
        return;
    // A repolish (theme switch) must not stack delegates.
    if (!qobject_cast<CenteredPopupDelegate *>(combo->itemDelegate()))
        combo->setItemDelegate(new CenteredPopupDelegate(combo));
    // Installing again only moves the filter to the front; it checks
    // editability at paint time, since a combo may become editable later.
    combo->installEventFilter(this);
    QLineEdit *edit = combo->lineEdit();
    if (!edit)
        return;
    if (is_compact_combo(combo)) {
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    edit->setAlignment(Qt::AlignCenter);
    if (!combo->property(CENTER_COMPENSATOR_PROPERTY).toBool()) {
        combo->setProperty(CENTER_COMPENSATOR_PROPERTY, true);
        new CenterCompensator(combo);
    }
    apply_center_compensation(combo);
}

void CenteredComboStyle::unpolish(QWidget *widget)
{
    if (qobject_cast<QComboBox *>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

void CenteredComboStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *combo_option = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (element != CE_ComboBoxLabel || !combo_option || combo_option->editable) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The rectangle comes from the widget's own style, so stylesheet paddings count.
    const QStyle *geometry_style = widget ? widget->style() : this;
    const QRect field = geometry_style->subControlRect(CC_ComboBox, combo_option, SC_ComboBoxEditField, widget);
    const QRect text_rect = field.adjusted(COMBO_LABEL_INSET, 0, -COMBO_LABEL_INSET, 0);
    const bool enabled = combo_option->state & State_Enabled;
    painter->save();
    painter->setClipRect(field);
    painter->setPen(combo_option->palette.color(enabled ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    painter->drawText(text_rect, Qt::AlignCenter, combo_option->currentText);
    painter->restore();
}

bool CenteredComboStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        auto *combo = qobject_cast<QComboBox *>(watched);
        if (combo && !combo->isEditable() && paints_as_stock_combo(combo)) {
            paint_combo(this, combo);
            return true;
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

void CenteredPopupDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignCenter;
}

CenterCompensator::CenterCompensator(QComboBox *combo)
    : QObject(combo)
    , _combo(combo)
{
    if (QLineEdit *edit = combo->lineEdit())
        edit->installEventFilter(this);
}

bool CenterCompensator::eventFilter(QObject *watched, QEvent *event)
{
    // The line edit's resize arrives after its geometry is updated.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == _combo->lineEdit())
        apply_center_compensation(_combo);
    return false;
}

bool is_compact_combo(const QComboBox *combo)
{
    return combo && combo->property(COMPACT_PROPERTY).toBool();
}

void apply_center_compensation(QComboBox *combo)
{
    if (!combo || is_compact_combo(combo))
        return;
    QLineEdit *edit = combo->lineEdit();
    if (!edit || combo->width() <= 0)
        return;
    const int delta = combo->rect().center().x() - edit->geometry().center().x();
    if (delta > 0)
        edit->setTextMargins(2 * delta, 0, 0, 0);
    else if (delta < 0)
        edit->setTextMargins(0, 0, -2 * delta, 0);
    else
        edit->setTextMargins(0, 0, 0, 0);
}

}  // namespace tolvane
