#include "ui/shell/app_icon.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace tolvane {

QIcon build_app_icon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(QLatin1StringView(APP_ICON_TILE_COLOR)));
        const qreal radius = 0.22 * size;
        painter.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);

        // Where Segoe UI is missing the platform's substitute draws the letter.
        QFont font(QStringLiteral("Segoe UI"));
        font.setPixelSize(std::max(1, static_cast<int>(0.62 * size)));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(QLatin1StringView(APP_ICON_MARK_COLOR)));
        // 3 % above true centre, which reads as centred for a capital T.
        painter.drawText(QRectF(0, -0.03 * size, size, size), Qt::AlignCenter, QStringLiteral("T"));
    }
    return QIcon(pixmap);
}

}  // namespace tolvane
