#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <SQLiteCpp/Database.h>

#include <optional>

namespace tolvane {

// Tools of the upgrade steps: looking at what an older file holds, and the
// one way of changing a table's definition that SQLite allows (build a new
// table, copy, drop, rename).

// Names read from a file go into SQL only as quoted identifiers.
QString quote_identifier(const QString &name);

// Column names of a table, in their order; empty when the table is missing.
QStringList table_columns(SQLite::Database &db, const QString &table);
bool has_column(SQLite::Database &db, const QString &table, const QString &column);

// Whether one of the table's foreign keys names one of the parent tables.
bool references_any(SQLite::Database &db, const QString &table, const QStringList &parents);

// Runs PRAGMA foreign_key_check over the whole file; any reported row raises
// tolvane::RuntimeError with message_prefix followed by the offending rows.
void check_foreign_keys(SQLite::Database &db, const QString &message_prefix);

struct TableRebuild {
    QString table;
    QString create_new;  // CREATE TABLE <table>_new (...), the new definition
    QStringList recreate;  // the table's indexes and triggers, run after the rename
    bool legacy_rename = false;  // views and triggers name the table: rename without rewriting them
    // A column set to one value on every copied row instead of being copied.
    std::optional<std::pair<QString, qint64>> filled;
    // Non-empty: the recipe ends with a reference check raising this message.
    QString check_message_prefix;
};

// The rebuild recipe: create <table>_new, copy the columns both tables have,
// drop the old table, rename the new one, re-create indexes and triggers,
// check references when asked. An AUTOINCREMENT counter carries over, so ids
// of deleted rows stay unused. Runs inside the caller's transaction.
void rebuild_table(SQLite::Database &db, const TableRebuild &plan);

// Turns foreign keys off for its lifetime and back on afterwards. SQLite
// ignores the switch inside a transaction, so this requires none to be open
// and reads the setting back: a table dropped with foreign keys still on
// would take the rows that cascade from it along.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(SQLite::Database &db);
    ~ForeignKeysOff();
    ForeignKeysOff(const ForeignKeysOff &) = delete;
    ForeignKeysOff &operator=(const ForeignKeysOff &) = delete;

private:
    SQLite::Database &_db;
};

// Drops a table's triggers until restore() re-creates them, so a bulk
// correction does not stamp every row's updated_at with today. Without
// restore() the caller's transaction is expected to roll back.
class SuspendedTriggers {
public:
    SuspendedTriggers(SQLite::Database &db, const QString &table);
    void restore();

private:
    SQLite::Database &_db;
    QStringList _definitions;
};

}  // namespace tolvane
