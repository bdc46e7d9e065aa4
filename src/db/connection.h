#pragma once

#include <QString>
#include <SQLiteCpp/Database.h>
#include <memory>

namespace tolvane {

// How long a statement waits for a lock held by another connection (a
// backup's snapshot, say) before it fails with "database is locked".
inline constexpr int BUSY_TIMEOUT_MS = 5000;

// Opens (creating when missing) the database at db_path with the settings
// every connection of the program shares: foreign keys on, WAL journal,
// recursive triggers off, a busy timeout. The caller owns the connection and
// uses it only on the thread that opened it.
std::unique_ptr<SQLite::Database> get_connection(const QString &db_path);

// A read-only connection to an existing database, for a worker thread that
// reads beside the program's one writer (WAL lets both run at once). Like
// every connection, it is used only on the thread that opened it.
std::unique_ptr<SQLite::Database> get_read_connection(const QString &db_path);

}  // namespace tolvane
