/*
 * Drives the serial-number repository against a real database: storing units, finding them by
 * scanned text, moving them between in_stock, sold and scrapped, and listing or counting them.
 * SetUp seeds two serial-tracked items and one purchase row, whose ids the tests pass to the
 * repository. Several refusal tests check the message or exception first and the stored rows after
 * it, so a refused call that still wrote something would show. Numbers are unique across items and
 * statuses, which is why a sold unit still blocks its number.
 */
#include "db/repository/serial_repository.h"

#include "db/repository/repo_fixture.h"
#include "db/repository/sql_values.h"
#include "models/errors.h"

#include <SQLiteCpp/Exception.h>

namespace tolvane::test {
namespace {

class SerialRepositoryTest : public RepoTest {
protected:
    void SetUp() override
    {
        // The base has to run first: it opens the database and builds the Repositories that insert
        // and repo() rely on.
        RepoTest::SetUp();
        phone = insert("INSERT INTO items (sku, name, track_serial) VALUES ('PHONE', 'phone', 1)");
        tablet = insert("INSERT INTO items (sku, name, track_serial) VALUES ('TAB', 'tablet', 1)");
        purchase = insert(
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity) VALUES (?, 'purchase', 5)", phone);
    }

    SerialRepository &repo() { return repos().serial; }

    // Binds the values in order to the question marks of sql. The returned row id belongs to the
    // latest insert on this connection, so it must be read before another insert runs.
    template <typename... Values> qint64 insert(const char *sql, const Values &...values)
    {
        SQLite::Statement stmt(db(), sql);
        bind_all(stmt, values...);
        stmt.exec();
        return db().getLastInsertRowid();
    }

    QStringList serials(const QList<ItemSerial> &units)
    {
        QStringList out;
        for (const ItemSerial &u : units)
            out << u.serial_no;
        return out;
    }

    qint64 phone = 0;
    qint64 tablet = 0;
    qint64 purchase = 0;
};

TEST_F(SerialRepositoryTest, AddStoresTheTrimmedNumberInStock)
{
    // The blank after \x1D also ends the hex escape; without it the digits that follow would be
    // read as part of the escape.
    const ItemSerial unit
        = repo().add(phone, QStringLiteral("\x1D 356938035643809\t"), purchase, QStringLiteral("黑色"));
    ASSERT_TRUE(unit.id.has_value());
    EXPECT_EQ(unit.item_id, phone);
    EXPECT_EQ(unit.serial_no, QStringLiteral("356938035643809"));
    EXPECT_EQ(unit.status, QStringLiteral("in_stock"));
    EXPECT_EQ(unit.purchase_txn_id, purchase);
    EXPECT_EQ(unit.note, QStringLiteral("黑色"));
    EXPECT_TRUE(unit.received_at.has_value());
    // The three optionals are joined with ||, so a single one that holds a value is enough to fail
    // this.
    EXPECT_FALSE(unit.sale_txn_id || unit.customer_id || unit.sold_at);
    EXPECT_EQ(repo().get(*unit.id), unit);

    // The scan lookup trims the same way, scanner separators included.
    EXPECT_EQ(repo().get_by_serial(QStringLiteral("  356938035643809\x1E\r\n")), unit);
    EXPECT_FALSE(repo().get_by_serial(QStringLiteral("35693803564380")).has_value());
}

TEST_F(SerialRepositoryTest, BlankNumbersAreRefused)
{
    // The list covers a null string, plain blanks, four separator characters and the full-width
    // space U+3000 mixed with a tab and a newline.
    for (const QString &blank :
        {QString(), QStringLiteral("   "), QStringLiteral("\x1C\x1D\x1E\x1F"), QStringLiteral("\u3000\t\n")}) {
        EXPECT_EQ(validation_message([&] { repo().add(phone, blank); }), QStringLiteral("序號不可空白"));
    }
    EXPECT_EQ(rows("serial_units"), 0);
}

TEST_F(SerialRepositoryTest, ANumberExistsOnceOverEveryItemAndStatus)
{
    const ItemSerial sold = repo().add(phone, QStringLiteral("SN1"));
    // The unit leaves stock before the snapshot is taken, so its number has to block new ones even
    // when it is sold.
    repo().mark_sold(*sold.id);
    const QStringList before = data_snapshot(db());

    // The second pair uses another item and padded text, so the number must be trimmed before it
    // is compared.
    for (const auto &[item_id, text] :
        {std::pair {phone, QStringLiteral("SN1")}, std::pair {tablet, QStringLiteral(" SN1 ")}}) {
        EXPECT_EQ(validation_message([&] { repo().add(item_id, text); }), QStringLiteral("序號「SN1」已存在"));
    }
    EXPECT_EQ(data_snapshot(db()), before);
    // Case matters: another number.
    EXPECT_EQ(repo().add(tablet, QStringLiteral("sn1")).serial_no, QStringLiteral("sn1"));
}

TEST_F(SerialRepositoryTest, OtherRefusalsAreNotReportedAsDuplicates)
{
    // An unknown item or purchase row is the database's own error, not "exists".
    EXPECT_THROW(repo().add(tablet + 100, QStringLiteral("SN1")), SQLite::Exception);
    EXPECT_THROW(repo().add(phone, QStringLiteral("SN1"), purchase + 100), SQLite::Exception);
    EXPECT_EQ(rows("serial_units"), 0);
    EXPECT_FALSE(write_scope_open(db()));
}

TEST_F(SerialRepositoryTest, AddManyStopsAtTheFirstFailure)
{
    const QList<ItemSerial> stored = repo().add_many(phone, {"B", "A"}, purchase);
    EXPECT_EQ(serials(stored), (QStringList {"B", "A"}));
    EXPECT_EQ(stored[1].purchase_txn_id, purchase);

    // Outside a unit of work the numbers before the failure stay: C and D are stored, the second C
    // is refused and E is not reached. The list then gives them newest first, as D, C.
    EXPECT_EQ(validation_message([&] {
        repo().add_many(tablet, {"C", "D", "C", "E"});
    }),
        QStringLiteral("序號「C」已存在"));
    EXPECT_EQ(serials(repo().list_by_item(tablet)), (QStringList {"D", "C"}));
}

TEST_F(SerialRepositoryTest, AddManyInsideAUnitOfWorkRollsBackWithIt)
{
    {
        // uow is destroyed at the end of the block without a commit, which undoes both inserts.
        // Until then a second connection must see no rows.
        UnitOfWork uow = repos().unit_of_work();
        repo().add_many(phone, {"A", "B"});
        EXPECT_EQ(committed_rows("serial_units"), 0);
    }
    EXPECT_EQ(rows("serial_units"), 0);
}

TEST_F(SerialRepositoryTest, ListsAreNewestFirstAndFilterByStatus)
{
    const QList<ItemSerial> units = repo().add_many(phone, {"P1", "P2", "P3", "P4"});
    repo().add(tablet, QStringLiteral("T1"));
    // units keeps the order passed in, so units[1] is P2 and units[2] is P3; P1 and P4 remain in
    // stock.
    repo().mark_sold(*units[1].id);
    repo().mark_scrapped(*units[2].id);

    EXPECT_EQ(serials(repo().list_by_item(phone)), (QStringList {"P4", "P3", "P2", "P1"}));
    EXPECT_EQ(serials(repo().list_in_stock(phone)), (QStringList {"P4", "P1"}));
    EXPECT_EQ(serials(repo().list_by_item(phone, QStringLiteral("sold"))), (QStringList {"P2"}));
    EXPECT_EQ(serials(repo().list_by_item(phone, QStringLiteral("scrapped"))), (QStringList {"P3"}));
    EXPECT_EQ(repo().count_in_stock(phone), 2);
    EXPECT_EQ(repo().count_in_stock(tablet), 1);
    EXPECT_EQ(repo().count_in_stock(tablet + 100), 0);
}

TEST_F(SerialRepositoryTest, MarkSoldReplacesTheSaleDataAndScrapKeepsIt)
{
    const qint64 customer = insert("INSERT INTO partners (name, is_customer) VALUES ('客', 1)");
    const qint64 sale
        = insert("INSERT INTO inventory_transactions (item_id, txn_type, quantity) VALUES (?, 'sale', -1)", phone);
    const ItemSerial unit = repo().add(phone, QStringLiteral("SN1"), purchase);

    const ItemSerial sold = repo().mark_sold(*unit.id, sale, customer, QStringLiteral("2026-03-01"));
    EXPECT_EQ(sold.status, QStringLiteral("sold"));
    EXPECT_EQ(sold.sale_txn_id, sale);
    EXPECT_EQ(sold.customer_id, customer);
    EXPECT_EQ(sold.sold_at, QStringLiteral("2026-03-01"));
    EXPECT_EQ(sold.purchase_txn_id, purchase);

    const ItemSerial scrapped = repo().mark_scrapped(*unit.id);
    EXPECT_EQ(scrapped.status, QStringLiteral("scrapped"));
    EXPECT_EQ(scrapped.sale_txn_id, sale);
    EXPECT_EQ(scrapped.customer_id, customer);
    EXPECT_EQ(scrapped.sold_at, QStringLiteral("2026-03-01"));

    // Absent values clear what was stored.
    const ItemSerial resold = repo().mark_sold(*unit.id);
    EXPECT_EQ(resold.status, QStringLiteral("sold"));
    EXPECT_FALSE(resold.sale_txn_id || resold.customer_id || resold.sold_at);
    EXPECT_EQ(resold.received_at, unit.received_at);
}

TEST_F(SerialRepositoryTest, StatusChangesOfAnUnknownUnitAreRefused)
{
    const QString missing = QStringLiteral("要更新的序號不存在");
    // No unit has been added here, so 42 matches no row.
    EXPECT_EQ(validation_message([&] { repo().mark_sold(42); }), missing);
    EXPECT_EQ(validation_message([&] { repo().mark_scrapped(42); }), missing);
}

}  // namespace
}  // namespace tolvane::test
