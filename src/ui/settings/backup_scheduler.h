#pragma once

#include "db/backup.h"

#include <QObject>
#include <QString>
#include <functional>
#include <future>
#include <memory>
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
// log lines as run_backup. A later cycle's worker waits for it first (the GUI
// thread never does), and so does
// its destruction, which is how quitting waits. One at a time; GUI thread only.
class BackgroundBackup {
public:
    BackgroundBackup(const QSettings &settings, const QString &failure_message, std::optional<BackupTime> now = {});
    ~BackgroundBackup();
    BackgroundBackup(const BackgroundBackup &) = delete;
    BackgroundBackup &operator=(const BackgroundBackup &) = delete;

    void wait();
    // Whether its cycle (or the one it waits for) is still going.
    bool running() const;

private:
    friend std::shared_future<void> running_backup_cycle();
    std::thread _worker;
    std::shared_future<void> _finished;
};

// Ready once the background cycle running now (if any) has ended; any thread
// may wait on it, so a restore can wait on its worker. GUI thread only.
std::shared_future<void> running_backup_cycle();

// Runs a backup cycle every interval while it lives (its parent, the main
// window, decides how long), each on a worker thread (BackgroundBackup), so
// neither the tick nor closing the window waits for the copy; its
// destruction does, which is how quitting and a language rebuild wait. A
// cycle due while a restore runs waits until it has ended. The settings are
// not owned and must outlive it. The clock and interval are there for tests;
// the program uses the defaults.
class BackupScheduler : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<BackupTime()>;

    explicit BackupScheduler(
        QSettings *settings, QObject *parent = nullptr, int interval_ms = BACKUP_INTERVAL_MS, Clock clock = {});

    // Starts the repeating timer; the first cycle comes one full interval later.
    void start();
    // Starts one cycle now (after a running restore); every tick and the
    // closing window call it.
    void run_now();
    // Waits for the cycle started last.
    void wait();

private:
    QSettings *_settings;
    QTimer *_timer;
    Clock _clock;
    std::unique_ptr<BackgroundBackup> _running;
};

}  // namespace tolvane
