#include "db/migrations.h"

#include "db/default_warehouse.h"

#include <QLoggingCategory>

namespace tolvane {

Q_LOGGING_CATEGORY(lcMigrations, "db.migrations")

namespace {

// Same definition as in schema.sql: on a new file this one runs first.
constexpr const char *SQL_CREATE_WAREHOUSES = R"sql(
CREATE TABLE IF NOT EXISTS warehouses (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL UNIQUE,
    is_active   INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    is_default  INTEGER NOT NULL DEFAULT 0 CHECK (is_default IN (0, 1)),
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
))sql";

// These index columns that older files gain only through the upgrade steps,
// so the base script cannot create them.
constexpr const char *SQL_INDEX_TXN_WORK_ORDER =
    "CREATE INDEX IF NOT EXISTS idx_txn_work_order ON inventory_transactions(work_order_id)";
constexpr const char *SQL_INDEX_ATTACHMENTS_TXN =
    "CREATE INDEX IF NOT EXISTS idx_attachments_txn ON attachments(inventory_transaction_id)";
constexpr const char *SQL_INDEX_ATTACHMENTS_ITEM =
    "CREATE INDEX IF NOT EXISTS idx_attachments_item ON attachments(item_id)";

}  // namespace

void warehouse_prestep(SQLite::Database &db)
{
    db.exec(SQL_CREATE_WAREHOUSES);
    ensure_default_warehouse(db);
    // Still to come here: rebuilding a ledger that has no warehouse_id.
}

void run_column_upgrades(SQLite::Database &db)
{
    // The column steps of older versions go around these, in their order.
    db.exec(SQL_INDEX_TXN_WORK_ORDER);
    db.exec(SQL_INDEX_ATTACHMENTS_TXN);
    db.exec(SQL_INDEX_ATTACHMENTS_ITEM);
}

void fold_legacy_partners(SQLite::Database &db)
{
    if (!db.tableExists("suppliers") && !db.tableExists("customers"))
        return;
    // Still to come here: folding them into partners.
    qCWarning(lcMigrations) << "old suppliers/customers tables left as they are";
}

}  // namespace tolvane
