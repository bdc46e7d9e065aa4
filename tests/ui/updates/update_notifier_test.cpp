/*
 * Takes the update notice through its whole course against a local HTTP stub: a version answer
 * raises a banner in the main window, the installer is downloaded, the launcher is called and the
 * program is asked to quit. Process-wide hooks record the opened pages, launches and quits instead
 * of carrying them out, and the fixture puts the earlier hooks back afterwards. Answers arrive
 * through the event loop, so the tests look for a signal that has already come before they wait
 * for one.
 */
#include "ui/updates/update_notifier.h"

#include "db/repository/repositories.h"
#include "services/backend_client.h"
#include "support/db_fixture.h"
#include "support/http_stub.h"
#include "ui/kit/file_reveal.h"
#include "ui/kit/theme.h"
#include "ui/settings/about_tab.h"
#include "ui/shell/main_window.h"
#include "ui/shell/screen_probe.h"
#include "ui/updates/update_install.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

using test::HttpStub;
using test::StubReply;
using test::StubRequest;

// Both the served body and the digest in the version answer come from this text, so they stay in
// agreement when it changes.
const std::string INSTALLER = "installer bytes";

// Joins the JSON by hand without escaping. The url must therefore need no escaping, and extra must
// begin with a comma because it follows the last value.
std::string version_body(const std::string &url, const std::string &extra = {})
{
    const std::string digest
        = QCryptographicHash::hash(QByteArray::fromStdString(INSTALLER), QCryptographicHash::Sha256)
              .toHex()
              .toStdString();
    return R"({"latest": "0.5.0", "download_url": ")" + url + R"(", "sha256": ")" + digest + "\"" + extra + "}";
}

TEST(UpdateMessageTest, FirstNonBlankLineOfTheNotesCutTo80CodePoints)
{
    // The first emoji is the 80th code point but takes two UTF-16 units, so the text kept is 81
    // units long. A cut at 80 units would split the emoji in half.
    const QString long_line = QString(79, u'a') + QStringLiteral("😀😀tail");
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QString()},
        {QStringLiteral(" \n\t\n"), QString()},
        // Only the notes as a whole are trimmed, not their first line.
        {QStringLiteral("\n\n  修正列印  \n第二行"), QStringLiteral(" —— 修正列印  ")},
        {long_line + QStringLiteral("\nnext"), QStringLiteral(" —— ") + QString(79, u'a') + QStringLiteral("😀")},
    };
    for (const auto &[notes, suffix] : cases) {
        const UpdateInfo info {QStringLiteral("0.5.0"), std::nullopt, std::nullopt, notes};
        EXPECT_EQ(update_message(info), QString(QStringLiteral("有新版本 v0.5.0 可更新（目前 v0.4.2）") + suffix));
    }
}

class UpdateNotifierTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        repositories = std::make_unique<Repositories>(db());
        theme = std::make_unique<ThemeManager>(qApp, &settings);
        // The window is given the repositories, theme and settings, so it is built after them and
        // destroyed before them.
        window = std::make_unique<MainWindow>(*repositories, *theme, settings, test::probe_entries(built));
        // Each setter returns the value it replaces, which is kept for TearDown.
        _previous_base = set_backend_base(stub.base());
        // Quitting only raises a counter, and opening a page only records its address and reports
        // success. The last value is the website used when an offer has no usable address.
        _previous_ui = set_update_ui_hooks(UpdateUiHooks {[this] { ++quits; },
            [this](const QUrl &url) {
                opened.push_back(url.toString());
                return true;
            },
            QStringLiteral("https://tolvane.example/")});
        _previous_reveal = set_file_reveal_hooks(FileRevealHooks {[](const QString &, const std::function<void()> &) {},
            [](const QUrl &) {
                return true;
            }});
        // Reports a successful start, the result that lets the notifier go on to quit.
        _previous_launcher = set_installer_launcher([this](const QString &path) {
            launched.push_back(path);
            return InstallerLaunch::started;
        });
    }
    void TearDown() override
    {
        // Releases a stub handler that is still waiting, even when a failed assertion ended the
        // test early. Otherwise its loop would never end.
        hold = false;
        // The window takes its child notifiers with it while the hooks are still in place.
        window.reset();
        // Objects passed to deleteLater wait for an event loop, so their deletion is forced here,
        // before the theme and repositories go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        set_installer_launcher(_previous_launcher);
        set_file_reveal_hooks(_previous_reveal);
        set_update_ui_hooks(_previous_ui);
        set_backend_base(_previous_base);
        theme.reset();
        repositories.reset();
        DbTest::TearDown();
    }
    // Serves the version answer and the installer (or the given status for it).
    void serve(const std::string &version, unsigned installer_status = 200)
    {
        // The arguments are captured by value because the handler runs after serve has returned.
        // Any path other than /version gets the installer bytes.
        stub.set_handler([version, installer_status](const StubRequest &request) {
            if (request.path == "/version")
                return StubReply {200, version};
            return StubReply {installer_status, INSTALLER, "application/octet-stream"};
        });
    }
    std::string installer_url() const { return stub.base().toStdString() + "/dl/TolvaneSetup-0.5.0.exe"; }
    // Runs a check at once, without the start delay, and returns when its result is in. The spy is
    // made first so that a signal sent from inside begin_check also counts. The window owns the
    // notifier, so one from an earlier call lives on beside the new one.
    UpdateNotifier *checked_notifier()
    {
        auto *notifier = new UpdateNotifier(window.get(), settings);
        QSignalSpy ready(notifier, &UpdateNotifier::info_ready);
        notifier->begin_check();
        EXPECT_TRUE(!ready.isEmpty() || ready.wait(10000));
        return notifier;
    }
    int downloads() const
    {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, so this counts the
        // paths that begin with /dl/.
        for (const StubRequest &request : stub.requests())
            n += request.path.rfind("/dl/", 0) == 0 ? 1 : 0;
        return n;
    }

    // Holds installer answers back while true; declared before the stub, so
    // it outlives the stub's threads.
    std::atomic_bool hold {false};
    // Answers 404 to everything until a test installs its own handler.
    HttpStub stub {[](const StubRequest &) {
        return StubReply {404, "{}"};
    }};
    QSettings settings;
    std::unique_ptr<Repositories> repositories;
    std::unique_ptr<ThemeManager> theme;
    test::BuiltScreens built;
    std::unique_ptr<MainWindow> window;
    std::vector<QString> opened;
    std::vector<QString> launched;
    int quits = 0;

private:
    std::optional<QString> _previous_base;
    UpdateUiHooks _previous_ui;
    FileRevealHooks _previous_reveal;
    InstallerLauncher _previous_launcher;
};

TEST_F(UpdateNotifierTest, StartArmsOneCheckAfterTheDelay)
{
    auto *notifier = new UpdateNotifier(window.get(), settings);
    EXPECT_EQ(notifier->parent(), window.get());
    auto *timer = notifier->findChild<QTimer *>(QStringLiteral("updateCheckTimer"));
    ASSERT_TRUE(timer);
    EXPECT_FALSE(timer->isActive());
    notifier->start();
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), CHECK_DELAY_MS);
    // Starting only arms the timer; nothing has been requested yet.
    EXPECT_TRUE(stub.requests().empty());
}

TEST_F(UpdateNotifierTest, NoNewerVersionOrNoBackendShowsNothing)
{
    // The answer names the running version itself, so an equal version must not count as newer.
    serve(R"({"latest": "0.4.2"})");
    UpdateNotifier *notifier = checked_notifier();
    EXPECT_FALSE(notifier->banner());
    set_backend_base(QString());
    // The result signal must come in this case too, since the helper waits for it.
    notifier = checked_notifier();
    EXPECT_FALSE(notifier->banner());
    // Searches the whole window, which also covers the notifier from the first check.
    EXPECT_FALSE(window->findChild<UpdateBanner *>());
}

TEST_F(UpdateNotifierTest, AutoInstallDownloadsAtOnceAndOnlyTheStarterQuits)
{
    serve(version_body(installer_url()));
    UpdateNotifier *notifier = checked_notifier();
    QSignalSpy done(notifier, &UpdateNotifier::download_done);
    UpdateBanner *banner = notifier->banner();
    // The download is already under way when the check reports its result, so the banner starts
    // out with a disabled button.
    ASSERT_TRUE(banner);
    EXPECT_EQ(window->findChild<UpdateBanner *>(), banner);
    EXPECT_EQ(banner->message_label->text(), QStringLiteral("正在自動下載更新 v0.5.0，完成後將重啟安裝…"));
    EXPECT_FALSE(banner->action_button->isEnabled());
    EXPECT_EQ(banner->action_button->text(), QStringLiteral("下載中…"));
    // "Later" only hides the banner; the download goes on and still installs.
    QTest::mouseClick(banner->dismiss_button, Qt::LeftButton);
    EXPECT_TRUE(banner->isHidden());
    ASSERT_TRUE(!done.isEmpty() || done.wait(10000));
    EXPECT_EQ(launched.size(), 1u);
    // The quit follows the launch, and each happens exactly once.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(banner->message_label->text(), QStringLiteral("下載完成，正在啟動安裝程式…"));
}

TEST_F(UpdateNotifierTest, WithAutoInstallOffTheBannerWaitsAndAFailedDownloadRetries)
{
    settings.setValue(AUTO_INSTALL_KEY, false);
    // The version answer succeeds but the installer gets a 404. The notes begin with a line break,
    // so the banner has to take their second line.
    serve(version_body(installer_url(), R"(, "changelog": "\n修正列印\n其他")"), 404);
    UpdateNotifier *notifier = checked_notifier();
    UpdateBanner *banner = notifier->banner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->message_label->text(), QStringLiteral("有新版本 v0.5.0 可更新（目前 v0.4.2） —— 修正列印"));
    EXPECT_EQ(banner->action_button->text(), QStringLiteral("立即更新"));
    EXPECT_TRUE(banner->action_button->isEnabled());
    // With automatic installation off, nothing is fetched before the click.
    EXPECT_EQ(downloads(), 0);

    QSignalSpy done(notifier, &UpdateNotifier::download_done);
    // The second round clicks the retry button left by the first. Each click must send one
    // request, so the download count follows the attempt number: 1, then 2.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QTest::mouseClick(banner->action_button, Qt::LeftButton);
        EXPECT_FALSE(banner->action_button->isEnabled());
        ASSERT_TRUE(done.count() == attempt || done.wait(10000));
        EXPECT_EQ(banner->action_button->text(), QStringLiteral("重試更新"));
        EXPECT_TRUE(banner->action_button->isEnabled());
        EXPECT_EQ(banner->message_label->text(), QStringLiteral("更新失敗：下載失敗：HTTP 404"));
        EXPECT_EQ(downloads(), attempt);
    }
    // A failed download must neither launch anything nor quit.
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(UpdateNotifierTest, OfferWithoutAnAddressOpensTheWebsiteAndDoesNotDownload)
{
    for (const std::string &url : {std::string(), std::string("file:///C:/evil.exe")}) {
        // Cleared so that each round expects exactly one opened page.
        opened.clear();
        // Neither answer has a download address; the second carries only a digest. Both must lead
        // to the website.
        serve(url.empty() ? R"({"latest": "0.5.0"})" : R"({"latest": "0.5.0", "sha256": "x"})");
        UpdateNotifier *notifier = checked_notifier();
        ASSERT_TRUE(notifier->banner());
        EXPECT_EQ(notifier->banner()->action_button->text(), QStringLiteral("前往下載"));
        QTest::mouseClick(notifier->banner()->action_button, Qt::LeftButton);
        EXPECT_EQ(opened, std::vector<QString> {QStringLiteral("https://tolvane.example/")});
    }
    // Only an http(s) address from the backend reaches the browser.
    open_download_page(QStringLiteral("file:///C:/evil.exe"));
    open_download_page(QStringLiteral("https://dl.example/page"));
    EXPECT_EQ(opened.back(), QStringLiteral("https://dl.example/page"));
    // The file address was replaced by the website, which is therefore the entry before last.
    EXPECT_EQ(opened[opened.size() - 2], QStringLiteral("https://tolvane.example/"));
    EXPECT_EQ(downloads(), 0);
}

TEST_F(UpdateNotifierTest, BannerAndAboutTabShareOneDownload)
{
    // Set before the check, because the automatic download begins as soon as the check ends.
    hold = true;
    const std::string version = version_body(installer_url());
    // The version request is answered without delay, since the tab makes its own check while the
    // installer is held back.
    stub.set_handler([this, version](const StubRequest &request) {
        if (request.path == "/version")
            return StubReply {200, version};
        while (hold.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return StubReply {200, INSTALLER, "application/octet-stream"};
    });
    UpdateNotifier *notifier = checked_notifier();
    // Waits until the stub has received the installer request, so the download is certainly
    // running when the tab joins in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads() == 1; }, 10000));

    AboutTab tab;
    QSignalSpy checked(&tab, &AboutTab::check_finished);
    QTest::mouseClick(tab.check_button(), Qt::LeftButton);
    ASSERT_TRUE(!checked.isEmpty() || checked.wait(10000));
    QSignalSpy tab_done(&tab, &AboutTab::update_done);
    QSignalSpy banner_done(notifier, &UpdateNotifier::download_done);
    QTest::mouseClick(tab.update_button(), Qt::LeftButton);
    // Released only after the click, so that the click falls within the running download.
    hold = false;
    ASSERT_TRUE(!tab_done.isEmpty() || tab_done.wait(10000));
    // Either side may be told first, so the banner's signal is awaited separately.
    if (banner_done.isEmpty()) {
        ASSERT_TRUE(!banner_done.isEmpty() || banner_done.wait(10000));
    }
    // A second request would mean that the tab had started a download of its own.
    EXPECT_EQ(downloads(), 1);
    // The banner started it, so only the banner starts the installer.
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(quits, 1);
}

TEST_F(UpdateNotifierTest, ResultAfterTheWindowHasGoneIsDropped)
{
    serve(version_body(installer_url()));
    auto *notifier = new UpdateNotifier(window.get(), settings);
    // No event is processed before the window goes, so the answer can only land after.
    notifier->begin_check();
    // Destroys the notifier too, as a child of the window.
    window.reset();
    // Shows that the request did go out, so there is an answer to be dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stub.requests().empty(); }, 10000));
    // Gives the late answer up to about 200 milliseconds of event processing in which to arrive.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Had the answer still been acted on, the automatic download would have requested the
    // installer.
    EXPECT_EQ(downloads(), 0);
}

}  // namespace
}  // namespace tolvane

#include "ui/shell/moc_screen_probe.cpp"
