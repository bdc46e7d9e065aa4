/*
 * Drives the stock list from stored items and stock movements through its asynchronous load to the
 * rows that the sorting and filtering proxy shows. A load ends later than the call that starts it,
 * so rows are read after wait_for_async, while a search waits for the search bar's own signal. The
 * export test also swaps the process-wide file dialogs, which the fixture restores after each
 * test.
 */
#include "ui/stock_views/stock_view.h"

#include "ui/kit/async.h"

#include "ui/screen_fixture.h"
#include "ui/shell/nav_keys.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QBrush>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tolvane::test {
namespace {

class StockViewTest : public ScreenTest {
protected:
    // The export test installs a callback that refers to its local variables. Restoring the
    // dialogs here keeps a later export from calling it after those variables have gone.
    void TearDown() override
    {
        set_csv_export_dialogs(_saved_dialogs);
        ScreenTest::TearDown();
    }

    // Sets the stock of an item in the default warehouse by one adjustment.
    void stock(qint64 item_id, int quantity, std::optional<qint64> warehouse_id = std::nullopt)
    {
        // A negative quantity is booked as a sale of its absolute value, so -2 becomes a sale of
        // 2. Zero books nothing and leaves the item without a movement.
        if (quantity > 0)
            repos().txn.record_purchase(item_id, quantity, {.warehouse_id = warehouse_id});
        else if (quantity < 0)
            repos().txn.record_sale(item_id, -quantity, {.warehouse_id = warehouse_id});
    }

    // Reads the display texts in the model's own row order, so with the proxy the result shows
    // both filtering and sorting.
    static QStringList column(const QAbstractItemModel *model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }

    // The spy is made after the text is set, so this relies on the search bar sending its signal
    // later, from the event loop. Pass a text that differs from the current one, since a line edit
    // reports no change for the same text. A timeout ends only this helper, not the calling test.
    static void filter(StockView &view, const QString &text)
    {
        view.search_bar()->line_edit()->setText(text);
        QSignalSpy spy(view.search_bar(), &SearchBar::text_changed);
        ASSERT_TRUE(spy.wait(2000));
    }

    // Swaps in empty dialogs and keeps the earlier ones in one step, while the fixture object is
    // being built and so before SetUp.
    CsvExportDialogs _saved_dialogs = set_csv_export_dialogs({});
};

// Separates two kinds of empty list: with no items the hint replaces the table, but a search
// without a match leaves the table in place.
TEST_F(StockViewTest, EmptyDatabaseShowsTheHintAndANoMatchFilterKeepsTheTable)
{
    auto *view = place(new StockView(repos()));
    ASSERT_TRUE(wait_for_async());
    EXPECT_TRUE(view->empty_hint()->isVisible());
    EXPECT_FALSE(view->table()->isVisible());

    add_item(QStringLiteral("A-1"), QStringLiteral("電池"));
    view->refresh_data();
    ASSERT_TRUE(wait_for_async());
    EXPECT_FALSE(view->empty_hint()->isVisible());
    filter(*view, QStringLiteral("沒有這個"));
    EXPECT_EQ(view->proxy()->rowCount(), 0);
    EXPECT_TRUE(view->table()->isVisible());
    // The column titles must still be available when the proxy has no rows.
    EXPECT_EQ(view->proxy()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("目前庫存"));
}

TEST_F(StockViewTest, StockSortsNumericallyAndLowRowsAreTintedAndFiltered)
{
    struct Case {
        const char *sku;
        int quantity;
        int reorder;
        bool low;
    };
    // The last field is the expected tint. With a threshold of 5, a quantity of 5 is already low
    // and 6 is not. A threshold of 0 switches the low check off, even at -2.
    const Case cases[] = {
        {"S-10", 10, 0, false},
        {"S-9", 9, 0, false},
        {"S-0", 0, 0, false},  // no threshold: never low, still out
        {"S-N", -2, 0, false},
        {"S-55", 5, 5, true},
        {"S-65", 6, 5, false},
    };
    for (const Case &c : cases)
        stock(add_item(QString::fromLatin1(c.sku), QString::fromLatin1(c.sku), c.reorder), c.quantity);

    // This view is never shown, so loading, sorting and filtering must work without a visible
    // window.
    StockView view(repos());
    ASSERT_TRUE(wait_for_async());
    StockFilterProxy *proxy = view.proxy();
    // No sort order is set yet, so each row is matched to its case by SKU.
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QString sku = proxy->index(row, StockTableModel::SKU).data().toString();
        for (const Case &c : cases) {
            if (sku != QString::fromLatin1(c.sku))
                continue;
            // The tint is read from the creation time column, away from the stock figure, because
            // the whole row carries it.
            const QVariant background = proxy->index(row, StockTableModel::CREATED).data(Qt::BackgroundRole);
            EXPECT_EQ(background.isValid(), c.low) << c.sku;
            if (c.low) {
                // The alpha of 38 out of 255 is about 15 percent, so the row's own background
                // shows through.
                EXPECT_EQ(background.value<QBrush>().color(), QColor(229, 57, 53, 38));
            }
            // The edit role holds the quantity as a number, while the display role holds text.
            EXPECT_EQ(proxy->index(row, StockTableModel::STOCK).data(Qt::EditRole).toLongLong(), c.quantity);
        }
    }

    // Compared as text, "10" would come before "5".
    proxy->sort(StockTableModel::STOCK, Qt::AscendingOrder);
    EXPECT_EQ(column(proxy, StockTableModel::STOCK), (QStringList {"-2", "0", "5", "6", "9", "10"}));

    // Mode 1 keeps the low rows and mode 2 those with a quantity of zero or less. The sort by
    // stock stays in force, which puts S-N at -2 ahead of S-0.
    view.mode_combo()->setCurrentIndex(1);
    EXPECT_EQ(column(proxy, StockTableModel::SKU), (QStringList {"S-55"}));
    view.mode_combo()->setCurrentIndex(2);
    EXPECT_EQ(column(proxy, StockTableModel::SKU), (QStringList {"S-N", "S-0"}));
}

// A refresh after a data change keeps the selected items selected (and the
// current one current), though new rows moved them; a row gone drops out.
TEST_F(StockViewTest, ARefreshKeepsTheSelectedItems)
{
    add_item(QStringLiteral("B-1"), QStringLiteral("乙"));
    const qint64 gone = add_item(QStringLiteral("C-1"), QStringLiteral("丙"));
    add_item(QStringLiteral("D-1"), QStringLiteral("丁"));
    auto *view = place(new StockView(repos()));
    ASSERT_TRUE(wait_for_async());
    view->proxy()->sort(StockTableModel::SKU, Qt::AscendingOrder);
    QItemSelectionModel *selection = view->table()->selectionModel();
    // The sorted rows are B-1, C-1, D-1, so rows 1 and 2 select C-1 and D-1.
    for (const int row : {1, 2})
        selection->select(view->proxy()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without touching the selection made above.
    selection->setCurrentIndex(view->proxy()->index(2, 0), QItemSelectionModel::NoUpdate);

    // The new order is A-1, B-1, D-1. A selection kept by row number would now include B-1 at row
    // 1, so the check below fails unless items are followed by identity.
    add_item(QStringLiteral("A-1"), QStringLiteral("甲"));
    repos().item.deactivate(gone);
    view->refresh_data();
    ASSERT_TRUE(wait_for_async());
    QStringList selected;
    for (const QModelIndex &index : selection->selectedRows(StockTableModel::SKU))
        selected << index.data().toString();
    EXPECT_EQ(selected, QStringList {"D-1"});
    EXPECT_EQ(selection->currentIndex().siblingAtColumn(StockTableModel::SKU).data().toString(), "D-1");
}

TEST_F(StockViewTest, WarehouseRowsTintByThatWarehousesQuantityAndTheChoiceSurvivesARefill)
{
    const qint64 back = warehouse(QStringLiteral("後倉"));
    const qint64 id = add_item(QStringLiteral("W-1"), QStringLiteral("螢幕"), 5);
    stock(id, 10);
    stock(id, 3, back);

    auto *view = place(new StockView(repos()));
    ASSERT_TRUE(wait_for_async());
    ASSERT_EQ(view->proxy()->rowCount(), 1);
    // All warehouses together hold 10 + 3 = 13, above the threshold of 5, so there is no tint.
    EXPECT_FALSE(view->proxy()->index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(view->warehouse_filter()->itemText(0), QStringLiteral("全部倉"));

    view->warehouse_filter()->setCurrentIndex(view->warehouse_filter()->findData(back));
    ASSERT_TRUE(wait_for_async());
    ASSERT_EQ(view->proxy()->rowCount(), 1);
    EXPECT_EQ(view->proxy()->index(0, StockTableModel::STOCK).data().toString(), QStringLiteral("3"));
    // The chosen warehouse holds 3, which is below 5, so the row is tinted although the item's
    // total is not low. The threshold itself stays that of the item.
    EXPECT_TRUE(view->proxy()->index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(view->proxy()->index(0, StockTableModel::REORDER).data().toString(), QStringLiteral("5"));

    view->refresh_data();
    // Read without waiting for the load: the choice must hold as soon as refresh_data returns.
    EXPECT_EQ(view->warehouse_filter()->currentData().toLongLong(), back);

    // A warehouse retired meanwhile falls back to all warehouses.
    repos().warehouse.deactivate(back);
    view->refresh_data();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(view->warehouse_filter()->currentIndex(), 0);
    // The total still counts the 3 pieces in the retired warehouse.
    EXPECT_EQ(view->proxy()->index(0, StockTableModel::STOCK).data().toString(), QStringLiteral("13"));
}

TEST_F(StockViewTest, SearchMatchesEveryShownColumnIncludingTheDash)
{
    const qint64 supplier = *repos().partner.add({.name = QStringLiteral("大同行"), .is_supplier = true}).id;
    Item battery = item(QStringLiteral("PRT-001"), QStringLiteral("Battery"));
    battery.spec = QStringLiteral("4000mAh");
    battery.category_id = repos().category.get_or_create(QStringLiteral("電池類")).id;
    battery.default_supplier_id = supplier;
    battery.location = QStringLiteral("A1");
    repos().item.add(battery);
    // This item has no spec, category, supplier or location, so those cells show a dash. The first
    // item fills all four, which makes the dash match this one alone.
    add_item(QStringLiteral("PRT-002"), QStringLiteral("Screen"));

    auto *view = place(new StockView(repos()));
    struct Case {
        const char *text;
        QStringList skus;
    };
    // Part of a cell is enough for a match, and neither letter case nor surrounding spaces count.
    const Case cases[] = {
        {"—", {"PRT-002"}},
        {"4000", {"PRT-001"}},
        {"電池類", {"PRT-001"}},
        {"大同", {"PRT-001"}},
        {"screen", {"PRT-002"}},
        {"  prt-002 ", {"PRT-002"}},
    };
    for (const Case &c : cases) {
        filter(*view, QString::fromUtf8(c.text));
        QStringList skus = column(view->proxy(), StockTableModel::SKU);
        skus.sort();
        EXPECT_EQ(skus, c.skus) << c.text;
    }
}

TEST_F(StockViewTest, CsvHoldsEveryColumnAndEveryFilteredRowWhileHiddenAndPaged)
{
    // Numbers padded to two digits give C-00 to C-29, thirty items that share the prefix searched
    // for below. X-1 is the one to be filtered out.
    for (int n = 0; n < 30; ++n)
        add_item(QStringLiteral("C-%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("料件%1").arg(n));
    add_item(QStringLiteral("X-1"), QStringLiteral("其他"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QString asked_name;
    // Stands in for the save dialog: it records the suggested file name and answers with a path in
    // the temporary directory.
    set_csv_export_dialogs({.ask_path = [&](QWidget *, const QString &, const QString &name, const QString &) {
        asked_name = name;
        return path;
    }});

    auto *view = place(new StockView(repos()));
    view->pager()->page_size_combo()->setCurrentIndex(0);  // 25 rows a page
    view->table()->setColumnHidden(StockTableModel::SPEC, true);
    filter(*view, QStringLiteral("C-"));
    // Thirty matches at 25 a page make two pages, so an export of the visible page alone would be
    // too short.
    ASSERT_GT(view->pager()->page_count(), 1);
    view->export_button()->click();

    EXPECT_EQ(asked_name, QStringLiteral("庫存清單.csv"));
    // The file is read straight after the click, so the export must have finished writing before
    // the click returns.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One title line and 30 items, without X-1.
    ASSERT_EQ(lines.size(), 31);
    // The hidden spec column is still exported, third in the list.
    EXPECT_EQ(lines.first(), QStringLiteral("品名,SKU,規格,分類,供應商,存放位置,目前庫存,安全庫存量,建立時間"));
    // The four dashes are the unset fields. The match stops before the creation time, which
    // differs on each run.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("料件0,C-00,—,—,—,—,0,0,"))) << lines.at(1).toStdString();
}

TEST_F(StockViewTest, TheContextActionAsksTheStocktakeToLocateTheSku)
{
    add_item(QStringLiteral("PRT-00012"), QStringLiteral("排線"));
    StockView view(repos());
    ASSERT_TRUE(wait_for_async());
    QSignalSpy spy(view.screen_signals(), &ScreenSignals::locate_requested);
    // The signal carries the target screen's key first and the SKU second.
    view.request_stocktake(0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QString(NAV_STOCKTAKE));
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("PRT-00012"));

    // The list has a single row, so this index must be ignored and the count stays at 1.
    view.request_stocktake(5);  // no such row
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(StockViewTest, OnlyTheNewestLoadIsShownAndALoadForAClosedListIsDropped)
{
    const qint64 back = warehouse(QStringLiteral("後倉"));
    const qint64 id = add_item(QStringLiteral("W-1"), QStringLiteral("螢幕"));
    stock(id, 10);
    stock(id, 3, back);
    auto *view = place(new StockView(repos()));
    ASSERT_TRUE(wait_for_async());

    // Loads in flight: whichever finishes first, the list ends on the last choice.
    const struct {
        // The value -1 selects all warehouses, giving 10 + 3 = 13. The first case ends there, so
        // the second starts with a real change to the other warehouse and ends on its 3.
        QList<qint64> choices;
        QString shown;
    } cases[] = {{{back, -1}, "13"}, {{back, -1, back}, "3"}};
    for (const auto &c : cases) {
        // The test does not wait between choices, so an older load may still be running when the
        // next one starts.
        for (const qint64 choice : c.choices)
            view->warehouse_filter()->setCurrentIndex(view->warehouse_filter()->findData(choice));
        ASSERT_TRUE(wait_for_async());
        ASSERT_EQ(view->proxy()->rowCount(), 1);
        EXPECT_EQ(view->proxy()->index(0, StockTableModel::STOCK).data().toString(), c.shown);
    }

    stock(id, 5);
    view->refresh_data();
    // The view goes while the load begun one line earlier may still be running. Its result must
    // then be dropped, and the wait must still come to an end.
    delete view;
    EXPECT_TRUE(wait_for_async()) << "the load of the closed list ends without touching it";
}

}  // namespace
}  // namespace tolvane::test
