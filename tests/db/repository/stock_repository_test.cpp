/*
 * Checks the stock figures derived from ledger rows: totals per item, low-stock lists, quantities
 * per warehouse and the combined figures per item. The tests book purchases, sales, scraps and
 * transfers through txn() and read the outcome through stock(), so both work on the same ledger.
 * Expected lists are compared in order, which makes sorting and tie rules part of the contract.
 * Retired items are left out of the level lists and figures, while the direct quantity reads still
 * count them.
 */
#include "db/repository/item_repository.h"
#include "db/repository/ledger_fixture.h"

#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::test;

namespace {

class StockRepositoryTest : public LedgerTest { };

QList<qint64> item_ids(const QList<StockLevel> &rows)
{
    QList<qint64> ids;
    for (const StockLevel &row : rows)
        ids << row.item_id;
    return ids;
}

}  // namespace

TEST_F(StockRepositoryTest, LevelsSumTheLedgerOfActiveItems)
{
    // Ids rise in the order b, a, retired, empty, which differs from the name order expected
    // below, so a list sorted by id would fail.
    const qint64 b = add_item("B1", "乙", 5);
    const qint64 a = add_item("A1", "甲");
    const qint64 retired = add_item("R1", "丁", 0, false);
    const qint64 empty = add_item("E1", "丙");
    txn().record_purchase(a, 10);
    txn().record_sale(a, 3);
    txn().record_purchase(b, 2);
    txn().record_purchase(retired, 4);

    const std::optional<StockLevel> level = stock().get(a);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->sku, "A1");
    EXPECT_EQ(level->unit, "個");
    EXPECT_EQ(level->stock_qty, 7);
    // A level is absent for a retired or unknown item, whereas the quantity reads below answer 0
    // for an unknown one.
    EXPECT_EQ(stock().get(retired), std::nullopt);
    EXPECT_EQ(stock().get(9999), std::nullopt);

    // By name in code-point order (丙 U+4E19, 乙 U+4E59, 甲 U+7532); items without rows read 0.
    const QList<StockLevel> all = stock().list_all();
    EXPECT_EQ(item_ids(all), (QList<qint64> {empty, b, a}));
    EXPECT_EQ(all[0].stock_qty, 0);

    // Retired items still count where their last stock must be sold or moved.
    EXPECT_EQ(stock().quantity_of(retired), 4);
    EXPECT_EQ(stock().quantity_at(retired, main_wh), 4);
    EXPECT_EQ(stock().quantity_of(empty), 0);
    EXPECT_EQ(stock().quantity_of(9999), 0);
}

TEST_F(StockRepositoryTest, LowStockNeedsAThresholdAndListsTheLowestFirst)
{
    add_item("N1", "無門檻", 0);  // 0 at 0: no threshold, never low
    const qint64 at = add_item("AT", "剛好", 5);  // 5 at 5: low
    const qint64 above = add_item("AB", "足夠", 5);  // 6 at 5: fine
    const qint64 below = add_item("BE", "欠貨", 3);  // -1 at 3: low
    const qint64 tie = add_item("TI", "同量", 9);  // 5 at 9: low, same stock as `at`
    add_item("OFF", "停用", 9, false);
    txn().record_purchase(at, 5);
    txn().record_purchase(above, 6);
    // A sale is not held back by missing stock, so this takes the item from 0 to -1.
    txn().record_sale(below, 1);
    txn().record_purchase(tie, 5);

    const QList<StockLevel> low = stock().list_low_stock();
    EXPECT_EQ(item_ids(low), (QList<qint64> {below, at, tie}));
    for (const StockLevel &row : low)
        EXPECT_TRUE(row.is_low());
    EXPECT_EQ(StockRepository::low_stock_of(stock().list_all()), low);  // the same list without a second read
}

TEST_F(StockRepositoryTest, PerWarehouseStockLeavesOutWarehousesAtZero)
{
    const qint64 item = add_item("A1", "甲");
    const qint64 other = add_item("B1", "乙");
    const qint64 back = add_warehouse("後倉");
    const qint64 van = add_warehouse("外勤車");
    txn().record_purchase(item, 5);
    txn().record_purchase(other, 1, {.warehouse_id = back});
    // The main warehouse goes from 5 to 0 and back from 0 to 5; the next transfer leaves 3 in back
    // and puts 2 in van.
    txn().record_transfer(item, 5, main_wh, back);
    txn().record_transfer(item, 2, back, van);
    // A stray row without a warehouse (older files) is ignored per warehouse.
    db().exec("INSERT INTO inventory_transactions (item_id, txn_type, quantity) VALUES (" + std::to_string(item)
        + ", 'adjust', 7)");

    EXPECT_EQ(stock().stock_by_warehouse(item), (QList<WarehouseQuantity> {{back, 3}, {van, 2}}));
    EXPECT_EQ(stock().quantity_at(item, main_wh), 0);
    EXPECT_EQ(stock().quantity_at(item, back), 3);
    // The total takes in the row without a warehouse: 3 + 2 + 7 = 12.
    EXPECT_EQ(stock().quantity_of(item), 12);
    EXPECT_TRUE(stock().stock_by_warehouse(9999).isEmpty());

    EXPECT_EQ(
        stock().list_by_warehouse(back), (QList<WarehouseStockRow> {{other, "B1", "乙", 1}, {item, "A1", "甲", 3}}));
    EXPECT_EQ(stock().list_by_warehouse(van), (QList<WarehouseStockRow> {{item, "A1", "甲", 2}}));
}

TEST_F(StockRepositoryTest, PerWarehouseListMatchesTheWarehouseViewRowForRow)
{
    const qint64 back = add_warehouse("後倉");
    // twin_b is added first and so has the lower id but the higher sku; the expected order T2, T1
    // shows that the id breaks a tie in names.
    const qint64 twin_b = add_item("T2", "同名");
    const qint64 twin_a = add_item("T1", "同名");
    const qint64 gone = add_item("G1", "停用品");
    const qint64 moved = add_item("M1", "調走");
    for (const qint64 id : {twin_b, twin_a, gone, moved})
        txn().record_purchase(id, 4, {.warehouse_id = back});
    txn().record_transfer(moved, 4, back, main_wh);  // back at 0: still listed, as the view lists it
    // Retired after its purchase, so it still has 4 in the ledger but must vanish from the list.
    db().exec("UPDATE items SET is_active = 0 WHERE id = " + std::to_string(gone));

    QList<WarehouseStockRow> from_view;
    SQLite::Statement view(db(),
        "SELECT item_id, sku, name, stock_qty FROM v_stock_by_warehouse WHERE warehouse_id = ? ORDER BY name, item_id");
    // The cast selects the 64-bit overload of bind exactly, as qint64 and int64_t may be different
    // types of the same width.
    view.bind(1, static_cast<int64_t>(back));
    while (view.executeStep())
        from_view.append({view.getColumn(0).getInt64(), QString::fromStdString(view.getColumn(1).getString()),
            QString::fromStdString(view.getColumn(2).getString()), view.getColumn(3).getInt64()});
    EXPECT_EQ(stock().list_by_warehouse(back), from_view);
    EXPECT_EQ(stock().list_by_warehouse(back),
        (QList<WarehouseStockRow> {{twin_b, "T2", "同名", 4}, {twin_a, "T1", "同名", 4}, {moved, "M1", "調走", 0}}));
}

TEST_F(StockRepositoryTest, ItemFiguresInOnePassMatchTheSeparateReads)
{
    const qint64 sold = add_item("S1", "賣出", 4);
    const qint64 scrapped = add_item("S2", "報廢");
    const qint64 costless = add_item("S3", "無成本");
    const qint64 untouched = add_item("S4", "未動", 2);
    const qint64 retired = add_item("S5", "停用", 0, false);
    txn().record_purchase(sold, 10, {.unit_cost = 4.0});
    txn().record_purchase(sold, 10, {.unit_cost = 6.0});
    set_txn_at(*txn().record_sale(sold, 3).id, "2024-05-01 10:00:00");
    // The scrap is recorded after the sale but dated a month earlier, so the last outbound time
    // must come from the dates and not from the row order.
    set_txn_at(*txn().record_scrap(sold, 1).id, "2024-04-01 10:00:00");
    txn().record_purchase(scrapped, 2, {.unit_cost = 1.0});
    set_txn_at(*txn().record_scrap(scrapped, 1).id, "2024-06-01 10:00:00");
    txn().record_purchase(costless, 5);
    txn().record_purchase(retired, 1, {.unit_cost = 9.0});

    // The purchase mean of sold is (10 × 4 + 10 × 6) / 20 = 5; items without a costed purchase
    // have no key here.
    const QMap<qint64, double> costs = txn().average_unit_costs();
    const QMap<qint64, QString> outbound = txn().last_outbound_dates();
    QMap<qint64, QString> created;
    for (const Item &item : ItemRepository(db()).list_all(true))
        created.insert(*item.id, item.created_at.value_or(QString()));
    QList<ItemStockFigures> expected;
    for (const StockLevel &row : stock().list_all()) {
        // contains is asked first because value gives 0.0 for a missing key, and that would read
        // as a cost of zero rather than no cost.
        expected.append({row.item_id, row.reorder_point, row.stock_qty, created.value(row.item_id),
            costs.contains(row.item_id) ? std::optional(costs.value(row.item_id)) : std::nullopt,
            outbound.contains(row.item_id) ? std::optional(outbound.value(row.item_id)) : std::nullopt});
    }
    // list_all sorts by name but the figures come by item id, so the expected rows are put into id
    // order.
    std::sort(expected.begin(), expected.end(),
        [](const ItemStockFigures &a, const ItemStockFigures &b) { return a.item_id < b.item_id; });
    EXPECT_EQ(stock().list_item_figures(), expected);
    ASSERT_EQ(expected.size(), 4);  // the retired item is left out
    EXPECT_EQ(expected[0].last_outbound, QStringLiteral("2024-05-01 10:00:00"));
    EXPECT_EQ(expected[2].average_cost, std::nullopt);
    EXPECT_EQ(expected[3].item_id, untouched);

    // Slices for workers: together every item once, an item of a later run of ids in its own slice.
    db().exec("INSERT INTO items (id, sku, name) VALUES (5000, 'FAR', '遠號')");
    QList<ItemStockFigures> sliced;
    for (int part = 0; part < 3; ++part)
        sliced += stock().list_item_figures(part, 3);
    std::sort(sliced.begin(), sliced.end(),
        [](const ItemStockFigures &a, const ItemStockFigures &b) { return a.item_id < b.item_id; });
    EXPECT_EQ(sliced, stock().list_item_figures());
    // Parts count from 0, so 1 is the middle one; it holds item 5000 alone.
    ASSERT_EQ(stock().list_item_figures(1, 3).size(), 1);
    EXPECT_EQ(stock().list_item_figures(1, 3)[0].item_id, 5000);
}
