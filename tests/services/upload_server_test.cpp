/*
 * Tests the photo upload server over real loopback sockets, and its parsing, address and pacing
 * helpers by direct calls. The fixture runs a server on a clock the tests set by hand, opens one
 * pairing and records what the save and report callbacks receive. Requests are written as raw
 * bytes, so broken, cut and slow ones can be sent as easily as good ones. Callbacks run on server
 * threads, so their records are shared under a mutex, and teardown must end those threads before
 * the fixture goes.
 */
#include "services/upload_server.h"

#include "support/log_capture.h"
#include "support/raw_http.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvane::test {
namespace {

// Builds a multipart body with a preamble that parsers must skip. The CR LF after each content
// belongs to the delimiter, not to the file. With no parts, just the preamble and the closing
// delimiter remain.
QByteArray multipart(const QByteArray &boundary, const QList<std::pair<QByteArray, QByteArray>> &parts)
{
    // Each part: (Content-Disposition tail, content).
    QByteArray body = "preamble\r\n";
    for (const auto &[disposition, content] : parts)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; " + disposition
            + "\r\nContent-Type: image/jpeg\r\n\r\n" + content + "\r\n";
    body += "--" + boundary + "--\r\n";
    return body;
}

// Content-Length states the true body size, so tests that need a wrong or missing length write
// their request by hand. Each line in extra_headers must end in CR LF, because the blank line
// follows directly.
QByteArray post(const QByteArray &target, const QByteArray &body, const QByteArray &boundary = "XyZ",
    const QByteArray &extra_headers = {})
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + boundary
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra_headers + "\r\n" + body;
}

QByteArray get(const QByteArray &target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Holds one running server and the state its callbacks write. The callbacks capture this, so no
// server thread may outlive the fixture. The records are guarded by _mutex and the clock is
// atomic; the hook and the throw flag have no guard and are set before the request that uses them.
class UploadServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override
    {
        // _server is declared before the mutex and the records, so left to the destructor it would
        // go after them, while its callbacks still refer to them.
        _server.reset();
        // Stopping does not wait for a request being answered, so a thread may still be inside a
        // callback until this join.
        join_upload_server_threads();
    }

    // Tests call this again to get other options. The assignment to _server then destroys the
    // server from SetUp, and _port and _token are replaced, so a token read before the restart is
    // of no use after it.
    void start(UploadServerOptions options = {})
    {
        options.host = QStringLiteral("127.0.0.1");
        // A clock given by the test is kept; otherwise time stands still until a test assigns
        // _now.
        if (!options.clock)
            options.clock = [this] {
                return _now.load();
            };
        // Token life and request pace share one clock, so moving _now ages both.
        options.pace_clock = options.clock;
        _server = std::make_unique<PhotoUploadServer>(
            [this](const QString &kind, qint64 id, const QByteArray &bytes) {
                // Runs before the lock is taken, so a hook that blocks does not keep the test
                // thread from the records.
                if (_save_hook)
                    _save_hook();
                // Content beginning with "bad" plays a save that fails; it throws before anything
                // is recorded.
                if (bytes.startsWith("bad"))
                    throw std::runtime_error("not an image");
                std::lock_guard lock(_mutex);
                _saved.push_back({kind, id, bytes});
                // The size is read after the push, so the first photo gets stored/1 and the second
                // stored/2.
                return QStringLiteral("stored/%1").arg(_saved.size());
            },
            [this](const QString &, qint64, const QString &path) {
                std::lock_guard lock(_mutex);
                // Recorded before the throw below, so a failing report still shows up in the list.
                _reported << path;
                if (path == QLatin1String("stored/2") && _throw_on_second_report)
                    throw std::runtime_error("report failed");
            },
            options);
        _server->start();
        _port = _server->port();
        // Work order 7 is the target that saved photos are later expected to carry.
        _token = _server->begin_pairing(QString(KIND_WORK_ORDER), 7).first.toLatin1();
    }

    struct Saved {
        QString kind;
        qint64 id;
        QByteArray bytes;
    };

    std::unique_ptr<PhotoUploadServer> _server;
    std::atomic<double> _now {1000.0};
    quint16 _port = 0;
    QByteArray _token;
    std::mutex _mutex;
    std::vector<Saved> _saved;
    QStringList _reported;
    std::function<void()> _save_hook;
    bool _throw_on_second_report = false;
};

TEST_F(UploadServerTest, TokenIsRandomUrlSafeAndEndsWithTheSession)
{
    // 22 characters is what 16 bytes take in URL-safe Base64 without padding.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{22}$")).match(QString::fromLatin1(_token)).hasMatch());
    const auto [second, url] = _server->begin_pairing(QString(KIND_ITEM), 3);
    EXPECT_NE(second.toLatin1(), _token);
    // Only one pairing is live at a time: beginning the second ends the first at once, with no
    // time passing.
    EXPECT_FALSE(_server->is_token_valid(QString::fromLatin1(_token)));
    EXPECT_TRUE(_server->is_token_valid(second));
    EXPECT_TRUE(url.endsWith(QStringLiteral(":%1/?token=%2").arg(_port).arg(second)));
    // The host comes from the caller; the server adds its own port and the token.
    EXPECT_EQ(_server->upload_url(second, QStringLiteral("192.168.1.5")),
        QStringLiteral("http://192.168.1.5:%1/?token=%2").arg(_port).arg(second));
    _server->stop();
    EXPECT_FALSE(_server->is_token_valid(second));
    EXPECT_FALSE(_server->is_serving());
    _server->stop();  // twice is fine
}

TEST_F(UploadServerTest, TokenLivesJustUnderItsTtl)
{
    const QByteArray page = "/?token=" + _token;
    // The life is 600 seconds with the end excluded. Viewing the page at 599.9 must not extend it,
    // or the request at 600.0 would still succeed.
    _now = 1000.0 + 599.9;
    EXPECT_EQ(exchange(_port, get(page)).status, 200);
    _now = 1000.0 + 600.0;
    const RawResponse expired = exchange(_port, get(page));
    EXPECT_EQ(expired.status, 403);
    EXPECT_EQ(expired.body, expired_page().toUtf8());
    // The body holds no file, yet the answer says 1 failed: the token is refused before the parts
    // are counted.
    const RawResponse json = exchange(_port, post("/upload?json=1&token=" + _token, multipart("XyZ", {})));
    EXPECT_EQ(json.status, 403);
    EXPECT_EQ(json.body, R"({"saved": 0, "failed": 1, "error": "expired"})");
}

TEST_F(UploadServerTest, AnswersTheProtocolTable)
{
    const QByteArray t = _token;
    const QByteArray one = multipart("XyZ", {{R"(name="photos"; filename="a.jpg")", "JPEGDATA"}});
    struct Case {
        const char *what;
        QByteArray request;
        int status;
        QByteArray type;
        QByteArray body;  // exact, or empty to skip
    };
    // The path is compared as sent, so an escaped letter gives 404, while query keys are decoded,
    // so %74oken is found. For a POST any non-empty json value, even 0, asks for JSON and an empty
    // one gives HTML; a GET ignores it. A missing, zero or conflicting length and a chunked body
    // all get 413.
    const QList<Case> cases = {
        {"upload page", get("/?token=" + t), 200, "text/html; charset=utf-8",
            upload_page(QString::fromLatin1(t)).toUtf8()},
        {"get without token", get("/"), 403, "text/html; charset=utf-8", expired_page().toUtf8()},
        {"get wrong token", get("/?token=nope"), 403, "text/html; charset=utf-8", expired_page().toUtf8()},
        {"get json is still html", get("/?json=1&token=" + t), 200, "text/html; charset=utf-8", {}},
        {"get upload path", get("/upload?token=" + t), 404, "text/plain; charset=utf-8", "not found"},
        {"get trailing slash", get("//?token=" + t), 404, "text/plain; charset=utf-8", "not found"},
        {"get escaped path", get("/%75pload?token=" + t), 404, "text/plain; charset=utf-8", "not found"},
        {"post to root", post("/?token=" + t, one), 404, "text/plain; charset=utf-8", "not found"},
        {"post trailing slash", post("/upload/?token=" + t, one), 404, "text/plain; charset=utf-8", "not found"},
        {"post json", post("/upload?json=1&token=" + t, one), 200, "application/json; charset=utf-8",
            R"({"saved": 1, "failed": 0})"},
        {"post json=0 is json", post("/upload?json=0&token=" + t, one), 200, "application/json; charset=utf-8",
            R"({"saved": 1, "failed": 0})"},
        {"post empty json is html", post("/upload?json=&token=" + t, one), 200, "text/html; charset=utf-8",
            result_page(1, 0, QString::fromLatin1(t)).toUtf8()},
        {"post token escaped", post("/upload?json=1&%74oken=" + t, one), 200, "application/json; charset=utf-8", {}},
        {"post empty token then real", post("/upload?json=1&token=&token=" + t, one), 200,
            "application/json; charset=utf-8", {}},
        {"post expired html", post("/upload?token=zzz", one), 403, "text/html; charset=utf-8", expired_page().toUtf8()},
        {"post non-ascii token", post("/upload?json=1&token=%C3%A9" + t, one), 403, "application/json; charset=utf-8",
            R"({"saved": 0, "failed": 1, "error": "expired"})"},
        {"post no parts", post("/upload?json=1&token=" + t, multipart("XyZ", {{R"(name="note")", "hello"}})), 200,
            "application/json; charset=utf-8", R"({"saved": 0, "failed": 0})"},
        {"post no length",
            "POST /upload?json=1&token=" + t
                + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\n\r\n",
            413, "application/json; charset=utf-8", R"({"saved": 0, "failed": 1, "error": "too_large"})"},
        {"post zero length html", "POST /upload?token=" + t + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 413,
            "text/html; charset=utf-8", result_page(0, 1, QString::fromLatin1(t)).toUtf8()},
        {"post chunked",
            "POST /upload?json=1&token=" + t
                + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
            413, "application/json; charset=utf-8", R"({"saved": 0, "failed": 1, "error": "too_large"})"},
        {"post conflicting lengths",
            "POST /upload?json=1&token=" + t
                + " HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello",
            413, "application/json; charset=utf-8", {}},
        {"put", "PUT /upload?token=" + t + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 501, {}, {}},
        {"head", "HEAD /?token=" + t + " HTTP/1.1\r\nHost: x\r\n\r\n", 501, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RawResponse r = exchange(_port, c.request);
        EXPECT_EQ(r.status, c.status);
        // The 501 rows leave the type empty, since only their status and protocol version are
        // fixed here.
        if (!c.type.isEmpty()) {
            EXPECT_EQ(r.header("Content-Type"), c.type);
        }
        if (!c.body.isEmpty()) {
            EXPECT_EQ(r.body, c.body);
        }
        if (c.status != 501) {
            EXPECT_EQ(r.header("Content-Length").toLongLong(), r.body.size());
        }
        // The requests say HTTP/1.1, but the answer is 1.0 for every row, the 501 ones included.
        EXPECT_EQ(r.head.left(8), "HTTP/1.0");
    }
    // Saves happen on server threads, so the records are read under the lock even after the last
    // answer.
    std::lock_guard lock(_mutex);
    ASSERT_FALSE(_saved.empty());
    EXPECT_EQ(_saved.front().kind, QString(KIND_WORK_ORDER));
    EXPECT_EQ(_saved.front().id, 7);
    EXPECT_EQ(_saved.front().bytes, "JPEGDATA");
}

TEST_F(UploadServerTest, RefusedPeerGetsForbiddenAndAWarning)
{
    UploadServerOptions options;
    options.peer_filter = [](const QString &) {
        return false;
    };
    start(options);
    // Capture starts after the restart, so the one record expected below can only come from the
    // refused request.
    LogCapture log(LogCapture::Levels::WarningsAndWorse);
    const RawResponse r = exchange(_port, get("/?token=" + _token));
    // The token is valid, so this 403 comes from the peer filter. The plain "forbidden" body tells
    // it apart from the expired page, which has the same status.
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(r.body, "forbidden");
    ASSERT_EQ(LogCapture::records().size(), 1u);
    EXPECT_EQ(LogCapture::records()[0].message, QStringLiteral("拒絕非區網來源的上傳請求：127.0.0.1"));
}

TEST(UploadPeerFilter, AdmitsOnlyAddressesThatAreNotGloballyReachable)
{
    const struct {
        const char *address;
        bool admitted;
    } cases[] = {
        {"192.168.1.20", true},
        {"10.0.0.5", true},
        {"127.0.0.1", true},
        {"169.254.3.4", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.32.0.1", false},
        {"0.1.2.3", true},
        {"192.0.0.8", true},
        {"192.0.0.9", false},
        {"192.0.0.10", false},
        {"192.0.2.7", true},
        {"198.51.100.1", true},
        {"203.0.113.9", true},
        {"198.18.0.1", true},
        {"198.19.255.1", true},
        {"198.20.0.1", false},
        {"240.0.0.1", true},
        {"255.255.255.255", true},
        {"100.64.0.1", false},
        {"100.127.255.254", false},
        {"8.8.8.8", false},
        {"", false},
        {"10.1", false},
        {"::1", false},
        {"not an ip", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(is_private_address(QString::fromLatin1(c.address)), c.admitted) << c.address;
}

TEST(UploadLanAddresses, OffersPrivateAddressesDefaultRouteFirst)
{
    // The default route comes first and is not repeated. Loopback and 169.254 addresses are left
    // out here although is_private_address admits them, as a phone could not use them to reach
    // this machine.
    EXPECT_EQ(lan_ip_candidates("10.8.0.2", {"127.0.1.1", "192.168.1.20", "10.8.0.2", "169.254.1.1"}),
        (QStringList {"10.8.0.2", "192.168.1.20"}));
    // A VPN default route outside the private networks still lists the Wi-Fi address.
    EXPECT_EQ(lan_ip_candidates("100.70.1.2", {"127.0.1.1", "192.168.1.20"}), QStringList {"192.168.1.20"});
    EXPECT_EQ(lan_ip_candidates("127.0.0.1", {"127.0.1.1", "8.8.4.4"}), QStringList {"127.0.0.1"});
    // Without arguments the result depends on the machine running the test, so only its not being
    // empty can be checked.
    EXPECT_FALSE(lan_ip_candidates().isEmpty());
}

TEST(UploadQuery, DecodesTheFormWay)
{
    // The first non-empty value of a key wins, so an empty token is passed over for the second.
    // Both + and %20 become a space, the invalid byte FF becomes the replacement character, and
    // the incomplete escape %2 stays as typed. A key without a value reads as empty.
    const struct {
        const char *query;
        const char *key;
        QString value;
    } cases[] = {
        {"token=abc&json=1", "token", "abc"},
        {"json=1&token=a+b%20c", "token", "a b c"},
        {"token=&token=second", "token", "second"},
        {"token=%E4%B8%AD", "token", QStringLiteral("中")},
        {"token=%FF", "token", QStringLiteral("\uFFFD")},
        {"token=%2", "token", "%2"},
        {"token", "token", ""},
        {"json=", "json", ""},
        {"a=1&&b=2", "b", "2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(query_value(c.query, c.key), c.value) << c.query;
}

TEST(UploadMultipart, FindsFilePartsByTheRules)
{
    // Three of these five parts count as files. A part needs a filename that is not empty, with
    // the parameter name in any letter case; an empty content does not rule it out.
    const QByteArray body = multipart("b0undary",
        {
            {R"(name="photos"; filename="one.jpg")", "AAA\r\n"},
            {R"(name="note")", "text field"},
            {R"(name="photos"; filename="")", "ignored"},
            {R"(name="photos"; FILENAME="二.jpg")", "BBB"},
            {R"(name="photos"; filename="empty.jpg")", ""},
        });
    // The boundary must be found whatever the case of its name, inside quotes, and with spaces
    // around it.
    for (const QByteArray &type : {QByteArray("multipart/form-data; boundary=b0undary"),
             QByteArray("multipart/form-data; BOUNDARY=\"b0undary\"; charset=x"),
             QByteArray("multipart/form-data; boundary= b0undary ;x=y")}) {
        SCOPED_TRACE(type.constData());
        const MultipartFiles parsed = parse_multipart_files(type, body);
        ASSERT_EQ(parsed.files.size(), 3);
        EXPECT_EQ(parsed.files[0].name, "one.jpg");
        EXPECT_EQ(parsed.files[0].content, "AAA\r\n");  // exactly one CR LF dropped
        EXPECT_EQ(parsed.files[1].name, QStringLiteral("二.jpg"));
        EXPECT_EQ(parsed.files[1].content, "BBB");
        EXPECT_EQ(parsed.files[2].content, "");
        // The text field and the part with the empty filename are skipped without counting as
        // dropped, which is kept for files over the cap.
        EXPECT_EQ(parsed.dropped, 0);
    }
    // A missing or empty boundary gives no files, and so do delimiters that run into one another
    // with no part between them.
    EXPECT_TRUE(parse_multipart_files("multipart/form-data", body).files.isEmpty());
    EXPECT_TRUE(parse_multipart_files("multipart/form-data; boundary=\"\"", body).files.isEmpty());
    EXPECT_TRUE(parse_multipart_files("multipart/form-data; boundary=x", "--x--x--x--x").files.isEmpty());
}

TEST(UploadMultipart, CapsFilePartsPerRequest)
{
    QList<std::pair<QByteArray, QByteArray>> parts;
    // The contents are numbered from x0, so the check on the last one shows which parts were kept.
    for (int i = 0; i < MAX_FILE_PARTS + 5; ++i)
        parts.append({R"(name="photos"; filename="p.jpg")", "x" + QByteArray::number(i)});
    const MultipartFiles parsed = parse_multipart_files("multipart/form-data; boundary=B", multipart("B", parts));
    EXPECT_EQ(parsed.files.size(), MAX_FILE_PARTS);
    // The first 100 parts, x0 to x99, are kept and the 5 after them are only counted.
    EXPECT_EQ(parsed.files.last().content, "x99");
    EXPECT_EQ(parsed.dropped, 5);
}

TEST_F(UploadServerTest, HandleUploadedCountsEachPart)
{
    _throw_on_second_report = true;
    LogCapture log(LogCapture::Levels::WarningsAndWorse);
    const QList<UploadedFile> files = {{"a", "one"}, {"b", ""}, {"c", "bad bytes"}, {"d", "two"}};
    // The contents "one" and "two" are saved, "bad bytes" is the one failure, and the empty part
    // counts as neither. The report that throws for stored/2 comes after the save, so that photo
    // still counts as saved.
    EXPECT_EQ(_server->handle_uploaded(files, QString::fromLatin1(_token)), std::make_pair(2, 1));
    EXPECT_EQ(_reported, (QStringList {"stored/1", "stored/2"}));
    // Another pairing began since: nothing of the old one is stored under it.
    _server->begin_pairing(QString(KIND_ITEM), 99);
    // A token that is no longer current fails the whole batch, so now the empty part is counted
    // too.
    EXPECT_EQ(_server->handle_uploaded(files, QString::fromLatin1(_token)), std::make_pair(0, 4));
    _server->end_pairing();
    EXPECT_EQ(_server->handle_uploaded(files, QString::fromLatin1(_token)), std::make_pair(0, 4));
    EXPECT_EQ(_saved.size(), 2u);
    QStringList messages;
    for (const auto &r : LogCapture::records())
        messages << r.message;
    EXPECT_TRUE(messages.join('\n').contains(QStringLiteral("手機上傳照片存檔失敗")));
    EXPECT_TRUE(messages.join('\n').contains(QStringLiteral("手機上傳照片 on_saved 回呼失敗")));
    // Whoever holds the token can upload, so it must stay out of the log.
    EXPECT_FALSE(messages.join('\n').contains(QString::fromLatin1(_token)));
}

TEST_F(UploadServerTest, LengthCapIsExactAndRefusalIsReadByThePhone)
{
    // Exactly the cap is taken.
    const QByteArray head = "--XyZ\r\nContent-Disposition: form-data; name=\"photos\"; filename=\"big.jpg\"\r\n\r\n";
    const QByteArray tail = "\r\n--XyZ--\r\n";
    // The filler takes whatever the part header and the closing delimiter leave, so the body is
    // the cap to the byte.
    QByteArray body = head + QByteArray(MAX_UPLOAD_BYTES - head.size() - tail.size(), 'j') + tail;
    ASSERT_EQ(body.size(), MAX_UPLOAD_BYTES);
    const RawResponse ok = exchange(_port, post("/upload?json=1&token=" + _token, body));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, R"({"saved": 1, "failed": 0})");

    // One more is refused from the headers alone, even while the phone keeps
    // sending: it reads the answer, not a reset.
    RawClient client(_port);
    client.send("POST /upload?json=1&token=" + _token
        + " HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " + QByteArray::number(MAX_UPLOAD_BYTES + 1)
        + "\r\n\r\n");
    // Closing a socket with unread input can make TCP send a reset that discards the answer, so
    // the server has to take in these bytes for the refusal to arrive.
    client.send(QByteArray(2 * 1024 * 1024, 'z'));
    const RawResponse refused = parse_response(client.read_all());
    EXPECT_FALSE(client.reset);
    EXPECT_EQ(refused.status, 413);
    // Inviting the body would make the phone send 30 MiB only to be refused.
    EXPECT_FALSE(refused.head.contains("100 Continue"));
    EXPECT_EQ(refused.body, R"({"saved": 0, "failed": 1, "error": "too_large"})");
    std::lock_guard lock(_mutex);
    EXPECT_EQ(_saved.size(), 1u);
}

TEST_F(UploadServerTest, ShortBodyStoresNothing)
{
    const QByteArray body = multipart("XyZ", {{R"(name="photos"; filename="a.jpg")", QByteArray(5000, 'q')}});
    {
        RawClient client(_port);
        QByteArray request = post("/upload?json=1&token=" + _token, body);
        // The closing delimiter and the CR LF before it take 11 bytes, so holding back 100 cuts
        // the body inside the photo while Content-Length still promises all of it.
        client.send(request.left(request.size() - 100));
        client.close();
    }
    // The server is still fine afterwards and stored nothing of the cut body.
    EXPECT_EQ(exchange(_port, get("/?token=" + _token)).status, 200);
    std::lock_guard lock(_mutex);
    EXPECT_TRUE(_saved.empty());
}

TEST_F(UploadServerTest, HostileClientsAreBounded)
{
    UploadServerOptions options;
    // This timeout runs in real time. _now stands still in this test, so the header deadline
    // cannot be what drops the silent client.
    options.socket_timeout_seconds = 1;
    start(options);

    {
        SCOPED_TRACE("silence drops the connection unanswered");
        RawClient client(_port);
        client.send("GET /?token=" + _token + " HTTP/1.1\r\nHost: x\r\n");  // headers never end
        EXPECT_EQ(client.read_all(), QByteArray());
        // An empty read could also mean that the client gave up waiting; this shows that the
        // server closed the connection.
        EXPECT_FALSE(client.timed_out);
    }
    {
        SCOPED_TRACE("headers over the cap are refused");
        QByteArray request = "GET /?token=" + _token + " HTTP/1.1\r\nHost: x\r\n";
        // 2000 lines of 52 to 55 bytes make about 109 kB of headers.
        for (int i = 0; i < 2000; ++i)
            request += "X-Fill-" + QByteArray::number(i) + ": " + QByteArray(40, 'f') + "\r\n";
        request += "\r\n";
        const RawResponse r = exchange(_port, request);
        EXPECT_NE(r.status, 200);
    }
}

TEST_F(UploadServerTest, ConnectionsAreCappedPerAddressAndInTotal)
{
    std::vector<std::unique_ptr<RawClient>> held;
    // Opens a connection whose request never gets past its method, so it keeps its place while
    // _now stands still. The client stays in held, because destroying it would close the socket
    // and free that place.
    auto hold = [&](const char *from) {
        held.push_back(std::make_unique<RawClient>(_port, 10, from));
        held.back()->send("GET");
    };
    for (int i = 0; i < MAX_CONNECTIONS_PER_ADDRESS; ++i)
        hold(nullptr);
    // A connect can succeed before the server has accepted it, so the count is awaited; otherwise
    // the next client might still find a free place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return _server->open_connections() == MAX_CONNECTIONS_PER_ADDRESS; }));
    {
        SCOPED_TRACE("one more from the same address is turned away at once");
        RawClient same(_port);
        same.send(get("/?token=" + _token));
        EXPECT_EQ(same.read_all(), QByteArray());
        // Over the per-address cap the server closes the connection without an answer, unlike the
        // total cap below, where the client is left waiting.
        EXPECT_FALSE(same.timed_out);
    }
    {
        SCOPED_TRACE("another address is served beside them");
        RawClient other(_port, 10, "127.0.0.8");
        other.send(get("/?token=" + _token));
        EXPECT_TRUE(other.read_all().startsWith("HTTP/1.0 200"));
    }
    const char *addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    // The index moves on after every MAX_CONNECTIONS_PER_ADDRESS connections, so no address passes
    // its own cap and only the total is reached. The four addresses and the first one must
    // together have room for MAX_CONNECTIONS, or the index would leave the array.
    for (int i = 0; int(held.size()) < MAX_CONNECTIONS; ++i)
        hold(addresses[i / MAX_CONNECTIONS_PER_ADDRESS]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return _server->open_connections() == MAX_CONNECTIONS; }));
    {
        SCOPED_TRACE("past the total a connection waits unaccepted ...");
        // The one-second limit is expected to run out, so it is kept short. The address is new, so
        // only the total can hold this client back.
        RawClient waiting(_port, 1, "127.0.0.9");
        waiting.send(get("/?token=" + _token));
        EXPECT_EQ(waiting.read_all(), QByteArray());
        EXPECT_TRUE(waiting.timed_out);
    }
    SCOPED_TRACE("... and is served once the others go");
    // Destroying the clients closes their sockets, which frees the places.
    held.clear();
    RawClient later(_port, 10, "127.0.0.9");
    later.send(get("/?token=" + _token));
    EXPECT_TRUE(later.read_all().startsWith("HTTP/1.0 200"));
}

TEST_F(UploadServerTest, TricklingClientsNeitherLockOutAnUploadNorOutliveTheirHeaderDeadline)
{
    std::vector<std::unique_ptr<RawClient>> tricklers;
    for (int i = 0; i < 8; ++i) {
        tricklers.push_back(std::make_unique<RawClient>(_port));
        tricklers.back()->send("G");
    }
    // All eight must be accepted before the clock moves, so that each deadline counts from 1000.
    ASSERT_TRUE(QTest::qWaitFor([&] { return _server->open_connections() == 8; }));
    _now = 1000.0 + 10;
    for (auto &t : tricklers)
        t->send("E");

    // A complete upload gets through while eight unfinished requests hold their connections.
    const RawResponse upload = exchange(_port,
        post("/upload?json=1&token=" + _token, multipart("XyZ", {{R"(name="photos"; filename="a.jpg")", "JPEG"}})));
    EXPECT_EQ(upload.body, R"({"saved": 1, "failed": 0})");

    // Sending every few seconds does not stretch the time to the end of the headers.
    _now = 1000.0 + 19.5;
    for (auto &t : tricklers)
        t->send("T");
    // The deadline counts from the connect at 1000, not from the bytes sent at 10 and 19.5
    // seconds, so all eight are due now.
    _now = 1000.0 + HEADER_DEADLINE_SECONDS;
    for (auto &t : tricklers) {
        EXPECT_EQ(t->read_all(), QByteArray());
        EXPECT_FALSE(t->timed_out);
    }
    // Each connection is closed on the server's side in its own time, so the count may reach zero
    // a little after the clients see the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return _server->open_connections() == 0; }));
}

TEST_F(UploadServerTest, HeadersThatEndInTimeAreAnsweredAndASlowBodyIsCut)
{
    {
        SCOPED_TRACE("headers ending just before the deadline");
        RawClient client(_port);
        client.send("GET /?token=" + _token);
        // Were the clock moved before the accept, the deadline would count from the later time and
        // the test would show nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return _server->open_connections() == 1; }));
        _now = 1000.0 + HEADER_DEADLINE_SECONDS - 0.5;
        client.send(" HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_TRUE(client.read_all().startsWith("HTTP/1.0 200"));
    }
    {
        SCOPED_TRACE("a body far below the pace, cut a window after its headers");
        const QByteArray body = multipart("XyZ", {{R"(name="photos"; filename="a.jpg")", QByteArray(500'000, 'q')}});
        RawClient client(_port);
        // The 100 Continue answer tells the test that the headers have been read, and so that the
        // body's window has begun.
        const QByteArray request = post("/upload?json=1&token=" + _token, body, "XyZ", "Expect: 100-continue\r\n");
        // Leaves off the body and sends the headers alone.
        client.send(request.left(request.size() - body.size()));
        EXPECT_TRUE(client.read_until("\r\n\r\n").contains("100 Continue"));
        // These 100,000 bytes are less than a window requires, and far less than the 500,000 of
        // the photo, so the body is neither fast enough nor complete.
        client.send(body.left(100'000));
        // Added to the current value because the first block has already moved the clock; the
        // window counts from the end of this request's headers.
        _now = _now + BODY_WINDOW_SECONDS;
        EXPECT_EQ(client.read_all(), QByteArray());
        EXPECT_FALSE(client.timed_out);
    }
    std::lock_guard lock(_mutex);
    EXPECT_TRUE(_saved.empty());
}

TEST_F(UploadServerTest, UnusableLengthsGetTheTooLargeRefusal)
{
    const QByteArray t = _token;
    // Signs, letters, hex, exponents, an empty value and a number beyond 64 bits: none is a usable
    // length, and each is refused like a body that is too large.
    for (const QByteArray length : {"-1", "+5", "abc", "0x10", "1e3", "", "99999999999999999999999"}) {
        for (const bool json : {true, false}) {
            SCOPED_TRACE(QByteArray("Content-Length: [" + length + "]" + (json ? " json" : " html")).constData());
            RawClient client(_port);
            // A real body of about 100 kB follows the bad length, to show that the answer still
            // arrives when the server cannot tell how much is coming.
            client.send("POST /upload?" + QByteArray(json ? "json=1&" : "") + "token=" + t
                + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: " + length
                + "\r\n\r\n" + multipart("XyZ", {{R"(name="photos"; filename="a.jpg")", QByteArray(100'000, 'j')}}));
            const QByteArray raw = client.read_all();
            EXPECT_FALSE(client.reset);
            // The body bytes must not be read as a second request and answered as well.
            EXPECT_EQ(raw.count("HTTP/1."), 1);
            const RawResponse r = parse_response(raw);
            // The 31 characters include the CR, so nothing may follow the reason phrase.
            EXPECT_EQ(r.head.left(31), "HTTP/1.0 413 Content Too Large\r");
            EXPECT_EQ(r.header("Content-Type"), json ? "application/json; charset=utf-8" : "text/html; charset=utf-8");
            EXPECT_EQ(r.header("Content-Length").toLongLong(), r.body.size());
            EXPECT_EQ(r.body,
                json ? QByteArray(R"({"saved": 0, "failed": 1, "error": "too_large"})")
                     : result_page(0, 1, QString::fromLatin1(t)).toUtf8());
        }
    }
    // The rest of the table still comes first.
    const RawResponse expired
        = exchange(_port, "POST /upload?json=1&token=old HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n");
    EXPECT_EQ(expired.status, 403);
    EXPECT_EQ(expired.body, R"({"saved": 0, "failed": 1, "error": "expired"})");
    // An unknown path is answered with 404 before either the missing token or the bad length is
    // looked at.
    const RawResponse elsewhere = exchange(_port, "POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n");
    EXPECT_EQ(elsewhere.status, 404);
    EXPECT_EQ(elsewhere.body, "not found");
    std::lock_guard lock(_mutex);
    EXPECT_TRUE(_saved.empty());
}

TEST(UploadRequestPace, BoundsTheHeadersFromTheConnectAndTheBodyOverEveryWindow)
{
    // The fewest bytes that must arrive in any one window while the body is incomplete.
    const qint64 window_bytes = qint64(MIN_BODY_BYTES_PER_SECOND * BODY_WINDOW_SECONDS);
    {
        SCOPED_TRACE("headers");
        RequestPace pace(100);
        EXPECT_FALSE(pace.overdue(100 + HEADER_DEADLINE_SECONDS - 0.1));
        EXPECT_TRUE(pace.overdue(100 + HEADER_DEADLINE_SECONDS));
        pace.headers_done(119, 0);  // nothing more to read: answered
        // A length of 0 leaves nothing to wait for, so no later time is overdue.
        EXPECT_FALSE(pace.overdue(1e6));
    }
    {
        SCOPED_TRACE("a 30 MiB photo at the least pace passes");
        RequestPace pace(0);
        pace.headers_done(1, MAX_UPLOAD_BYTES);
        qint64 total = 0;
        // Each round checks the pace first and then adds one second's minimum half a second later.
        // The min keeps the last step from going past the length.
        for (double t = 1; total < MAX_UPLOAD_BYTES; t += 1) {
            ASSERT_FALSE(pace.overdue(t)) << t;
            total = std::min(total + MIN_BODY_BYTES_PER_SECOND, MAX_UPLOAD_BYTES);
            pace.received(t + 0.5, total);
        }
        pace.finish();
        EXPECT_FALSE(pace.overdue(1e6));
    }
    // A window reaches back from the moment asked about and leaves out its start. The burst at 1
    // still covers 20.9, but at 21 the window runs from 1 to 21 without it. At 7 KiB/s, the window
    // ending at 30 holds 210 minus 70, or 140 KiB, which is too little. One missing byte keeps a
    // body under the rule, while a complete one is never overdue.
    const struct {
        const char *what;
        QList<std::pair<double, qint64>> received;  // (time, total), headers at 0
        qint64 length;
        double at;
        bool overdue;
    } cases[] = {
        {"nothing within the first window", {}, MAX_UPLOAD_BYTES, BODY_WINDOW_SECONDS - 0.1, false},
        {"nothing after the first window", {}, MAX_UPLOAD_BYTES, BODY_WINDOW_SECONDS, true},
        {"a window's worth", {{19, window_bytes}}, MAX_UPLOAD_BYTES, 20, false},
        {"a byte short", {{19, window_bytes - 1}}, MAX_UPLOAD_BYTES, 20, true},
        {"a burst buys no later window", {{1, 4 * window_bytes}}, MAX_UPLOAD_BYTES, 21, true},
        {"a burst covers its own window", {{1, 4 * window_bytes}}, MAX_UPLOAD_BYTES, 20.9, false},
        {"steady 7 KiB/s falls behind", {{10, 70 * 1024}, {20, 140 * 1024}, {30, 210 * 1024}}, MAX_UPLOAD_BYTES, 30,
            true},
        {"the rest of a short body", {{5, 50'000}}, 50'001, 25, true},
        {"a short body in full", {{5, 50'001}}, 50'001, 400, false},
        {"a late window of a long body", {{15, window_bytes}, {34, 2 * window_bytes}}, MAX_UPLOAD_BYTES, 35, false},
        {"a late window gone idle", {{15, window_bytes}, {34, 2 * window_bytes}}, MAX_UPLOAD_BYTES, 54, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Connecting at -5 with the headers done at 0 shows that the first body window counts from
        // the headers: counted from the connect, the first row would already be overdue.
        RequestPace pace(-5);
        pace.headers_done(0, c.length);
        for (const auto &[when, total] : c.received)
            pace.received(when, total);
        EXPECT_EQ(pace.overdue(c.at), c.overdue);
    }
}

TEST_F(UploadServerTest, StopDoesNotWaitForARequestBeingAnswered)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // A promise can be set only once, so this hook fits a test with a single save. It holds a
    // reference to a local, which is why it is cleared before the test ends.
    _save_hook = [&entered, released] {
        entered.set_value();
        released.wait();
    };
    // Port and token are copied into the thread, so it does not read the fixture while the test
    // goes on.
    std::thread phone([port = _port, token = _token] {
        exchange(port,
            post("/upload?json=1&token=" + token, multipart("XyZ", {{R"(name="photos"; filename="a.jpg")", "slow"}})));
    });
    // A second client with unfinished headers, so that stop is also tried against a connection
    // still being read.
    RawClient trickler(_port);
    trickler.send("GET /?tok");
    // Waits until the save is running; stopping earlier could refuse the request instead of
    // catching it halfway.
    entered.get_future().wait();
    _server->stop();  // returns while the save above is still blocked
    EXPECT_FALSE(_server->is_serving());
    // Must come before the joins, which would otherwise wait for ever on the blocked save.
    release.set_value();
    phone.join();
    _server.reset();
    // After this no server thread can still be in the hook or use the promise, so both can go.
    join_upload_server_threads();
    _save_hook = nullptr;
    std::lock_guard lock(_mutex);
    // The request copied its pairing before the stop and so kept it.
    EXPECT_EQ(_saved.size(), 1u);
}

}  // namespace
}  // namespace tolvane::test
