/*
 * Checks a pager that shows a sorted and filtered table one page at a time by hiding the view's
 * other rows, and that remembers page size and hidden columns in QSettings. Changes go from a
 * source model through a LimitProxy to the view. The pager pages inserted, removed or filtered
 * rows in a queued call, so tests call settle() or send posted events before they look at the
 * result. Pagers made one after another in a test share the stored settings, which is how a
 * restart is imitated. The last tests check that the table can still repaint after all of this.
 */
#include "ui/widgets/table_pager.h"

#include "support/test_env.h"
#include "ui/widgets/column_fit.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace tolvane {
namespace {

// Accepts the first `limit` rows: a filter whose result size the test picks.
class LimitProxy : public QSortFilterProxyModel {
public:
    void set_limit(int limit)
    {
        _limit = limit;
        // Makes the proxy run filterAcceptsRow again for its rows. The view and the pager see the
        // difference as rows inserted or removed.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override { return _limit < 0 || row < _limit; }

private:
    int _limit = -1;
};

const QStringList KEYS {"sku", "name", "note"};
const QStringList LABELS {"SKU", "品名", "備註"};

// Wires model, proxy and view together before each test but leaves the pager to the test, so it
// can be made before or after the rows are filled in.
class TablePagerTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        test::DataDirTest::SetUp();
        model.setColumnCount(3);
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
    }

    void fill(int rows)
    {
        // Old rows go first, so fill() replaces the content. Each appendRow then announces its own
        // insertion, and the single settle() at the end covers the whole run.
        model.setRowCount(0);
        for (int r = 0; r < rows; ++r)
            model.appendRow({new QStandardItem(QString::number(r)), new QStandardItem("n"), new QStandardItem("x")});
        settle();
    }

    // A run of insertions or removals is paged once it has ended, before
    // the next paint: let that happen.
    void settle()
    {
        // Delivers just the queued calls, for all objects, so the paging runs now without waiting
        // for a timer or a paint.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // Checked on every settle(): a pager that holds repaints during a change must have
        // released them by now.
        EXPECT_TRUE(view.updatesEnabled());
    }

    std::unique_ptr<TablePager> make_pager(const QStringList &default_hidden = {})
    {
        // "stock" is the prefix of the settings keys, as in "stock/rows_per_page". The pager gets
        // plain pointers to the fixture's view and proxy. Tests keep it in a local variable, so it
        // is gone before they are.
        return std::make_unique<TablePager>(&view, &proxy, "stock", KEYS, LABELS,
            TablePagerOptions {.default_hidden = default_hidden, .count_unit = "筆料件"});
    }

    QList<int> visible_rows() const
    {
        // Collects row numbers of the proxy, not of the source model: after sorting or filtering,
        // row 0 is the first row in the current order.
        QList<int> rows;
        for (int r = 0; r < proxy.rowCount(); ++r) {
            if (!view.isRowHidden(r))
                rows.append(r);
        }
        return rows;
    }

    // Members are destroyed in reverse order: the view goes first, then the proxy, then the model,
    // so none outlives the one it reads from.
    QStandardItemModel model;
    LimitProxy proxy;
    QTableView view;
};

TEST(PagerSettings, RowsPerPageReadTolerantly)
{
    // Numbers and numeric texts are both accepted, with spaces around them trimmed. Anything that
    // is not an offered size falls back to 50: 30 is a valid number but no choice. 0 is kept, as
    // it stands for all rows.
    const struct {
        QVariant stored;
        int expected;
    } cases[] = {
        {QVariant(), 50},
        {25, 25},
        {0, 0},
        {"200", 200},
        {" 100 ", 100},
        {30, 50},
        {"abc", 50},
        {"", 50},
        {-1, 50},
        {QStringList {"25", "50"}, 50},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_rows_per_page(c.stored), c.expected) << c.stored.toString().toStdString();
}

TEST(PagerSettings, HiddenColumnsReadTolerantly)
{
    const QStringList defaults {"note"};
    // Only an unset value gives the defaults. An empty text is a real choice that hides nothing.
    // Texts are split at commas and trimmed, and parts that match no key are dropped, so "sku,
    // gone ,name" leaves sku and name, while a bracketed text matches no key and hides nothing.
    const struct {
        QVariant stored;
        QSet<QString> expected;
    } cases[] = {
        {QVariant(), {"note"}}, {"", {}}, {"  ", {}}, {"[\"sku\"]", {}}, {" [sku", {}}, {"sku,,name,", {"sku", "name"}},
        {"sku, gone ,name", {"sku", "name"}},
        {QStringList {"sku", "note"}, {"sku", "note"}},  // an unquoted list in the settings file
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_hidden_columns(c.stored, KEYS, defaults), c.expected) << c.stored.toString().toStdString();
}

TEST_F(TablePagerTest, MismatchedKeysAndLabelsAreRefused)
{
    // Keys and labels are matched by position, so two keys with one label cannot be paired and the
    // constructor throws.
    EXPECT_THROW(TablePager(&view, &proxy, "stock", {"a", "b"}, {"A"}), std::invalid_argument);
}

TEST_F(TablePagerTest, NothingStoredGives50RowsAndTheDefaultHiddenColumns)
{
    fill(3);
    auto pager = make_pager({"note"});
    EXPECT_EQ(pager->rows_per_page(), 50);
    EXPECT_EQ(pager->page_size_combo()->currentText(), "50");
    EXPECT_TRUE(view.isColumnHidden(2));
    EXPECT_FALSE(view.isColumnHidden(0));
    // The menu has one action per column in the order of KEYS, and checked means shown. "note" is
    // the third key, so action 2 and column 2 belong together.
    EXPECT_FALSE(pager->column_menu()->actions().at(2)->isChecked());
    EXPECT_TRUE(pager->column_menu()->actions().at(0)->isChecked());
    EXPECT_NE(pager->column_fit(), nullptr);
}

TEST_F(TablePagerTest, LabelsAndNavigationFor0And50And51Rows)
{
    auto pager = make_pager();
    EXPECT_EQ(pager->label_text(), "共 0 筆料件");
    EXPECT_EQ(pager->page_count(), 1);
    // isHidden() reads the button's own hidden state. isVisible() would be false here in any case,
    // because the view is not on screen.
    EXPECT_TRUE(pager->next_button()->isHidden());

    fill(50);
    EXPECT_EQ(pager->label_text(), "共 50 筆料件");
    EXPECT_TRUE(pager->first_button()->isHidden());
    EXPECT_EQ(visible_rows().size(), 50);

    // Row 51 is one more than a page holds, so the label switches to page numbers and the
    // navigation buttons appear.
    model.appendRow(new QStandardItem("50"));
    settle();
    EXPECT_EQ(pager->label_text(), "第 1/2 頁（共 51 筆料件）");
    EXPECT_FALSE(pager->next_button()->isHidden());
    EXPECT_FALSE(pager->first_button()->isEnabled());
    EXPECT_FALSE(pager->previous_button()->isEnabled());
    EXPECT_TRUE(pager->next_button()->isEnabled());
    EXPECT_TRUE(pager->last_button()->isEnabled());

    pager->next_button()->click();
    EXPECT_EQ(pager->label_text(), "第 2/2 頁（共 51 筆料件）");
    // The second page holds only the row left over after 0 to 49.
    EXPECT_EQ(visible_rows(), QList<int> {50});
    EXPECT_TRUE(pager->first_button()->isEnabled());
    EXPECT_FALSE(pager->next_button()->isEnabled());
    EXPECT_FALSE(pager->last_button()->isEnabled());
}

TEST_F(TablePagerTest, FilterKeepsThePageWhileItExists)
{
    fill(250);  // 5 pages of 50
    auto pager = make_pager();
    // go_to_page counts from 0 while the label counts from 1: page 2 reads as 3/5 and starts at
    // row 2 * 50 = 100.
    pager->go_to_page(2);
    ASSERT_EQ(pager->label_text(), "第 3/5 頁（共 250 筆料件）");
    EXPECT_EQ(visible_rows().first(), 100);

    proxy.set_limit(200);  // 4 pages: page 3 still exists
    settle();
    EXPECT_EQ(pager->current_page(), 2);
    EXPECT_EQ(pager->label_text(), "第 3/4 頁（共 200 筆料件）");

    proxy.set_limit(100);  // 2 pages: back to the first
    settle();
    EXPECT_EQ(pager->current_page(), 0);
    EXPECT_EQ(pager->label_text(), "第 1/2 頁（共 100 筆料件）");
    EXPECT_EQ(visible_rows().size(), 50);
    EXPECT_EQ(visible_rows().first(), 0);

    pager->go_to_page(99);  // clamped to the last page
    EXPECT_EQ(pager->current_page(), 1);
}

TEST_F(TablePagerTest, SortingKeepsTheFirstPageOfTheNewOrder)
{
    fill(120);
    auto pager = make_pager();
    // No settle() follows: after a sort the page has to be right at once. Rows 0 to 49 are
    // positions in the new order, so the hidden state must not travel with the rows that were
    // hidden before.
    proxy.sort(0, Qt::DescendingOrder);  // texts: "99" first, "0" last
    EXPECT_TRUE(view.updatesEnabled());
    const QList<int> rows = visible_rows();
    ASSERT_EQ(rows.size(), 50);
    EXPECT_EQ(rows.first(), 0);
    EXPECT_EQ(rows.last(), 49);
}

TEST_F(TablePagerTest, AllShowsEveryRowAndIsRemembered)
{
    fill(260);
    {
        auto pager = make_pager();
        pager->go_to_page(3);
        // Index 4 is the last choice, all rows. It is stored as 0, the same value
        // read_rows_per_page keeps.
        pager->page_size_combo()->setCurrentIndex(4);
        EXPECT_EQ(pager->page_size_combo()->currentText(), "全部");
        EXPECT_EQ(visible_rows().size(), 260);
        EXPECT_EQ(pager->label_text(), "共 260 筆料件");
        EXPECT_TRUE(pager->next_button()->isHidden());
        EXPECT_EQ(QSettings().value("stock/rows_per_page").toInt(), 0);
    }
    // The first pager was destroyed at the end of its block, so this one can know the page size
    // only from the settings.
    auto again = make_pager();
    EXPECT_EQ(again->rows_per_page(), 0);
    // Index 0 is 25 rows per page. 260 / 25 is 10.4, which rounds up to 11 pages.
    again->page_size_combo()->setCurrentIndex(0);
    EXPECT_EQ(visible_rows().size(), 25);
    EXPECT_EQ(again->label_text(), "第 1/11 頁（共 260 筆料件）");
}

TEST_F(TablePagerTest, HiddenColumnsAreRememberedAcrossARestart)
{
    fill(3);
    {
        auto pager = make_pager({"note"});
        pager->column_menu()->actions().at(0)->setChecked(false);  // hide "sku"
        EXPECT_TRUE(view.isColumnHidden(0));
        // The keys are stored in column order, not in the order of hiding: "note" was hidden
        // first, yet "sku" comes before it.
        EXPECT_EQ(QSettings().value("stock/hidden_columns").toString(), "sku,note");
    }
    // The view keeps its hidden columns after the pager is gone. Showing them by hand proves that
    // the next pager hides them again from the settings.
    view.setColumnHidden(0, false);
    view.setColumnHidden(2, false);
    {
        auto pager = make_pager({"note"});
        EXPECT_TRUE(view.isColumnHidden(0));
        EXPECT_TRUE(view.isColumnHidden(2));
        // Show every column: the stored value becomes empty and the
        // defaults no longer apply.
        pager->column_menu()->actions().at(0)->setChecked(true);
        pager->column_menu()->actions().at(2)->setChecked(true);
        EXPECT_EQ(QSettings().value("stock/hidden_columns").toString(), "");
    }
    auto pager = make_pager({"note"});
    EXPECT_FALSE(view.isColumnHidden(2));
}

// A list whose rows are replaced in one reset, as the screens load theirs.
class ResetModel : public QAbstractTableModel {
public:
    void set_rows(int rows)
    {
        // One reset replaces all the rows, so the view and the pager get a single reset signal
        // where fill() causes an insertion per row.
        beginResetModel();
        _rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : _rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Gives texts that are out of order and repeat every 13 rows: rows 0, 1 and 2 read "0",
        // "7" and "1". Sorting therefore really moves rows and meets equal values.
        return role == Qt::DisplayRole ? QVariant(QString::number((index.row() * 7) % 13)) : QVariant();
    }

private:
    int _rows = 0;
};

TEST_F(TablePagerTest, ASortedListKeepsPaintingThroughResetsFiltersAndSorts)
{
    ResetModel rows;
    LimitProxy sorted;
    sorted.setSourceModel(&rows);
    QTableView table;
    table.setModel(&sorted);
    table.setSortingEnabled(true);
    table.sortByColumn(1, Qt::AscendingOrder);
    TablePager pager(&table, &sorted, "sorted", KEYS, LABELS, TablePagerOptions {.count_unit = "筆"});
    table.show();
    // Runs the queued paging first and then the other events, and asks table and viewport
    // separately, as either could be left with its repaints off.
    const auto painting = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::processEvents();
        return table.updatesEnabled() && table.viewport()->updatesEnabled();
    };
    rows.set_rows(120);
    EXPECT_TRUE(painting());
    sorted.set_limit(30);
    EXPECT_TRUE(painting());
    table.sortByColumn(0, Qt::DescendingOrder);
    EXPECT_TRUE(painting());
    // Two resets with no event in between: the second arrives before any queued paging for the
    // first has run.
    rows.set_rows(0);
    rows.set_rows(5);
    EXPECT_TRUE(painting());
}

// A stacked layout holds its parent's repaints while it switches pages, and
// the page shown reloads right then: its list must paint once that is over.
TEST_F(TablePagerTest, AReloadWhileTheParentHoldsRepaintsLeavesTheListPainting)
{
    ResetModel rows;
    LimitProxy sorted;
    sorted.setSourceModel(&rows);
    QWidget page;
    auto *table = new QTableView(&page);
    table->setModel(&sorted);
    table->setSortingEnabled(true);
    TablePager pager(table, &sorted, "held", KEYS, LABELS, TablePagerOptions {.count_unit = "筆"});
    page.show();

    // Turning updates off on a parent turns them off for its children as well. Turning them on
    // again skips a child that was switched off explicitly, so a pager that saved the table's
    // "off" here and restored it later would leave the list blank.
    page.setUpdatesEnabled(false);
    rows.set_rows(120);
    sorted.set_limit(40);
    // The queued paging runs while the page still holds its repaints, which is the order this test
    // is about.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    page.setUpdatesEnabled(true);
    EXPECT_TRUE(table->updatesEnabled());
    EXPECT_TRUE(table->viewport()->updatesEnabled());
}

}  // namespace
}  // namespace tolvane
