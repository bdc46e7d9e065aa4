/*
 * Checks how item labels are laid out, drawn and turned into PNG by measuring pixels, not by
 * comparing stored pictures. ink_bounds() and one_band() find where something was drawn, and
 * label_layout() or worked-out numbers say where it should be. Barcodes are decoded again with
 * ZBar, so they have to be readable as well as in place. Where wrapping, fonts or blank lines
 * matter, two labels are drawn and compared pixel by pixel, which needs drawing to be repeatable.
 */
#include "services/barcode/label_image.h"

#include "config.h"
#include "models/errors.h"
#include "support/log_capture.h"
#include "support/zbar.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using namespace tolvane;

namespace {

Item sample_item()
{
    Item item;
    item.sku = QStringLiteral("TOL-0042");
    item.name = QStringLiteral("電解電容");
    item.spec = QStringLiteral("100µF / 25V");
    item.location = QStringLiteral("A-03");
    return item;
}

// The smallest rectangle holding every non-white pixel inside `within`.
QRect ink_bounds(const QImage &image, const QRect &within)
{
    // Starts as a null rectangle, which a union with the first inked pixel simply replaces. It
    // stays empty when nothing is drawn, and the tests use that to detect missing text. The area
    // must lie inside the image, as pixel() is called for each point.
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Replaces only the text lines. The barcode and the layout stay as in the default template, so
// regions computed from that template still apply.
LabelTemplate text_only(QList<LabelField> fields)
{
    LabelTemplate t = DEFAULT_LABEL_TEMPLATE;
    t.fields = std::move(fields);
    return t;
}

// Whether the ink inside `within` is one band of rows, as one line of text.
bool one_band(const QImage &image, const QRect &within)
{
    int bands = 0;
    bool inked_above = false;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        bool inked = false;
        for (int x = within.left(); x <= within.right() && !inked; ++x)
            inked = image.pixel(x, y) != qRgb(255, 255, 255);
        // Counts changes from a blank row to an inked one, so wrapped text gives two or more bands
        // and an empty area gives none, which also returns false.
        bands += inked && !inked_above;
        inked_above = inked;
    }
    return bands == 1;
}

}  // namespace

TEST(LabelImage, LayoutRegions)
{
    struct Case {
        const char *what;
        LabelTemplate t;
        double w, h;
        QSize canvas;
        QRect barcode, text;
    };
    LabelTemplate left = DEFAULT_LABEL_TEMPLATE;
    left.barcode_placement = BarcodePlacement::LEFT;
    // A wide margin and a large barcode share squeeze the text region until it vanishes on small
    // labels.
    LabelTemplate tall = DEFAULT_LABEL_TEMPLATE;
    tall.barcode_area_ratio = 0.8;
    tall.margin_mm = 5.0;
    // The numbers follow from 8 pixels per millimetre and an 8-pixel gap. For 40 x 30 the canvas
    // is 320 x 240, a 2 mm margin leaves 288 x 208, half the height is 104 for the barcode, and
    // the text starts at 16 + 104 + 8 = 128 with 96 left. On the 8 x 8 label the barcode is held
    // at one pixel, while the text height is allowed to reach 1 - 1 - 8 = -8.
    const Case cases[] = {
        {"default 40x30", DEFAULT_LABEL_TEMPLATE, 40, 30, {320, 240}, {16, 16, 288, 104}, {16, 128, 288, 96}},
        {"left 50x30", left, 50, 30, {400, 240}, {16, 16, 184, 208}, {208, 16, 176, 208}},
        {"area 0.8 margin 5 on 30x20", tall, 30, 20, {240, 160}, {40, 40, 160, 64}, {40, 112, 160, 8}},
        {"text region vanishes", tall, 25, 15, {200, 120}, {40, 40, 120, 32}, {40, 80, 120, 0}},
        {"margin larger than the label", tall, 8, 8, {64, 64}, {40, 40, 1, 1}, {40, 49, 1, -8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LabelLayout layout = label_layout(c.t, c.w, c.h);
        EXPECT_EQ(layout.canvas, c.canvas);
        EXPECT_EQ(layout.barcode, c.barcode);
        EXPECT_EQ(layout.text, c.text);
    }
}

// Each bad value is tried as width and as height beside a good one. NaN compares false with every
// bound, so a plain "too small or too large" test would let it through.
TEST(LabelImage, RefusesLabelSizesNoSheetCanHave)
{
    for (const double bad :
        {0.0, -3.0, 1000.5, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(make_label(sample_item(), DEFAULT_LABEL_TEMPLATE, bad, 30), ValidationError);
        EXPECT_THROW(make_label(sample_item(), DEFAULT_LABEL_TEMPLATE, 40, bad), ValidationError);
    }
}

TEST(LabelImage, SymbolsFillTheirRegionsFromPixelBounds)
{
    LabelTemplate no_text = text_only({{QStringLiteral("[note]x"), 18}});
    no_text.fields = {{QStringLiteral("[spec]"), 18}};
    Item item = sample_item();
    // Without a specification the single text line resolves to nothing, so the ink found on the
    // whole label is the barcode alone.
    item.spec.reset();

    // Code 128 spans the full region width (quiet zones included) and the full height.
    const QImage bars = make_label(item, no_text, 40, 30);
    ASSERT_EQ(bars.size(), QSize(320, 240));
    EXPECT_EQ(bars.format(), QImage::Format_RGB32);
    const QRect bar_ink = ink_bounds(bars, bars.rect());
    EXPECT_EQ(bar_ink.top(), 16);
    EXPECT_EQ(bar_ink.bottom(), 16 + 104 - 1);
    EXPECT_GT(bar_ink.left(), 16);  // the quiet zone is white
    EXPECT_LT(bar_ink.right(), 16 + 288 - 1);
    // Decoding also confirms the symbol type and that the quiet zones are wide enough for a
    // reader.
    EXPECT_EQ(test::zbar_decode(bars), QStringList {QStringLiteral("CODE-128:TOL-0042")});

    // Half the bar height, centred: 52 px starting 26 px below the region top.
    LabelTemplate half = no_text;
    // Half of 104 is 52, and the 52 rows left over are split into 26 above and 26 below.
    half.barcode_height_ratio = 0.5;
    const QRect half_ink = ink_bounds(make_label(item, half, 40, 30), QRect(0, 0, 320, 240));
    EXPECT_EQ(half_ink.top(), 16 + 26);
    EXPECT_EQ(half_ink.height(), 52);

    // QR: a 104 x 104 square centred in the 288 x 104 region at (108, 16).
    LabelTemplate qr = no_text;
    qr.barcode_type = BarcodeType::QR;
    const QImage square = make_label(item, qr, 40, 30);
    const QRect qr_ink = ink_bounds(square, square.rect());
    EXPECT_TRUE(QRect(108, 16, 104, 104).contains(qr_ink)) << qr_ink.x() << "," << qr_ink.y();
    // In whole numbers 104 * 21 / 25 is 87, and two pixels are allowed for rounding module edges,
    // so at least 85 are required.
    EXPECT_GE(qr_ink.width(), 104 * 21 / 25 - 2);  // 21 of 25 modules are symbol, 4 quiet
    EXPECT_EQ(test::zbar_decode(square), QStringList {QStringLiteral("QR-Code:TOL-0042")});
}

TEST(LabelImage, TextStaysInItsRegion)
{
    const QImage label = make_label(sample_item(), DEFAULT_LABEL_TEMPLATE, 40, 30);
    // The search starts at row 120, where the barcode region ends, and covers the gap and the
    // margins too, so ink that strays out of the text region is caught.
    const QRect text_ink = ink_bounds(label, QRect(0, 120, 320, 120));
    ASSERT_FALSE(text_ink.isEmpty());
    EXPECT_TRUE(QRect(16, 128, 288, 96).contains(text_ink));
    // Centred: as much room on the left as on the right, within a pixel or two.
    EXPECT_LE(std::abs((text_ink.left() - 16) - (16 + 287 - text_ink.right())), 2);
}

TEST(LabelImage, PlaceholderTable)
{
    // The specification is left unset, so [spec] stands for a missing value in the table. The
    // blanks around the name check that the result is trimmed.
    Item item;
    item.sku = QStringLiteral("S-1");
    item.name = QStringLiteral("  螢幕  ");
    item.location = QStringLiteral("B-2");
    item.unit = QStringLiteral("片");
    struct Case {
        const char *line;
        const char *expected;
    };
    // A missing value takes a neighbouring separator with it: "[spec] · [name] · [location]"
    // becomes "螢幕 · B-2". Brackets typed around it stay, as in "螢幕 ()". Names that are not known,
    // such as [Name], [sku2] or an empty [], are left as typed.
    const Case cases[] = {
        {"[name] · [spec]", "螢幕"},
        {"[spec] · [name] · [location]", "螢幕 · B-2"},
        {"[name] ([spec])", "螢幕 ()"},
        {"[spec]", ""},
        {"  [spec] - ", ""},
        {"[name][spec]/[unit]", "螢幕片"},
        {"[品名]（[規格]）", "螢幕（）"},
        {"[SKU]・[Name] [sku2]", "S-1・[Name] [sku2]"},
        {"[location]。", "B-2。"},
        {"．[spec]．[name]", "．螢幕"},
        {"[spec]，[unit]，", "片"},
        {"[] [name] []", "[] 螢幕 []"},
        {"[spec]\n[name]", "螢幕"},
        {"A\t[spec]\t", "A"},
        {"🔧[spec]🔧", "🔧🔧"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(resolve_line(QString::fromUtf8(c.line), item), QString::fromUtf8(c.expected));
    }
}

TEST(LabelImage, EmptyLinesAreLeftOutAndTextShrinksAsAWhole)
{
    Item item = sample_item();
    item.spec.reset();
    // The same label with and without a line that resolves to nothing.
    const QImage with_blank
        = make_label(item, text_only({{QStringLiteral("[name]"), 26}, {QStringLiteral("[spec]"), 18}}), 40, 30);
    // Equal images mean that the blank line takes up no height and does not shift or shrink the
    // name.
    const QImage without = make_label(item, text_only({{QStringLiteral("[name]"), 26}}), 40, 30);
    EXPECT_EQ(with_blank, without);

    // Far too much text still yields a label; it overflows downwards from the top.
    const QString long_line = QString(200, QChar(0x96FB));
    const QImage crowded = make_label(item, text_only({{long_line, 18}, {long_line, 18}, {long_line, 18}}), 40, 30);
    const QRect text_ink = ink_bounds(crowded, QRect(0, 120, 320, 120));
    ASSERT_FALSE(text_ink.isEmpty());
    // The region starts at row 128. Text centred vertically despite its excess height would begin
    // above that, so a top near 128 shows that the surplus runs off at the bottom.
    EXPECT_LE(text_ink.top(), 130);
}

TEST(LabelImage, LongLinesBreakWhereTheNextCodePointWouldOverflow)
{
    // A 100 x 60 label has room for the lines at full size, so the breaks
    // found one code point at a time on one-line labels are the breaks of the
    // whole text, and the text split there into fields draws the same label.
    const auto label_of = [](const QList<LabelField> &fields) {
        return make_label(sample_item(), text_only(fields), 100, 60);
    };
    // The fields do not influence the layout, so the default template gives the region for every
    // label drawn here.
    const QRect region = label_layout(DEFAULT_LABEL_TEMPLATE, 100, 60).text;
    for (const QString &text : {QString(70, QChar(0x96FB)), QStringLiteral("手機殼😀電池🔧").repeated(6)}) {
        SCOPED_TRACE(text.toStdString());
        // Works on code points because an emoji takes two QChar units; a cut between them would
        // leave half a character. The mixed text has 7 code points per repeat but 9 units.
        const QList<uint> points = text.toUcs4();
        const auto cut = [&](qsizetype from, qsizetype to) {
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + from, to - from);
        };
        QList<LabelField> lines;
        for (qsizetype from = 0; from < points.size();) {
            // Each line gets at least one code point, so the loop advances even if a single
            // character did not fit. The inner loop adds one more as long as the longer piece is
            // still drawn as a single band.
            qsizetype to = from + 1;
            while (to < points.size() && one_band(label_of({{cut(from, to + 1), 26}}), region))
                ++to;
            lines.append({cut(from, to), 26});
            from = to;
        }
        // With a single line nothing would have wrapped, and the comparison below would hold
        // trivially.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(label_of({{text, 26}}), label_of(lines));
    }
}

TEST(LabelImage, EachFontPathKeepsItsOwnFace)
{
    if (config::resolve_font(config::MSYH_FONT_PATH).path == config::MSYH_FONT_PATH)
        GTEST_SKIP() << "fonts-noto-cjk not installed";
    // Both stand in with faces of one collection, which draw 骨 differently.
    LabelTemplate traditional = text_only({{QStringLiteral("骨"), 60}});
    traditional.font_path = QString(config::LABEL_FONT_PATH);
    LabelTemplate simplified = traditional;
    simplified.font_path = QString(config::MSYH_FONT_PATH);
    const QImage first = make_label(sample_item(), traditional, 40, 30);
    EXPECT_NE(make_label(sample_item(), simplified, 40, 30), first);
    // Drawing the first face again after the second shows that the two do not replace each other
    // when loaded fonts are reused.
    EXPECT_EQ(make_label(sample_item(), traditional, 40, 30), first);
}

TEST(LabelImage, JustifiedLinesSpanTheRegion)
{
    LabelTemplate t = text_only({{QStringLiteral("ABCD"), 26}});
    // Puts the text beside the barcode, in a region 176 pixels wide, so four characters have clear
    // room to be spread across it.
    t.barcode_placement = BarcodePlacement::LEFT;
    t.text_align = TextAlign::JUSTIFY;
    const LabelLayout layout = label_layout(t, 50, 30);
    const QImage label = make_label(sample_item(), t, 50, 30);
    const QRect ink = ink_bounds(label, layout.text);
    EXPECT_LE(std::abs(ink.left() - layout.text.left()), 1);
    EXPECT_LE(std::abs(ink.right() - layout.text.right()), 1);

    // One character is centred, not spread.
    t.fields = {{QStringLiteral("W"), 26}};
    const QRect single = ink_bounds(make_label(sample_item(), t, 50, 30), layout.text);
    // Spreading needs at least two characters. A lone one pushed to the left edge would start
    // close to the region's left, not more than 40 pixels in.
    EXPECT_GT(single.left(), layout.text.left() + 40);
}

TEST(LabelImage, UnloadableFontFallsBackAndWarnsEveryTime)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.ttf"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    file.close();
    // Three ways to fail: a file that is no font, a device that never ends, so reading it whole
    // would not return, and a path that does not exist.
    for (const QString &path : {junk, QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("missing.ttf"))}) {
        SCOPED_TRACE(path.toStdString());
        LabelTemplate t = DEFAULT_LABEL_TEMPLATE;
        t.font_path = path;
        // The second call shows that a failed load is not remembered silently. The log is captured
        // afresh each time, so exactly one warning is expected per label.
        for (int call = 0; call < 2; ++call) {
            test::LogCapture log(test::LogCapture::Levels::WarningsAndWorse);
            const QImage label = make_label(sample_item(), t, 40, 30);
            EXPECT_FALSE(ink_bounds(label, QRect(0, 128, 320, 96)).isEmpty());
            ASSERT_EQ(log.records().size(), 1u);
            EXPECT_EQ(log.records()[0].message,
                QStringLiteral("無法載入字型 %1，改用預設字型（中文可能顯示為方框）").arg(path));
        }
    }
}

TEST(LabelImage, PngBytesDecodeToTheSameLabel)
{
    const QByteArray png = label_to_png_bytes(sample_item(), DEFAULT_LABEL_TEMPLATE, 40, 30);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
    // The PNG reader may choose another pixel format, so the image is converted before comparing.
    // PNG is lossless, which is why exact equality can be asked for.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), make_label(sample_item(), DEFAULT_LABEL_TEMPLATE, 40, 30));
}

// Code 128 cannot encode these characters, so the whole label is refused instead of being drawn
// without its barcode. The same SKU works as a QR code, so the limit belongs to the symbol type
// and not to the item.
TEST(LabelImage, SkuOutsideCode128FailsTheLabel)
{
    Item item = sample_item();
    item.sku = QStringLiteral("電容");
    EXPECT_THROW(make_label(item, DEFAULT_LABEL_TEMPLATE, 40, 30), ValidationError);
    LabelTemplate qr = DEFAULT_LABEL_TEMPLATE;
    qr.barcode_type = BarcodeType::QR;
    EXPECT_EQ(make_label(item, qr, 40, 30).size(), QSize(320, 240));
}
