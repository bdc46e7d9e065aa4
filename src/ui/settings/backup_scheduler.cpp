#include "ui/settings/backup_scheduler.h"

#include "config.h"
#include "logging_setup.h"
#include "ui/kit/guard.h"
#include "ui/kit/restore_gate.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>
#include <chrono>

namespace tolvane {

Q_LOGGING_CATEGORY(lcBackupScheduler, "ui.backup_scheduler")

namespace {

QString trimmed_setting(const QSettings &settings, QLatin1StringView key)
{
    return settings.value(key).toString().trimmed();
}

}  // namespace

QString read_local_backup_dir(const QSettings &settings)
{
    const QString folder = trimmed_setting(settings, config::LOCAL_BACKUP_DIR_KEY);
    return folder.isEmpty() ? config::backup_dir() : folder;
}

std::optional<QString> read_external_backup_dir(const QSettings &settings)
{
    const QString folder = trimmed_setting(settings, config::EXTERNAL_BACKUP_DIR_KEY);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

namespace {

// The one running background cycle; GUI thread only.
BackgroundBackup *running_background = nullptr;

}  // namespace

BackgroundBackup::BackgroundBackup(
    const QSettings &settings, const QString &failure_message, std::optional<BackupTime> now)
{
    // Two cycles at once would race for the same day's file: this one's worker
    // waits for the running one, so the GUI thread (closing the window, say)
    // never does.
    const std::shared_future<void> previous = running_backup_cycle();
    // Settings are read here, on the GUI thread; the worker gets plain values.
    const QString source = config::db_path();
    const QString local = read_local_backup_dir(settings);
    const std::optional<QString> external = read_external_backup_dir(settings);
    auto finished = std::make_shared<std::promise<void>>();
    _finished = finished->get_future().share();
    _worker = std::thread([source, local, external, failure_message, now, finished, previous] {
        previous.wait();
        guard_log(lcBackupScheduler(), failure_message,
            [&] { run_backup_cycle(source, local, external, BACKUPS_KEPT, now); });
        finished->set_value();
    });
    running_background = this;
}

std::shared_future<void> running_backup_cycle()
{
    if (running_background)
        return running_background->_finished;
    std::promise<void> done;
    done.set_value();
    return done.get_future().share();
}

BackgroundBackup::~BackgroundBackup()
{
    wait();
}

bool BackgroundBackup::running() const
{
    return _finished.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void BackgroundBackup::wait()
{
    if (_worker.joinable())
        _worker.join();
    if (running_background == this)
        running_background = nullptr;
}

void run_backup(const QSettings &settings, std::optional<BackupTime> now, const QString &failure_message)
{
    // Two cycles at once would race for the same day's file.
    if (running_background)
        running_background->wait();
    const QString message = failure_message.isEmpty() ? QStringLiteral("自動備份失敗") : failure_message;
    // Automatic backups never reach the user.
    guard_log(lcBackupScheduler(), message, [&] {
        run_backup_cycle(
            config::db_path(), read_local_backup_dir(settings), read_external_backup_dir(settings), BACKUPS_KEPT, now);
    });
}

BackupScheduler::BackupScheduler(QSettings *settings, QObject *parent, int interval_ms, Clock clock)
    : QObject(parent)
    , _settings(settings)
    , _timer(new QTimer(this))
    , _clock(std::move(clock))
{
    _timer->setInterval(interval_ms);
    _timer->setSingleShot(false);
    // A coarse timer may fire up to 5% early; the cycle is due a full interval on.
    _timer->setTimerType(Qt::PreciseTimer);
    connect(_timer, &QTimer::timeout, this, &BackupScheduler::run_now);
}

void BackupScheduler::start()
{
    _timer->start();
}

void BackupScheduler::run_now()
{
    // Two cycles at once would race for the same day's file, and a copy taken
    // while a restore replaces the database would be of neither.
    after_restore(this, [this] {
        // A cycle of ours still running covers this one; ending it would wait for it here.
        if (_running && _running->running())
            return;
        _running.reset();
        _running = std::make_unique<BackgroundBackup>(
            *_settings, QStringLiteral("自動備份失敗"), _clock ? std::optional<BackupTime>(_clock()) : std::nullopt);
    });
}

void BackupScheduler::wait()
{
    if (_running)
        _running->wait();
}

}  // namespace tolvane
