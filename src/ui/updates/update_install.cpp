/*
 * Fetches an update installer, starts it, and opens the download page, with hooks that can replace
 * the website address, the opening of links and quitting. Requests made while a download runs join
 * it: request_installer() queues the caller, a worker downloads, and finish() reports back to the
 * waiters on the GUI thread. Exactly one waiter that is still alive is told to act as launcher, so
 * a shared download does not start the installer twice.
 */
#include "ui/updates/update_install.h"

#include "config.h"
#include "ui/kit/background.h"
#include "ui/kit/file_reveal.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <vector>

Q_LOGGING_CATEGORY(lcUpdateInstall, "ui.update_install")

namespace tolvane {

namespace {

UpdateUiHooks &installed_hooks()
{
    static UpdateUiHooks hooks;
    return hooks;
}

struct Waiter {
    // Becomes null when the owner is destroyed, and the callback is then skipped.
    QPointer<QObject> owner;
    std::function<void(const DownloadOutcome &)> done;
};

// GUI thread only.
struct SharedDownload {
    bool running = false;
    std::vector<Waiter> waiters;  // the starter first
};

SharedDownload &shared_download()
{
    static SharedDownload download;
    return download;
}

// A QObject living as long as the application, so finished downloads always
// have somewhere to land.
QObject *download_anchor()
{
    // The application owns the object and the QPointer clears when it is deleted, so a later
    // application in the same process gets a new anchor.
    static QPointer<QObject> anchor;
    if (!anchor)
        anchor = new QObject(QCoreApplication::instance());
    return anchor;
}

// The first waiter whose owner still exists becomes the launcher. With three waiters and the first
// one's owner gone, the second gets launcher = true and the third false.
void finish(const QString &path, const QString &error)
{
    SharedDownload &download = shared_download();
    // The list is emptied and running reset before any callback runs, so a callback may call
    // request_installer() again and start a new download without disturbing this loop.
    std::vector<Waiter> waiters = std::move(download.waiters);
    download.waiters.clear();
    download.running = false;
    bool launcher_taken = false;
    for (const Waiter &waiter : waiters) {
        if (!waiter.owner)
            continue;
        const bool launcher = !launcher_taken;
        launcher_taken = true;
        waiter.done(DownloadOutcome {path, error, launcher});
    }
}

}  // namespace

// Returns the previous hooks through the swap; passing them back in restores the earlier state.
UpdateUiHooks set_update_ui_hooks(UpdateUiHooks hooks)
{
    std::swap(hooks, installed_hooks());
    return hooks;
}

QString website_url()
{
    // A hook set to an empty string still counts as set, so the configured address is not used
    // then.
    return installed_hooks().website_url.value_or(QString(config::WEBSITE_URL));
}

void open_download_page(const QString &address)
{
    const QUrl given(address.trimmed(), QUrl::StrictMode);
    const QString scheme = given.scheme().toLower();
    // Only a web address from the backend is handed to the desktop; anything
    // else (file:, a program's scheme) could run something.
    const bool web = given.isValid() && !given.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
    const QUrl url = web ? given : QUrl(website_url(), QUrl::StrictMode);
    if (url.isEmpty() || !url.isValid()) {
        qCInfo(lcUpdateInstall).noquote() << "沒有可開啟的下載頁（未設定官網網址）";
        return;
    }
    const auto &open = installed_hooks().open_url;
    const bool opened = open ? open(url) : QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(lcUpdateInstall).noquote() << "無法開啟網址" << url.toString();
}

void quit_for_installer()
{
    if (installed_hooks().quit)
        installed_hooks().quit();
    else
        QCoreApplication::quit();
}

// Call on the GUI thread. A caller that joins a running download gets the outcome of the offer
// that started it.
void request_installer(const UpdateInfo &offer, const char *thread_name, QObject *owner,
    std::function<void(const DownloadOutcome &outcome)> done)
{
    SharedDownload &download = shared_download();
    download.waiters.push_back(Waiter {owner, std::move(done)});
    if (download.running)
        return;
    download.running = true;
    const QPointer<QObject> anchor = download_anchor();
    // The offer is copied into the worker, so the caller's reference need not outlive this call.
    start_worker(thread_name, [anchor, offer] {
        QString path;
        QString error;
        // Failures become text so that finish() is still posted; otherwise running would stay true
        // and later requests would only queue. On failure path stays empty.
        try {
            path = download_installer(offer);
        } catch (const UpdateDownloadError &failure) {
            error = failure.message();
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
        }
        post_to_gui(anchor, [path, error] { finish(path, error); });
    });
}

InstallerLaunch start_installer(const QString &path)
{
    const InstallerLaunch launch = launch_installer(path);
    if (launch == InstallerLaunch::kept) {
        // Remembers paths for the life of the process, so a repeated attempt with the same file
        // does not open the file manager again.
        static QSet<QString> revealed;
        if (!revealed.contains(path)) {
            revealed.insert(path);
            reveal_in_explorer(path);
        }
        qCInfo(lcUpdateInstall).noquote() << "更新檔已下載並驗證，此平台請手動安裝：" << path;
    }
    return launch;
}

}  // namespace tolvane
