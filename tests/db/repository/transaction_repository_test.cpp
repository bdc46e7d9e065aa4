/*
 * Tests the ledger end to end: rows are booked as purchases, sales, adjustments, scraps or
 * transfers through txn(), often redated with set_txn_at, and then read back as records, lists,
 * averages and reports. Quantities are stored signed, so stock is a plain sum, and a sale, scrap
 * or downward adjustment keeps the moving average of its moment in cogs_unit. Order matters: rows
 * are ranked by txn_at and then by id, and several tests redate rows to make the two disagree.
 * Refused writes are followed by a look at the ledger to show that nothing was left behind.
 */
#include "db/repository/ledger_fixture.h"

#include "db/repository/unit_of_work.h"
#include "models/errors.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::test;

namespace {

class TransactionRepositoryTest : public LedgerTest { };

}  // namespace

TEST_F(TransactionRepositoryTest, SalesCarryTheMovingAverageFixedWhenTheyLeft)
{
    const qint64 item = add_item("A1");
    txn().record_purchase(item, 10, {.unit_cost = 5.0});
    const InventoryTransaction first = txn().record_sale(item, 4, {.unit_sell_price = 9.0});
    // Six units at 5 remain, worth 30; ten at 8 add 80, so the average becomes 110 / 16 = 6.875.
    // The sale after it takes its unit out at that average and leaves the average unchanged.
    txn().record_purchase(item, 10, {.unit_cost = 8.0});
    const InventoryTransaction second = txn().record_sale(item, 1);

    EXPECT_EQ(first.cogs_unit, 5.0);
    EXPECT_EQ(second.cogs_unit, 6.875);
    EXPECT_DOUBLE_EQ(txn().current_average_cost(item), 6.875);
    // A later purchase never rewrites an earlier snapshot.
    txn().record_purchase(item, 100, {.unit_cost = 100.0});
    EXPECT_EQ(txn().get(*first.id)->cogs_unit, 5.0);
}

TEST_F(TransactionRepositoryTest, OutflowsBeforeAnyPurchaseCostZeroAndSurplusCarriesNoCost)
{
    const qint64 item = add_item("A1");
    EXPECT_EQ(txn().current_average_cost(item), 0.0);
    EXPECT_EQ(txn().record_sale(item, 3).cogs_unit, 0.0);
    // Stock is -3 before this row and -1 after it, yet the average is simply the new cost of 12:
    // the earlier shortage has no weight in it.
    txn().record_purchase(item, 2, {.unit_cost = 12.0});
    EXPECT_DOUBLE_EQ(txn().current_average_cost(item), 12.0);

    // A count above the books adds units without a purchase price, so cogs_unit stays empty and
    // the average remains 12, as the two outflows after it show.
    const InventoryTransaction up = txn().record_adjustment(item, 3);
    EXPECT_EQ(up.quantity, 3);
    EXPECT_EQ(up.cogs_unit, std::nullopt);
    const InventoryTransaction down = txn().record_adjustment(item, -3);
    EXPECT_EQ(down.quantity, -3);
    EXPECT_EQ(down.cogs_unit, 12.0);
    const InventoryTransaction scrap = txn().record_scrap(item, 1, {.reason = "破損"});
    EXPECT_EQ(scrap.quantity, -1);
    EXPECT_EQ(scrap.cogs_unit, 12.0);
    EXPECT_EQ(scrap.reason, "破損");
}

TEST_F(TransactionRepositoryTest, ReplayFollowsTxnAtThenId)
{
    const qint64 item = add_item("A1");
    // cheap gets the lowest id, then dear, then sale; the ties on txn_at further down are settled
    // by this order.
    const qint64 cheap = *txn().record_purchase(item, 10, {.unit_cost = 1.0}).id;
    const qint64 dear = *txn().record_purchase(item, 10, {.unit_cost = 9.0}).id;
    const qint64 sale = *txn().record_sale(item, 10).id;
    // The later-written cheap lot is dated after the sale: the sale saw only the dear lot.
    set_txn_at(dear, "2024-01-01 10:00:00");
    // dear and sale share a second. The lower id of dear puts it first, so the sale takes out the
    // ten units at 9 and leaves nothing to mix with the lot of the next day.
    set_txn_at(sale, "2024-01-01 10:00:00");
    set_txn_at(cheap, "2024-01-02 10:00:00");
    // 10 at 9, sale leaves 0, then 10 at 1.
    EXPECT_DOUBLE_EQ(txn().current_average_cost(item), 1.0);

    // Same second: id order decides, so the sale after both lots leaves their mean.
    set_txn_at(cheap, "2024-01-01 10:00:00");
    // Now 10 at 1 and 10 at 9 give a mean of 5, and selling ten of the twenty at that cost keeps
    // it at 5.
    EXPECT_DOUBLE_EQ(txn().current_average_cost(item), 5.0);
}

TEST_F(TransactionRepositoryTest, RowsStoreTheSignedQuantityAndTheirFields)
{
    const qint64 item = add_item("A1");
    const qint64 supplier = add_partner("供應商");
    const qint64 order = add_work_order("WO-1");
    const qint64 back = add_warehouse("後倉");

    // Designated initialisers have to follow the order in which the struct declares its fields, so
    // a field added here must be placed accordingly.
    const InventoryTransaction in = txn().record_purchase(item, 5,
        {.unit_cost = 3.5,
            .unit_sell_price = 9.0,
            .supplier_id = supplier,
            .reference_no = "PO-1",
            .reason = "note",
            .operator_ = "Amy",
            .warehouse_id = back});
    EXPECT_EQ(in.txn_type, TxnType::PURCHASE);
    EXPECT_EQ(in.quantity, 5);
    EXPECT_EQ(in.unit_cost, 3.5);
    EXPECT_EQ(in.unit_sell_price, 9.0);
    EXPECT_EQ(in.cogs_unit, std::nullopt);
    EXPECT_EQ(in.supplier_id, supplier);
    EXPECT_EQ(in.reference_no, "PO-1");
    EXPECT_EQ(in.operator_, "Amy");
    EXPECT_EQ(in.warehouse_id, back);
    EXPECT_TRUE(in.id && in.txn_at && in.created_at);
    // get must return the same record that the write returned, including the id and times filled
    // in on storing.
    EXPECT_EQ(txn().get(*in.id), in);

    // No warehouse, or 0, means the default one.
    const InventoryTransaction out = txn().record_sale(
        item, 2, {.unit_sell_price = 20.0, .work_order_id = order, .customer_id = supplier, .warehouse_id = 0});
    EXPECT_EQ(out.txn_type, TxnType::SALE);
    // Callers pass a positive quantity and the sign is added on storing, so a sale of 2 becomes
    // -2.
    EXPECT_EQ(out.quantity, -2);
    EXPECT_EQ(out.work_order_id, order);
    EXPECT_EQ(out.customer_id, supplier);
    EXPECT_EQ(out.warehouse_id, main_wh);
    EXPECT_EQ(txn().record_scrap(item, 1).warehouse_id, main_wh);
    EXPECT_EQ(txn().get(999999), std::nullopt);
}

TEST_F(TransactionRepositoryTest, DefaultWarehouseIsTheLowestFlaggedElseTheLowestElseAnError)
{
    const qint64 item = add_item("A1");
    const qint64 second = add_warehouse("二號");
    // The flag is cleared everywhere first, so that second, the warehouse with the higher id, is
    // the one flagged and has to win over main_wh.
    db().exec("UPDATE warehouses SET is_default = 0");
    db().exec("UPDATE warehouses SET is_default = 1 WHERE id = " + std::to_string(second));
    EXPECT_EQ(txn().record_purchase(item, 1).warehouse_id, second);

    db().exec("UPDATE warehouses SET is_default = 0");
    EXPECT_EQ(txn().record_purchase(item, 1).warehouse_id, main_wh);

    // The ledger rows refer to the warehouses and foreign keys are enforced, so they have to go
    // first.
    db().exec("DELETE FROM inventory_transactions");
    db().exec("DELETE FROM warehouses");
    // A database without warehouses is reported as a RuntimeError, unlike the ValidationError that
    // bad quantities raise in the next test.
    try {
        txn().record_purchase(item, 1);
        FAIL() << "no warehouse must stop the write";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.message(), "找不到任何倉庫，資料庫可能尚未初始化");
    }
    EXPECT_EQ(ledger_rows(), 0);
}

TEST_F(TransactionRepositoryTest, RefusesQuantitiesOutsideTheRulesAndWritesNothing)
{
    const qint64 item = add_item("A1");
    const qint64 other = add_warehouse("後倉");
    // Where a case breaks two rules, the message tells which check came first: -1 from main to
    // main reports the quantity, and 5 from main to main reports the equal warehouses although
    // there is no stock either.
    struct Case {
        const char *message;
        std::function<void()> write;
    };
    // clang-format off
    const Case cases[] = {
        {"進貨數量必須為正整數", [&] { txn().record_purchase(item, 0); }},
        {"進貨數量必須為正整數", [&] { txn().record_purchase(item, -2); }},
        {"出貨數量必須為正整數", [&] { txn().record_sale(item, 0); }},
        {"出貨數量必須為正整數", [&] { txn().record_sale(item, -1); }},
        {"報廢數量必須為正整數", [&] { txn().record_scrap(item, 0); }},
        {"盤點調整量不可為 0", [&] { txn().record_adjustment(item, 0); }},
        {"調撥數量必須為正整數", [&] { txn().record_transfer(item, 0, main_wh, other); }},
        // The checks run in order: quantity, then the warehouses, then the stock.
        {"調撥數量必須為正整數", [&] { txn().record_transfer(item, -1, main_wh, main_wh); }},
        {"來源倉與目的倉不可相同", [&] { txn().record_transfer(item, 5, main_wh, main_wh); }},
        {"來源倉庫存不足（現有 0，欲調撥 5）", [&] { txn().record_transfer(item, 5, main_wh, other); }},
    };
    // clang-format on
    for (const Case &c : cases) {
        try {
            c.write();
            // ADD_FAILURE records the miss and goes on, so one accepted write does not hide the
            // results of the cases after it.
            ADD_FAILURE() << "accepted; expected " << c.message;
        } catch (const ValidationError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(ledger_rows(), 0);
}

TEST_F(TransactionRepositoryTest, TransferMovesExactlyWhatTheSourceHolds)
{
    const qint64 item = add_item("A1");
    const qint64 back = add_warehouse("後倉");
    txn().record_purchase(item, 4, {.unit_cost = 10.0});
    try {
        // Four units are there, so moving five must be refused before either half is kept; the
        // ledger still has its one purchase row.
        txn().record_transfer(item, 5, main_wh, back);
        FAIL() << "a shortage must be refused";
    } catch (const ValidationError &error) {
        EXPECT_EQ(error.message(), "來源倉庫存不足（現有 4，欲調撥 5）");
    }
    EXPECT_EQ(ledger_rows(), 1);

    // With one more unit the stock equals the amount to move, which tests the upper limit of an
    // accepted transfer.
    txn().record_purchase(item, 1, {.unit_cost = 10.0});
    txn().record_transfer(item, 5, main_wh, back, {.operator_ = "Amy"});
    const QList<InventoryTransaction> rows = txn().list_by_item(item, 2);
    ASSERT_EQ(rows.size(), 2);
    // The source row is written first and the target row second, so the newest-first list puts the
    // incoming half at index 0.
    const InventoryTransaction &in = rows[0];
    const InventoryTransaction &out = rows[1];
    EXPECT_EQ(out.quantity, -5);
    EXPECT_EQ(out.warehouse_id, main_wh);
    EXPECT_EQ(in.quantity, 5);
    EXPECT_EQ(in.warehouse_id, back);
    for (const InventoryTransaction &row : rows) {
        EXPECT_EQ(row.txn_type, TxnType::TRANSFER);
        EXPECT_EQ(row.reason, "倉庫調撥");
        EXPECT_EQ(row.operator_, "Amy");
        EXPECT_EQ(row.cogs_unit, std::nullopt);
        EXPECT_EQ(row.unit_cost, std::nullopt);
    }
    // With no reference given one is drawn, TRF- and six capital letters or digits, and both
    // halves carry it so that they can be matched later.
    EXPECT_TRUE(QRegularExpression("^TRF-[A-Z0-9]{6}$").match(out.reference_no.value_or("")).hasMatch());
    EXPECT_EQ(in.reference_no, out.reference_no);

    // The total and the average stay; the stock changed place.
    EXPECT_EQ(stock().quantity_of(item), 5);
    EXPECT_EQ(stock().quantity_at(item, main_wh), 0);
    EXPECT_EQ(stock().quantity_at(item, back), 5);
    EXPECT_DOUBLE_EQ(txn().current_average_cost(item), 10.0);
}

TEST_F(TransactionRepositoryTest, TransferKeepsAGivenReferenceAndAnEmptyReason)
{
    const qint64 item = add_item("A1");
    const qint64 back = add_warehouse("後倉");
    txn().record_purchase(item, 3);
    // An empty reason is a given value and is kept, unlike the absent one that becomes 倉庫調撥 in the
    // test above. An empty reference, as in the next call, counts as absent and gets a drawn one.
    txn().record_transfer(item, 1, main_wh, back, {.reason = "", .reference_no = "T-9"});
    txn().record_transfer(item, 1, main_wh, back, {.reference_no = ""});
    // Two transfers make four rows, newest first: 0 and 1 are the halves of the second call, 2 and
    // 3 those of the first, with its source row at 3.
    const QList<InventoryTransaction> rows = txn().list_by_item(item, 4);
    EXPECT_EQ(rows[3].reference_no, "T-9");
    EXPECT_EQ(rows[3].reason, "");
    EXPECT_TRUE(rows[0].reference_no->startsWith("TRF-"));
}

TEST_F(TransactionRepositoryTest, TransferIsStoredWholeOrNotAtAll)
{
    const qint64 item = add_item("A1");
    txn().record_purchase(item, 3);
    // The target row fails on its foreign key after the source row went in.
    EXPECT_THROW(txn().record_transfer(item, 2, main_wh, 4242), SQLite::Exception);
    // The one row is the purchase. The source row that had gone in was undone with the failed
    // target row; otherwise 2 units would have left main_wh without arriving anywhere.
    EXPECT_EQ(ledger_rows(), 1);
    EXPECT_EQ(stock().quantity_at(item, main_wh), 3);
}

TEST_F(TransactionRepositoryTest, WritesJoinTheCallersUnitOfWork)
{
    const qint64 item = add_item("A1");
    const qint64 back = add_warehouse("後倉");
    {
        // The four rows are the purchase, the two halves of the transfer and the sale. If the
        // transfer committed on its own, rows would survive the end of this block, so its atomic
        // step has to join the outer unit of work.
        UnitOfWork work(db());
        txn().record_purchase(item, 3, {.unit_cost = 2.0});
        txn().record_transfer(item, 3, main_wh, back);
        txn().record_sale(item, 1, {.warehouse_id = back});
        EXPECT_EQ(ledger_rows(), 4);
    }  // left without commit
    EXPECT_EQ(ledger_rows(), 0);

    {
        UnitOfWork work(db());
        txn().record_purchase(item, 3, {.unit_cost = 2.0});
        txn().record_sale(item, 1);
        work.commit();
    }
    EXPECT_EQ(ledger_rows(), 2);
    EXPECT_EQ(stock().quantity_of(item), 2);
}

TEST_F(TransactionRepositoryTest, ListsAreNewestFirstWithTiesByIdDescending)
{
    const qint64 item = add_item("A1");
    const qint64 other = add_item("B1");
    QList<qint64> ids;
    // The third row goes to the other item, so the list for item must skip ids[2] while the recent
    // list includes it.
    for (int i = 0; i < 4; ++i)
        ids << *txn().record_purchase(i == 2 ? other : item, 1).id;
    // The first row written gets the newest date and the other three share one moment, so date
    // order and id order disagree: the ranking is 0, then 3, 2, 1.
    set_txn_at(ids[0], "2024-05-02 08:00:00");
    set_txn_at(ids[1], "2024-05-01 08:00:00");
    set_txn_at(ids[2], "2024-05-01 08:00:00");
    set_txn_at(ids[3], "2024-05-01 08:00:00");

    auto ids_of = [](const QList<InventoryTransaction> &rows) {
        QList<qint64> out;
        for (const auto &row : rows)
            out << *row.id;
        return out;
    };
    EXPECT_EQ(ids_of(txn().list_by_item(item)), (QList<qint64> {ids[0], ids[3], ids[1]}));
    EXPECT_EQ(ids_of(txn().list_by_item(item, 2)), (QList<qint64> {ids[0], ids[3]}));
    EXPECT_EQ(ids_of(txn().list_recent(3)), (QList<qint64> {ids[0], ids[3], ids[2]}));
    EXPECT_TRUE(txn().list_by_item(999).isEmpty());
}

TEST_F(TransactionRepositoryTest, DateRangesCoverWholeDaysAtBothEnds)
{
    const qint64 item = add_item("A1");
    // The moments lie one second apart across both midnights, so an end date taken as its own
    // midnight would lose the later rows of March 1.
    const char *moments[] = {"2024-02-29 23:59:59", "2024-03-01 00:00:00", "2024-03-01 12:00:00", "2024-03-01 23:59:59",
        "2024-03-02 00:00:00"};
    QList<qint64> ids;
    for (const char *at : moments) {
        ids << *txn().record_purchase(item, 1).id;
        set_txn_at(ids.last(), at);
    }
    const QList<InventoryTransaction> day = txn().list_by_date_range("2024-03-01", "2024-03-01");
    ASSERT_EQ(day.size(), 3);
    EXPECT_EQ(day.front().id, ids[3]);
    EXPECT_EQ(day.back().id, ids[1]);
    EXPECT_EQ(txn().list_by_date_range("2024-02-29", "2024-03-02").size(), 5);

    // A limit keeps the newest rows.
    const QList<InventoryTransaction> capped = txn().list_by_date_range("2024-02-29", "2024-03-02", 2);
    ASSERT_EQ(capped.size(), 2);
    EXPECT_EQ(capped[0].id, ids[4]);
    EXPECT_EQ(capped[1].id, ids[3]);

    EXPECT_EQ(txn().count_on_date("2024-03-01"), 3);
    EXPECT_EQ(txn().count_on_date("2024-03-03"), 0);
    // Days without rows get no entry, so 2024-02-28 is absent from the map rather than 0.
    EXPECT_EQ(txn().daily_txn_counts("2024-02-28", "2024-03-01"),
        (QMap<QString, qint64> {{"2024-02-29", 1}, {"2024-03-01", 3}}));
}

TEST_F(TransactionRepositoryTest, HistoryLinesAreTheListedRowsWithOnlyRoleNamesJoined)
{
    const qint64 item = add_item("A1", "電池");
    const qint64 both = add_partner("兩用行");
    SQLite::Statement(db(), "INSERT INTO partners (name, is_supplier, is_customer) VALUES ('大同', 1, 0)").exec();
    const qint64 supplier_only = db().getLastInsertRowid();
    const qint64 order = add_work_order("WO-7");
    // The purchase names the supplier-only partner as its customer too, to show that a partner's
    // name is joined in just for a role it has.
    const qint64 bought = *txn()
                               .record_purchase(item, 5,
                                   {.unit_cost = 10.0,
                                       .unit_sell_price = 15.0,
                                       .supplier_id = supplier_only,
                                       .reference_no = u"R-1"_qs,
                                       .customer_id = supplier_only,
                                       .reason = u"補貨"_qs,
                                       .operator_ = u"Amy"_qs})
                               .id;
    const qint64 sold
        = *txn().record_sale(item, 2, {.unit_sell_price = 30.0, .work_order_id = order, .customer_id = both}).id;
    const qint64 to_supplier = *txn().record_sale(item, 1, {.customer_id = supplier_only}).id;
    txn().record_scrap(item, 1);
    set_txn_at(bought, "2024-05-01 08:00:00");
    set_txn_at(sold, "2024-05-02 08:00:00");
    set_txn_at(to_supplier, "2024-05-02 08:00:00");
    SQLite::Statement photo(db(), "INSERT INTO attachments (inventory_transaction_id, file_path) VALUES (?, 'p.jpg')");
    bind_all(photo, bought);
    photo.exec();

    // The same rows in the same order as the record lists, the same fields.
    const auto same = [](const QList<TxnLine> &lines, const QList<InventoryTransaction> &rows) {
        // ASSERT_EQ leaves this lambda and not the test, which is enough to keep the loop below
        // from indexing past the shorter list.
        ASSERT_EQ(lines.size(), rows.size());
        for (int n = 0; n < lines.size(); ++n) {
            const TxnLine &line = lines[n];
            const InventoryTransaction &row = rows[n];
            EXPECT_EQ(line.id, *row.id);
            EXPECT_EQ(line.txn_type, row.txn_type);
            EXPECT_EQ(line.quantity, row.quantity);
            EXPECT_EQ(line.unit_cost, row.unit_cost);
            EXPECT_EQ(line.unit_sell_price, row.unit_sell_price);
            EXPECT_EQ(line.operator_, row.operator_);
            EXPECT_EQ(line.reason, row.reason);
            EXPECT_EQ(line.reference_no, row.reference_no);
            EXPECT_EQ(line.txn_at, row.txn_at.value_or(QString()));
        }
    };
    same(txn().list_recent_lines(3), txn().list_recent(3));
    same(txn().list_lines_by_date_range("2024-05-01", "2024-05-02", 2),
        txn().list_by_date_range("2024-05-01", "2024-05-02", 2));
    // A limit of -1 stands for no limit, so this must equal the record list called without one.
    same(txn().list_lines_by_date_range("2024-05-01", "2024-05-01", -1),
        txn().list_by_date_range("2024-05-01", "2024-05-01"));
    same(txn().list_sale_lines_by_customer(both), txn().list_sales_by_customer(both));
    // The two lists must also agree for a partner that lacks the customer role.
    same(txn().list_sale_lines_by_customer(supplier_only), txn().list_sales_by_customer(supplier_only));

    QHash<qint64, TxnLine> lines;
    for (const TxnLine &line : txn().list_recent_lines(10))
        lines.insert(line.id, line);
    // The size is asserted first because operator[] on a missing id would insert an empty line
    // instead of failing.
    ASSERT_EQ(lines.size(), 4);
    const TxnLine &purchase = lines[bought];
    EXPECT_EQ(purchase.item_name, u"電池"_qs);
    EXPECT_EQ(purchase.sku, u"A1"_qs);
    EXPECT_EQ(purchase.supplier, u"大同"_qs);
    EXPECT_EQ(purchase.customer, std::nullopt);  // a supplier only: no customer name
    EXPECT_TRUE(purchase.has_photo);
    EXPECT_EQ(lines[sold].customer, u"兩用行"_qs);
    EXPECT_EQ(lines[sold].order_no, u"WO-7"_qs);
    EXPECT_FALSE(lines[sold].has_photo);
    EXPECT_EQ(lines[to_supplier].customer, std::nullopt);
}

TEST_F(TransactionRepositoryTest, PriceReadersUseTheLatestPurchaseOnly)
{
    const qint64 item = add_item("A1");
    txn().record_purchase(item, 1, {.unit_cost = 60.0, .unit_sell_price = 100.0});
    txn().record_sale(item, 1, {.unit_sell_price = 150.0});  // sales are not price suggestions
    // This latest purchase has no prices. The two latest readers then answer nothing instead of
    // falling back to 100 and 60, while the recent lists skip the row and still give one entry
    // each.
    txn().record_purchase(item, 1);

    EXPECT_EQ(txn().latest_suggested_sell_price(item), std::nullopt);
    EXPECT_EQ(txn().latest_cost_unit_price(item), std::nullopt);
    const QList<PricePoint> sells = txn().recent_sell_prices(item);
    ASSERT_EQ(sells.size(), 1);
    EXPECT_EQ(sells[0].price, 100.0);
    EXPECT_EQ(txn().recent_cost_prices(item).size(), 1);

    txn().record_purchase(item, 1, {.unit_cost = 70.0, .unit_sell_price = 120.0});
    EXPECT_EQ(txn().latest_suggested_sell_price(item), 120.0);
    EXPECT_EQ(txn().latest_cost_unit_price(item), 70.0);
    EXPECT_EQ(txn().recent_sell_prices(item, 1).size(), 1);
    EXPECT_EQ(txn().latest_suggested_sell_price(999), std::nullopt);
}

TEST_F(TransactionRepositoryTest, MarginsUseSnapshotsAndStockValueUsesThePurchaseMean)
{
    const qint64 item = add_item("A1");
    txn().record_purchase(item, 10, {.unit_cost = 5.0});
    txn().record_sale(item, 4, {.unit_sell_price = 10.0});
    txn().record_purchase(item, 10, {.unit_cost = 8.0});
    txn().record_sale(item, 1);  // unpriced: cost without revenue
    txn().record_scrap(item, 2);  // scrap is no sale
    txn().record_purchase(item, 5);  // no cost: left out of the purchase mean

    const GrossMargin margin = txn().gross_margin_total();
    EXPECT_DOUBLE_EQ(margin.revenue, 40.0);
    // The first sale left at 5 and the second at 6.875, so the cost is 20 + 6.875 = 26.875. The
    // unpriced sale adds to the cost and nothing to the revenue, which leaves a margin of 13.125.
    EXPECT_DOUBLE_EQ(margin.cost, 4 * 5.0 + 6.875);
    EXPECT_DOUBLE_EQ(margin.margin, 40.0 - 26.875);

    const QMap<qint64, double> averages = txn().average_unit_costs();
    ASSERT_EQ(averages.size(), 1);
    // This mean weighs purchases alone: (10 × 5 + 10 × 8) / 20 = 6.5. Sales do not shift it, which
    // is why it differs from the moving average of 6.875, and the five costless units are not in
    // the divisor.
    EXPECT_DOUBLE_EQ(averages.value(item), 6.5);
    // Restricted to some items: the same figures, and nothing for items without a costed purchase.
    const qint64 uncosted = add_item("A2");
    txn().record_purchase(uncosted, 3);
    const qint64 other = add_item("A3");
    txn().record_purchase(other, 2, {.unit_cost = 1.5});
    EXPECT_EQ(txn().average_unit_costs(QList<qint64> {item, uncosted, 999}), (QMap<qint64, double> {{item, 6.5}}));
    // An empty list asks for no items; it must not be taken as the call without a list, which
    // covers the whole ledger.
    EXPECT_TRUE(txn().average_unit_costs(QList<qint64> {}).isEmpty());

    QList<SaleLine> lines = txn().sale_lines();
    // Sorting by quantity fixes the order for the checks below. Sale lines give quantities as
    // positive numbers, 4 and 1, unlike the signed ledger rows.
    std::sort(lines.begin(), lines.end(), [](const SaleLine &a, const SaleLine &b) { return a.quantity > b.quantity; });
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].quantity, 4);
    EXPECT_EQ(lines[0].unit_sell_price, 10.0);
    EXPECT_EQ(lines[0].cogs_unit, 5.0);
    EXPECT_EQ(lines[1].unit_sell_price, std::nullopt);
    EXPECT_EQ(lines[1].cogs_unit, 6.875);
}

TEST_F(TransactionRepositoryTest, EmptyLedgerGivesZerosAndEmptyResults)
{
    // The totals must read as 0 here, although SUM over no rows gives NULL in SQL.
    EXPECT_EQ(txn().gross_margin_total(), (GrossMargin {0.0, 0.0, 0.0}));
    EXPECT_TRUE(txn().average_unit_costs().isEmpty());
    EXPECT_TRUE(txn().monthly_purchase_cost().isEmpty());
    EXPECT_TRUE(txn().supplier_summary().isEmpty());
    EXPECT_TRUE(txn().turnover_data().isEmpty());
    EXPECT_TRUE(txn().recent_purchased_items().isEmpty());
    EXPECT_EQ(txn().count_on_date("2024-01-01"), 0);
}

TEST_F(TransactionRepositoryTest, PurchaseReportsCountCostlessRowsButAddNothing)
{
    const qint64 a = add_item("A1");
    const qint64 b = add_item("B1");
    const qint64 s1 = add_partner("S1");
    const qint64 s2 = add_partner("S2");
    // Books one purchase and redates it; cost and supplier are optional so that rows without
    // either can be built.
    const auto buy
        = [&](qint64 item, int qty, std::optional<double> cost, std::optional<qint64> supplier, const char *at) {
              const qint64 id = *txn().record_purchase(item, qty, {.unit_cost = cost, .supplier_id = supplier}).id;
              set_txn_at(id, at);
          };
    buy(a, 2, 10.0, s1, "2024-01-10 09:00:00");
    buy(b, 1, std::nullopt, s1, "2024-01-20 09:00:00");
    buy(a, 3, 4.0, s2, "2024-03-05 09:00:00");
    buy(a, 1, 7.0, s2, "2024-03-05 09:00:00");  // same moment, later id: the latest
    buy(b, 5, std::nullopt, std::nullopt, "2024-02-01 09:00:00");
    txn().record_sale(a, 1);

    // March is 3 × 4 + 1 × 7 = 19 over two rows. February has one row with no cost, so it is
    // listed with 0.0 instead of being dropped. January gets 2 × 10 = 20 and counts its costless
    // row too.
    EXPECT_EQ(txn().monthly_purchase_cost(),
        (QList<MonthlyPurchaseCost> {{"2024-03", 2, 19.0}, {"2024-02", 1, 0.0}, {"2024-01", 2, 20.0}}));
    EXPECT_EQ(txn().monthly_purchase_cost(1).size(), 1);
    // After the supplier come the row count, the amount and the number of different items: s1 has
    // 2 rows over 2 items, s2 has 2 rows for one item. The purchase without a supplier forms a
    // group of its own.
    EXPECT_EQ(txn().supplier_summary(),
        (QList<SupplierSummary> {{s1, 2, 20.0, 2}, {s2, 2, 19.0, 1}, {std::nullopt, 1, 0.0, 1}}));

    // s2 delivered the item twice at the same moment, so the later id decides and its last cost is
    // 7, not 4.
    EXPECT_EQ(txn().suppliers_for_item(a), (QList<ItemSupplier> {{s2, "2024-03-05", 7.0}, {s1, "2024-01-10", 10.0}}));
    EXPECT_EQ(txn().suppliers_for_item(b), (QList<ItemSupplier> {{s1, "2024-01-20", std::nullopt}}));
    EXPECT_EQ(txn().last_cost_from_supplier(a, s2), 7.0);
    // Nothing comes back in two different cases: b was bought from s1 without a cost, and not at
    // all from s2.
    EXPECT_EQ(txn().last_cost_from_supplier(b, s1), std::nullopt);
    EXPECT_EQ(txn().last_cost_from_supplier(b, s2), std::nullopt);

    const QList<InventoryTransaction> from_s2 = txn().list_purchases_by_supplier(s2);
    ASSERT_EQ(from_s2.size(), 2);
    EXPECT_EQ(from_s2[0].unit_cost, 7.0);
}

TEST_F(TransactionRepositoryTest, RecentPurchasedItemsListEachItemOnceByItsLatestPurchase)
{
    const qint64 cat = add_category("螢幕");
    const qint64 a = add_item("A1", "甲", 0, true, cat);
    const qint64 b = add_item("B1", "乙", 0, false);  // retired items still count
    const qint64 c = add_item("C1", "丙");
    const qint64 never = add_item("D1");
    set_txn_at(*txn().record_purchase(a, 1).id, "2024-01-01 10:00:00");
    set_txn_at(*txn().record_purchase(a, 1).id, "2024-04-01 10:00:00");
    set_txn_at(*txn().record_purchase(b, 1).id, "2024-04-01 10:00:00");
    set_txn_at(*txn().record_purchase(c, 1).id, "2024-02-01 10:00:00");
    // This later sale must not move c up the list, since its place comes from the purchase in
    // February.
    set_txn_at(*txn().record_sale(c, 1).id, "2024-06-01 10:00:00");
    // An adjustment brings stock in but is no purchase, so this item must be missing from the
    // list.
    txn().record_adjustment(never, 5);

    const QList<RecentPurchasedItem> items = txn().recent_purchased_items();
    // a and b tie on 2024-04-01 and b, with the higher item id, stands first. The January purchase
    // of a is folded into its one entry.
    EXPECT_EQ(items,
        (QList<RecentPurchasedItem> {
            {b, "B1", "乙", std::nullopt, std::nullopt, "2024-04-01 10:00:00"},
            {a, "A1", "甲", cat, "螢幕", "2024-04-01 10:00:00"},
            {c, "C1", "丙", std::nullopt, std::nullopt, "2024-02-01 10:00:00"},
        }));
    EXPECT_EQ(txn().recent_purchased_items(1).size(), 1);

    // Purchases and the upward adjustment are not outbound, so c alone has an entry.
    EXPECT_EQ(txn().last_outbound_dates(), (QMap<qint64, QString> {{c, "2024-06-01 10:00:00"}}));
}

TEST_F(TransactionRepositoryTest, RecentPurchasedItemsStopEarlyButKeepTheTieRule)
{
    // Three items bought at the same moment compete for the last place by id,
    // whatever order their rows were written in.
    const qint64 x = add_item("X1");
    const qint64 y = add_item("Y1");
    const qint64 z = add_item("Z1");
    const qint64 old = add_item("O1");
    // The rows are written as z, x, y while the ids run x, y, z, so the expected z, y, x has to
    // come from the item ids.
    set_txn_at(*txn().record_purchase(z, 1).id, "2024-05-01 09:00:00");
    set_txn_at(*txn().record_purchase(x, 1).id, "2024-05-01 09:00:00");
    set_txn_at(*txn().record_purchase(y, 1).id, "2024-05-01 09:00:00");
    set_txn_at(*txn().record_purchase(old, 1).id, "2024-06-01 09:00:00");
    // An old purchase written last: it must neither replace the June date nor list the item twice.
    set_txn_at(*txn().record_purchase(old, 1).id, "2023-01-01 09:00:00");
    const auto ids = [&](int limit) {
        QList<qint64> out;
        for (const RecentPurchasedItem &item : txn().recent_purchased_items(limit))
            out << item.item_id;
        return out;
    };
    EXPECT_EQ(ids(1), (QList<qint64> {old}));
    // One place is left for three tied items and z gets it. A search that stopped as soon as it
    // had two items, without reading the whole tie, could return another.
    EXPECT_EQ(ids(2), (QList<qint64> {old, z}));
    EXPECT_EQ(ids(3), (QList<qint64> {old, z, y}));
    EXPECT_EQ(ids(30), (QList<qint64> {old, z, y, x}));
    EXPECT_TRUE(ids(0).isEmpty());
    EXPECT_EQ(txn().recent_purchased_items(1).value(0).last_purchase_at, QStringLiteral("2024-06-01 09:00:00"));
}

TEST_F(TransactionRepositoryTest, TurnoverCountsThePeriodFromNow)
{
    const qint64 item = add_item("A1");
    // Retired and not sold, yet it must still appear with its 2 units.
    const qint64 idle = add_item("B1", {}, 0, false);
    set_txn_at(*txn().record_purchase(item, 10).id, days_ago(31));
    set_txn_at(*txn().record_purchase(item, 4).id, days_ago(29));
    set_txn_at(*txn().record_sale(item, 3).id, days_ago(5));
    // Stock ends at 10 + 4 - 3 - 1 = 10, the scrap included, but the last figure counts the sale
    // alone and stays 3.
    set_txn_at(*txn().record_scrap(item, 1).id, days_ago(4));
    set_txn_at(*txn().record_purchase(idle, 2).id, days_ago(100));

    EXPECT_EQ(txn().turnover_data(30), (QList<TurnoverFigures> {{item, 10, 0, 3}, {idle, 2, 0, 0}}));
    EXPECT_EQ(txn().turnover_data(), (QList<TurnoverFigures> {{item, 10, 10, 3}, {idle, 2, 0, 0}}));
}

TEST_F(TransactionRepositoryTest, WorkOrderQueriesSumTheIssuedParts)
{
    const qint64 a = add_item("A1");
    const qint64 b = add_item("B1");
    const qint64 c = add_item("C1");
    const qint64 order = add_work_order("WO-1");
    const qint64 other = add_work_order("WO-2");
    const qint64 customer = add_partner("客戶");
    txn().record_sale(a, 1, {.unit_sell_price = 100.0, .work_order_id = order});
    txn().record_sale(a, 3, {.work_order_id = order});  // unpriced counts as 0 in the mean
    txn().record_sale(b, 2, {.unit_sell_price = 50.0, .work_order_id = order});
    txn().record_sale(c, 2, {.work_order_id = order});
    txn().record_sale(b, 5, {.work_order_id = other, .customer_id = customer});
    txn().record_sale(a, 9, {.customer_id = customer});
    txn().record_scrap(a, 1);

    EXPECT_EQ(txn().consumption_by_work_order(order), (QList<ItemQuantity> {{a, 4}, {b, 2}, {c, 2}}));
    // The mean price is weighted by quantity: a has (1 × 100 + 3 × 0) / 4 = 25, where a plain mean
    // of its two rows would give 50.
    EXPECT_EQ(
        txn().quote_lines_by_work_order(order), (QList<IssuedPriceLine> {{a, 4, 25.0}, {b, 2, 50.0}, {c, 2, 0.0}}));
    // Summed over both orders b has 2 + 5 = 7. The sale of 9 has no work order and is left out, so
    // a stays at 4.
    EXPECT_EQ(txn().work_order_consumption_totals(), (QMap<qint64, qint64> {{a, 4}, {b, 7}, {c, 2}}));
    EXPECT_TRUE(txn().consumption_by_work_order(9999).isEmpty());

    const QList<InventoryTransaction> bought = txn().list_sales_by_customer(customer);
    ASSERT_EQ(bought.size(), 2);
    // These are ledger rows, newest first, so the quantities keep their minus sign, while the sums
    // above are positive.
    EXPECT_EQ(bought[0].quantity, -9);
    EXPECT_EQ(bought[1].quantity, -5);
}

TEST_F(TransactionRepositoryTest, ProfitPerPeriodSummedInTheDatabaseMatchesTheSaleLines)
{
    const qint64 item = add_item("A1");
    const qint64 other = add_item("B1");
    txn().record_purchase(item, 50, {.unit_cost = 4.0});
    txn().record_purchase(other, 50, {.unit_cost = 2.5});
    // The first two sales are one second apart but fall into different days, months and years. The
    // 4 units sold at 1.0 cost 2.5 each, so that line has a revenue of 4 against a cost of 10.
    const struct {
        qint64 item;
        int quantity;
        std::optional<double> price;
        const char *at;
    } sales[] = {
        {item, 2, 10.0, "2023-12-31 23:59:59"},
        {other, 1, std::nullopt, "2024-01-01 00:00:00"},  // cost without revenue
        {item, 3, 9.5, "2024-01-15 12:00:00"},
        {other, 4, 1.0, "2024-02-01 08:00:00"},  // a loss
        {item, 1, 12.0, "2024-02-01 09:00:00"},
    };
    for (const auto &sale : sales)
        set_txn_at(*txn().record_sale(sale.item, sale.quantity, {.unit_sell_price = sale.price}).id, sale.at);
    set_txn_at(*txn().record_scrap(other, 1).id, "2024-03-01 10:00:00");  // no sale: no period

    for (const QString by : {"day", "month", "year", "week"}) {
        SCOPED_TRACE(by.toStdString());
        const QList<analytics::ProfitRow> expected = analytics::profit_by_period(txn().sale_lines(), by);
        const QList<analytics::ProfitRow> summed = txn().profit_by_period(by);
        ASSERT_EQ(summed.size(), expected.size());
        for (qsizetype i = 0; i < summed.size(); ++i) {
            EXPECT_EQ(summed[i].period, expected[i].period);
            // The two sides may add the same numbers in a different order, so the comparison
            // allows for tiny rounding differences.
            EXPECT_DOUBLE_EQ(summed[i].revenue, expected[i].revenue);
            EXPECT_DOUBLE_EQ(summed[i].cost, expected[i].cost);
            EXPECT_DOUBLE_EQ(summed[i].profit, expected[i].profit);
        }
    }
    // Only the sales from that day on count, so January keeps one of its two.
    const QList<analytics::ProfitRow> since = txn().profit_by_period("month", "2024-01-15");
    // January loses the unpriced sale of the 1st, while the one at noon on the 15th stays because
    // the start day itself counts. Periods come newest first.
    ASSERT_EQ(since.size(), 2);
    EXPECT_EQ(since[0].period, "2024-02");
    EXPECT_EQ(since[1].period, "2024-01");
    EXPECT_DOUBLE_EQ(since[1].revenue, 3 * 9.5);

    // The later of a sale and a scrap is the last outbound time.
    EXPECT_EQ(txn().last_outbound_dates(),
        (QMap<qint64, QString> {{item, "2024-02-01 09:00:00"}, {other, "2024-03-01 10:00:00"}}));
}
