/*
 * Tests full backups from export to restore: what an archive holds, which archives are refused,
 * which members are skipped and how the settings are decoded. Archives come either from
 * create_full_backup() or from make_zip(), which can build member names and contents that a normal
 * photo folder would not give. Tests usually change the live rows and photos after making an
 * archive, restore it, and compare data_snapshot() and tree_of() with what they expect. Refused
 * archives are held to the stricter rule that nothing may have changed.
 */
#include "db/full_backup.h"

#include "db/backup.h"
#include "models/errors.h"
#include "support/db_fixture.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

using namespace tolvane;
using test::LogCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The same text is expected for each invalid archive, whatever is wrong with it.
const QString NOT_VALID = QStringLiteral("選取的檔案不是有效的完整備份");

// Creates missing parent folders and replaces an existing file. A failed assertion here only
// leaves this helper; the calling test goes on.
void write_file(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// A file that cannot be opened reads as empty, so a missing -wal file can be compared like one
// without content.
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
        for (const QFileInfo &entry :
            QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // Links are listed, not followed, so a link to a folder cannot pull in files from
            // elsewhere or send the walk in circles. Such a link shows up with empty content,
            // while a link to a file shows the content of its target.
            if (entry.isDir() && !entry.isSymLink())
                walk(entry.filePath());
            else
                found << root.relativeFilePath(entry.filePath()) + "=" + QString::fromUtf8(bytes_of(entry.filePath()));
        }
    };
    walk(folder);
    found.sort();
    return found;
}

struct Member {
    std::string name;
    QByteArray content;
    int method = 0;
};

// What an archive holds, in its own order.
std::vector<Member> members_of(const QString &zip_path)
{
    std::vector<Member> members;
    int error = 0;
    // An archive that fails to open or fails the consistency check gives an empty list, which then
    // differs from the expected names.
    zip_t *zip = zip_open(QFile::encodeName(zip_path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip)
        return members;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        // The buffer has the uncompressed size, since zip_fread() hands out unpacked data. The
        // method is kept because the round trip test checks it.
        Member member {stat.name, QByteArray(qsizetype(stat.size), '\0'), stat.comp_method};
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, member.content.data(), stat.size);
        zip_fclose(file);
        members.push_back(member);
    }
    // Closes the archive without writing, as it was only read.
    zip_discard(zip);
    return members;
}

std::vector<std::string> names_of(const QString &zip_path)
{
    std::vector<std::string> names;
    for (const Member &member : members_of(zip_path))
        names.push_back(member.name);
    return names;
}

struct ZipMember {
    enum Kind { File, Link };
    std::string name;
    QByteArray content;
    Kind kind = File;
};

// An archive written by hand, members stored uncompressed as given; a link
// member carries its target as content and the Unix link mode.
void make_zip(const QString &zip_path, const std::vector<ZipMember> &members)
{
    QDir().mkpath(QFileInfo(zip_path).absolutePath());
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(zip_path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const ZipMember &member : members) {
        // libzip does not copy this buffer and reads it only in zip_close(), so the members must
        // stay alive and unchanged until then.
        zip_source_t *source
            = zip_source_buffer(zip, member.content.constData(), zip_uint64_t(member.content.size()), 0);
        // Adding without the overwrite flag fails on a name already present, so a repeated member
        // stops the test here.
        const zip_int64_t index = zip_file_add(zip, member.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << member.name;
        // Stored bytes appear unchanged in the file, which lets the checksum case find and alter
        // them with a plain search.
        ASSERT_EQ(zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
        if (member.kind == ZipMember::Link) {
            // The Unix mode sits in the upper 16 bits of the attributes, hence the shift; 0120000
            // marks a symbolic link and 0777 its permissions.
            ASSERT_EQ(
                zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u << 16)), 0);
        }
    }
    ASSERT_EQ(zip_close(zip), 0);
}

class FullBackupTest : public test::DbTest {
protected:
    QString photos() const { return path(QStringLiteral("attachments")); }
    QString schema() const { return test::schema_path(); }

    void add_rows()
    {
        // The literal ids count on a fresh database, where the new category and the new item both
        // get id 1. The single transaction is what later tests delete to see whether a restore
        // brings it back.
        db().exec(R"sql(
            INSERT INTO categories (name, code) VALUES ('手機', 'PH');
            INSERT INTO items (sku, name, category_id) VALUES ('PH-0001', 'iPhone 電池', 1);
            INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost, warehouse_id)
                VALUES (1, 'purchase', 2, 300, 1);
        )sql");
    }

    // A sound database file to put into hand-made archives.
    QByteArray database_bytes()
    {
        // Copied through backup_database(), because the live file alone may lack rows that still
        // sit in the -wal file. Each call uses the same target path.
        const QString file = backup_database(db_path(), path("made/inventory.db"));
        return bytes_of(file);
    }

    // Shorthand for tests that need neither the progress nor the replaced flag.
    FullBackupSettings restore(const QString &zip_path)
    {
        return restore_full_backup(zip_path, db(), photos(), schema());
    }
};

TEST_F(FullBackupTest, ArchiveHoldsDatabaseSettingsAndPhotosInOrderAndRestoresThem)
{
    add_rows();
    write_file(photos() + "/txn/12/a.jpg", "photo a");
    write_file(photos() + "/a.b/y.jpg", "photo y");
    write_file(photos() + "/a/x.jpg", "photo x");
    write_file(photos() + "/A/z.jpg", "photo z");
    write_file(photos() + "/items/.hidden.jpg", "hidden");
    // Only files become members, so this folder appears neither in the archive nor in the trees.
    QDir().mkpath(photos() + "/empty/folder");
    // One link to a file and one to a folder; both must stay out of the archive. Their names share
    // the prefix that the filter at the end removes.
    ASSERT_TRUE(QFile::link(photos() + "/a/x.jpg", photos() + "/link.jpg"));
    ASSERT_TRUE(QFile::link(photos() + "/txn", photos() + "/linked-folder"));
    const FullBackupSettings settings = {
        {"shop_profile", R"({"shop_name": "\u5c0f\u5e97"})"},
        {"label_template", "範本 ✓ 😀"},
    };
    std::vector<double> fractions;
    const QString zip_path = path("exports/tolvane-full-backup-20250301.zip");

    EXPECT_EQ(create_full_backup(zip_path, db_path(), photos(), settings, [&](double f) { fractions.push_back(f); }),
        zip_path);

    const std::vector<Member> members = members_of(zip_path);
    std::vector<std::string> names;
    for (const Member &member : members) {
        names.push_back(member.name);
        EXPECT_EQ(member.method, ZIP_CM_DEFLATE) << member.name;
    }
    // The order goes by path parts, not by the whole string: comparing strings would put a.b/y.jpg
    // before a/x.jpg, since '.' sorts before '/'. Capitals come before small letters, so A
    // precedes a.
    EXPECT_THAT(names,
        ElementsAre("inventory.db", "settings.json", "attachments/A/z.jpg", "attachments/a/x.jpg",
            "attachments/a.b/y.jpg", "attachments/items/.hidden.jpg", "attachments/txn/12/a.jpg"));
    EXPECT_EQ(members[1].content,
        QByteArray(R"({"shop_profile": "{\"shop_name\": \"\\u5c0f\\u5e97\"}", )"
                   R"("label_template": "\u7bc4\u672c \u2713 \ud83d\ude00"})"));
    ASSERT_FALSE(fractions.empty());
    // Progress may repeat a value but never go back, and it has to end at exactly 1.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);

    // Another computer: other rows, other photos.
    const QStringList rows = test::data_snapshot(db());
    const QStringList tree = tree_of(photos());
    // Takes a row away and adds another, so the restore must both bring back and remove data.
    db().exec("DELETE FROM inventory_transactions; INSERT INTO categories (name) VALUES ('別台電腦')");
    QDir(photos()).removeRecursively();
    write_file(photos() + "/work_orders/1/old.jpg", "not in the archive");

    fractions.clear();
    // Starts as the opposite of the expected value, so the restore has to set it.
    bool replaced = false;
    EXPECT_EQ(restore_full_backup(
                  zip_path, db(), photos(), schema(), [&](double f) { fractions.push_back(f); }, &replaced),
        settings);
    EXPECT_TRUE(replaced);
    ASSERT_FALSE(fractions.empty());
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_EQ(test::data_snapshot(db()), rows);
    QStringList without_links = tree;
    without_links.removeIf([](const QString &f) { return f.startsWith("link"); });
    EXPECT_EQ(tree_of(photos()), without_links);
}

TEST_F(FullBackupTest, WithoutAPhotoFolderTheArchiveHoldsTwoMembersAndRestoringItEmptiesTheFolder)
{
    const QString zip_path = path("full.zip");
    create_full_backup(zip_path, db_path(), photos(), {});
    EXPECT_THAT(names_of(zip_path), ElementsAre("inventory.db", "settings.json"));
    EXPECT_EQ(members_of(zip_path)[1].content, "{}");

    write_file(photos() + "/work_orders/1/a.jpg", "x");
    EXPECT_THAT(restore(zip_path), IsEmpty());
    // An archive without photos clears the folder but does not leave it missing.
    EXPECT_TRUE(QFileInfo(photos()).isDir());
    EXPECT_THAT(tree_of(photos()), IsEmpty());
}

TEST_F(FullBackupTest, ExportRefusesTheLiveDatabaseAndLeavesOutAnArchiveInsideThePhotoFolder)
{
    write_file(photos() + "/a.jpg", "a");
    const QByteArray live = bytes_of(db_path());
    // Besides the database file, its two companion files are refused too. The last target spells
    // the same file with a "/./" step, so comparing the path texts would not be enough.
    for (const QString &target :
        QStringList {db_path(), db_path() + "-wal", db_path() + "-shm", data_dir() + "/./inventory.db"}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_THROW(create_full_backup(target, db_path(), photos(), {}), ValidationError);
    }
    // Shows that the refusal came before the target was opened for writing.
    EXPECT_EQ(bytes_of(db_path()), live);

    // Exported twice into the photo folder: neither archive goes into the other.
    const QString inside = photos() + "/exports/full.zip";
    create_full_backup(inside, db_path(), photos(), {});
    // This second export is the one that finds a finished archive already lying among the photos.
    create_full_backup(inside, db_path(), photos(), {});
    EXPECT_THAT(names_of(inside), ElementsAre("inventory.db", "settings.json", "attachments/a.jpg"));

    // Restoring it keeps the archive it reads.
    restore(inside);
    // The archive does not contain itself, so replacing the folder with its members alone would
    // delete the very file being restored. Two files are expected: the photo and the archive.
    const QStringList after = tree_of(photos());
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0], "a.jpg=a");
    EXPECT_TRUE(after[1].startsWith("exports/full.zip="));
}

TEST_F(FullBackupTest, FailedExportLeavesNothingBehind)
{
    write_file(path("exports/old.zip"), "an older file");
    // Once with a target that does not exist yet and once with one that does: the first must not
    // appear, the second must keep its old content.
    EXPECT_THROW(create_full_backup(path("exports/new.zip"), path("missing.db"), photos(), {}), RuntimeError);
    EXPECT_THROW(create_full_backup(path("exports/old.zip"), path("missing.db"), photos(), {}), RuntimeError);
    // A photo that goes away while the archive is written.
    write_file(photos() + "/a.jpg", "a");
    write_file(photos() + "/b.jpg", "b");
    // Uses the progress callback to step in during the export. With b.jpg gone the export has to
    // fail; an archive that silently lacks a photo is not accepted.
    const auto take_a_photo_away = [&](double) {
        QFile::remove(photos() + "/b.jpg");
    };
    EXPECT_THROW(create_full_backup(path("exports/old.zip"), db_path(), photos(), {}, take_a_photo_away), RuntimeError);

    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(path("exports")).entryList(QDir::Files | QDir::Hidden), QStringList {"old.zip"});
    EXPECT_EQ(bytes_of(path("exports/old.zip")), "an older file");
}

TEST_F(FullBackupTest, InvalidArchivesAreRefusedBeforeAnythingChanges)
{
    add_rows();
    const QByteArray database = database_bytes();
    QByteArray torn = database;
    // Drops the last third only. The header at the front stays intact, so the start of the file
    // still looks like a database.
    torn.chop(database.size() / 3);
    const QString newer_file = path("made/newer.db");
    write_file(newer_file, database);
    {
        // The inner block closes the connection before the file is read into an archive.
        SQLite::Database newer(newer_file.toStdString(), SQLite::OPEN_READWRITE);
        // Only the version number sets this database apart from the accepted one.
        newer.exec("PRAGMA user_version = 21");
    }
    const QString no_serials_file = path("made/no-serials.db");
    write_file(no_serials_file, database);
    {
        SQLite::Database edit(no_serials_file.toStdString(), SQLite::OPEN_READWRITE);
        // Still a sound SQLite file, but no longer one with the tables the schema asks for.
        edit.exec("DROP TABLE serial_units");
    }
    const QString good = path("files/good.zip");
    make_zip(good, {{"inventory.db", database}, {"attachments/a.jpg", "a"}});
    QByteArray cut_zip = bytes_of(good);
    // The end record of a zip without a comment takes its last 22 bytes, so cutting 30 removes it
    // whole.
    cut_zip.chop(30);
    // A photo whose stored bytes no longer match its checksum.
    make_zip(path("made/crc.zip"), {{"inventory.db", database}, {"attachments/a.jpg", "photo-before-damage"}});
    QByteArray crc_zip = bytes_of(path("made/crc.zip"));
    // Both texts are 19 bytes long, so sizes and offsets in the archive stay right and only the
    // checksum is wrong.
    crc_zip.replace("photo-before-damage", "photo-after--damage");

    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
    };
    const std::vector<Case> cases = {
        {"missing",
            [](const QString &) {
            }},
        {"text",
            [](const QString &f) {
                write_file(f, "not a zip at all");
            }},
        {"bare database",
            [&](const QString &f) {
                write_file(f, database);
            }},
        {"zip without inventory.db",
            [](const QString &f) {
                make_zip(f, {{"settings.json", "{}"}});
            }},
        {"database named in another case",
            [&](const QString &f) {
                make_zip(f, {{"Inventory.db", database}});
            }},
        {"database at version 21",
            [&](const QString &f) {
                make_zip(f, {{"inventory.db", bytes_of(newer_file)}});
            }},
        {"torn database",
            [&](const QString &f) {
                make_zip(f, {{"inventory.db", torn}});
            }},
        {"database without serial_units",
            [&](const QString &f) {
                make_zip(f, {{"inventory.db", bytes_of(no_serials_file)}});
            }},
        {"archive cut off",
            [&](const QString &f) {
                write_file(f, cut_zip);
            }},
        {"photo with a wrong checksum",
            [&](const QString &f) {
                write_file(f, crc_zip);
            }},
    };
    write_file(photos() + "/work_orders/1/keep.jpg", "keep");
    const QStringList rows = test::data_snapshot(db());
    // The -wal file is included because a write may reach it before the main file; a checkpoint
    // would change the main file.
    const QByteArray live = bytes_of(db_path()) + bytes_of(db_path() + "-wal");

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The position in the table names the file: the third case writes files/2.zip. The first
        // case writes none, which tests a path without a file.
        const QString file = path(QString("files/%1.zip").arg(&c - cases.data()));
        c.make(file);
        EXPECT_FALSE(is_valid_full_backup(file, schema()));
        // Starts as true, so a refused restore has to clear it and cannot just leave it alone.
        bool replaced = true;
        try {
            restore_full_backup(file, db(), photos(), schema(), {}, &replaced);
            ADD_FAILURE() << "restore went ahead";
        } catch (const ValidationError &error) {
            EXPECT_EQ(error.message(), NOT_VALID);
        }
        EXPECT_FALSE(replaced);
        EXPECT_EQ(test::data_snapshot(db()), rows);
        EXPECT_THAT(tree_of(photos()), ElementsAre("work_orders/1/keep.jpg=keep"));
    }
    EXPECT_EQ(bytes_of(db_path()) + bytes_of(db_path() + "-wal"), live);
    // The counterpart: an archive built the same way without a defect is accepted, so the refusals
    // above are due to the defects.
    EXPECT_TRUE(is_valid_full_backup(good, schema()));
}

TEST_F(FullBackupTest, MembersThatWouldLandOutsideThePhotoFolderAreSkipped)
{
    // Names that climb out, start at a root or a drive, or leave no file name. Backslashes count
    // as separators, so the fourth one means a/../../x.jpg. A member that got through would mostly
    // land as x.jpg, the name looked for at the end.
    const std::vector<ZipMember> hostile = {
        {"attachments/../x.jpg", "parent"},
        {"attachments/a/../../x.jpg", "parent later"},
        {"attachments/..\\x.jpg", "parent by backslash"},
        {"attachments/a\\..\\..\\x.jpg", "parent by backslashes"},
        {"attachments//x.jpg", "rooted"},
        {"attachments/\\x.jpg", "rooted by backslash"},
        {"attachments/C:/x.jpg", "drive"},
        {"attachments/c:x.jpg", "drive relative"},
        {"attachments/", "folder entry"},
        {"attachments/sub/", "folder entry"},
        {"attachments/.", "nothing left"},
        {"../x.jpg", "outside the prefix"},
        {"notes.txt", "unknown member"},
    };
    std::vector<ZipMember> members = {{"inventory.db", database_bytes()}};
    members.insert(members.end(), hostile.begin(), hostile.end());
    // These three must arrive, which shows that members are skipped one by one and the archive as
    // a whole is still restored. The backslash becomes a folder and the dot step vanishes.
    members.push_back({"attachments/ok/a.jpg", "kept"});
    members.push_back({"attachments/win\\b.jpg", "kept, folder by backslash"});
    members.push_back({"attachments/./c.jpg", "kept, dot step"});
    const QString zip_path = path("hostile/full.zip");
    make_zip(zip_path, members);
    // Made before the listing, so the photo folder itself does not count as a new entry
    // afterwards.
    QDir().mkpath(photos());
    const QStringList outside_before = QDir(data_dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    restore(zip_path);

    EXPECT_THAT(
        tree_of(photos()), ElementsAre("c.jpg=kept, dot step", "ok/a.jpg=kept", "win/b.jpg=kept, folder by backslash"));
    EXPECT_EQ(QDir(data_dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside_before);
    EXPECT_FALSE(QFileInfo::exists("/x.jpg"));
    EXPECT_FALSE(QFileInfo::exists(path("hostile/x.jpg")));
}

TEST_F(FullBackupTest, MembersThatCannotBeWrittenAreSkippedAndTheRestRestored)
{
    add_rows();
    const QByteArray database = database_bytes();
    // With the extension this is 304 bytes, too long for a single name.
    const std::string long_name(300, 'n');
    std::string long_path;
    // Each part is 201 bytes with its slash, so the loop stops after 30 parts at 6030 bytes. No
    // part is too long by itself; only the whole path is.
    while (long_path.size() < 6000)
        long_path += std::string(200, 'p') + "/";
    struct Case {
        const char *what;
        std::vector<ZipMember> members;
        QStringList expected;
    };
    // When two members need the same place, the earlier one wins: x before x/y.jpg keeps the file,
    // the reverse order keeps the folder. A link member is written as a plain file holding its
    // target, so link becomes a file with the text /etc and the member below it has nowhere to go.
    const std::vector<Case> cases = {
        {"a member below a file",
            {{"attachments/x", "file"}, {"attachments/x/y.jpg", "below"}, {"attachments/z.jpg", "z"}},
            {"x=file", "z.jpg=z"}},
        {"a file where a folder is", {{"attachments/x/y.jpg", "y"}, {"attachments/x", "file"}}, {"x/y.jpg=y"}},
        {"a child of a link member",
            {{"attachments/link", "/etc", ZipMember::Link}, {"attachments/link/passwd", "below the link"},
                {"attachments/ok.jpg", "ok"}},
            {"link=/etc", "ok.jpg=ok"}},
        {"a name over 255 bytes", {{"attachments/" + long_name + ".jpg", "long"}, {"attachments/ok.jpg", "ok"}},
            {"ok.jpg=ok"}},
        {"a path over 4096 bytes", {{"attachments/" + long_path + "a.jpg", "deep"}, {"attachments/ok.jpg", "ok"}},
            {"ok.jpg=ok"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The archived database has one transaction, so finding one again proves that the database
        // was replaced. old.jpg likewise must be gone afterwards.
        db().exec("DELETE FROM inventory_transactions");
        write_file(photos() + "/old.jpg", "old");
        const QString zip_path = path(QString("unwritable/%1.zip").arg(&c - cases.data()));
        std::vector<ZipMember> members = {{"inventory.db", database}};
        members.insert(members.end(), c.members.begin(), c.members.end());
        make_zip(zip_path, members);
        // A member that cannot be written does not make the archive invalid, unlike a wrong
        // checksum.
        ASSERT_TRUE(is_valid_full_backup(zip_path, schema()));

        bool replaced = false;
        EXPECT_NO_THROW(restore_full_backup(zip_path, db(), photos(), schema(), {}, &replaced));
        EXPECT_TRUE(replaced);
        EXPECT_EQ(db().execAndGet("SELECT COUNT(*) FROM inventory_transactions").getInt(), 1);
        EXPECT_EQ(tree_of(photos()), c.expected);
        // Matters for the link case; elsewhere there is no such path and the check holds anyway.
        EXPECT_FALSE(QFileInfo(photos() + "/link").isSymLink());
    }
    EXPECT_THAT(
        QDir(data_dir()).entryList({"attachments*"}, QDir::AllEntries | QDir::Hidden), ElementsAre("attachments"));
}

TEST_F(FullBackupTest, AFailureWhileThePhotosAreStagedChangesNothing)
{
    add_rows();
    const QString zip_path = path("full.zip");
    write_file(photos() + "/a.jpg", "a");
    create_full_backup(zip_path, db_path(), photos(), {});
    // The snapshot is taken without the transaction that the archive holds, so a database swapped
    // in too early would show as an extra row.
    db().exec("DELETE FROM inventory_transactions");
    const QStringList rows = test::data_snapshot(db());
    // No folder can be made beside a photo folder whose parent is a file.
    write_file(path("blocked"), "a file");

    bool replaced = true;
    // The photos have to be staged before the database is touched: here staging fails, and the
    // database must still be the old one.
    EXPECT_THROW(
        restore_full_backup(zip_path, db(), path("blocked/attachments"), schema(), {}, &replaced), RuntimeError);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(test::data_snapshot(db()), rows);
    EXPECT_EQ(bytes_of(path("blocked")), "a file");
}

TEST_F(FullBackupTest, RestoreUsesTheArchiveThatWasChecked)
{
    add_rows();
    const QString zip_path = path("full.zip");
    write_file(photos() + "/a.jpg", "a");
    create_full_backup(zip_path, db_path(), photos(), {{"shop_profile", "checked"}});
    const QStringList rows = test::data_snapshot(db());
    // The candidate has to keep hold of the archive it checked, since the path will lead to a
    // different file by the time of the restore.
    FullBackupCandidate candidate(zip_path, schema());
    ASSERT_TRUE(candidate.is_valid());
    // Another archive takes the file's place before the restore starts.
    const QString other = path("other.zip");
    // Has no database and other settings, so reading the path again would either fail or return
    // "other".
    make_zip(other, {{"settings.json", R"({"shop_profile": "other"})"}});
    // QFile::rename() does not replace an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(zip_path));
    ASSERT_TRUE(QFile::rename(other, zip_path));
    db().exec("DELETE FROM inventory_transactions");

    EXPECT_EQ(candidate.restore_into(db(), photos()), (FullBackupSettings {{"shop_profile", "checked"}}));
    EXPECT_EQ(test::data_snapshot(db()), rows);
    EXPECT_THAT(tree_of(photos()), ElementsAre("a.jpg=a"));
}

QByteArray encoded(const QString &text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(text);
}

TEST_F(FullBackupTest, SettingsAreReadInEveryJsonEncodingAndAnythingElseGivesNone)
{
    // The second value looks like JSON but is a text, and must come back as the text {}.
    const QString object = QStringLiteral(R"({"shop_profile": "小店", "label_template": "{}"})");
    const FullBackupSettings both = {{"shop_profile", "小店"}, {"label_template", "{}"}};
    using Enc = QStringConverter::Encoding;
    struct Case {
        const char *what;
        QByteArray content;
        FullBackupSettings expected;
        // Tells content that cannot be decoded or parsed, which logs a warning, from valid JSON
        // that is not an object, which gives no settings in silence.
        bool warned;
    };
    // The encodings without a mark can be told by their zero bytes, as the text begins with '{':
    // UTF-16BE starts 00 7B, UTF-32LE 7B 00 00 00. Values that are not text are turned into it, 1
    // into "1" and an object into compact JSON, while null is dropped. The broken UTF-16 ends in
    // half a surrogate pair; its length is given because it contains zero bytes. The last text is
    // 1048576 letters plus 9 other characters, just above 1 MiB.
    const std::vector<Case> cases = {
        {"UTF-8", object.toUtf8(), both, false},
        {"UTF-8 with a mark", encoded(object, Enc::Utf8, true), both, false},
        {"UTF-16LE with a mark", encoded(object, Enc::Utf16LE, true), both, false},
        {"UTF-16BE", encoded(object, Enc::Utf16BE, false), both, false},
        {"UTF-16LE", encoded(object, Enc::Utf16LE, false), both, false},
        {"UTF-32BE with a mark", encoded(object, Enc::Utf32BE, true), both, false},
        {"UTF-32LE", encoded(object, Enc::Utf32LE, false), both, false},
        {"other value types", R"({"a": 1, "b": null, "c": {"x": [true, 2.5]}, "d": "text"})",
            {{"a", "1"}, {"c", R"({"x":[true,2.5]})"}, {"d", "text"}}, false},
        {"without label_template", R"({"shop_profile": "{}"})", {{"shop_profile", "{}"}}, false},
        {"an array", R"(["shop_profile", "x"])", {}, false},
        {"a bare text", R"("shop_profile")", {}, false},
        {"not JSON", "shop_profile = x", {}, true},
        {"cut off", R"({"shop_profile": "x)", {}, true},
        {"broken UTF-16", QByteArray("\xFF\xFE{\x00\x00\xD8", 6), {}, true},
        {"larger than 1 MiB", "{\"a\": \"" + QByteArray(1 << 20, 'x') + "\"}", {}, true},
    };
    const QByteArray database = database_bytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip_path = path(QString("settings/%1.zip").arg(&c - cases.data()));
        make_zip(zip_path, {{"inventory.db", database}, {"settings.json", c.content}});
        // Created after the archive is built and anew for each case, because exactly one record is
        // expected from a restore that warns.
        LogCapture log(LogCapture::Levels::WarningsAndWorse);
        // Unusable settings do not stop the restore; it returns an empty result instead of
        // throwing.
        EXPECT_EQ(restore(zip_path), c.expected);
        const auto &records = LogCapture::records();
        if (c.warned) {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_TRUE(records[0].message.startsWith("完整備份的 settings.json 解析失敗，設定未還原："));
        } else {
            EXPECT_TRUE(records.empty());
        }
    }
}

TEST_F(FullBackupTest, DefaultFileNameCarriesTheDate)
{
    // Month and day are padded to two digits: 7 March gives 0307.
    EXPECT_EQ(full_backup_file_name(QDate(2025, 3, 7)), "tolvane-full-backup-20250307.zip");
}

}  // namespace
