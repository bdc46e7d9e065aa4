#pragma once

#include <QString>

namespace tolvane {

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
