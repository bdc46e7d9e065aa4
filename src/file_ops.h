#pragma once

#include <QString>

#include <system_error>

// Folder and file steps shared by the data-folder, log and backup modules.
namespace tolvane {

// Creates path with any missing parents; an existing folder is left alone.
// Throws RuntimeError carrying the operating system's reason.
void ensure_dir(const QString &path);

// Renames from onto to, replacing a file of that name in one step, which
// QFile::rename refuses to do. Gives the operating system's error, empty on success.
std::error_code rename_replacing(const QString &from, const QString &to);

}  // namespace tolvane
