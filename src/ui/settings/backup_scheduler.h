#pragma once

#include "db/backup.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <thread>

class QSettings;
class QTimer;

namespace tolvane {

// Time between scheduled backup cycles.
inline constexpr int BACKUP_INTERVAL_MS = 3'600'000;

// The local backup folder: the trimmed "backup/local_dir" setting, or the
// data folder's backups folder when that is empty or unset.
QString read_local_backup_dir(const QSettings &settings);

// The external backup folder: the trimmed "backup/external_dir" setting;
// nothing when that is empty or unset.
std::optional<QString> read_external_backup_dir(const QSettings &settings);

// One automatic cycle of the live database into the configured folders: at
// most one new backup per calendar day. Never raises; a failure is only logged.
// `now` pins the day, for tests; `failure_message` is logged instead of the
// scheduled cycle's own message (the start-up cycle has its own).
void run_backup(const QSettings &settings, std::optional<BackupTime> now = std::nullopt,
    const QString &failure_message = QString());

// One automatic cycle on a worker thread of its own, so the first window need
// not wait for it: the cycle opens its own short-lived connection and copies
// the database as it stands (a WAL snapshot), with the same files, names and
// log lines as run_backup. Every later cycle waits for it first, and so does
// its destruction, which is how quitting waits. One at a time; GUI thread only.
class BackgroundBackup {
public:
    BackgroundBackup(const QSettings &settings, const QString &failure_message, std::optional<BackupTime> now = {});
    ~BackgroundBackup();
    BackgroundBackup(const BackgroundBackup &) = delete;
    BackgroundBackup &operator=(const BackgroundBackup &) = delete;

    void wait();

private:
    std::thread _worker;
};

// Runs a backup cycle every interval while it lives (its parent, the main
// window, decides how long). The settings are not owned and must outlive it.
// The clock and interval are there for tests; the program uses the defaults.
class BackupScheduler : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<BackupTime()>;

    explicit BackupScheduler(
        QSettings *settings, QObject *parent = nullptr, int interval_ms = BACKUP_INTERVAL_MS, Clock clock = {});

    // Starts the repeating timer; the first cycle comes one full interval later.
    void start();
    // One cycle at once; every tick and the closing window call it.
    void run_now();

private:
    QSettings *_settings;
    QTimer *_timer;
    Clock _clock;
};

}  // namespace tolvane
