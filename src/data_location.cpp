/*
 * Creates the data folders and copies a legacy database, its companion files and its subfolders
 * into the current location. The helpers throw on failure, and migrate_legacy_data() turns that
 * into a log entry and a false result. An inventory.db in the data folder blocks migration, so
 * migration has to run before anything creates one there. Legacy files are copied, not moved, so
 * the old folder stays as it was.
 */
#include "data_location.h"

#include "config.h"
#include "file_ops.h"
#include "logging_setup.h"
#include "models/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <stdexcept>
#include <system_error>

Q_LOGGING_CATEGORY(lcDataLocation, "data_location")

namespace tolvane {

namespace {

constexpr const char *COMPANION_SUFFIXES[] = {"-wal", "-shm"};
constexpr const char *LEGACY_SUBFOLDERS[] = {"backups", "attachments"};

[[noreturn]] void fail(const QString &what, const QString &reason)
{
    throw std::runtime_error(QString(what + QStringLiteral(": ") + reason).toStdString());
}

// A missing file counts as success; only a file that exists and cannot be removed throws.
void remove_if_present(const QString &path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        fail(QStringLiteral("cannot remove ") + path, file.errorString());
}

// Copies source over target through a sibling temporary file, so target is
// either untouched or the whole copy; keeps the modification time.
void copy_file_replacing(const QString &source, const QString &target)
{
    const QString part = target + QStringLiteral(".tolvane-part");
    // QFile::copy does not overwrite, so a part file left by an interrupted run would make every
    // later copy fail.
    remove_if_present(part);
    QFile in(source);
    if (!in.copy(part))
        fail(QStringLiteral("cannot copy ") + source + QStringLiteral(" to ") + part, in.errorString());
    QFile out(part);
    const QDateTime modified = QFileInfo(source).lastModified();
    // Setting the time needs an open file, and Append opens it for writing without emptying the
    // fresh copy.
    if (!out.open(QIODevice::Append) || !out.setFileTime(modified, QFileDevice::FileModificationTime)) {
        // The reason is read before close(), which clears the error.
        const QString reason = out.errorString();
        out.close();
        QFile::remove(part);
        fail(QStringLiteral("cannot keep the modification time of ") + part, reason);
    }
    // Closed before the rename, because Windows can refuse to rename a file that is still open.
    out.close();
    const std::error_code ec = rename_replacing(part, target);
    if (ec) {
        QFile::remove(part);
        fail(QStringLiteral("cannot move ") + part + QStringLiteral(" to ") + target,
            QString::fromLocal8Bit(ec.message()));
    }
}

// Copies the tree under source into target, merging into folders that exist.
void copy_tree(const QString &source, const QString &target)
{
    ensure_dir(target);
    const QDir root(source);
    QDirIterator it(
        source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // With source /old/backups and target /new/backups, /old/backups/a/b.db goes to
        // /new/backups/a/b.db.
        const QString destination = target + u'/' + root.relativeFilePath(info.filePath());
        if (info.isDir()) {
            ensure_dir(destination);
        } else if (info.isFile()) {
            // Makes the parent here, so a file does not depend on its folder having been listed
            // first.
            ensure_dir(QFileInfo(destination).absolutePath());
            copy_file_replacing(info.filePath(), destination);
        }
    }
}

}  // namespace

void ensure_data_dirs()
{
    ensure_dir(config::data_dir());
    ensure_dir(config::backup_dir());
    ensure_dir(config::attachments_dir());
    ensure_dir(config::logs_dir());
}

bool migrate_legacy_data()
{
    return migrate_legacy_data(config::legacy_data_dir(), config::data_dir());
}

// Returns true only after everything was copied; false covers an existing database, no legacy
// database and a failure.
bool migrate_legacy_data(const QString &legacy_dir, const QString &data_dir)
{
    const QString db = data_dir + QStringLiteral("/inventory.db");
    if (QFileInfo::exists(db))
        return false;
    const QString legacy_db = legacy_dir + QStringLiteral("/inventory.db");
    // Checked before ensure_dir(), so a start with nothing to migrate leaves the disk untouched.
    if (!QFileInfo(legacy_db).isFile())
        return false;

    // Tells the handler below whether the companions already belong to a database that is in
    // place.
    bool db_in_place = false;
    try {
        ensure_dir(data_dir);
        // The companions go first and the database last: until it is in place
        // nothing here counts as migrated, and the next start tries again. A
        // leftover -wal beside a new database would be replayed into it, so
        // the companions become exactly the legacy ones.
        for (const char *suffix : COMPANION_SUFFIXES) {
            const QString target = db + QLatin1StringView(suffix);
            // Removed even when the legacy folder has no such file, since the copy below would
            // then not replace it.
            remove_if_present(target);
            const QString source = legacy_db + QLatin1StringView(suffix);
            if (QFileInfo(source).isFile())
                copy_file_replacing(source, target);
        }
        copy_file_replacing(legacy_db, db);
        db_in_place = true;
        for (const char *name : LEGACY_SUBFOLDERS) {
            const QString source = legacy_dir + u'/' + QLatin1StringView(name);
            if (QFileInfo(source).isDir())
                copy_tree(source, data_dir + u'/' + QLatin1StringView(name));
        }
    } catch (const std::exception &e) {
        // Before the database arrives, copied companions are strays and are deleted. Afterwards
        // they must stay, because the -wal may hold changes not yet written into the database.
        if (!db_in_place) {
            // QFile::remove reports failure by its result, ignored here, whereas
            // remove_if_present() could throw out of the handler.
            for (const char *suffix : COMPANION_SUFFIXES)
                QFile::remove(db + QLatin1StringView(suffix));
        }
        log_exception(lcDataLocation(), QStringLiteral("舊資料遷移失敗，將以新位置全新啟動"), e);
        return false;
    }
    qCInfo(lcDataLocation).noquote() << QStringLiteral("已將舊資料從 %1 遷移到 %2")
                                            .arg(QDir::toNativeSeparators(legacy_dir),
                                                QDir::toNativeSeparators(data_dir));
    return true;
}

}  // namespace tolvane
