#pragma once

#include <QString>

#include <system_error>

namespace tolvane {

// Creates path with any missing parents; an existing folder is left alone.
// Throws RuntimeError carrying the operating system's reason.
void ensure_dir(const QString &path);

// Renames from onto to, replacing a file of that name in one step, which
// QFile::rename refuses to do. Gives the operating system's error, empty on success.
std::error_code rename_replacing(const QString &from, const QString &to);

// Creates the data, backup, attachment and log folders. Idempotent; throws
// RuntimeError when a folder cannot be made.
void ensure_data_dirs();

// Copies a legacy data folder (database, its -wal/-shm files, backups and
// photos) into the data folder when the data folder has no database yet.
// True when it copied; failures are logged and give false. The legacy folder
// is never changed.
bool migrate_legacy_data();
bool migrate_legacy_data(const QString &legacy_dir, const QString &data_dir);

}  // namespace tolvane
