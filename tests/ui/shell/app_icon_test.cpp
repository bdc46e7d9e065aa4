#include "ui/shell/app_icon.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace tolvane;

TEST(AppIconTest, RoundedBlueTileWithAWhiteTSlightlyAboveCentre)
{
    const QIcon icon = build_app_icon();
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(QSize(256, 256), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(256, 256));

    for (const QPoint corner : {QPoint(0, 0), QPoint(255, 0), QPoint(0, 255), QPoint(255, 255), QPoint(8, 8)})
        EXPECT_EQ(image.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(image.pixelColor(128, 4), QColor(APP_ICON_TILE_COLOR)) << "edge of the tile";
    EXPECT_EQ(image.pixelColor(20, 128), QColor(APP_ICON_TILE_COLOR));

    // The white mark: a bold T, its box centred across and lifted a little.
    int top = 256, bottom = -1, left = 256, right = -1;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (image.pixelColor(x, y) == QColor(APP_ICON_MARK_COLOR)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(bottom, 0) << "no white pixel";
    EXPECT_NEAR((left + right) / 2.0, 128.0, 6.0);
    EXPECT_LT((top + bottom) / 2.0, 128.0);
    EXPECT_GT(bottom - top, 100) << "about 0.62 of the size tall";

    const QPixmap small = icon.pixmap(QSize(56, 56), 1.0);
    EXPECT_EQ(small.size(), QSize(56, 56));
}
