#pragma once

#include <SQLiteCpp/Database.h>

namespace tolvane {

// The upgrade steps that bring a file of an earlier version to the current
// schema. Each looks at the file first and does its work only when needed, so
// all of them run at every start. initialize_database calls them in order.

// Before the base script, inside the start-up transaction: warehouses exist
// and one is the default; an old ledger gains its warehouse column.
void warehouse_prestep(SQLite::Database &db);

// After the base script, inside the start-up transaction: columns, rebuilt
// tables and indexes of older versions, in their fixed order.
void run_column_upgrades(SQLite::Database &db);

// After the start-up transaction has committed: folds the old suppliers and
// customers tables into partners, in a transaction of its own with foreign
// keys off. Nothing happens when neither table exists.
void fold_legacy_partners(SQLite::Database &db);

}  // namespace tolvane
