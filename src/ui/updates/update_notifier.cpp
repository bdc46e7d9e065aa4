/*
 * Looks for a newer version on a worker, offers it in a banner and takes the offer through
 * download to the installer start. Control runs from the timer to begin_check, over the info_ready
 * signal to _on_info, then by click or auto-install setting to _start_download, and over
 * download_done to _on_download_done. The slots share _info, _banner and _launcher, and results
 * are handed back to the GUI thread before they touch these. The banner and the window may vanish
 * between steps, so each step tests the ones it needs first.
 */
#include "ui/updates/update_notifier.h"

#include "config.h"
#include "logging_setup.h"
#include "ui/kit/background.h"
#include "ui/kit/guard.h"
#include "ui/shell/main_window.h"
#include "ui/updates/update_install.h"
#include "ui/widgets/buttons.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcUpdateNotifier, "ui.update_notifier")

namespace tolvane {

namespace {

// Banner labels and notifier messages are looked up in separate translation contexts, so a string
// moved from one struct to the other loses its existing translation.
struct BannerTr {
    Q_DECLARE_TR_FUNCTIONS(UpdateBanner)
};
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(UpdateNotifier)
};

QString failure_message(const QString &error)
{
    // An empty reason is possible: _on_download_done also fails when only the path is missing.
    return Tr::tr("更新失敗：{error}").replace(QStringLiteral("{error}"), error.isEmpty() ? Tr::tr("未知錯誤") : error);
}

QString kept_message(const QString &path)
{
    return Tr::tr("已下載並驗證更新檔：{path}（此平台請手動安裝）").replace(QStringLiteral("{path}"), path);
}

// The first non-blank line of the notes, at most CHANGELOG_MAX_CHARS code points.
QString first_note_line(const QString &notes)
{
    // Trimming the whole text first removes leading blank lines, so section 0 has content:
    // "\n\nFix A\r\nFix B" gives "Fix A", with the carriage return of a CRLF ending removed.
    const QString trimmed = notes.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QString line = trimmed.section(u'\n', 0, 0).remove(u'\r');
    // Counting code points keeps the cut from splitting a surrogate pair: 81 emoji are 162 QChars
    // and are cut to 80 emoji, not to 40.
    const QList<uint> points = line.toUcs4();
    if (points.size() <= CHANGELOG_MAX_CHARS)
        return line;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), CHANGELOG_MAX_CHARS);
}

}  // namespace

UpdateBanner::UpdateBanner(QWidget *parent)
    : AccentBanner(QStringLiteral("updateBanner"), QStringLiteral("updateBannerText"), parent)
    , action_button(primary_button(BannerTr::tr("立即更新")))
    , dismiss_button(link_button(BannerTr::tr("稍後再說")))
{
    add_action(action_button);
    add_action(dismiss_button);
    // Dismissing only hides the banner. It stays alive behind _banner, so a download under way
    // still reports to it and goes on to the installer.
    connect(dismiss_button, &QPushButton::clicked, this, &QWidget::hide);
}

void UpdateBanner::set_busy(bool busy, const QString &busy_text)
{
    action_button->setEnabled(!busy);
    if (busy)
        action_button->setText(busy_text.isEmpty() ? BannerTr::tr("下載中…") : busy_text);
}

QString update_message(const UpdateInfo &info)
{
    // The version from the backend goes in last and the notes are appended afterwards, so a
    // placeholder-like text in either is not replaced.
    QString message = Tr::tr("有新版本 v{latest} 可更新（目前 v{current}）")
                          .replace(QStringLiteral("{current}"), QString(config::APP_VERSION))
                          .replace(QStringLiteral("{latest}"), info.latest);
    const QString line = first_note_line(info.changelog.value_or(QString()));
    if (!line.isEmpty())
        message += QStringLiteral(" —— ") + line;
    return message;
}

UpdateNotifier::UpdateNotifier(MainWindow *window, QSettings &settings)
    : QObject(window)
    , _window(window)
    , _settings(settings)
    , _timer(new QTimer(this))
{
    _timer->setObjectName(QStringLiteral("updateCheckTimer"));
    // One check per start; calling start again before the timeout begins the wait anew.
    _timer->setSingleShot(true);
    _timer->setInterval(CHECK_DELAY_MS);
    connect(_timer, &QTimer::timeout, this, &UpdateNotifier::begin_check);
    connect(this, &UpdateNotifier::info_ready, this, [this](const std::optional<UpdateInfo> &info) {
        guard_log(lcUpdateNotifier(), QStringLiteral("顯示更新提示失敗"), [&] { _on_info(info); });
    });
    connect(this, &UpdateNotifier::download_done, this, [this](const QString &path, const QString &error) {
        guard_log(lcUpdateNotifier(), QStringLiteral("處理更新下載結果失敗"), [&] { _on_download_done(path, error); });
    });
}

void UpdateNotifier::start()
{
    _timer->start();
}

void UpdateNotifier::begin_check()
{
    // The notifier can end with its window while the worker still runs. The posted lambda uses
    // self without testing it, so it relies on post_to_gui running it only while self lives.
    const QPointer<UpdateNotifier> self(this);
    start_worker("update-check", [self] {
        // Stays empty when the check fails; info_ready is then still emitted and _on_info returns
        // without showing anything.
        std::optional<UpdateInfo> info;
        guard_log(lcUpdateNotifier(), QStringLiteral("版本檢查發生非預期錯誤"), [&] { info = available_update(); });
        post_to_gui(self, [self, info] { Q_EMIT self->info_ready(info); });
    });
}

void UpdateNotifier::_on_info(const std::optional<UpdateInfo> &info)
{
    if (!info || !_window)
        return;
    _info = info;
    qCInfo(lcUpdateNotifier).noquote() << "有新版本，顯示更新提示：v" + info->latest;
    // A repeated check replaces the former banner. Deleting it clears the QPointer, and on the
    // first check this deletes null, which does nothing.
    delete _banner.data();
    _banner = new UpdateBanner;
    _banner->set_message(update_message(*info));
    // An empty address counts as none; the button then opens the download page instead of fetching
    // an installer.
    const bool installable = info->download_url.has_value() && !info->download_url->isEmpty();
    if (installable) {
        connect(_banner->action_button, &QPushButton::clicked, this, [this] {
            guard_log(lcUpdateNotifier(), QStringLiteral("開始下載更新失敗"), [this] { _start_download(); });
        });
    } else {
        _banner->action_button->setText(Tr::tr("前往下載"));
        connect(_banner->action_button, &QPushButton::clicked, this, [this] {
            guard_log(lcUpdateNotifier(), QStringLiteral("開啟下載頁失敗"), [this] { _open_download_page(); });
        });
    }
    _window->mount_update_banner(_banner);
    // A missing setting counts as on. The banner is mounted before this, because _start_download
    // does nothing without one.
    if (installable && _settings.value(AUTO_INSTALL_KEY, true).toBool()) {
        _banner->set_message(
            Tr::tr("正在自動下載更新 v{latest}，完成後將重啟安裝…").replace(QStringLiteral("{latest}"), info->latest));
        _start_download();
    }
}

void UpdateNotifier::_start_download()
{
    if (!_info || !_banner)
        return;
    // Disables the button, so a second click cannot request the download again while this one
    // runs.
    _banner->set_busy(true);
    const QPointer<UpdateNotifier> self(this);
    request_installer(*_info, "update-download", this, [self](const DownloadOutcome &outcome) {
        // Must be set before the signal: _on_download_done runs inside the emit and reads
        // _launcher to decide who starts the installer.
        self->_launcher = outcome.launcher;
        Q_EMIT self->download_done(outcome.path, outcome.error);
    });
}

void UpdateNotifier::_on_download_done(const QString &path, const QString &error)
{
    if (!_banner)
        return;
    // Enables the button again under a retry label. Its click is still connected to
    // _start_download, so a retry repeats the whole request.
    const auto fail = [this](const QString &reason) {
        _banner->set_busy(false);
        _banner->action_button->setText(Tr::tr("重試更新"));
        _banner->set_message(failure_message(reason));
    };
    if (!error.isEmpty() || path.isEmpty()) {
        fail(error);
        return;
    }
    _banner->set_message(Tr::tr("下載完成，正在啟動安裝程式…"));
#ifdef Q_OS_WIN
    const bool windows = true;
#else
    const bool windows = false;
#endif
    if (!_launcher) {
        // The caller that started the download runs the installer.
        if (!windows) {
            // Outside Windows the user installs by hand, so a caller that merely joined the
            // download also shows where the file is. On Windows it leaves the starting message up.
            _banner->set_message(kept_message(path));
            _banner->action_button->hide();
        }
        return;
    }
    InstallerLaunch launch = InstallerLaunch::kept;
    // Caught here and not left to the guard around the slot, so that the banner shows the reason
    // and offers a retry.
    try {
        launch = start_installer(path);
    } catch (...) {
        log_failure(lcUpdateNotifier(), QStringLiteral("無法啟動安裝程式"), std::current_exception());
        fail(user_message(std::current_exception()));
        return;
    }
    // Quit only once the installer has really started; with any other result the program keeps
    // running and shows the path of the file.
    if (launch == InstallerLaunch::started) {
        quit_for_installer();
        return;
    }
    _banner->set_message(kept_message(path));
    _banner->action_button->hide();
}

void UpdateNotifier::_open_download_page()
{
    open_download_page(_info ? _info->download_url.value_or(QString()) : QString());
}

}  // namespace tolvane
