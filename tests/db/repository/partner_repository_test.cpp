/*
 * Checks how partners are stored, given roles, listed, retired, deleted and merged. Partners go in
 * through the repository, while the items, ledger rows, work orders and serial units that refer to
 * them are written with plain SQL. The count of such references links the later tests: a partner
 * that has any cannot be deleted, and merge returns how many it moved. Tests of refusals and
 * rollbacks compare a snapshot of the data before and after, so a stray write shows up wherever it
 * lands.
 */
#include "db/repository/partner_repository.h"

#include "db/repository/repo_fixture.h"
#include "db/repository/sql_values.h"
#include "models/errors.h"

#include <SQLiteCpp/Exception.h>

#include <iterator>

namespace tolvane::test {
namespace {

// Expected from both add and update when a partner is neither supplier nor customer.
const QString NO_ROLE = QStringLiteral("往來對象至少要是供應商或客戶其中一種");

class PartnerRepositoryTest : public RepoTest {
protected:
    PartnerRepository &repo() { return repos().partner; }

    // Builds the record without storing it, so it can also produce the partner without a role that
    // the refusal tests need.
    Partner partner(const QString &name, bool supplier, bool customer)
    {
        Partner p;
        p.name = name;
        p.is_supplier = supplier;
        p.is_customer = customer;
        return p;
    }

    // Stores the partner and returns its new id. At least one role must be set, or the repository
    // throws.
    qint64 add(const QString &name, bool supplier, bool customer, bool active = true)
    {
        Partner p = partner(name, supplier, customer);
        p.is_active = active;
        return *repo().add(p).id;
    }

    // Plain SQL, so these tests rest on nothing but the partner code.
    template <typename... Values> qint64 insert(const char *sql, const Values &...values)
    {
        SQLite::Statement stmt(db(), sql);
        bind_all(stmt, values...);
        stmt.exec();
        return db().getLastInsertRowid();
    }

    // The SKU doubles as the name. Without a supplier the column is bound as NULL and the item
    // refers to nobody.
    qint64 add_item(const QString &sku, std::optional<qint64> supplier = std::nullopt)
    {
        return insert("INSERT INTO items (sku, name, default_supplier_id) VALUES (?, ?, ?)", sku, sku, supplier);
    }

    // Supplier and customer are independent, so one row can name a partner in either column or in
    // both. The warehouse is looked up in the statement because the row needs one and these tests
    // do not care which.
    qint64 add_row(
        qint64 item_id, const char *type, int quantity, std::optional<qint64> supplier, std::optional<qint64> customer)
    {
        return insert("INSERT INTO inventory_transactions (item_id, txn_type, quantity, supplier_id, customer_id,"
                      " warehouse_id) VALUES (?, ?, ?, ?, ?, (SELECT id FROM warehouses WHERE is_default = 1))",
            item_id, QString::fromLatin1(type), quantity, supplier, customer);
    }

    // Returns the first column of the first row for a query with one placeholder. Besides
    // COUNT(*), it also serves to read a single reference, such as the default supplier of an
    // item.
    qint64 count(const char *sql, qint64 id)
    {
        SQLite::Statement query(db(), sql);
        bind_all(query, id);
        query.executeStep();
        return query.getColumn(0).getInt64();
    }

    QStringList names(const QList<Partner> &partners)
    {
        QStringList out;
        for (const Partner &p : partners)
            out << p.name;
        return out;
    }
};

TEST_F(PartnerRepositoryTest, AddStoresTheElevenFieldsAndReadsThemBack)
{
    Partner full = partner(QStringLiteral("大同電子"), true, false);
    full.code = QStringLiteral("DT");
    full.tax_id = QStringLiteral("12345678");
    full.contact = QStringLiteral("王小明");
    full.phone = QStringLiteral("02-1234-5678");
    full.email = QStringLiteral("dt@example.com");
    full.address = QStringLiteral("台北市");
    full.note = QStringLiteral("月結");
    full.is_active = false;

    const Partner stored = repo().add(full);
    ASSERT_TRUE(stored.id && stored.created_at && stored.updated_at);
    Partner expected = full;
    expected.id = stored.id;
    expected.created_at = stored.created_at;
    expected.updated_at = stored.updated_at;
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(repo().get(*stored.id), stored);
    // This is the only partner stored, so the next id is unused, and a missing id gives an empty
    // result, not an exception.
    EXPECT_FALSE(repo().get(*stored.id + 1).has_value());
}

TEST_F(PartnerRepositoryTest, RoleAndIdRefusalsWriteNothing)
{
    EXPECT_EQ(validation_message([&] { repo().add(partner(QStringLiteral("無角色"), false, false)); }), NO_ROLE);

    const Partner stored = repo().add(partner(QStringLiteral("客戶甲"), false, true));
    // Taken after the one legitimate insert, so the later comparison covers the refused calls
    // alone.
    const QStringList before = data_snapshot(db());
    // Complements the snapshot: a write that stored identical values would leave the data equal
    // but still raise the commit count.
    const int commits_before = commits();

    // Without an id the id message comes first, even when the roles are missing too.
    EXPECT_EQ(validation_message([&] { repo().update(partner(QStringLiteral("無 id"), false, false)); }),
        QStringLiteral("更新的往來對象必須帶 id"));
    // A copy of a valid stored partner with its single role removed, so the id check passes and
    // the role check is what refuses it.
    Partner no_role = stored;
    no_role.is_customer = false;
    EXPECT_EQ(validation_message([&] { repo().update(no_role); }), NO_ROLE);
    Partner ghost = stored;
    ghost.id = *stored.id + 10;
    EXPECT_EQ(validation_message([&] { repo().update(ghost); }), QStringLiteral("要更新的往來對象不存在"));

    EXPECT_EQ(data_snapshot(db()), before);
    EXPECT_EQ(commits(), commits_before);
}

TEST_F(PartnerRepositoryTest, UpdateWritesEveryStoredField)
{
    Partner p = repo().add(partner(QStringLiteral("客戶甲"), false, true));
    p.name = QStringLiteral("客戶乙");
    p.is_supplier = true;
    p.is_customer = false;
    p.phone = QStringLiteral("0912");
    p.is_active = false;
    EXPECT_EQ(repo().update(p), p);

    // An empty optional clears the stored value; it does not mean "leave unchanged".
    p.phone = std::nullopt;
    EXPECT_EQ(repo().update(p).phone, std::nullopt);
}

TEST_F(PartnerRepositoryTest, GetByNameIsExactAndPrefersTheLowestId)
{
    // The retired partner is added first and so has the lower id. It wins over the active one of
    // the same name, because activity plays no part in this lookup.
    const qint64 first = add(QStringLiteral("阿明"), true, false, false);
    add(QStringLiteral("阿明"), false, true);
    EXPECT_EQ(repo().get_by_name(QStringLiteral("阿明"))->id, first);  // retired ones included
    // The name is compared as given: a trailing space is not trimmed, and the beginning of a name
    // is not enough.
    EXPECT_FALSE(repo().get_by_name(QStringLiteral("阿明 ")).has_value());
    EXPECT_FALSE(repo().get_by_name(QStringLiteral("阿")).has_value());
}

TEST_F(PartnerRepositoryTest, GetOrCreateCompletesRolesWithoutASecondRow)
{
    const Partner created = repo().get_or_create(QStringLiteral("全球通訊"), true);
    EXPECT_TRUE(created.is_supplier);
    EXPECT_FALSE(created.is_customer);
    EXPECT_TRUE(created.is_active);
    EXPECT_FALSE(created.code || created.phone || created.note);

    // Asks for the customer role alone, yet the supplier role stays. Roles are added to an
    // existing partner and never taken away here.
    const Partner both = repo().get_or_create(QStringLiteral("全球通訊"), false, true);
    EXPECT_EQ(both.id, created.id);
    EXPECT_TRUE(both.is_supplier);
    EXPECT_TRUE(both.is_customer);
    EXPECT_EQ(rows("partners"), 1);

    // Already holding the asked role: returned as it is, without a write.
    const int commits_before = commits();
    EXPECT_EQ(repo().get_or_create(QStringLiteral("全球通訊"), true), both);
    EXPECT_EQ(commits(), commits_before);
}

TEST_F(PartnerRepositoryTest, GetOrCreateKeepsARetiredPartnerRetired)
{
    const qint64 retired = add(QStringLiteral("舊客"), true, false, false);
    // Completing the roles does not bring the partner back into use, so a caller may receive an
    // inactive one.
    const Partner found = repo().get_or_create(QStringLiteral("舊客"), false, true);
    EXPECT_EQ(found.id, retired);
    EXPECT_FALSE(found.is_active);
    EXPECT_TRUE(found.is_supplier && found.is_customer);
}

TEST_F(PartnerRepositoryTest, GetOrCreateWithoutARoleIsRefused)
{
    // Both role arguments default to false, so a call with just a name asks for no role and is
    // refused before a row is created.
    EXPECT_EQ(validation_message([&] { repo().get_or_create(QStringLiteral("誰")); }),
        QStringLiteral("get_or_create 必須指定至少一種角色"));
    EXPECT_EQ(rows("partners"), 0);
}

TEST_F(PartnerRepositoryTest, ListAllFiltersByRoleAndActivityInNameOrder)
{
    add(QStringLiteral("b 供應"), true, false);
    add(QStringLiteral("a 兩者"), true, true);
    add(QStringLiteral("c 客戶停用"), false, true, false);
    add(QStringLiteral("B 客戶"), false, true);
    add(QStringLiteral("a 兩者"), false, true);  // same name: ties by id

    const QList<Partner> all = repo().list_all(std::nullopt, true);
    // Ordered by character code: "B" (0x42) comes before "a" (0x61), then "b" and "c". A null role
    // means no filter, and the second argument adds the retired partners.
    EXPECT_EQ(names(all), (QStringList {"B 客戶", "a 兩者", "a 兩者", "b 供應", "c 客戶停用"}));
    EXPECT_LT(*all[1].id, *all[2].id);
    EXPECT_EQ(names(repo().list_all()), (QStringList {"B 客戶", "a 兩者", "a 兩者", "b 供應"}));
    // A partner with both roles appears under either filter. Here just one "a 兩者" is listed,
    // because the second of that name is a customer only.
    EXPECT_EQ(names(repo().list_all(QStringLiteral("supplier"))), (QStringList {"a 兩者", "b 供應"}));
    EXPECT_EQ(names(repo().list_all(QStringLiteral("customer"), true)),
        (QStringList {"B 客戶", "a 兩者", "a 兩者", "c 客戶停用"}));
}

TEST_F(PartnerRepositoryTest, ListAllRefusesAnUnknownRoleWithoutTouchingSql)
{
    add(QStringLiteral("甲"), true, false);
    // The role must match exactly, so "Supplier" with a capital is refused, and other text ends up
    // in the message instead of in the statement. An empty string is also an unknown role; leaving
    // the filter off takes a null optional.
    for (const QString &role : {QStringLiteral("Supplier"), QStringLiteral("is_supplier = 1 OR 1"),
             QStringLiteral("1=1; DROP TABLE partners; --"), QString()}) {
        EXPECT_EQ(validation_message([&] { repo().list_all(role); }), QStringLiteral("未知的角色：") + role);
    }
    EXPECT_EQ(rows("partners"), 1);
}

TEST_F(PartnerRepositoryTest, DeactivateAndReactivateKeepHistory)
{
    const qint64 id = add(QStringLiteral("甲"), true, false);
    // Being an item's default supplier counts as one reference, and retiring the partner leaves it
    // in place.
    const qint64 item_id = add_item(QStringLiteral("PRT-1"), id);
    repo().deactivate(id);
    EXPECT_FALSE(repo().get(id)->is_active);
    EXPECT_EQ(repo().reference_count(id), 1);
    repo().reactivate(id);
    EXPECT_TRUE(repo().get(id)->is_active);
    EXPECT_EQ(count("SELECT default_supplier_id FROM items WHERE id = ?", item_id), id);

    const QStringList before = data_snapshot(db());
    // An unknown id is ignored by both calls, without an exception or a change to the data.
    repo().deactivate(id + 100);
    repo().reactivate(id + 100);
    EXPECT_EQ(data_snapshot(db()), before);
}

// Each referencing column alone keeps a partner from being deleted.
TEST_F(PartnerRepositoryTest, AnyReferenceBlocksDelete)
{
    const QString refused = QStringLiteral("此往來對象已有交易或被料件參照，無法刪除（請改用「停用」）");
    const qint64 item_id = add_item(QStringLiteral("PRT-0"));
    // Each function creates one reference through a different column: an item's default supplier,
    // a ledger row's supplier, its customer, a work order's customer and a serial unit's customer.
    // The partner id is worked into the order and serial numbers to keep them distinct. A new
    // column that refers to partners needs an entry here.
    const std::function<void(qint64)> refer[] = {
        [&](qint64 p) { add_item(QStringLiteral("PRT-%1").arg(p), p); },
        [&](qint64 p) { add_row(item_id, "purchase", 1, p, std::nullopt); },
        [&](qint64 p) { add_row(item_id, "sale", -1, std::nullopt, p); },
        [&](qint64 p) {
            insert("INSERT INTO work_orders (order_no, customer_id) VALUES (?, ?)", QStringLiteral("RO-%1").arg(p), p);
        },
        [&](qint64 p) {
            insert("INSERT INTO serial_units (item_id, serial_no, customer_id) VALUES (?, ?, ?)", item_id,
                QStringLiteral("SN-%1").arg(p), p);
        },
    };
    for (std::size_t i = 0; i < std::size(refer); ++i) {
        SCOPED_TRACE(i);
        // A new partner for each round, so its count of 1 can come from nothing but the reference
        // just made.
        const qint64 id = add(QStringLiteral("夥伴%1").arg(i), true, true);
        refer[i](id);
        EXPECT_EQ(repo().reference_count(id), 1);
        EXPECT_EQ(validation_message([&] { repo().delete_(id); }), refused);
        EXPECT_TRUE(repo().get(id).has_value());
    }

    const qint64 free = add(QStringLiteral("無往來"), false, true);
    EXPECT_EQ(repo().reference_count(free), 0);
    repo().delete_(free);
    EXPECT_FALSE(repo().get(free).has_value());
    repo().delete_(free);  // already gone: nothing happens
}

TEST_F(PartnerRepositoryTest, ALedgerRowNamingThePartnerTwiceCountsTwice)
{
    const qint64 id = add(QStringLiteral("甲"), true, true);
    // References are counted per column, not per row: this single purchase names the partner as
    // supplier and as customer, which makes 2.
    add_row(add_item(QStringLiteral("PRT-1")), "purchase", 2, id, id);
    EXPECT_EQ(repo().reference_count(id), 2);
}

TEST_F(PartnerRepositoryTest, MergeMovesEveryReferenceAndRemovesTheSource)
{
    // The source and target differ in role, phone and activity, so the checks after the merge can
    // tell which values were kept. Only the roles are combined.
    Partner supplier_rec = partner(QStringLiteral("供應商甲"), true, false);
    supplier_rec.phone = QStringLiteral("111");
    const qint64 supplier = *repo().add(supplier_rec).id;
    Partner customer_rec = partner(QStringLiteral("客戶乙"), false, true);
    customer_rec.phone = QStringLiteral("222");
    customer_rec.is_active = false;
    const Partner target_before = repo().add(customer_rec);
    const qint64 customer = *target_before.id;
    const qint64 bystander = add(QStringLiteral("旁人"), true, true);

    // The source ends up with four references: this item and three purchases. The target starts
    // with two sales, so after the merge it holds 4 + 2 = 6.
    const qint64 item_id = add_item(QStringLiteral("PRT-1"), supplier);
    for (int i = 0; i < 3; ++i)
        add_row(item_id, "purchase", 5, supplier, std::nullopt);
    add_row(item_id, "sale", -1, std::nullopt, customer);
    add_row(item_id, "sale", -1, std::nullopt, customer);
    // An unrelated partner on a row of its own, to show that merging leaves other references
    // alone. It fills both columns and therefore counts 2 before and after.
    add_row(item_id, "purchase", 1, bystander, bystander);

    ASSERT_EQ(repo().reference_count(supplier), 4);
    EXPECT_EQ(repo().merge(supplier, customer), 4);

    EXPECT_FALSE(repo().get(supplier).has_value());
    const Partner target = *repo().get(customer);
    EXPECT_TRUE(target.is_supplier && target.is_customer);
    // Everything else of the target stays its own.
    EXPECT_EQ(target.name, target_before.name);
    EXPECT_EQ(target.phone, QStringLiteral("222"));
    EXPECT_FALSE(target.is_active);
    EXPECT_EQ(repo().reference_count(customer), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inventory_transactions WHERE supplier_id = ?", customer), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM inventory_transactions WHERE customer_id = ?", customer), 2);
    EXPECT_EQ(count("SELECT default_supplier_id FROM items WHERE id = ?", item_id), customer);
    EXPECT_EQ(repo().reference_count(bystander), 2);
}

TEST_F(PartnerRepositoryTest, MergeCarriesWorkOrderAndSerialReferences)
{
    const qint64 source = add(QStringLiteral("來源"), false, true);
    const qint64 target = add(QStringLiteral("目標"), true, false);
    const qint64 item_id = add_item(QStringLiteral("PRT-1"));
    const qint64 order = insert("INSERT INTO work_orders (order_no, customer_id) VALUES ('RO-0001', ?)", source);
    const qint64 unit
        = insert("INSERT INTO serial_units (item_id, serial_no, customer_id) VALUES (?, 'SN1', ?)", item_id, source);

    // One work order and one serial unit make 2. The source is just a customer and the target just
    // a supplier, so the target gains the customer role and keeps its own.
    EXPECT_EQ(repo().merge(source, target), 2);
    EXPECT_EQ(count("SELECT customer_id FROM work_orders WHERE id = ?", order), target);
    EXPECT_EQ(count("SELECT customer_id FROM serial_units WHERE id = ?", unit), target);
    EXPECT_TRUE(repo().get(target)->is_customer);
    EXPECT_TRUE(repo().get(target)->is_supplier);
}

TEST_F(PartnerRepositoryTest, MergeRefusalsChangeNothing)
{
    const qint64 a = add(QStringLiteral("甲"), true, false);
    const qint64 b = add(QStringLiteral("乙"), false, true);
    add_item(QStringLiteral("PRT-1"), a);
    // Stored and then deleted, which gives an id that once was real, as when a partner is removed
    // before the merge is confirmed.
    const qint64 gone = add(QStringLiteral("丙"), false, true);
    repo().delete_(gone);
    const QStringList before = data_snapshot(db());

    EXPECT_EQ(validation_message([&] { repo().merge(a, a); }), QStringLiteral("來源與目標往來對象不可相同"));
    const QString missing = QStringLiteral("要合併的往來對象不存在（可能已被刪除）");
    // A missing partner is refused with the same message whether it is the target or the source.
    EXPECT_EQ(validation_message([&] { repo().merge(a, gone); }), missing);
    EXPECT_EQ(validation_message([&] { repo().merge(gone, b); }), missing);
    EXPECT_EQ(data_snapshot(db()), before);
}

TEST_F(PartnerRepositoryTest, MergeFailingHalfwayRollsEverythingBack)
{
    const qint64 source = add(QStringLiteral("來源"), true, true);
    const qint64 target = add(QStringLiteral("目標"), true, false);
    const qint64 item_id = add_item(QStringLiteral("PRT-1"), source);
    add_row(item_id, "purchase", 3, source, source);
    // The last step, deleting the source, fails after every reference moved.
    db().exec("CREATE TEMP TRIGGER refuse_partner_delete BEFORE DELETE ON partners"
              " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QStringList before = data_snapshot(db());

    EXPECT_THROW(repo().merge(source, target), SQLite::Exception);
    EXPECT_EQ(data_snapshot(db()), before);
    // One for the item and two for the purchase, which names the source in both columns.
    EXPECT_EQ(repo().reference_count(source), 3);
    // The role given to the target is rolled back along with the references.
    EXPECT_FALSE(repo().get(target)->is_customer);
    // A transaction left open would take in later writes, which would then wait for a commit that
    // never comes.
    EXPECT_FALSE(write_scope_open(db()));
}

TEST_F(PartnerRepositoryTest, MergeJoinsTheCallersUnitOfWork)
{
    const qint64 source = add(QStringLiteral("來源"), true, false);
    const qint64 target = add(QStringLiteral("目標"), false, true);
    add_item(QStringLiteral("PRT-1"), source);
    const QStringList before = data_snapshot(db());
    {
        // With a unit already open, merge works inside it and does not commit by itself. The outer
        // unit decides whether the change stays.
        UnitOfWork uow = repos().unit_of_work();
        EXPECT_EQ(repo().merge(source, target), 1);
        // Both partners still count as committed although the merge has already returned and
        // removed the source within the open unit.
        EXPECT_EQ(committed_rows("partners"), 2);  // nothing is stored before the unit commits
    }
    // The block ended without a commit, so the merge is undone completely.
    EXPECT_EQ(data_snapshot(db()), before);
}

}  // namespace
}  // namespace tolvane::test
