/*
 * Drives the about tab through its own buttons against a local HttpStub that plays the backend.
 * The fixture swaps the backend address and the hooks for quitting, opening addresses, revealing
 * files and starting installers for recorders, so a test can read what the tab tried to do. A test
 * sets the stub's answer, builds an AboutTab, and uses check(), update() or send() to click and
 * wait for the matching signal. An update needs a check first, because the check produces the
 * offer that the update button acts on. TearDown() puts the replaced settings back, as they
 * outlive a single test.
 */
#include "ui/settings/about_tab.h"

#include "config.h"
#include "services/backend_client.h"
#include "support/http_stub.h"
#include "support/test_env.h"
#include "ui/kit/file_reveal.h"
#include "ui/updates/update_install.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

using test::HttpStub;
using test::StubReply;
using test::StubRequest;

// Lower-case hex digest, the form in which the version answer carries it for the download to be
// compared with.
std::string sha_hex(const std::string &content)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(content), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

class AboutTabTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        // Each setter returns what it replaces, and that value is kept for TearDown(). The
        // callbacks capture this, so they must not stay installed once the fixture is gone.
        _previous_base = set_backend_base(stub.base());
        _previous_ui = set_update_ui_hooks(UpdateUiHooks {[this] { ++quits; },
            [this](const QUrl &url) {
                opened.push_back(url.toString());
                return true;
            },
            QStringLiteral("https://tolvane.example/")});
        _previous_reveal = set_file_reveal_hooks(
            FileRevealHooks {[this](const QString &path, const std::function<void()> &) { revealed.push_back(path); },
                [](const QUrl &) {
                    return true;
                }});
        // Records the path and answers with launch_result, read at call time, so a test can change
        // the outcome between two updates.
        _previous_launcher = set_installer_launcher([this](const QString &path) {
            launched.push_back(path);
            return launch_result;
        });
    }
    void TearDown() override
    {
        set_installer_launcher(_previous_launcher);
        set_file_reveal_hooks(_previous_reveal);
        set_update_ui_hooks(_previous_ui);
        set_backend_base(_previous_base);
        DataDirTest::TearDown();
    }

    void answer_version(const std::string &body)
    {
        stub.set_handler([body](const StubRequest &) { return StubReply {200, body}; });
    }
    // Clicks "檢查更新" and waits for its answer to be shown.
    void check(AboutTab &tab)
    {
        // The spy exists before the click, so a signal sent during the click is counted too;
        // waiting alone would miss it and run into the timeout. The button must be disabled while
        // the request runs and enabled again afterwards. A failed ASSERT leaves only this helper,
        // not the calling test.
        QSignalSpy finished(&tab, &AboutTab::check_finished);
        QTest::mouseClick(tab.check_button(), Qt::LeftButton);
        EXPECT_FALSE(tab.check_button()->isEnabled());
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(10000));
        EXPECT_TRUE(tab.check_button()->isEnabled());
    }
    // Needs an offer from an earlier check(). update_done also ends an attempt that was refused or
    // failed, so this serves those tests as well.
    void update(AboutTab &tab)
    {
        QSignalSpy done(&tab, &AboutTab::update_done);
        QTest::mouseClick(tab.update_button(), Qt::LeftButton);
        ASSERT_TRUE(!done.isEmpty() || done.wait(10000));
    }
    void send(AboutTab &tab)
    {
        QSignalSpy done(&tab, &AboutTab::feedback_done);
        QTest::mouseClick(tab.feedback_button(), Qt::LeftButton);
        EXPECT_FALSE(tab.feedback_button()->isEnabled());
        ASSERT_TRUE(!done.isEmpty() || done.wait(10000));
        EXPECT_TRUE(tab.feedback_button()->isEnabled());
        EXPECT_EQ(tab.feedback_button()->text(), QStringLiteral("送出回饋"));
    }

    // Until a test sets its own handler, each request gets a 404.
    HttpStub stub {[](const StubRequest &) {
        return StubReply {404, "{}"};
    }};
    std::vector<QString> opened;
    std::vector<QString> revealed;
    std::vector<QString> launched;
    InstallerLaunch launch_result = InstallerLaunch::started;
    int quits = 0;

private:
    std::optional<QString> _previous_base;
    UpdateUiHooks _previous_ui;
    FileRevealHooks _previous_reveal;
    InstallerLauncher _previous_launcher;
};

TEST_F(AboutTabTest, BuildsWithOneLanguageTheStoredSwitchAndTheChangelog)
{
    QSettings().setValue(AUTO_INSTALL_KEY, false);
    AboutTab tab;
    EXPECT_EQ(tab.language_combo()->count(), 1);
    EXPECT_EQ(tab.language_combo()->currentData().toString(), QStringLiteral("zh_TW"));
    EXPECT_FALSE(tab.auto_install_box()->isChecked());
    EXPECT_EQ(tab.version_line()->text(), QStringLiteral("v") + QString(config::APP_VERSION));
    // The tab is never shown, so isVisible() would be false for every child. isVisibleTo() tells
    // whether the button would appear if the tab did.
    EXPECT_FALSE(tab.update_button()->isVisibleTo(&tab));

    const QList<QFrame *> entries = tab.findChildren<QFrame *>(QStringLiteral("changelogEntry"));
    ASSERT_EQ(entries.size(), 12);
    const auto version_of = [](QFrame *entry) {
        return entry->findChild<QLabel *>(QStringLiteral("changelogVersion"))->text();
    };
    EXPECT_EQ(version_of(entries.first()), QStringLiteral("v0.4.1"));
    EXPECT_EQ(version_of(entries.last()), QStringLiteral("v0.1.2"));
    // Counted over all entries, so a second entry marked as newest would fail too. The same walk
    // makes sure that no label shows a 2026 date.
    int pills = 0;
    for (QFrame *entry : entries) {
        for (QLabel *label : entry->findChildren<QLabel *>()) {
            pills += label->text() == QStringLiteral("最新") ? 1 : 0;
            EXPECT_FALSE(label->text().contains(QStringLiteral("2026-"))) << label->text().toStdString();
        }
    }
    EXPECT_EQ(pills, 1);
    EXPECT_EQ(entries.first()->findChildren<QLabel *>(QStringLiteral("stepDesc")).size(), 2);
}

TEST_F(AboutTabTest, EveryToggleOfTheAutoInstallBoxIsStored)
{
    AboutTab tab;
    // This test stores no value first, so checked is the default. The loop therefore begins with
    // false: each step is a real change, and Qt emits toggled only on a change.
    EXPECT_TRUE(tab.auto_install_box()->isChecked());
    for (const bool value : {false, true, false}) {
        tab.auto_install_box()->setChecked(value);
        EXPECT_EQ(QSettings().value(AUTO_INSTALL_KEY).toBool(), value);
    }
}

TEST_F(AboutTabTest, UnreachableBackendShowsTheErrorAndLeavesTheVersionLine)
{
    // Replaces the stub's address with none before the tab exists. The stub keeps running, so its
    // empty request list shows that nothing was sent, and TearDown() still restores the address
    // saved in SetUp().
    set_backend_base(QString());
    AboutTab tab;
    check(tab);
    EXPECT_EQ(tab.version_line()->text(), QStringLiteral("v") + QString(config::APP_VERSION));
    EXPECT_EQ(tab.status_label()->text(), QStringLiteral("無法連線到更新伺服器，請檢查網路後再試。"));
    EXPECT_TRUE(stub.requests().empty());
}

TEST_F(AboutTabTest, OfferThenUpToDateHidesTheUpdateButton)
{
    AboutTab tab;
    answer_version(R"({"latest": "0.5.0", "download_url": "https://dl.example/S.exe", "sha256": "ab",
        "changelog": "notes", "min_supported": "0.1.0"})");
    check(tab);
    EXPECT_EQ(tab.version_line()->text(), QStringLiteral("v0.4.2 → 有新版 v0.5.0 可用"));
    EXPECT_TRUE(tab.update_button()->isVisibleTo(&tab));
    EXPECT_EQ(tab.update_button()->text(), QStringLiteral("立即更新"));
    ASSERT_TRUE(tab.offer());
    EXPECT_EQ(tab.offer()->sha256, QStringLiteral("ab"));
    EXPECT_EQ(tab.offer()->changelog, QStringLiteral("notes"));
    EXPECT_FALSE(tab.offer()->min_supported);

    // The same tab now hears of 0.4.2, the version it runs. The earlier offer has to go together
    // with its button, or a click would still install 0.5.0.
    answer_version(R"({"latest": "0.4.2"})");
    check(tab);
    EXPECT_FALSE(tab.update_button()->isVisibleTo(&tab));
    EXPECT_FALSE(tab.offer());
    EXPECT_EQ(tab.version_line()->text(), QStringLiteral("v0.4.2（已是最新）"));
    EXPECT_TRUE(tab.status_label()->text().isEmpty());
}

TEST_F(AboutTabTest, OfferWithoutAnInstallerOpensOnlyAWebAddress)
{
    AboutTab tab;
    answer_version(R"({"latest": "0.5.0", "download_url": ""})");
    check(tab);
    EXPECT_EQ(tab.update_button()->text(), QStringLiteral("前往下載"));
    // Clicked directly instead of through update(): without a download address the button only
    // opens the website, and the result is read right after the click.
    QTest::mouseClick(tab.update_button(), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QString> {QStringLiteral("https://tolvane.example/")});
    EXPECT_TRUE(launched.empty());
}

TEST_F(AboutTabTest, OfferWithAnEmptyDigestIsRefusedAndOffersARetry)
{
    AboutTab tab;
    answer_version(
        R"({"latest": "0.5.0", "download_url": ")" + stub.base().toStdString() + R"(/S.exe", "sha256": ""})");
    check(tab);
    // Counted after the check, so an unchanged number proves that the offer was refused before any
    // download began, not after comparing a finished file.
    const size_t requests = stub.requests().size();
    update(tab);
    EXPECT_EQ(stub.requests().size(), requests);
    EXPECT_TRUE(tab.status_label()->text().startsWith(QStringLiteral("更新失敗：")));
    EXPECT_TRUE(tab.status_label()->text().contains(QStringLiteral("SHA-256")));
    EXPECT_EQ(tab.update_button()->text(), QStringLiteral("重試更新"));
    EXPECT_TRUE(tab.update_button()->isEnabled());
    EXPECT_TRUE(tab.check_button()->isEnabled());
    EXPECT_TRUE(launched.empty());
}

TEST_F(AboutTabTest, VerifiedDownloadStartsTheInstallerOrKeepsItAndOnlyAStartedOneQuits)
{
    const std::string content = "installer";
    const std::string url = stub.base().toStdString() + "/dl/TolvaneSetup-0.5.0.exe";
    const std::string version
        = R"({"latest": "0.5.0", "download_url": ")" + url + R"(", "sha256": ")" + sha_hex(content) + R"("})";
    // The version answer and the installer come from one handler, told apart by path. The digest
    // is worked out from the very content served, so the download passes the comparison.
    stub.set_handler([&](const StubRequest &request) {
        if (request.path == "/version")
            return StubReply {200, version};
        return StubReply {200, content, "application/octet-stream"};
    });

    AboutTab tab;
    check(tab);
    update(tab);
    ASSERT_EQ(launched.size(), 1u);
    // The file keeps the last part of the address as its name and lands in the updates folder.
    EXPECT_EQ(launched[0], UPDATES_DIR() + "/TolvaneSetup-0.5.0.exe");
    EXPECT_EQ(quits, 1);

    // Kept (this platform's way): revealed, named, not quit.
    launch_result = InstallerLaunch::kept;
    AboutTab other;
    check(other);
    update(other);
    EXPECT_EQ(quits, 1);
    // launched[0] is the path from the first tab. The second tab downloads the same file name, so
    // the revealed path must equal it, while quits stays at 1.
    EXPECT_EQ(revealed, std::vector<QString> {launched[0]});
    EXPECT_EQ(
        other.version_line()->text(), QStringLiteral("已下載並驗證更新檔：%1（此平台請手動安裝）").arg(launched[0]));

    // A start failure keeps the program open and offers a retry.
    set_installer_launcher([](const QString &) -> InstallerLaunch { throw RuntimeError(QStringLiteral("拒絕")); });
    AboutTab third;
    check(third);
    update(third);
    EXPECT_EQ(third.status_label()->text(), QStringLiteral("更新失敗：拒絕"));
    EXPECT_EQ(third.update_button()->text(), QStringLiteral("重試更新"));
    EXPECT_EQ(quits, 1);
}

TEST_F(AboutTabTest, WebsiteButtonOpensTheWebsiteAndNothingWithoutOne)
{
    AboutTab tab;
    QPushButton *website = nullptr;
    for (QPushButton *button : tab.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("前往官網"))
            website = button;
    }
    ASSERT_TRUE(website);
    QTest::mouseClick(website, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QString> {QStringLiteral("https://tolvane.example/")});

    // Setting empty hooks is a way to get the installed ones back. They return with only the
    // website address cleared, so the opener still records, and an unchanged count means it was
    // not called.
    UpdateUiHooks hooks = set_update_ui_hooks({});
    hooks.website_url = QString();
    set_update_ui_hooks(hooks);
    QTest::mouseClick(website, Qt::LeftButton);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(AboutTabTest, BlankFeedbackIsRefusedWithoutARequest)
{
    AboutTab tab;
    tab.message_box()->setPlainText(QStringLiteral("  \n\t "));
    // Not sent through send(), which expects a disabled button and a finished request; blank text
    // must be refused before either.
    QTest::mouseClick(tab.feedback_button(), Qt::LeftButton);
    EXPECT_EQ(tab.status_label()->text(), QStringLiteral("請先填寫回饋內容。"));
    EXPECT_TRUE(stub.requests().empty());
}

TEST_F(AboutTabTest, FeedbackOutcomes)
{
    struct Case {
        unsigned status;
        std::string body;
        bool sent;
        const char *error;  // the status line after a failure
    };
    // Success needs both a good status and ok as a real true: the text "yes" fails with status
    // 200, and 503 fails although its body says true. A 503 is reported as a connection problem,
    // the other two failures as a failed send.
    const Case cases[] = {
        {400, R"({"ok": false, "error": "bad"})", false, "送出失敗，請稍後再試。"},
        {200, R"({"ok": "yes"})", false, "送出失敗，請稍後再試。"},
        {503, R"({"ok": true})", false, "無法連線，請檢查網路後再試。"},
        {200, R"({"ok": true, "status": "received"})", true, ""},
    };
    AboutTab tab;
    tab.category_combo()->setCurrentIndex(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        stub.set_handler([c](const StubRequest &) { return StubReply {c.status, c.body}; });
        // Filled in again on each pass, since a success clears both boxes while a failure must
        // keep what the user typed. The blanks around the texts must be gone from the request.
        tab.message_box()->setPlainText(QStringLiteral("  條碼掃不到  "));
        tab.email_box()->setText(QStringLiteral(" me@shop.tw "));
        send(tab);
        EXPECT_EQ(tab.status_label()->text(), QString::fromUtf8(c.error));
        EXPECT_EQ(tab.message_box()->toPlainText().isEmpty(), c.sent);
        EXPECT_EQ(tab.email_box()->text().isEmpty(), c.sent);
    }
    // The last request belongs to the successful case. The category was chosen once before the
    // loop, so it has to survive the earlier sends.
    const auto body = nlohmann::json::parse(stub.requests().back().body);
    EXPECT_EQ(body["category"], "suggestion");
    EXPECT_EQ(body["message"], "條碼掃不到");
    EXPECT_EQ(body["contact_email"], "me@shop.tw");
    EXPECT_EQ(body["machine_label"], QSysInfo::machineHostName().trimmed().toStdString());
    EXPECT_EQ(body["app_version"], "0.4.2");
}

TEST_F(AboutTabTest, ResultForADestroyedTabIsDropped)
{
    stub.set_handler([](const StubRequest &) { return StubReply {200, R"({"latest": "0.5.0"})"}; });
    // Allocated by hand so it can be deleted between the click and the answer. Waiting for the
    // stub to see the request makes sure that an answer is really under way.
    auto *tab = new AboutTab;
    QTest::mouseClick(tab->check_button(), Qt::LeftButton);
    delete tab;
    QTest::qWait(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stub.requests().empty(); }, 10000));
    // The answer lands after the tab is gone; nothing may touch it.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // There is no state left to compare; the test passes by getting here without a crash.
    SUCCEED();
}

}  // namespace
}  // namespace tolvane
