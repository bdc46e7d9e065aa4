#pragma once

#include <QByteArray>
#include <QString>

namespace SQLite {
class Database;
}

namespace tolvane {

// The schema version this program writes and reads; kept in user_version.
inline constexpr int SCHEMA_VERSION = 20;

// schema.sql beside the running program.
QString default_schema_path();

// The script's text, a byte-order mark dropped. Raises RuntimeError when it
// cannot be read.
QByteArray read_schema_script(const QString &schema_path);

// Creates the database at db_path or brings an older one up to
// SCHEMA_VERSION, then stamps the version. The structural steps run as one
// transaction: on failure nothing of them stays and the error is raised
// (tolvane::RuntimeError for a missing script or a file of a newer version,
// SQLite::Exception for a failed statement). Running it again on a current
// file changes nothing but the stamp. Last, the ledger summary's own step
// (ensure_ledger_summary); after an upgrade its summary is rebuilt.
void initialize_database(const QString &db_path, const QString &schema_path = default_schema_path());

// A digest of the script and of the file's whole schema as SQLite keeps it
// (every table, index, view and trigger definition), at the file's version.
QByteArray schema_mark(SQLite::Database &db, const QByteArray &schema_script);

// The start-up's schema step: initialize_database, unless the file is at
// SCHEMA_VERSION and its schema_mark equals `last_mark`, the mark a full run
// left (the caller keeps it). Then every step would find nothing to do, so
// only the default warehouse is ensured. Returns the file's mark afterwards.
QByteArray prepare_database(
    const QString &db_path, const QByteArray &last_mark, const QString &schema_path = default_schema_path());

// user_version of the file; 0 for a new one (which this creates).
int get_schema_version(const QString &db_path);

}  // namespace tolvane
