#include "ui/shell/app.h"

#include "config.h"
#include "data_location.h"
#include "db/init_db.h"
#include "db/repository/repositories.h"
#include "single_instance.h"
#include "support/db_fixture.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/kit/theme.h"
#include "ui/settings/backup_scheduler.h"
#include "ui/shell/detached_window.h"
#include "ui/shell/i18n.h"
#include "ui/shell/main_window.h"
#include "ui/updates/update_notifier.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/Database.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

using namespace tolvane;
using test::LogCapture;
using test::LogRecord;
using ::testing::HasSubstr;

namespace {

struct ProbeRun {
    int exit_code = -1;
    QStringList lines;
};

// Runs the program's start-up in a child process on the test's data folder;
// the child answers its message boxes and closes its main window at once.
ProbeRun run_probe(const QString &local_app_data)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCALAPPDATA"), local_app_data);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TOLVANE_APP_PROBE), {});
    ProbeRun run;
    if (!process.waitForStarted(20000))
        return run;
    // Generous: the child builds its whole window, but never waits on a clock.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

QStringList backups_in(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("inventory-*.db")}, QDir::Files);
}

class StartupTest : public test::DataDirTest { };

}  // namespace

TEST_F(StartupTest, FirstStartCreatesEverythingAndLandsOnTheGuideLaterStartsOnTheDashboard)
{
    const QDate day = QDate::currentDate();
    const ProbeRun first = run_probe(local_app_data());
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_EQ(first.lines, QStringList {QStringLiteral("window guide")});
    EXPECT_EQ(get_schema_version(path("inventory.db")), SCHEMA_VERSION);
    for (const char *folder : {"backups", "attachments", "logs"})
        EXPECT_TRUE(QDir(path(QString::fromLatin1(folder))).exists()) << folder;
    EXPECT_EQ(backups_in(path("backups")).size(), 1);
    QSettings settings;
    settings.sync();
    EXPECT_TRUE(settings.value(HAS_LAUNCHED_KEY).toBool());
    EXPECT_FALSE(settings.value(WINDOW_GEOMETRY_KEY).toByteArray().isEmpty()) << "saved on close";

    const ProbeRun second = run_probe(local_app_data());
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.lines, QStringList {QStringLiteral("window dashboard")});
    if (QDate::currentDate() == day) {
        EXPECT_EQ(backups_in(path("backups")).size(), 1) << "one automatic backup per day";
    }
}

TEST_F(StartupTest, SecondInstanceShowsTheBoxAndExitsZeroWithoutTouchingTheDatabase)
{
    // This process is the first instance; its lock is held until exit, so the
    // folder must outlive the test.
    static const QTemporaryDir held;
    ASSERT_TRUE(held.isValid());
    const QString data = held.filePath(QStringLiteral("Tolvane"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(acquire_single_instance_lock(data + QStringLiteral("/tolvane.lock")));

    const ProbeRun run = run_probe(held.path());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.lines,
        QStringList {QStringLiteral("box information Tolvane 已在執行|Tolvane 已經開啟了。\\n"
                                    "請切換到已開啟的視窗，不需要（也不建議）同時開啟兩個。")});
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/inventory.db")));
    EXPECT_TRUE(backups_in(data + QStringLiteral("/backups")).isEmpty());
}

TEST_F(StartupTest, FailureAfterTheWindowSystemExistsIsShownLoggedAndEndsNonZero)
{
    ensure_data_dirs();
    {
        // A database written by a newer program: the schema step refuses it.
        SQLite::Database db(path("inventory.db").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE items (id INTEGER PRIMARY KEY); PRAGMA user_version = 99;");
    }
    const ProbeRun run = run_probe(local_app_data());
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.exit_code, -1) << "the child did not end";
    ASSERT_EQ(run.lines.size(), 1);
    EXPECT_TRUE(run.lines[0].startsWith(QStringLiteral("box critical Tolvane 無法啟動|")))
        << run.lines[0].toStdString();
    QFile log(path("logs/tolvane.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_THAT(QString::fromUtf8(log.readAll()).toStdString(), HasSubstr("啟動失敗"));
    EXPECT_TRUE(backups_in(path("backups")).isEmpty());
}

namespace {

class StartupBackupTest : public test::DbTest { };

}  // namespace

TEST_F(StartupBackupTest, WritesTheDaysBackupAndOnlyLogsAFailure)
{
    QSettings settings;
    {
        const BackgroundBackup backup(settings, QStringLiteral("啟動自動備份失敗"));
    }
    EXPECT_EQ(backups_in(path("backups")).size(), 1);

    // A folder that cannot exist: its parent is a file.
    settings.setValue(config::LOCAL_BACKUP_DIR_KEY, QString(path("inventory.db") + QStringLiteral("/backups")));
    LogCapture capture(LogCapture::Levels::WarningsAndWorse);
    EXPECT_NO_THROW({ const BackgroundBackup backup(settings, QStringLiteral("啟動自動備份失敗")); });
    const auto &records = LogCapture::records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
        [](const LogRecord &r) { return r.message.contains(QStringLiteral("啟動自動備份失敗")); }));
}

namespace {

// Counts the quit requests that reach the application and swallows them, so
// an accidental quit cannot end the test's own event loop.
class QuitWatcher : public QObject {
public:
    QuitWatcher() { qApp->installEventFilter(this); }
    ~QuitWatcher() override { qApp->removeEventFilter(this); }
    int quits = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Quit)
            return false;
        ++quits;
        return true;
    }
};

// Runs body inside the application's event loop, where closing the last
// window really asks the application to quit.
void in_event_loop(const std::function<void()> &body)
{
    QTimer::singleShot(0, qApp, [&body] {
        body();
        QCoreApplication::exit(0);
    });
    QApplication::exec();
}

class AppShellTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // The English file the build compiles beside the program.
        set_translations_dir(QDir(QCoreApplication::applicationDirPath()).filePath("../src/translations"));
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSettings settings;
        set_language(settings, DEFAULT_LANG);
        install(*qApp, settings);
        set_translations_dir(QString());
        test::DbTest::TearDown();
    }
};

}  // namespace

TEST_F(AppShellTest, LanguageSwitchRebuildsOnTheSameRouteAndKeepsTheProcessAlive)
{
    QSettings settings;
    Repositories repositories(db());
    ThemeManager theme(qApp, &settings);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    in_event_loop([&] {
        QuitWatcher watcher;
        auto shell = std::make_unique<AppShell>(*qApp, repositories, theme, settings);
        QPointer<MainWindow> old = shell->start();
        ASSERT_TRUE(old && old->isVisible());
        // One update notifier per window, a child of it, armed at once.
        QPointer<UpdateNotifier> old_notifier = shell->notifier();
        ASSERT_TRUE(old_notifier);
        EXPECT_EQ(old_notifier->parent(), old.data());
        EXPECT_TRUE(old_notifier->findChild<QTimer *>(QStringLiteral("updateCheckTimer"))->isActive());
        old->navigate_to(NAV_STOCK);
        auto *nav = old->findChild<QListWidget *>(QStringLiteral("navList"));
        Q_EMIT nav->itemDoubleClicked(nav->item(nav->currentRow()));
        ASSERT_EQ(old->detached_windows().size(), 1);
        QPointer<DetachedWindow> detached = old->detached_windows().first();

        ASSERT_TRUE(request_language(*qApp, settings, QStringLiteral("en")));

        EXPECT_FALSE(old.isNull()) << "never deleted under a slot of its own";
        EXPECT_FALSE(old->isVisible());
        EXPECT_EQ(old->windowTitle(), "Tolvane 庫存管理系統");
        MainWindow *rebuilt = shell->window();
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_NE(rebuilt, old.data());
        EXPECT_TRUE(rebuilt->isVisible());
        EXPECT_EQ(rebuilt->windowTitle(), "Tolvane Inventory") << "built after the switch";
        EXPECT_EQ(rebuilt->current_nav_key(), QString(NAV_STOCK));
        auto *rebuilt_nav = rebuilt->findChild<QListWidget *>(QStringLiteral("navList"));
        EXPECT_EQ(rebuilt_nav->currentItem()->text(), "Stock list");
        EXPECT_TRUE(rebuilt->detached_windows().isEmpty());
        EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
        ASSERT_TRUE(shell->notifier());
        EXPECT_EQ(shell->notifier()->parent(), rebuilt);
        EXPECT_TRUE(shell->notifier()->findChild<QTimer *>(QStringLiteral("updateCheckTimer"))->isActive());

        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(old.isNull());
        EXPECT_TRUE(old_notifier.isNull());
        EXPECT_TRUE(detached.isNull());
        EXPECT_EQ(watcher.quits, 0) << "closing the only window during the switch ended the program";

        // The restored setting is in force again: closing the new window quits.
        rebuilt->close();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(watcher.quits, 1);
        shell.reset();
    });
}
