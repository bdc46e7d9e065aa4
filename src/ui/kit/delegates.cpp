/*
 * Draws table cells that carry a tone as coloured pills. paint() takes the tone from the index and
 * lets the widget's style draw the cell without its text. It then centres a pill over the cell and
 * writes the text inside, in the colours pill_colors() gives.
 */
#include "ui/kit/delegates.h"

#include "ui/kit/theme.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace tolvane {

std::pair<QColor, QColor> pill_colors(const QString &tone)
{
    // Read at paint time, so a theme switch recolours pills on the next repaint.
    const Palette &palette = active_palette();
    if (tone == u"success")
        return {QColor(palette.success_soft), QColor(palette.success)};
    if (tone == u"warning")
        return {QColor(palette.warning_soft), QColor(palette.warning)};
    if (tone == u"danger")
        return {QColor(palette.danger_soft), QColor(palette.danger)};
    if (tone == u"accent")
        return {QColor(palette.accent_soft), QColor(palette.accent)};
    return {QColor(palette.surface_alt), QColor(palette.text_muted)};
}

StatusPillDelegate::StatusPillDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void StatusPillDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString tone = index.data(PILL_TONE_ROLE).toString();
    if (tone.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text removed the style still draws background, selection and focus, and the label
    // is not drawn twice.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const auto [background, foreground] = pill_colors(tone);
    const QFontMetrics &metrics = opt.fontMetrics;
    const QRect cell = opt.rect;
    // The pill fits its text but keeps a margin to the cell's edges: a font height of 16 asks for
    // 16 + 6 = 22, and a row of 24 cuts that to 24 - 8 = 16.
    const int height = std::min(metrics.height() + 2 * PILL_PADDING_Y, cell.height() - 2 * PILL_MARGIN);
    const int width = std::min(metrics.horizontalAdvance(text) + 2 * PILL_PADDING_X, cell.width() - 2 * PILL_MARGIN);
    // A cell no larger than its two margins shows no pill.
    if (height <= 0 || width <= 0)
        return;
    QRect pill(0, 0, width, height);
    pill.moveCenter(cell.center());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    const qreal radius = height / 2.0;
    painter->drawRoundedRect(QRectF(pill), radius, radius);
    // Text wider than a narrowed pill is cut at its edge instead of running over the cell.
    painter->setClipRect(pill);
    painter->setFont(opt.font);
    painter->setPen(foreground);
    painter->drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}

}  // namespace tolvane
