/*
 * Starts the real upload server on loopback, lets a Node driver steer Chromium through its page,
 * and checks both ends of the exchange. The driver reports what the page showed as a JSON object
 * on its last output line, while the save callback records the bytes that reached the server.
 * Atomics and a mutex carry that state back to the test thread, which reads it after the driver
 * has finished.
 */
#include "services/upload_server.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace tolvane::test {
namespace {

// The page's script in a real browser against the real server. Node and
// Chromium come from the machine's set-up; without them this fails.
TEST(UploadPageBrowser, ScriptSendsOnePhotoAtATimeInOrder)
{
    const QString node = QStringLiteral(TOLVANE_NODE);
    const QString chromium = QStringLiteral(TOLVANE_CHROMIUM);
    ASSERT_TRUE(QFileInfo(node).isExecutable()) << "node not found (run ./tolvane.sh setup)";
    ASSERT_TRUE(QFileInfo(chromium).isExecutable()) << "chromium not found (run ./tolvane.sh setup)";
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(TOLVANE_SOURCE_ROOT "/node_modules/playwright-core/package.json")))
        << "playwright-core not installed (run ./tolvane.sh setup)";

    std::mutex mutex;
    QList<QByteArray> saved;
    std::atomic<int> in_flight {0};
    std::atomic<int> most_in_flight {0};
    std::atomic<bool> expire_once {false};
    UploadServerOptions options;
    options.host = QStringLiteral("127.0.0.1");
    options.max_upload_bytes = 1024 * 1024;
    // One expired look at the token, right after the photo that asks for it.
    options.clock = [&expire_once] {
        // The exchange clears the flag as it reads it, so one clock reading jumps to 1e9, past the
        // token's life, and the next is back at 100. The same token therefore works again for the
        // retry.
        return expire_once.exchange(false) ? 1e9 : 100.0;
    };
    PhotoUploadServer server(
        [&](const QString &, qint64, const QByteArray &bytes) {
            const int now = ++in_flight;
            int seen = most_in_flight.load();
            // Raises the maximum without losing a concurrent raise: a failed exchange reloads
            // seen, and the loop ends once seen is at least now.
            while (now > seen && !most_in_flight.compare_exchange_weak(seen, now)) { }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));  // keeps an overlap visible
            {
                std::lock_guard lock(mutex);
                saved << bytes;
            }
            // Set before the save returns, so it is in place by the time the page hears of this
            // photo and sends the next.
            if (bytes == "expire-next")
                expire_once = true;
            --in_flight;
            return QStringLiteral("stored");
        },
        {}, options);
    server.start();
    const auto [token, unused] = server.begin_pairing(QString(KIND_ITEM), 1);
    const QString url = server.upload_url(token, QStringLiteral("127.0.0.1"));

    QProcess driver;
    driver.setWorkingDirectory(QStringLiteral(TOLVANE_SOURCE_ROOT));
    driver.start(node, {QStringLiteral(TOLVANE_SOURCE_ROOT "/tests/services/upload_page_browser.mjs"), chromium, url});
    ASSERT_TRUE(driver.waitForFinished(120'000)) << "browser driver did not finish";
    const QByteArray output = driver.readAllStandardOutput();
    ASSERT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
    // Parsing just the last line lets the driver print other things first. Empty output splits
    // into one empty item, so last() has something to return and the next check reports the
    // failure.
    const QJsonObject out = QJsonDocument::fromJson(output.trimmed().split('\n').last()).object();
    ASSERT_FALSE(out.isEmpty()) << output.toStdString();
    ASSERT_FALSE(out.contains("error")) << out["error"].toString().toStdString();

    const PageText &t = DEFAULT_TEXT;
    EXPECT_TRUE(out["fallbackHidden"].toBool());
    EXPECT_EQ(out["counterStart"].toString(), QStringLiteral("已上傳 0 張"));
    EXPECT_EQ(out["rowsAtOnce"].toInt(), 5);
    EXPECT_TRUE(out["inputCleared"].toBool());
    for (const auto &status : out["first"].toArray())
        EXPECT_EQ(status.toString(), t.saved_one);
    EXPECT_EQ(out["counter"].toString(), QStringLiteral("已上傳 5 張"));
    EXPECT_EQ(out["big"].toString(), t.too_large);
    EXPECT_EQ(out["expired"].toString(), t.failed_one);
    EXPECT_EQ(out["retried"].toString(), t.saved_one);
    // The first batch gives 5, expire-next and the retried photo make 7; the oversized photo and
    // the expired attempt add nothing.
    EXPECT_EQ(out["counterEnd"].toString(), QStringLiteral("已上傳 7 張"));
    EXPECT_FALSE(out["formSubmitted"].toBool());
    EXPECT_EQ(out["plainResult"].toString(), QStringLiteral("成功上傳 2 張。"));
    EXPECT_EQ(out["plainAgain"].toString(), QStringLiteral("/?token=") + token);

    std::lock_guard lock(mutex);
    // The photo named after appears once, because its expired attempt stored nothing.
    EXPECT_EQ(saved,
        (QList<QByteArray> {
            "photo-1", "photo-2", "photo-3", "photo-4", "photo-5", "expire-next", "after", "plain-1", "plain-2"}));
    EXPECT_EQ(most_in_flight.load(), 1);
}

}  // namespace
}  // namespace tolvane::test
