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
    if (length > 0 && length < std::size(buffer))
        return QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(length)));
#elif defined(Q_OS_LINUX)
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

QString project_root()
{
    const QString exe = executable_path();
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

QString legacy_data_dir()
{
    return project_root() + QStringLiteral("/data");
}

QString resolve_font_path(const QString &stored)
{
    if (!stored.isEmpty() && QFileInfo(stored).isFile())
        return stored;
    // Where Debian and the other common distributions install fonts-noto-cjk.
    static const char *const candidates[] = {
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/opentype/noto-cjk/NotoSansCJK-Regular.ttc",
    };
    for (const char *candidate : candidates) {
        const QString path = QString::fromLatin1(candidate);
        if (QFileInfo(path).isFile())
            return path;
    }
    return stored;
}

}  // namespace tolvane::config
