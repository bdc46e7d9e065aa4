/*
 * Paints single table cells into an off-screen image and checks the status pill by its pixels.
 * paint_image builds a one-cell model and runs the delegate on it, pill_rect works out where the
 * pill should be, and paint_cell combines the two to return the fill colour. The tests cover the
 * tone lookup, a theme switch between paints and a cell too small for the full pill.
 */
#include "ui/kit/delegates.h"

#include "support/test_env.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

class StatusPillDelegateTest : public test::DataDirTest {
protected:
    // Paints one cell into a white image and returns the colour found just
    // inside the pill's left edge, at mid-height.
    QColor paint_cell(const QVariant &tone, QSize cell = QSize(160, 32))
    {
        const QImage image = paint_image(tone, cell);
        const QRect pill = pill_rect(cell);
        return image.pixelColor(pill.left() + 4, pill.center().y());
    }

    // Repeats the expected layout: text size plus padding, capped at the cell size less a margin
    // on both sides, then centred. The text measured here must stay the same as the one
    // paint_image puts in the model, or the sampled point moves off the pill.
    QRect pill_rect(QSize cell) const
    {
        const QFontMetrics metrics(QApplication::font());
        const int height = std::min(metrics.height() + 2 * PILL_PADDING_Y, cell.height() - 2 * PILL_MARGIN);
        const int width = std::min(
            metrics.horizontalAdvance(QStringLiteral("啟用")) + 2 * PILL_PADDING_X, cell.width() - 2 * PILL_MARGIN);
        QRect pill(0, 0, width, height);
        pill.moveCenter(QRect(QPoint(0, 0), cell).center());
        return pill;
    }

    QImage paint_image(const QVariant &tone, QSize cell)
    {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QStringLiteral("啟用"));
        model.setData(model.index(0, 0), tone, PILL_TONE_ROLE);

        QImage image(cell, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), cell);
        option.font = QApplication::font();
        option.fontMetrics = QFontMetrics(option.font);
        option.state = QStyle::State_Enabled;
        {
            // The inner scope ends the painter before the image is returned; an image should not
            // be handed on while a painter is still active on it.
            QPainter painter(&image);
            StatusPillDelegate delegate;
            delegate.paint(&painter, option, model.index(0, 0));
        }
        return image;
    }
};

TEST_F(StatusPillDelegateTest, ToneSelectsThePaletteColours)
{
    const Palette &palette = active_palette();
    EXPECT_EQ(paint_cell(QStringLiteral("success")), QColor(palette.success_soft));
    EXPECT_EQ(paint_cell(QStringLiteral("danger")), QColor(palette.danger_soft));
    EXPECT_EQ(paint_cell(QStringLiteral("accent")), QColor(palette.accent_soft));
    // An unknown tone is neutral; no tone at all is a plain cell.
    EXPECT_EQ(paint_cell(QStringLiteral("mystery")), QColor(palette.surface_alt));
    EXPECT_EQ(paint_cell(QString()), QColor(Qt::white));
    EXPECT_EQ(paint_cell(QVariant()), QColor(Qt::white));
}

TEST_F(StatusPillDelegateTest, FollowsTheThemeAtPaintTime)
{
    // Declared before the manager that receives its address, so it is destroyed after it.
    QSettings settings;
    ThemeManager theme(qobject_cast<QApplication *>(QCoreApplication::instance()), &settings);
    theme.set_theme(QStringLiteral("dark"));
    EXPECT_EQ(paint_cell(QStringLiteral("warning")), QColor(DARK.warning_soft));
    theme.set_theme(QStringLiteral("light"));
    EXPECT_EQ(paint_cell(QStringLiteral("warning")), QColor(LIGHT.warning_soft));
}

TEST_F(StatusPillDelegateTest, PillShrinksIntoASmallCell)
{
    // A 30 x 20 cell leaves a pill of 22 x 12: the margins of 4 stay untouched.
    const QSize cell(30, 20);
    const QImage image = paint_image(QStringLiteral("success"), cell);
    EXPECT_EQ(pill_rect(cell), QRect(4, 4, 22, 12));
    // The pill covers x 4 to 25 and y 4 to 15. These points lie in the left, right, top and bottom
    // margins in turn, so a pill that grew too far on one side is caught.
    for (const QPoint p : {QPoint(2, 10), QPoint(27, 10), QPoint(15, 2), QPoint(15, 17)})
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
    EXPECT_NE(image.pixelColor(6, 10), QColor(Qt::white));
}

}  // namespace
}  // namespace tolvane
