/*
 * Follows an update from version text to a started installer. parse_version() and is_newer()
 * decide whether a version counts, available_update() asks the backend, download_installer()
 * fetches the file into UPDATES_DIR() and checks its SHA-256 digest, and launch_installer() hands
 * it on. The service tests point the backend address at a local HTTP stub; they set its handler
 * first, call the service and then look at the result, the recorded requests and the files left
 * behind. The backend address and the launcher hook outlive a single test, so both are put back
 * afterwards.
 */
#include "services/update_check.h"

#include "services/backend_client.h"
#include "support/http_stub.h"
#include "support/log_capture.h"
#include "support/test_env.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

using test::HttpStub;
using test::StubReply;
using test::StubRequest;

TEST(UpdateVersionTest, ParseVersionTakesTwoOrThreeAsciiNumbers)
{
    // Parts are digit strings without leading zeros, so "0.4.010" ends in "10" and a number of 23
    // digits survives intact. Blanks around the text are dropped but not those inside it. A
    // version with two parts keeps two; no third is added.
    const std::pair<const char *, std::optional<VersionParts>> cases[] = {
        {"0.4.2", VersionParts {"0", "4", "2"}},
        {" 1.02 ", VersionParts {"1", "2"}},
        {"0.4.010", VersionParts {"0", "4", "10"}},
        {"99999999999999999999999.1", VersionParts {"99999999999999999999999", "1"}},
        {"1", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"v1.2", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {"1.-2", std::nullopt},
        {"1.+2", std::nullopt},
        {"1. 2", std::nullopt},
        {"１.２", std::nullopt},  // full-width digits
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parse_version(QString::fromUtf8(text)), expected) << text;
    EXPECT_EQ(parse_version(nlohmann::json(nullptr)), std::nullopt);
    // A number is refused even if it looks like a version, since JSON makes no difference between
    // 0.1 and 0.10. Only strings are parsed.
    EXPECT_EQ(parse_version(nlohmann::json(0.5)), std::nullopt);
    EXPECT_EQ(parse_version(nlohmann::json("0.5")), (VersionParts {"0", "5"}));
}

TEST(UpdateVersionTest, IsNewerComparesNumbersNotText)
{
    struct Case {
        const char *candidate;
        const char *current;
        bool newer;
    };
    // A missing third part counts as zero, so 0.2 and 0.2.0 are equal in both directions. If
    // either side doesn't parse, the answer is false, which means bad data never offers an update.
    // In the last case 0002 is 2, which is below 10, although it has more characters.
    const Case cases[] = {
        {"0.4.10", "0.4.9", true},
        {"0.5", "0.4.2", true},
        {"0.2", "0.2.0", false},
        {"0.2.0", "0.2", false},
        {"0.4.2", "0.4.2", false},
        {"0.4.1", "0.4.2", false},
        {"1.0.0.1", "0.4.2", false},
        {"x1.0", "0.4.2", false},
        {"1.0", "garbage", false},
        {"100000000000000000000.0", "99999999999999999999.9", true},
        {"0.4.0002", "0.4.10", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(is_newer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
    // Leading zeros don't count towards the length, otherwise "007" would be larger than "7".
    EXPECT_EQ(compare_digits("007", "7"), 0);
    EXPECT_EQ(compare_digits("10", "9"), 1);
    EXPECT_EQ(compare_digits("0", "000"), 0);
}

TEST(UpdateVersionTest, InstallerFileNameRule)
{
    // The name is the last path segment, without query or fragment and with percent escapes left
    // as they are. A segment that is empty, "." or "..", or that holds a colon or a backslash,
    // gives way to the fixed name: on Windows those characters could point to another drive or
    // folder. A slash inside the query doesn't start a segment.
    const std::pair<const char *, const char *> cases[] = {
        {"https://dl.example.com/files/TolvaneSetup-0.5.0.exe", "TolvaneSetup-0.5.0.exe"},
        {"https://dl.example.com/a/Setup%20v2.exe?token=1#x", "Setup%20v2.exe"},
        {"https://dl.example.com", "TolvaneSetup.exe"},
        {"https://dl.example.com/", "TolvaneSetup.exe"},
        {"https://dl.example.com/files/", "TolvaneSetup.exe"},
        {"https://dl.example.com/files/..", "TolvaneSetup.exe"},
        {"https://dl.example.com/files/.", "TolvaneSetup.exe"},
        {"https://dl.example.com/c:evil.exe", "TolvaneSetup.exe"},
        {"https://dl.example.com/a\\..\\evil.exe", "TolvaneSetup.exe"},
        {"https://dl.example.com/?name=/x.exe", "TolvaneSetup.exe"},
    };
    for (const auto &[url, name] : cases)
        EXPECT_EQ(installer_file_name(QString::fromUtf8(url)), QString::fromUtf8(name)) << url;
}

// Runs each test against its own stub server. The stub answers 404 until a test sets a handler, so
// a forgotten handler can't look like an update.
class UpdateServiceTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        // Keeps the address that was set before, so that TearDown() can put it back before the
        // data folder is dismantled.
        _previous = set_backend_base(stub.base());
    }
    void TearDown() override
    {
        set_backend_base(_previous);
        DataDirTest::TearDown();
    }
    void answer_version(const std::string &body)
    {
        // The body is captured by copy because the handler runs later, when the string passed in
        // may be gone.
        stub.set_handler([body](const StubRequest &) { return StubReply {200, body}; });
    }
    // Serves `content` at /dl/<name>.
    void serve_file(const std::string &content, unsigned status = 200)
    {
        // Answers any path alike; the /dl/ part comes from the address that offer() builds.
        stub.set_handler([content, status](const StubRequest &) {
            return StubReply {status, content, "application/octet-stream"};
        });
    }
    // Builds an offer whose digest belongs to `content`, whatever the stub really serves. A test
    // can thus cause a mismatch by serving other bytes. The digest is in upper case, so these
    // downloads also need a comparison that ignores case.
    UpdateInfo offer(const std::string &content, const QString &name = QStringLiteral("TolvaneSetup-0.5.0.exe"))
    {
        const QByteArray digest
            = QCryptographicHash::hash(QByteArray::fromStdString(content), QCryptographicHash::Sha256).toHex();
        return UpdateInfo {QStringLiteral("0.5.0"), stub.base() + QStringLiteral("/dl/") + name,
            QString::fromLatin1(digest.toUpper())};
    }
    // Includes hidden files, so a leftover temporary file would show up whatever its name. A
    // folder that doesn't exist gives an empty list.
    QStringList updates_files() const { return QDir(UPDATES_DIR()).entryList(QDir::Files | QDir::Hidden); }
    // Returns the message of the failure. A download that succeeds gives "no error", which matches
    // none of the expected texts and so fails the comparison.
    std::string download_error(const UpdateInfo &info)
    {
        try {
            download_installer(info);
        } catch (const UpdateDownloadError &error) {
            return error.message().toStdString();
        }
        return "no error";
    }

    HttpStub stub {[](const StubRequest &) {
        return StubReply {404, "{}"};
    }};

private:
    std::optional<QString> _previous;
};

TEST_F(UpdateServiceTest, AvailableUpdateOnlyForANewerTextVersion)
{
    struct Case {
        const char *body;
        bool offered;
    };
    const Case cases[] = {
        {R"({"latest": null})", false},
        {R"({"ok": true})", false},
        {R"({"latest": 5})", false},
        {R"({"latest": "0.4.2"})", false},
        {R"({"latest": "0.5.0.1"})", false},
        {R"({"latest": "0.4.10"})", true},
        {R"({"latest": "0.5"})", true},
    };
    for (const Case &c : cases) {
        answer_version(c.body);
        EXPECT_EQ(available_update().has_value(), c.offered) << c.body;
    }
    answer_version(R"({"latest": "0.4.10"})");
    // The same answer is no offer once the caller already runs that version.
    EXPECT_FALSE(available_update(QStringLiteral("0.4.10")).has_value());
}

TEST_F(UpdateServiceTest, EmptyMembersOfAnOfferAreAbsent)
{
    // Empty strings count as absent, and so does min_supported with the wrong type. The changelog
    // of two blanks isn't empty and is kept untrimmed. The offer itself still stands, since only
    // the version decides that.
    answer_version(R"({"latest": "0.5.0", "download_url": "", "sha256": "", "changelog": "  ", "min_supported": 3})");
    const std::optional<UpdateInfo> info = available_update();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->latest, QStringLiteral("0.5.0"));
    EXPECT_FALSE(info->download_url);
    EXPECT_FALSE(info->sha256);
    EXPECT_EQ(info->changelog, QStringLiteral("  "));
    EXPECT_FALSE(info->min_supported);
    EXPECT_EQ(download_error(*info), "後端未提供下載網址");
}

TEST_F(UpdateServiceTest, OfflineOrBrokenBackendGivesNoUpdateAndOneLogLine)
{
    // Two kinds of failure: an error status, and a success whose body is valid JSON but an array
    // instead of an object. Both must be swallowed and logged once.
    for (const unsigned status : {503u, 200u}) {
        stub.set_handler([status](const StubRequest &) { return StubReply {status, "[1]"}; });
        test::LogCapture capture;
        EXPECT_FALSE(available_update().has_value());
        int lines = 0;
        for (const test::LogRecord &record : test::LogCapture::records())
            lines += record.message.contains(QStringLiteral("版本檢查失敗（離線或後端不可達），略過")) ? 1 : 0;
        EXPECT_EQ(lines, 1);
    }
    set_backend_base(QString());
    EXPECT_FALSE(available_update().has_value());
}

TEST_F(UpdateServiceTest, DownloadVerifiesAnUpperCaseDigestAndLeavesOnlyTheInstaller)
{
    const std::string content = "MZ installer bytes";
    serve_file(content);
    QDir().mkpath(UPDATES_DIR());
    // A partial file left by another version. A successful download has to clear it away, as the
    // file list below shows.
    QFile stale(UPDATES_DIR() + "/TolvaneSetup-0.4.9.exe.1234.part");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    const QString path = download_installer(offer(content));
    EXPECT_EQ(path, UPDATES_DIR() + "/TolvaneSetup-0.5.0.exe");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), content);
    EXPECT_EQ(updates_files(), QStringList {"TolvaneSetup-0.5.0.exe"});
    EXPECT_EQ(stub.requests().back().path, "/dl/TolvaneSetup-0.5.0.exe");
}

TEST_F(UpdateServiceTest, OfferWithoutUsableAddressOrDigestIsRefusedBeforeAnyRequest)
{
    // Each offer is complete but for one member, so each refusal has a single cause. Without a
    // digest the file couldn't be verified, and that must stop the download, not skip the check.
    UpdateInfo no_digest = offer("x");
    no_digest.sha256.reset();
    UpdateInfo empty_digest = offer("x");
    empty_digest.sha256 = QString();
    UpdateInfo empty_url = offer("x");
    empty_url.download_url = QString();
    UpdateInfo no_url = offer("x");
    no_url.download_url.reset();

    EXPECT_EQ(download_error(no_url), "後端未提供下載網址");
    EXPECT_EQ(download_error(empty_url), "後端未提供下載網址");
    const std::string refusal = download_error(no_digest);
    EXPECT_EQ(download_error(empty_digest), refusal);
    EXPECT_NE(refusal.find("SHA-256"), std::string::npos) << refusal;
    // The refusal comes before any network traffic, and nothing has been written either.
    EXPECT_TRUE(stub.requests().empty());
    EXPECT_TRUE(updates_files().isEmpty());
}

TEST_F(UpdateServiceTest, FailedDownloadsLeaveNoFileUnderTheTargetName)
{
    const std::string content(200'000, 'a');
    struct Case {
        const char *what;
        StubReply reply;
        std::string expected_start;
    };
    // Announces 200,000 bytes and breaks off after 70,000, so the transfer itself fails partway
    // with a success status already sent.
    StubReply interrupted {200, {}, "application/octet-stream"};
    interrupted.stream_size = content.size();
    interrupted.stream = test::fill_pattern;
    interrupted.fail_after = 70'000;
    const Case cases[] = {
        {"mismatch", StubReply {200, "tampered", "application/octet-stream"}, "下載檔案驗證不符（SHA-256），已捨棄"},
        {"status", StubReply {404, "gone", "text/plain"}, "下載失敗：HTTP 404"},
        {"interrupted", interrupted, "下載失敗："},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An older file of the same name that does not match goes too.
        QDir().mkpath(UPDATES_DIR());
        // Puts a file in place before each case, because the case before it has left the folder
        // empty.
        QFile old(UPDATES_DIR() + "/TolvaneSetup-0.5.0.exe");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        stub.set_handler([reply = c.reply](const StubRequest &) { return reply; });
        // The digest is that of the 200,000 letters, so the short body "tampered" arrives complete
        // and fails only at verification.
        const std::string error = download_error(offer(content));
        // rfind() with position 0 tests for a prefix; the rest of the message isn't fixed here.
        EXPECT_EQ(error.rfind(c.expected_start, 0), 0u) << error;
        EXPECT_TRUE(updates_files().isEmpty()) << updates_files().join(',').toStdString();
    }
}

TEST_F(UpdateServiceTest, RedirectsAreFollowedOnlyToAllowedAddresses)
{
    const std::string content = "redirected installer";
    // The first address redirects to a path on the stub itself, the second to a plain http address
    // on another host. Only the first may be followed.
    stub.set_handler([&](const StubRequest &request) {
        if (request.path == "/dl/TolvaneSetup-0.5.0.exe")
            return StubReply {302, "", "text/plain", {{"Location", "/cdn/blob?id=7"}}};
        if (request.path == "/dl/Outside.exe")
            return StubReply {302, "", "text/plain", {{"Location", "http://example.com/blob"}}};
        return StubReply {200, content, "application/octet-stream"};
    });
    // The file keeps the name from the offered address, not "blob" from the redirect target.
    EXPECT_EQ(download_installer(offer(content)), UPDATES_DIR() + "/TolvaneSetup-0.5.0.exe");
    EXPECT_EQ(stub.requests().back().path, "/cdn/blob");

    const std::string error = download_error(offer(content, QStringLiteral("Outside.exe")));
    EXPECT_EQ(error.rfind("下載失敗：", 0), 0u) << error;
    // The refused redirect leaves no Outside.exe, and the installer fetched before is still there.
    EXPECT_EQ(updates_files(), QStringList {"TolvaneSetup-0.5.0.exe"});
}

TEST_F(UpdateServiceTest, VerifiedFileIsReusedWithoutARequest)
{
    const std::string content = "kept installer";
    serve_file(content);
    const QString first = download_installer(offer(content));
    // The second call must find the file on disk, match it against the digest and return without
    // adding to this count.
    const size_t requests = stub.requests().size();
    EXPECT_EQ(download_installer(offer(content)), first);
    EXPECT_EQ(stub.requests().size(), requests);
}

#ifdef Q_OS_LINUX
// Reads one memory figure of this process in KiB, or -1 if it can't. From a line such as "VmRSS:
// 1234 kB" it cuts the label, trims the rest and takes the part before the blank, 1234. The field
// must include its colon.
qint64 status_kib(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

TEST_F(UpdateServiceTest, LargeInstallerStreamsWithFlatMemory)
{
    // 64 MiB, hashed below in 64 pieces of 1 MiB. The size has to stay a multiple of the piece,
    // since the loop hashes whole pieces only.
    constexpr std::uint64_t size = 64ull * 1024 * 1024;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> piece(1 << 20);
    for (std::uint64_t offset = 0; offset < size; offset += piece.size()) {
        // The bytes depend on the offset, and the stub streams from the same function, so the
        // digest matches without the content ever being held in full.
        test::fill_pattern(offset, piece.data(), piece.size());
        hash.addData(QByteArrayView(piece.data(), qsizetype(piece.size())));
    }
    StubReply reply {200, {}, "application/octet-stream"};
    reply.stream_size = size;
    reply.stream = test::fill_pattern;
    stub.set_handler([reply](const StubRequest &) { return reply; });
    // Supplies only the version and the address; the digest of the empty content is replaced by
    // the one computed above.
    UpdateInfo info = offer("");
    info.sha256 = QString::fromLatin1(hash.result().toHex());

    // Reset the peak so VmHWM measures the download alone.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs sets the peak back to the current use. Where the system doesn't
    // allow it, the memory check is skipped and the download is still tested.
    const bool reset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    // Read after the reset, so the baseline and the peak start from the same point.
    const qint64 before = status_kib("VmRSS:");
    const QString path = download_installer(info);
    EXPECT_EQ(QFileInfo(path).size(), qint64(size));
    if (reset && before > 0) {
        // Allows 16 MiB of growth, a quarter of the file. Holding the whole installer in memory
        // would exceed that.
        EXPECT_LT(status_kib("VmHWM:") - before, 16 * 1024) << "KiB above the start";
    }
}
#endif

TEST(UpdateLaunchTest, OutsideWindowsTheInstallerIsKeptAndTheHookReplacesIt)
{
#ifndef Q_OS_WIN
    // Nothing is run outside Windows, so even a path that doesn't exist reports the installer as
    // kept.
    EXPECT_EQ(launch_installer(QStringLiteral("/nonexistent/TolvaneSetup.exe")), InstallerLaunch::kept);
#endif
    QString seen;
    const InstallerLauncher previous = set_installer_launcher([&seen](const QString &path) {
        seen = path;
        return InstallerLaunch::started;
    });
    EXPECT_EQ(launch_installer(QStringLiteral("/x/Setup.exe")), InstallerLaunch::started);
    EXPECT_EQ(seen, QStringLiteral("/x/Setup.exe"));
    // The hook refers to the local `seen`, so it must not stay installed after this test ends.
    set_installer_launcher(previous);
}

}  // namespace
}  // namespace tolvane
