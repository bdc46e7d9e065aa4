/*
 * Brings the tables of an older database to the current layout. Each step looks at the columns
 * really present instead of a version number, so one already done is passed over on the next run.
 * warehouse_prestep replaces a ledger without warehouses, and run_column_upgrades then adds, fills
 * or drops columns, rebuilding attachments where its constraints must change. The order matters: a
 * column has to exist before an index or a data move uses it, and old text is copied before its
 * column is dropped. Errors are raised to the caller, as no transaction is opened here.
 */
#include "db/migrations.h"

#include "db/default_warehouse.h"
#include "db/repository/sql_values.h"
#include "db/schema_reference.h"
#include "db/table_rebuild.h"
#include "services/costing.h"

#include <QLoggingCategory>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvane {

Q_LOGGING_CATEGORY(lcMigrations, "db.migrations")

namespace {

const QString LEDGER = QStringLiteral("inventory_transactions");

// Same definition as in schema.sql: on a new file this one runs first.
constexpr char SQL_CREATE_WAREHOUSES[] = R"sql(
CREATE TABLE IF NOT EXISTS warehouses (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL UNIQUE,
    is_active   INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    is_default  INTEGER NOT NULL DEFAULT 0 CHECK (is_default IN (0, 1)),
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
))sql";

// The ledger as the warehouse version left it: 'transfer' allowed, a
// warehouse per row, and the partner and work-order ids without references
// (the partner fold keeps it so).
constexpr char SQL_CREATE_LEDGER_WITH_WAREHOUSE[] = R"sql(
CREATE TABLE inventory_transactions_new (
    id               INTEGER PRIMARY KEY,
    item_id          INTEGER NOT NULL REFERENCES items(id),
    txn_type         TEXT NOT NULL
                     CHECK (txn_type IN ('purchase', 'sale', 'adjust', 'scrap', 'transfer')),
    quantity         INTEGER NOT NULL CHECK (quantity <> 0),
    unit_cost        REAL CHECK (unit_cost IS NULL OR unit_cost >= 0),
    unit_sell_price  REAL CHECK (unit_sell_price IS NULL OR unit_sell_price >= 0),
    supplier_id      INTEGER,
    reference_no     TEXT,
    work_order_id    INTEGER,
    customer_id      INTEGER,
    reason           TEXT,
    operator         TEXT,
    txn_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    created_at       TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    warehouse_id     INTEGER REFERENCES warehouses(id)
))sql";

// Dropping a table drops its indexes too, so the ledger's rebuild is handed this list to create
// them again.
const QStringList LEDGER_INDEXES = {
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_txn_item ON inventory_transactions(item_id)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_txn_item_type ON inventory_transactions(item_id, txn_type, txn_at)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_txn_at ON inventory_transactions(txn_at)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_txn_type ON inventory_transactions(txn_type)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_txn_warehouse ON inventory_transactions(warehouse_id)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_txn_customer ON inventory_transactions(customer_id)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_txn_supplier ON inventory_transactions(supplier_id)"),
    QString::fromLatin1(SQL_INDEX_TXN_WORK_ORDER),
};

// Attachments once belonged to work orders only; then to a work order or a
// ledger row, exactly one of them.
constexpr char SQL_CREATE_ATTACHMENTS_TWO_OWNERS[] = R"sql(
CREATE TABLE attachments_new (
    id                        INTEGER PRIMARY KEY AUTOINCREMENT,
    work_order_id             INTEGER REFERENCES work_orders(id) ON DELETE CASCADE,
    inventory_transaction_id  INTEGER REFERENCES inventory_transactions(id) ON DELETE CASCADE,
    file_path                 TEXT NOT NULL,
    caption                   TEXT,
    created_at                TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    CHECK ((work_order_id IS NULL) <> (inventory_transaction_id IS NULL))
))sql";

// Handed to both attachment rebuilds; work_order_id is an owner column in either layout.
constexpr char SQL_INDEX_ATTACHMENTS_WORK_ORDER[]
    = "CREATE INDEX IF NOT EXISTS idx_attachments_work_order ON attachments(work_order_id)";

// The customers register that free-text customer names move into, as the
// versions with a separate customers table defined it.
constexpr char SQL_CREATE_CUSTOMERS[] = R"sql(
CREATE TABLE IF NOT EXISTS customers (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL UNIQUE,
    contact     TEXT,
    phone       TEXT,
    email       TEXT,
    address     TEXT,
    tax_id      TEXT,
    note        TEXT,
    is_active   INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    updated_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
))sql";

// A blank name is no customer.
constexpr char SQL_INSERT_FREE_TEXT_CUSTOMERS[] = R"sql(
INSERT INTO customers (name)
SELECT customer FROM work_orders
WHERE customer_id IS NULL AND TRIM(customer) <> ''
  AND customer NOT IN (SELECT name FROM customers)
GROUP BY customer
ORDER BY MIN(id))sql";

// Names are matched as exact text, the same text that was inserted, and the name is unique, so the
// subquery finds one customer. Orders with a blank name keep a null customer_id.
constexpr char SQL_LINK_FREE_TEXT_CUSTOMERS[] = R"sql(
UPDATE work_orders
SET customer_id = (SELECT c.id FROM customers AS c WHERE c.name = work_orders.customer)
WHERE customer_id IS NULL AND TRIM(customer) <> '')sql";

void exec(SQLite::Database &db, const QString &sql)
{
    db.exec(sql.toStdString());
}

// Adds the column when the table lacks it; true when it was added.
bool add_column(SQLite::Database &db, const QStringList &columns, const QString &table, const QString &column,
    const char *definition)
{
    // The list is the caller's snapshot and is not updated here, so asking twice for the same
    // column with one list would fail at the second ALTER TABLE.
    if (columns.contains(column))
        return false;
    exec(db,
        "ALTER TABLE " + quote_identifier(table) + " ADD COLUMN " + quote_identifier(column) + ' '
            + QString::fromLatin1(definition));
    qCInfo(lcMigrations).noquote() << "added" << table + '.' + column;
    return true;
}

bool add_column(SQLite::Database &db, const QString &table, const QString &column, const char *definition)
{
    // Reads the columns afresh, for tables that other steps may have changed in between.
    return add_column(db, table_columns(db, table), table, column, definition);
}

void drop_column(SQLite::Database &db, const QString &table, const QString &column)
{
    // There is no test for the column here, so callers check first. SQLite also refuses the drop
    // while an index, trigger or view still uses the column.
    exec(db, "ALTER TABLE " + quote_identifier(table) + " DROP COLUMN " + quote_identifier(column));
    qCInfo(lcMigrations).noquote() << "dropped" << table + '.' + column;
}

// Free-text customer names become customers; the customers are folded into
// partners at the end of the same start.
void move_free_text_customers(SQLite::Database &db)
{
    // The old column doubles as the marker for this step: it is dropped at the end, so a later run
    // returns here. customer_id must have been added before the call.
    if (!has_column(db, QStringLiteral("work_orders"), QStringLiteral("customer")))
        return;
    db.exec(SQL_CREATE_CUSTOMERS);
    // One customer per distinct name, in order of first use: orders 4 "Lin", 7 "Wu" and 9 "Lin"
    // add Lin, then Wu. A name already in customers is not added again, and the link below finds
    // the existing one.
    db.exec(SQL_INSERT_FREE_TEXT_CUSTOMERS);
    {
        // Linking a customer is no edit of the order: keep its updated_at.
        SuspendedTriggers triggers(db, QStringLiteral("work_orders"));
        db.exec(SQL_LINK_FREE_TEXT_CUSTOMERS);
        triggers.restore();
    }
    // Comes last because both the insert and the link read this column.
    drop_column(db, QStringLiteral("work_orders"), QStringLiteral("customer"));
}

// The moving-average snapshot on every old outflow, replayed per item in
// ledger order; inflows and transfers keep a null cost.
void backfill_cogs(SQLite::Database &db)
{
    // All events are collected before the first update, and the inner block closes the query, so
    // the ledger is not changed while it is being read.
    std::vector<QList<CostEvent>> items;
    {
        // Sorting by item first puts each item's rows next to each other; the id settles the order
        // of rows with equal times, on which a moving average depends.
        SQLite::Statement rows(db,
            "SELECT item_id, id, txn_type, quantity, unit_cost FROM inventory_transactions"
            " ORDER BY item_id, txn_at, id");
        std::optional<qint64> item;
        while (rows.executeStep()) {
            const qint64 item_id = rows.getColumn(0).getInt64();
            // The optional starts empty and so differs from the first id, which opens the first
            // list. Item ids 3, 3, 8 give two lists, of two events and one.
            if (item != item_id) {
                items.emplace_back();
                item = item_id;
            }
            items.back().append({rows.getColumn(1).getInt64(), txn_type_from_text(column_text(rows.getColumn(2))),
                rows.getColumn(3).getInt64(), column_optional_real(rows.getColumn(4))});
        }
    }
    SQLite::Statement update(db, "UPDATE inventory_transactions SET cogs_unit = ? WHERE id = ?");
    int written = 0;
    for (const QList<CostEvent> &events : items) {
        const ReplayResult replay = replay_moving_average(events);
        // Only ids that the replay returns a cost for are written; the other rows keep the null
        // that the new column gave them.
        for (auto it = replay.cogs_by_txn.cbegin(); it != replay.cogs_by_txn.cend(); ++it) {
            // The order follows the statement: the cost for SET, then the row id for WHERE.
            bind_all(update, it.value(), it.key());
            update.exec();
            update.reset();
            ++written;
        }
    }
    qCInfo(lcMigrations) << "cost snapshots filled on" << written << "old outflows";
}

void rebuild_attachments(SQLite::Database &db, TableRebuild plan, const char *message_prefix, const char *owners)
{
    // The plan is a copy, so it can be completed here. This replaces whatever the plan listed to
    // recreate; the indexes on the other two owners are created at the end of run_column_upgrades,
    // once both columns exist.
    plan.recreate = {QString::fromLatin1(SQL_INDEX_ATTACHMENTS_WORK_ORDER)};
    plan.check_message_prefix = QString::fromUtf8(message_prefix);
    rebuild_table(db, plan);
    qCInfo(lcMigrations) << "attachments rebuilt with owners" << owners;
}

}  // namespace

void drop_views_and_triggers(SQLite::Database &db)
{
    // Triggers first: one on a view goes with the view.
    QStringList drops;
    {
        // The comparison type = 'view' is 0 for triggers and 1 for views, which puts the triggers
        // first.
        SQLite::Statement query(
            db, "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') ORDER BY type = 'view', name");
        while (query.executeStep()) {
            const QString type = column_text(query.getColumn(0));
            drops << QStringLiteral("DROP %1 IF EXISTS %2")
                         .arg(type == QLatin1StringView("view") ? QStringLiteral("VIEW") : QStringLiteral("TRIGGER"),
                             quote_identifier(column_text(query.getColumn(1))));
        }
    }
    // Runs after the query is closed, so the schema does not change under a statement still
    // reading it.
    for (const QString &sql : drops)
        exec(db, sql);
}

void warehouse_prestep(SQLite::Database &db)
{
    db.exec(SQL_CREATE_WAREHOUSES);
    // Needed before the rebuild, as this id is given to the old ledger rows.
    const std::int64_t default_warehouse = ensure_default_warehouse(db);
    if (!db.tableExists(LEDGER.toStdString()))
        return;  // a new file gets the current ledger from the script
    if (has_column(db, LEDGER, QStringLiteral("warehouse_id")))
        return;

    // SQLite cannot alter a CHECK constraint in place, so allowing 'transfer' takes a new table
    // and not just an added column. That table has no cogs_unit; run_column_upgrades adds it
    // afterwards and fills it.
    TableRebuild plan;
    plan.table = LEDGER;
    plan.create_new = QString::fromLatin1(SQL_CREATE_LEDGER_WITH_WAREHOUSE);
    plan.recreate = LEDGER_INDEXES;
    plan.legacy_rename = true;
    // Old rows name no warehouse, so they all get the default one: if its id is 1, each old row
    // ends with warehouse_id 1.
    plan.filled = std::make_pair(QStringLiteral("warehouse_id"), qint64(default_warehouse));
    plan.check_message_prefix = QStringLiteral("inventory_transactions 重建後 foreign_key_check 失敗：");
    rebuild_table(db, plan);
    qCInfo(lcMigrations) << "ledger rebuilt with warehouses, old rows in warehouse" << default_warehouse;
}

void run_column_upgrades(SQLite::Database &db, const QByteArray &schema_script)
{
    const QString work_orders = QStringLiteral("work_orders");
    const QString items = QStringLiteral("items");
    const QString attachments = QStringLiteral("attachments");
    // Read once: the ledger steps below only add columns the others do not touch.
    const QStringList ledger = table_columns(db, LEDGER);

    add_column(db, ledger, LEDGER, "work_order_id", "INTEGER REFERENCES work_orders(id)");
    // Must follow the line that adds work_order_id, as an index on a missing column would fail.
    db.exec(SQL_INDEX_TXN_WORK_ORDER);
    add_column(db, ledger, LEDGER, "unit_sell_price", "REAL");
    add_column(db, ledger, LEDGER, "customer_id", "INTEGER");

    // Has to come before move_free_text_customers, which writes its links into this column.
    add_column(db, work_orders, "customer_id", "INTEGER");
    if (has_column(db, items, QStringLiteral("barcode_type")))
        drop_column(db, items, QStringLiteral("barcode_type"));
    move_free_text_customers(db);

    // SQLite adds a NOT NULL column only with a default that is not null; existing orders then
    // read 0.
    add_column(db, work_orders, "labor_cost", "REAL NOT NULL DEFAULT 0");
    add_column(db, work_orders, "imei", "TEXT");
    {
        // Read again because the steps above may have changed the table; the two columns below
        // share this one list.
        const QStringList columns = table_columns(db, work_orders);
        add_column(db, columns, work_orders, "warranty_days", "INTEGER NOT NULL DEFAULT 0");
        add_column(db, columns, work_orders, "warranty_start", "TEXT");
    }

    // Snapshots are filled only together with the column: later ones are never recomputed.
    if (add_column(db, ledger, LEDGER, "cogs_unit", "REAL"))
        backfill_cogs(db);

    add_column(db, items, "sale_warranty_days", "INTEGER NOT NULL DEFAULT 0");
    add_column(db, items, "track_serial", "INTEGER NOT NULL DEFAULT 0");
    // The suppliers table can be absent, and ALTER TABLE would then fail.
    if (db.tableExists("suppliers"))
        add_column(db, QStringLiteral("suppliers"), "code", "TEXT");
    add_column(db, QStringLiteral("categories"), "code", "TEXT");

    // A file with work-order attachments only passes through both rebuilds: this one adds the
    // ledger owner, and as its table still lacks item_id, the next one runs too.
    if (!has_column(db, attachments, QStringLiteral("inventory_transaction_id"))) {
        TableRebuild plan;
        plan.table = attachments;
        plan.create_new = QString::fromLatin1(SQL_CREATE_ATTACHMENTS_TWO_OWNERS);
        rebuild_attachments(db, plan, "attachments 重建後 foreign_key_check 失敗：", "work order, ledger row");
    }
    if (!has_column(db, attachments, QStringLiteral("item_id"))) {
        // The final layout comes from the schema script, so the upgraded table follows the
        // script's definition without a second copy here.
        SchemaReference reference(schema_script);
        rebuild_attachments(db, reference.rebuild_of(attachments), "attachments v20 重建後 foreign_key_check 失敗：",
            "work order, ledger row, item");
    }
    // Both indexes wait until here because a rebuild recreates only the work-order index and their
    // columns may have just been added.
    db.exec(SQL_INDEX_ATTACHMENTS_TXN);
    db.exec(SQL_INDEX_ATTACHMENTS_ITEM);
}

void create_report_indexes(SQLite::Database &db)
{
    // The statements run in list order; the first that fails raises and leaves the rest undone.
    for (const char *index : REPORT_INDEXES)
        db.exec(index);
}

}  // namespace tolvane
