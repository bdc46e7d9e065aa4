/*
 * Tests label printing from slot arithmetic up to sheets that a barcode reader has to scan. The
 * plain tests call the layout functions directly, while the fixture tests render PDFs and inspect
 * page counts, image placements and pixels through the support tools. Failed and stopped runs are
 * also checked for what they leave on disk. The last test goes furthest: it prints the built-in
 * sheets with both barcode types, rasterises them, cuts out each label, decodes the cuts in one
 * batch and compares the answers with the size warnings.
 */
#include "services/label_print.h"

#include "models/errors.h"
#include "services/barcode/label_image.h"
#include "services/barcode/symbols.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"
#include "support/zbar.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <iostream>

using namespace tolvane;

namespace {

const LabelSpec &a4_sheet()
{
    // Relies on the A4 sheet being last in the list. BuiltinSheets pins that order, so a new sheet
    // added at the end fails there as well as in the tests that count on ten labels a page.
    return BUILTIN_LABEL_SPECS.back();
}

Item item_of(const QString &sku)
{
    // The name is Chinese on purpose of no check here: the tests tell labels apart by SKU, the
    // text that goes into the barcode.
    Item item;
    item.sku = sku;
    item.name = QStringLiteral("充電線");
    return item;
}

QString message_of(const std::function<void()> &call)
{
    // Only ValidationError is turned into text. Another exception type passes through and fails
    // the calling test, and a call that does not throw returns a marker that matches no expected
    // message.
    try {
        call();
    } catch (const ValidationError &error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

class LabelPrintTest : public test::DataDirTest { };

}  // namespace

TEST(LabelPrint, BuiltinSheets)
{
    QStringList names;
    for (const LabelSpec &spec : BUILTIN_LABEL_SPECS)
        names << spec.name();
    // The order counts as much as the names: the default is the first entry and a4_sheet() takes
    // the last.
    EXPECT_EQ(names,
        (QStringList {"熱感標籤捲 40×30mm", "熱感標籤捲 50×30mm", "熱感標籤捲 30×20mm", "熱感標籤捲 100×60mm",
            "A4 貼紙 90×50mm（10 格）"}));
    EXPECT_EQ(DEFAULT_LABEL_SPEC, BUILTIN_LABEL_SPECS.front());
    EXPECT_EQ(a4_sheet().labels_per_page(), 10);
}

TEST(LabelPrint, SlotsFillRowsLeftToRight)
{
    struct Case {
        int slot;
        QPointF corner;
    };
    // Corners are in millimetres. Columns repeat every 96 (90 wide plus a gap of 6) and rows every
    // 56 (50 plus 6), starting from a margin of 12. Slot 9 is row 4, column 1, so it lies at 12 +
    // 96 = 108 and 12 + 4 × 56 = 236.
    const Case cases[] = {{0, {12, 12}}, {1, {108, 12}}, {2, {12, 68}}, {3, {108, 68}}, {9, {108, 236}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(slot_top_left(a4_sheet(), c.slot), c.corner);
    }
    // The default roll has no margin: its label starts in the corner of the page.
    EXPECT_EQ(slot_top_left(DEFAULT_LABEL_SPEC, 0), QPointF(0, 0));
}

TEST(LabelPrint, LabelsGoToPagesAndSlotsEvenForAnEmptyPage)
{
    struct Case {
        qint64 index;
        int per_page;
        LabelSlot at;
    };
    // Page and slot both count from zero. Index 25 at ten a page is page 25 / 10 = 2, slot 25 % 10
    // = 5.
    const Case cases[] = {
        {0, 10, {0, 0}},
        {9, 10, {0, 9}},
        {10, 10, {1, 0}},
        {25, 10, {2, 5}},
        {7, 1, {7, 0}},
        // A page said to hold no label (or fewer) holds one: no division by zero.
        {3, 0, {3, 0}},
        {3, -4, {3, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(c.index).arg(c.per_page).toStdString());
        EXPECT_EQ(label_slot(c.index, c.per_page), c.at);
    }
}

TEST(LabelPrint, ExpandKeepsPairOrder)
{
    // Copies of one item must stay together and jobs must keep their order, since the position in
    // the expanded list decides the page and slot.
    const QList<LabelJob> jobs {{item_of("A"), 2}, {item_of("B"), 1}};
    QStringList skus;
    for (const Item &item : expand_jobs(jobs))
        skus << item.sku;
    EXPECT_EQ(skus, (QStringList {"A", "A", "B"}));
}

TEST_F(LabelPrintTest, A4RunOfTwentyFiveCopies)
{
    // Nothing here creates these nested folders, so the render call has to make them.
    const QString pdf = path(QStringLiteral("out/deeper/labels.pdf"));
    // Ten labels fit a page, so 25 copies fill two pages and leave five for the third.
    EXPECT_EQ(render_labels_pdf({{item_of("TOL-0001"), 25}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE), pdf);
    EXPECT_EQ(test::pdf_page_count(pdf), 3);
    EXPECT_EQ(test::pdf_page_size(pdf), QStringLiteral("595 x 842"));  // A4, no margin shift

    // One image object for all 25 placements, stored losslessly.
    const QStringList objects = test::pdf_image_objects(pdf);
    EXPECT_EQ(objects.size(), 25);
    EXPECT_EQ(QSet<QString>(objects.begin(), objects.end()).size(), 1);
    EXPECT_EQ(test::pdf_image_corners(pdf, 2).size(), 10);
    EXPECT_EQ(test::pdf_image_corners(pdf, 3).size(), 5);

    // Corners come back in PDF points, 72 to the inch, and are turned into millimetres. Entry 3
    // must match slot 3 of the arithmetic test, (108, 68), within a hundredth of a millimetre. The
    // size assertion guards the indexing.
    const QList<QPointF> corners = test::pdf_image_corners(pdf, 1);
    ASSERT_EQ(corners.size(), 10);
    const double pt_per_mm = 72.0 / 25.4;
    EXPECT_NEAR(corners[3].x() / pt_per_mm, 108.0, 0.01);
    EXPECT_NEAR(corners[3].y() / pt_per_mm, 68.0, 0.01);

    // The bars survive the trip through the PDF.
    const QImage page = test::pdf_page_image(pdf, 1, 300);
    ASSERT_FALSE(page.isNull());
    // At 300 dpi a millimetre is about 11.8 pixels, so slot 0 starts about 142 pixels in from the
    // left and the top. Cropping to the one label keeps its neighbours out of the decoded answer.
    const double px_per_mm = 300 / 25.4;
    const QImage slot = page.copy(QRectF(12 * px_per_mm, 12 * px_per_mm, 90 * px_per_mm, 50 * px_per_mm).toRect());
    EXPECT_EQ(test::zbar_decode(slot), QStringList {QStringLiteral("CODE-128:TOL-0001")});
}

TEST_F(LabelPrintTest, RollPagesAreTheLabelAndSkusShareNothing)
{
    const QString pdf = path(QStringLiteral("roll.pdf"));
    render_labels_pdf({{item_of("A-1"), 2}, {item_of("B-2"), 1}}, DEFAULT_LABEL_SPEC, pdf, DEFAULT_LABEL_TEMPLATE);
    EXPECT_EQ(test::pdf_page_count(pdf), 3);
    // The 40 × 30 mm label is 113.4 × 85.0 points before rounding.
    EXPECT_EQ(test::pdf_page_size(pdf), QStringLiteral("113 x 85"));  // Qt keeps page sizes in whole points
    const QStringList objects = test::pdf_image_objects(pdf);
    ASSERT_EQ(objects.size(), 3);
    // The two copies of A-1 share one image object, while B-2 needs its own. Sharing across SKUs
    // would print the wrong barcode.
    EXPECT_EQ(objects[0], objects[1]);
    EXPECT_NE(objects[1], objects[2]);
}

TEST_F(LabelPrintTest, BadRunsWriteNothing)
{
    const QString pdf = path(QStringLiteral("out/labels.pdf"));
    EXPECT_EQ(message_of([&] {
        // The first job is valid and the second is not, so this shows that counts are checked
        // before any output starts.
        render_labels_pdf({{item_of("OK-1"), 3}, {item_of("TOL-9"), 0}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE);
    }),
        QStringLiteral("標籤份數必須 ≥ 1（料件 TOL-9 為 0）"));
    EXPECT_EQ(message_of([&] { render_labels_pdf({}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE); }),
        QStringLiteral("沒有要列印的標籤"));
    // Even the target folder must be missing, which means that both refusals come before folders
    // are created.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));

    // A SKU the symbol refuses leaves an earlier file as it was.
    render_labels_pdf({{item_of("OK-1"), 1}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE);
    QFile before(pdf);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    // The good label comes first, so the run fails on its second job. Code 128 has no way to
    // encode these ideographs.
    EXPECT_THROW(
        render_labels_pdf({{item_of("OK-1"), 1}, {item_of("電容"), 1}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE),
        ValidationError);
    QFile after(pdf);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    // The listing also shows that no partial or temporary file stays beside the old one.
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList {QStringLiteral("labels.pdf")});
}

TEST_F(LabelPrintTest, UnwritableFolderIsAnError)
{
    ASSERT_TRUE(QDir().mkpath(data_dir()));
    // A plain file stands where the folder should be. This blocks the write whatever rights the
    // test runs with, unlike a change of permissions.
    QFile blocker(path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(render_labels_pdf(
                     {{item_of("A"), 1}}, a4_sheet(), path(QStringLiteral("blocker/x.pdf")), DEFAULT_LABEL_TEMPLATE),
        RuntimeError);
}

TEST_F(LabelPrintTest, ProgressSeesEveryLabelAndCanStopTheRun)
{
    const QString pdf = path(QStringLiteral("progress.pdf"));
    QList<qint64> seen;
    render_labels_pdf({{item_of("A"), 2}, {item_of("B"), 1}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE,
        [&](qint64 done, qint64 total) {
            // The total spans both jobs (2 + 1), and the count runs on from one job to the next,
            // starting at 1 after the first label.
            EXPECT_EQ(total, 3);
            seen << done;
            return true;
        });
    EXPECT_EQ(seen, (QList<qint64> {1, 2, 3}));

    // The finished run left a file here. It has to go, or the existence check below could not tell
    // whether the stopped run wrote one.
    QFile::remove(pdf);
    // The callback returns false at the fifth of 50 labels, halfway down the first page. A stopped
    // run reports itself by an empty path, not by an exception.
    const QString stopped = render_labels_pdf(
        {{item_of("A"), 50}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE, [](qint64 done, qint64) { return done < 5; });
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

namespace {

// One record per printed label. The mono and grey answers stay empty while the sheets are printed
// and are filled in after the batch decode.
struct ScannedLabel {
    QString sheet;
    BarcodeType type;
    QString sku;
    int slot;
    bool warned;
    bool under_floor;  // the module alone is below MIN_X_DIMENSION_MM
    QStringList mono;
    QStringList grey;
};

// SKUs of the given length in the shape shops use.
QString sku_of(int length)
{
    // The text has 34 characters. A greater length would give the same 34 again, so lengths added
    // to the scan test must stay within that.
    return QStringLiteral("ABCD-1234-XYZW-5678-EFGH-9012-IJKL").left(length);
}

}  // namespace

// Every label of every built-in sheet, printed and scanned at 203 dpi in
// mono and in grey, either reads back exactly in both or carries the size
// warning. Each A4 slot is read: the page position changes how the bars meet
// the printer's pixels. A label that reads carries no warning, but for two
// causes: the module width alone is below the floor (a stretched symbol just
// under it may still read), or the same SKU fails in another slot of the
// sheet (one warning stands for every slot).
TEST_F(LabelPrintTest, EveryLabelScansOrIsWarnedAbout)
{
    const int dpi = 203;
    const double px_per_mm = dpi / 25.4;
    const QList<int> lengths {5, 9, 12, 16, 24, 32};
    QTemporaryDir scans;
    QList<ScannedLabel> labels;
    QStringList files;
    int sheet_no = 0;
    for (const LabelSpec &spec : BUILTIN_LABEL_SPECS) {
        for (const BarcodeType type : {BarcodeType::CODE128, BarcodeType::QR}) {
            LabelTemplate label_template = DEFAULT_LABEL_TEMPLATE;
            label_template.barcode_type = type;
            // Making as many copies as a page has slots gives each SKU a page of its own and puts
            // it once in every slot.
            const int copies = spec.labels_per_page();
            QList<LabelJob> jobs;
            for (int length : lengths)
                jobs.append({item_of(sku_of(length)), copies});
            const QString pdf = scans.filePath(QStringLiteral("sheet%1.pdf").arg(sheet_no));
            render_labels_pdf(jobs, spec, pdf, label_template);
            for (const auto &[mode, suffix] : {std::pair {"-mono", "pbm"}, std::pair {"-gray", "pgm"}}) {
                const QString base = scans.filePath(QStringLiteral("s%1%2").arg(sheet_no).arg(QLatin1String(mode)));
                test::run_tool(QStringLiteral("pdftoppm"),
                    {QLatin1String(mode), QStringLiteral("-r"), QString::number(dpi), pdf, base});
            }
            // pdftoppm pads page numbers with zeros to the width of the page count, so the file
            // names built below need the same number of digits.
            const int pages = static_cast<int>(lengths.size()) * copies / spec.labels_per_page();
            const int digits = QString::number(pages).size();
            qint64 index = 0;
            for (int length : lengths) {
                const QString sku = sku_of(length);
                // The warning depends on the SKU, template and label size but not on the slot, so
                // one answer serves all copies.
                const bool warned
                    = barcode_size_warning(sku, label_template, spec.label_width_mm(), spec.label_height_mm())
                          .has_value();
                const int region_px
                    = label_layout(label_template, spec.label_width_mm(), spec.label_height_mm()).barcode.width();
                // The width to fit includes the quiet zone on both sides of the bars. When no
                // whole number of pixels per module is found, the module is stretched, and its
                // width is multiplied by the jitter factor before it is compared with the floor.
                // QR labels never count as under the floor.
                const SymbolScale scale
                    = symbol_scale(code128_symbol_modules(sku) + 2 * CODE128_QUIET_MODULES, region_px);
                const double module_px = scale.whole_px > 0 ? scale.module_px : scale.module_px * STRETCH_JITTER_FACTOR;
                const bool under_floor
                    = type == BarcodeType::CODE128 && module_px / LABEL_PX_PER_MM < MIN_X_DIMENSION_MM;
                for (int copy = 0; copy < copies; ++copy, ++index) {
                    const LabelSlot at = label_slot(index, spec.labels_per_page());
                    const QPointF corner = slot_top_left(spec, at.slot);
                    // The crop grows outward to whole pixels, so rounding cannot shave the edge of
                    // a label.
                    const QRect crop = QRectF(corner.x() * px_per_mm, corner.y() * px_per_mm,
                        spec.label_width_mm() * px_per_mm, spec.label_height_mm() * px_per_mm)
                                           .toAlignedRect();
                    const QString page = QString::number(at.page + 1).rightJustified(digits, QLatin1Char('0'));
                    // Mono goes first and grey second for each label. The decode results are
                    // picked out by that order, at 2 * i and 2 * i + 1.
                    for (const char *mode : {"-mono", "-gray"}) {
                        const QString source = scans.filePath(
                            QStringLiteral("s%1%2-%3.%4")
                                .arg(sheet_no)
                                .arg(QLatin1String(mode), page, QLatin1String(mode[1] == 'm' ? "pbm" : "pgm")));
                        const QString file = scans.filePath(
                            QStringLiteral("l%1-%2%3.png").arg(sheet_no).arg(index).arg(QLatin1String(mode)));
                        // A page image that is missing or misnamed loads as a null image, which
                        // cannot be saved, so it is reported here and not as an unreadable label.
                        EXPECT_TRUE(QImage(source).copy(crop).save(file)) << source.toStdString();
                        files << file;
                    }
                    labels.append({spec.name(), type, sku, at.slot, warned, under_floor, {}, {}});
                }
            }
            // Each pair of sheet and barcode type gets its own number, which keeps the file names
            // in the shared folder apart.
            ++sheet_no;
        }
    }
    const QList<QStringList> read = test::zbar_decode_files(files);
    const auto want_of = [](const ScannedLabel &label) -> QString {
        return (label.type == BarcodeType::QR ? QStringLiteral("QR-Code:") : QStringLiteral("CODE-128:")) + label.sku;
    };
    // This set must be complete before any label is judged: a warned label that reads in slot 0
    // may be excused by a failure in slot 7. The key therefore leaves out the slot.
    QSet<QString> failing;  // sheet, type and SKU of every label that does not read
    const auto key_of = [](const ScannedLabel &label) -> QString {
        return label.sheet + QString::number(static_cast<int>(label.type)) + label.sku;
    };
    for (qsizetype i = 0; i < labels.size(); ++i) {
        ScannedLabel &label = labels[i];
        label.mono = read[2 * i];
        label.grey = read[2 * i + 1];
        const QStringList want {want_of(label)};
        if (label.mono != want || label.grey != want)
            failing.insert(key_of(label));
    }
    // These totals only feed the summary line; the expectations in the loop decide the result.
    int decoded = 0, warned = 0, silent = 0, warned_reading = 0;
    for (const ScannedLabel &label : labels) {
        const QString want = want_of(label);
        const bool reads = label.mono == QStringList {want} && label.grey == QStringList {want};
        decoded += reads;
        warned += label.warned;
        silent += !reads && !label.warned;
        warned_reading += reads && label.warned;
        const std::string what = label.sheet.toStdString() + (label.type == BarcodeType::QR ? " QR " : " 128 ")
            + std::to_string(label.sku.size()) + " chars, slot " + std::to_string(label.slot) + ": mono "
            + label.mono.join(' ').toStdString() + ", grey " + label.grey.join(' ').toStdString();
        // Nothing wrong is ever read, warned or not.
        for (const QStringList &answer : {label.mono, label.grey})
            EXPECT_TRUE(answer.isEmpty() || answer == QStringList {want}) << what;
        if (!reads) {
            EXPECT_TRUE(label.warned) << what;
        } else if (label.warned) {
            EXPECT_TRUE(label.under_floor || failing.contains(key_of(label))) << what;
        }
    }
    std::cout << labels.size() << " labels: " << decoded << " read in both renderings, " << warned << " warned, "
              << silent << " silent failures, " << warned_reading << " warned yet read\n";
}
