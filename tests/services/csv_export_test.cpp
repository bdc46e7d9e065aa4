/*
 * Checks the exact bytes of the CSV output, then what is on disk after an export succeeds or
 * fails. The failure cases first write an earlier file, provoke an error in the system itself,
 * undo that condition, and only then compare the folder with what it held before. That order
 * matters, since the checks and the clean-up need normal permissions and limits again.
 */
#include "services/csv_export.h"

#include "models/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <unistd.h>
#endif

namespace tolvane {
namespace {

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray read_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A failed ASSERT returns from this helper only; the calling test is marked failed but carries on.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(CsvBytes, QuotesOnlyWhereNeededAndEndsEveryRecordWithCrLf)
{
    const QStringList headers {"品名", QString(), "備註"};
    const QList<QStringList> rows {
        {"螢幕, 原廠", "12\" 平板", QString()},
        {" 前導空白", "line1\nline2", "a\rb"},
        {"", "plain", "\"\""},
    };
    // A comma, quote, CR or LF brings on quoting, while a leading space does not. Inner quotes are
    // doubled, so a field of two quotes becomes six: two pairs plus the enclosing ones.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF")
        + "品名,,備註\r\n"
          "\"螢幕, 原廠\",\"12\"\" 平板\",\r\n"
          " 前導空白,\"line1\nline2\",\"a\rb\"\r\n"
          ",plain,\"\"\"\"\"\"\r\n";
    EXPECT_EQ(csv_bytes(headers, rows), expected);
}

TEST(ExportToCsv, TableWithoutRowsHoldsOnlyBomAndHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.csv");
    EXPECT_EQ(export_to_csv(path, {"SKU", "數量"}, {}), 0);
    EXPECT_EQ(read_file(path),
        QByteArray("\xEF\xBB\xBF"
                   "SKU,數量\r\n"));
}

TEST(ExportToCsv, ReplacesAnExistingFileWholeAndCountsDataRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stock.csv");
    // Much longer than the new content, so any old bytes left past its end would show.
    write_file(path, QByteArray(4096, 'x'));
    EXPECT_EQ(export_to_csv(path, {"a"}, {{"1"}, {"2"}, {"3"}}), 3);
    EXPECT_EQ(read_file(path),
        QByteArray("\xEF\xBB\xBF"
                   "a\r\n1\r\n2\r\n3\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"stock.csv"});
}

#ifdef Q_OS_LINUX
// Root passes every permission check; checking files as an ordinary user
// lets the test see the refusal a normal user gets.
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser()
        : _was_root(geteuid() == 0)
    {
        // Changes the user id for file access only, and for the calling thread only, so the
        // destructor can still switch back.
        if (_was_root)
            setfsuid(65534);
    }
    ~AsUnprivilegedUser()
    {
        if (_was_root)
            setfsuid(0);
    }

private:
    bool _was_root;
};

TEST(ExportToCsv, RefusedFolderThrowsAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/list.csv";
    write_file(path, "old export");
    // Without write permission on the folder no entry can be created or renamed in it.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    bool threw = false;
    {
        // The inner block ends the guard before the permissions are restored, which needs the
        // folder's owner or root.
        AsUnprivilegedUser guard;
        try {
            export_to_csv(path, {"a"}, {{"1"}});
        } catch (const RuntimeError &error) {
            threw = true;
            EXPECT_TRUE(error.message().contains("list.csv")) << error.what();
        }
    }
    // Also lets QTemporaryDir delete the folder's contents when the test ends.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(threw);
    EXPECT_EQ(read_file(path), QByteArray("old export"));
}
#endif

TEST(ExportToCsv, WriteFailingHalfWayKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("history.csv");
    write_file(path, "old export");
    QList<QStringList> rows;
    for (int i = 0; i < 200; ++i)
        rows.append({QString::number(i), "一段夠長的文字讓檔案超過限制"});

    // A file-size limit stands in for a full disk.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process; ignored, it lets the write return an error instead.
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, because an ordinary process may not raise its hard limit again.
    small.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        export_to_csv(path, {"n", "text"}, rows);
    } catch (const RuntimeError &) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(read_file(path), QByteArray("old export"));
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"history.csv"});
}

}  // namespace
}  // namespace tolvane
