#pragma once

#include <QString>
#include <SQLiteCpp/Database.h>
#include <cstdint>

namespace tolvane {

// Name of the warehouse created when a database has none (the shop front).
inline const QString DEFAULT_WAREHOUSE_NAME = QStringLiteral("店面");

// Makes sure a default warehouse exists and returns its id: the lowest id
// among the flagged ones (other flags are left alone); else the lowest id is
// flagged; else "店面", active and default, is inserted. Runs inside the
// caller's transaction and commits nothing.
std::int64_t ensure_default_warehouse(SQLite::Database &db);

}  // namespace tolvane
