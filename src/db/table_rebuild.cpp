/*
 * Replaces a table with one of a new definition while keeping its rows: create the new table, copy
 * the shared columns, drop the old one, rename, then recreate indexes and triggers. The steps run
 * as separate statements and open no transaction, so the caller's transaction is what makes them
 * all or nothing. ForeignKeysOff must be set up before that transaction begins and outlive it,
 * while SuspendedTriggers drops a table's triggers until restore() is called. The remaining
 * functions read the schema or check foreign keys.
 */
#include "db/table_rebuild.h"

#include "db/repository/sql_values.h"
#include "models/errors.h"

#include <QLoggingCategory>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace tolvane {

Q_LOGGING_CATEGORY(lcTableRebuild, "db.table_rebuild")

namespace {

// A long list of broken rows says no more than its first few.
constexpr int MAX_LISTED_VIOLATIONS = 20;

void exec(SQLite::Database &db, const QString &sql)
{
    db.exec(sql.toStdString());
}

// Renames without rewriting the views and triggers that name the table: the
// old table is gone at that moment, and they are right again once the new
// one carries its name.
class LegacyAlterTable {
public:
    explicit LegacyAlterTable(SQLite::Database &db)
        : _db(db)
    {
        _db.exec("PRAGMA legacy_alter_table = ON");
    }
    ~LegacyAlterTable()
    {
        // An exception must not leave a destructor, which may itself be running because of one; a
        // failure is logged and the setting stays on for the connection.
        try {
            _db.exec("PRAGMA legacy_alter_table = OFF");
        } catch (const std::exception &error) {
            qCWarning(lcTableRebuild) << "legacy_alter_table stays on:" << error.what();
        }
    }
    LegacyAlterTable(const LegacyAlterTable &) = delete;
    LegacyAlterTable &operator=(const LegacyAlterTable &) = delete;

private:
    SQLite::Database &_db;
};

std::optional<qint64> autoincrement_counter(SQLite::Database &db, const QString &table)
{
    // SQLite creates sqlite_sequence with the first AUTOINCREMENT table; without it the query
    // below could not be prepared.
    if (!db.tableExists("sqlite_sequence"))
        return std::nullopt;
    SQLite::Statement query(db, "SELECT seq FROM sqlite_sequence WHERE name = ?");
    bind_all(query, table);
    if (!query.executeStep())
        return std::nullopt;
    return column_optional_int(query.getColumn(0));
}

void carry_counter(SQLite::Database &db, const QString &table, qint64 counter)
{
    // Keeps deleted ids from being used again. If the old counter was 50 but the highest copied id
    // is 42, the copy left 42 here and MAX(42, 50) restores 50, so the next id is 51. The row is
    // found by the final table name, so this runs after the rename.
    SQLite::Statement update(db, "UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = ?");
    bind_all(update, counter, table);
    if (update.exec() == 0) {
        // The new table got no rows, so it has no counter yet.
        SQLite::Statement insert(db, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
        bind_all(insert, table, counter);
        insert.exec();
    }
}

}  // namespace

QString quote_identifier(const QString &name)
{
    // Doubled quotes stay part of the name: a"b becomes "a""b".
    return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

QStringList table_columns(SQLite::Database &db, const QString &table)
{
    SQLite::Statement query(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
    bind_all(query, table);
    QStringList columns;
    while (query.executeStep())
        columns << column_text(query.getColumn(0));
    return columns;
}

bool has_column(SQLite::Database &db, const QString &table, const QString &column)
{
    return table_columns(db, table).contains(column);
}

bool references_any(SQLite::Database &db, const QString &table, const QStringList &parents)
{
    SQLite::Statement query(db, "SELECT \"table\" FROM pragma_foreign_key_list(?)");
    bind_all(query, table);
    while (query.executeStep()) {
        if (parents.contains(column_text(query.getColumn(0)), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void check_foreign_keys(SQLite::Database &db, const QString &message_prefix)
{
    // Covers the whole database, not one table, and works whether enforcement is on or off. The
    // columns are the child table, its rowid, the parent table and the number of the foreign key.
    SQLite::Statement query(db, "PRAGMA foreign_key_check");
    QStringList listed;
    int count = 0;
    while (query.executeStep()) {
        // Goes on counting without listing, so 25 broken rows show the first 20 and "25 in all".
        if (++count > MAX_LISTED_VIOLATIONS)
            continue;
        const SQLite::Column rowid = query.getColumn(1);
        listed << QStringLiteral("(%1, %2, %3, %4)")
                      .arg(column_text(query.getColumn(0)),
                          rowid.isNull() ? QStringLiteral("NULL") : QString::number(rowid.getInt64()),
                          column_text(query.getColumn(2)))
                      .arg(query.getColumn(3).getInt());
    }
    if (count == 0)
        return;
    QString violations = listed.join(QStringLiteral(", "));
    if (count > MAX_LISTED_VIOLATIONS)
        violations += QStringLiteral(" … (%1 in all)").arg(count);
    throw RuntimeError(message_prefix + violations);
}

void rebuild_table(SQLite::Database &db, const TableRebuild &plan)
{
    const QString old_name = quote_identifier(plan.table);
    const QString new_name = quote_identifier(plan.table + QStringLiteral("_new"));
    const bool checked = !plan.check_message_prefix.isEmpty();
    // With foreign keys on, a bad row would stop the copy with a bare
    // "constraint failed"; deferred, the check below names every bad row.
    if (checked)
        db.exec("PRAGMA defer_foreign_keys = ON");

    exec(db, plan.create_new);

    const QStringList old_columns = table_columns(db, plan.table);
    QStringList copied;
    for (const QString &column : table_columns(db, plan.table + QStringLiteral("_new"))) {
        // Columns match by name: one missing from the new table is dropped with its data, and a
        // new one gets its default. The filled column is left out here because it is added once
        // below, with a bound value.
        if (old_columns.contains(column) && !(plan.filled && plan.filled->first == column))
            copied << quote_identifier(column);
    }
    QStringList targets = copied;
    QStringList sources = copied;
    // With id and name shared and kind filled, the copy reads INSERT INTO "t_new" ("id", "name",
    // "kind") SELECT "id", "name", ? FROM "t", so each row gets the same value.
    if (plan.filled) {
        targets << quote_identifier(plan.filled->first);
        sources << QStringLiteral("?");
    }
    if (!targets.isEmpty()) {
        SQLite::Statement copy(db,
            QString("INSERT INTO " + new_name + " (" + targets.join(", ") + ") SELECT " + sources.join(", ") + " FROM "
                + old_name)
                .toStdString());
        if (plan.filled)
            bind_all(copy, plan.filled->second);
        copy.exec();
    }

    // Must be read before the drop, because DROP TABLE also removes the table's row from
    // sqlite_sequence.
    const std::optional<qint64> counter = autoincrement_counter(db, plan.table);
    exec(db, "DROP TABLE " + old_name);
    {
        // The block ends the legacy setting right after the rename, so the statements in recreate
        // run without it.
        std::optional<LegacyAlterTable> legacy;
        if (plan.legacy_rename)
            legacy.emplace(db);
        exec(db, "ALTER TABLE " + new_name + " RENAME TO " + old_name);
    }
    // Without AUTOINCREMENT in the new definition the table keeps no counter, so none is written.
    if (counter && plan.create_new.contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive))
        carry_counter(db, plan.table, *counter);
    // The old indexes and triggers went with the dropped table, and these statements name the
    // final table, so they can only run after the rename.
    for (const QString &sql : plan.recreate)
        exec(db, sql);

    if (checked) {
        // Throws on a violation, with the old table already gone; undoing the rebuild is left to
        // the caller's rollback.
        check_foreign_keys(db, plan.check_message_prefix);
        db.exec("PRAGMA defer_foreign_keys = OFF");
    }
}

ForeignKeysOff::ForeignKeysOff(SQLite::Database &db)
    : _db(db)
{
    if (sqlite3_get_autocommit(_db.getHandle()) == 0)
        throw RuntimeError(QStringLiteral("foreign_keys 無法在交易中關閉"));
    _db.exec("PRAGMA foreign_keys = OFF");
    if (_db.execAndGet("PRAGMA foreign_keys").getInt() != 0) {
        _db.exec("PRAGMA foreign_keys = ON");
        throw RuntimeError(QStringLiteral("foreign_keys 無法關閉"));
    }
}

ForeignKeysOff::~ForeignKeysOff()
{
    try {
        _db.exec("PRAGMA foreign_keys = ON");
        if (_db.execAndGet("PRAGMA foreign_keys").getInt() != 1)
            qCCritical(lcTableRebuild) << "foreign keys could not be turned back on";
    } catch (const std::exception &error) {
        qCCritical(lcTableRebuild) << "foreign keys could not be turned back on:" << error.what();
    }
}

SuspendedTriggers::SuspendedTriggers(SQLite::Database &db, const QString &table)
    : _db(db)
{
    // Names are collected and the query is closed before any drop, because SQLite refuses to drop
    // schema objects while a read is still in progress.
    QStringList names;
    {
        SQLite::Statement query(_db,
            "SELECT name, sql FROM sqlite_master"
            " WHERE type = 'trigger' AND tbl_name = ? AND sql IS NOT NULL ORDER BY name");
        bind_all(query, table);
        while (query.executeStep()) {
            names << column_text(query.getColumn(0));
            _definitions << column_text(query.getColumn(1));
        }
    }
    for (const QString &name : names)
        exec(_db, "DROP TRIGGER " + quote_identifier(name));
}

void SuspendedTriggers::restore()
{
    for (const QString &sql : _definitions)
        exec(_db, sql);
    // Makes a second call do nothing instead of failing on triggers that already exist.
    _definitions.clear();
}

}  // namespace tolvane
