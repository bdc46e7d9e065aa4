/*
 * Builds database files of five older versions from SQL scripts, upgrades them and compares the
 * result with written-out rows and with a newly made file. build() writes the old file, upgrade()
 * runs initialize_database on it and hands back a new connection, and current_file() supplies the
 * model for the structure. rows() turns a query result into lines of text, the form in which most
 * data is compared. The last two tests cover upgrades that fail and the partner fold called
 * directly. Where one test goes through several files, the connections of one round are closed
 * before remove_db() clears the way for the next.
 */
#include "db/migrations.h"

#include "db/connection.h"
#include "db/init_db.h"
#include "models/errors.h"
#include "support/db_fixture.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Readable failure output for QString values.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tolvane {
namespace {

using test::data_snapshot;
using test::schema_path;
using test::schema_snapshot;

struct Fixture {
    const char *file;
    bool over_current_file;  // the script takes a new current file back to its version
    // The user_version that the script has to leave behind; build() asserts it, so a fixture
    // cannot pass for another version.
    int version;
};

const Fixture V5 {"v05_old_stock_views.sql", false, 5};
const Fixture V7 {"v07_free_text_customers.sql", false, 7};
const Fixture V11 {"v11_pre_warehouse.sql", false, 11};
const Fixture V16 {"v16_separate_partners.sql", false, 16};
// The one fixture that is laid over a current file. The other four scripts build their database
// from nothing.
const Fixture V19 {"v19_two_owner_attachments.sql", true, 19};

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    // A missing fixture is reported with its path, and the test goes on with an empty script.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Every row of the query as "v1|v2|...", NULL spelled out.
QStringList rows(SQLite::Database &db, const char *sql)
{
    SQLite::Statement query(db, sql);
    QStringList result;
    while (query.executeStep()) {
        QStringList values;
        for (int i = 0; i < query.getColumnCount(); ++i) {
            const SQLite::Column column = query.getColumn(i);
            // SQLite writes a real number with its point and an integer without, so "5.0" and "5"
            // also tell the stored types apart. An empty text gives an empty field, which keeps it
            // distinct from NULL.
            values << (column.isNull() ? QStringLiteral("NULL") : QString::fromUtf8(column.getText()));
        }
        result << values.join('|');
    }
    return result;
}

QString single(SQLite::Database &db, const char *sql)
{
    const QStringList result = rows(db, sql);
    // Any other number of rows gives a text such as "<0 rows>", so the failed comparison says what
    // happened and nothing is read from an empty list.
    return result.size() == 1 ? result.first() : QStringLiteral("<%1 rows>").arg(result.size());
}

QSet<QString> object_names(SQLite::Database &db)
{
    // The type is put before the name, so an index or a view cannot stand in for a table of the
    // same name.
    const QStringList names = rows(db, "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'");
    return QSet<QString>(names.begin(), names.end());
}

// The stored definition; a rebuilt table is stored with its name quoted.
QString table_sql(SQLite::Database &db, const QString &table)
{
    SQLite::Statement query(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, table.toStdString());
    if (!query.executeStep())
        return {};
    // Renaming a table makes SQLite store the new name in quotes. Without this replacement, a
    // table rebuilt under another name and then renamed would differ from a new one in its quotes
    // alone.
    return QString::fromUtf8(query.getColumn(0).getText())
        .replace("CREATE TABLE \"" + table + "\"", "CREATE TABLE " + table);
}

QStringList referenced_tables(SQLite::Database &db, const char *table)
{
    // The word table is an SQL keyword and needs the quotes as a column name. DISTINCT lists a
    // parent once even where several columns refer to it.
    SQLite::Statement query(db, "SELECT DISTINCT \"table\" FROM pragma_foreign_key_list(?) ORDER BY 1");
    query.bind(1, table);
    QStringList parents;
    while (query.executeStep())
        parents << QString::fromUtf8(query.getColumn(0).getText());
    return parents;
}

class LegacyUpgradeTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(data_dir()));
    }

    QString db_file() const { return path("inventory.db"); }

    void remove_db()
    {
        // The -wal and -shm files belong to the database beside them and must go with it, or
        // SQLite could find an old log next to the new file. Removing a file that is not there
        // does nothing, so the first round needs no special case.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(db_file() + suffix);
    }

    // The database the fixture describes, plus extra statements; written the
    // way the old program could have, with foreign keys off.
    void build(const Fixture &fixture, const QByteArray &extra = {})
    {
        // The file must be complete before the script runs, because that script changes tables
        // which are already there.
        if (fixture.over_current_file)
            initialize_database(db_file(), schema_path());
        // The line break keeps the extra statements apart from the script, even if it ends in a
        // comment without one.
        const QByteArray script = file_bytes(test::fixture_dir() + "/legacy/" + fixture.file) + '\n' + extra;
        // Opened directly and not through get_connection, because that turns foreign keys on.
        // SQLite leaves them off by default, so extra may add rows whose parent does not exist.
        SQLite::Database db(db_file().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(script.constData());
        ASSERT_EQ(db.execAndGet("PRAGMA user_version").getInt(), fixture.version);
    }

    std::unique_ptr<SQLite::Database> upgrade()
    {
        // The upgrade opens and closes the file by itself. The connection returned is a new one,
        // so the tests see what was stored and not the state of the upgrading connection.
        initialize_database(db_file(), schema_path());
        return get_connection(db_file());
    }

    // A new file at the current version, for comparing structures.
    std::unique_ptr<SQLite::Database> current_file()
    {
        const QString fresh = path("fresh/inventory.db");
        // Made once per test and reopened on later calls; it lies in a folder of its own, so
        // remove_db() leaves it alone.
        if (!QFile::exists(fresh))
            initialize_database(fresh, schema_path());
        return get_connection(fresh);
    }
};

TEST_F(LegacyUpgradeTest, Version7FileGainsWarehousesCostsAndPartnersFromFreeText)
{
    build(V7);
    // The cost snapshots follow a moving average. For item 1, 10 at 5.0 makes the first sale cost
    // 5.0 and leaves 6 worth 30; 10 more at 8.0 give 110 for 16, so the next sale costs 6.875.
    // Rows are replayed by txn_at, not by id: sale 9 is dated before item 2's first purchase and
    // gets 0.0, although it was entered last.
    auto db = upgrade();

    EXPECT_EQ(single(*db, "PRAGMA user_version"), "20");
    EXPECT_EQ(rows(*db, "SELECT id, name, is_active, is_default FROM warehouses"), QStringList {"1|店面|1|1"});

    // Every old row in the shop front; snapshots replayed: 5 and 6.875 in the
    // classic example, 0 for a sale before any purchase, null on inflows.
    EXPECT_EQ(rows(*db,
                  "SELECT id, item_id, txn_type, quantity, unit_cost, cogs_unit, unit_sell_price, supplier_id,"
                  " reference_no, work_order_id, customer_id, reason, operator, txn_at, created_at, warehouse_id"
                  " FROM inventory_transactions ORDER BY id"),
        (QStringList {
            "1|1|purchase|10|5.0|NULL|NULL|1|PO-001|NULL|NULL|NULL|阿志|2021-04-01 10:00:00|2021-04-01 10:00:00|1",
            "2|1|sale|-4|NULL|5.0|NULL|NULL|S-001|NULL|NULL|NULL|阿志|2021-04-02 10:00:00|2021-04-02 10:00:00|1",
            "3|1|purchase|10|8.0|NULL|NULL|1|PO-002|NULL|NULL|NULL|阿志|2021-04-03 10:00:00|2021-04-03 10:00:00|1",
            "4|1|sale|-2|NULL|6.875|NULL|NULL|S-002|NULL|NULL|NULL|阿志|2021-04-04 10:00:00|2021-04-04 10:00:00|1",
            "5|2|purchase|5|12.0|NULL|NULL|2|PO-003|NULL|NULL|NULL|NULL|2021-04-05 10:00:00|2021-04-05 10:00:00|1",
            "6|2|adjust|1|NULL|NULL|NULL|NULL|NULL|NULL|NULL|盤盈|NULL|2021-04-06 10:00:00|2021-04-06 10:00:00|1",
            "7|2|adjust|-1|NULL|12.0|NULL|NULL|NULL|NULL|NULL|盤虧|NULL|2021-04-06 10:00:00|2021-04-06 10:00:00|1",
            "8|2|scrap|-1|NULL|12.0|NULL|NULL|NULL|NULL|NULL|膨脹|NULL|2021-04-07 10:00:00|2021-04-07 10:00:00|1",
            "9|2|sale|-3|NULL|0.0|NULL|NULL|S-003|NULL|NULL|補登|NULL|2021-04-01 09:00:00|2021-04-08 10:00:00|1",
        }));
    // The rebuilt ledger has to accept the transfer type. The row also counts in the stock below:
    // item 1 has 10 - 4 + 10 - 2 = 14 from the old rows and 13 after it.
    db->exec("INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id)"
             " VALUES (1, 'transfer', -1, 1)");
    EXPECT_EQ(
        rows(*db, "SELECT item_id, stock_qty FROM v_current_stock ORDER BY item_id"), (QStringList {"1|13", "2|1"}));

    // Supplier ids kept; the free-text names became customers in order of first
    // use, and the one naming a supplier joined it.
    EXPECT_EQ(rows(*db,
                  "SELECT id, name, is_supplier, is_customer, code, tax_id, contact, phone, email, address,"
                  " note, is_active FROM partners ORDER BY id"),
        (QStringList {"1|大盛通訊|1|1|NULL|NULL|陳經理|02-2345-6789|NULL|NULL|NULL|1",
            "2|舊料行|1|0|NULL|NULL|NULL|NULL|NULL|NULL|停止往來|0",
            "3|王小明|0|1|NULL|NULL|NULL|NULL|NULL|NULL|NULL|1", "4|李大華|0|1|NULL|NULL|NULL|NULL|NULL|NULL|NULL|1"}));
    // Suppliers become partners with their own time stamps, not with the moment of the upgrade.
    EXPECT_EQ(rows(*db, "SELECT id, created_at, updated_at FROM partners WHERE id <= 2 ORDER BY id"),
        (QStringList {"1|2021-03-01 09:10:00|2021-03-01 09:10:00", "2|2021-03-02 10:00:00|2021-03-02 10:00:00"}));
    // The two customers made from free text have no older stamp to keep. Their time cannot be
    // known beforehand, so the test checks that both stamps are equal and have the shape of a
    // date.
    EXPECT_EQ(single(*db,
                  "SELECT COUNT(*) FROM partners WHERE id > 2 AND created_at = updated_at"
                  " AND created_at GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] *'"),
        "2");

    // Both orders of 王小明 point at one partner; blank names stay without one;
    // linking a customer is no edit, so updated_at stays.
    EXPECT_EQ(rows(*db,
                  "SELECT id, order_no, customer_id, device, fault, status, labor_cost, imei, warranty_days,"
                  " warranty_start, note, created_at, updated_at FROM work_orders ORDER BY id"),
        (QStringList {
            "1|WO-2104-001|3|iPhone 11|螢幕破裂|closed|0.0|NULL|0|NULL|NULL|2021-04-10 10:00:00|2021-04-11 15:00:00",
            "2|WO-2104-002|4|iPad 7|無法充電|repairing|0.0|NULL|0|NULL|NULL|2021-04-12 10:00:00|2021-04-12 10:30:00",
            "3|WO-2104-003|3|iPhone 8|電池老化|open|0.0|NULL|0|NULL|第二支|2021-04-13 10:00:00|2021-04-13 10:00:00",
            "4|WO-2104-004|NULL|Galaxy S10|NULL|open|0.0|NULL|0|NULL|NULL|2021-04-14 10:00:00|2021-04-14 10:00:00",
            "5|WO-2104-005|NULL|NULL|NULL|open|0.0|NULL|0|NULL|NULL|2021-04-15 10:00:00|2021-04-15 10:00:00",
            "6|WO-2104-006|1|iPhone X|進水|closed|0.0|NULL|0|NULL|NULL|2021-04-16 10:00:00|2021-04-16 18:00:00",
        }));
    // With the names moved to partners, the free-text column must be gone, so that there is one
    // place for a customer's name.
    EXPECT_FALSE(rows(*db, "SELECT name FROM pragma_table_info('work_orders')").contains("customer"));

    // Item 2 has an empty note and item 1 a null one; the rebuild has to carry over the
    // difference. The updated_at values are the old ones too, so copying a row must not count as
    // an edit.
    EXPECT_EQ(rows(*db,
                  "SELECT id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,"
                  " sale_warranty_days, track_serial, note, is_active, created_at, updated_at FROM items"),
        (QStringList {"1|LCD-IP11|iPhone 11 螢幕|OEM|1|1|片|A-01|2|0|0|NULL|1|2021-03-05 10:00:00|2021-03-06 11:00:00",
            "2|BAT-IP8|iPhone 8 電池|NULL|2|2|個|NULL|0|0|0||1|2021-03-05 10:05:00|2021-03-05 10:05:00"}));
    EXPECT_FALSE(rows(*db, "SELECT name FROM pragma_table_info('items')").contains("barcode_type"));
    // The supplier reference has to point at partners now. If it still named the old table, it
    // would lead to a table that the fold removes.
    EXPECT_EQ(referenced_tables(*db, "items"), (QStringList {"categories", "partners"}));
    EXPECT_EQ(rows(*db, "SELECT id, name, code, created_at FROM categories"),
        (QStringList {"1|螢幕|NULL|2021-03-01 09:00:00", "2|電池|NULL|2021-03-01 09:01:00"}));

    // Photos keep their ids and orders, and removed ids stay unused.
    EXPECT_EQ(rows(*db,
                  "SELECT id, work_order_id, inventory_transaction_id, item_id, file_path, caption, created_at"
                  " FROM attachments ORDER BY id"),
        (QStringList {"1|1|NULL|NULL|work_orders/1/a.jpg|進件|2021-04-10 10:05:00",
            "2|1|NULL|NULL|work_orders/1/b.jpg|NULL|2021-04-10 10:06:00",
            "4|3|NULL|NULL|work_orders/3/a.jpg|背蓋|2021-04-13 10:05:00"}));
    db->exec("INSERT INTO attachments (item_id, file_path) VALUES (1, 'items/1/a.jpg')");
    // The highest photo left is 4, yet the next id is 6. The rebuild therefore has to carry over
    // the table's id counter; counting on from the highest row would hand out 5 again.
    EXPECT_EQ(db->getLastInsertRowid(), 6);
}

TEST_F(LegacyUpgradeTest, Version11FileFoldsCustomersIntoSuppliersOfTheSameName)
{
    build(V11);
    // Item 2 shows that a purchase at 0.0 counts as a price and not as a missing one: 1 at 10.0
    // and 3 at 0.0 give 10 for 4 units, so its sale costs 2.5. Item 1 repeats the figures of the
    // version 7 file.
    auto db = upgrade();

    EXPECT_EQ(single(*db, "PRAGMA user_version"), "20");
    // Customer ids 3 and 4 became 4 and 5 (one statement, so 3 never goes on
    // to 5); a customer that no longer exists becomes null.
    EXPECT_EQ(rows(*db,
                  "SELECT id, item_id, txn_type, quantity, unit_cost, unit_sell_price, cogs_unit, supplier_id,"
                  " work_order_id, customer_id, warehouse_id FROM inventory_transactions ORDER BY id"),
        (QStringList {"1|1|purchase|10|5.0|9.0|NULL|3|NULL|NULL|1", "2|1|sale|-4|NULL|10.0|5.0|NULL|1|4|1",
            "3|1|purchase|10|8.0|12.0|NULL|3|NULL|NULL|1", "4|1|sale|-2|NULL|12.0|6.875|NULL|NULL|5|1",
            "5|1|sale|-1|NULL|12.0|6.875|NULL|NULL|NULL|1", "6|2|purchase|1|10.0|NULL|NULL|1|NULL|NULL|1",
            "7|2|purchase|3|0.0|NULL|NULL|1|NULL|NULL|1", "8|2|sale|-2|NULL|150.0|2.5|NULL|3|1|1"}));

    // 大盛通訊: the supplier's contact wins, the customer fills the gaps, and an
    // inactive customer leaves the active supplier active. 舊料行: an active
    // customer re-activates the supplier, and fills its blank contact.
    EXPECT_EQ(rows(*db,
                  "SELECT id, name, is_supplier, is_customer, code, tax_id, contact, phone, email, address, note,"
                  " is_active, created_at, updated_at FROM partners ORDER BY id"),
        (QStringList {
            "1|大盛通訊|1|1|NULL|12345678|陳經理|0912-000-111|ds@example.com|NULL|同業|1|2021-06-01 "
            "09:10:00|2021-06-01 09:10:00",
            "2|舊料行|1|1|NULL|NULL|林先生|04-2222-3333|NULL|台中市|停止往來|1|2021-06-01 09:20:00|2021-06-01 09:20:00",
            "3|永豐零件|1|0|NULL|NULL|林小姐|07-1234-5678|NULL|NULL|NULL|1|2021-06-01 09:30:00|2021-06-01 09:30:00",
            "4|王小明|0|1|NULL|NULL|NULL|0933-111-222|NULL|NULL|NULL|1|2021-07-04 10:00:00|2021-07-05 10:00:00",
            "5|陳阿姨|0|1|NULL|NULL|NULL|0955-666-777|NULL|高雄市|NULL|0|2021-07-06 10:00:00|2021-07-06 10:00:00",
        }));

    // The orders follow the same new ids as the ledger: customer 3 is now 4 and 4 is now 5, while
    // the customer who shares a supplier's name takes that supplier's id 1.
    EXPECT_EQ(rows(*db,
                  "SELECT id, order_no, customer_id, labor_cost, imei, warranty_days, warranty_start, updated_at"
                  " FROM work_orders ORDER BY id"),
        (QStringList {"1|WO-2108-001|4|800.0|356789012345678|90|2021-08-20|2021-08-20 17:00:00",
            "2|WO-2108-002|5|0.0|NULL|0|NULL|2021-08-21 10:00:00",
            "3|WO-2108-003|1|1200.0|NULL|30|NULL|2021-08-23 09:00:00",
            "4|WO-2108-004|NULL|0.0|NULL|0|NULL|2021-08-24 10:00:00"}));
    // Supplier ids do not change in the fold, so the default suppliers 3 and 1 stay as they were.
    EXPECT_EQ(rows(*db, "SELECT id, default_supplier_id, sale_warranty_days, track_serial, updated_at FROM items"),
        (QStringList {"1|3|0|0|2021-08-01 10:00:00", "2|1|0|0|2021-08-01 10:10:00"}));
    EXPECT_EQ(rows(*db, "SELECT id, work_order_id, inventory_transaction_id, item_id, file_path FROM attachments"),
        (QStringList {"1|1|NULL|NULL|work_orders/1/before.jpg", "2|3|NULL|NULL|work_orders/3/a.jpg"}));

    // The ledger keeps the reference-free ids its warehouse rebuild gave it.
    EXPECT_EQ(referenced_tables(*db, "inventory_transactions"), (QStringList {"items", "warehouses"}));
    EXPECT_EQ(referenced_tables(*db, "work_orders"), QStringList {"partners"});
}

TEST_F(LegacyUpgradeTest, Version16FileRebuildsEveryReferringTableWithoutLosingPhotos)
{
    build(V16);
    auto db = upgrade();
    // Open at the same time as the upgraded file; the two are separate files, so neither
    // connection blocks the other.
    auto fresh = current_file();

    // Suppliers keep ids 1 and 2, and customers without a supplier of the same name are added
    // behind them. The customer 大盛通訊 gets no row of its own but sets is_customer on partner 2.
    EXPECT_EQ(rows(*db,
                  "SELECT id, name, is_supplier, is_customer, code, tax_id, contact, phone, email, address, note,"
                  " is_active, created_at, updated_at FROM partners ORDER BY id"),
        (QStringList {
            "1|ACE 零件|1|0|ACE|NULL|張先生|02-8888-0000|NULL|NULL|NULL|1|2022-01-01 09:10:00|2022-01-01 09:10:00",
            "2|大盛通訊|1|1|DS|12345678|陳小姐|02-2345-6789|NULL|NULL|NULL|1|2022-01-01 09:20:00|2022-01-01 09:20:00",
            "3|王小明|0|1|NULL|NULL|NULL|0933-111-222|NULL|NULL|NULL|1|2022-02-01 10:00:00|2022-02-01 10:00:00",
            "4|林美玲|0|1|NULL|NULL|NULL|0988-123-456|mei@example.com|台北市|老客戶|1|2022-02-03 10:00:00|2022-02-04 "
            "10:00:00",
        }));
    // Customer 1 went to 3 and customer 3 to 4, not on to 4 and beyond; the
    // written snapshot 14000.5 is not recomputed.
    EXPECT_EQ(rows(*db,
                  "SELECT id, customer_id, cogs_unit, supplier_id, work_order_id, warehouse_id, reference_no"
                  " FROM inventory_transactions ORDER BY id"),
        (QStringList {"1|NULL|NULL|1|NULL|1|PO-201", "2|3|900.0|NULL|1|1|S-201", "3|NULL|NULL|2|NULL|1|PO-202",
            "4|4|14000.5|NULL|NULL|1|S-202", "5|NULL|NULL|NULL|NULL|1|TRF-AB12CD",
            "6|NULL|NULL|NULL|NULL|2|TRF-AB12CD"}));
    // Serial units hold a customer id too and must move with the ledger: unit 1 and its sale, row
    // 4, both end at customer 4. The ids of the purchase and the sale stay, or the unit would
    // point at other rows.
    EXPECT_EQ(rows(*db,
                  "SELECT id, item_id, serial_no, status, purchase_txn_id, sale_txn_id, customer_id, sold_at,"
                  " received_at, note FROM serial_units ORDER BY id"),
        (QStringList {"1|2|356700000000001|sold|3|4|4|2022-05-03|2022-04-02 10:00:00|NULL",
            "2|2|356700000000002|in_stock|3|NULL|NULL|NULL|2022-04-02 10:00:00|螢幕有刮痕"}));
    // Customer 2 shares a supplier's name and here happens to keep its number; order 3 shows that
    // an order without a customer gains none.
    EXPECT_EQ(rows(*db, "SELECT id, customer_id, labor_cost, updated_at FROM work_orders ORDER BY id"),
        (QStringList {
            "1|3|500.0|2022-05-02 16:00:00", "2|2|0.0|2022-05-03 10:00:00", "3|NULL|0.0|2022-05-04 10:00:00"}));
    EXPECT_EQ(rows(*db, "SELECT id, default_supplier_id, track_serial, updated_at FROM items ORDER BY id"),
        (QStringList {"1|1|0|2022-03-02 10:00:00", "2|2|1|2022-03-01 10:10:00"}));
    EXPECT_EQ(
        rows(*db, "SELECT field, value FROM field_options ORDER BY id"), (QStringList {"unit|台", "operator|阿志"}));

    // Dropping the old work orders and ledger with foreign keys on would have
    // cascaded these away.
    EXPECT_EQ(rows(*db,
                  "SELECT id, work_order_id, inventory_transaction_id, item_id, file_path, caption, created_at"
                  " FROM attachments ORDER BY id"),
        (QStringList {"1|1|NULL|NULL|work_orders/1/a.jpg|維修前|2022-05-01 10:05:00",
            "2|1|NULL|NULL|work_orders/1/b.jpg|維修後|2022-05-02 16:00:00",
            "3|2|NULL|NULL|work_orders/2/a.jpg|NULL|2022-05-03 10:05:00"}));
    // Uses the ledger owner on purpose, so the insert also shows that the rebuilt table accepts
    // this kind of photo.
    db->exec("INSERT INTO attachments (inventory_transaction_id, file_path) VALUES (1, 'transactions/1/a.jpg')");
    // The highest photo is 3 and the next id is 5, so the id counter has come through the rebuild
    // here as well.
    EXPECT_EQ(db->getLastInsertRowid(), 5);

    // The rebuilt tables are the current ones, with their indexes and triggers.
    for (const char *table : {"items", "inventory_transactions", "work_orders", "serial_units", "attachments"}) {
        SCOPED_TRACE(table);
        // Compares the stored text, so columns, their order, defaults, checks and references all
        // have to match. A table changed in the schema script needs the same wording in the
        // upgrade that rebuilds it.
        EXPECT_EQ(table_sql(*db, table), table_sql(*fresh, table));
    }
    // Equal in both directions: a lost index or trigger fails, and so does an old table or a
    // helper table left behind.
    EXPECT_EQ(object_names(*db), object_names(*fresh));
}

TEST_F(LegacyUpgradeTest, Version19AttachmentsGainTheItemOwner)
{
    build(V19);
    auto db = upgrade();
    auto fresh = current_file();

    EXPECT_EQ(rows(*db,
                  "SELECT id, work_order_id, inventory_transaction_id, item_id, file_path, caption, created_at"
                  " FROM attachments ORDER BY id"),
        (QStringList {"1|1|NULL|NULL|work_orders/1/a.jpg|進件|2023-03-01 10:05:00",
            "3|NULL|1|NULL|transactions/1/a.jpg|到貨|2023-02-01 10:05:00"}));
    // This table is compared by its full text because it is the one that the step from 19
    // rebuilds.
    EXPECT_EQ(table_sql(*db, "attachments"), table_sql(*fresh, "attachments"));
    EXPECT_EQ(object_names(*db), object_names(*fresh));

    db->exec("INSERT INTO attachments (item_id, file_path) VALUES (1, 'items/1/a.jpg')");
    // Ids 1 and 3 are kept, with the gap at 2, and counting goes on at 4.
    EXPECT_EQ(db->getLastInsertRowid(), 4);
    // The row names a work order and an item at once; the new owner column must fall under the
    // same rule against two owners.
    EXPECT_THROW(db->exec("INSERT INTO attachments (work_order_id, item_id, file_path) VALUES (1, 1, 'x.jpg')"),
        SQLite::Exception);
}

// Views hold no data: an old file's stock views give way to the current
// ones, even where they name a column an upgrade step drops.
TEST_F(LegacyUpgradeTest, OldStockViewsAreReplacedByTheCurrentOnes)
{
    build(V5);
    auto db = upgrade();
    auto fresh = current_file();

    const char *views = "SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY name";
    // The definitions are compared as text, so an old view that merely has the right name does not
    // pass.
    EXPECT_EQ(rows(*db, views), rows(*fresh, views));
    // SELECT * fixes the columns and their order as well as the values; readers that fetch by
    // position depend on both.
    EXPECT_EQ(rows(*db, "SELECT * FROM v_current_stock ORDER BY item_id"),
        (QStringList {"1|LCD-IP8|iPhone 8 螢幕|NULL|片|A-01|1|3|2", "3|BAT-IP8|iPhone 8 電池|NULL|個|NULL|NULL|2|0"}));
    EXPECT_EQ(rows(*db, "SELECT item_id, stock_qty FROM v_low_stock ORDER BY item_id"), (QStringList {"1|2", "3|0"}));
    // Item 3 has no stock and does not appear here, although the current stock view lists it with
    // 0.
    EXPECT_EQ(rows(*db, "SELECT * FROM v_stock_by_warehouse"), QStringList {"1|1|LCD-IP8|iPhone 8 螢幕|2"});
    EXPECT_FALSE(rows(*db, "SELECT name FROM pragma_table_info('items')").contains("barcode_type"));
}

TEST_F(LegacyUpgradeTest, EveryFixtureEndsCurrentAndASecondRunChangesNothing)
{
    for (const Fixture &fixture : {V5, V7, V11, V16, V19}) {
        SCOPED_TRACE(fixture.file);
        // The rounds share one file name, so the files of the round before have to go first.
        remove_db();
        build(fixture);

        QStringList schema_after_first, data_after_first;
        {
            // Both connections end with this block, before the second upgrade opens the same file.
            auto db = upgrade();
            auto fresh = current_file();
            EXPECT_EQ(object_names(*db), object_names(*fresh));
            // One row would come back for each broken reference, so an empty result means that
            // every rebuilt table still points at existing rows.
            EXPECT_EQ(rows(*db, "PRAGMA foreign_key_check"), QStringList {});
            EXPECT_EQ(rows(*db, "PRAGMA integrity_check"), QStringList {"ok"});
            // The setting belongs to a connection and is not stored in the file, so this is what
            // get_connection gives its callers after an upgrade.
            EXPECT_EQ(single(*db, "PRAGMA foreign_keys"), "1");
            schema_after_first = schema_snapshot(*db);
            data_after_first = data_snapshot(*db);
        }

        auto db = upgrade();
        // The second run finds version 20 and must leave even the stored SQL text as it is, not
        // just the same names.
        EXPECT_EQ(schema_snapshot(*db), schema_after_first);
        EXPECT_EQ(data_snapshot(*db), data_after_first);
        EXPECT_EQ(single(*db, "PRAGMA user_version"), "20");
    }
}

TEST_F(LegacyUpgradeTest, ReferenceViolationFailsWithItsMessageAndKeepsTheOldTables)
{
    struct Case {
        const char *label;
        Fixture fixture;
        QByteArray extra;
        QString message;
        bool in_first_transaction;  // else the fold, after the column steps committed
    };
    // The brackets hold what foreign_key_check reports: table, row id, parent table and number of
    // the foreign key. Row 9 is the one added by extra, pointing at a parent 99 that does not
    // exist. The last case differs: its note is valid until the fold drops suppliers, and this
    // foreign table then refers to nothing.
    const Case cases[] = {
        {"ledger rebuilt with warehouses", V11,
            "INSERT INTO inventory_transactions (id, item_id, txn_type, quantity) VALUES (9, 99, 'purchase', 1);",
            "inventory_transactions 重建後 foreign_key_check 失敗：(inventory_transactions, 9, items, 1)", true},
        {"attachments given a ledger owner", V16,
            "INSERT INTO attachments (id, work_order_id, file_path) VALUES (9, 99, 'work_orders/99/a.jpg');",
            "attachments 重建後 foreign_key_check 失敗：(attachments, 9, work_orders, 1)", true},
        {"attachments given an item owner", V19,
            "INSERT INTO attachments (id, inventory_transaction_id, file_path) VALUES (9, 99, "
            "'transactions/99/a.jpg');",
            "attachments v20 重建後 foreign_key_check 失敗：(attachments, 9, inventory_transactions, 1)", true},
        {"partner fold", V16,
            "CREATE TABLE supplier_notes (id INTEGER PRIMARY KEY, supplier_id INTEGER REFERENCES suppliers(id));"
            "INSERT INTO supplier_notes VALUES (1, 2);",
            "partners 遷移後 foreign_key_check 失敗：(supplier_notes, 1, suppliers, 0)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        remove_db();
        build(c.fixture, c.extra);
        QStringList schema_before, data_before, old_partners_before;
        {
            auto db = get_connection(db_file());
            schema_before = schema_snapshot(*db);
            data_before = data_snapshot(*db);
            // Snapshot lines begin with the table's name, so this keeps the rows of the two old
            // registers. In the fold case other tables have rightly changed by then, and the whole
            // snapshot could not be compared.
            old_partners_before = data_before.filter(QRegularExpression("^(suppliers|customers): "));
        }

        try {
            initialize_database(db_file(), schema_path());
            // Does not end the test, so the remaining cases and the checks of the file below still
            // run.
            ADD_FAILURE() << "the violation was accepted";
        } catch (const RuntimeError &error) {
            EXPECT_EQ(error.message(), c.message);
        }

        auto db = get_connection(db_file());
        // The new version is stamped after the last step. Even where earlier steps have been
        // committed, the file still says 16, and the next start takes up the upgrade again.
        EXPECT_EQ(single(*db, "PRAGMA user_version"), QString::number(c.fixture.version));
        if (c.in_first_transaction) {
            EXPECT_EQ(schema_snapshot(*db), schema_before);
            // These cases fail while everything is still in one transaction, so the file must be
            // what it was in full.
            EXPECT_EQ(data_snapshot(*db), data_before);
            continue;
        }
        // The fold rolled back alone: the old registers and their references
        // are intact, and so is the photo table the committed steps rebuilt.
        const QStringList data_after = data_snapshot(*db);
        EXPECT_EQ(data_after.filter(QRegularExpression("^(suppliers|customers): ")), old_partners_before);
        // The empty table comes from the committed script; the partners that the fold put into it
        // are gone again.
        EXPECT_EQ(single(*db, "SELECT COUNT(*) FROM partners"), "0");
        // The items must still refer to suppliers, since that is where their supplier ids lead
        // until a fold succeeds.
        EXPECT_EQ(referenced_tables(*db, "items"), (QStringList {"categories", "suppliers"}));
        // The helper table for the new customer ids has to go with the rollback, or the next
        // attempt would meet it.
        EXPECT_FALSE(db->tableExists("_customer_id_map"));
        // The query needs the item_id column, so it shows that the rebuilt photo table was kept as
        // well as its three rows.
        EXPECT_EQ(single(*db, "SELECT COUNT(*) FROM attachments WHERE item_id IS NULL"), "3");
    }
}

TEST_F(LegacyUpgradeTest, FoldCommitsPendingWorkFirstAndTurnsForeignKeysBackOn)
{
    const QByteArray script = file_bytes(schema_path());
    {
        SCOPED_TRACE("called with the column steps still uncommitted");
        build(V16);
        auto db = get_connection(db_file());
        db->exec("BEGIN IMMEDIATE");
        warehouse_prestep(*db);
        db->exec(script.constData());
        run_column_upgrades(*db, script);

        fold_legacy_partners(*db, script);

        // A value other than 0 means that no transaction is open, so the fold has ended its own as
        // well as the one it was given.
        EXPECT_NE(sqlite3_get_autocommit(db->getHandle()), 0);
        EXPECT_EQ(single(*db, "PRAGMA foreign_keys"), "1");
        EXPECT_EQ(single(*db, "SELECT COUNT(*) FROM partners"), "4");
        // Fewer than three would mean that the foreign keys were still on when the old orders and
        // ledger were dropped.
        EXPECT_EQ(single(*db, "SELECT COUNT(*) FROM attachments"), "3");
        EXPECT_FALSE(db->tableExists("suppliers"));
    }
    {
        SCOPED_TRACE("failing");
        remove_db();
        build(V16,
            "CREATE TABLE supplier_notes (id INTEGER PRIMARY KEY, supplier_id INTEGER REFERENCES suppliers(id));"
            "INSERT INTO supplier_notes VALUES (1, 2);");
        auto db = get_connection(db_file());
        // Run here without a transaction, so the partners table is already stored when the fold
        // starts and the failure can undo nothing but the fold's own work.
        db->exec(script.constData());

        EXPECT_THROW(fold_legacy_partners(*db, script), RuntimeError);

        // After the exception the connection has to be usable at once: no transaction left open,
        // and foreign keys checked again for whatever the caller does next.
        EXPECT_NE(sqlite3_get_autocommit(db->getHandle()), 0);
        EXPECT_EQ(single(*db, "PRAGMA foreign_keys"), "1");
        // Both old registers are still there, so a later attempt can start from the full data.
        EXPECT_TRUE(db->tableExists("suppliers"));
        EXPECT_TRUE(db->tableExists("customers"));
        EXPECT_EQ(single(*db, "SELECT COUNT(*) FROM attachments"), "3");
    }
}

}  // namespace
}  // namespace tolvane
