#pragma once

#include <QString>
#include <SQLiteCpp/Database.h>
#include <memory>

namespace tolvane {

// How long a statement waits for a lock held by another connection (a
// backup's snapshot, say) before it fails with "database is locked".
inline constexpr int BUSY_TIMEOUT_MS = 5000;
// How much of the file a read-only connection maps into memory.
inline constexpr qint64 READ_MMAP_BYTES = qint64(1) << 30;

// Process-wide SQLite settings, applied before the library's first use (later
// calls change nothing): no memory statistics, whose one global lock would
// make readers on several threads take turns at every allocation.
void configure_sqlite();

// Opens (creating when missing) the database at db_path with the settings
// every connection of the program shares: foreign keys on, WAL journal,
// recursive triggers off, a busy timeout. The caller owns the connection and
// uses it only on the thread that opened it.
std::unique_ptr<SQLite::Database> get_connection(const QString &db_path);

// A read-only connection to an existing database, for a worker thread that
// reads beside the program's one writer (WAL lets both run at once); it maps
// up to READ_MMAP_BYTES of the file. Like every connection, it is used only
// on the thread that opened it.
std::unique_ptr<SQLite::Database> get_read_connection(const QString &db_path);

}  // namespace tolvane
