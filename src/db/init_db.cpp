#include "db/init_db.h"

#include "db/connection.h"
#include "db/default_warehouse.h"
#include "db/ledger_summary.h"
#include "db/migrations.h"
#include "db/schema_reference.h"
#include "models/errors.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#ifdef Q_OS_WIN
#include <iterator>
#include <windows.h>
#endif

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Database)
};
}  // namespace

Q_LOGGING_CATEGORY(lcInitDb, "db.init_db")

namespace {

QString program_dir()
{
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return QFileInfo(QString::fromWCharArray(buffer, int(length))).absolutePath();
#else
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
#endif
}

// A file stamped by a newer program has structures this one does not know;
// look without opening it for writing, so a refusal leaves it untouched.
void refuse_newer_file(const QString &db_path)
{
    if (!QFileInfo::exists(db_path))
        return;
    int version = 0;
    configure_sqlite();
    {
        SQLite::Database probe(db_path.toStdString(), SQLite::OPEN_READONLY, BUSY_TIMEOUT_MS);
        version = probe.execAndGet("PRAGMA user_version").getInt();
    }
    if (version > SCHEMA_VERSION) {
        throw RuntimeError(Tr::tr("資料庫 %1 由較新版本的程式建立（schema v%2），"
                                  "本版本只能開啟到 schema v%3，請先更新程式。")
                               .arg(QDir::toNativeSeparators(db_path))
                               .arg(version)
                               .arg(SCHEMA_VERSION));
    }
}

void log_ready(const QString &db_path)
{
    qCInfo(lcInitDb).noquote() << QStringLiteral("資料庫結構就緒（schema v%1）：%2")
                                      .arg(SCHEMA_VERSION)
                                      .arg(QDir::toNativeSeparators(db_path));
}

}  // namespace

QString default_schema_path()
{
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : program_dir();
    return QDir(dir).filePath(QStringLiteral("schema.sql"));
}

QByteArray read_schema_script(const QString &schema_path)
{
    QFile file(schema_path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw RuntimeError(
            Tr::tr("無法讀取資料庫結構檔 %1：%2").arg(QDir::toNativeSeparators(schema_path), file.errorString()));
    }
    QByteArray script = file.readAll();
    // An editor on Windows may have saved it with a byte-order mark.
    if (script.startsWith("\xEF\xBB\xBF"))
        script.remove(0, 3);
    return script;
}

void initialize_database(const QString &db_path, const QString &schema_path)
{
    const QString folder = QFileInfo(db_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw RuntimeError(Tr::tr("無法建立資料夾 %1").arg(QDir::toNativeSeparators(folder)));
    }
    const QByteArray script = read_schema_script(schema_path);
    refuse_newer_file(db_path);

    auto db = get_connection(db_path);
    const int version_before = db->execAndGet("PRAGMA user_version").getInt();
    {
        // Everything up to the default warehouse is one unit: a failure
        // anywhere leaves the file as it was.
        SQLite::Transaction txn(*db, SQLite::TransactionBehavior::IMMEDIATE);
        drop_views_and_triggers(*db);
        warehouse_prestep(*db);
        db->exec(script.constData());
        run_column_upgrades(*db, script);
        ensure_default_warehouse(*db);
        txn.commit();
    }
    fold_legacy_partners(*db, script);
    create_report_indexes(*db);
    // The upgrade steps may have rewritten ledger rows with no trigger in place.
    if (version_before < SCHEMA_VERSION)
        forget_ledger_summary(*db);
    ensure_ledger_summary(*db);
    db->exec("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION));
    log_ready(db_path);
}

QByteArray schema_mark(SQLite::Database &db, const QByteArray &schema_script)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(schema_script);
    // An index added to ours changes the mark, so the full step makes it.
    for (const char *index : REPORT_INDEXES)
        hash.addData(QByteArrayView(index));
    hash.addData(QByteArray::number(db.execAndGet("PRAGMA user_version").getInt()));
    SQLite::Statement rows(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    while (rows.executeStep()) {
        for (int column = 0; column < 4; ++column) {
            // A separator no definition holds, so the fields cannot run together.
            hash.addData(QByteArrayView("\0", 1));
            hash.addData(QByteArrayView(rows.getColumn(column).getText()));
        }
    }
    return hash.result().toHex();
}

QByteArray prepare_database(const QString &db_path, const QByteArray &last_mark, const QString &schema_path)
{
    if (!last_mark.isEmpty() && QFileInfo(db_path).isFile()) {
        const QByteArray script = read_schema_script(schema_path);
        auto db = get_connection(db_path);
        const int version = db->execAndGet("PRAGMA user_version").getInt();
        if (version == SCHEMA_VERSION && schema_mark(*db, script) == last_mark) {
            ensure_default_warehouse(*db);
            ensure_ledger_summary(*db);
            log_ready(db_path);
            // The summary's step may have just added its tables (a file of an
            // earlier program at this version): the mark then says so.
            return schema_mark(*db, script);
        }
    }
    initialize_database(db_path, schema_path);
    auto db = get_connection(db_path);
    return schema_mark(*db, read_schema_script(schema_path));
}

int get_schema_version(const QString &db_path)
{
    auto db = get_connection(db_path);
    return db->execAndGet("PRAGMA user_version").getInt();
}

}  // namespace tolvane
