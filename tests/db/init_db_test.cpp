/*
 * Runs the database start-up steps on temporary files and compares each file before and after, by
 * schema snapshot, data snapshot or raw bytes. InitDbTest starts from an empty folder,
 * InitDbAgainTest from a database that its base has already made and opened. A test closes its own
 * connection before it hands the file to initialize_database or prepare_database, then looks at
 * the result through a new one. The mark returned by prepare_database ties two starts together:
 * passed back in, it decides whether the full step runs again.
 */
#include "db/connection.h"
#include "db/default_warehouse.h"
#include "db/init_db.h"
#include "models/errors.h"
#include "support/db_fixture.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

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
using ::testing::StartsWith;

// Names beginning with sqlite_ belong to SQLite itself, such as the automatic indexes behind
// UNIQUE columns. They are left out so that the expected sets hold the program's own objects.
QSet<QString> names_of(SQLite::Database &db, const char *type)
{
    QSet<QString> names;
    SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'");
    query.bind(1, type);
    while (query.executeStep())
        names.insert(QString::fromUtf8(query.getColumn(0).getText()));
    return names;
}

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array. Callers assert that the first reading is
    // not empty, because two failed readings would otherwise compare as equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString write_script(const QString &path, const QByteArray &text)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text reaches the disk when the local QFile is destroyed on return, so the caller can
    // pass the path straight on to initialize_database.
    file.write(text);
    return path;
}

// (id, name, is_active, is_default) of every warehouse, by id.
using WarehouseRow = std::tuple<std::int64_t, QString, int, int>;
std::vector<WarehouseRow> warehouses(SQLite::Database &db)
{
    std::vector<WarehouseRow> rows;
    SQLite::Statement query(db, "SELECT id, name, is_active, is_default FROM warehouses ORDER BY id");
    while (query.executeStep()) {
        rows.emplace_back(query.getColumn(0).getInt64(), QString::fromUtf8(query.getColumn(1).getText()),
            query.getColumn(2).getInt(), query.getColumn(3).getInt());
    }
    return rows;
}

class InitDbTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the folder is made, because some tests open the
        // database themselves before any initialisation and SQLite creates a missing file but no
        // missing folder.
        DataDirTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(data_dir()));
    }
    QString db_file() const { return path("inventory.db"); }
};

TEST_F(InitDbTest, NewFileEndsAtCurrentVersionWithOnlyTheShopFront)
{
    // A new SQLite file has user_version 0, so initialize_database meets an existing empty file
    // here, not a missing one.
    EXPECT_EQ(get_schema_version(db_file()), 0);  // and creates the file

    initialize_database(db_file(), schema_path());

    // The number is written out beside the constant on purpose: raising SCHEMA_VERSION fails here
    // until the expectations below are looked at again.
    EXPECT_EQ(SCHEMA_VERSION, 20);
    EXPECT_EQ(get_schema_version(db_file()), 20);
    auto db = get_connection(db_file());
    // Whole sets are compared, so an object too many fails just like one that is missing. A new
    // table, view, trigger or index has to be entered in these lists.
    EXPECT_EQ(names_of(*db, "table"),
        (QSet<QString> {"categories", "partners", "warehouses", "items", "inventory_transactions", "work_orders",
            "serial_units", "attachments", "label_specs", "field_options", "summary_item_figures", "summary_ledger"}));
    EXPECT_EQ(names_of(*db, "view"), (QSet<QString> {"v_current_stock", "v_low_stock", "v_stock_by_warehouse"}));
    EXPECT_EQ(names_of(*db, "trigger"),
        (QSet<QString> {"trg_items_updated_at", "trg_work_orders_updated_at", "trg_summary_insert",
            "trg_summary_delete", "trg_summary_update"}));
    EXPECT_EQ(names_of(*db, "index"),
        (QSet<QString> {"idx_items_category", "idx_txn_item", "idx_txn_item_type", "idx_txn_at", "idx_txn_type",
            "idx_txn_warehouse", "idx_txn_customer", "idx_txn_customer_type_at", "idx_txn_supplier",
            "idx_txn_item_stock", "idx_txn_warehouse_stock", "idx_txn_item_at", "idx_txn_item_supplier",
            "idx_txn_work_order", "idx_txn_type_item", "idx_txn_type_at", "idx_work_orders_created_at",
            "idx_serial_item", "idx_attachments_work_order", "idx_attachments_txn", "idx_attachments_item"}));

    const QStringList rows = data_snapshot(*db);
    // Stops the test on another count, since both rows are indexed below. It also shows that a new
    // file is seeded with nothing beyond these two rows.
    ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
    EXPECT_EQ(rows[0], "summary_ledger: 1|0|0|0|0.0|0.0");  // the empty ledger's summary, current
    // The row has more columns after these, and the test leaves their values open.
    EXPECT_THAT(rows[1].toStdString(), StartsWith("warehouses: 1|店面|1|1|"));
    EXPECT_EQ(db->execAndGet("PRAGMA journal_mode").getString(), "wal");
}

TEST_F(InitDbTest, DefaultScriptIsBesideTheProgram)
{
    EXPECT_EQ(default_schema_path(), QCoreApplication::applicationDirPath() + "/schema.sql");
}

TEST_F(InitDbTest, MissingScriptIsAClearErrorAndCreatesNoDatabase)
{
    const QString missing = path("nowhere/schema.sql");
    // The message is part of what is tested, so the exception is caught by hand; FAIL() covers the
    // path where nothing is thrown.
    try {
        initialize_database(db_file(), missing);
        FAIL() << "a missing script was accepted";
    } catch (const RuntimeError &error) {
        EXPECT_THAT(error.message().toStdString(),
            StartsWith(QString("無法讀取資料庫結構檔 " + QDir::toNativeSeparators(missing) + "：").toStdString()));
    }
    // Not even an empty file may remain, so the unreadable script has to be noticed before the
    // database is created.
    EXPECT_FALSE(QFile::exists(db_file()));
}

TEST_F(InitDbTest, FileOfANewerVersionIsRefusedAndLeftUntouched)
{
    {
        auto db = get_connection(db_file());
        db->exec("CREATE TABLE future_things (id INTEGER PRIMARY KEY); PRAGMA user_version = 21");
    }
    // The block above has closed its connection, so its writes are in the main file when the bytes
    // are read. Bytes are stricter than a snapshot: a changed header field or journal mode would
    // show as well.
    const QByteArray before = file_bytes(db_file());
    ASSERT_FALSE(before.isEmpty());

    try {
        initialize_database(db_file(), schema_path());
        FAIL() << "a version 21 file was accepted";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.message(),
            "資料庫 " + QDir::toNativeSeparators(db_file())
                + " 由較新版本的程式建立（schema v21），本版本只能開啟到 schema v20，請先更新程式。");
    }

    EXPECT_EQ(file_bytes(db_file()), before);
    // Reading the version works for a newer file too; the refusal belongs to initialize_database.
    EXPECT_EQ(get_schema_version(db_file()), 21);
}

TEST_F(InitDbTest, FailureInAnyStructuralStepLeavesTheFileAsItWas)
{
    const QByteArray good_script = file_bytes(schema_path());
    ASSERT_FALSE(good_script.isEmpty());
    struct Case {
        const char *label;
        bool existing;  // start from an initialised file holding data, else from nothing
        QByteArray script;
    };
    // The first script builds the whole schema and then hits a syntax error, so everything it made
    // has to vanish again. The second adds a table and a warehouse before it selects from a table
    // that does not exist.
    const Case cases[] = {
        {"new file, script breaks half-way", false, good_script + "\nCREATE TABLE broken (;"},
        {"existing file, script breaks after writing", true,
            "CREATE TABLE extra (id INTEGER); INSERT INTO warehouses (name) VALUES ('倉二'); SELECT * FROM no_such;"},
        // The script itself succeeds; the column upgrades then fail on the missing table.
        {"existing file, step after the script fails", true,
            "CREATE TABLE extra (id INTEGER); DROP TABLE attachments;"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The counter goes up here and is used again for the script's name, so case 2 works with
        // case2/inventory.db and script2.sql and inherits nothing from case 1.
        const QString db = path(QString("case%1/inventory.db").arg(++n));
        if (c.existing) {
            initialize_database(db, schema_path());
            auto conn = get_connection(db);
            conn->exec("INSERT INTO items (sku, name) VALUES ('A-1', '螢幕'); "
                       "INSERT INTO work_orders (order_no) VALUES ('WO-1'); "
                       "INSERT INTO attachments (work_order_id, file_path) VALUES (1, 'wo/1/a.jpg')");
        }
        // For a new file both lists stay empty, which is also what the snapshots of a fully rolled
        // back file have to give.
        QStringList schema_before, data_before;
        if (c.existing) {
            auto conn = get_connection(db);
            schema_before = schema_snapshot(*conn);
            data_before = data_snapshot(*conn);
        }
        const QString script = write_script(path(QString("script%1.sql").arg(n)), c.script);

        // The error of SQLite itself comes through here, unlike the program's RuntimeError for a
        // missing script or a newer file.
        EXPECT_THROW(initialize_database(db, script), SQLite::Exception);

        auto conn = get_connection(db);
        EXPECT_EQ(schema_snapshot(*conn), schema_before);
        EXPECT_EQ(data_snapshot(*conn), data_before);
        // The version has to be rolled back or left alone together with the tables: 0 for the file
        // that started from nothing, 20 for the one initialised before.
        EXPECT_EQ(conn->execAndGet("PRAGMA user_version").getInt(), c.existing ? 20 : 0);
    }
}

class InitDbAgainTest : public test::DbTest { };

TEST_F(InitDbAgainTest, SecondRunChangesNeitherSchemaNorData)
{
    // Puts rows into ten tables, so that a step which rewrites or drops one of them shows in the
    // data snapshot. The new warehouse gets id 2 because 店面 already has 1, and the purchase is
    // booked there.
    db().exec("INSERT INTO categories (name, code) VALUES ('螢幕', 'LCD');"
              "INSERT INTO partners (name, is_supplier) VALUES ('大盛', 1);"
              "INSERT INTO warehouses (name) VALUES ('倉庫');"
              "INSERT INTO items (sku, name, category_id, default_supplier_id) VALUES ('A-1', 'iPhone 螢幕', 1, 1);"
              "INSERT INTO work_orders (order_no, customer_id) VALUES ('WO-1', NULL);"
              "INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost, warehouse_id)"
              "  VALUES (1, 'purchase', 5, 120.5, 2);"
              "INSERT INTO serial_units (item_id, serial_no, purchase_txn_id) VALUES (1, 'SN1', 1);"
              "INSERT INTO attachments (item_id, file_path) VALUES (1, 'item/1/a.jpg');"
              "INSERT INTO field_options (field, value) VALUES ('unit', '片');"
              "INSERT INTO label_specs (name, page_width_mm, page_height_mm, label_width_mm, label_height_mm,"
              "  columns, rows, margin_top_mm, margin_left_mm, gap_x_mm, gap_y_mm)"
              "  VALUES ('A4 3x8', 210, 297, 70, 37, 3, 8, 0, 0, 0, 0)");
    const QStringList schema_before = schema_snapshot(db());
    const QStringList data_before = data_snapshot(db());
    close_db();

    initialize_database(db_path(), schema_path());

    reopen_db();
    EXPECT_EQ(schema_snapshot(db()), schema_before);
    EXPECT_EQ(data_snapshot(db()), data_before);
    EXPECT_EQ(get_schema_version(db_path()), SCHEMA_VERSION);
}

// The start-up's step skips the script only where a full run would find
// nothing to do; the schema cookie shows whether it ran (views and triggers
// are dropped and made anew at every full run).
TEST_F(InitDbAgainTest, PreparedStartSkipsTheStepsOnlyForTheSchemaTheLastFullRunLeft)
{
    close_db();
    // With no earlier mark the full step runs, and the mark it returns is the reference for the
    // rest of the test.
    const QByteArray mark = prepare_database(db_path(), {}, schema_path());
    ASSERT_FALSE(mark.isEmpty());
    const auto cookie = [this] {
        auto conn = get_connection(db_path());
        return conn->execAndGet("PRAGMA schema_version").getInt();
    };
    const auto change = [this](const char *sql) {
        auto conn = get_connection(db_path());
        conn->exec(sql);
    };

    const int before = cookie();
    // The same mark comes back, so a caller can store the return value after a quick start as well
    // as after a full one.
    EXPECT_EQ(prepare_database(db_path(), mark, schema_path()), mark);
    EXPECT_EQ(cookie(), before) << "a current file with its mark: nothing is rebuilt";

    struct Case {
        const char *label;
        const char *change;
        QByteArray last_mark;
    };
    // The first two cases leave the file alone and pass a wrong mark; the other three pass the
    // right mark and change the file. Each case ends with the file back at the program's schema,
    // so the next can start from it.
    const Case cases[] = {
        {"no mark kept", "", {}},
        {"another mark", "", "0123"},
        {"a trigger of someone else's", "CREATE TRIGGER trg_foreign AFTER INSERT ON items BEGIN SELECT 1; END", mark},
        {"a view replaced", "DROP VIEW v_low_stock; CREATE VIEW v_low_stock AS SELECT 1 AS x", mark},
        {"an older version stamp", "PRAGMA user_version = 19", mark},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        change(c.change);
        // Read after the change, because creating a trigger or view raises the counter too. A
        // value taken earlier would let the check below succeed without any rebuild.
        const int changed = cookie();
        EXPECT_EQ(prepare_database(db_path(), c.last_mark, schema_path()), mark) << "back to the program's schema";
        EXPECT_GT(cookie(), changed) << "the full step ran";
        auto conn = get_connection(db_path());
        EXPECT_FALSE(names_of(*conn, "trigger").contains("trg_foreign"));
        EXPECT_EQ(conn->execAndGet("PRAGMA user_version").getInt(), SCHEMA_VERSION);
    }

    // A file of the program before the ledger summary: its step adds it on
    // the quick path, and the mark returned covers it.
    change("DROP TABLE summary_item_figures; DROP TABLE summary_ledger; DROP TRIGGER trg_summary_insert;"
           " DROP TRIGGER trg_summary_delete; DROP TRIGGER trg_summary_update");
    {
        auto conn = get_connection(db_path());
        // The mark of the file without its summary, as a program that knew no summary would have
        // kept it. It matches the file, so the quick path is taken.
        const QByteArray before = schema_mark(*conn, read_schema_script(schema_path()));
        // Closes the connection before prepare_database opens the file.
        conn.reset();
        // Getting the old mark back shows that the summary tables and triggers were restored
        // exactly, and that the mark was taken after they were added.
        EXPECT_EQ(prepare_database(db_path(), before, schema_path()), mark);
    }

    // Data is not part of the mark: the default warehouse is ensured anyway.
    change("UPDATE warehouses SET is_default = 0");
    EXPECT_EQ(prepare_database(db_path(), mark, schema_path()), mark);
    reopen_db();
    // The mark matched, so the full step was skipped, and still the flag cleared above is set
    // again.
    EXPECT_EQ(warehouses(db()), (std::vector<WarehouseRow> {{1, "店面", 1, 1}}));
}

TEST_F(InitDbAgainTest, TwoFlaggedDefaultsSurviveARestartAndTheLowerIdCounts)
{
    db().exec("INSERT INTO warehouses (name, is_default) VALUES ('倉二', 1)");
    close_db();

    initialize_database(db_path(), schema_path());

    reopen_db();
    EXPECT_EQ(warehouses(db()), (std::vector<WarehouseRow> {{1, "店面", 1, 1}, {2, "倉二", 1, 1}}));
    // Both 1 and 2 are flagged; the call answers with the lower id and leaves the other flag
    // standing.
    EXPECT_EQ(ensure_default_warehouse(db()), 1);
}

TEST_F(InitDbAgainTest, DefaultWarehouseRule)
{
    using Rows = std::vector<WarehouseRow>;
    struct Case {
        const char *label;
        const char *setup;
        std::int64_t expected_id;
        Rows expected_rows;
    };
    // In the second case ids 7, 3 and 5 are inserted with no flag. Id 3 is chosen although it is
    // inactive and although 5 bears the shop front's name: neither the name nor is_active counts.
    // In the third case 4 wins over 2 because it is flagged, and over 6 because it is lower.
    const Case cases[] = {
        {"no warehouse at all: the shop front is made", "", 1, {{1, "店面", 1, 1}}},
        {"none flagged: the lowest id is flagged",
            "INSERT INTO warehouses (id, name, is_active) VALUES (7, '倉七', 1), (3, '倉三', 0), (5, '店面', 1)", 3,
            {{3, "倉三", 0, 1}, {5, "店面", 1, 0}, {7, "倉七", 1, 0}}},
        {"flagged ones win over lower ids, and extra flags stay",
            "INSERT INTO warehouses (id, name, is_default) VALUES (2, '倉二', 0), (4, '倉四', 1), (6, '倉六', 1)", 4,
            {{2, "倉二", 1, 0}, {4, "倉四", 1, 1}, {6, "倉六", 1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Never committed, so its destructor rolls the case back and the next one starts from the
        // same rows. It also means that ensure_default_warehouse is called inside an open
        // transaction and must not begin one of its own.
        SQLite::Transaction scope(db());
        db().exec("DELETE FROM warehouses");
        db().exec(c.setup);

        EXPECT_EQ(ensure_default_warehouse(db()), c.expected_id);
        EXPECT_EQ(warehouses(db()), c.expected_rows);
        // A second call finds the default and changes nothing.
        EXPECT_EQ(ensure_default_warehouse(db()), c.expected_id);
        EXPECT_EQ(warehouses(db()), c.expected_rows);
    }
}

}  // namespace
}  // namespace tolvane
