/*
 * Checks when backup cycles run, where their files land and how a failure shows. The earlier tests
 * call run_backup with a chosen time and count the results through list_backups; the later ones
 * drive a BackupScheduler, mostly with an injected clock, so that a day change needs no real
 * waiting. Both read their folders from the fixture's QSettings and back up the database that
 * SetUp creates. Scheduled cycles end on a worker, so a test calls wait() or destroys the
 * scheduler before it counts files.
 */
#include "ui/settings/backup_scheduler.h"

#include "config.h"
#include "db/init_db.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/kit/restore_gate.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

using namespace tolvane;
using test::LogCapture;

namespace {

// Builds the instant from local wall time, because the once-per-day rule is tested against local
// midnight: 23:00 on 1 July and 00:00 on 2 July must count as two days whatever the machine's time
// zone.
BackupTime local_day(int year, int month, int day, int hour = 9)
{
    const QDateTime local(QDate(year, month, day), QTime(hour, 0));
    return BackupTime(std::chrono::seconds(local.toSecsSinceEpoch()));
}

class BackupSchedulerTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        ASSERT_NO_THROW(initialize_database(config::db_path(), test::schema_path()));
    }

    QSettings settings;
};

TEST_F(BackupSchedulerTest, FolderSettingsAreTrimmedAndBlankMeansDefault)
{
    // One stored value goes to both folder keys, but the two readers treat blank differently: the
    // local folder falls back to the default, while the external one becomes nullopt, meaning no
    // copy.
    struct Case {
        std::optional<QString> stored;
        QString local;
        std::optional<QString> external;
    };
    const QString chosen = path("elsewhere/備份");
    const std::vector<Case> cases = {
        {std::nullopt, config::backup_dir(), std::nullopt},
        {QString(), config::backup_dir(), std::nullopt},
        {QStringLiteral(" \t "), config::backup_dir(), std::nullopt},
        {"  " + chosen + " ", chosen, chosen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or("<unset>").toStdString());
        // Clearing first makes the nullopt case a truly absent key, not a leftover from the
        // previous case.
        settings.clear();
        if (c.stored) {
            settings.setValue(config::LOCAL_BACKUP_DIR_KEY, *c.stored);
            settings.setValue(config::EXTERNAL_BACKUP_DIR_KEY, *c.stored);
        }
        EXPECT_EQ(read_local_backup_dir(settings), c.local);
        EXPECT_EQ(read_external_backup_dir(settings), c.external);
    }
}

TEST_F(BackupSchedulerTest, CycleWithBlankSettingsBacksUpOncePerDayIntoTheDataFolder)
{
    settings.setValue(config::LOCAL_BACKUP_DIR_KEY, "   ");
    settings.setValue(config::EXTERNAL_BACKUP_DIR_KEY, "  ");

    run_backup(settings, local_day(2025, 7, 1, 8));
    // Fifteen hours later but still the same local day, so the count stays at 1; the next call is
    // only one hour further on and adds a file.
    run_backup(settings, local_day(2025, 7, 1, 23));
    EXPECT_EQ(list_backups(config::backup_dir()).size(), 1);
    run_backup(settings, local_day(2025, 7, 2, 0));
    EXPECT_EQ(list_backups(config::backup_dir()).size(), 2);
    // Only the database, the backup folder and the backups: no external copy anywhere.
    EXPECT_THAT(QDir(data_dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        ::testing::IsSubsetOf({"backups", "inventory.db", "inventory.db-wal", "inventory.db-shm"}));
}

TEST_F(BackupSchedulerTest, CycleCopiesANewBackupToTheExternalFolder)
{
    const QString local = path("local");
    const QString external = path("usb");
    settings.setValue(config::LOCAL_BACKUP_DIR_KEY, local);
    settings.setValue(config::EXTERNAL_BACKUP_DIR_KEY, external);

    run_backup(settings, local_day(2025, 7, 1));
    const QStringList made = list_backups(local);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(QDir(external).entryList(QDir::Files), QStringList {QFileInfo(made[0]).fileName()});
    // With a local folder chosen, the default one must not even be created.
    EXPECT_FALSE(QFileInfo::exists(config::backup_dir()));
}

TEST_F(BackupSchedulerTest, FailuresAreOnlyLogged)
{
    // A plain file stands where a parent folder would be needed, so creating blocker/backups fails
    // on any platform, without touching permissions.
    QFile blocker(path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        const char *what;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"unwritable local folder",
            [&] {
                settings.setValue(config::LOCAL_BACKUP_DIR_KEY, path("blocker/backups"));
            }},
        {"no database",
            [&] {
                ASSERT_TRUE(QFile::remove(config::db_path()));
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Capture starts after arrange(), so the single record counted below can only come from
        // run_backup.
        LogCapture log(LogCapture::Levels::WarningsAndWorse);
        EXPECT_NO_THROW(run_backup(settings));
        ASSERT_EQ(LogCapture::records().size(), 1u);
        const test::LogRecord &record = LogCapture::records()[0];
        EXPECT_EQ(record.type, QtCriticalMsg);
        EXPECT_EQ(record.category, "ui.backup_scheduler");
        EXPECT_TRUE(record.message.startsWith("自動備份失敗\n")) << record.message.toStdString();
    }
}

TEST_F(BackupSchedulerTest, FirstScheduledCycleComesOneIntervalAfterStart)
{
    BackupScheduler scheduler(&settings);
    auto *timer = scheduler.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());

    scheduler.start();
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), BACKUP_INTERVAL_MS);
    // Gives a cycle wrongly queued by start() the chance to run before the folder is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(list_backups(config::backup_dir()).isEmpty());
}

TEST_F(BackupSchedulerTest, EveryTickRunsACycleAndOnlyANewDayWritesAFile)
{
    int ticks = 0;
    BackupTime today = local_day(2025, 8, 1);
    // The clock callback doubles as a tick counter: each cycle asks it for the time, and the 5 ms
    // interval makes several cycles happen within the test.
    BackupScheduler scheduler(&settings, nullptr, 5, [&] {
        ++ticks;
        return today;
    });
    scheduler.start();
    EXPECT_EQ(ticks, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }));
    // The clock is read before the backup is written, so a counted tick may still have its worker
    // busy; wait() lets it finish before the files are counted.
    scheduler.wait();
    EXPECT_EQ(list_backups(config::backup_dir()).size(), 1);

    today = local_day(2025, 8, 2);
    // The day is changed before the counter is read, so a tick beyond this value must have seen 2
    // August.
    const int seen = ticks;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > seen; }));
    scheduler.wait();
    EXPECT_EQ(list_backups(config::backup_dir()).size(), 2);
}

TEST_F(BackupSchedulerTest, RunNowRunsOneCycleOnAWorkerAndItsEndWaitsForIt)
{
    {
        BackupScheduler scheduler(&settings, nullptr, BACKUP_INTERVAL_MS, [] { return local_day(2025, 9, 1); });
        scheduler.run_now();
        scheduler.wait();
        EXPECT_EQ(list_backups(config::backup_dir()).size(), 1);
        scheduler.run_now();
        scheduler.wait();
        EXPECT_EQ(list_backups(config::backup_dir()).size(), 1);
    }
    {
        BackupScheduler scheduler(&settings, nullptr, BACKUP_INTERVAL_MS, [] { return local_day(2025, 9, 2); });
        // No wait() here on purpose: the destructor at the end of the block has to let the worker
        // finish, or the second day's file would be missing below.
        scheduler.run_now();
    }
    EXPECT_EQ(list_backups(config::backup_dir()).size(), 2);
}

TEST_F(BackupSchedulerTest, ACycleDueDuringARestoreWaitsUntilItHasEnded)
{
    BackupScheduler scheduler(&settings, nullptr, BACKUP_INTERVAL_MS, [] { return local_day(2025, 9, 3); });
    {
        // While this scope lives, cycles are held back, and wait() returns without a file having
        // been written. Both requests carry the same day, so one file is expected once the scope
        // ends.
        const RestoreScope restoring;
        scheduler.run_now();
        scheduler.run_now();
        scheduler.wait();
        EXPECT_TRUE(list_backups(config::backup_dir()).isEmpty());
    }
    // Leaving the scope has released the held cycle without another run_now(); this waits for its
    // worker.
    scheduler.wait();
    EXPECT_EQ(list_backups(config::backup_dir()).size(), 1);
}

}  // namespace
