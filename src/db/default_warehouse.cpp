/*
 * Two lookups run from strict to loose, and the first that yields a row decides the result; a row
 * is inserted only when both come back empty. A database with a flagged warehouse is therefore
 * only read, and a second call finds what the first one flagged or inserted.
 */
#include "db/default_warehouse.h"

#include <SQLiteCpp/Statement.h>
#include <optional>

namespace tolvane {

namespace {

// The statement lives only for this call, so it is finalized before the caller starts to write.
std::optional<std::int64_t> first_id(SQLite::Database &db, const char *sql)
{
    SQLite::Statement query(db, sql);
    if (!query.executeStep())
        return std::nullopt;
    return query.getColumn(0).getInt64();
}

constexpr const char *SQL_LOWEST_FLAGGED = "SELECT id FROM warehouses WHERE is_default = 1 ORDER BY id LIMIT 1";
constexpr const char *SQL_LOWEST_ANY = "SELECT id FROM warehouses ORDER BY id LIMIT 1";
constexpr const char *SQL_FLAG = "UPDATE warehouses SET is_default = 1 WHERE id = ?";
constexpr const char *SQL_INSERT_DEFAULT = "INSERT INTO warehouses (name, is_active, is_default) VALUES (?, 1, 1)";

}  // namespace

std::int64_t ensure_default_warehouse(SQLite::Database &db)
{
    if (const auto flagged = first_id(db, SQL_LOWEST_FLAGGED))
        return *flagged;

    if (const auto lowest = first_id(db, SQL_LOWEST_ANY)) {
        SQLite::Statement flag(db, SQL_FLAG);
        flag.bind(1, *lowest);
        flag.exec();
        return *lowest;
    }

    SQLite::Statement insert(db, SQL_INSERT_DEFAULT);
    insert.bind(1, DEFAULT_WAREHOUSE_NAME.toStdString());
    insert.exec();
    return db.getLastInsertRowid();
}

}  // namespace tolvane
