/*
 * Starts the built maintenance program as a child process and checks its exit code, both output
 * streams and the files it leaves. run() points the child at a temporary home folder and gathers a
 * ProgramRun, and db_file() lets the test open the database that the child worked on. The two
 * processes meet in that folder alone: what a test puts there before run() is what the program
 * finds, and a second run() finds the result of the first.
 */
#include "db/connection.h"
#include "support/db_fixture.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The maintenance program is built beside the test programs' folder.
QString program_path()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("tolvane-init-db.exe");
#else
    const QString name = QStringLiteral("tolvane-init-db");
#endif
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../src/" + name);
}

struct ProgramRun {
    // Stays -1 when the program does not start, runs too long or crashes, so such a run matches
    // neither the expected 0 nor the expected 1.
    int exit_code = -1;
    QString out;
    QString err;
};

class InitDbMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_home.isValid());
        ASSERT_TRUE(QFileInfo::exists(program_path()))
            << "build the tolvane-init-db target first: " << program_path().toStdString();
    }

    // Runs the program with a home folder of its own and no LOCALAPPDATA.
    ProgramRun run()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", _home.path());
        // A LOCALAPPDATA inherited from the caller could name a folder outside _home, while
        // data_dir() expects .tolvane below HOME.
        env.remove("LOCALAPPDATA");
        env.remove("TOLVANE_LOG_STDERR");
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program_path(), {});
        ProgramRun result;
        // The wait also fails for a program that could not be started. Both texts are then left
        // empty, so a bare -1 with no error text points here.
        if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.exit_code = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QString data_dir() const { return _home.path() + "/.tolvane"; }
    QString db_file() const { return data_dir() + "/inventory.db"; }

private:
    QTemporaryDir _home;
};

TEST_F(InitDbMainTest, CreatesTheDataFolderAndSaysWhichVersion)
{
    const ProgramRun first = run();
    ASSERT_EQ(first.exit_code, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, "資料庫已初始化：" + QDir::toNativeSeparators(db_file()) + "（schema v20）\n");

    for (const char *folder : {"backups", "attachments", "logs"})
        EXPECT_TRUE(QFileInfo(data_dir() + "/" + folder).isDir()) << folder;
    EXPECT_TRUE(QFileInfo(data_dir() + "/logs/tolvane.log").isFile());
    QStringList schema_before, data_before;
    {
        // The inner block closes this connection before the program opens the file a second time.
        auto db = get_connection(db_file());
        EXPECT_EQ(db->execAndGet("PRAGMA user_version").getInt(), 20);
        EXPECT_EQ(db->execAndGet("PRAGMA journal_mode").getString(), "wal");
        EXPECT_EQ(
            db->execAndGet("SELECT group_concat(name || ':' || is_default) FROM warehouses").getString(), "店面:1");
        schema_before = test::schema_snapshot(*db);
        data_before = test::data_snapshot(*db);
    }

    const ProgramRun second = run();
    ASSERT_EQ(second.exit_code, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, first.out);
    auto db = get_connection(db_file());
    EXPECT_EQ(test::schema_snapshot(*db), schema_before);
    EXPECT_EQ(test::data_snapshot(*db), data_before);
}

TEST_F(InitDbMainTest, FailureIsLoggedShownAndEndsWithCodeOne)
{
    QDir().mkpath(data_dir());
    {
        auto db = get_connection(db_file());
        // One above the program's own version 20, which is enough for it to refuse the file.
        db->exec("PRAGMA user_version = 21");
    }

    const ProgramRun result = run();

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    EXPECT_TRUE(result.err.contains("由較新版本的程式建立（schema v21）")) << result.err.toStdString();
    QFile log(data_dir() + "/logs/tolvane.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("資料庫初始化失敗"));
}

}  // namespace
}  // namespace tolvane
