#pragma once

#include <QColor>
#include <QStyledItemDelegate>
#include <utility>

namespace tolvane {

// Table models answer a tone name ("success", "warning", "danger", "accent",
// "neutral") in this role for the cells that are drawn as status pills, and
// nothing for every other cell.
inline constexpr int PILL_TONE_ROLE = Qt::UserRole + 100;

inline constexpr int PILL_PADDING_X = 10;
inline constexpr int PILL_PADDING_Y = 3;
inline constexpr int PILL_MARGIN = 4;

// Background and text colour of a tone in the palette in effect; any unknown
// tone is neutral.
std::pair<QColor, QColor> pill_colors(const QString &tone);

// Draws a cell that carries a tone as a rounded pill in the active theme's
// colours; cells without a tone are drawn the default way.
class StatusPillDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit StatusPillDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

}  // namespace tolvane
