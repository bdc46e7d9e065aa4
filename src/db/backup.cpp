#include "db/backup.h"

#include "db/connection.h"
#include "db/default_warehouse.h"
#include "db/ledger_summary.h"
#include "db/repository/unit_of_work.h"
#include "db/schema_reference.h"
#include "db/table_rebuild.h"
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
constexpr qint64 COPY_BLOCK = 1 << 20;
constexpr QLatin1StringView RESTORE_WORK_PREFIX {"tolvane-restore-"};
constexpr QLatin1StringView EXPORT_WORK_PREFIX {"tolvane-export-"};
// Length of the XXXXXX a QTemporaryDir template ends in.
constexpr qsizetype WORK_SUFFIX_LENGTH = 6;
// The integrity check runs about this many virtual machine steps per page
// (962 on the benchmark shop);
// the progress shown is an estimate from the page count.
constexpr qint64 CHECK_STEPS_PER_PAGE = 1000;
constexpr int CHECK_PROGRESS_EVERY = 10000;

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

// Copies by 1 MiB blocks, so a large file never sits in memory.
void copy_file_streaming(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw ValidationError(source.errorString());
    QFile dest(to);
    if (!dest.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw RuntimeError(Tr::tr("無法寫入暫存檔 %1：%2").arg(native(to), dest.errorString()));
    }
    QByteArray block(COPY_BLOCK, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(block.data(), block.size());
        if (got < 0)
            throw ValidationError(source.errorString());
        if (got == 0)
            break;
        if (dest.write(block.constData(), got) != got) {
            throw RuntimeError(Tr::tr("無法寫入暫存檔 %1：%2").arg(native(to), dest.errorString()));
        }
    }
    if (!dest.flush()) {
        throw RuntimeError(Tr::tr("無法寫入暫存檔 %1：%2").arg(native(to), dest.errorString()));
    }
}

// The file is sound and complete: SQLite's own check finds nothing, and the
// file holds exactly the pages its header counts (a copy cut off at a page
// boundary can pass the page check).
bool is_whole(SQLite::Database &db, const QString &path, const ProgressReport &progress)
{
    const qint64 pages = db.execAndGet("PRAGMA page_count").getInt64();
    const qint64 page_size = db.execAndGet("PRAGMA page_size").getInt64();
    struct Meter {
        const ProgressReport &report;
        qint64 expected;
        qint64 steps = 0;
    } meter {progress, std::max<qint64>(1, pages * CHECK_STEPS_PER_PAGE)};
    if (progress) {
        sqlite3_progress_handler(
            db.getHandle(), CHECK_PROGRESS_EVERY,
            [](void *state) {
                auto *m = static_cast<Meter *>(state);
                m->steps += CHECK_PROGRESS_EVERY;
                try {
                    m->report(std::min(0.99, double(m->steps) / double(m->expected)));
                } catch (...) {
                    // A progress display never stops the check.
                }
                return 0;
            },
            &meter);
    }
    const bool ok = db.execAndGet("PRAGMA integrity_check(1)").getString() == "ok";
    sqlite3_progress_handler(db.getHandle(), 0, nullptr, nullptr);
    if (progress)
        progress(1.0);
    return ok && QFileInfo(path).size() == pages * page_size;
}

bool is_work_folder(const QString &name)
{
    for (const QLatin1StringView prefix : {RESTORE_WORK_PREFIX, EXPORT_WORK_PREFIX}) {
        if (name.startsWith(prefix) && name.size() == prefix.size() + WORK_SUFFIX_LENGTH)
            return true;
    }
    return false;
}

// The latest change anywhere in the folder (its own time included).
QDateTime last_change_below(const QFileInfo &folder)
{
    QDateTime latest = folder.lastModified();
    const QFileInfoList entries
        = QDir(folder.filePath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QDateTime at = entry.isDir() && !entry.isSymLink() ? last_change_below(entry) : entry.lastModified();
        latest = std::max(latest, at);
    }
    return latest;
}

bool has_schema_columns(SQLite::Database &db, SchemaReference &schema)
{
    for (const QString &table : schema.table_names()) {
        const QStringList present = table_columns(db, table);
        for (const QString &column : schema.columns_of(table)) {
            if (!present.contains(column))
                return false;
        }
    }
    return true;
}

bool has_broken_reference(SQLite::Database &db)
{
    SQLite::Statement query(db, "SELECT 1 FROM pragma_foreign_key_check LIMIT 1");
    return query.executeStep();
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

QString restore_work_template()
{
    return QDir(QDir::tempPath()).filePath(RESTORE_WORK_PREFIX + QStringLiteral("XXXXXX"));
}

QString export_work_template()
{
    return QDir(QDir::tempPath()).filePath(EXPORT_WORK_PREFIX + QStringLiteral("XXXXXX"));
}

int remove_stale_restore_copies(const QString &temp_dir, const QDateTime &now)
{
    int removed = 0;
    const QDateTime cutoff = now.addDays(-1);
    const QFileInfoList folders = QDir(temp_dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &folder : folders) {
        if (folder.isSymLink() || !is_work_folder(folder.fileName()) || last_change_below(folder) > cutoff)
            continue;
        if (QDir(folder.filePath()).removeRecursively()) {
            ++removed;
            qCInfo(lcBackup).noquote() << QStringLiteral("已刪除遺留的還原暫存：%1").arg(native(folder.filePath()));
        } else {
            qCWarning(lcBackup).noquote()
                << QStringLiteral("無法刪除遺留的還原暫存：%1").arg(native(folder.filePath()));
        }
    }
    return removed;
}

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

struct BackupCandidate::Work {
    QTemporaryDir dir {restore_work_template()};
    QString file;
    QString schema_path;
};

BackupCandidate::BackupCandidate(
    const QString &path, const QString &schema_path, Source source, const ProgressReport &progress)
    : _work(std::make_unique<Work>())
{
    const QString not_valid = Tr::tr("選取的檔案不是有效的資料庫備份");
    if (!QFileInfo(path).isFile()) {
        _reason = Tr::tr("選取的檔案不存在");
        return;
    }
    if (!_work->dir.isValid()) {
        throw RuntimeError(Tr::tr("無法建立暫存資料夾：%1").arg(_work->dir.errorString()));
    }
    _work->schema_path = schema_path;
    _work->file = _work->dir.filePath(QStringLiteral("restore.db"));
    SchemaReference schema(read_schema_script(schema_path));

    // The companions carry committed pages (-wal) or the way back from an
    // interrupted write (-journal); SQLite applies them to the copy.
    const QStringList companions = {QStringLiteral("-wal"), QStringLiteral("-journal")};
    try {
        if (source == Source::Take && QFile::rename(path, _work->file)) {
            for (const QString &suffix : companions)
                QFile::rename(path + suffix, _work->file + suffix);
        } else {
            copy_file_streaming(path, _work->file);
            for (const QString &suffix : companions) {
                if (QFileInfo(path + suffix).isFile())
                    copy_file_streaming(path + suffix, _work->file + suffix);
            }
        }
    } catch (const ValidationError &) {
        _reason = not_valid;  // unreadable
        return;
    }

    try {
        int version = 0;
        {
            SQLite::Database db(_work->file.toStdString(), SQLite::OPEN_READWRITE, BUSY_TIMEOUT_MS);
            if (!SQLite::Statement(db, SQL_HAS_ITEMS_TABLE).executeStep()) {
                _reason = not_valid;
                return;
            }
            version = db.execAndGet("PRAGMA user_version").getInt();
            if (version > SCHEMA_VERSION) {
                _reason = Tr::tr("備份的資料庫版本（v%1）比目前程式（v%2）新，無法還原。請改用較新版的程式。")
                              .arg(version)
                              .arg(SCHEMA_VERSION);
                return;
            }
            // One self-contained file from here on.
            db.exec("PRAGMA journal_mode = DELETE");
            if (!is_whole(db, _work->file, progress)) {
                _reason = not_valid;
                return;
            }
            // The upgrade steps would create a missing table empty, and with
            // it the shop's rows would be gone.
            if (version == SCHEMA_VERSION && !has_schema_columns(db, schema)) {
                _reason = not_valid;
                return;
            }
        }
        // An older file goes through the upgrade steps; at any version this
        // replaces every trigger and view with the program's own.
        initialize_database(_work->file, schema_path);
        SQLite::Database db(_work->file.toStdString(), SQLite::OPEN_READWRITE, BUSY_TIMEOUT_MS);
        if (!has_schema_columns(db, schema) || has_broken_reference(db))
            _reason = not_valid;
    } catch (const std::exception &) {
        _reason = not_valid;
    }
}

BackupCandidate::~BackupCandidate() = default;

void BackupCandidate::restore_into(SQLite::Database &target, std::optional<qint32> mark)
{
    if (!is_valid())
        throw ValidationError(_reason);
    if (write_scope_open(target) || !sqlite3_get_autocommit(target.getHandle()))
        throw RuntimeError(QStringLiteral("還原資料庫時連線上仍有進行中的交易"));

    const int page_size = target.execAndGet("PRAGMA page_size").getInt();
    SQLite::Database staged(_work->file.toStdString(), SQLite::OPEN_READWRITE, BUSY_TIMEOUT_MS);
    match_page_size(staged, page_size);
    if (mark)
        staged.exec("PRAGMA application_id = " + std::to_string(*mark));
    copy_whole_database(staged, target);
}

qint32 BackupCandidate::application_id() const
{
    if (!is_valid())
        return 0;
    SQLite::Database staged(_work->file.toStdString(), SQLite::OPEN_READONLY, BUSY_TIMEOUT_MS);
    return staged.execAndGet("PRAGMA application_id").getInt();
}

bool is_valid_database(const QString &path, const QString &schema_path)
{
    try {
        return BackupCandidate(path, schema_path).is_valid();
    } catch (const std::exception &error) {
        log_exception(lcBackup(), QStringLiteral("無法檢查備份檔 %1").arg(native(path)), error);
        return false;
    }
}

QString invalid_backup_reason(const QString &path, const QString &schema_path)
{
    return BackupCandidate(path, schema_path).reason();
}

void restore_database(const QString &backup_file, SQLite::Database &target, const QString &schema_path)
{
    BackupCandidate(backup_file, schema_path).restore_into(target);
    qCInfo(lcBackup).noquote() << QStringLiteral("已從備份還原資料庫：%1").arg(native(backup_file));
}

void clear_inventory_data(SQLite::Database &conn)
{
    in_write_scope(conn, [&] {
        // Forgotten first, so the ledger's rows go without a trigger each;
        // the empty ledger's summary is current again at once.
        forget_ledger_summary(conn);
        for (const char *sql : SQL_CLEAR)
            conn.exec(sql);
        ensure_default_warehouse(conn);
        ensure_ledger_summary(conn);
    });
    qCInfo(lcBackup).noquote() << QStringLiteral("已清除所有庫存資料");
}

}  // namespace tolvane
