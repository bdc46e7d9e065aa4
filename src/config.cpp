/*
 * Builds paths from the environment and the running program's location, creating no folder and
 * caching no result. User files hang off data_dir(), while the legacy folder hangs off
 * project_root(). The font functions separately turn a stored font path into one that can be
 * opened on this machine.
 */
#include "config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <iterator>
#include <windows.h>
#endif

namespace tolvane::config {

namespace {

QString in_data_dir(const QString &name)
{
    return data_dir() + u'/' + name;
}

QString executable_path()
{
#if defined(Q_OS_WIN)
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    // Zero means failure, and a length equal to the buffer size means the path was cut off; both
    // fall through to Qt.
    if (length > 0 && length < std::size(buffer))
        return QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(length)));
#elif defined(Q_OS_LINUX)
    // Resolves the link to the real program file, and gives an empty string when that cannot be
    // done.
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!target.isEmpty())
        return target;
#endif
    // Elsewhere (and as a last resort) ask Qt, which needs the application object.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return {};
}

}  // namespace

QString data_dir()
{
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(local) + QStringLiteral("/Tolvane"));
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.tolvane"));
}

QString db_path()
{
    return in_data_dir(QStringLiteral("inventory.db"));
}

QString backup_dir()
{
    return in_data_dir(QStringLiteral("backups"));
}

QString attachments_dir()
{
    return in_data_dir(QStringLiteral("attachments"));
}

QString logs_dir()
{
    return in_data_dir(QStringLiteral("logs"));
}

QString lock_path()
{
    return in_data_dir(QStringLiteral("tolvane.lock"));
}

QString label_output_dir()
{
    return QDir(data_dir()).filePath(QStringLiteral("output"));
}

QString project_root()
{
    const QString exe = executable_path();
    // With no known program path, the current folder stands in for the program's.
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

QString legacy_data_dir()
{
    return project_root() + QStringLiteral("/data");
}

FontFace resolve_font(const QString &stored)
{
    if (stored.isEmpty() || QFileInfo(stored).isFile())
        return {stored, {}};
    struct StandIn {
        QLatin1StringView windows_path;
        const char *file;
        const char *family;
    };
    // The first and third rows name the same collection, so the family is what tells Traditional
    // from Simplified Chinese.
    static const StandIn stand_ins[] = {
        {LABEL_FONT_PATH, "NotoSansCJK-Regular.ttc", "Noto Sans CJK TC"},
        {KAIU_FONT_PATH, "NotoSerifCJK-Regular.ttc", "Noto Serif CJK TC"},
        {MSYH_FONT_PATH, "NotoSansCJK-Regular.ttc", "Noto Sans CJK SC"},
    };
    // Where Debian and the other common distributions install fonts-noto-cjk.
    static const char *const folders[] = {
        "/usr/share/fonts/opentype/noto/",
        "/usr/share/fonts/truetype/noto/",
        "/usr/share/fonts/noto-cjk/",
        "/usr/share/fonts/google-noto-cjk/",
        "/usr/share/fonts/opentype/noto-cjk/",
    };
    const QString wanted = QDir::fromNativeSeparators(stored);
    for (const StandIn &stand_in : stand_ins) {
        // Case is ignored, so c:/windows/fonts/MSJH.TTC still matches LABEL_FONT_PATH.
        if (wanted.compare(stand_in.windows_path, Qt::CaseInsensitive) != 0)
            continue;
        // Folder order decides: the first one holding the file is used.
        for (const char *folder : folders) {
            const QString path = QString::fromLatin1(folder) + QString::fromLatin1(stand_in.file);
            if (QFileInfo(path).isFile())
                return {path, QString::fromLatin1(stand_in.family)};
        }
    }
    return {stored, {}};
}

QString resolve_font_path(const QString &stored)
{
    return resolve_font(stored).path;
}

}  // namespace tolvane::config
