/*
 * Checks making the data folders and copying an older folder's database, its companions, backups
 * and photos into them. The fixture pairs a temporary target with a temporary legacy folder; a
 * test lays files in either, migrates, then looks at contents, times and captured log records.
 * Migration returns true when it copied, and false both when there was nothing to do and when it
 * failed, so the failure test reads the log as well. The legacy side has to come through
 * unchanged.
 */
#include "data_location.h"

#include "config.h"
#include "models/errors.h"
#include "support/log_capture.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gmock/gmock.h>

using namespace tolvane;
using test::LogCapture;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Makes the parent folders as needed. A failed ASSERT in here leaves this helper but not the
// calling test, which goes on with its next line.
void write_file(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    // Flushed before the time is set, as bytes written out at closing would move the modification
    // time again.
    file.flush();
    if (modified.isValid()) {
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    // The marker tells a missing file from an empty one when contents are compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class DataLocationTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        ASSERT_TRUE(_legacy_root.isValid());
        // The records are shared by all captures, so those of earlier tests are dropped here.
        LogCapture::records().clear();
    }
    QString legacy(const QString &relative = {}) const
    {
        return relative.isEmpty() ? _legacy_root.path() : _legacy_root.filePath(relative);
    }
    bool migrate() { return migrate_legacy_data(legacy(), data_dir()); }

    QTemporaryDir _legacy_root;
    // A month in the past, so a copy stamped with the moment of copying cannot pass for one that
    // kept its time.
    const QDateTime _old_time = QDateTime::currentDateTime().addDays(-30).addMSecs(-123);
};

}  // namespace

TEST_F(DataLocationTest, EnsureDataDirsCreatesTheFoldersAndKeepsWhatIsThere)
{
    write_file(path("backups/keep.db"), "kept");
    ensure_data_dirs();
    // The second call meets folders that already exist and has to succeed without touching what is
    // in them.
    ensure_data_dirs();
    for (const QString &folder :
        {config::data_dir(), config::backup_dir(), config::attachments_dir(), config::logs_dir()})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // Ties config's folder to the fixture's, so the loop above is known to have looked inside the
    // temporary folder.
    EXPECT_EQ(config::data_dir(), data_dir());
    EXPECT_EQ(read_file(path("backups/keep.db")), "kept");
}

TEST_F(DataLocationTest, EnsureDataDirsReportsTheSystemReason)
{
    // A plain file under the folder's own name makes creating the folder fail without any change
    // of permissions.
    write_file(data_dir(), "a file where the folder should be");
    try {
        ensure_data_dirs();
        FAIL() << "no error";
    } catch (const RuntimeError &e) {
        const QString expected_start
            = QStringLiteral("無法建立資料夾「%1」：").arg(QDir::toNativeSeparators(data_dir()));
        EXPECT_THAT(e.message().toStdString(), StartsWith(expected_start.toStdString()));
        // The wording of the reason depends on the system, so the test asks just for some text
        // after the fixed start.
        EXPECT_GT(e.message().size(), expected_start.size()) << "the OS reason follows";
    }
}

TEST_F(DataLocationTest, ExistingDatabaseIsNeverReplaced)
{
    write_file(path("inventory.db"), "current");
    write_file(legacy("inventory.db"), "legacy and newer");
    // Shows that an existing database stops the whole migration: the backups are not brought over
    // either.
    write_file(legacy("backups/b.db"), "b");
    EXPECT_FALSE(migrate());
    EXPECT_EQ(read_file(path("inventory.db")), "current");
    EXPECT_FALSE(QFileInfo::exists(path("backups")));
}

TEST_F(DataLocationTest, NoLegacyDatabaseMeansNothingToDo)
{
    write_file(legacy("backups/b.db"), "b");
    EXPECT_FALSE(migrate());
    // Backups without a database do not count as old data, and the target folder is not even
    // created.
    EXPECT_FALSE(QFileInfo::exists(data_dir()));
    EXPECT_FALSE(migrate_legacy_data()) << "the program folder of the tests holds no data folder";
}

TEST_F(DataLocationTest, DatabaseAloneIsCopiedWithItsTime)
{
    write_file(legacy("inventory.db"), "legacy db", _old_time);
    // Left over from an earlier run, it would be replayed into the copied database.
    write_file(path("inventory.db-wal"), "stale wal");

    EXPECT_TRUE(migrate());
    EXPECT_EQ(read_file(path("inventory.db")), "legacy db");
    EXPECT_EQ(QFileInfo(path("inventory.db")).lastModified(), _old_time);
    EXPECT_FALSE(QFileInfo::exists(path("inventory.db-wal")));
    EXPECT_FALSE(QFileInfo::exists(path("inventory.db-shm")));
    EXPECT_FALSE(QFileInfo::exists(path("backups")));
    EXPECT_FALSE(QFileInfo::exists(path("attachments")));
    // The exact listing, hidden entries included, would also show a temporary file left by the
    // copying.
    EXPECT_EQ(QDir(data_dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {"inventory.db"});
}

TEST_F(DataLocationTest, CompanionsAndFoldersAreMergedIn)
{
    write_file(legacy("inventory.db"), "db");
    write_file(legacy("inventory.db-wal"), "wal");
    write_file(legacy("inventory.db-shm"), "shm");
    write_file(legacy("backups/inventory_20240101.db"), "old backup", _old_time);
    write_file(legacy("attachments/work_order/7/a.jpg"), "photo a");
    // The target already has both folders with files of its own, so the old files must be added
    // beside them rather than replace the folders.
    write_file(path("backups/inventory_20250101.db"), "newer backup");
    write_file(path("attachments/item/3/b.jpg"), "photo b");

    LogCapture capture;
    EXPECT_TRUE(migrate());

    const std::pair<const char *, QByteArray> expected[] = {
        {"inventory.db", "db"},
        {"inventory.db-wal", "wal"},
        {"inventory.db-shm", "shm"},
        {"backups/inventory_20240101.db", "old backup"},
        {"backups/inventory_20250101.db", "newer backup"},
        {"attachments/work_order/7/a.jpg", "photo a"},
        {"attachments/item/3/b.jpg", "photo b"},
    };
    for (const auto &[relative, bytes] : expected)
        EXPECT_EQ(read_file(path(relative)), bytes) << relative;
    EXPECT_EQ(QFileInfo(path("backups/inventory_20240101.db")).lastModified(), _old_time);
    EXPECT_EQ(read_file(legacy("inventory.db")), "db") << "the legacy folder stays as it was";
    EXPECT_TRUE(QFileInfo::exists(legacy("attachments/work_order/7/a.jpg")));

    ASSERT_EQ(LogCapture::records().size(), 1u);
    const test::LogRecord &line = LogCapture::records().front();
    EXPECT_EQ(line.type, QtInfoMsg);
    EXPECT_EQ(line.category, "data_location");
    EXPECT_EQ(line.message,
        QStringLiteral("已將舊資料從 %1 遷移到 %2")
            .arg(QDir::toNativeSeparators(legacy()), QDir::toNativeSeparators(data_dir())));
}

TEST_F(DataLocationTest, FailureIsLoggedAndLeavesNoHalfDatabase)
{
    struct Case {
        const char *label;
        std::function<void(const QString &data)> break_it;
        bool database_stays;
    };
    // The obstacles stop the copying at different points. A file in place of the data folder
    // blocks it from the start, and a folder that is not empty under the -shm name spoils the
    // database's own set of files, so no database may remain. The blocked photo folder concerns
    // just the photos, and the copied database is kept.
    const Case cases[] = {
        {"data folder cannot be made", [](const QString &data) { write_file(data, "a file"); }, false},
        {"companion cannot be replaced",
            [](const QString &data) { write_file(data + "/inventory.db-shm/x", "a folder in the way"); }, false},
        {"photo folder cannot be made", [](const QString &data) { write_file(data + "/attachments", "a file"); }, true},
    };
    write_file(legacy("inventory.db"), "db");
    write_file(legacy("inventory.db-wal"), "wal");
    write_file(legacy("attachments/a.jpg"), "photo");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A new target for each case keeps one obstacle from reaching the next; the legacy folder
        // is shared, which works because migration leaves it alone.
        QTemporaryDir local;
        ASSERT_TRUE(local.isValid());
        const QString data = local.filePath("Tolvane");
        c.break_it(data);

        LogCapture capture;
        LogCapture::records().clear();
        EXPECT_FALSE(migrate_legacy_data(legacy(), data));
        EXPECT_EQ(QFileInfo::exists(data + "/inventory.db"), c.database_stays);
        if (!c.database_stays) {
            // The log must go together with its database. The -shm is not checked, since in the
            // second case that path is the obstacle itself.
            EXPECT_FALSE(QFileInfo::exists(data + "/inventory.db-wal"));
        }
        EXPECT_EQ(read_file(legacy("inventory.db")), "db");

        ASSERT_EQ(LogCapture::records().size(), 1u);
        const test::LogRecord &line = LogCapture::records().front();
        EXPECT_EQ(line.type, QtCriticalMsg);
        EXPECT_EQ(line.category, "data_location");
        // The first line is the fixed notice and the second starts the cause, whose text varies
        // with the system.
        const QStringList lines = line.message.split(u'\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], QStringLiteral("舊資料遷移失敗，將以新位置全新啟動"));
        EXPECT_FALSE(lines[1].isEmpty()) << "the cause follows";
    }
}
