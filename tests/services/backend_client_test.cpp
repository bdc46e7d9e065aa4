/*
 * Drives the backend client against a local HTTP stub and checks both what it sends and how it
 * reads the answers. The fixture points the client's base address at the stub before each test and
 * puts the old one back afterwards. Tests choose an answer with reply(), call version_info() or
 * feedback(), and look at the result, the error text or the requests the stub recorded. The two
 * calls treat error statuses and unreadable bodies differently, so each has its own table.
 */
#include "services/backend_client.h"

#include "support/http_stub.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

using test::HttpStub;
using test::StubReply;
using test::StubRequest;

class BackendClientTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        // The base address is shared state outside the fixture, so the previous value is kept for
        // TearDown(); without that, later tests would call a stub that is gone.
        _previous = set_backend_base(stub.base());
    }
    void TearDown() override
    {
        set_backend_base(_previous);
        DataDirTest::TearDown();
    }
    void reply(unsigned status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {})
    {
        // Captures by copy, because the handler runs after this function has returned and its
        // parameters are gone.
        stub.set_handler([=](const StubRequest &) { return StubReply {status, body, "application/json", headers}; });
    }

    // Answers with a plain success until reply() replaces the handler. As a member it exists
    // before SetUp() asks for its address and outlives TearDown().
    HttpStub stub {[](const StubRequest &) {
        return StubReply {200, R"({"ok": true})"};
    }};

private:
    std::optional<QString> _previous;
};

TEST_F(BackendClientTest, TrailingSlashesOfTheBaseGiveOneSlash)
{
    for (const QString &suffix : {QString(), QStringLiteral("/"), QStringLiteral("//")}) {
        set_backend_base(stub.base() + suffix);
        version_info();
        feedback("bug", "m", "", "0.4.2", "host");
    }
    const std::vector<StubRequest> seen = stub.requests();
    // Three suffixes with two calls each give six requests, the GET at even positions and the POST
    // right after it. The loop below relies on that order.
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i < seen.size(); i += 2) {
        EXPECT_EQ(seen[i].method, "GET");
        EXPECT_EQ(seen[i].path, "/version");
        EXPECT_EQ(seen[i].query, "product=tolvane");
        EXPECT_EQ(seen[i + 1].method, "POST");
        EXPECT_EQ(seen[i + 1].path, "/feedback");
    }
}

TEST_F(BackendClientTest, NoAddressOrARefusedOneFailsWithoutARequest)
{
    for (const QString &base : {QString(), QStringLiteral("/"), QStringLiteral("http://example.com"),
             QStringLiteral("ftp://127.0.0.1"), QStringLiteral("file:///etc")}) {
        // Setting the address stands outside the EXPECT_THROW checks: a bad one is accepted here
        // and reported by the calls that try to use it.
        set_backend_base(base);
        EXPECT_THROW(version_info(), BackendNetworkError) << base.toStdString();
        EXPECT_THROW(feedback("bug", "m", "", "0.4.2", ""), BackendNetworkError) << base.toStdString();
    }
    EXPECT_TRUE(stub.requests().empty());
}

TEST_F(BackendClientTest, ClosedPortIsANetworkError)
{
    std::optional<HttpStub> gone;
    // The stub is started to obtain a real local address and destroyed before the call, so the
    // client meets a port where nothing listens any more.
    gone.emplace([](const StubRequest &) { return StubReply {}; });
    const QString base = gone->base();
    gone.reset();
    set_backend_base(base);
    EXPECT_THROW(version_info(), BackendNetworkError);
}

// For a version check any status outside 2xx fails, even with a usable JSON body, and a 2xx body
// must be a JSON object: 201 with {} passes, 200 with [1, 2] does not.
TEST_F(BackendClientTest, VersionAnswerRules)
{
    struct Case {
        unsigned status;
        std::string body;
        const char *error;  // null: answered; "" any text
    };
    const Case cases[] = {
        {200, R"({"latest": "0.5.0", "ok": true})", nullptr},
        {201, R"({})", nullptr},
        {404, R"({"latest": "9.9.9"})", ""},
        {301, R"({"latest": "9.9.9"})", ""},
        {503, R"({"latest": "9.9.9"})", ""},
        {200, R"([1, 2])", "後端回應格式異常"},
        {200, R"("text")", "後端回應格式異常"},
        {200, "<html>no</html>", ""},
    };
    for (const Case &c : cases) {
        // Each answer carries a Location header, so the 301 case has a target on the stub that the
        // client could follow; the loop at the end shows it was not requested.
        reply(c.status, c.body, {{"Location", stub.base().toStdString() + "/elsewhere"}});
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        if (!c.error) {
            EXPECT_EQ(version_info(), nlohmann::json::parse(c.body));
            continue;
        }
        try {
            version_info();
            // Unlike FAIL(), this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const BackendNetworkError &error) {
            EXPECT_FALSE(error.message().isEmpty());
            if (*c.error) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.error));
            }
        }
    }
    // A redirect is not followed.
    for (const StubRequest &request : stub.requests())
        EXPECT_NE(request.path, "/elsewhere");
}

TEST_F(BackendClientTest, NonJsonVersionBodyCarriesTheParserText)
{
    reply(200, "not json");
    try {
        version_info();
        FAIL() << "no error";
    } catch (const BackendNetworkError &error) {
        // A body that does not parse keeps the parser's own text, while the fixed message is meant
        // for valid JSON of the wrong shape.
        EXPECT_NE(error.message(), QStringLiteral("後端回應格式異常"));
        EXPECT_TRUE(error.message().contains(QStringLiteral("parse"))) << error.message().toStdString();
    }
}

// Feedback hands a JSON object back even for 400 or 404, so the caller can read the refusal.
// Statuses of 500 and up are judged before the body: "down" with 500 reports the status, not the
// format. Unlike the version check, text that does not parse gets the fixed message.
TEST_F(BackendClientTest, FeedbackAnswerRules)
{
    struct Case {
        unsigned status;
        std::string body;
        const char *error;
    };
    const Case cases[] = {
        {200, R"({"ok": true, "status": "received"})", nullptr},
        {404, R"({"ok": false, "error": "unknown product"})", nullptr},
        {400, R"({"ok": false})", nullptr},
        {503, R"({"ok": true})", "後端錯誤（HTTP 503）"},
        {500, "down", "後端錯誤（HTTP 500）"},
        {200, "not json", "後端回應格式異常"},
        {422, R"([true])", "後端回應格式異常"},
    };
    for (const Case &c : cases) {
        reply(c.status, c.body);
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        if (!c.error) {
            EXPECT_EQ(feedback("bug", "m", "", "0.4.2", ""), nlohmann::json::parse(c.body));
            continue;
        }
        try {
            feedback("bug", "m", "", "0.4.2", "");
            ADD_FAILURE() << "no error";
        } catch (const BackendNetworkError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.error));
        }
    }
}

TEST_F(BackendClientTest, FeedbackBodyHoldsTheMembersInOrder)
{
    feedback(QStringLiteral("suggestion"), QStringLiteral("掃描「太慢」\n第二行"), QStringLiteral("a@b.tw"),
        QStringLiteral("0.4.2"), QStringLiteral("shop-pc"));
    const std::vector<StubRequest> seen = stub.requests();
    ASSERT_EQ(seen.size(), 1u);
    // ordered_json keeps the members in the order they were sent; the plain json type would sort
    // them by key and hide a change of order.
    const auto body = nlohmann::ordered_json::parse(seen[0].body);
    std::vector<std::string> keys;
    for (const auto &item : body.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
        (std::vector<std::string> {"product", "machine_label", "category", "message", "contact_email", "app_version"}));
    EXPECT_EQ(body["product"], "tolvane");
    EXPECT_EQ(body["machine_label"], "shop-pc");
    EXPECT_EQ(body["category"], "suggestion");
    EXPECT_EQ(body["message"], "掃描「太慢」\n第二行");
    EXPECT_EQ(body["contact_email"], "a@b.tw");
    EXPECT_EQ(body["app_version"], "0.4.2");
}

}  // namespace
}  // namespace tolvane
