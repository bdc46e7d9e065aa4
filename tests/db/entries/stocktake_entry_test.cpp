/*
 * Checks commit_stocktake, which books the difference between a counted quantity and the stock on
 * the books, or nothing if they agree. The tests set the books with direct adjustments, commit a
 * count and compare the row, the stock and the snapshot.
 */
#include "db/entries/stocktake_entry.h"

#include "db/repository/repo_fixture.h"

namespace tolvane::test {
namespace {

class StocktakeEntryTest : public RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        _main_wh = repos().warehouse.default_id();
        _screw = *repos().item.add(item(QStringLiteral("SCR-1"), QStringLiteral("螺絲"))).id;
    }

    // The quantity is a signed change, not a target: 5 and then 2 make 7.
    void book(int quantity)
    {
        MovementDetails details;
        details.warehouse_id = _main_wh;
        repos().txn.record_adjustment(_screw, quantity, details);
    }

    StocktakeEntry counted(int quantity, const QString &operator_name = QStringLiteral("小李")) const
    {
        // Filled by position, so the values must follow the order of the fields in StocktakeEntry.
        return StocktakeEntry {_screw, QStringLiteral("SCR-1"), QStringLiteral("螺絲"), quantity, _main_wh,
            QStringLiteral("總倉"), operator_name, {}};
    }

    qint64 _main_wh = 0;
    qint64 _screw = 0;
};

TEST_F(StocktakeEntryTest, TheAdjustmentIsTakenFromTheBooksAtCommit)
{
    book(5);
    const StocktakeEntry staged = counted(4);
    book(2);  // moved after staging: the books now hold 7
    const std::optional<InventoryTransaction> row = commit_stocktake(repos(), staged);
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, *repos().txn.get(*row->id));
    EXPECT_EQ(row->txn_type, TxnType::ADJUST);
    // 4 counted less 7 booked gives -3. A difference fixed at staging would be -1 and leave 6 in
    // stock.
    EXPECT_EQ(row->quantity, -3);
    EXPECT_EQ(row->operator_, QStringLiteral("小李"));
    EXPECT_FALSE(row->reason);
    EXPECT_EQ(repos().stock.quantity_at(_screw, _main_wh), 4);

    // Agreeing with the books writes nothing and remembers nobody.
    const QStringList snapshot = data_snapshot(db());
    EXPECT_EQ(commit_stocktake(repos(), counted(4, QStringLiteral("阿明"))), std::nullopt);
    EXPECT_EQ(data_snapshot(db()), snapshot);
}

TEST_F(StocktakeEntryTest, ADifferenceOutsideIntFailsTheEntryAndWritesNothing)
{
    // Each booking fits an int, but together they give -4,000,000,000. Counting 10 then needs an
    // adjustment of 4,000,000,010, above the int maximum of 2,147,483,647.
    book(-2'000'000'000);
    book(-2'000'000'000);
    const QStringList snapshot = data_snapshot(db());
    EXPECT_EQ(validation_message([&] { commit_stocktake(repos(), counted(10)); }),
        QStringLiteral("盤點差額超出可記錄的範圍"));
    EXPECT_EQ(data_snapshot(db()), snapshot);
    EXPECT_EQ(repos().field_option.list_values(FIELD_OPERATOR), QList<QString>());
}

TEST_F(StocktakeEntryTest, AFailingOperatorWriteTakesTheAdjustmentWithIt)
{
    book(5);
    // The adjustment of 3 is valid by itself, so it stays out only if it shares a transaction with
    // the operator.
    db().exec("CREATE TEMP TRIGGER fault BEFORE INSERT ON field_options BEGIN SELECT RAISE(ABORT, 'disk'); END");
    const QStringList snapshot = data_snapshot(db());
    EXPECT_ANY_THROW(commit_stocktake(repos(), counted(8)));
    EXPECT_EQ(data_snapshot(db()), snapshot);
    EXPECT_FALSE(write_scope_open(db()));
}

}  // namespace
}  // namespace tolvane::test
