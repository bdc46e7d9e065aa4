/*
 * Turns QString paths into std::filesystem paths for two disk operations, one reporting failure by
 * exception and the other by error code.
 */
#include "file_ops.h"

#include "models/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <filesystem>

namespace tolvane {

namespace {
// Supplies tr() to free functions. Translations are looked up under the context DataLocation, so
// renaming it would lose them.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(DataLocation)
};

std::filesystem::path fs_path(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace

void ensure_dir(const QString &path)
{
    const std::filesystem::path target = fs_path(path);
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    // is_directory can answer false without an error when something else holds the name; that case
    // gets its own code so the throw below covers it.
    if (!ec && !std::filesystem::is_directory(target, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        throw RuntimeError(Tr::tr("無法建立資料夾「%1」：%2")
                               .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(ec.message())));
    }
}

std::error_code rename_replacing(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(fs_path(from), fs_path(to), ec);
    return ec;
}

}  // namespace tolvane
