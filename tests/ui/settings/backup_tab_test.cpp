/*
 * Drives the backup settings tab through its public actions: plain and full backup, restore,
 * clearing all data and the folder choices. File dialogs are replaced by functions that return a
 * preset path, and confirmation boxes are answered by a polling timer, so no test needs a user.
 * Most actions start background work, and wait_for_async() must return before their results are
 * checked. Outcomes are read from the status label, the data_reset signal, the repositories and
 * the disk. The last test ties the tab to BackupScheduler through the shared restore gate.
 */
#include "ui/settings/backup_tab.h"

#include "config.h"
#include "db/backup.h"
#include "db/full_backup.h"
#include "db/repository/repositories.h"
#include "stores/label_template_store.h"
#include "stores/shop_profile_store.h"
#include "support/db_fixture.h"
#include "ui/kit/async.h"
#include "ui/kit/restore_gate.h"
#include "ui/settings/backup_scheduler.h"
#include "ui/widgets/task_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tolvane {
namespace {

// Answers every confirmation box that comes up while it lives, and counts them.
class BoxAnswerer {
public:
    // Must exist before the action that opens the box: a modal box blocks its caller, and only the
    // box's own event loop lets this timer fire. Without a dangerButton the box is rejected even
    // when confirm is true, so a test cannot hang on an unexpected message.
    explicit BoxAnswerer(bool confirm)
    {
        _poll.setInterval(5);
        QObject::connect(&_poll, &QTimer::timeout, [this, confirm] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Counted before the click or reject that closes the box, so one box normally gives
            // one count.
            ++_shown;
            auto *danger = box->findChild<QPushButton *>(QStringLiteral("dangerButton"));
            if (confirm && danger)
                danger->click();
            else
                box->reject();
        });
        _poll.start();
    }
    int shown() const { return _shown; }

private:
    QTimer _poll;
    int _shown = 0;
};

class BackupTabTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        _repositories = std::make_unique<Repositories>(db());
        // The replaced functions capture this fixture, so the previous set is kept and put back in
        // TearDown; otherwise later code would call into a destroyed object. All three read
        // _answer when called, so a test can change it between actions.
        _previous = set_backup_tab_dialogs({
            [this](QWidget *, const QString &, const QString &, const QString &) { return _answer; },
            [this](QWidget *, const QString &, const QString &) { return _answer; },
            [this](QWidget *, const QString &, const QString &) { return _answer; },
        });
    }
    void TearDown() override
    {
        set_backup_tab_dialogs(_previous);
        // The repositories were built on db(), so they go before the base class takes the database
        // down.
        _repositories.reset();
        DbTest::TearDown();
    }

    Repositories &repos() { return *_repositories; }
    // What the next file or folder dialog answers; empty means cancelled.
    void answer(const QString &path) { _answer = path; }
    QString status(BackupTab &tab) const { return tab.status_label()->text(); }
    // Unlike path(), which only names a location, this also creates the folder, as a folder dialog
    // would only return one that exists.
    QString dir(const QString &name) const
    {
        const QString folder = path(name);
        QDir().mkpath(folder);
        return folder;
    }

    QSettings _settings;

private:
    std::unique_ptr<Repositories> _repositories;
    BackupTabDialogs _previous;
    QString _answer;
};

TEST_F(BackupTabTest, BackupNowCopiesToTheExternalFolderOnlyWhenOneIsSet)
{
    BackupTab tab(repos(), _settings);
    const QString first = dir(QStringLiteral("out")) + QStringLiteral("/a.db");
    answer(first);
    tab.backup_now();
    ASSERT_TRUE(wait_for_async());
    EXPECT_TRUE(is_valid_database(first));
    // An empty status is how success looks in these tests; the text is streamed so that a failure
    // shows what the tab reported.
    EXPECT_TRUE(status(tab).isEmpty()) << status(tab).toStdString();

    const QString external = dir(QStringLiteral("usb"));
    _settings.setValue(QStringLiteral("backup/external_dir"), external);
    const QString second = path(QStringLiteral("out/b.db"));
    answer(second);
    tab.backup_now();
    ASSERT_TRUE(wait_for_async());
    EXPECT_TRUE(QFile::exists(external + QStringLiteral("/b.db")));
    EXPECT_TRUE(status(tab).isEmpty());

    // Into the external folder itself: the copy would land on the file.
    const QString third = external + QStringLiteral("/c.db");
    answer(third);
    tab.backup_now();
    ASSERT_TRUE(wait_for_async());
    // The backup itself succeeded, so the message names the written file and reports only the
    // failed external copy.
    EXPECT_EQ(status(tab),
        QStringLiteral("已備份到：%1（但複製到外部位置失敗，請檢查外部資料夾）").arg(QDir::toNativeSeparators(third)));

    // The warning from the step before must still be there: a cancelled dialog may not start a
    // backup, nor clear the status.
    answer(QString());
    tab.backup_now();  // cancelled: nothing changes
    ASSERT_TRUE(wait_for_async());
    EXPECT_FALSE(status(tab).isEmpty());
}

TEST_F(BackupTabTest, RestoreRefusesAnInvalidFileBeforeAsking)
{
    BackupTab tab(repos(), _settings);
    QSignalSpy reset(&tab, &BackupTab::data_reset);
    const QString bogus = path(QStringLiteral("notes.db"));
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all");
    file.close();

    // Set to confirm, so a box that did come up would let the restore go on and be counted; zero
    // boxes shows that the file was refused before any question.
    BoxAnswerer boxes(true);
    answer(bogus);
    tab.restore_backup();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(status(tab), QStringLiteral("還原失敗：選取的檔案不是有效的資料庫備份。")) << status(tab).toStdString();
    EXPECT_EQ(boxes.shown(), 0);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(BackupTabTest, RestoreReplacesTheDataAndAnnouncesIt)
{
    const QString backup = path(QStringLiteral("before.db"));
    // Taken before the category is added, so the two states differ by exactly one row: one
    // category means the data was left alone, none means the restore took place.
    backup_database(db_path(), backup);
    repos().category.add(Category {.name = QStringLiteral("電池")});

    BackupTab tab(repos(), _settings);
    QSignalSpy reset(&tab, &BackupTab::data_reset);
    answer(backup);
    {
        // The same file is offered twice. Refusing must leave both the data and the signal count
        // untouched; the block ends this answerer before the confirming one starts, so the two
        // never compete for a box.
        BoxAnswerer no(false);
        tab.restore_backup();
        ASSERT_TRUE(wait_for_async());
        EXPECT_EQ(no.shown(), 1);
    }
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(repos().category.list_all().size(), 1);
    {
        BoxAnswerer yes(true);
        tab.restore_backup();
        ASSERT_TRUE(wait_for_async());
    }
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(repos().category.list_all().isEmpty());
}

TEST_F(BackupTabTest, ClearAllBacksUpFirstAndEmptiesThePhotoFolder)
{
    repos().category.add(Category {.name = QStringLiteral("螢幕")});
    const QString photos = config::attachments_dir();
    // A nested folder, to show that clearing removes whole subtrees and not just files at the top
    // level.
    QDir().mkpath(photos + QStringLiteral("/wo/1"));
    QFile photo(photos + QStringLiteral("/wo/1/a.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("jpeg");
    photo.close();

    BackupTab tab(repos(), _settings);
    QSignalSpy reset(&tab, &BackupTab::data_reset);
    {
        BoxAnswerer yes(true);
        // No wait_for_async() follows, so the signal, the empty tables and the emptied folder must
        // all be in place when the call returns.
        tab.clear_all_data();
    }
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(repos().category.list_all().isEmpty());
    EXPECT_TRUE(QDir(photos).isEmpty());
    // The contents go but the folder itself stays.
    EXPECT_TRUE(QDir(photos).exists());
    // One file in the default folder is the backup taken as part of clearing; nothing else in this
    // test writes there.
    const QStringList backups = list_backups(config::backup_dir());
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(status(tab).isEmpty());
}

TEST_F(BackupTabTest, FolderChoicesRefuseThePhotoFolderAndToggleTheirButtons)
{
    BackupTab tab(repos(), _settings);
    EXPECT_FALSE(tab.local_reset_button()->isEnabled());
    EXPECT_FALSE(tab.external_clear_button()->isEnabled());
    EXPECT_EQ(tab.external_value()->text(), QStringLiteral("未設定（僅備份到本機）"));
    EXPECT_EQ(
        tab.local_value()->text(), QStringLiteral("%1（預設）").arg(QDir::toNativeSeparators(config::backup_dir())));

    // A subfolder is used, so the refusal has to cover everything under the photo folder, not only
    // an exact match.
    QDir().mkpath(config::attachments_dir() + QStringLiteral("/keep"));
    answer(config::attachments_dir() + QStringLiteral("/keep"));
    tab.choose_local_folder();
    EXPECT_FALSE(status(tab).isEmpty());
    // A refused choice must not reach the settings, otherwise the next scheduled backup would use
    // it.
    EXPECT_TRUE(_settings.value(QStringLiteral("backup/local_dir")).toString().isEmpty());

    const QString local = dir(QStringLiteral("d-drive"));
    answer(local);
    tab.choose_local_folder();
    EXPECT_EQ(_settings.value(QStringLiteral("backup/local_dir")).toString(), local);
    EXPECT_TRUE(tab.local_reset_button()->isEnabled());
    // Reset takes the tab back to the default folder, where there is nothing left to reset, hence
    // the disabled button.
    tab.reset_local_folder();
    EXPECT_FALSE(tab.local_reset_button()->isEnabled());

    answer(dir(QStringLiteral("usb")));
    tab.choose_external_folder();
    EXPECT_TRUE(tab.external_clear_button()->isEnabled());
    tab.clear_external_folder();
    EXPECT_FALSE(tab.external_clear_button()->isEnabled());
    // Read through the scheduler's own function, so the tab and the scheduler are shown to agree
    // that clearing means no external copy.
    EXPECT_FALSE(read_external_backup_dir(_settings).has_value());
}

TEST_F(BackupTabTest, FullRestoreAppliesTheArchivedPreferencesAndNamesTheDamagedOnes)
{
    // The settings are shared by all cases and not reset between them. The first case turns 舊店名
    // into 新店; the other two carry no usable profile, so 新店 has to survive them.
    save_shop_profile(ShopProfile {.shop_name = QStringLiteral("舊店名")}, _settings);
    const struct {
        const char *what;
        FullBackupSettings archived;
        QString shop_name;  // after the restore
        QString message;
    } cases[] = {
        {"both",
            {{QStringLiteral("shop_profile"), QStringLiteral("{\"shop_name\": \"\\u65b0\\u5e97\"}")},
                {QStringLiteral("label_template"), QStringLiteral("{}")}},
            QStringLiteral("新店"), QString()},
        {"no shop profile", {{QStringLiteral("label_template"), QStringLiteral("{}")}}, QStringLiteral("新店"),
            QString()},
        {"shop profile not an object",
            {{QStringLiteral("shop_profile"), QStringLiteral("[1, 2]")},
                {QStringLiteral("label_template"), QStringLiteral("not json")}},
            QStringLiteral("新店"),
            QStringLiteral(
                "已從完整備份還原資料庫與照片，但部分設定未能還原：店家資料、標籤範本（備份內的該設定已損壞）。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The case name becomes part of the file name, with spaces replaced: "no shop profile"
        // gives full-no-shop-profile.zip, so no case overwrites another's archive.
        const QString zip = path(QStringLiteral("full-%1.zip").arg(QString::fromLatin1(c.what).replace(' ', '-')));
        create_full_backup(zip, db_path(), config::attachments_dir(), c.archived);
        BackupTab tab(repos(), _settings);
        QSignalSpy reset(&tab, &BackupTab::data_reset);
        answer(zip);
        {
            BoxAnswerer yes(true);
            tab.restore_full();
            ASSERT_TRUE(wait_for_async());
            EXPECT_EQ(yes.shown(), 1);
        }
        // Damaged preferences do not stop the restore: the data is still replaced and announced
        // once.
        EXPECT_EQ(reset.count(), 1);
        EXPECT_EQ(load_shop_profile(_settings).shop_name, c.shop_name);
        EXPECT_EQ(status(tab), c.message);
    }
}

TEST_F(BackupTabTest, FullBackupCarriesTheCurrentPreferences)
{
    save_shop_profile(ShopProfile {.shop_name = QStringLiteral("阿明")}, _settings);
    BackupTab tab(repos(), _settings);
    const QString zip = path(QStringLiteral("export/full.zip"));
    answer(zip);
    tab.export_full_backup();
    ASSERT_TRUE(wait_for_async());
    EXPECT_TRUE(status(tab).isEmpty()) << status(tab).toStdString();
    ASSERT_TRUE(is_valid_full_backup(zip));

    // Blanks the stored profile after the export, so the name found after the restore can only
    // have come out of the archive.
    save_shop_profile(ShopProfile {}, _settings);
    BoxAnswerer yes(true);
    tab.restore_full();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(load_shop_profile(_settings).shop_name, QStringLiteral("阿明"));

    const QString bogus = path(QStringLiteral("export/not.zip"));
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Starts with the two letters of a zip signature, so a check of the first bytes alone would
    // not be enough to refuse it.
    file.write("PK but not really");
    file.close();
    answer(bogus);
    tab.restore_full();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(status(tab), QStringLiteral("還原失敗：選取的檔案不是有效的完整備份（缺資料庫、非 zip 或版本過新）。"));
}

// Spreads the photos over three folders, so p4.jpg lands in work_orders/1 since 4 % 3 is 1. Each
// is 512 KiB: 24 of them make 12 MiB, enough for an export to report progress more than once. A
// failed ASSERT here leaves only this helper, not the calling test.
void write_photos(int count)
{
    for (int i = 0; i < count; ++i) {
        const QString file = config::attachments_dir() + QStringLiteral("/work_orders/%1/p%2.jpg").arg(i % 3).arg(i);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Noise, so deflate has real work to do.
        QByteArray bytes(512 * 1024, Qt::Uninitialized);
        // The file number shifts the pattern, so the photos differ from one another, and the same
        // count always writes the same bytes.
        for (qsizetype k = 0; k < bytes.size(); ++k)
            bytes[k] = char((k * 7919 + i * 104729) >> 3);
        out.write(bytes);
    }
}

TEST_F(BackupTabTest, ExportShowsItsProgressInAModalDialogAndCancelLeavesNothingBehind)
{
    write_photos(24);
    BackupTab tab(repos(), _settings);
    const QString folder = dir(QStringLiteral("export"));
    answer(folder + QStringLiteral("/full.zip"));
    tab.export_full_backup();
    // The dialog has to be there as soon as the call returns, before the event loop has run.
    auto *dialog = tab.findChild<TaskDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog->cancellable());
    auto *bar = dialog->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);
    std::vector<int> shown;
    // Connected before the event loop runs again, so progress reports queued by the worker in the
    // meantime are still recorded.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) { shown.push_back(value); });
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(tab.findChild<TaskDialog *>(), nullptr);
    ASSERT_GE(shown.size(), 2u);
    // Progress may never step back, and the last value must be near the end of the bar's range,
    // not stuck at an early stage.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown.back(), 900);
    EXPECT_TRUE(status(tab).isEmpty()) << status(tab).toStdString();
    EXPECT_TRUE(is_valid_full_backup(folder + QStringLiteral("/full.zip")));

    answer(folder + QStringLiteral("/cancelled.zip"));
    tab.export_full_backup();
    // Looked up again, because the first dialog was destroyed when its export finished and the old
    // pointer must not be used.
    dialog = tab.findChild<TaskDialog *>();
    ASSERT_NE(dialog, nullptr);
    auto *cancel = dialog->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    // Up until the worker has stopped.
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(tab.findChild<TaskDialog *>(), nullptr);
    // Hidden entries are listed too, so a temporary file with a leading dot would be noticed. Only
    // the first export's archive may remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {QStringLiteral("full.zip")});
    // Cancelling is the user's own choice and is not reported as a failure.
    EXPECT_TRUE(status(tab).isEmpty()) << status(tab).toStdString();
}

// Looks at the tab's task dialog before each call queued to the GUI thread
// is run: progress reports and the task's delivery come that way, so the
// task has not delivered yet.
class QueuedCallWatcher : public QObject {
public:
    QueuedCallWatcher(QWidget &tab, std::function<void(TaskDialog *)> seen)
        : _tab(tab)
        , _seen(std::move(seen))
    {
        // Installed on the application object, so it sees events for every receiver in the GUI
        // thread before they are delivered, including receivers this test cannot name.
        QApplication::instance()->installEventFilter(this);
    }
    ~QueuedCallWatcher() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // MetaCall is the event type Qt uses for queued signals and invocations.
        if (event->type() == QEvent::MetaCall) {
            if (auto *dialog = _tab.findChild<TaskDialog *>())
                _seen(dialog);
        }
        // Only looks on: returning true would swallow the event, and the task would never deliver
        // its result.
        return false;
    }

private:
    QWidget &_tab;
    std::function<void(TaskDialog *)> _seen;
};

// The full restore needs an archive, so one is exported first. The watcher then steps in while the
// restore is running and hands it two pieces of waiting work, a callback and a backup cycle; both
// must be done only after the restore has ended.
TEST_F(BackupTabTest, WhileARestoreRunsTheWorkThatWaitsForItWaits)
{
    write_photos(6);
    BackupTab tab(repos(), _settings);
    const QString zip = path(QStringLiteral("export/full.zip"));
    answer(zip);
    tab.export_full_backup();
    ASSERT_TRUE(wait_for_async());
    BackupScheduler scheduler(&_settings);
    bool restoring_seen = false;
    bool waited = false;
    bool ran_after = false;
    // Declared after the flags and the scheduler it refers to, so it is destroyed first and cannot
    // call back into dead locals.
    QueuedCallWatcher watcher(tab, [&](TaskDialog *dialog) {
        // A cancellable dialog means the restore has not reached the stage of interest, and the
        // flag makes the rest happen once although many queued calls pass through.
        if (dialog->cancellable() || restoring_seen)
            return;
        restoring_seen = true;
        EXPECT_TRUE(restore_running());
        after_restore(&tab, [&] { ran_after = true; });
        scheduler.run_now();
        // Read right after registering: a callback that ran at once would already have set
        // ran_after, leaving waited false.
        waited = !ran_after;
    });

    BoxAnswerer yes(true);
    tab.restore_full();
    ASSERT_TRUE(wait_for_async());
    ASSERT_TRUE(restoring_seen);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(ran_after);
    EXPECT_FALSE(restore_running());
    // The held cycle starts when the gate opens but works on its own thread, so its file is
    // certain only after this.
    scheduler.wait();
    EXPECT_EQ(list_backups(config::backup_dir()).size(), 1);
    EXPECT_EQ(status(tab), QString());
}

}  // namespace
}  // namespace tolvane
