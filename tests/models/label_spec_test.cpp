/*
 * Checks which page and label layouts a LabelSpec accepts and which message it gives when it
 * refuses one. Each layout starts as a valid set of fields, gets a small change and goes to
 * failure_of, which tries to build a LabelSpec and returns the ValidationError's message, or an
 * empty string if the layout was accepted. Messages are compared whole, so rewording one in the
 * constructor means changing the constant here too.
 */
#include "models/label_spec.h"

#include "models/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tolvane;

namespace {

const QString SIZE_MSG = QStringLiteral("頁面與標籤尺寸必須為正數");
const QString GRID_MSG = QStringLiteral("columns 與 rows 必須 ≥ 1");
const QString MARGIN_MSG = QStringLiteral("邊界與間距不可為負數");
const QString WIDTH_MSG = QStringLiteral("標籤格寬度超出頁面，請調整欄數 / 尺寸 / 邊界");
const QString HEIGHT_MSG = QStringLiteral("標籤格高度超出頁面，請調整列數 / 尺寸 / 邊界");

// A4 with 4 x 8 labels that fills the page in both directions. In binary the
// used width, 19.9 + 4 * 45.2 + 3 * 3.1, comes to 210.00000000000003.
LabelSpec::Fields a4_sheet()
{
    return {.name = "A4 4x8",
        .page_width_mm = 210.0,
        .page_height_mm = 297.0,
        .label_width_mm = 45.2,
        .label_height_mm = 33.9,
        .columns = 4,
        .rows = 8,
        .margin_top_mm = 25.8,
        .margin_left_mm = 19.9,
        .gap_x_mm = 3.1,
        .gap_y_mm = 0.0};
}

// Catches ValidationError alone, so an exception of another type leaves the helper and fails the
// calling test.
QString failure_of(const LabelSpec::Fields &fields)
{
    try {
        LabelSpec spec(fields);
    } catch (const ValidationError &e) {
        return e.message();
    }
    return {};
}

}  // namespace

TEST(LabelSpec, ThermalRollLabelEqualToPageIsValid)
{
    const LabelSpec roll(
        {.name = "50x30", .page_width_mm = 50, .page_height_mm = 30, .label_width_mm = 50, .label_height_mm = 30});
    EXPECT_EQ(roll.columns(), 1);
    EXPECT_EQ(roll.rows(), 1);
    EXPECT_EQ(roll.labels_per_page(), 1);
    EXPECT_EQ(roll.margin_top_mm(), 0.0);
    EXPECT_FALSE(roll.id().has_value());

    // The label already takes up the whole page, so a top margin of 0.1 needs 30.1 of 30 mm. The
    // fields are read from roll again before the left margin is tried, or the height would still
    // be wrong too.
    auto shifted = roll.fields();
    shifted.margin_top_mm = 0.1;
    EXPECT_EQ(failure_of(shifted), HEIGHT_MSG);
    shifted = roll.fields();
    shifted.margin_left_mm = 0.1;
    EXPECT_EQ(failure_of(shifted), WIDTH_MSG);
}

TEST(LabelSpec, ExactlyFilledSheetIsAcceptedDespiteRounding)
{
    const LabelSpec sheet(a4_sheet());
    EXPECT_EQ(sheet.labels_per_page(), 32);
    EXPECT_EQ(sheet.fields(), a4_sheet());

    // An excess of 0.00001 mm must be refused although the tiny rounding excess of the unchanged
    // sheet passes, so the constructor's tolerance has to lie between the two.
    auto over = a4_sheet();
    over.margin_left_mm += 1e-5;
    EXPECT_EQ(failure_of(over), WIDTH_MSG);
    over = a4_sheet();
    over.margin_top_mm += 1e-5;
    EXPECT_EQ(failure_of(over), HEIGHT_MSG);

    auto gapped = a4_sheet();
    gapped.margin_top_mm = 10.8;
    gapped.gap_y_mm = 2.0;  // 10.8 + 8 * 33.9 + 7 * 2.0 = 296 fits
    EXPECT_EQ(failure_of(gapped), QString());
    gapped.gap_y_mm = 2.2;  // 297.4 does not
    EXPECT_EQ(failure_of(gapped), HEIGHT_MSG);
}

TEST(LabelSpec, ChecksRunInOrderAndStopAtTheFirstFailure)
{
    struct Case {
        const char *what;
        void (*change)(LabelSpec::Fields &);
        const QString *message;
    };
    // Rows that break two rules pin the order: sizes, grid counts, margins and gaps, width,
    // height. The NaN rows are needed because a test like value <= 0 is false for NaN and would
    // let it through.
    const Case cases[] = {
        {"zero label width and zero columns",
            [](auto &f) {
                f.label_width_mm = 0;
                f.columns = 0;
            },
            &SIZE_MSG},
        {"negative page height", [](auto &f) { f.page_height_mm = -1; }, &SIZE_MSG},
        {"NaN label height", [](auto &f) { f.label_height_mm = std::nan(""); }, &SIZE_MSG},
        {"infinite page", [](auto &f) { f.page_width_mm = std::numeric_limits<double>::infinity(); }, &SIZE_MSG},
        {"zero rows and negative gap",
            [](auto &f) {
                f.rows = 0;
                f.gap_x_mm = -1;
            },
            &GRID_MSG},
        {"negative columns", [](auto &f) { f.columns = -3; }, &GRID_MSG},
        {"negative gap and too wide",
            [](auto &f) {
                f.gap_x_mm = -0.5;
                f.columns = 9;
            },
            &MARGIN_MSG},
        {"NaN margin", [](auto &f) { f.margin_left_mm = std::nan(""); }, &MARGIN_MSG},
        {"too wide and too high",
            [](auto &f) {
                // 5 columns need 19.9 + 5 * 45.2 + 4 * 3.1 = 258.3 of 210 mm, and 9 rows need 25.8
                // + 9 * 33.9 = 330.9 of 297 mm.
                f.columns = 5;
                f.rows = 9;
            },
            &WIDTH_MSG},
        {"too high", [](auto &f) { f.rows = 9; }, &HEIGHT_MSG},
    };
    for (const auto &c : cases) {
        auto fields = a4_sheet();
        c.change(fields);
        EXPECT_EQ(failure_of(fields), *c.message) << c.what;
    }
}

TEST(LabelSpec, GridWhoseLabelCountOverflowsIntFitsNoPage)
{
    struct Case {
        int columns;
        int rows;
        const QString *message;  // nullptr: accepted
    };
    const int most = std::numeric_limits<int>::max();
    // In 32 bits 65536 * 65536 would wrap to 0, 46341 * 46341 is 2147488281, just above the int
    // maximum of 2147483647, and 2 * 2^30 passes it by one. The last row reaches the maximum
    // exactly and is still accepted.
    const Case cases[] = {
        {65536, 65536, &WIDTH_MSG},
        {46341, 46341, &WIDTH_MSG},
        {2, 1 << 30, &HEIGHT_MSG},
        {1, most, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.columns).arg(c.rows).toStdString());
        // Labels small enough that the grid itself fits a 1000 mm page.
        const LabelSpec::Fields fields {.name = "tiny",
            .page_width_mm = 1000,
            .page_height_mm = 1000,
            .label_width_mm = 1e-7,
            .label_height_mm = 1e-7,
            .columns = c.columns,
            .rows = c.rows};
        if (c.message) {
            EXPECT_EQ(failure_of(fields), *c.message);
        } else {
            EXPECT_EQ(failure_of(fields), QString());
            EXPECT_EQ(LabelSpec(fields).labels_per_page(), most);
        }
    }
}
