/*
 * Checks that a BackgroundBackup runs beside its caller, takes turns with run_backup() and is
 * finished once its destructor returns. Both tests judge the outcome by the files left in the
 * backup folder.
 */
#include "ui/settings/backup_scheduler.h"

#include "config.h"
#include "support/db_fixture.h"

#include <QDir>
#include <QSettings>

namespace tolvane::test {
namespace {

class BackgroundBackupTest : public DbTest {
protected:
    QStringList files(const char *folder) const
    {
        return QDir(path(QString::fromLatin1(folder))).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(BackgroundBackupTest, WritesTheDaysBackupBesideTheCallerAndLaterCyclesWaitForIt)
{
    QSettings settings;
    // One fixed time for both cycles, so they agree on the day even if midnight passes between
    // them.
    const BackupTime day = std::chrono::system_clock::now();
    {
        BackgroundBackup backup(settings, QStringLiteral("啟動自動備份失敗"), day);
        // A cycle started meanwhile waits, then finds the day done: still one file.
        run_backup(settings, day);
        EXPECT_EQ(files("backups").size(), 1);
    }
    const QStringList after = files("backups");
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(after.first().startsWith(QStringLiteral("inventory-"))) << after.first().toStdString();
    for (const QString &name : after)
        EXPECT_FALSE(name.endsWith(QStringLiteral(".part"))) << "nothing partial under a backup's name";
}

TEST_F(BackgroundBackupTest, DestructionWaitsAndAFailureIsOnlyLogged)
{
    QSettings settings;
    // No folder can be created below a regular file, so the backup must fail. Construction and
    // destruction both happen inside EXPECT_NO_THROW.
    settings.setValue(config::LOCAL_BACKUP_DIR_KEY, QString(path("inventory.db") + QStringLiteral("/backups")));
    EXPECT_NO_THROW({ BackgroundBackup backup(settings, QStringLiteral("啟動自動備份失敗")); });
    EXPECT_TRUE(files("backups").isEmpty());
}

}  // namespace
}  // namespace tolvane::test
