#pragma once

#include "db/backup.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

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
