/*
 * Kills a process while it restores full backups and checks that database and photo folder still
 * belong together after recovery. The test binary plays both parts: the parent writes two
 * archives, starts itself again with the paths in the environment, and kills that child after a
 * random delay. It then runs finish_interrupted_full_restore() and compares the photo folder with
 * the set that the database names. Each run starts from the state the previous one left.
 */
#include "db/connection.h"
#include "db/full_backup.h"
#include "support/db_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

namespace tolvane::test {
namespace {

// This variable alone switches the binary to child mode; the other three are read once the child
// runs, so the parent has to set all four.
constexpr char CHILD_DB_ENV[] = "TOLVANE_TEST_FULL_RESTORE_CHILD_DB";
constexpr char CHILD_PHOTOS_ENV[] = "TOLVANE_TEST_FULL_RESTORE_CHILD_PHOTOS";
constexpr char CHILD_ARCHIVES_ENV[] = "TOLVANE_TEST_FULL_RESTORE_CHILD_ARCHIVES";
constexpr char CHILD_SCHEMA_ENV[] = "TOLVANE_TEST_FULL_RESTORE_CHILD_SCHEMA";
constexpr int PHOTOS_PER_SET = 40;

// Started again by the test below as the process that gets killed: restores
// the two archives named in the environment in turn, printing "started"
// once and "restored" after each, until it dies.
class RestoreChild : public ::testing::Environment {
public:
    void SetUp() override
    {
        try {
            auto db = get_connection(qEnvironmentVariable(CHILD_DB_ENV));
            const QStringList archives = qEnvironmentVariable(CHILD_ARCHIVES_ENV).split('\n');
            const QString photos = qEnvironmentVariable(CHILD_PHOTOS_ENV);
            const QString schema = qEnvironmentVariable(CHILD_SCHEMA_ENV);
            std::printf("started\n");
            std::fflush(stdout);
            for (int n = 1;; ++n) {
                // Begins with archives[1], because the parent leaves set 0 in place before the
                // first run; the first restore thus changes the set.
                restore_full_backup(archives[n % 2], *db, photos, schema);
                std::printf("restored\n");
                std::fflush(stdout);
            }
        } catch (const std::exception &error) {
            std::fprintf(stderr, "child failed: %s\n", error.what());
            std::fflush(stderr);
            // Ends the process at once with a normal exit code, which the parent can tell from a
            // kill.
            std::_Exit(2);
        }
    }
};

// Evaluated during static initialization, so the environment is registered before the tests run.
// Its endless SetUp() then keeps the child from reaching any test. GoogleTest takes ownership of
// the object.
[[maybe_unused]] const bool child_mode = [] {
    if (qEnvironmentVariableIsEmpty(CHILD_DB_ENV))
        return false;
    ::testing::AddGlobalTestEnvironment(new RestoreChild);
    return true;
}();

QByteArray bytes_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder as "relative path=content", sorted.
QStringList tree_of(const QString &folder)
{
    QStringList found;
    const QDir root(folder);
    std::function<void(const QString &)> walk = [&](const QString &dir) {
        for (const QFileInfo &entry : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir())
                walk(entry.filePath());
            else
                found << root.relativeFilePath(entry.filePath()) + "=" + QString::fromUtf8(bytes_of(entry.filePath()));
        }
    };
    walk(folder);
    // The walk yields files folder by folder; sorting makes two trees comparable as lists.
    found.sort();
    return found;
}

class FullRestoreCrashTest : public DbTest {
protected:
    QString photos() const { return path(QStringLiteral("attachments")); }

    // A set of photos of its own and a category naming it, exported.
    QString make_archive(int set)
    {
        // Changes the live database and photo folder as well, so after the call this set is the
        // current one.
        db().exec("DELETE FROM categories");
        SQLite::Statement insert(db(), "INSERT INTO categories (name) VALUES (?)");
        insert.bind(1, "set-" + std::to_string(set));
        insert.exec();
        QDir(photos()).removeRecursively();
        for (int i = 0; i < PHOTOS_PER_SET; ++i) {
            // Spreads the set over seven folders: photo 9 of set 0 becomes
            // work_orders/2/set0-9.jpg.
            const QString file = photos() + QString("/work_orders/%1/set%2-%3.jpg").arg(i % 7).arg(set).arg(i);
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            // The set number at the end makes the sets differ in content as well as in file names.
            out.write(QByteArray(64 * 1024, char('a' + i % 26)) + QByteArray::number(set));
        }
        _trees[set] = tree_of(photos());
        const QString zip_path = path(QString("archives/set%1.zip").arg(set));
        create_full_backup(zip_path, db_path(), photos(), {});
        return zip_path;
    }

    int set_in_database()
    {
        const std::string name = db().execAndGet("SELECT name FROM categories").getString();
        return name == "set-1" ? 1 : 0;
    }

    QStringList _trees[2];
};

TEST_F(FullRestoreCrashTest, KilledAtRandomMomentsThePhotoFolderMatchesTheDatabaseAfterTheNextStart)
{
    constexpr int RUNS = 40;
    // Braces are evaluated left to right, so set 1 is live afterwards and the timed restore has to
    // swap the sets.
    const QStringList archives = {make_archive(0), make_archive(1)};
    QElapsedTimer timed;
    timed.start();
    restore_full_backup(archives[0], db(), photos(), schema_path());
    // At least 1 ms, so the delay range stays usable. A restore measured at 20 ms gives kills
    // between 0 and 60 ms.
    const qint64 restore_us = std::max<qint64>(timed.nsecsElapsed() / 1000, 1000);
    ASSERT_EQ(tree_of(photos()), _trees[0]);

    const unsigned seed = std::random_device {}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Anywhere in the first three restores, staging, copying and swapping alike.
    std::uniform_int_distribution<qint64> kill_after_us(0, 3 * restore_us);
    int seen[2] = {0, 0};
    for (int run = 0; run < RUNS; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CHILD_DB_ENV), db_path());
        env.insert(QString::fromLatin1(CHILD_PHOTOS_ENV), photos());
        env.insert(QString::fromLatin1(CHILD_ARCHIVES_ENV), archives.join('\n'));
        env.insert(QString::fromLatin1(CHILD_SCHEMA_ENV), schema_path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        // The delay starts once the child has opened its database, so slow process startup does
        // not use it up.
        while (!out.contains("started\n") && child.state() == QProcess::Running && waited.elapsed() < 20000) {
            child.waitForReadyRead(20);
            out += child.readAllStandardOutput();
        }
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::microseconds(kill_after_us(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        // A child that failed on its own left through _Exit(2) and counts as a normal exit.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        // The next start.
        finish_interrupted_full_restore(db(), photos());
        ASSERT_EQ(db().execAndGet("PRAGMA integrity_check").getString(), "ok");
        const int set = set_in_database();
        ++seen[set];
        // Either set is right, depending on when the kill came; a mix of the two is not.
        ASSERT_EQ(tree_of(photos()), _trees[set]) << "run " << run;
        // No staged or set-aside folder may stay beside the photos.
        ASSERT_EQ(
            QDir(data_dir()).entryList({"attachments*"}, QDir::AllEntries | QDir::Hidden), QStringList {"attachments"})
            << "run " << run;
        EXPECT_EQ(db().execAndGet("PRAGMA application_id").getInt(), 0);
    }
    // Only recorded for the test report: with random delays, no share of old and new sets can be
    // demanded.
    RecordProperty("old_database", seen[0]);
    RecordProperty("new_database", seen[1]);
}

}  // namespace
}  // namespace tolvane::test
