#pragma once

#include "db/table_rebuild.h"

#include <QByteArray>
#include <QString>
#include <SQLiteCpp/Database.h>

namespace tolvane {

// The indexes on columns that older files gain only through the upgrade
// steps, so the base script cannot create them; the steps do, once the
// columns exist.
inline constexpr char SQL_INDEX_TXN_WORK_ORDER[]
    = "CREATE INDEX IF NOT EXISTS idx_txn_work_order ON inventory_transactions(work_order_id)";
inline constexpr char SQL_INDEX_ATTACHMENTS_TXN[]
    = "CREATE INDEX IF NOT EXISTS idx_attachments_txn ON attachments(inventory_transaction_id)";
inline constexpr char SQL_INDEX_ATTACHMENTS_ITEM[]
    = "CREATE INDEX IF NOT EXISTS idx_attachments_item ON attachments(item_id)";
// The whole-ledger reports of the dashboard and the analytics board read
// these instead of the rows: per type and item (average costs, last outbound
// times, suppliers, parts issued to work orders) and per type in time order
// (margins and profit per period, purchases per month).
inline constexpr char SQL_INDEX_TXN_TYPE_ITEM[]
    = "CREATE INDEX IF NOT EXISTS idx_txn_type_item"
      " ON inventory_transactions(txn_type, item_id, txn_at, quantity, unit_cost, supplier_id, work_order_id)";
inline constexpr char SQL_INDEX_TXN_TYPE_AT[]
    = "CREATE INDEX IF NOT EXISTS idx_txn_type_at"
      " ON inventory_transactions(txn_type, txn_at, quantity, unit_cost, unit_sell_price, cogs_unit)";
// The work-order lists show the newest first: read in index order, not sorted.
inline constexpr char SQL_INDEX_WORK_ORDERS_CREATED[]
    = "CREATE INDEX IF NOT EXISTS idx_work_orders_created_at ON work_orders(created_at)";
// Every index of ours beyond the base script, in the order they are made.
inline constexpr const char *REPORT_INDEXES[] {
    SQL_INDEX_TXN_TYPE_ITEM, SQL_INDEX_TXN_TYPE_AT, SQL_INDEX_WORK_ORDERS_CREATED};

// The current definitions, taken from the base script itself (run on an
// empty database in memory), so a rebuilt table is exactly the table a new
// file gets, with its indexes and triggers.
class SchemaReference {
public:
    explicit SchemaReference(const QByteArray &schema_script);

    // A rebuild of the table to its current definition; legacy rename off,
    // no check, no filled column.
    TableRebuild rebuild_of(const QString &table);

    // Names of the tables the script creates, and their columns in order.
    QStringList table_names();
    QStringList columns_of(const QString &table);

private:
    SQLite::Database _memory;
};

}  // namespace tolvane
