#include "db/connection.h"

#include <QLoggingCategory>

#include <mutex>
#include <sqlite3.h>
#include <string>

namespace tolvane {

Q_LOGGING_CATEGORY(lcConnection, "db.connection")

void configure_sqlite()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

std::unique_ptr<SQLite::Database> get_connection(const QString &db_path)
{
    configure_sqlite();
    auto db = std::make_unique<SQLite::Database>(
        db_path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, BUSY_TIMEOUT_MS);
    // SQLite leaves foreign keys off unless every connection turns them on.
    db->exec("PRAGMA foreign_keys = ON");
    // The updated_at triggers update their own table.
    db->exec("PRAGMA recursive_triggers = OFF");
    const std::string mode = db->execAndGet("PRAGMA journal_mode = WAL").getString();
    if (mode != "wal")
        qCWarning(lcConnection) << "journal mode stays" << mode.c_str() << "for" << db_path;
    return db;
}

std::unique_ptr<SQLite::Database> get_read_connection(const QString &db_path)
{
    configure_sqlite();
    // A reader stays on the thread that opened it, so SQLite's per-call
    // connection lock (taken for every column read) is left out.
    auto db = std::make_unique<SQLite::Database>(
        db_path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX, BUSY_TIMEOUT_MS);
    // Whole-ledger reads seek through large indexes: mapped pages spare a
    // system call per page, which halves a read of one seek per item.
    db->exec("PRAGMA mmap_size = " + std::to_string(READ_MMAP_BYTES));
    return db;
}

}  // namespace tolvane
