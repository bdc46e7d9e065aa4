#include "services/label_print.h"

#include "models/errors.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"
#include "support/zbar.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tolvane;

namespace {

const LabelSpec &a4_sheet()
{
    return BUILTIN_LABEL_SPECS.back();
}

Item item_of(const QString &sku)
{
    Item item;
    item.sku = sku;
    item.name = QStringLiteral("充電線");
    return item;
}

QString message_of(const std::function<void()> &call)
{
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
    const Case cases[] = {{0, {12, 12}}, {1, {108, 12}}, {2, {12, 68}}, {3, {108, 68}}, {9, {108, 236}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(slot_top_left(a4_sheet(), c.slot), c.corner);
    }
    EXPECT_EQ(slot_top_left(DEFAULT_LABEL_SPEC, 0), QPointF(0, 0));
}

TEST(LabelPrint, LabelsGoToPagesAndSlotsEvenForAnEmptyPage)
{
    struct Case {
        qint64 index;
        int per_page;
        LabelSlot at;
    };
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
    const QList<LabelJob> jobs {{item_of("A"), 2}, {item_of("B"), 1}};
    QStringList skus;
    for (const Item &item : expand_jobs(jobs))
        skus << item.sku;
    EXPECT_EQ(skus, (QStringList {"A", "A", "B"}));
}

TEST_F(LabelPrintTest, A4RunOfTwentyFiveCopies)
{
    const QString pdf = path(QStringLiteral("out/deeper/labels.pdf"));
    EXPECT_EQ(render_labels_pdf({{item_of("TOL-0001"), 25}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE), pdf);
    EXPECT_EQ(test::pdf_page_count(pdf), 3);
    EXPECT_EQ(test::pdf_page_size(pdf), QStringLiteral("595 x 842"));  // A4, no margin shift

    // One image object for all 25 placements, stored losslessly.
    const QStringList objects = test::pdf_image_objects(pdf);
    EXPECT_EQ(objects.size(), 25);
    EXPECT_EQ(QSet<QString>(objects.begin(), objects.end()).size(), 1);
    EXPECT_EQ(test::pdf_image_corners(pdf, 2).size(), 10);
    EXPECT_EQ(test::pdf_image_corners(pdf, 3).size(), 5);

    const QList<QPointF> corners = test::pdf_image_corners(pdf, 1);
    ASSERT_EQ(corners.size(), 10);
    const double pt_per_mm = 72.0 / 25.4;
    EXPECT_NEAR(corners[3].x() / pt_per_mm, 108.0, 0.01);
    EXPECT_NEAR(corners[3].y() / pt_per_mm, 68.0, 0.01);

    // The bars survive the trip through the PDF.
    const QImage page = test::pdf_page_image(pdf, 1, 300);
    ASSERT_FALSE(page.isNull());
    const double px_per_mm = 300 / 25.4;
    const QImage slot = page.copy(QRectF(12 * px_per_mm, 12 * px_per_mm, 90 * px_per_mm, 50 * px_per_mm).toRect());
    EXPECT_EQ(test::zbar_decode(slot), QStringList {QStringLiteral("CODE-128:TOL-0001")});
}

TEST_F(LabelPrintTest, RollPagesAreTheLabelAndSkusShareNothing)
{
    const QString pdf = path(QStringLiteral("roll.pdf"));
    render_labels_pdf({{item_of("A-1"), 2}, {item_of("B-2"), 1}}, DEFAULT_LABEL_SPEC, pdf, DEFAULT_LABEL_TEMPLATE);
    EXPECT_EQ(test::pdf_page_count(pdf), 3);
    EXPECT_EQ(test::pdf_page_size(pdf), QStringLiteral("113 x 85"));  // Qt keeps page sizes in whole points
    const QStringList objects = test::pdf_image_objects(pdf);
    ASSERT_EQ(objects.size(), 3);
    EXPECT_EQ(objects[0], objects[1]);
    EXPECT_NE(objects[1], objects[2]);
}

TEST_F(LabelPrintTest, BadRunsWriteNothing)
{
    const QString pdf = path(QStringLiteral("out/labels.pdf"));
    EXPECT_EQ(message_of([&] {
        render_labels_pdf({{item_of("OK-1"), 3}, {item_of("TOL-9"), 0}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE);
    }),
        QStringLiteral("標籤份數必須 ≥ 1（料件 TOL-9 為 0）"));
    EXPECT_EQ(message_of([&] { render_labels_pdf({}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE); }),
        QStringLiteral("沒有要列印的標籤"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out"))));

    // A SKU the symbol refuses leaves an earlier file as it was.
    render_labels_pdf({{item_of("OK-1"), 1}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE);
    QFile before(pdf);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    EXPECT_THROW(
        render_labels_pdf({{item_of("OK-1"), 1}, {item_of("電容"), 1}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE),
        ValidationError);
    QFile after(pdf);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files), QStringList {QStringLiteral("labels.pdf")});
}

TEST_F(LabelPrintTest, UnwritableFolderIsAnError)
{
    ASSERT_TRUE(QDir().mkpath(data_dir()));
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
            EXPECT_EQ(total, 3);
            seen << done;
            return true;
        });
    EXPECT_EQ(seen, (QList<qint64> {1, 2, 3}));

    QFile::remove(pdf);
    const QString stopped = render_labels_pdf(
        {{item_of("A"), 50}}, a4_sheet(), pdf, DEFAULT_LABEL_TEMPLATE, [](qint64 done, qint64) { return done < 5; });
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
}
