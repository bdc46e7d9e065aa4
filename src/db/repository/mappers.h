#pragma once

#include "models/label_spec.h"
#include "models/records.h"

#include <QList>

namespace SQLite {
class Statement;
}

namespace tolvane {

// One mapper per record: builds the record from the current row of a stepped
// statement by column name. Flags read as booleans, txn_type and a work order's
// status as their enumerations (an unknown text throws); nothing else in the
// repositories reads record columns by name.
Category category_from_row(SQLite::Statement &row);
Partner partner_from_row(SQLite::Statement &row);
Warehouse warehouse_from_row(SQLite::Statement &row);
Item item_from_row(SQLite::Statement &row);
// Every remaining row, column positions looked up once.
QList<Item> items_from_rows(SQLite::Statement &rows);
ItemSerial serial_from_row(SQLite::Statement &row);
InventoryTransaction transaction_from_row(SQLite::Statement &row);
// Steps through every remaining row of the statement, column positions looked up once.
QList<InventoryTransaction> transactions_from_rows(SQLite::Statement &rows);
WorkOrder work_order_from_row(SQLite::Statement &row);
// Every remaining row, column positions looked up once.
QList<WorkOrder> work_orders_from_rows(SQLite::Statement &rows);
Attachment attachment_from_row(SQLite::Statement &row);
// From a row of a stock view (v_current_stock, v_low_stock) or a query with its columns.
StockLevel stock_level_from_row(SQLite::Statement &row);
// Every remaining row, column positions looked up once.
QList<StockLevel> stock_levels_from_rows(SQLite::Statement &rows);
// Checked again by LabelSpec's own rule: a stored sheet that no longer fits throws.
LabelSpec label_spec_from_row(SQLite::Statement &row);

}  // namespace tolvane
