#include "db/backup.h"

#include "db/connection.h"
#include "db/default_warehouse.h"
#include "db/repository/unit_of_work.h"
#include "file_ops.h"
#include "logging_setup.h"
#include "models/errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUrl>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <sqlite3.h>
#include <string>
#include <system_error>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Backup)
};
}  // namespace

Q_LOGGING_CATEGORY(lcBackup, "db.backup")

namespace {

constexpr QLatin1StringView BACKUP_PREFIX {"inventory-"};
constexpr QLatin1StringView BACKUP_SUFFIX {".db"};
constexpr QLatin1StringView PART_SUFFIX {".part"};

// Emptied in this order, so each table goes before the rows it refers to.
// Photo rows would follow their owners through the cascades; deleting them
// first keeps the result the same on a connection with foreign keys off.
constexpr const char *SQL_CLEAR[] = {
    "DELETE FROM attachments",
    "DELETE FROM serial_units",
    "DELETE FROM inventory_transactions",
    "DELETE FROM items",
    "DELETE FROM work_orders",
    "DELETE FROM categories",
    "DELETE FROM partners",
    "DELETE FROM field_options",
    "DELETE FROM warehouses",
};

constexpr const char *SQL_HAS_ITEMS_TABLE = "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'items'";

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool is_backup_name(const QString &name)
{
    return name.startsWith(BACKUP_PREFIX) && name.endsWith(BACKUP_SUFFIX);
}

QDateTime local_seconds(BackupTime at, int *microseconds)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(at);
    if (microseconds)
        *microseconds = int(std::chrono::duration_cast<std::chrono::microseconds>(at - seconds).count());
    return QDateTime::fromSecsSinceEpoch(seconds.time_since_epoch().count());
}

QString date_digits(BackupTime at)
{
    const QDate date = local_seconds(at, nullptr).date();
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

bool same_file(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first == second;
}

void ensure_folder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw RuntimeError(Tr::tr("無法建立資料夾 %1").arg(native(folder)));
}

// A stale journal or WAL beside a new file of the same name would be applied
// to it, so the working file goes together with its companions.
void remove_working_file(const QString &part)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        QFile file(part + QLatin1StringView(suffix));
        if (file.exists() && !file.remove()) {
            throw RuntimeError(Tr::tr("無法刪除暫存檔 %1：%2").arg(native(file.fileName()), file.errorString()));
        }
    }
}

void discard_working_file(const QString &part) noexcept
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(part + QLatin1StringView(suffix));
}

// Renames from onto to, replacing a file of that name in one step.
void replace_file(const QString &from, const QString &to)
{
    const std::error_code error = rename_replacing(from, to);
    if (error) {
        throw RuntimeError(Tr::tr("無法寫入備份檔 %1：%2").arg(native(to), QString::fromLocal8Bit(error.message())));
    }
}

// Copies the whole main database of `from` into `to` in one pass, so the copy
// is one consistent snapshot. A refused or failed copy leaves `to` unchanged.
void copy_whole_database(SQLite::Database &from, SQLite::Database &to)
{
    sqlite3 *dest = to.getHandle();
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", from.getHandle(), "main");
    if (!backup)
        throw SQLite::Exception(dest, sqlite3_errcode(dest));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (finished != SQLITE_OK)
        throw SQLite::Exception(dest, finished);
    if (stepped != SQLITE_DONE)
        throw SQLite::Exception(sqlite3_errstr(stepped), stepped);
}

// A file chosen by the user is only read. Without a journal or WAL beside it
// nothing can be missed, so it is opened immutable: SQLite then creates no
// -wal or -shm next to it, even for a file marked for WAL.
std::unique_ptr<SQLite::Database> open_for_reading(const QString &path)
{
    const bool companions = QFileInfo::exists(path + "-wal") || QFileInfo::exists(path + "-journal");
    QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=ro");
    if (!companions)
        uri += QStringLiteral("&immutable=1");
    return std::make_unique<SQLite::Database>(
        uri.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_URI, BUSY_TIMEOUT_MS);
}

// Deletes the folder's oldest automatic backups beyond `keep`; the file just
// written always stays and counts as one of them.
void rotate(const QString &folder, int keep, const QString &just_written)
{
    const QString protected_name = QFileInfo(just_written).fileName();
    int kept = 1;
    for (const QString &path : list_backups(folder)) {
        if (QFileInfo(path).fileName() == protected_name)
            continue;
        if (kept < keep) {
            ++kept;
            continue;
        }
        QFile file(path);
        if (!file.remove() && file.exists())
            qCWarning(lcBackup).noquote()
                << QStringLiteral("無法刪除舊備份 %1：%2").arg(native(path), file.errorString());
    }
}

enum class Verdict { Valid, Missing, NotDatabase, Newer };

struct BackupCheck {
    Verdict verdict;
    int version = 0;
};

BackupCheck check_backup(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {Verdict::Missing};
    try {
        const auto db = open_for_reading(path);
        {
            SQLite::Statement query(*db, SQL_HAS_ITEMS_TABLE);
            if (!query.executeStep())
                return {Verdict::NotDatabase};
        }
        const int version = db->execAndGet("PRAGMA user_version").getInt();
        if (version > SCHEMA_VERSION)
            return {Verdict::Newer, version};
        return {Verdict::Valid, version};
    } catch (const std::exception &) {
        return {Verdict::NotDatabase};
    }
}

// Restoring into a WAL database needs equal page sizes; the staged copy is
// rebuilt at the live one's size when they differ.
void match_page_size(SQLite::Database &staged, int page_size)
{
    staged.exec("PRAGMA journal_mode = DELETE");
    if (staged.execAndGet("PRAGMA page_size").getInt() == page_size)
        return;
    staged.exec("PRAGMA page_size = " + std::to_string(page_size));
    staged.exec("VACUUM");
}

}  // namespace

QString backup_file_name(BackupTime at)
{
    int micro = 0;
    const QDateTime local = local_seconds(at, &micro);
    const QDate date = local.date();
    const QTime time = local.time();
    return BACKUP_PREFIX
        + QString::asprintf("%04d%02d%02d-%02d%02d%02d-%06d", date.year(), date.month(), date.day(), time.hour(),
            time.minute(), time.second(), micro)
        + BACKUP_SUFFIX;
}

QString backup_database(const QString &source_db, const QString &dest)
{
    if (!QFileInfo(source_db).isFile()) {
        throw RuntimeError(Tr::tr("找不到資料庫檔案 %1").arg(native(source_db)));
    }
    // Renaming onto the live file would cut it away from its open connection.
    if (same_file(source_db, dest))
        throw ValidationError(Tr::tr("備份檔不能覆蓋使用中的資料庫"));

    ensure_folder(QFileInfo(dest).absolutePath());
    const QString part = dest + PART_SUFFIX;
    remove_working_file(part);
    try {
        {
            SQLite::Database source(source_db.toStdString(), SQLite::OPEN_READWRITE, BUSY_TIMEOUT_MS);
            SQLite::Database copy(part.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, BUSY_TIMEOUT_MS);
            copy_whole_database(source, copy);
            // The copy carries the source's WAL mark; as a rollback-journal
            // file it is complete on its own, with no companions.
            copy.exec("PRAGMA journal_mode = DELETE");
        }
        replace_file(part, dest);
    } catch (...) {
        discard_working_file(part);
        throw;
    }
    return dest;
}

QString auto_backup(const QString &source_db, const QString &backup_dir, int keep, std::optional<BackupTime> now)
{
    BackupTime at = now.value_or(std::chrono::system_clock::now());
    const QDir folder(backup_dir);
    QString dest = folder.filePath(backup_file_name(at));
    // Never replace an earlier backup that got the same microsecond.
    while (QFileInfo::exists(dest)) {
        at += std::chrono::microseconds(1);
        dest = folder.filePath(backup_file_name(at));
    }
    backup_database(source_db, dest);
    rotate(backup_dir, keep, dest);
    return dest;
}

std::optional<QString> daily_backup(
    const QString &source_db, const QString &backup_dir, int keep, std::optional<BackupTime> now)
{
    const BackupTime at = now.value_or(std::chrono::system_clock::now());
    const QString today = BACKUP_PREFIX + date_digits(at);
    for (const QString &path : list_backups(backup_dir)) {
        if (QFileInfo(path).fileName().startsWith(today))
            return std::nullopt;
    }
    return auto_backup(source_db, backup_dir, keep, at);
}

std::optional<QString> copy_backup_to_external(const QString &backup_file, const QString &external_dir, int keep)
{
    const QString message = QStringLiteral("複製備份到外部資料夾失敗：%1").arg(native(external_dir));
    QString part;
    try {
        ensure_folder(external_dir);
        const QFileInfo source(backup_file);
        const QString target = QDir(external_dir).filePath(source.fileName());
        part = target + PART_SUFFIX;
        remove_working_file(part);
        QFile original(backup_file);
        if (!original.copy(part)) {
            throw RuntimeError(
                QStringLiteral("%1 -> %2: %3").arg(native(backup_file), native(part), original.errorString()));
        }
        {
            QFile copy(part);
            if (!copy.open(QIODevice::ReadWrite)
                || !copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime)) {
                throw RuntimeError(QStringLiteral("%1: %2").arg(native(part), copy.errorString()));
            }
        }
        replace_file(part, target);
        part.clear();
        rotate(external_dir, keep, target);
        return target;
    } catch (const std::exception &error) {
        log_exception(lcBackup(), message, error);
    } catch (...) {
        qCCritical(lcBackup).noquote() << message;
    }
    if (!part.isEmpty())
        discard_working_file(part);
    return std::nullopt;
}

std::optional<QString> run_backup_cycle(const QString &source_db, const QString &local_dir,
    const std::optional<QString> &external_dir, int keep, std::optional<BackupTime> now)
{
    const std::optional<QString> local = daily_backup(source_db, local_dir, keep, now);
    if (local && external_dir && !external_dir->isEmpty())
        copy_backup_to_external(*local, *external_dir, keep);
    return local;
}

QStringList list_backups(const QString &backup_dir)
{
    const QDir folder(backup_dir);
    if (backup_dir.isEmpty() || !folder.exists())
        return {};
    QStringList names;
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (is_backup_name(name))
            names << name;
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a > b; });
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths << folder.filePath(name);
    return paths;
}

bool is_valid_database(const QString &path)
{
    return check_backup(path).verdict == Verdict::Valid;
}

QString invalid_backup_reason(const QString &path)
{
    const BackupCheck check = check_backup(path);
    switch (check.verdict) {
    case Verdict::Valid:
        return {};
    case Verdict::Missing:
        return Tr::tr("選取的檔案不存在");
    case Verdict::NotDatabase:
        return Tr::tr("選取的檔案不是有效的資料庫備份");
    case Verdict::Newer:
        return Tr::tr("備份的資料庫版本（v%1）比目前程式（v%2）新，無法還原。請改用較新版的程式。")
            .arg(check.version)
            .arg(SCHEMA_VERSION);
    }
    return {};
}

void restore_database(const QString &backup_file, SQLite::Database &target, const QString &schema_path)
{
    const QString reason = invalid_backup_reason(backup_file);
    if (!reason.isEmpty())
        throw ValidationError(reason);
    if (write_scope_open(target) || !sqlite3_get_autocommit(target.getHandle()))
        throw RuntimeError(QStringLiteral("還原資料庫時連線上仍有進行中的交易"));

    QTemporaryDir work;
    if (!work.isValid()) {
        throw RuntimeError(Tr::tr("無法建立暫存資料夾：%1").arg(work.errorString()));
    }
    const QString staged = work.filePath(QStringLiteral("restore.db"));
    {
        const auto source = open_for_reading(backup_file);
        SQLite::Database copy(staged.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, BUSY_TIMEOUT_MS);
        copy_whole_database(*source, copy);
    }
    // An older backup goes live only after the upgrade steps have run on it,
    // so no screen ever works on an old schema.
    initialize_database(staged, schema_path);

    const int page_size = target.execAndGet("PRAGMA page_size").getInt();
    SQLite::Database staged_db(staged.toStdString(), SQLite::OPEN_READWRITE, BUSY_TIMEOUT_MS);
    match_page_size(staged_db, page_size);
    copy_whole_database(staged_db, target);
    qCInfo(lcBackup).noquote() << QStringLiteral("已從備份還原資料庫：%1").arg(native(backup_file));
}

void clear_inventory_data(SQLite::Database &conn)
{
    in_write_scope(conn, [&] {
        for (const char *sql : SQL_CLEAR)
            conn.exec(sql);
        ensure_default_warehouse(conn);
    });
    qCInfo(lcBackup).noquote() << QStringLiteral("已清除所有庫存資料");
}

}  // namespace tolvane
