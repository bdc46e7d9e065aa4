/*
 * Checks that the summary kept by database triggers agrees with figures computed from the ledger
 * rows. random_writes() changes the ledger through the repository and by direct SQL, and
 * expect_kept() then sets the stored summary against a new computation. The tests also take the
 * summary away, make it stale or carry it through a restart, a restore and an upgrade. A missing
 * or stale summary comes back in two steps, compute_ledger_summary and then store_ledger_summary,
 * and the second refuses if the ledger has changed in between.
 */
#include "db/ledger_summary.h"

#include "db/backup.h"
#include "db/init_db.h"
#include "db/repository/ledger_fixture.h"
#include "support/test_env.h"

#include <SQLiteCpp/Database.h>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace tolvane;
using namespace tolvane::test;

namespace {

// The tolerance is relative, with a floor for small numbers: around 1,000,000 a difference of
// 0.001 passes, below 1 the limit is 1e-9. The triggers add and subtract amounts one at a time, so
// their sums can drift from a recount in the last digits.
bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// What the triggers kept against a computation from the ledger alone.
void expect_kept(SQLite::Database &db, const char *when)
{
    SCOPED_TRACE(when);
    const LedgerSummary kept = stored_ledger_summary(db);
    const LedgerSummary fresh = compute_ledger_summary(db);
    // The state check comes from the code under test; the comparisons below do not rely on its
    // answer.
    EXPECT_EQ(check_ledger_summary(db), SummaryState::CURRENT);
    EXPECT_EQ(kept.fingerprint, fresh.fingerprint);
    EXPECT_TRUE(near(kept.sale_revenue, fresh.sale_revenue)) << kept.sale_revenue << " " << fresh.sale_revenue;
    EXPECT_TRUE(near(kept.sale_cost, fresh.sale_cost)) << kept.sale_cost << " " << fresh.sale_cost;
    // The loop indexes both lists by the same i, so a different length has to end the helper here.
    ASSERT_EQ(kept.items.size(), fresh.items.size());
    for (qsizetype i = 0; i < kept.items.size(); ++i) {
        const ItemSummary &a = kept.items[i];
        const ItemSummary &b = fresh.items[i];
        EXPECT_EQ(a.item_id, b.item_id);
        // Counts and quantities must match exactly; the tolerance is kept for money.
        EXPECT_EQ(a.txn_rows, b.txn_rows) << a.item_id;
        EXPECT_EQ(a.stock_qty, b.stock_qty) << a.item_id;
        EXPECT_EQ(a.cost_quantity, b.cost_quantity) << a.item_id;
        EXPECT_TRUE(near(a.cost_amount, b.cost_amount)) << a.item_id;
        EXPECT_EQ(a.last_sale, b.last_sale) << a.item_id;
        EXPECT_EQ(a.last_scrap, b.last_scrap) << a.item_id;
    }
}

class LedgerSummaryTest : public LedgerTest {
protected:
    // Random purchases, sales, scraps, stocktake adjustments and transfers
    // through the repository, and the edits that touch stored rows: a
    // moment moved, a cost snapshot filled in, an item changed, a row gone.
    void random_writes(std::mt19937 &random, int count)
    {
        std::uniform_int_distribution<int> pick(0, 9);
        std::uniform_int_distribution<int> amount(1, 6);
        std::uniform_int_distribution<int> day(1, 28);
        TransactionRepository ledger(db());  // the connection may have been reopened
        for (int n = 0; n < count; ++n) {
            // amount gives 1 to 6 and there are five items, so the indexes are 1, 2, 3, 4, 0, 1:
            // every item is used, the second twice as often.
            const qint64 item = items[static_cast<std::size_t>(amount(random)) % items.size()];
            const qint64 warehouse = amount(random) % 2 ? main_wh : back_wh;
            // Day 7 and hour digit 3 give "2024-03-07 13:00:00". The hours run from 10 to 19, so
            // one digit is enough after the fixed 1.
            const QString at
                = QStringLiteral("2024-03-%1 1%2:00:00").arg(day(random), 2, 10, QChar('0')).arg(pick(random));
            try {
                switch (pick(random)) {
                case 0:
                case 1:
                    // Buys 3 to 18 units where a sale or scrap takes one, which builds up stock to
                    // sell. About one purchase in ten has no unit cost, so the cost figures also
                    // meet rows that carry none.
                    ledger.record_purchase(item, amount(random) * 3,
                        {.unit_cost = pick(random) ? std::optional(amount(random) * 1.15) : std::nullopt,
                            .warehouse_id = warehouse});
                    break;
                case 2:
                case 3:
                    // The sale is stored first and its moment is moved by a separate update. The
                    // newest row is therefore often not the latest sale, and last_sale has to
                    // follow the moment, not the id.
                    set_txn_at(*ledger
                                    .record_sale(item, 1,
                                        {.unit_sell_price = pick(random) ? std::optional(9.99) : std::nullopt,
                                            .warehouse_id = warehouse})
                                    .id,
                        at);
                    break;
                case 4:
                    set_txn_at(*ledger.record_scrap(item, 1, {.warehouse_id = warehouse}).id, at);
                    break;
                case 5:
                    // Ranges from -2 to 3, so a zero adjustment is tried as well.
                    ledger.record_adjustment(item, amount(random) - 3, {.warehouse_id = warehouse});
                    break;
                case 6:
                    ledger.record_transfer(item, 1, main_wh, back_wh);
                    break;
                case 7:
                    // With no sale in the ledger MAX(id) is null, the condition matches no row and
                    // nothing is written.
                    db().exec("UPDATE inventory_transactions SET cogs_unit = 2.5 WHERE id = (SELECT MAX(id)"
                              " FROM inventory_transactions WHERE txn_type = 'sale')");
                    break;
                case 8:
                    // The row's figures have to leave one item and join another, including the
                    // last scrap moment of both.
                    db().exec("UPDATE inventory_transactions SET item_id = " + std::to_string(item)
                        + " WHERE id = (SELECT MIN(id) FROM inventory_transactions WHERE txn_type = 'scrap')");
                    break;
                default:
                    // Sales that a serial unit points at are spared. The IS NOT NULL matters: with
                    // a null in the list, NOT IN is never true and no row would be deleted.
                    db().exec("DELETE FROM inventory_transactions WHERE id = (SELECT MAX(id) FROM"
                              " inventory_transactions WHERE txn_type IN ('sale', 'scrap') AND id NOT IN"
                              " (SELECT sale_txn_id FROM serial_units WHERE sale_txn_id IS NOT NULL))");
                }
            } catch (const std::exception &) {
                // A refused write (not enough stock, say) writes nothing; the summary must agree anyway.
            }
        }
    }

    void SetUp() override
    {
        LedgerTest::SetUp();
        back_wh = add_warehouse("後倉");
        for (int i = 0; i < 5; ++i)
            items.push_back(add_item(QStringLiteral("S%1").arg(i)));
    }

    qint64 back_wh = 0;
    std::vector<qint64> items;
};

TEST_F(LedgerSummaryTest, TriggersKeepTheSummaryEqualToARecountThroughRandomWrites)
{
    // A fixed seed repeats the same draws, so a failure can be run again.
    std::mt19937 random(20240301);
    expect_kept(db(), "a new file");
    for (int round = 0; round < 4; ++round) {
        random_writes(random, 60);
        expect_kept(db(), "after random writes");
    }
    // The readers give the ledger's own figures from the summary.
    const QList<ItemStockFigures> from_summary = stock().list_item_figures();
    const GrossMargin margin = txn().gross_margin_total();
    // The figures above were read while the summary was current. With it gone, the same readers
    // have to work from the ledger, which gives a second, independent answer.
    forget_ledger_summary(db());
    EXPECT_FALSE(ledger_summary_current(db()));
    const QList<ItemStockFigures> from_ledger = stock().list_item_figures();
    ASSERT_EQ(from_ledger.size(), from_summary.size());
    for (qsizetype i = 0; i < from_ledger.size(); ++i) {
        ItemStockFigures summed = from_summary[i];
        ASSERT_EQ(summed.average_cost.has_value(), from_ledger[i].average_cost.has_value());
        if (summed.average_cost) {
            // Added up in another order: the last bit may differ.
            EXPECT_TRUE(near(*summed.average_cost, *from_ledger[i].average_cost));
            // With the average taken over, the comparison below demands equality in the remaining
            // fields.
            summed.average_cost = from_ledger[i].average_cost;
        }
        EXPECT_EQ(summed, from_ledger[i]);
    }
    EXPECT_TRUE(near(txn().gross_margin_total().margin, margin.margin));
    // Without a margin other than zero, the comparison above could pass on two empty results.
    EXPECT_NE(margin.margin, 0.0);
}

TEST_F(LedgerSummaryTest, ARebuildRestoresTheSummaryUnlessTheLedgerMovedOn)
{
    std::mt19937 random(7);
    random_writes(random, 80);
    forget_ledger_summary(db());
    EXPECT_EQ(check_ledger_summary(db()), SummaryState::MISSING);
    random_writes(random, 20);  // without the totals row the triggers stay out of the way

    int steps = 0;
    const LedgerSummary computed = compute_ledger_summary(db(), [&](int done, int total) {
        EXPECT_LE(done, total);
        steps = done;
    });
    // The callback keeps the last step reported, so this shows that the progress runs through to
    // its sixth step.
    EXPECT_EQ(steps, 6);
    // Stands for a write that arrives while a rebuild is computing. The stored figures would lack
    // this row, so the store has to answer false and leave the summary missing.
    txn().record_purchase(items[0], 1);
    EXPECT_FALSE(store_ledger_summary(db(), computed)) << "a row came in after the computation";
    EXPECT_EQ(check_ledger_summary(db()), SummaryState::MISSING);

    ASSERT_TRUE(store_ledger_summary(db(), compute_ledger_summary(db())));
    expect_kept(db(), "after the rebuild");
    random_writes(random, 40);
    expect_kept(db(), "writes after the rebuild");

    // Rows written with the triggers away (an older program): the cheap check sees
    // rows added, the start-up check also a changed quantity.
    db().exec("DROP TRIGGER trg_summary_insert");
    txn().record_purchase(items[1], 2);
    EXPECT_FALSE(ledger_summary_current(db()));
    EXPECT_EQ(check_ledger_summary(db()), SummaryState::STALE);
    ensure_ledger_summary(db());
    // The summary is current again here, so what follows tests the changed quantity alone.
    ASSERT_TRUE(store_ledger_summary(db(), compute_ledger_summary(db())));
    db().exec("DROP TRIGGER trg_summary_update");
    // The number of rows stays the same, so the cheap check still says current while the full
    // check finds the difference.
    db().exec("UPDATE inventory_transactions SET quantity = quantity + 1 WHERE id = (SELECT MIN(id) FROM"
              " inventory_transactions WHERE txn_type = 'purchase')");
    EXPECT_TRUE(ledger_summary_current(db()));
    EXPECT_EQ(check_ledger_summary(db()), SummaryState::STALE);
}

TEST_F(LedgerSummaryTest, StartUpUpgradeAndRestoreLeaveACurrentSummaryOrRebuildIt)
{
    std::mt19937 random(99);
    random_writes(random, 60);
    const QString backup = backup_database(db_path(), path("copies/backup.db"));
    const QString older = backup_database(db_path(), path("copies/older.db"));
    {
        // A backup of a version without the summary.
        SQLite::Database copy(older.toStdString(), SQLite::OPEN_READWRITE);
        copy.exec("DROP TABLE summary_item_figures; DROP TABLE summary_ledger; DROP TRIGGER trg_summary_insert;"
                  " DROP TRIGGER trg_summary_delete; DROP TRIGGER trg_summary_update");
    }
    // Moves the live ledger past both copies. After a restore, a summary left over from the live
    // file would no longer fit the restored rows.
    random_writes(random, 30);

    // A restart keeps the kept summary.
    close_db();
    initialize_database(db_path(), schema_path());
    reopen_db();
    expect_kept(db(), "after a restart");

    // A backup carries its summary; one without it is rebuilt after the restore.
    restore_database(backup, db(), schema_path());
    expect_kept(db(), "after restoring a backup with its summary");
    // The restored file has no totals to trust, so the state is MISSING until the caller rebuilds
    // it.
    restore_database(older, db(), schema_path());
    EXPECT_EQ(check_ledger_summary(db()), SummaryState::MISSING);
    ASSERT_TRUE(store_ledger_summary(db(), compute_ledger_summary(db())));
    expect_kept(db(), "rebuilt after restoring an older backup");

    // An upgrade from an older version rewrites rows with no trigger: rebuilt.
    db().exec("PRAGMA user_version = 19");
    close_db();
    // The file is already built like a current one; the stamp 19 alone makes this run count as an
    // upgrade.
    initialize_database(db_path(), schema_path());
    reopen_db();
    EXPECT_EQ(check_ledger_summary(db()), SummaryState::MISSING);
    ASSERT_TRUE(store_ledger_summary(db(), compute_ledger_summary(db())));
    // Shows that the triggers are at work again after the upgrade, not just that the rebuild was
    // right once.
    random_writes(random, 30);
    expect_kept(db(), "writes after the upgrade's rebuild");
}

}  // namespace
