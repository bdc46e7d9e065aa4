/*
 * Checks the database schema itself by running plain SQL against it: constraints, cascading
 * deletes, id allocation, update triggers, stock views and the query plan for reading one item's
 * stock. SchemaTest adds one linked row to each of five tables, and StockViewTest builds on that
 * with more items and ledger rows. Row ids are written as literals throughout, so the order and
 * number of inserts in both SetUp methods decide what ids such as 1 and 2 mean. Refusals are
 * recognised by SQLite's extended error code, which tells the kinds of constraint apart.
 */
#include "support/db_fixture.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <tuple>
#include <vector>

namespace tolvane {
namespace {

// Returns the first column of the first row as an integer, so it serves for a single id as well as
// for COUNT(*). The query must yield a row, otherwise execAndGet throws.
std::int64_t count(SQLite::Database &db, const char *sql)
{
    return db.execAndGet(sql).getInt64();
}

// Item 1 with a purchase row 1, a supplier 1, a category 1 and work order 1,
// on top of the shop front warehouse 1.
class SchemaTest : public test::DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it provides the database and the shop front
        // warehouse that the ledger row names.
        DbTest::SetUp();
        // Referenced rows go in before the rows that name them: category and supplier before the
        // item, item before the ledger row. Foreign keys are enforced, so another order would be
        // refused. Each table then holds its new row under id 1, which the tests use as a literal.
        db().exec("INSERT INTO categories (name) VALUES ('螢幕');"
                  "INSERT INTO partners (name, is_supplier) VALUES ('大盛', 1);"
                  "INSERT INTO items (sku, name, category_id, default_supplier_id) VALUES ('A', '螢幕', 1, 1);"
                  "INSERT INTO work_orders (order_no) VALUES ('WO-1');"
                  "INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id)"
                  "  VALUES (1, 'purchase', 5, 1)");
    }
};

// Each pair differs only in the value a rule refuses, so an accepted first
// statement shows that the refusal comes from that rule and not a typo.
TEST_F(SchemaTest, TableRulesRefuseBadRows)
{
    // code is an extended SQLite result code. The plain code is SQLITE_CONSTRAINT for check,
    // unique and foreign key failures alike and would not show which rule fired.
    struct Case {
        const char *label;
        const char *accepted;
        const char *refused;
        int code;
    };
    // Both statements of a case run in the same transaction, so the accepted row still exists when
    // the refused one runs. Some cases need that: the field option pair is the same statement
    // twice, and the serial number case first creates item 2 and S1 on item 1, then tries S1 on
    // item 2. Other unique cases collide with set-up rows such as sku A or WO-1. For limits at
    // zero the accepted value is the boundary itself: a unit cost of 0 passes and -0.01 does not.
    const Case cases[] = {
        {"ledger quantity 0",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id) VALUES (1, 'sale', -1, 1)",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id) VALUES (1, 'sale', 0, 1)",
            SQLITE_CONSTRAINT_CHECK},
        {"ledger type unknown",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity) VALUES (1, 'transfer', 1)",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity) VALUES (1, 'gift', 1)",
            SQLITE_CONSTRAINT_CHECK},
        {"ledger negative cost",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost) VALUES (1, 'purchase', 1, 0)",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost) VALUES (1, 'purchase', 1, "
            "-0.01)",
            SQLITE_CONSTRAINT_CHECK},
        {"ledger negative sell price",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_sell_price) VALUES (1, 'sale', -1, "
            "0)",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_sell_price) VALUES (1, 'sale', -1, "
            "-5)",
            SQLITE_CONSTRAINT_CHECK},
        {"ledger negative cost of goods",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, cogs_unit) VALUES (1, 'sale', -1, 3.5)",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, cogs_unit) VALUES (1, 'sale', -1, -3.5)",
            SQLITE_CONSTRAINT_CHECK},
        {"ledger unknown item",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity) VALUES (1, 'adjust', 2)",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity) VALUES (99, 'adjust', 2)",
            SQLITE_CONSTRAINT_FOREIGNKEY},
        {"ledger unknown warehouse",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id) VALUES (1, 'adjust', 2, 1)",
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id) VALUES (1, 'adjust', 2, 9)",
            SQLITE_CONSTRAINT_FOREIGNKEY},
        {"item flag 2", "INSERT INTO items (sku, name, track_serial) VALUES ('B', 'b', 1)",
            "INSERT INTO items (sku, name, track_serial) VALUES ('C', 'c', 2)", SQLITE_CONSTRAINT_CHECK},
        {"item active flag 2", "INSERT INTO items (sku, name, is_active) VALUES ('B', 'b', 0)",
            "INSERT INTO items (sku, name, is_active) VALUES ('C', 'c', 2)", SQLITE_CONSTRAINT_CHECK},
        {"item negative reorder point", "INSERT INTO items (sku, name, reorder_point) VALUES ('B', 'b', 0)",
            "INSERT INTO items (sku, name, reorder_point) VALUES ('C', 'c', -1)", SQLITE_CONSTRAINT_CHECK},
        {"item negative warranty", "INSERT INTO items (sku, name, sale_warranty_days) VALUES ('B', 'b', 0)",
            "INSERT INTO items (sku, name, sale_warranty_days) VALUES ('C', 'c', -1)", SQLITE_CONSTRAINT_CHECK},
        {"item sku taken", "INSERT INTO items (sku, name) VALUES ('B', 'b')",
            "INSERT INTO items (sku, name) VALUES ('A', 'a')", SQLITE_CONSTRAINT_UNIQUE},
        {"partner without a role", "INSERT INTO partners (name, is_supplier, is_customer) VALUES ('p', 0, 1)",
            "INSERT INTO partners (name, is_supplier, is_customer) VALUES ('q', 0, 0)", SQLITE_CONSTRAINT_CHECK},
        {"partner flag 2", "INSERT INTO partners (name, is_supplier, is_customer) VALUES ('p', 1, 1)",
            "INSERT INTO partners (name, is_supplier, is_customer) VALUES ('q', 2, 1)", SQLITE_CONSTRAINT_CHECK},
        {"warehouse default flag 2", "INSERT INTO warehouses (name, is_default) VALUES ('倉二', 0)",
            "INSERT INTO warehouses (name, is_default) VALUES ('倉三', 2)", SQLITE_CONSTRAINT_CHECK},
        {"warehouse name taken", "INSERT INTO warehouses (name) VALUES ('倉二')",
            "INSERT INTO warehouses (name) VALUES ('店面')", SQLITE_CONSTRAINT_UNIQUE},
        {"work order status unknown", "INSERT INTO work_orders (order_no, status) VALUES ('WO-2', 'repairing')",
            "INSERT INTO work_orders (order_no, status) VALUES ('WO-3', 'done')", SQLITE_CONSTRAINT_CHECK},
        {"work order number taken", "INSERT INTO work_orders (order_no) VALUES ('WO-2')",
            "INSERT INTO work_orders (order_no) VALUES ('WO-1')", SQLITE_CONSTRAINT_UNIQUE},
        {"serial status unknown", "INSERT INTO serial_units (item_id, serial_no, status) VALUES (1, 'S1', 'sold')",
            "INSERT INTO serial_units (item_id, serial_no, status) VALUES (1, 'S2', 'lost')", SQLITE_CONSTRAINT_CHECK},
        {"serial number taken on another item",
            "INSERT INTO items (sku, name) VALUES ('B', 'b'); "
            "INSERT INTO serial_units (item_id, serial_no) VALUES (1, 'S1')",
            "INSERT INTO serial_units (item_id, serial_no) VALUES (2, 'S1')", SQLITE_CONSTRAINT_UNIQUE},
        {"attachment with two owners", "INSERT INTO attachments (work_order_id, file_path) VALUES (1, 'a.jpg')",
            "INSERT INTO attachments (work_order_id, item_id, file_path) VALUES (1, 1, 'b.jpg')",
            SQLITE_CONSTRAINT_CHECK},
        {"attachment with three owners",
            "INSERT INTO attachments (inventory_transaction_id, file_path) VALUES (1, 'a.jpg')",
            "INSERT INTO attachments (work_order_id, inventory_transaction_id, item_id, file_path)"
            " VALUES (1, 1, 1, 'b.jpg')",
            SQLITE_CONSTRAINT_CHECK},
        {"attachment without owner", "INSERT INTO attachments (item_id, file_path) VALUES (1, 'a.jpg')",
            "INSERT INTO attachments (file_path) VALUES ('b.jpg')", SQLITE_CONSTRAINT_CHECK},
        {"attachment of an unknown work order",
            "INSERT INTO attachments (work_order_id, file_path) VALUES (1, 'a.jpg')",
            "INSERT INTO attachments (work_order_id, file_path) VALUES (9, 'b.jpg')", SQLITE_CONSTRAINT_FOREIGNKEY},
        {"field option stored twice", "INSERT INTO field_options (field, value) VALUES ('unit', '片')",
            "INSERT INTO field_options (field, value) VALUES ('unit', '片')", SQLITE_CONSTRAINT_UNIQUE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The destructor rolls back because commit is never called, also when continue leaves the
        // loop body early. That lets many cases reuse names such as B, WO-2 and S1 without
        // colliding. It also means a foreign key has to be checked at the statement: one deferred
        // to commit would never be reported here.
        SQLite::Transaction scope(db());  // rolled back after each case
        // A refused valid row is reported and the case skipped, since the second statement would
        // then prove nothing. The failure is not fatal, so the remaining cases still run.
        try {
            db().exec(c.accepted);
        } catch (const SQLite::Exception &error) {
            ADD_FAILURE() << "the valid row was refused: " << error.what();
            continue;
        }
        // A constraint failure undoes only its own statement and leaves the transaction open for
        // the rollback at the end of the case.
        try {
            db().exec(c.refused);
            ADD_FAILURE() << "the bad row was accepted";
        } catch (const SQLite::Exception &error) {
            EXPECT_EQ(error.getExtendedErrorCode(), c.code) << error.what();
        }
    }
}

TEST_F(SchemaTest, DeletingAnOwnerDeletesItsAttachments)
{
    // Set-up used id 1 in each owner table, so the new work order, item and ledger row all get id
    // 2. The ledger row belongs to item 1; if it belonged to item 2, it would block the deletion
    // of that item. Work order 1 gets an attachment that has to survive.
    db().exec("INSERT INTO work_orders (order_no) VALUES ('WO-2');"
              "INSERT INTO items (sku, name) VALUES ('B', 'b');"
              "INSERT INTO inventory_transactions (item_id, txn_type, quantity) VALUES (1, 'purchase', 1);"
              "INSERT INTO attachments (work_order_id, file_path) VALUES (1, 'wo/1/keep.jpg');"
              "INSERT INTO attachments (work_order_id, file_path) VALUES (2, 'wo/2/a.jpg');"
              "INSERT INTO attachments (work_order_id, file_path) VALUES (2, 'wo/2/b.jpg');"
              "INSERT INTO attachments (item_id, file_path) VALUES (2, 'item/2/a.jpg');"
              "INSERT INTO attachments (inventory_transaction_id, file_path) VALUES (2, 'txn/2/a.jpg')");
    // One case per kind of owner. The deletes add up, as nothing is rolled back between cases, and
    // the last check relies on that.
    const struct {
        const char *owner;
        const char *delete_sql;
        const char *remaining_sql;
    } cases[] = {
        {"work order", "DELETE FROM work_orders WHERE id = 2",
            "SELECT COUNT(*) FROM attachments WHERE work_order_id = 2"},
        {"item", "DELETE FROM items WHERE id = 2", "SELECT COUNT(*) FROM attachments WHERE item_id = 2"},
        {"ledger row", "DELETE FROM inventory_transactions WHERE id = 2",
            "SELECT COUNT(*) FROM attachments WHERE inventory_transaction_id = 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.owner);
        // Shows that there was something to delete; without it a mistyped owner id would give 0
        // before and after and still pass.
        ASSERT_GT(count(db(), c.remaining_sql), 0);
        db().exec(c.delete_sql);
        EXPECT_EQ(count(db(), c.remaining_sql), 0);
    }
    // Of the five attachments only the one on work order 1 is left, so the cascades took nothing
    // that belonged to another owner.
    EXPECT_EQ(QString::fromUtf8(db().execAndGet("SELECT group_concat(file_path) FROM attachments").getText()),
        "wo/1/keep.jpg");
}

TEST_F(SchemaTest, RowsOthersReferToCannotBeDeleted)
{
    // The sale becomes ledger row 2, next to purchase row 1 from set-up. The serial unit names
    // both, so each of its two references is tested by a delete of its own.
    db().exec("INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id)"
              "  VALUES (1, 'sale', -1, 1);"
              "INSERT INTO serial_units (item_id, serial_no, status, purchase_txn_id, sale_txn_id)"
              "  VALUES (1, 'IMEI-1', 'sold', 1, 2)");
    // Unlike attachments, these references refuse the delete instead of following it. Each refused
    // delete leaves the rows in place, so the cases can share one set of data.
    const struct {
        const char *label;
        const char *delete_sql;
    } cases[] = {
        {"ledger row a serial unit names as its purchase", "DELETE FROM inventory_transactions WHERE id = 1"},
        {"ledger row a serial unit names as its sale", "DELETE FROM inventory_transactions WHERE id = 2"},
        {"item with ledger rows", "DELETE FROM items WHERE id = 1"},
        {"partner an item names", "DELETE FROM partners WHERE id = 1"},
        {"category an item names", "DELETE FROM categories WHERE id = 1"},
        {"warehouse with ledger rows", "DELETE FROM warehouses WHERE id = 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            db().exec(c.delete_sql);
            ADD_FAILURE() << "the delete went through";
        } catch (const SQLite::Exception &error) {
            // A bare exception would also come from a misspelt table or column, so the code must
            // be that of a foreign key.
            EXPECT_EQ(error.getExtendedErrorCode(), SQLITE_CONSTRAINT_FOREIGNKEY) << error.what();
        }
    }
    // The counts confirm that the refused deletes removed no ledger row or serial unit along the
    // way.
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM inventory_transactions"), 2);
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM serial_units"), 1);
}

TEST_F(SchemaTest, AttachmentIdsAreNeverReused)
{
    // The row with the highest id is the one to delete. A plain integer primary key takes the
    // highest existing id plus one, so it would hand out 2 again here. A result of 3 shows that
    // used ids are remembered, as SQLite's AUTOINCREMENT does.
    db().exec("INSERT INTO attachments (item_id, file_path) VALUES (1, 'a.jpg');"
              "INSERT INTO attachments (item_id, file_path) VALUES (1, 'b.jpg');"
              "DELETE FROM attachments WHERE id = 2;"
              "INSERT INTO attachments (item_id, file_path) VALUES (1, 'c.jpg')");
    EXPECT_EQ(count(db(), "SELECT id FROM attachments WHERE file_path = 'c.jpg'"), 3);
}

TEST_F(SchemaTest, UpdatesStampUpdatedAtWithLocalNow)
{
    // Whole seconds with a space between date and time, the form datetime() produces. A format
    // with a T, fractions or a zone suffix does not match.
    const QRegularExpression local_timestamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    // Both rows use id 50, clear of the ids handed out in set-up, so the queries below can share
    // one literal.
    const struct {
        const char *table;
        const char *insert_sql;  // an old stamp; inserts do not fire the trigger
        const char *update_sql;
    } cases[] = {
        {"items", "INSERT INTO items (id, sku, name, updated_at) VALUES (50, 'T', 't', '2000-01-01 00:00:00')",
            "UPDATE items SET name = '新名稱' WHERE id = 50"},
        {"work_orders", "INSERT INTO work_orders (id, order_no, updated_at) VALUES (50, 'WO-T', '2000-01-01 00:00:00')",
            "UPDATE work_orders SET status = 'repairing' WHERE id = 50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // A table name cannot be bound as a parameter, so it is joined into the SQL text.
        const std::string table = c.table;
        db().exec(c.insert_sql);
        // The insert gives no created_at, so this reads the column's default, which must have the
        // same format as the stamp.
        const std::string created = db().execAndGet("SELECT created_at FROM " + table + " WHERE id = 50").getString();
        // Taken from SQLite just before the update, so both times come from the same clock in the
        // same format.
        const std::string before = db().execAndGet("SELECT datetime('now', 'localtime')").getString();

        db().exec(c.update_sql);

        const std::string stamped = db().execAndGet("SELECT updated_at FROM " + table + " WHERE id = 50").getString();
        // Comparing text works because the fields have a fixed width and run from year to second.
        // Equality is allowed because the update often falls in the same second. The old stamp
        // from 2000 sorts far below, so a trigger that does not fire fails here. In a time zone
        // ahead of UTC, a stamp in UTC would fail too.
        EXPECT_GE(stamped, before);
        EXPECT_TRUE(local_timestamp.match(QString::fromStdString(stamped)).hasMatch()) << stamped;
        EXPECT_TRUE(local_timestamp.match(QString::fromStdString(created)).hasMatch()) << created;
    }
}

// Item 1 "A": +5 in the shop front, -2 in warehouse 2, reorder point 3.
// Item 2 "B": no ledger rows. Item 3 "C": inactive with stock.
// Item 4 "D": 5 in stock, reorder point 1.
class StockViewTest : public SchemaTest {
protected:
    void SetUp() override
    {
        // Supplies item 1 and its +5 ledger row, and makes the items added below take ids 2, 3 and
        // 4.
        SchemaTest::SetUp();
        // Warehouse 2 is created before the ledger row that names it. B is given no reorder point
        // and takes the column default, which the tests expect to be 0.
        db().exec("INSERT INTO warehouses (name) VALUES ('倉二');"
                  "UPDATE items SET reorder_point = 3 WHERE id = 1;"
                  "INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id)"
                  "  VALUES (1, 'transfer', -2, 2);"
                  "INSERT INTO items (sku, name, unit) VALUES ('B', '電池', '顆');"
                  "INSERT INTO items (sku, name, is_active) VALUES ('C', '舊零件', 0);"
                  "INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id)"
                  "  VALUES (3, 'purchase', 4, 1);"
                  "INSERT INTO items (sku, name, reorder_point) VALUES ('D', '排線', 1);"
                  "INSERT INTO inventory_transactions (item_id, txn_type, quantity, warehouse_id)"
                  "  VALUES (4, 'purchase', 5, 1)");
    }

    // "sku=qty" per row, with the stored type of stock_qty when it is not an integer.
    QStringList rows(const char *sql)
    {
        QStringList out;
        SQLite::Statement query(db(), sql);
        while (query.executeStep()) {
            QString row = QString::fromUtf8(query.getColumn("sku").getText()) + "="
                + QString::number(query.getColumn("stock_qty").getInt64());
            // getInt64 converts silently, so a total stored as 3.0 would print as 3 and look
            // right. The stored type is checked separately to catch a view that returns a real
            // number.
            if (query.getColumn("stock_qty").getType() != SQLITE_INTEGER)
                row += " (not an integer)";
            out << row;
        }
        return out;
    }
};

TEST_F(StockViewTest, CurrentStockListsEveryActiveItemWithItsTotal)
{
    // A is summed over both warehouses, 5 - 2 = 3. B has no ledger rows and must show 0, not null
    // or a missing row. C has 4 in stock but is inactive, so it is absent.
    EXPECT_EQ(rows("SELECT * FROM v_current_stock ORDER BY item_id"), (QStringList {"A=3", "B=0", "D=5"}));

    // The columns are named one by one, so preparing the statement fails if the view lacks one of
    // them. B suits this check because it leaves spec and the reorder point unset: the null must
    // pass through, and the reorder point must read 0.
    SQLite::Statement b(db(),
        "SELECT item_id, sku, name, spec, unit, location, category_id, reorder_point, stock_qty"
        " FROM v_current_stock WHERE sku = 'B'");
    ASSERT_TRUE(b.executeStep());
    EXPECT_EQ(b.getColumn("item_id").getInt64(), 2);
    EXPECT_STREQ(b.getColumn("unit").getText(), "顆");
    EXPECT_TRUE(b.getColumn("spec").isNull());
    EXPECT_EQ(b.getColumn("reorder_point").getInt(), 0);
}

// A is listed because its stock of 3 equals its reorder point of 3. D has 5 against 1 and stays
// out.
TEST_F(StockViewTest, LowStockIsAtOrBelowTheReorderPointEvenWhenThatIsZero)
{
    // B has reorder point 0 and stock 0: the view keeps it, its reader drops it.
    EXPECT_EQ(rows("SELECT * FROM v_low_stock ORDER BY item_id"), (QStringList {"A=3", "B=0"}));
}

// Stock is kept apart per warehouse, and a negative balance is shown as it is: A has 5 in
// warehouse 1 and -2 in warehouse 2. B has no ledger rows and C is inactive, so neither appears.
TEST_F(StockViewTest, StockByWarehouseHasOneRowPerWarehouseAndActiveItemWithRows)
{
    QStringList out;
    SQLite::Statement query(db(),
        "SELECT warehouse_id, item_id, sku, name, stock_qty FROM v_stock_by_warehouse"
        " ORDER BY warehouse_id, item_id");
    while (query.executeStep()) {
        out << QString("%1/%2=%3")
                   .arg(query.getColumn("warehouse_id").getInt64())
                   .arg(QString::fromUtf8(query.getColumn("sku").getText()))
                   .arg(query.getColumn("stock_qty").getInt64());
    }
    EXPECT_EQ(out, (QStringList {"1/A=5", "1/D=5", "2/A=-2"}));
}

TEST_F(StockViewTest, ReadingOneItemsStockSeeksTheLedgerByItem)
{
    // A read by id or SKU must not sum the whole ledger: it seeks an index led
    // by item_id (the covering one when SQLite prefers it).
    for (const char *sql : {"SELECT stock_qty FROM v_current_stock WHERE item_id = ?",
             "SELECT stock_qty FROM v_current_stock WHERE sku = ?"}) {
        SCOPED_TRACE(sql);
        // EXPLAIN QUERY PLAN describes the query without running it, so the parameter can stay
        // unbound. The test therefore does not depend on how much data there is or on timing.
        SQLite::Statement plan(db(), std::string("EXPLAIN QUERY PLAN ") + sql);
        QStringList details;
        while (plan.executeStep())
            details << QString::fromUtf8(plan.getColumn("detail").getText());
        const QString joined = details.join('\n');
        // Here t is the name the plan uses for the ledger. The pattern accepts either index, but
        // requires a search with item_id as the key. The wording of a plan is meant for people and
        // can change between SQLite releases, so a failure after an upgrade may be only a change
        // of text.
        EXPECT_TRUE(joined.contains(
            QRegularExpression("SEARCH t USING (COVERING )?INDEX idx_txn_item(_stock)? \\(item_id=\\?\\)")))
            << joined.toStdString();
        // A plan can hold several steps, so a matching search alone would not rule out a full pass
        // over the ledger elsewhere in it.
        EXPECT_FALSE(joined.contains("SCAN t")) << joined.toStdString();
    }
}

}  // namespace
}  // namespace tolvane
