/*
 * Checks the rules the repository keeps for warehouses: one of them carries the default flag, the
 * default is listed first, and refused changes leave the flag where it was. The tests change data
 * through the repository and read the flag column with direct SQL, so a missing or doubled flag
 * would show. Direct SQL also sets up states such as two flags or an empty table, from which the
 * default has to be worked out again.
 */
#include "db/repository/warehouse_repository.h"

#include "db/repository/repo_fixture.h"

namespace tolvane::test {
namespace {

class WarehouseRepositoryTest : public RepoTest {
protected:
    WarehouseRepository &repo() { return repos().warehouse; }

    // Names of the flagged warehouses, by id.
    QStringList flagged()
    {
        // Queries the table rather than the repository, so zero or several flags appear as they
        // are stored.
        QStringList names;
        SQLite::Statement query(db(), "SELECT name FROM warehouses WHERE is_default = 1 ORDER BY id");
        while (query.executeStep())
            names << QString::fromUtf8(query.getColumn(0).getText());
        return names;
    }

    // Keeps the order the repository returns, which lets tests compare sorting as well as content.
    // Inactive warehouses are included unless active_only is set.
    QStringList listed(bool active_only = false)
    {
        QStringList names;
        for (const Warehouse &w : repo().list_all(active_only))
            names << w.name;
        return names;
    }

    // Gives the warehouse one ledger entry, which is what blocks its deletion. The item is stored
    // first because the entry needs its id. The SKU is built from the warehouse id, for example
    // LEDGER-2 for id 2, and SKUs are unique, so call this once per warehouse in a test.
    void add_ledger_row(qint64 warehouse_id)
    {
        const Item stored = repos().item.add(item(QStringLiteral("LEDGER-%1").arg(warehouse_id)));
        SQLite::Statement insert(db(),
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id)"
            " VALUES (?, 'purchase', 1, ?)");
        // qint64 is long long, while int64_t is plain long on some platforms; the cast picks one
        // bind overload where the call would otherwise be ambiguous.
        insert.bind(1, static_cast<int64_t>(*stored.id));
        insert.bind(2, static_cast<int64_t>(warehouse_id));
        insert.exec();
    }
};

TEST_F(WarehouseRepositoryTest, FreshDatabaseHasTheShopFrontAsDefault)
{
    const qint64 id = repo().default_id();
    const auto shop = repo().get(id);
    // Stops the test here if the lookup is empty, since the lines below dereference the result.
    ASSERT_TRUE(shop.has_value());
    EXPECT_EQ(shop->name, QStringLiteral("店面"));
    EXPECT_TRUE(shop->is_default);
    EXPECT_TRUE(shop->is_active);
    EXPECT_EQ(repo().get_by_name(QStringLiteral("店面")), shop);
}

TEST_F(WarehouseRepositoryTest, AddAndGetOrCreate)
{
    // The second argument is the active flag; the default flag is left out and ends up false.
    const Warehouse back = repo().add(QStringLiteral("倉庫"), false);
    EXPECT_EQ(back.name, QStringLiteral("倉庫"));
    EXPECT_FALSE(back.is_active);
    EXPECT_FALSE(back.is_default);
    ASSERT_TRUE(back.created_at.has_value());
    // An existing name returns the stored record unchanged, so the warehouse stays inactive; only
    // a name not yet present creates an active one.
    EXPECT_EQ(repo().get_or_create(QStringLiteral("倉庫")), back);
    const Warehouse created = repo().get_or_create(QStringLiteral("維修區"));
    EXPECT_TRUE(created.is_active);
    EXPECT_FALSE(created.is_default);
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("店面")});
}

TEST_F(WarehouseRepositoryTest, AddingADefaultIsOneTransactionAndLeavesOneFlag)
{
    const Warehouse second = repo().add(QStringLiteral("二號倉"), true, true);
    EXPECT_TRUE(second.is_default);
    // Inserting the row and moving the flag away from 店面 share a single commit.
    EXPECT_EQ(commits(), 1);
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("二號倉")});
    EXPECT_EQ(repo().default_id(), *second.id);

    // A duplicate name fails on the unique column and changes no flag.
    EXPECT_THROW(repo().add(QStringLiteral("店面"), true, true), SQLite::Exception);
    // If the old flag were cleared in a transaction of its own, the failed insert would leave no
    // default at all.
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("二號倉")});
    EXPECT_EQ(rows("warehouses"), 2);
}

TEST_F(WarehouseRepositoryTest, SetDefaultMovesTheFlagAndTheListOrder)
{
    repo().add(QStringLiteral("A倉"));
    const Warehouse z = repo().add(QStringLiteral("Z倉"));
    EXPECT_EQ(listed(), (QStringList {QStringLiteral("店面"), QStringLiteral("A倉"), QStringLiteral("Z倉")}));
    repo().set_default(*z.id);
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("Z倉")});
    // The default comes first and the rest follow by name, not by id: 店面 has the lowest id yet is
    // now last.
    EXPECT_EQ(listed(), (QStringList {QStringLiteral("Z倉"), QStringLiteral("A倉"), QStringLiteral("店面")}));

    EXPECT_EQ(validation_message([&] { repo().set_default(999); }), QStringLiteral("指定的倉庫不存在"));
    // The refused call must not have cleared the old flag on its way to the error.
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("Z倉")});
}

TEST_F(WarehouseRepositoryTest, UpdateWritesNameAndActiveAndOnlySetsTheDefault)
{
    // The returned record carries the id that update needs to find its row.
    Warehouse other = repo().add(QStringLiteral("舊名"));
    other.name = QStringLiteral("新名");
    other.is_active = false;
    const Warehouse updated = repo().update(other);
    EXPECT_EQ(updated.name, QStringLiteral("新名"));
    EXPECT_FALSE(updated.is_active);
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("店面")});
    EXPECT_EQ(listed(true), QStringList {QStringLiteral("店面")});

    // A record whose flag is false leaves the stored default alone.
    Warehouse shop = *repo().get(repo().default_id());
    // Honouring the false flag would leave no default, so update can grant the flag but not take
    // it away; it moves only when another warehouse receives it.
    shop.is_default = false;
    EXPECT_TRUE(repo().update(shop).is_default);

    other = updated;
    other.is_active = true;
    other.is_default = true;
    EXPECT_TRUE(repo().update(other).is_default);
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("新名")});
}

TEST_F(WarehouseRepositoryTest, UpdateRefusals)
{
    EXPECT_EQ(validation_message([&] { repo().update(Warehouse {QStringLiteral("無 id")}); }),
        QStringLiteral("更新的倉庫必須帶 id"));
    // Asks to become the default under an id that does not exist. The refusal must leave 店面
    // flagged rather than clear it for a row that is not there.
    Warehouse ghost {QStringLiteral("幽靈"), true, true};
    ghost.id = 999;
    EXPECT_EQ(validation_message([&] { repo().update(ghost); }), QStringLiteral("要更新的倉庫不存在"));
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("店面")});
}

TEST_F(WarehouseRepositoryTest, DeactivateRefusesTheDefault)
{
    const qint64 shop = repo().default_id();
    EXPECT_EQ(
        validation_message([&] { repo().deactivate(shop); }), QStringLiteral("預設倉不可停用，請先指定其他倉為預設"));
    const Warehouse other = repo().add(QStringLiteral("二號倉"));
    repo().deactivate(*other.id);
    EXPECT_FALSE(repo().get(*other.id)->is_active);
    // An unknown id is ignored here, whereas update and set_default refuse one.
    repo().deactivate(999);
    EXPECT_TRUE(repo().get(shop)->is_active);
}

TEST_F(WarehouseRepositoryTest, DeleteRules)
{
    const qint64 shop = repo().default_id();
    EXPECT_EQ(validation_message([&] { repo().delete_(shop); }), QStringLiteral("預設倉不可刪除"));

    const Warehouse used = repo().add(QStringLiteral("有紀錄"));
    // A single entry is enough to make the warehouse undeletable.
    add_ledger_row(*used.id);
    EXPECT_EQ(repo().transaction_count(*used.id), 1);
    EXPECT_EQ(validation_message([&] { repo().delete_(*used.id); }),
        QStringLiteral("此倉已有庫存異動紀錄，不可刪除（請改用停用）"));

    const Warehouse empty = repo().add(QStringLiteral("空倉"));
    EXPECT_EQ(repo().transaction_count(*empty.id), 0);
    repo().delete_(*empty.id);
    // As with deactivate, an unknown id passes without an error and removes nothing.
    repo().delete_(999);
    EXPECT_EQ(listed(), (QStringList {QStringLiteral("店面"), QStringLiteral("有紀錄")}));
}

TEST_F(WarehouseRepositoryTest, DefaultIdFollowsTheOneRule)
{
    // Two flags (possible only by editing the file): the lower id counts, nothing changes.
    db().exec("INSERT INTO warehouses (name, is_active, is_default) VALUES ('二號', 1, 1)");
    // 店面 was there before 二號 was inserted, so it has the lower id.
    const qint64 shop = *repo().get_by_name(QStringLiteral("店面"))->id;
    EXPECT_EQ(repo().default_id(), shop);
    EXPECT_EQ(flagged().size(), 2);

    // None flagged: the lowest id becomes the default; no second "店面".
    db().exec("UPDATE warehouses SET is_default = 0");
    EXPECT_EQ(repo().default_id(), shop);
    // The lookup also repaired the table by writing the flag back.
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("店面")});
    EXPECT_EQ(rows("warehouses"), 2);

    // Only an empty table gets a new shop front.
    db().exec("DELETE FROM warehouses");
    const qint64 created = repo().default_id();
    EXPECT_EQ(repo().get(created)->name, QStringLiteral("店面"));
    EXPECT_EQ(flagged(), QStringList {QStringLiteral("店面")});
    // The new row is committed by the call itself, as no outer transaction is open.
    EXPECT_EQ(committed_rows("warehouses"), 1);
}

TEST_F(WarehouseRepositoryTest, DefaultIdOnAReadPathWritesNothing)
{
    // A fresh database already has a flagged warehouse, so neither call has anything to repair.
    repo().default_id();
    repo().default_id();
    EXPECT_EQ(commits(), 0);
}

}  // namespace
}  // namespace tolvane::test
