#pragma once

#include <QByteArray>
#include <SQLiteCpp/Database.h>

namespace tolvane {

// The upgrade steps that bring a file of an earlier version to the current
// schema. There is no record of applied versions: each step looks at the file
// (a table, a column, a reference to an old table) and does its work only
// when needed, so all of them run at every start and a current file finds
// nothing to do. initialize_database calls them in this order.

// First of all, inside the start-up transaction: drops every view and every
// trigger in the file, so that the base script creates its own anew. The
// script says IF NOT EXISTS, so a replaced or foreign one would otherwise
// stay live; neither holds data. An older file's views may also name columns
// that the steps below drop or rebuild, which SQLite then refuses.
void drop_views_and_triggers(SQLite::Database &db);

// Before the base script, inside the start-up transaction: warehouses exist
// and one is the default; a ledger without warehouse_id is rebuilt with it,
// every old row in the default warehouse.
void warehouse_prestep(SQLite::Database &db);

// After the base script, inside the start-up transaction: the columns,
// rebuilt tables and indexes of older versions, in their fixed order,
// including the cost snapshots of old outflows. schema_script is the base
// script, the source of the current table definitions.
void run_column_upgrades(SQLite::Database &db, const QByteArray &schema_script);

// After the start-up transaction: folds the old suppliers and customers
// tables into partners, keeping supplier ids and remapping customer ids, in a
// transaction of its own with foreign keys off (anything pending is committed
// first, since SQLite cannot switch them inside one). On failure it rolls
// back, leaving the old tables, and raises. Foreign keys are on again
// afterwards in every case. Nothing happens when neither table exists.
// (Implemented in partner_fold.cpp.)
void fold_legacy_partners(SQLite::Database &db, const QByteArray &schema_script);

// Last of all: the covering indexes of the whole-ledger reports, which are
// not in the base script, so a table rebuild of the steps above drops them.
void create_report_indexes(SQLite::Database &db);

}  // namespace tolvane
