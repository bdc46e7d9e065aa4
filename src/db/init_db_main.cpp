// tolvane-init-db: creates or upgrades the database in the data folder,
// apart from the program, and says which version it ended at.

#include "config.h"
#include "data_location.h"
#include "db/init_db.h"
#include "logging_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <cstdio>
#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

Q_LOGGING_CATEGORY(lcInitDbMain, "db.init_db_main")

namespace {

void print_utf8(FILE *stream, const QString &text)
{
    // The length is passed explicitly and the bytes are UTF-8 already, so the Chinese messages do
    // not depend on the C locale.
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char **argv)
{
#ifdef Q_OS_WIN
    // Without this the console would read the UTF-8 from print_utf8 in its own code page and
    // garble it.
    SetConsoleOutputCP(CP_UTF8);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tolvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tolvane"));

    // Turns true once configure_logging has returned, so a failure inside that call goes to stderr
    // alone and not to a log that was not set up.
    bool logging_ready = false;
    try {
        tolvane::configure_logging();
        logging_ready = true;
        tolvane::ensure_data_dirs();
        const QString db_path = tolvane::config::db_path();
        tolvane::initialize_database(db_path);
        // Read back from the file rather than taken from SCHEMA_VERSION, so the message reports
        // the version really stamped.
        const int version = tolvane::get_schema_version(db_path);
        const QString done
            = QStringLiteral("資料庫已初始化：%1（schema v%2）").arg(QDir::toNativeSeparators(db_path)).arg(version);
        qCInfo(lcInitDbMain).noquote() << done;
        print_utf8(stdout, done);
        return 0;
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        if (logging_ready)
            tolvane::log_exception(lcInitDbMain(), QStringLiteral("資料庫初始化失敗"), error);
        print_utf8(stderr, message);
    } catch (...) {
        if (logging_ready)
            qCCritical(lcInitDbMain) << "資料庫初始化失敗";
        print_utf8(stderr, QStringLiteral("資料庫初始化失敗"));
    }
    // Both handlers fall through to here: a calling script sees 1 after a caught exception and 0
    // after the success line.
    return 1;
}
