#include "services/barcode/symbols.h"

#include "models/errors.h"
#include "support/zbar.h"

#include <gtest/gtest.h>

using namespace tolvane;

namespace {

bool is_black_and_white(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (px != qRgb(0, 0, 0) && px != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

}  // namespace

TEST(BarcodeSymbols, QrOfOneLetterIsVersionOneAtTheDefaults)
{
    const QImage qr = render_qr(QStringLiteral("A"));
    EXPECT_EQ(qr.size(), QSize(200, 200));  // (21 + 2 * 2) * 8
    EXPECT_FALSE(qr.hasAlphaChannel());
    EXPECT_TRUE(is_black_and_white(qr));
    EXPECT_EQ(test::zbar_decode(qr), QStringList {QStringLiteral("QR-Code:A")});
    // The border is blank and the finder pattern starts right after it.
    EXPECT_EQ(qr.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(qr.pixel(16, 16), qRgb(0, 0, 0));
}

TEST(BarcodeSymbols, QrSideFollowsBoxAndBorder)
{
    const QImage qr = render_qr(QStringLiteral("http://192.168.1.20:8765/?token=abcdefghijklmnopqrstuv"), 4, 4);
    EXPECT_EQ(qr.width(), qr.height());
    EXPECT_EQ(qr.width() % 4, 0);
    const int modules = qr.width() / 4 - 8;
    EXPECT_EQ((modules - 17) % 4, 0) << modules;  // a QR side is 17 + 4 * version
    EXPECT_EQ(test::zbar_decode(qr),
        QStringList {QStringLiteral("QR-Code:http://192.168.1.20:8765/?token=abcdefghijklmnopqrstuv")});
}

TEST(BarcodeSymbols, QrTakesChineseText)
{
    Item item;
    item.sku = QStringLiteral("電容-01");
    const QImage qr = render_barcode(item, BarcodeType::QR);
    EXPECT_EQ(test::zbar_decode(qr), QStringList {QStringLiteral("QR-Code:電容-01")});
}

TEST(BarcodeSymbols, Code128ReadsBackAsTheSkuAlone)
{
    Item item;
    item.sku = QStringLiteral("TOL-2412-0042");
    const QImage bars = render_barcode(item);
    EXPECT_GT(bars.width(), bars.height());
    EXPECT_TRUE(is_black_and_white(bars));
    EXPECT_EQ(test::zbar_decode(bars), QStringList {QStringLiteral("CODE-128:TOL-2412-0042")});
    // No human-readable text: every column is one colour from top to bottom.
    for (int x = 0; x < bars.width(); ++x) {
        for (int y = 1; y < bars.height(); ++y)
            ASSERT_EQ(bars.pixel(x, y), bars.pixel(x, 0)) << x << "," << y;
    }
    // Quiet zones of at least 10 modules (2 px each) on both sides.
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(bars.pixel(x, 0), qRgb(255, 255, 255));
        EXPECT_EQ(bars.pixel(bars.width() - 1 - x, 0), qRgb(255, 255, 255));
    }
}

TEST(BarcodeSymbols, Code128RefusesWhatItCannotEncode)
{
    for (const QString &sku : {QStringLiteral("電容"), QStringLiteral("café")}) {
        try {
            render_code128(sku);
            ADD_FAILURE() << sku.toStdString();
        } catch (const ValidationError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("SKU「%1」含有條碼（Code128）無法編碼的字元").arg(sku));
        }
    }
    // The encoder's own refusal passes through too.
    EXPECT_THROW(render_code128(QString()), ValidationError);
}

TEST(BarcodeSymbols, SizeEstimate)
{
    struct Case {
        QString sku;
        double width_mm;
        double x_dim;
    };
    const Case cases[] = {
        {QStringLiteral("ABCDEFGHI"), 30.0, 30.0 / 154},
        {QStringLiteral("ABCDEFGHIJ"), 30.0, 30.0 / 165},
        {QStringLiteral("ABC"), 0.0, 0.0},
        {QStringLiteral("ABC"), -5.0, 0.0},
        {QString(), 10.0, 10.0 / 55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sku.toStdString() + " on " + std::to_string(c.width_mm));
        EXPECT_DOUBLE_EQ(code128_x_dimension_mm(c.sku, c.width_mm), c.x_dim);
    }
    EXPECT_EQ(code128_module_count(QStringLiteral("ABCDEFGHI")), 134);
    EXPECT_EQ(code128_symbol_modules(QStringLiteral("ABCDEFGHI")), 134);
}

TEST(BarcodeSymbols, WholePixelsPerModuleWhenTwoFit)
{
    struct Case {
        int modules;
        int region_px;
        int whole_px;
        double module_px;
    };
    const Case cases[] = {
        {110, 288, 2, 2.0},
        {154, 288, 0, 288.0 / 154},
        {110, 368, 3, 3.0},
        {25, 104, 4, 4.0},
        {10, 0, 0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.modules) + " across " + std::to_string(c.region_px));
        const SymbolScale scale = symbol_scale(c.modules, c.region_px);
        EXPECT_EQ(scale.whole_px, c.whole_px);
        EXPECT_DOUBLE_EQ(scale.module_px, c.module_px);
    }
    // Whole-pixel modules: the symbol's width is modules x pixels.
    EXPECT_EQ(render_code128(QStringLiteral("ABCDEFGHI"), 3).width(), (134 + 20) * 3);
    // Bars of the height asked for, the bottom row as the top one.
    const QImage short_bars = render_code128(QStringLiteral("ABCDEFGHI"), 3, 37);
    ASSERT_EQ(short_bars.size(), QSize((134 + 20) * 3, 37));
    EXPECT_EQ(short_bars.copy(0, 36, short_bars.width(), 1), short_bars.copy(0, 0, short_bars.width(), 1));
    EXPECT_EQ(short_bars.pixel(10 * 3, 36), qRgb(0, 0, 0));  // the start character's first bar
}

// A stretched symbol fills its width exactly, every bar and space at least
// one pixel and each character within a pixel of its share, and reads back.
TEST(BarcodeSymbols, StretchedCode128KeepsEveryElementAndReads)
{
    struct Case {
        QString sku;
        int width_px;
    };
    const Case cases[] = {
        {QStringLiteral("ABCD-1234-XYZW-5678-EFGH-9012-IJ"), 768},
        {QStringLiteral("ABCD-1234-XYZW-5678-EFGH-9012-IJ"), 688},
        {QStringLiteral("ABCD-1234-XYZW-5"), 368},
        {QStringLiteral("ABCD-1234"), 208},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sku.toStdString() + " across " + std::to_string(c.width_px));
        const int modules = code128_symbol_modules(c.sku) + 2 * CODE128_QUIET_MODULES;
        const double unit = static_cast<double>(c.width_px) / modules;
        const StretchedCode128 drawn = code128_stretched(c.sku, c.width_px);
        const QImage ideal = render_code128(c.sku, 1);
        std::vector<int> spans;  // ideal element widths in modules
        for (int x = CODE128_QUIET_MODULES; x < ideal.width() - CODE128_QUIET_MODULES; ++x) {
            if (spans.empty() || (ideal.pixel(x, 0) == qRgb(0, 0, 0)) != (spans.size() % 2 == 1))
                spans.push_back(0);
            ++spans.back();
        }
        ASSERT_EQ(drawn.widths_px.size(), spans.size());
        // Characters of six elements, the stop of seven.
        int x = drawn.left_px;
        int module = CODE128_QUIET_MODULES;
        for (std::size_t first = 0; first < spans.size();) {
            const std::size_t count = spans.size() - first <= 7 ? spans.size() - first : 6;
            int px = 0, span = 0;
            for (std::size_t i = first; i < first + count; ++i) {
                px += drawn.widths_px[i];
                span += spans[i];
            }
            x += px;
            module += span;
            EXPECT_LE(std::abs(x - module * unit), 0.5 + 1e-9) << "character from element " << first;
            for (std::size_t i = first; i < first + count; ++i) {
                EXPECT_GE(drawn.widths_px[i], 1) << i;
                EXPECT_LT(std::abs(drawn.widths_px[i] - spans[i] * static_cast<double>(px) / span), 1.0) << i;
            }
            first += count;
        }
        EXPECT_EQ(module, modules - CODE128_QUIET_MODULES);
        const QImage image = render_code128_across(c.sku, c.width_px, 60);
        EXPECT_EQ(image.size(), QSize(c.width_px, 60));
        EXPECT_EQ(test::zbar_decode(image), QStringList {QStringLiteral("CODE-128:") + c.sku});
    }
}

TEST(BarcodeSymbols, SizeWarningsFollowTheSymbolAsDrawn)
{
    struct Case {
        QString sku;
        int region_px;  // at 8 px/mm
        bool warns;
    };
    // The default template's Code 128 regions: 288 px on 40 mm, 208 px on 30 mm.
    const Case code128[] = {
        {QStringLiteral("ABCDEFGHI"), 288, false},  // 1.87 px stretched
        {QStringLiteral("ABCD-1234-XY"), 288, true},  // 1.54 px stretched
        {QStringLiteral("ABCD-1234-XY-567"), 368, false},  // 1.59 px stretched
        {QStringLiteral("TL-7Q"), 208, false}, {QStringLiteral("ABCDEFGHI"), 208, true},
        // 32 characters: 1.89 px stretched with no one-pixel element reads;
        // 1.69 px leaves 23 of them, some lost wherever the printer's grid
        // falls between pixels.
        {QStringLiteral("ABCD-1234-XYZW-5678-EFGH-9012-IJ"), 768, false},
        {QStringLiteral("ABCD-1234-XYZW-5678-EFGH-9012-IJ"), 688, true}, {QStringLiteral("ABC"), 0, false},
        {QString(), 288, false}, {QStringLiteral("電容"), 288, false},  // the drawing reports it
    };
    for (const Case &c : code128) {
        SCOPED_TRACE(c.sku.toStdString() + " across " + std::to_string(c.region_px));
        EXPECT_EQ(code128_barcode_warning(c.sku, 40, c.region_px, 8).has_value(), c.warns);
    }
    // The width named is the one the rule used: one pixel for a symbol
    // warned for its one-pixel elements.
    EXPECT_EQ(code128_barcode_warning(QStringLiteral("ABCD-1234-XYZW-5678-EFGH-9012-IJ"), 86, 688, 8).value(),
        QStringLiteral("⚠ 條碼在此標籤紙（寬 86mm）上會太小 —— SKU「ABCD-1234-XYZW-5678-EFGH-9012-IJ」共 32 字，"
                       "最細線寬僅 0.12mm，低於可掃下限 0.19mm，印出可能掃不到。請改用更寬的標籤紙，或縮短 SKU。"));
    EXPECT_EQ(code128_barcode_warning(QStringLiteral("ABCD-1234-XY"), 40, 288, 8).value(),
        QStringLiteral("⚠ 條碼在此標籤紙（寬 40mm）上會太小 —— SKU「ABCD-1234-XY」共 12 字，最細線寬僅 0.18mm，"
                       "低於可掃下限 0.19mm，印出可能掃不到。請改用更寬的標籤紙，或縮短 SKU。"));

    // The 30 x 20 mm roll's QR square is 64 px: version 1 (25 modules with
    // its border) gets 0.32 mm, version 2 (29) 0.28 mm.
    EXPECT_FALSE(qr_barcode_warning(QStringLiteral("ABCD-1234-XY-567"), 30, 64, 8).has_value());
    EXPECT_EQ(qr_barcode_warning(QStringLiteral("ABCD-1234-XY-5678-PQRS-9"), 30, 64, 8).value(),
        QStringLiteral("⚠ QR 碼在此標籤紙（寬 30mm）上會太小 —— SKU「ABCD-1234-XY-5678-PQRS-9」共 24 字，"
                       "每格僅 0.27mm，印出可能掃不到。請改用更寬的標籤紙，或縮短 SKU。"));
    EXPECT_FALSE(qr_barcode_warning(QString(), 30, 64, 8).has_value());
}
