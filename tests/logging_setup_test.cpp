/*
 * Checks the log line format, the set-up of logging and the rollover of log files by reading back
 * what was written to temporary folders. Tests of the set-up configure logging, log through Qt's
 * macros and then split the file into lines, while rollover tests drive RotatingLogFile directly
 * with tiny limits. Logging is state shared by the whole process, so LoggingSetupTest resets it
 * after each test. Files are read while the log is still open, so a line has to be in the file
 * once the logging call returns.
 */
#include "logging_setup.h"

#include "models/errors.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace tolvane;

// The name given here is what appears between the level and the message in the file.
Q_LOGGING_CATEGORY(lcStock, "stock")

namespace {

// Groups 1 to 4 are time, level, category name and message; the tests below pick them out by
// number.
const QRegularExpression LINE_RE(
    QStringLiteral(R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3}) (INFO|WARNING|ERROR|CRITICAL) (\S+): (.*)$)"));

// A missing file and an empty one both give an empty result, so tests that care check existence
// separately.
QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList read_lines(const QString &path)
{
    QStringList lines = QString::fromUtf8(read_file(path)).split(u'\n');
    // The text ends with a newline, so split yields an extra empty piece: "a\nb\n" gives a, b and
    // an empty string. Dropping it also turns a missing file into an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class LoggingSetupTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        ASSERT_TRUE(_dir.isValid());
    }
    void TearDown() override
    {
        // Has to run after each test, since a later configuration call keeps the file of the
        // first. It comes before the temporary folder is removed, because the log file lies inside
        // it.
        logging_internal::reset_logging();
        DataDirTest::TearDown();
    }
    // The suffix selects a rolled file: .1 gives logs/tolvane.log.1.
    QString log_path(const QString &suffix = {}) const { return _dir.filePath("logs/tolvane.log" + suffix); }

    QTemporaryDir _dir;
};

}  // namespace

TEST(LogLine, HasTheFixedFormat)
{
    // Small values in each field show the zero padding; 4 milliseconds must come out as 004 after
    // a comma.
    const QDateTime at(QDate(2024, 3, 5), QTime(7, 8, 9, 4));
    EXPECT_EQ(format_log_line(QtInfoMsg, "stock", QStringLiteral("入庫 3 個"), at),
        QStringLiteral("2024-03-05 07:08:09,004 INFO stock: 入庫 3 個\n").toUtf8());
    // Both Qt's default category and a missing category name are written as root.
    EXPECT_EQ(format_log_line(QtWarningMsg, "default", "w", at), "2024-03-05 07:08:09,004 WARNING root: w\n");
    EXPECT_EQ(format_log_line(QtCriticalMsg, nullptr, "e", at), "2024-03-05 07:08:09,004 ERROR root: e\n");
}

TEST_F(LoggingSetupTest, WritesInfoAndAboveUnderTheCategoryName)
{
    const QDateTime before = QDateTime::currentDateTime();
    logging_internal::configure_logging_in(_dir.filePath("logs"), LOG_MAX_BYTES);
    qCDebug(lcStock) << "dropped";
    // QDebug puts quotes around a QString, so noquote is needed for the message to match exactly.
    qCInfo(lcStock).noquote() << QStringLiteral("入庫完成");
    qInfo("from the default category");
    qCWarning(lcStock, "low stock %d", 2);
    qCCritical(lcStock).noquote() << "broken";
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList lines = read_lines(log_path());
    const std::vector<std::tuple<QString, QString, QString>> expected = {
        {"INFO", "stock", QStringLiteral("入庫完成")},
        {"INFO", "root", "from the default category"},
        {"WARNING", "stock", "low stock 2"},
        {"ERROR", "stock", "broken"},
    };
    // The debug line must be absent, which leaves four. The check is fatal because the loop
    // indexes by the expected count.
    ASSERT_EQ(lines.size(), qsizetype(expected.size())) << lines.join('\n').toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto match = LINE_RE.match(lines[qsizetype(i)]);
        ASSERT_TRUE(match.hasMatch()) << lines[qsizetype(i)].toStdString();
        const QDateTime at = QDateTime::fromString(match.captured(1), "yyyy-MM-dd HH:mm:ss,zzz");
        // Allows one millisecond of slack on either side of the recorded times.
        EXPECT_GE(at, before.addMSecs(-1));
        EXPECT_LE(at, after.addMSecs(1));
        EXPECT_EQ(match.captured(2), std::get<0>(expected[i]));
        EXPECT_EQ(match.captured(3), std::get<1>(expected[i]));
        EXPECT_EQ(match.captured(4), std::get<2>(expected[i]));
    }
}

TEST_F(LoggingSetupTest, SecondConfigurationAddsNothing)
{
    configure_logging();
    const QString first = data_dir() + "/logs/tolvane.log";
    // Even pointed at another folder, a second call keeps the one file.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // Moves the place a fresh configuration would use. The second call still creates the folder
    // there, but opens no file in it, and the message appears once in the first file.
    qputenv("LOCALAPPDATA", other.path().toUtf8());
    configure_logging();
    qCInfo(lcStock, "once");

    const QStringList lines = read_lines(first);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_THAT(lines[0].toStdString(), ::testing::EndsWith(" INFO stock: once"));
    EXPECT_TRUE(QFileInfo(other.path() + "/Tolvane/logs").isDir());
    EXPECT_FALSE(QFileInfo::exists(other.path() + "/Tolvane/logs/tolvane.log"));
}

TEST_F(LoggingSetupTest, ExceptionDescriptionFollowsTheMessage)
{
    logging_internal::configure_logging_in(_dir.filePath("logs"), LOG_MAX_BYTES);
    try {
        try {
            throw std::runtime_error("disk full");
        } catch (...) {
            // Must be called inside the handler, where the current exception is captured as the
            // cause. The thrown type is derived from RuntimeError, so its printed name can hold
            // more than that, and the pattern below allows text around it.
            std::throw_with_nested(RuntimeError(QStringLiteral("備份失敗")));
        }
    } catch (const std::exception &e) {
        log_exception(lcStock(), QStringLiteral("自動備份失敗"), e);
    }
    const QStringList lines = read_lines(log_path());
    // One line each for the message, the exception and its cause. The cause line carries no time
    // or level, so LINE_RE would not match it.
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_THAT(
        lines[0].toStdString(), ::testing::EndsWith(QStringLiteral(" ERROR stock: 自動備份失敗").toStdString()));
    EXPECT_THAT(lines[1].toStdString(), ::testing::MatchesRegex(".*RuntimeError.*: 備份失敗"));
    EXPECT_EQ(lines[2], "caused by std::runtime_error: disk full");
}

TEST(RotatingLogFile, RollsOverBeforeTheLineThatWouldReachTheLimit)
{
    // Lines are 10 bytes: "line-0001\n".
    struct Case {
        qint64 max_bytes;
        int lines;
        // First and last line number in the file, .1, .2, .3; 0 when absent.
        std::array<std::pair<int, int>, 4> files;
    };
    const Case cases[] = {
        {30, 5, {{{5, 5}, {3, 4}, {1, 2}, {0, 0}}}},  // 20 + 10 reaches 30
        {31, 5, {{{4, 5}, {1, 3}, {0, 0}, {0, 0}}}},  // 30 + 10 is past 31 only after 3
        {30, 12, {{{11, 12}, {9, 10}, {7, 8}, {5, 6}}}},  // 1-4 dropped with the old .3
        {LOG_MAX_BYTES, 50, {{{1, 50}, {0, 0}, {0, 0}, {0, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.max_bytes << " bytes, " << c.lines << " lines");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("tolvane.log");
        RotatingLogFile log(path, c.max_bytes);
        ASSERT_TRUE(log.open());
        for (int n = 1; n <= c.lines; ++n)
            log.write_line(QStringLiteral("line-%1\n").arg(n, 4, 10, QLatin1Char('0')).toUtf8());

        const QString names[] = {path, path + ".1", path + ".2", path + ".3"};
        for (int i = 0; i < 4; ++i) {
            const auto [first, last] = c.files[size_t(i)];
            QByteArray expected;
            // The test on first keeps an absent file, given as 0 and 0, from producing a
            // line-0000.
            for (int n = first; first > 0 && n <= last; ++n)
                expected += QStringLiteral("line-%1\n").arg(n, 4, 10, QLatin1Char('0')).toUtf8();
            EXPECT_EQ(QFileInfo::exists(names[i]), first > 0) << names[i].toStdString();
            EXPECT_EQ(read_file(names[i]), expected) << names[i].toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(path + ".4"));
    }
}

TEST(RotatingLogFile, EmptyFileTakesAnOversizedLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("tolvane.log");
    RotatingLogFile log(path, 5);
    ASSERT_TRUE(log.open());
    // The line is 11 bytes against a limit of 5, yet it is written without a rollover because the
    // file is empty. The second line then rolls it to .1. A .2 would mean that an empty file had
    // been rolled first.
    log.write_line("0123456789\n");
    log.write_line("abcdefghij\n");
    EXPECT_EQ(read_file(path + ".1"), "0123456789\n");
    EXPECT_EQ(read_file(path), "abcdefghij\n");
    EXPECT_FALSE(QFileInfo::exists(path + ".2"));
}

TEST_F(LoggingSetupTest, LinesFromManyThreadsLandWhole)
{
    // Small enough that the threads also meet rollovers, big enough that nothing is dropped.
    logging_internal::configure_logging_in(_dir.filePath("logs"), 120'000);
    // 4,000 lines of at most 78 bytes make about 311,000 bytes. At 120,000 per file that takes two
    // rollovers, well within the four files that are kept.
    constexpr int THREADS = 8;
    constexpr int PER_THREAD = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // The thread number is captured by value because the loop changes t while the threads run.
        threads.emplace_back([t] {
            for (int n = 0; n < PER_THREAD; ++n)
                qCInfo(lcStock, "thread %d line %d %s", t, n, "padding-padding-padding");
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    QSet<QString> seen;
    int total = 0;
    for (const QString suffix : {"", ".1", ".2", ".3"}) {
        for (const QString &line : read_lines(log_path(suffix))) {
            const auto match = LINE_RE.match(line);
            ASSERT_TRUE(match.hasMatch()) << line.toStdString();
            EXPECT_THAT(match.captured(4).toStdString(),
                ::testing::MatchesRegex("thread [0-9]+ line [0-9]+ padding-padding-padding"));
            seen.insert(match.captured(4));
            ++total;
        }
    }
    EXPECT_TRUE(QFileInfo::exists(log_path(".1"))) << "no rollover happened";
    // The total catches lost lines, and the set catches a repeated line that makes up for a lost
    // one.
    EXPECT_EQ(total, THREADS * PER_THREAD);
    EXPECT_EQ(seen.size(), THREADS * PER_THREAD);
}
