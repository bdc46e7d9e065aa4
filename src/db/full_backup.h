#pragma once

#include "db/backup.h"
#include "db/init_db.h"

#include <QDate>
#include <QString>
#include <SQLiteCpp/Database.h>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tolvane {

// The full-backup archive: one zip holding a consistent snapshot of the
// database ("inventory.db"), the caller's preferences ("settings.json") and
// every photo ("attachments/<relative path>"), each member deflated. It moves
// a whole installation to another computer. Nothing here touches the settings
// store or a window: the caller hands the preferences in and applies what a
// restore gives back. Everything runs synchronously on the calling thread.

// Preferences carried by the archive, as key and text, in their order.
using FullBackupSettings = std::vector<std::pair<QString, QString>>;

// Called now and then with the share of the work done, 0.0 to 1.0.
using FullBackupProgress = ProgressReport;

// Default file name offered for an export: "tolvane-full-backup-YYYYMMDD.zip"
// with the local date.
QString full_backup_file_name(const QDate &date);

// Writes the archive at zip_path (parent folders made when missing; a file of
// that name replaced only once the new one is complete, so a failed export
// leaves nothing behind) and returns zip_path. The snapshot of db_path comes
// from backup_database; a missing attachments folder adds no photos. Raises
// ValidationError when zip_path is the live database or one of its
// companions, and the error of a failed snapshot, photo read or zip write.
// Once `cancelled` answers true the export stops, leaves nothing behind and
// raises RuntimeError.
QString create_full_backup(const QString &zip_path, const QString &db_path, const QString &attachments_dir,
    const FullBackupSettings &settings, const FullBackupProgress &progress = {},
    const std::function<bool()> &cancelled = {});

// Whether the file is an archive this program can restore: a readable zip
// with an "inventory.db" member that passes the same check as a database
// restore, every member of which reads through without a damaged byte.
// Never raises for a bad file; nothing is written beside it.
bool is_valid_full_backup(const QString &zip_path, const QString &schema_path = default_schema_path());

// An archive chosen for a restore, checked once: its database is extracted
// and checked (BackupCandidate) and the archive stays open, so a confirmation
// can be asked in between and the restore then uses exactly what was checked.
// Raises RuntimeError only when the check cannot run (no temporary space, no
// schema script); a bad file is simply not valid.
class FullBackupCandidate {
public:
    explicit FullBackupCandidate(const QString &zip_path, const QString &schema_path = default_schema_path(),
        const FullBackupProgress &progress = {});
    ~FullBackupCandidate();
    FullBackupCandidate(const FullBackupCandidate &) = delete;
    FullBackupCandidate &operator=(const FullBackupCandidate &) = delete;

    bool is_valid() const;

    // What restore_full_backup does once the archive is checked.
    FullBackupSettings restore_into(SQLite::Database &target, const QString &attachments_dir,
        const FullBackupProgress &progress = {}, bool *database_replaced = nullptr);

private:
    struct State;
    std::unique_ptr<State> _state;
};

// Replaces the live database behind `target` and the photo folder with the
// archive's, and returns the preferences found in its "settings.json" (empty
// when it is missing or unreadable; values that are not text come as their
// compact JSON text, nulls are left out). Raises ValidationError
// "選取的檔案不是有效的完整備份" before anything changes when the archive is
// not valid. The photos are written into a new folder beside the photo
// folder first (members that would land outside it or cannot be written,
// such as a name too long or a file below a file, are skipped); a failure
// there raises and changes nothing. Then the database goes in and the new
// folder takes the old one's place as a whole. When given,
// *database_replaced tells, also when something raised, whether the live
// database now holds the archive's: the caller must then reload every
// screen. The archive itself is never deleted, not even below the folder.
FullBackupSettings restore_full_backup(const QString &zip_path, SQLite::Database &target,
    const QString &attachments_dir, const QString &schema_path = default_schema_path(),
    const FullBackupProgress &progress = {}, bool *database_replaced = nullptr);

// At start, before anything reads the photo folder: finishes a photo folder
// swap a killed or failed restore left (the new folder goes in when the new
// database is in, else it goes) and removes folders a restore staged and
// never named. Returns whether a swap was pending. Raises RuntimeError when
// a folder cannot be moved; the next start tries again.
bool finish_interrupted_full_restore(SQLite::Database &db, const QString &attachments_dir);

}  // namespace tolvane
