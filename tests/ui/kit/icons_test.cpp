/*
 * Follows a glyph from its name to painted pixels: the name table gives a code point, icon_glyph
 * turns that into text for the icon font, and glyph_icon paints it in a colour. The tests check
 * the table's order, then that the names in use exist in both table and font, then the empty
 * results for bad names, and last the painted shape by measuring its pixels.
 */
#include "ui/kit/icons.h"

#include "ui/kit/icon_table.h"

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Every glyph the program addresses. A name missing from the font would show
// as a blank button at run time, so it fails here.
const char *const KNOWN_NAMES[] = {
    "mdi6.account-multiple-outline",
    "mdi6.account-outline",
    "mdi6.arrow-right",
    "mdi6.backup-restore",
    "mdi6.barcode",
    "mdi6.barcode-scan",
    "mdi6.broom",
    "mdi6.cellphone-arrow-down",
    "mdi6.check",
    "mdi6.chevron-double-left",
    "mdi6.chevron-double-right",
    "mdi6.chevron-down",
    "mdi6.chevron-left",
    "mdi6.chevron-right",
    "mdi6.chevron-up",
    "mdi6.clipboard-check-outline",
    "mdi6.clipboard-list-outline",
    "mdi6.close",
    "mdi6.cog-outline",
    "mdi6.content-save-outline",
    "mdi6.delete-outline",
    "mdi6.file-document-outline",
    "mdi6.folder-open-outline",
    "mdi6.gauge",
    "mdi6.help-circle-outline",
    "mdi6.history",
    "mdi6.image-multiple-outline",
    "mdi6.image-plus-outline",
    "mdi6.magnify",
    "mdi6.magnify-plus-outline",
    "mdi6.package-variant-closed",
    "mdi6.pause-circle-outline",
    "mdi6.pencil",
    "mdi6.pencil-outline",
    "mdi6.play-circle-outline",
    "mdi6.plus",
    "mdi6.printer-outline",
    "mdi6.refresh",
    "mdi6.rotate-right",
    "mdi6.star-outline",
    "mdi6.swap-horizontal",
    "mdi6.tag-outline",
    "mdi6.trash-can-outline",
    "mdi6.tray-arrow-down",
    "mdi6.tray-arrow-up",
    "mdi6.view-dashboard-outline",
    "mdi6.weather-night",
    "mdi6.white-balance-sunny",
    "mdi6.wrench-outline",
    "mdi6.square",
};

TEST(IconTable, IsSortedUniqueAndComplete)
{
    ASSERT_GT(mdi::ICON_COUNT, 6900u);  // 6.9.96 has 6,996 names
    // Strictly rising neighbours prove both order and uniqueness for the whole table, since a
    // duplicate would make strcmp return 0. The loop starts at 1 because it looks back at i - 1.
    for (std::size_t i = 1; i < mdi::ICON_COUNT; ++i)
        ASSERT_LT(std::strcmp(mdi::ICONS[i - 1].name, mdi::ICONS[i].name), 0) << mdi::ICONS[i].name;
    // Both ends and one name between them, so a lookup that misses a boundary entry fails here.
    EXPECT_EQ(*icon_code_point(u"mdi6.ab-testing"), 0xF01C9u);  // first
    EXPECT_EQ(*icon_code_point(u"mdi6.zodiac-virgo"), 0xF0A88u);  // last
    EXPECT_EQ(*icon_code_point(u"mdi6.broom"), 0xF00E2u);
}

TEST(IconFont, EveryKnownNameResolvesToAGlyphOfTheFont)
{
    const QFont font = icon_font();
    ASSERT_EQ(font.family(), "Material Design Icons");
    const QFontMetrics metrics(font);
    for (const char *name : KNOWN_NAMES) {
        const std::optional<char32_t> code = icon_code_point(QString::fromLatin1(name));
        ASSERT_TRUE(code.has_value()) << name;
        // Above 0xFFFF a character needs two UTF-16 units. For broom, 0xF00E2 becomes 0xDB80
        // 0xDCE2, hence the size of 2 below and the UCS-4 form of the font query.
        EXPECT_GT(*code, 0xFFFFu) << name;
        EXPECT_TRUE(metrics.inFontUcs4(*code)) << name;
        const QString glyph = icon_glyph(QString::fromLatin1(name));
        ASSERT_EQ(glyph.size(), 2) << name;  // a surrogate pair
        EXPECT_EQ(glyph.toUcs4().value(0), *code);
    }
}

TEST(IconFont, UnknownNamesAreReportedNotDrawnBlank)
{
    // Among the names are the bare prefix, a wrong letter case, a missing prefix and other
    // prefixes: a near match must not resolve.
    for (const char *name : {"mdi6.no-such-icon", "mdi6.", "mdi6.Broom", "broom", "mdi.broom", "fa5s.broom", ""}) {
        EXPECT_FALSE(icon_code_point(QString::fromLatin1(name)).has_value()) << name;
        EXPECT_TRUE(icon_glyph(QString::fromLatin1(name)).isEmpty()) << name;
        EXPECT_TRUE(glyph_icon(QString::fromLatin1(name), Qt::red).isNull()) << name;
    }
}

TEST(GlyphIcon, PaintsTintedAndCentredAtEverySize)
{
    const QColor ink(0x12, 0x34, 0x56);
    const QIcon icon = glyph_icon("mdi6.square", ink);
    ASSERT_FALSE(icon.isNull());
    for (int side : {16, 18, 22, 32, 64}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        // The loops below read side x side pixels, so a pixmap of another size has to end the test
        // here.
        ASSERT_EQ(image.size(), QSize(side, side));
        // The bounds start inside out, so the first inked pixel sets all four. With no ink, right
        // stays -1 and the assertion after the loops fails.
        int left = side, right = -1, top = side, bottom = -1;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                if (qAlpha(image.pixel(x, y)) < 128)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, 0) << side;
        EXPECT_EQ(image.pixelColor(side / 2, side / 2).rgb(), ink.rgb()) << side;
        // The square fills most of the box and sits in its middle.
        EXPECT_GT(right - left + 1, side / 2) << side;
        // Compares the two margins: at side 16, ink from 2 to 13 leaves 2 on the left and 16 - 1 -
        // 13 = 2 on the right. One pixel of difference is allowed for rounding.
        EXPECT_LE(std::abs(left - (side - 1 - right)), 1) << side;
        EXPECT_LE(std::abs(top - (side - 1 - bottom)), 1) << side;
    }
}

}  // namespace
}  // namespace tolvane
