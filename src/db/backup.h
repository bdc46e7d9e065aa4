#pragma once

#include "db/init_db.h"

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tolvane {

// Automatic backups kept per folder.
inline constexpr int BACKUPS_KEPT = 20;

// The moment a backup is named after; microseconds matter (two backups in one
// second get distinct names). Callers pass one only to pin the day in tests.
using BackupTime = std::chrono::system_clock::time_point;

// "inventory-YYYYMMDD-HHMMSS-uuuuuu.db" in local time. Names sort in time order
// as text; the 8 characters after the prefix are the date.
QString backup_file_name(BackupTime at);

// Writes a consistent, self-contained copy of the database file source_db to
// dest (SQLite's online backup, so nothing still in the -wal is missed) and
// returns dest. The copy is written to dest + ".part" and renamed onto dest,
// so a reader never sees half a file. Raises on failure; dest is then as it was.
QString backup_database(const QString &source_db, const QString &dest);

// A newly named automatic backup in backup_dir; the folder is then rotated to
// `keep` files, never counting the new one out. Returns the new file.
QString auto_backup(const QString &source_db, const QString &backup_dir, int keep = BACKUPS_KEPT,
    std::optional<BackupTime> now = std::nullopt);

// Nothing when backup_dir already holds an automatic backup dated today (the
// local date of `now`); otherwise auto_backup.
std::optional<QString> daily_backup(const QString &source_db, const QString &backup_dir, int keep = BACKUPS_KEPT,
    std::optional<BackupTime> now = std::nullopt);

// Copies backup_file into external_dir under the same name, keeping its
// modification time, and rotates that folder. Never raises: any failure is
// logged and gives nothing.
std::optional<QString> copy_backup_to_external(
    const QString &backup_file, const QString &external_dir, int keep = BACKUPS_KEPT);

// daily_backup into local_dir and, when it made a file, a copy of it into
// external_dir. Returns the local file or nothing; a failed external copy does
// not change the result. Raises when the local backup fails.
std::optional<QString> run_backup_cycle(const QString &source_db, const QString &local_dir,
    const std::optional<QString> &external_dir = std::nullopt, int keep = BACKUPS_KEPT,
    std::optional<BackupTime> now = std::nullopt);

// The folder's automatic backups ("inventory-*.db"), newest (largest name)
// first, as full paths; empty when the folder does not exist.
QStringList list_backups(const QString &backup_dir);

// Called now and then with the share of a long step done, 0.0 to 1.0; any thread.
using ProgressReport = std::function<void(double fraction)>;

// The temporary folder a restore keeps its private copies in, as a
// QTemporaryDir template: "tolvane-restore-XXXXXX" in the system's folder.
QString restore_work_template();
// The same for the snapshot a full-backup export takes: "tolvane-export-XXXXXX".
QString export_work_template();

// Removes the folders of both templates that a killed process left in temp_dir, once nothing in them
// changed for a day: another instance on another data folder may be using a
// younger one right now. Never raises; returns how many went.
int remove_stale_restore_copies(
    const QString &temp_dir = QDir::tempPath(), const QDateTime &now = QDateTime::currentDateTime());

// A private copy of a backup file chosen for a restore, checked once. The
// user's file (with its -wal or -journal when one lies beside it) is only
// read, once, into a temporary folder: nothing is written beside it, and what
// a later restore puts live is exactly what was checked. Valid means an
// SQLite file with an items table at a schema version this program knows,
// whole (integrity check, size), with every table and column of the schema
// and no broken reference; an older file is brought up to date on the copy
// first. Its triggers and views are replaced by the program's own. Raises
// RuntimeError only when the copy cannot be made or the schema script read.
class BackupCandidate {
public:
    enum class Source { Copy, Take };

    // With Source::Take the file belongs to the caller's own temporary folder
    // (an extracted archive member, say) and is moved rather than copied.
    // progress hears how far the check is (the integrity check reports as it
    // goes, so a large file never looks stuck).
    explicit BackupCandidate(const QString &path, const QString &schema_path = default_schema_path(),
        Source source = Source::Copy, const ProgressReport &progress = {});
    ~BackupCandidate();
    BackupCandidate(const BackupCandidate &) = delete;
    BackupCandidate &operator=(const BackupCandidate &) = delete;

    bool is_valid() const { return _reason.isEmpty(); }
    // The translated reason why it cannot be restored; empty when it can.
    const QString &reason() const { return _reason; }

    // Replaces the whole content of the database behind the open connection
    // `target` with the checked copy, through the same connection, which
    // stays open and keeps its settings. Raises ValidationError with the
    // reason when the file is not valid, RuntimeError while a transaction is
    // open on target, and the database error of a failed copy; in each case
    // the live data is unchanged. With `mark`, the live file's application id
    // is that number afterwards, so a later start can tell whether the copy
    // went in (committed together with the content).
    void restore_into(SQLite::Database &target, std::optional<qint32> mark = std::nullopt);

    // The application id of the checked copy.
    qint32 application_id() const;

private:
    struct Work;
    std::unique_ptr<Work> _work;
    QString _reason;
};

// Whether the file can be restored (BackupCandidate). False also when the
// check itself could not run.
bool is_valid_database(const QString &path, const QString &schema_path = default_schema_path());

// The translated reason why the file cannot be restored; empty when it can.
// Raises RuntimeError when the check cannot run (no temporary space, no
// schema script).
QString invalid_backup_reason(const QString &path, const QString &schema_path = default_schema_path());

// BackupCandidate(backup_file).restore_into(target): the live content is
// replaced by the file's, an older schema upgraded before it goes live.
void restore_database(
    const QString &backup_file, SQLite::Database &target, const QString &schema_path = default_schema_path());

// Deletes every business row in one transaction on conn and re-creates the
// default warehouse. Label sheets survive. Raises and keeps everything when a
// step fails.
void clear_inventory_data(SQLite::Database &conn);

}  // namespace tolvane
