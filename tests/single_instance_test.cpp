#include "single_instance.h"

#include "config.h"
#include "data_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using namespace tolvane;

namespace {

constexpr char HOLDER_ENV[] = "TOLVANE_TEST_LOCK_HOLDER";

// Started again by the tests below as "the other instance": takes the lock
// named in the environment, says so, and holds it until stdin closes or the
// process is killed. Runs before main, so nothing of the test harness starts.
[[maybe_unused]] const bool holder_mode = [] {
    const QByteArray path = qgetenv(HOLDER_ENV);
    if (path.isEmpty())
        return false;
    const bool locked = acquire_single_instance_lock(QString::fromLocal8Bit(path));
    std::fputs(locked ? "holding\n" : "refused\n", stdout);
    std::fflush(stdout);
    if (locked) {
        char c;
        while (std::fread(&c, 1, 1, stdin) == 1) { }
    }
    std::_Exit(locked ? 0 : 3);
}();

// The answer ("holding" or "refused") of another process started on path.
struct OtherInstance {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString answer;
};

OtherInstance start_other_instance(const QString &path)
{
    OtherInstance other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(HOLDER_ENV), path);
    other.process->setProcessEnvironment(env);
    other.process->setProcessChannelMode(QProcess::SeparateChannels);
    other.process->start(QCoreApplication::applicationFilePath(), {});
    QByteArray out;
    const bool answered = QTest::qWaitFor(
        [&] {
            out += other.process->readAllStandardOutput();
            return out.contains('\n') || other.process->state() == QProcess::NotRunning;
        },
        20000);
    other.answer = answered ? QString::fromLatin1(out).trimmed() : QStringLiteral("no answer");
    return other;
}

// Locks taken here stay held until exit, so their folder must outlive them.
const QTemporaryDir &lock_root()
{
    static const QTemporaryDir dir;
    return dir;
}

qint64 lock_file_pid(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readLine().trimmed().toLongLong();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lock_root().isValid());
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        _dir = lock_root().filePath(name);
        ASSERT_TRUE(QDir().mkpath(_dir));
    }
    QString lock_path(const QString &name) const { return _dir + u'/' + name; }

    QString _dir;
};

}  // namespace

TEST_F(SingleInstanceTest, RunningHolderRefusesTheSecondAndACrashedOneIsTakenOver)
{
    const QString path = lock_path("held.lock");
    OtherInstance first = start_other_instance(path);
    ASSERT_EQ(first.answer, "holding");
    EXPECT_EQ(lock_file_pid(path), first.process->processId());

    EXPECT_FALSE(acquire_single_instance_lock(path));

    // A crash leaves the lock file behind with a dead process in it.
    first.process->kill();
    ASSERT_TRUE(first.process->waitForFinished(20000));
    ASSERT_TRUE(QFileInfo::exists(path));

    EXPECT_TRUE(acquire_single_instance_lock(path));
    EXPECT_EQ(lock_file_pid(path), QCoreApplication::applicationPid());
    EXPECT_TRUE(acquire_single_instance_lock(path)) << "taking it again in the holder succeeds";

    OtherInstance second = start_other_instance(path);
    EXPECT_EQ(second.answer, "refused");
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.process->state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.process->exitCode(), 3);
}

TEST_F(SingleInstanceTest, LeftOverLockFileWithoutHolderIsTakenOver)
{
    QProcess gone;
    gone.start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
    ASSERT_TRUE(gone.waitForStarted(20000));
    const qint64 dead_pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished(20000));

    struct Case {
        const char *file;
        QByteArray content;
    };
    const Case cases[] = {
        {"dead-pid.lock", QByteArray::number(dead_pid) + "\nTolvane\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        // Another host's fresh entry is not stale to Qt by age; only the
        // explicit removal step, which checks that nobody holds the file, frees it.
        {"other-host.lock", "1\nTolvane\nsome-other-host\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = lock_path(QString::fromLatin1(c.file));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        EXPECT_TRUE(acquire_single_instance_lock(path));
        EXPECT_EQ(lock_file_pid(path), QCoreApplication::applicationPid());
    }
}

TEST_F(SingleInstanceTest, DefaultLockLivesInTheDataFolder)
{
    const QByteArray saved = qgetenv("LOCALAPPDATA");
    qputenv("LOCALAPPDATA", _dir.toUtf8());
    ensure_data_dirs();
    EXPECT_TRUE(acquire_single_instance_lock());
    EXPECT_TRUE(QFileInfo::exists(lock_path("Tolvane/tolvane.lock")));
    qputenv("LOCALAPPDATA", saved);
}

TEST_F(SingleInstanceTest, MissingFolderGivesFalse)
{
    EXPECT_FALSE(acquire_single_instance_lock(lock_path("missing/tolvane.lock")));
    EXPECT_FALSE(QFileInfo::exists(lock_path("missing")));
}
