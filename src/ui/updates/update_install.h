#pragma once

#include "services/update_check.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// What the update banner and the About tab share: the one installer download
// of the process, the installer start and the ways out to the desktop.
namespace tolvane {

// Replaceable so tests quit nothing and open no browser.
struct UpdateUiHooks {
    std::function<void()> quit {};  // default: QCoreApplication::quit
    std::function<bool(const QUrl &url)> open_url {};  // default: QDesktopServices::openUrl
    std::optional<QString> website_url {};  // default: WEBSITE_URL
};
// Installs hooks (an empty member keeps the default) and returns the previous set.
UpdateUiHooks set_update_ui_hooks(UpdateUiHooks hooks);

QString website_url();
// Opens address in the browser when it is an http(s) address, else the
// website; with neither, nothing opens and the log says why.
void open_download_page(const QString &address);
// Quits the application so the installer can replace the program.
void quit_for_installer();

struct DownloadOutcome {
    QString path;  // the verified installer; empty on failure
    QString error;  // the user-facing reason; empty on success
    bool launcher = false;  // this caller starts the installer; the others only show the result
};

// Downloads offer on a worker named thread_name, or joins the download
// already running in this process. done runs on the GUI thread, only while
// owner lives. The caller that started it launches; when it has gone, the
// first caller still alive does.
void request_installer(const UpdateInfo &offer, const char *thread_name, QObject *owner,
    std::function<void(const DownloadOutcome &outcome)> done);

// launch_installer, and outside Windows the verified file shown in the file
// manager (once per path and process) instead. Raises when it cannot start.
InstallerLaunch start_installer(const QString &path);

}  // namespace tolvane
