#include "db/init_db.h"

#include "db/connection.h"
#include "db/default_warehouse.h"
#include "db/migrations.h"
#include "models/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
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
    db->exec("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION));
    qCInfo(lcInitDb).noquote() << QStringLiteral("資料庫結構就緒（schema v%1）：%2")
                                      .arg(SCHEMA_VERSION)
                                      .arg(QDir::toNativeSeparators(db_path));
}

int get_schema_version(const QString &db_path)
{
    auto db = get_connection(db_path);
    return db->execAndGet("PRAGMA user_version").getInt();
}

}  // namespace tolvane
