/*
 * Builds a throwaway in-memory database from the schema script and answers questions about it from
 * sqlite_master. rebuild_of turns a stored definition into a plan that rebuild_table can run on a
 * real file.
 */
#include "db/schema_reference.h"

#include "db/repository/sql_values.h"
#include "models/errors.h"

#include <SQLiteCpp/Statement.h>

namespace tolvane {

SchemaReference::SchemaReference(const QByteArray &schema_script)
    : _memory(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
{
    _memory.exec(schema_script.constData());
    // These indexes need the tables and columns the script has just created, so they come after
    // it.
    _memory.exec(SQL_INDEX_TXN_WORK_ORDER);
    _memory.exec(SQL_INDEX_ATTACHMENTS_TXN);
    _memory.exec(SQL_INDEX_ATTACHMENTS_ITEM);
}

TableRebuild SchemaReference::rebuild_of(const QString &table)
{
    TableRebuild plan;
    plan.table = table;

    SQLite::Statement definition(_memory, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    bind_all(definition, table);
    if (!definition.executeStep())
        throw RuntimeError(QStringLiteral("資料庫結構檔沒有資料表 %1").arg(table));
    // Stored as "CREATE TABLE <name> (...)"; only the name changes.
    const QString sql = column_text(definition.getColumn(0));
    // Everything from the first parenthesis to the end is kept, so CREATE TABLE items (id) becomes
    // CREATE TABLE "items_new" (id).
    const qsizetype body = sql.indexOf('(');
    plan.create_new = "CREATE TABLE " + quote_identifier(table + QStringLiteral("_new")) + ' ' + sql.mid(body);

    // Indexes that SQLite makes for UNIQUE or PRIMARY KEY have no SQL and return with the table
    // itself.
    SQLite::Statement dependents(_memory,
        "SELECT sql FROM sqlite_master"
        " WHERE type IN ('index', 'trigger') AND tbl_name = ? AND sql IS NOT NULL"
        " ORDER BY type, name");
    bind_all(dependents, table);
    while (dependents.executeStep())
        plan.recreate << column_text(dependents.getColumn(0));
    return plan;
}

QStringList SchemaReference::table_names()
{
    // The underscore is escaped because LIKE would otherwise take it as any single character.
    SQLite::Statement query(_memory,
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
    QStringList names;
    while (query.executeStep())
        names << column_text(query.getColumn(0));
    return names;
}

QStringList SchemaReference::columns_of(const QString &table)
{
    return table_columns(_memory, table);
}

}  // namespace tolvane
