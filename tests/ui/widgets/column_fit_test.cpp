#include "ui/widgets/column_fit.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <numeric>

namespace tolvane {
namespace {

struct WidthCase {
    const char *name;
    QList<int> input;
    int width;
    QList<int> expected;
};

TEST(ProportionalWidths, FollowsTheRules)
{
    const WidthCase cases[] = {
        {"spare shared equally, remainder to the widest", {100, 50, 50}, 400, {168, 116, 116}},
        {"contents that do not fit shrink in proportion", {300, 100}, 200, {150, 50}},
        // 50.5 and 151.5: halves go to the even neighbour (half-up would give 51 and 151).
        {"exact halves round to even", {100, 300}, 202, {50, 152}},
        {"contents below the minimum are raised first", {10, 10}, 200, {100, 100}},
        {"no width to fill keeps the raised contents", {10, 90}, 0, {40, 90}},
    };
    for (const WidthCase &c : cases)
        EXPECT_EQ(proportional_widths(c.input, c.width, 40), c.expected) << c.name;
}

TEST(ScaledWidths, KeepProportionsAndFillTheWidth)
{
    const WidthCase cases[] = {
        {"halved", {100, 100, 100}, 150, {50, 50, 50}},
        {"exact halves round to even", {100, 300}, 202, {50, 152}},
        {"minimum holds, the widest absorbs the excess", {20, 380}, 200, {40, 160}},
        {"no width leaves the widths", {100, 200}, 0, {100, 200}},
    };
    for (const WidthCase &c : cases)
        EXPECT_EQ(scaled_widths(c.input, c.width, 40), c.expected) << c.name;
}

TEST(DraggedWidths, OthersShareTheRestAndTheTotalStays)
{
    // Dragged to 260 leaves no room for two columns of 40: clamped to 220.
    EXPECT_EQ(dragged_widths({100, 100, 100}, 0, 260, 300, 40), (QList<int> {220, 40, 40}));
    EXPECT_EQ(dragged_widths({100, 100, 100}, 1, 50, 300, 40), (QList<int> {125, 50, 125}));
    EXPECT_EQ(dragged_widths({100, 100, 100}, 2, 10, 300, 40), (QList<int> {130, 130, 40}));
    EXPECT_EQ(dragged_widths({300}, 0, 120, 300, 40), (QList<int> {300}));
}

class FitWidthColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model.setColumnCount(3);
        view.setModel(&model);
        view.resize(421, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void add_rows(int count)
    {
        for (int r = 0; r < count; ++r)
            model.appendRow({new QStandardItem("x"), new QStandardItem("a longer cell text"), new QStandardItem("y")});
    }

    int visible_total() const
    {
        int sum = 0;
        for (int c = 0; c < model.columnCount(); ++c) {
            if (!view.isColumnHidden(c))
                sum += view.columnWidth(c);
        }
        return sum;
    }

    QStandardItemModel model;
    QTableView view;
};

TEST_F(FitWidthColumnsTest, FillsTheViewportThroughFirstFillResizeAndDrag)
{
    FitWidthColumns fit(&view);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    fit.init_widths();  // no rows yet: stays ready
    EXPECT_FALSE(fit.widths_initialised());
    add_rows(3);
    fit.init_widths();
    ASSERT_TRUE(fit.widths_initialised());
    EXPECT_EQ(visible_total(), fit.width_to_fill());
    EXPECT_GT(view.columnWidth(1), view.columnWidth(0));

    view.resize(601, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return visible_total() == fit.width_to_fill(); }));

    // A drag of the first border: the others give way, the total stays.
    const int before = view.columnWidth(2);
    view.horizontalHeader()->resizeSection(0, view.columnWidth(0) + 60);
    EXPECT_EQ(visible_total(), fit.width_to_fill());
    EXPECT_LT(view.columnWidth(2), before);

    // Hiding a column leaves no gap; showing it again still fills exactly.
    view.setColumnHidden(1, true);
    EXPECT_EQ(visible_total(), fit.width_to_fill());
    view.setColumnHidden(1, false);
    EXPECT_EQ(visible_total(), fit.width_to_fill());

    // User widths survive a second init.
    const int user_width = view.columnWidth(0);
    fit.init_widths();
    EXPECT_EQ(view.columnWidth(0), user_width);
}

TEST_F(FitWidthColumnsTest, ALongTitleOverShortCellsShowsWhole)
{
    FitWidthColumns fit(&view);
    model.setHorizontalHeaderLabels({"Reorder point", "x", "Operator"});
    for (int r = 0; r < 3; ++r)
        model.appendRow({new QStandardItem("3"), new QStandardItem("a cell text long enough to take the spare"),
            new QStandardItem("b")});
    fit.init_widths();
    ASSERT_TRUE(fit.widths_initialised());
    for (const int c : {0, 2})
        EXPECT_GE(view.columnWidth(c), view.horizontalHeader()->sectionSizeHint(c)) << c;
    EXPECT_EQ(visible_total(), fit.width_to_fill());
}

// The sampled content width matches Qt's own measure of the same rows: wide
// and narrow texts, the widest far down the list, hidden rows skipped, with
// the default precision and a smaller one (which leaves the widest row out).
TEST_F(FitWidthColumnsTest, ContentWidthIsWhatSizeHintForColumnMeasures)
{
    FitWidthColumns fit(&view);
    for (int r = 0; r < 300; ++r) {
        const QString name = r == 250 ? QStringLiteral("螢幕總成（原廠）特規長名稱") : QStringLiteral("電池 %1").arg(r);
        const QString sku = r % 7 == 0 ? QStringLiteral("SKU-WWWW-%1").arg(r) : QStringLiteral("sku-%1").arg(r);
        model.appendRow({new QStandardItem(name), new QStandardItem(sku), new QStandardItem(QString::number(r * 13))});
    }
    view.setRowHidden(3, true);
    for (const int precision : {1000, 100}) {
        view.horizontalHeader()->setResizeContentsPrecision(precision);
        for (int c = 0; c < model.columnCount(); ++c)
            EXPECT_EQ(fit.content_width(c), static_cast<const QAbstractItemView &>(view).sizeHintForColumn(c))
                << precision << " " << c;
    }
}

// List pages load their rows before they are shown, and a table that replaces
// its empty hint is still hidden when its rows arrive: the first widths must
// come from the contents at the size the layout gives, not at the default one.
TEST(FitWidthColumnsFirstShow, RowsLoadedBeforeTheViewIsShownAreFittedWhenItIs)
{
    for (const bool hidden_in_shown_window : {false, true}) {
        SCOPED_TRACE(hidden_in_shown_window ? "view shown later in a shown window" : "window shown later");
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QStandardItemModel model(0, 3);
        auto *view = new QTableView;
        view->setModel(&model);
        view->verticalHeader()->hide();  // as on the list pages
        layout->addWidget(view);
        window.resize(640, 300);
        FitWidthColumns fit(view);
        if (hidden_in_shown_window) {
            view->hide();
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        for (int r = 0; r < 3; ++r)
            model.appendRow({new QStandardItem("x"), new QStandardItem("a much longer cell text than the others"),
                new QStandardItem("y")});
        fit.init_widths();  // what the pager does on every change of the rows
        EXPECT_FALSE(fit.widths_initialised()) << "fitted to a size the view does not have yet";

        if (hidden_in_shown_window)
            view->show();
        else
            window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        ASSERT_TRUE(fit.widths_initialised());
        const QAbstractItemView *item_view = view;
        QList<int> contents, widths;
        for (int c = 0; c < 3; ++c) {
            contents << item_view->sizeHintForColumn(c);
            widths << view->columnWidth(c);
        }
        EXPECT_EQ(widths, proportional_widths(contents, fit.width_to_fill(), FIT_MIN_COLUMN_WIDTH));
        EXPECT_GT(widths[1], widths[0] + 40);
    }
}

TEST_F(FitWidthColumnsTest, DragWithOneVisibleColumnChangesNothing)
{
    add_rows(1);
    view.setColumnHidden(1, true);
    view.setColumnHidden(2, true);
    FitWidthColumns fit(&view);
    fit.init_widths();
    const int width = view.columnWidth(0);
    view.horizontalHeader()->resizeSection(0, width - 50);
    EXPECT_EQ(view.columnWidth(0), width - 50);  // left as dragged, no other column to balance
}

}  // namespace
}  // namespace tolvane
