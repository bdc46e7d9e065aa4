/*
 * Stores and looks up warehouse rows over one borrowed connection. Reads share a column list and
 * turn rows into records through warehouse_from_row. Writes run in in_write_scope, so a writer
 * called by another, such as set_default from add or update, becomes a savepoint and both changes
 * are stored or undone together. add and update leave raising the default flag to set_default, and
 * deactivate and delete_ refuse the warehouse that holds it.
 */
#include "db/repository/warehouse_repository.h"

#include "db/default_warehouse.h"
#include "db/repository/mappers.h"
#include "db/repository/sql_values.h"
#include "db/repository/unit_of_work.h"
#include "models/errors.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace tolvane {

namespace {

constexpr const char *SQL_COLUMNS = "SELECT id, name, is_active, is_default, created_at FROM warehouses";

std::optional<Warehouse> first(SQLite::Statement &query)
{
    if (!query.executeStep())
        return std::nullopt;
    return warehouse_from_row(query);
}

}  // namespace

Warehouse WarehouseRepository::add(const QString &name, bool is_active, bool is_default)
{
    // The flag starts at 0 even for a new default, so the new row is not flagged while the old
    // default still is; set_default moves it below.
    static constexpr const char *SQL = "INSERT INTO warehouses (name, is_active, is_default) VALUES (?, ?, 0)";
    const qint64 id = in_write_scope(_db, [&] {
        SQLite::Statement insert(_db, SQL);
        bind_all(insert, name, is_active);
        insert.exec();
        // Taken straight after the insert: the rowid belongs to the connection, and a later insert
        // would replace it.
        const auto new_id = static_cast<qint64>(_db.getLastInsertRowid());
        if (is_default)
            set_default(new_id);
        return new_id;
    });
    // Read back because the INSERT does not supply created_at; the row was just written, so the
    // optional holds a value.
    return *get(id);
}

std::optional<Warehouse> WarehouseRepository::get(qint64 warehouse_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id = ?");
    bind_all(query, warehouse_id);
    return first(query);
}

std::optional<Warehouse> WarehouseRepository::get_by_name(const QString &name)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE name = ?");
    bind_all(query, name);
    return first(query);
}

// A match is returned as stored, even if inactive; a new one is active and not the default, by the
// default arguments of add().
Warehouse WarehouseRepository::get_or_create(const QString &name)
{
    if (auto existing = get_by_name(name))
        return *existing;
    return add(name);
}

QList<Warehouse> WarehouseRepository::list_all(bool active_only)
{
    // is_default DESC puts the flagged row (1) before the others (0); id settles equal names.
    const std::string sql = std::string(SQL_COLUMNS) + (active_only ? " WHERE is_active = 1" : "")
        + " ORDER BY is_default DESC, name, id";
    SQLite::Statement query(_db, sql);
    QList<Warehouse> warehouses;
    while (query.executeStep())
        warehouses.append(warehouse_from_row(query));
    return warehouses;
}

Warehouse WarehouseRepository::update(const Warehouse &warehouse)
{
    if (!warehouse.id)
        throw ValidationError(tr("更新的倉庫必須帶 id"));
    static constexpr const char *SQL = "UPDATE warehouses SET name = ?, is_active = ? WHERE id = ?";
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db, SQL);
        bind_all(update, warehouse.name, warehouse.is_active, *warehouse.id);
        // SQLite counts matched rows, changed or not, so 0 means the id is unknown; the throw
        // leaves the scope uncommitted.
        if (update.exec() == 0)
            throw ValidationError(tr("要更新的倉庫不存在"));
        if (warehouse.is_default)
            set_default(*warehouse.id);
    });
    return *get(*warehouse.id);
}

void WarehouseRepository::deactivate(qint64 warehouse_id)
{
    in_write_scope(_db, [&] {
        // Read inside the scope: where it opened the transaction, BEGIN IMMEDIATE keeps other
        // connections from moving the flag between this check and the UPDATE. An unknown id only
        // leaves the lambda, and the scope commits with nothing written.
        const auto stored = get(warehouse_id);
        if (!stored)
            return;
        if (stored->is_default)
            throw ValidationError(tr("預設倉不可停用，請先指定其他倉為預設"));
        SQLite::Statement update(_db, "UPDATE warehouses SET is_active = 0 WHERE id = ?");
        bind_all(update, warehouse_id);
        update.exec();
    });
}

qint64 WarehouseRepository::transaction_count(qint64 warehouse_id)
{
    SQLite::Statement query(_db, "SELECT COUNT(*) FROM inventory_transactions WHERE warehouse_id = ?");
    bind_all(query, warehouse_id);
    // An aggregate without GROUP BY gives one row even when nothing matches, so the step needs no
    // test.
    query.executeStep();
    return query.getColumn(0).getInt64();
}

bool WarehouseRepository::has_transactions(qint64 warehouse_id)
{
    SQLite::Statement query(_db, "SELECT EXISTS (SELECT 1 FROM inventory_transactions WHERE warehouse_id = ?)");
    bind_all(query, warehouse_id);
    query.executeStep();
    return query.getColumn(0).getInt() != 0;
}

void WarehouseRepository::delete_(qint64 warehouse_id)
{
    in_write_scope(_db, [&] {
        const auto stored = get(warehouse_id);
        if (!stored)
            return;
        if (stored->is_default)
            throw ValidationError(tr("預設倉不可刪除"));
        if (has_transactions(warehouse_id))
            throw ValidationError(tr("此倉已有庫存異動紀錄，不可刪除（請改用停用）"));
        SQLite::Statement remove(_db, "DELETE FROM warehouses WHERE id = ?");
        bind_all(remove, warehouse_id);
        remove.exec();
    });
}

qint64 WarehouseRepository::default_id()
{
    // Read paths call this too: only a table without a flagged row needs a write.
    SQLite::Statement query(_db, "SELECT id FROM warehouses WHERE is_default = 1 ORDER BY id LIMIT 1");
    if (query.executeStep())
        return query.getColumn(0).getInt64();
    // Ends the read before the write scope may begin its transaction.
    query.reset();
    return in_write_scope(_db, [&] { return static_cast<qint64>(ensure_default_warehouse(_db)); });
}

void WarehouseRepository::set_default(qint64 warehouse_id)
{
    in_write_scope(_db, [&] {
        // Must come first: the UPDATE covers the whole table, so an unknown id would clear the
        // flag on every row.
        if (!get(warehouse_id))
            throw ValidationError(tr("指定的倉庫不存在"));
        // The comparison yields 1 or 0: with ids 1, 2, 3 and 2 given, the flags become 0, 1, 0 in
        // one statement, so the old default needs no lookup.
        SQLite::Statement update(_db, "UPDATE warehouses SET is_default = (id = ?)");
        bind_all(update, warehouse_id);
        update.exec();
    });
}

}  // namespace tolvane
