/*
 * Shows a file in the system file manager, or opens its folder when that does not work.
 * reveal_in_explorer passes an existing path to the show_item hook together with a fallback; both
 * the fallback and a missing path end in open_folder, which turns the path into a URL for the
 * open_url hook. The hooks sit in one shared static object that is read at each call, and an empty
 * hook selects the platform's default function.
 */
#include "ui/kit/file_reveal.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QProcess>
#else
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#endif

#include <utility>

Q_LOGGING_CATEGORY(lcFileReveal, "ui.file_reveal")

namespace tolvane {

namespace {

// Doubles as the interface name in show_items_message.
const QString FILE_MANAGER_SERVICE = QStringLiteral("org.freedesktop.FileManager1");
const QString FILE_MANAGER_PATH = QStringLiteral("/org/freedesktop/FileManager1");
#ifdef Q_OS_WIN
void default_show_item(const QString &path, const std::function<void()> &failed)
{
    // explorer wants "/select," and the path as one token, the path quoted on
    // its own; QProcess's own quoting would wrap the whole token.
    QProcess process;
    process.setProgram(QStringLiteral("explorer.exe"));
    process.setNativeArguments(QStringLiteral("/select,\"") + QDir::toNativeSeparators(path) + QLatin1Char('"'));
    // True means that explorer was started; whether it found the item is not known here.
    if (!process.startDetached()) {
        qCWarning(lcFileReveal).noquote() << "explorer /select 失敗，改開資料夾" << QDir::toNativeSeparators(path);
        failed();
    }
}
#else
// Long enough for the bus to start a file manager that is not running yet.
constexpr int SHOW_ITEMS_TIMEOUT_MS = 10'000;

// failed runs before this returns when there is no bus, otherwise later from the reply, so the
// lambda below keeps its own copy of it.
void default_show_item(const QString &path, const std::function<void()> &failed)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCWarning(lcFileReveal).noquote() << "檔案管理員 ShowItems 失敗，改開資料夾：" << path << "(no session bus)";
        failed();
        return;
    }
    // Asynchronous, so a file manager that is slow to start never freezes the window.
    auto *watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(show_items_message(path), SHOW_ITEMS_TIMEOUT_MS), QCoreApplication::instance());
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [path, failed](QDBusPendingCallWatcher *call) {
            // A timeout also arrives as an error, so a file manager that stays silent ends in the
            // fallback as well.
            if (call->isError()) {
                qCWarning(lcFileReveal).noquote()
                    << "檔案管理員 ShowItems 失敗，改開資料夾：" << path << call->error().message();
                failed();
            }
            call->deleteLater();
        });
}
#endif

bool default_open_url(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

FileRevealHooks &installed_hooks()
{
    static FileRevealHooks hooks;
    return hooks;
}

// /a/b.pdf opens /a, and an existing folder /a opens itself. isDir is false for a path that no
// longer exists, so its parent opens.
void open_containing_folder(const QString &absolute_path)
{
    const QFileInfo info(absolute_path);
    open_folder(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

}  // namespace

FileRevealHooks set_file_reveal_hooks(FileRevealHooks hooks)
{
    return std::exchange(installed_hooks(), std::move(hooks));
}

void reveal_in_explorer(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    // Holds its own copy of the path, since the D-Bus reply can arrive after this function has
    // returned.
    const auto fallback = [absolute] {
        open_containing_folder(absolute);
    };
    if (!info.exists()) {
        fallback();
        return;
    }
    const auto &show_item = installed_hooks().show_item;
    (show_item ? show_item : default_show_item)(absolute, fallback);
}

void open_folder(const QString &folder)
{
    const auto &open_url = installed_hooks().open_url;
    // fromLocalFile keeps characters such as # and % as part of the name instead of reading them
    // as URL syntax.
    const QUrl url = QUrl::fromLocalFile(folder);
    if (!(open_url ? open_url : default_open_url)(url))
        qCWarning(lcFileReveal).noquote() << "無法開啟資料夾" << QDir::toNativeSeparators(folder);
}

bool open_local_file(const QString &path)
{
    const auto &open_url = installed_hooks().open_url;
    return (open_url ? open_url : default_open_url)(QUrl::fromLocalFile(path));
}

QDBusMessage show_items_message(const QString &path)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        FILE_MANAGER_SERVICE, FILE_MANAGER_PATH, FILE_MANAGER_SERVICE, QStringLiteral("ShowItems"));
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    message << QStringList {uri} << QString();
    return message;
}

}  // namespace tolvane
