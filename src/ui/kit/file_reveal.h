#pragma once

#include <QString>
#include <functional>

class QDBusMessage;
class QUrl;

// Leading the user from a file on screen to the file itself in the system
// file manager. Nothing here reports to the user: a file manager that cannot
// be reached falls back to opening the folder, and failures are only logged.
namespace tolvane {

// The two ways out to the desktop. Replaceable so tests launch nothing.
struct FileRevealHooks {
    // Shows `path` (an existing file or folder) selected in the file manager
    // and calls `failed` (at once or later, on the GUI thread) when it cannot.
    // Default: explorer /select on Windows, the freedesktop FileManager1
    // ShowItems call over the session bus elsewhere.
    std::function<void(const QString &path, const std::function<void()> &failed)> show_item {};
    // Opens a local folder with the desktop's default handler; false when
    // that fails. Default: QDesktopServices::openUrl.
    std::function<bool(const QUrl &url)> open_url {};
};
// Installs `hooks` (an empty member keeps the default) and returns the
// previous set.
FileRevealHooks set_file_reveal_hooks(FileRevealHooks hooks);

// An existing path is shown selected in its folder; otherwise, or when the file
// manager fails, the folder is opened: the path itself when it is a folder,
// else its parent (also when the path no longer exists).
void reveal_in_explorer(const QString &path);

// Opens the folder with the desktop's default handler, as a local-file address.
void open_folder(const QString &folder);

// Opens a local file (a PDF just written) with its default application, as
// a local-file address; false when that fails.
bool open_local_file(const QString &path);

// The session-bus call behind the default show_item outside Windows:
// org.freedesktop.FileManager1.ShowItems([file URI], "").
QDBusMessage show_items_message(const QString &path);

}  // namespace tolvane
