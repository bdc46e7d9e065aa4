/*
 * Runs the backup code against real SQLite files in a temporary folder: making, naming, listing
 * and rotating copies, checking a chosen file, restoring it over the live connection and clearing
 * the shop's data. Restore tests typically fill the live database with populate, take a backup,
 * change or damage one side and compare snapshots of rows or schema. Where the live file is copied
 * or compared as a single file, the connection is closed first and reopened afterwards, since
 * recent commits can still sit in the -wal. Refusals are checked together with what they must
 * leave untouched.
 */
#include "db/backup.h"

#include "db/connection.h"
#include "db/init_db.h"
#include "models/errors.h"
#include "support/db_fixture.h"
#include "support/log_capture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <atomic>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace tolvane;
using test::LogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Reads the fields as local time, in whatever zone the test runs, and adds the microseconds
// separately because QTime ends at milliseconds. local_time(2025, 3, 7, 9, 5, 2, 42) is 09:05:02
// of that day plus 42 microseconds.
BackupTime local_time(int year, int month, int day, int hour = 12, int minute = 0, int second = 0, int micro = 0)
{
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second));
    return BackupTime(std::chrono::seconds(local.toSecsSinceEpoch())) + std::chrono::microseconds(micro);
}

// The default content is no database; it serves where just names and counts matter.
void write_file(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

QStringList file_names(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// Hidden and system files are included so that leftovers show up, and the order by name lets two
// listings be compared directly.
QStringList folder_listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Gives "ok" for a sound file. For a damaged one it is the first problem found, as execAndGet
// reads a single row, or an SQLite exception when the file cannot be read at all.
std::string integrity_of(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA integrity_check").getString();
}

// Opens its own read-only connection and returns the same form as a snapshot of the live database,
// so the two compare with ==.
QStringList data_of(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return test::data_snapshot(db);
}

int scalar(SQLite::Database &db, const char *sql)
{
    return db.execAndGet(sql).getInt();
}

void set_user_version(const QString &path, int version)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

// Bytes 18 and 19 of an SQLite file are its write and read versions: 1 for a rollback journal, 2
// for WAL. They are read raw, because opening a WAL database could itself create files beside it.
QByteArray header_write_read_versions(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(20).mid(18, 2);
}

class BackupTest : public test::DbTest {
protected:
    QString backups() const { return path(QStringLiteral("backups")); }

    // A shop with a little of everything: serial units, a sale, a repair,
    // photos on every kind of owner, remembered values and a label sheet.
    void populate()
    {
        // Later rows name earlier ones by id, so this has to run on a fresh database and in this
        // order: partner 1 is the supplier and 2 the customer, and transaction 1 is the purchase
        // both serial units point to. Warehouse 1 is not inserted here; a new database already has
        // it.
        db().exec(R"sql(
            INSERT INTO categories (name, code) VALUES ('手機', 'PH');
            INSERT INTO partners (name, is_supplier, is_customer) VALUES ('供應商甲', 1, 0), ('王小明', 0, 1);
            INSERT INTO warehouses (name, is_active, is_default) VALUES ('倉庫B', 1, 0);
            INSERT INTO items (sku, name, category_id, default_supplier_id, track_serial)
                VALUES ('PH-0001', 'iPhone 電池', 1, 1, 1);
            INSERT INTO work_orders (order_no, customer_id, device) VALUES ('WO-0001', 2, 'iPhone 12');
            INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost, supplier_id, warehouse_id)
                VALUES (1, 'purchase', 2, 300, 1, 1);
            INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_sell_price, cogs_unit,
                                                customer_id, warehouse_id)
                VALUES (1, 'sale', -1, 800, 300, 2, 1);
            INSERT INTO inventory_transactions (item_id, txn_type, quantity, cogs_unit, work_order_id, warehouse_id)
                VALUES (1, 'sale', -1, 300, 1, 1);
            INSERT INTO serial_units (item_id, serial_no, status, purchase_txn_id, sale_txn_id, customer_id)
                VALUES (1, 'SN-1', 'sold', 1, 2, 2), (1, 'SN-2', 'in_stock', 1, NULL, NULL);
            INSERT INTO attachments (work_order_id, file_path) VALUES (1, 'work_orders/1/a.jpg');
            INSERT INTO attachments (inventory_transaction_id, file_path) VALUES (1, 'transactions/1/b.jpg');
            INSERT INTO attachments (item_id, file_path) VALUES (1, 'items/1/c.jpg');
            INSERT INTO field_options (field, value) VALUES ('unit', '顆'), ('operator', '阿明');
            INSERT INTO label_specs (name, page_width_mm, page_height_mm, label_width_mm, label_height_mm,
                                     columns, rows, margin_top_mm, margin_left_mm, gap_x_mm, gap_y_mm)
                VALUES ('自訂 3x8', 210, 297, 63.5, 33.9, 3, 8, 10, 7, 2.5, 0);
        )sql");
    }

    // A backup of the live database, then taken away from it.
    QString backup_now(const QString &name = QStringLiteral("chosen/backup.db"))
    {
        return backup_database(db_path(), path(name));
    }
};

TEST_F(BackupTest, FileNamesCarryLocalTimeToTheMicrosecondAndSortInTimeOrder)
{
    // The microseconds are padded to six digits, 42 becoming 000042. Without the padding, text
    // order would part from time order.
    EXPECT_EQ(backup_file_name(local_time(2025, 3, 7, 9, 5, 2, 42)), "inventory-20250307-090502-000042.db");
    EXPECT_LT(backup_file_name(local_time(2025, 3, 7, 9, 5, 2, 999999)),
        backup_file_name(local_time(2025, 3, 7, 9, 5, 3, 0)));
    // The months cross from one digit to two: 09 sorts before 10, where a bare 9 would sort after
    // it.
    EXPECT_LT(backup_file_name(local_time(2025, 9, 30, 23, 59, 59)), backup_file_name(local_time(2025, 10, 1, 0)));
}

TEST_F(BackupTest, CopyIsCompleteSelfContainedAndReplacesTheTarget)
{
    populate();
    const QString dest = path("chosen/backup.db");
    // Leftovers of an interrupted copy, and an older backup under the name.
    write_file(dest + ".part", "half a copy");
    write_file(dest + ".part-journal", "stale journal");
    write_file(dest, "older backup");
    {
        // Uncommitted work on the live connection is not part of any backup.
        SQLite::Transaction open(db());
        db().exec("INSERT INTO categories (name) VALUES ('未提交')");
        // Runs while the transaction is still open. The function gets a path and not this
        // connection, so it sees the last committed state.
        EXPECT_EQ(backup_database(db_path(), dest), dest);
    }

    EXPECT_EQ(integrity_of(dest), "ok");
    // Leaving the scope without a commit rolled the extra category back, so the live rows are
    // again those the copy was made from.
    EXPECT_EQ(data_of(dest), test::data_snapshot(db()));
    // Neither the .part file nor its journal may survive, whether left from before or made by this
    // copy.
    EXPECT_THAT(folder_listing(path("chosen")), ElementsAre("backup.db"));
    // A rollback-journal file: opening it needs no -wal beside it.
    EXPECT_EQ(header_write_read_versions(dest), QByteArray("\x01\x01", 2));
}

TEST_F(BackupTest, BackupTakenWhileAnotherConnectionWritesIsConsistent)
{
    // The test tells the writer to end through stop; the writer reports back through the other
    // two.
    std::atomic<bool> stop {false};
    std::atomic<int> committed {0};
    std::atomic<bool> failed {false};
    std::string writer_error;  // read only after the join
    // Each transaction stores a pair of rows; a torn copy would hold one of a pair.
    std::thread writer([&] {
        try {
            // The writer has a connection of its own, opened in its own thread, so the backups run
            // against commits made elsewhere.
            auto conn = get_connection(db_path());
            SQLite::Statement insert(*conn, "INSERT INTO field_options (field, value) VALUES (?, ?)");
            for (int i = 0; !stop; ++i) {
                SQLite::Transaction txn(*conn);
                for (const char *field : {"unit", "location"}) {
                    insert.bind(1, field);
                    insert.bind(2, "v" + std::to_string(i));
                    insert.exec();
                    insert.reset();
                }
                txn.commit();
                ++committed;
            }
        } catch (const std::exception &error) {
            // An exception leaving a thread function would end the whole program, so its text is
            // kept and tested after the join. Setting failed releases the waiting loop below.
            writer_error = error.what();
            failed = true;
        }
    });
    std::vector<int> pairs;
    {
        // Stops and joins the writer on any way out of the block, an exception included.
        // Destroying a std::thread that is still joinable would call std::terminate.
        struct Joiner {
            std::atomic<bool> &stop;
            std::thread &thread;
            ~Joiner()
            {
                stop = true;
                thread.join();
            }
        } joiner {stop, writer};
        // With five pairs committed before the first copy, the lower bound checked at the end must
        // hold. Testing failed as well keeps the wait from going on for good when the writer has
        // died.
        while (committed < 5 && !failed)
            std::this_thread::yield();

        for (int i = 0; i < 5; ++i) {
            const QString dest = backup_now(QString("chosen/snap-%1.db").arg(i));
            EXPECT_EQ(integrity_of(dest), "ok");
            SQLite::Database copy(dest.toStdString(), SQLite::OPEN_READONLY);
            const int units = scalar(copy, "SELECT COUNT(*) FROM field_options WHERE field = 'unit'");
            // Both rows of a pair are committed together, so a copy of one moment holds as many of
            // one field as of the other.
            EXPECT_EQ(units, scalar(copy, "SELECT COUNT(*) FROM field_options WHERE field = 'location'"));
            EXPECT_EQ(scalar(copy, "SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
            pairs.push_back(units);
        }
    }
    EXPECT_EQ(writer_error, "");
    EXPECT_GE(pairs.front(), 5);
    // The counter rises just after a commit and can lag behind a copy by one pair while the writer
    // runs. After the join it has caught up, so no copy may hold more pairs than it says.
    EXPECT_GE(committed.load(), pairs.back());
}

TEST_F(BackupTest, BackupRefusesAMissingSourceTheLiveFileItselfAndAnUnmakeableFolder)
{
    EXPECT_THROW(backup_database(path("nope.db"), path("chosen/x.db")), RuntimeError);
    // A refused source must not leave a file under the target's name.
    EXPECT_FALSE(QFileInfo::exists(path("chosen/x.db")));

    populate();
    const QStringList before = test::data_snapshot(db());
    EXPECT_THROW(backup_database(db_path(), db_path()), ValidationError);
    // The same file spelled another way: comparing the two path strings as they stand would not
    // notice it, and the database would be copied onto itself.
    EXPECT_THROW(backup_database(db_path(), data_dir() + "/./inventory.db"), ValidationError);
    EXPECT_EQ(test::data_snapshot(db()), before);

    // A plain file where a folder is needed makes the subfolder impossible to create.
    write_file(path("plain-file"));
    EXPECT_THROW(backup_database(db_path(), path("plain-file/sub/x.db")), RuntimeError);
}

TEST_F(BackupTest, AutomaticBackupsGetDistinctNamesEvenInTheSameMicrosecond)
{
    const BackupTime at = local_time(2025, 5, 1, 8, 30, 0, 7);
    const QString first = auto_backup(db_path(), backups(), BACKUPS_KEPT, at);
    const QString second = auto_backup(db_path(), backups(), BACKUPS_KEPT, at);
    const QString third = auto_backup(db_path(), backups());
    EXPECT_EQ(QFileInfo(first).fileName(), "inventory-20250501-083000-000007.db");
    // The second call finds its name taken and moves on by one microsecond, from 000007 to 000008,
    // which keeps the names distinct and still in order.
    EXPECT_EQ(QFileInfo(second).fileName(), "inventory-20250501-083000-000008.db");
    EXPECT_NE(third, first);
    EXPECT_EQ(list_backups(backups()).size(), 3);
    for (const QString &file : {first, second, third})
        EXPECT_EQ(integrity_of(file), "ok");
}

TEST_F(BackupTest, ListingHoldsOnlyAutomaticBackupsNewestFirst)
{
    EXPECT_TRUE(list_backups(path("missing")).isEmpty());
    // The listing goes by the name: it must start with inventory- in this exact case and end in
    // .db. That leaves out the unfinished .part, the .bak, other.db and the capitalised name,
    // while inventory-backup- files fit and are listed.
    for (const char *name : {"inventory-20250101-000000-000000.db", "inventory-backup-20250102.db",
             "inventory-20250103-000000-000000.db", "inventory-20250104-000000-000000.db.part",
             "inventory-20250105.db.bak", "other.db", "Inventory-20250106-000000-000000.db"})
        write_file(backups() + "/" + name);
    // The name of this one fits, but it is a folder and must be left out as well.
    QDir().mkpath(backups() + "/inventory-folder.db");

    // The order is that of the names, backwards. The letter b sorts after the digits, so the
    // inventory-backup- file of the 2nd comes before the dated one of the 3rd.
    EXPECT_THAT(file_names(list_backups(backups())),
        ElementsAre("inventory-backup-20250102.db", "inventory-20250103-000000-000000.db",
            "inventory-20250101-000000-000000.db"));
}

TEST_F(BackupTest, RotationKeepsTwentyAndNeverTheNewFileOut)
{
    // existing_name builds the name of the i-th file already in the folder, counted from 0 as the
    // oldest; first_removed is the one that has to make room.
    struct Case {
        const char *what;
        std::function<QString(int)> existing_name;
        QString first_removed;
    };
    const std::vector<Case> cases = {
        {"older automatic backups",
            [](int i) { return QString("inventory-20240101-0000%1-000000.db").arg(i, 2, 10, QChar('0')); },
            "inventory-20240101-000000-000000.db"},
        // Manual names sort after the dated ones and would push a new backup out.
        {"manual backups", [](int i) { return QString("inventory-backup-202401%1.db").arg(i + 1, 2, 10, QChar('0')); },
            "inventory-backup-20240101.db"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied between the cases, as the files of the first would otherwise count towards the
        // limit in the second.
        QDir(backups()).removeRecursively();
        for (int i = 0; i < BACKUPS_KEPT; ++i)
            write_file(backups() + "/" + c.existing_name(i));

        // The folder is already full, so this backup makes one file too many and a single old one
        // has to go.
        const QString made = auto_backup(db_path(), backups(), BACKUPS_KEPT, local_time(2025, 6, 1));
        const QStringList names = file_names(list_backups(backups()));
        EXPECT_EQ(names.size(), BACKUPS_KEPT);
        // In the second case the new name sorts below all the inventory-backup- names, so cutting
        // the list by name alone would delete the very file just made.
        EXPECT_TRUE(names.contains(QFileInfo(made).fileName()));
        EXPECT_FALSE(names.contains(c.first_removed));
        // The second oldest is still there, so rotation took no more than it had to.
        EXPECT_TRUE(names.contains(c.existing_name(1)));
    }
}

TEST_F(BackupTest, DailyBackupMakesOneFilePerCalendarDay)
{
    // A manual backup of the same day is not an automatic one.
    write_file(backups() + "/inventory-backup-20250301.db");
    // The manual file carries the same date in its name, yet the day still counts as having no
    // backup.
    const auto morning = daily_backup(db_path(), backups(), BACKUPS_KEPT, local_time(2025, 3, 1, 8));
    ASSERT_TRUE(morning.has_value());
    EXPECT_FALSE(daily_backup(db_path(), backups(), BACKUPS_KEPT, local_time(2025, 3, 1, 23, 59, 59)).has_value());
    // This is one second past midnight and about sixteen hours after the morning's backup. The
    // rule is the local calendar day, not a span of 24 hours.
    const auto next_day = daily_backup(db_path(), backups(), BACKUPS_KEPT, local_time(2025, 3, 2, 0, 0, 1));
    ASSERT_TRUE(next_day.has_value());
    EXPECT_THAT(file_names(list_backups(backups())),
        ElementsAre("inventory-backup-20250301.db", QFileInfo(*next_day).fileName(), QFileInfo(*morning).fileName()));
}

TEST_F(BackupTest, ExternalCopyKeepsNameAndModificationTimeAndRotates)
{
    const QString local = auto_backup(db_path(), backups());
    // Years back, so a copy that got the time of copying would not match.
    const QDateTime old_time(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // QFile sets a time on an open file, which is why the backup is opened first without
        // writing anything to it.
        ASSERT_TRUE(file.setFileTime(old_time, QFileDevice::FileModificationTime));
    }
    const QString external = path("usb/backups");
    // Fills the external folder with manual names up to the limit, so rotation there too has to
    // spare the file that was just copied in.
    for (int i = 0; i < BACKUPS_KEPT; ++i)
        write_file(external + QString("/inventory-backup-202401%1.db").arg(i + 1, 2, 10, QChar('0')));

    const auto copy = copy_backup_to_external(local, external);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(QFileInfo(*copy).fileName(), QFileInfo(local).fileName());
    EXPECT_EQ(QFileInfo(*copy).lastModified(), old_time);
    EXPECT_EQ(integrity_of(*copy), "ok");
    const QStringList names = folder_listing(external);
    // This counts all files and not just listed backups, so a leftover from copying would be
    // noticed as well.
    EXPECT_EQ(names.size(), BACKUPS_KEPT);
    EXPECT_TRUE(names.contains(QFileInfo(local).fileName()));
}

TEST_F(BackupTest, BackupCycleCopiesOnlyANewBackupAndSurvivesABadExternalFolder)
{
    const QString external = path("usb");
    const auto first = run_backup_cycle(db_path(), backups(), external, BACKUPS_KEPT, local_time(2025, 4, 1, 9));
    ASSERT_TRUE(first.has_value());
    EXPECT_THAT(folder_listing(external), ElementsAre(QFileInfo(*first).fileName()));

    // Same day: no local file and nothing new outside.
    QDir(external).removeRecursively();
    // The external folder was removed just before, so its absence afterwards shows that a run
    // without a new backup does not even create it.
    EXPECT_FALSE(run_backup_cycle(db_path(), backups(), external, BACKUPS_KEPT, local_time(2025, 4, 1, 10)));
    EXPECT_FALSE(QFileInfo::exists(external));

    // An external folder that cannot be made is logged; the local backup stands.
    write_file(path("blocker"));
    const QString bad = path("blocker/backups");
    LogCapture log;
    // A new day makes a local backup due. Its path is returned although the second step, the
    // external copy, fails.
    const auto next = run_backup_cycle(db_path(), backups(), bad, BACKUPS_KEPT, local_time(2025, 4, 2, 9));
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(integrity_of(*next), "ok");
    ASSERT_EQ(LogCapture::records().size(), 1u);
    EXPECT_EQ(LogCapture::records()[0].type, QtCriticalMsg);
    EXPECT_THAT(LogCapture::records()[0].message.toStdString(),
        HasSubstr(QString("複製備份到外部資料夾失敗：" + QDir::toNativeSeparators(bad)).toStdString()));
}

TEST_F(BackupTest, ValidityAndReasons)
{
    const QString current = backup_now("files/current.db");
    const QString older = backup_now("files/older.db");
    // An older number alone is no reason to refuse, since a restore upgrades the file.
    set_user_version(older, 5);
    const QString newer = backup_now("files/newer.db");
    // One above the program's version 20, which is enough to be refused.
    set_user_version(newer, 21);
    // The version number is right but the items table is missing, so the number alone must not be
    // taken as proof.
    const QString no_items = path("files/no-items.db");
    {
        SQLite::Database other(no_items.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE products (id INTEGER PRIMARY KEY); PRAGMA user_version = 20");
    }
    const QString text = path("files/notes.db");
    write_file(text, "這不是資料庫，只是改了副檔名的文字檔。\n");
    // SQLite opens a file of zero bytes as an empty database without an error, so the refusal has
    // to come from a check of the content.
    write_file(path("files/empty.db"), "");
    QDir().mkpath(path("files/folder.db"));

    const QString not_valid = "選取的檔案不是有效的資料庫備份";
    struct Case {
        QString file;
        QString reason;
    };
    const std::vector<Case> cases = {
        {current, ""},
        {older, ""},
        {path("files/missing.db"), "選取的檔案不存在"},
        {path("files/folder.db"), "選取的檔案不存在"},
        {text, not_valid},
        {path("files/empty.db"), not_valid},
        {no_items, not_valid},
        {newer, "備份的資料庫版本（v21）比目前程式（v20）新，無法還原。請改用較新版的程式。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The two functions must agree: a file is valid exactly when its reason is empty.
        EXPECT_EQ(invalid_backup_reason(c.file, test::schema_path()), c.reason);
        EXPECT_EQ(is_valid_database(c.file, test::schema_path()), c.reason.isEmpty());
    }
}

TEST_F(BackupTest, CheckingAndRestoringAFileNeverWritesBesideIt)
{
    populate();
    // A plain copy of a closed live file still carries the WAL mark.
    const QString folder = path("使用者 #1 備份");
    // The folder's name has a space, a # and characters beyond ASCII, which would break an SQLite
    // file URI built without escaping.
    QDir().mkpath(folder);
    const QString chosen = folder + "/inventory copy.db";
    // Closing the last connection moves the -wal into the main file, so copying that one file
    // takes all the rows along.
    close_db();
    ASSERT_TRUE(QFile::copy(db_path(), chosen));
    reopen_db();
    ASSERT_EQ(header_write_read_versions(chosen), QByteArray("\x02\x02", 2));
    // Opening a file with the WAL mark in the usual way creates -wal and -shm beside it; the
    // comparison with this listing would show them.
    const QStringList before = folder_listing(folder);

    EXPECT_TRUE(is_valid_database(chosen, test::schema_path()));
    // Removes the two rows populate added, so finding two again proves they came from the file.
    db().exec("DELETE FROM field_options");
    restore_database(chosen, db(), test::schema_path());

    EXPECT_EQ(folder_listing(folder), before);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM field_options"), 2);
}

TEST_F(BackupTest, RestoreRefusesInvalidFilesAndLeavesTheLiveDataAlone)
{
    populate();
    const QString newer = backup_now("files/newer.db");
    set_user_version(newer, 21);
    const QString no_items = path("files/no-items.db");
    {
        SQLite::Database other(no_items.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE products (id INTEGER PRIMARY KEY); PRAGMA user_version = 20");
    }
    const QString text = path("files/notes.db");
    write_file(text, "not a database at all, just renamed text\n");

    // Taken before the first attempt and compared after each, so a restore that changed anything
    // before refusing would be found out.
    const QStringList data = test::data_snapshot(db());
    const QStringList schema = test::schema_snapshot(db());
    struct Case {
        QString file;
        QString reason;
    };
    const std::vector<Case> cases = {
        {path("files/missing.db"), "選取的檔案不存在"},
        {text, "選取的檔案不是有效的資料庫備份"},
        {no_items, "選取的檔案不是有效的資料庫備份"},
        {newer, "備份的資料庫版本（v21）比目前程式（v20）新，無法還原。請改用較新版的程式。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        try {
            restore_database(c.file, db(), test::schema_path());
            // Reached when nothing was thrown. Unlike FAIL, ADD_FAILURE does not return, so the
            // live data is still compared afterwards.
            ADD_FAILURE() << "restore went ahead";
        } catch (const ValidationError &error) {
            EXPECT_EQ(error.message(), c.reason);
        }
        EXPECT_EQ(test::data_snapshot(db()), data);
        EXPECT_EQ(test::schema_snapshot(db()), schema);
        EXPECT_EQ(scalar(db(), "PRAGMA user_version"), SCHEMA_VERSION);
    }
}

// Damage a backup the way a bad disk, a cut-off copy or a hand edit would.
struct Damage {
    const char *what;
    std::function<void(const QString &file)> apply;
};

qint64 page_size_of(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA page_size").getInt64();
}

// Byte offset of the b-tree header of a table's root page.
qint64 root_page_header(const QString &path, const char *table)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT rootpage FROM sqlite_master WHERE name = ?");
    query.bind(1, table);
    if (!query.executeStep())
        return -1;
    const qint64 page = query.getColumn(0).getInt64();
    // Pages count from 1, and page 1 begins with the file's 100-byte header. With pages of 4096
    // bytes, a root on page 3 has its header at 2 * 4096 = 8192.
    return (page - 1) * db.execAndGet("PRAGMA page_size").getInt64() + (page == 1 ? 100 : 0);
}

void cut_to(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.resize(size));
}

// The exclusive or turns over just the bits of the mask, so with a mask other than zero the byte
// is sure to change. The second seek is needed because the read moved the position on by one.
void flip_byte(const QString &path, qint64 offset, char mask)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    char byte = 0;
    ASSERT_EQ(file.read(&byte, 1), 1);
    byte = char(byte ^ mask);
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(&byte, 1), 1);
}

// Changes go through SQLite and the file stays well formed, so damage made this way is in the
// content and not in the structure of the pages.
void edit(const QString &path, const char *sql)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.exec(sql);
}

QByteArray bytes_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(BackupTest, DamagedOrIncompleteBackupsAreRefusedAndTheLiveFileStaysWhole)
{
    populate();
    const std::vector<Damage> damages = {
        {"torn mid-page",
            [](const QString &f) {
                // The odd 123 keeps the cut off a page border even if half the size falls on one.
                cut_to(f, QFileInfo(f).size() / 2 + 123);
            }},
        {"torn one page before its end",
            [](const QString &f) {
                // The length stays a whole number of pages, so it does not look wrong by itself;
                // it has to be held against what the file says of its content.
                cut_to(f, QFileInfo(f).size() - page_size_of(f));
            }},
        {"torn a few bytes before its end",
            [](const QString &f) {
                cut_to(f, QFileInfo(f).size() - 7);
            }},
        {"page-type byte flipped",
            [](const QString &f) {
                // A table page is of type 0x0D when a leaf and 0x05 otherwise. Turning over the
                // bit 0x02 makes 0x0F or 0x07, and neither is a valid type.
                flip_byte(f, root_page_header(f, "items"), 0x02);
            }},
        // The first cell pointer of a leaf page follows its 8-byte header.
        {"cell-offset byte flipped",
            [](const QString &f) {
                // The pointer takes bytes 8 and 9, high byte first. Changing the low one by 0x04
                // shifts the first cell by four bytes while the header stays valid.
                flip_byte(f, root_page_header(f, "inventory_transactions") + 9, 0x04);
            }},
        {"version 20 without serial_units",
            [](const QString &f) {
                edit(f, "DROP TABLE serial_units");
            }},
        {"version 20 without inventory_transactions",
            [](const QString &f) {
                edit(f, "DROP TABLE serial_units; DROP TABLE inventory_transactions");
            }},
        {"version 20 with a column missing",
            [](const QString &f) {
                // The tables are all there, so comparing table names would not be enough to refuse
                // this file.
                edit(f, "ALTER TABLE items DROP COLUMN note");
            }},
        {"a ledger row of an item that is not there",
            [](const QString &f) {
                edit(f, "UPDATE inventory_transactions SET item_id = 999 WHERE id = 3");
            }},
    };
    // Closed so that the bytes read here are the whole database with nothing left in a -wal. The
    // end of the test closes it again for the same reason and compares.
    close_db();
    const QByteArray live_bytes = bytes_of(db_path());
    reopen_db();
    const QStringList live_rows = test::data_snapshot(db());

    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        // The pointer difference is the position of the case, so each works in a folder of its
        // own: the third uses damaged/2.
        const QString folder = path(QString("damaged/%1").arg(&damage - damages.data()));
        const QString file = backup_database(db_path(), folder + "/backup.db");
        damage.apply(file);
        // Listed after the damage was done, so a difference later on comes from the check or the
        // restore.
        const QStringList beside = folder_listing(folder);

        EXPECT_EQ(invalid_backup_reason(file, test::schema_path()), "選取的檔案不是有效的資料庫備份");
        try {
            restore_database(file, db(), test::schema_path());
            ADD_FAILURE() << "restore went ahead";
        } catch (const ValidationError &error) {
            EXPECT_EQ(error.message(), "選取的檔案不是有效的資料庫備份");
        }
        EXPECT_EQ(folder_listing(folder), beside);
        EXPECT_EQ(test::data_snapshot(db()), live_rows);
    }
    close_db();
    // Equal to the last byte, so none of the refused restores wrote to the live file, even in a
    // way that the row snapshots could not show.
    EXPECT_EQ(bytes_of(db_path()), live_bytes);
    EXPECT_EQ(integrity_of(db_path()), "ok");
}

TEST_F(BackupTest, RestoredFileCarriesOnlyTheProgramsOwnTriggersAndViews)
{
    populate();
    const QStringList own_schema = test::schema_snapshot(db());
    const QString backup = backup_now();
    // Covers the ways a file can differ: a trigger under a new name, one of the program's own
    // names with another body, a replaced view, and a table with an index that belong to the user.
    edit(backup, R"sql(
        CREATE TRIGGER planted AFTER INSERT ON inventory_transactions
        BEGIN UPDATE inventory_transactions SET quantity = 999 WHERE id = NEW.id; END;
        DROP TRIGGER trg_items_updated_at;
        CREATE TRIGGER trg_items_updated_at AFTER UPDATE ON items
        BEGIN UPDATE items SET name = 'hijacked' WHERE id = NEW.id; END;
        DROP VIEW v_current_stock;
        CREATE VIEW v_current_stock AS SELECT 1 AS item_id, 1000 AS stock_qty;
        CREATE TABLE notes_of_my_own (text TEXT);
        CREATE INDEX idx_notes_of_my_own ON notes_of_my_own(text);
        INSERT INTO notes_of_my_own VALUES ('kept');
    )sql");

    restore_database(backup, db(), test::schema_path());

    db().exec("INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost, warehouse_id)"
              " VALUES (1, 'purchase', 2, 300, 1)");
    // With the planted trigger still in place, the new row's quantity would read 999.
    EXPECT_EQ(scalar(db(), "SELECT quantity FROM inventory_transactions ORDER BY id DESC LIMIT 1"), 2);
    // An update fires trg_items_updated_at; with the altered body the name would turn into
    // "hijacked".
    db().exec("UPDATE items SET spec = '新規格' WHERE id = 1");
    EXPECT_EQ(db().execAndGet("SELECT name FROM items WHERE id = 1").getString(), "iPhone 電池");
    // Extra tables and their indexes are the user's and stay.
    QStringList schema = test::schema_snapshot(db());
    schema.removeIf([](const QString &object) { return object.contains("notes_of_my_own"); });
    EXPECT_EQ(schema, own_schema);
    EXPECT_EQ(db().execAndGet("SELECT text FROM notes_of_my_own").getString(), "kept");
}

TEST_F(BackupTest, WalModeFileRestoresWithTheRowsOfItsWal)
{
    populate();
    // Moves all committed pages into the main file and empties the -wal, so the category inserted
    // next exists in the -wal alone.
    db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    db().exec("INSERT INTO categories (name) VALUES ('只在 WAL 裡')");
    const QString folder = path("wal copy");
    QDir().mkpath(folder);
    const QString chosen = folder + "/inventory.db";
    // A copy taken while the program ran: the newest rows live in the -wal.
    ASSERT_TRUE(QFile::copy(db_path(), chosen));
    ASSERT_TRUE(QFile::copy(db_path() + "-wal", chosen + "-wal"));
    const QStringList beside = folder_listing(folder);
    ASSERT_THAT(beside, ElementsAre("inventory.db", "inventory.db-wal"));
    const QByteArray chosen_bytes = bytes_of(chosen);
    // Taken out of the live database, so the row can come back just from the copied -wal.
    db().exec("DELETE FROM categories WHERE name = '只在 WAL 裡'");

    EXPECT_TRUE(is_valid_database(chosen, test::schema_path()));
    restore_database(chosen, db(), test::schema_path());

    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM categories WHERE name = '只在 WAL 裡'"), 1);
    EXPECT_EQ(folder_listing(folder), beside);
    // The chosen file is unchanged, so reading the rows of its -wal did not merge them into it.
    EXPECT_EQ(bytes_of(chosen), chosen_bytes);
}

TEST_F(BackupTest, RestoreUsesTheCopyThatWasCheckedEvenWhenTheFileChangesAfterwards)
{
    populate();
    const QString backup = backup_now();
    const QStringList checked_rows = data_of(backup);
    // The candidate is checked once here and restored later, with the user's confirmation in
    // between.
    BackupCandidate candidate(backup, test::schema_path());
    ASSERT_TRUE(candidate.is_valid());
    // Between the check and the confirmation the file is cut short.
    cut_to(backup, QFileInfo(backup).size() / 2);
    db().exec("DELETE FROM field_options");

    candidate.restore_into(db());

    // Reading the file again would have met half a database, so equal rows show that the restore
    // worked from the content checked before.
    EXPECT_EQ(test::data_snapshot(db()), checked_rows);
    EXPECT_EQ(integrity_of(db_path()), "ok");
}

TEST_F(BackupTest, StartUpReplacesPlantedTriggersAndViews)
{
    db().exec(R"sql(
        CREATE TRIGGER planted AFTER INSERT ON categories BEGIN UPDATE categories SET name = 'x'; END;
        DROP TRIGGER trg_work_orders_updated_at;
        CREATE TRIGGER trg_work_orders_updated_at AFTER UPDATE ON work_orders BEGIN SELECT 1; END;
    )sql");
    close_db();
    initialize_database(db_path(), test::schema_path());
    reopen_db();
    const QString fresh = path("fresh.db");
    initialize_database(fresh, test::schema_path());
    SQLite::Database other(fresh.toStdString(), SQLite::OPEN_READONLY);
    // An existing file that was initialised again must end with the same schema as a new one, the
    // altered trigger included.
    EXPECT_EQ(test::schema_snapshot(db()), test::schema_snapshot(other));
}

TEST_F(BackupTest, RestoreReplacesTheLiveContentOnTheSameConnection)
{
    populate();
    const QString backup = backup_now();
    const QStringList backed_up = test::data_snapshot(db());

    // Prepared before the restore, like a repository's cached statement.
    SQLite::Statement count_items(db(), "SELECT COUNT(*) FROM items");
    // A row added, rows deleted and a table created: the restore has to undo all three kinds of
    // change.
    db().exec("INSERT INTO items (sku, name) VALUES ('NEW-1', '之後新增')");
    db().exec("DELETE FROM attachments");
    db().exec("CREATE TABLE scratch (x)");

    restore_database(backup, db(), test::schema_path());

    EXPECT_EQ(test::data_snapshot(db()), backed_up);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'scratch'"), 0);
    EXPECT_EQ(scalar(db(), "PRAGMA foreign_keys"), 1);
    EXPECT_EQ(scalar(db(), "PRAGMA user_version"), SCHEMA_VERSION);
    // The statement still runs, so the restore filled the same connection instead of opening
    // another. It counts 1 because NEW-1 is gone.
    ASSERT_TRUE(count_items.executeStep());
    EXPECT_EQ(count_items.getColumn(0).getInt(), 1);
    // Ends the read that a statement keeps open after a step, before the writes below.
    count_items.reset();
    // The live connection goes on writing, and still refuses a broken reference.
    db().exec("INSERT INTO categories (name) VALUES ('還原後')");
    // Partner 1 is the supplier of the item and of its purchase, so deleting it has to fail while
    // foreign keys are enforced.
    EXPECT_THROW(db().exec("DELETE FROM partners WHERE id = 1"), SQLite::Exception);
    EXPECT_EQ(integrity_of(db_path()), "ok");
}

TEST_F(BackupTest, RestoreUpgradesAnOlderBackupBeforeItGoesLive)
{
    populate();
    const QString backup = backup_now();
    {
        // Shaped like a file of an earlier version: the index an upgrade step adds is missing.
        SQLite::Database old(backup.toStdString(), SQLite::OPEN_READWRITE);
        old.exec("DROP INDEX idx_txn_work_order; PRAGMA user_version = 19");
    }
    // The bytes are kept to show that the upgrade is done elsewhere and the user's own file stays
    // at version 19.
    const QByteArray user_file = [&] {
        QFile file(backup);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    restore_database(backup, db(), test::schema_path());

    EXPECT_EQ(scalar(db(), "PRAGMA user_version"), SCHEMA_VERSION);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_txn_work_order'"), 1);
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM serial_units"), 2);
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), user_file);
}

TEST_F(BackupTest, BackupsOfEveryEarlierShapeStillPassTheCheckAndRestore)
{
    struct Legacy {
        const char *file;
        bool over_current_file;  // the script takes a current file back to its version
    };
    const Legacy legacy[]
        = {{"v05_old_stock_views.sql", false}, {"v07_free_text_customers.sql", false}, {"v11_pre_warehouse.sql", false},
            {"v16_separate_partners.sql", false}, {"v19_two_owner_attachments.sql", true}};
    for (const Legacy &old : legacy) {
        SCOPED_TRACE(old.file);
        const QString file = path(QString("legacy/%1.db").arg(old.file));
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The first four scripts build a database from nothing. The last one works on a current
        // file, which therefore has to exist before the script runs.
        if (old.over_current_file)
            initialize_database(file, test::schema_path());
        {
            // The inner scope closes the connection before the file is checked and restored.
            QFile script(test::fixture_dir() + "/legacy/" + old.file);
            ASSERT_TRUE(script.open(QIODevice::ReadOnly));
            SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(script.readAll().constData());
        }
        EXPECT_EQ(invalid_backup_reason(file, test::schema_path()), "");
        restore_database(file, db(), test::schema_path());
        EXPECT_EQ(scalar(db(), "PRAGMA user_version"), SCHEMA_VERSION);
        EXPECT_GT(scalar(db(), "SELECT COUNT(*) FROM items"), 0);
        EXPECT_EQ(integrity_of(db_path()), "ok");
    }
}

TEST_F(BackupTest, RestoreTakesABackupOfAnotherPageSize)
{
    populate();
    const QString backup = backup_now();
    {
        SQLite::Database small(backup.toStdString(), SQLite::OPEN_READWRITE);
        // A new page size takes effect when VACUUM rewrites the file, and SQLite would not change
        // it in WAL mode. It works here because a backup is a rollback-journal file.
        small.exec("PRAGMA page_size = 1024; VACUUM");
        ASSERT_EQ(scalar(small, "PRAGMA page_size"), 1024);
    }
    const QStringList backed_up = data_of(backup);
    db().exec("DELETE FROM field_options");

    restore_database(backup, db(), test::schema_path());

    EXPECT_EQ(test::data_snapshot(db()), backed_up);
    EXPECT_EQ(integrity_of(db_path()), "ok");
}

TEST_F(BackupTest, RestoreWaitsForAnOpenTransactionToEnd)
{
    populate();
    const QString backup = backup_now();
    db().exec("DELETE FROM field_options");
    const QStringList live = test::data_snapshot(db());
    {
        SQLite::Transaction open(db());
        // An open transaction on the connection makes the restore throw. The caller has to end it
        // and call again; nothing is queued for later.
        EXPECT_THROW(restore_database(backup, db(), test::schema_path()), RuntimeError);
    }
    EXPECT_EQ(test::data_snapshot(db()), live);
}

TEST_F(BackupTest, ClearLeavesTheShopFrontAndTheLabelSheetsOnly)
{
    populate();
    clear_inventory_data(db());

    QStringList rows = test::data_snapshot(db());
    // Photo ids are never reused; the counter outlives the rows.
    rows.removeIf([](const QString &row) { return row.startsWith("sqlite_sequence:"); });
    // The sheet, the summary row and one warehouse remain. The second warehouse from populate
    // goes, like the items, partners and remembered values.
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
    EXPECT_THAT(rows[0].toStdString(), ::testing::StartsWith("label_specs: 1|自訂 3x8|"));
    EXPECT_EQ(rows[1], "summary_ledger: 1|0|0|0|0.0|0.0");  // the empty ledger's summary, current
    EXPECT_THAT(rows[2].toStdString(), ::testing::StartsWith("warehouses: 1|店面|1|1|"));
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
}

TEST_F(BackupTest, FailedClearKeepsEverything)
{
    populate();
    // Fails the clearing at the partners. ABORT undoes just the failing statement, so rows deleted
    // before it come back only if the whole clearing is one transaction. As a TEMP trigger it
    // belongs to the connection and is not stored in the file.
    db().exec("CREATE TEMP TRIGGER refuse BEFORE DELETE ON partners BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QStringList before = test::data_snapshot(db());

    EXPECT_THROW(clear_inventory_data(db()), SQLite::Exception);
    EXPECT_EQ(test::data_snapshot(db()), before);
}

}  // namespace

TEST_F(BackupTest, RestoreCopiesAKilledProcessLeftGoOnceADayOld)
{
    const QString temp = path("tmp");
    const QDateTime now = QDateTime::currentDateTime();
    // The epoch of the file clock is not fixed by C++17, so the age is worked out in seconds and
    // taken off that clock's own present time.
    const auto age = [](const QString &file, const QDateTime &at) {
        std::filesystem::last_write_time(file.toStdString(),
            std::filesystem::file_time_type::clock::now()
                - std::chrono::seconds(at.secsTo(QDateTime::currentDateTime())));
    };
    // The folder and the file in it are aged separately, since a recent file keeps an old folder
    // from being removed.
    struct Case {
        const char *name;
        int hours_old;
        int newest_file_hours_old;
        bool removed;
    };
    // A name must begin with tolvane-restore- or tolvane-export- and, in the cases removed here,
    // ends in six letters or digits. The longer ending and the foreign prefix are left alone
    // however old they are.
    const std::vector<Case> cases = {
        {"tolvane-restore-a1B2c3", 30, 30, true},
        {"tolvane-export-a1B2c3", 30, 30, true},
        {"tolvane-restore-d4E5f6", 2, 2, false},
        // Still being written by another instance.
        {"tolvane-restore-g7H8i9", 30, 1, false},
        {"tolvane-restore-long-name", 30, 30, false},
        {"other-restore-a1B2c3", 30, 30, false},
    };
    for (const Case &c : cases) {
        const QString folder = temp + "/" + c.name;
        write_file(folder + "/restore.db", "copy");
        age(folder + "/restore.db", now.addSecs(-3600 * c.newest_file_hours_old));
        // The folder is aged last, because creating the file inside had set its time to the
        // present. Thirty hours are -3600 * 30 = -108000 seconds.
        age(folder, now.addSecs(-3600 * c.hours_old));
    }
    // The count covers the first two cases; the loop then checks each folder by name, so a wrong
    // pair adding up to 2 would not pass.
    EXPECT_EQ(remove_stale_restore_copies(temp, now), 2);
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(temp + "/" + c.name), !c.removed) << c.name;
}
