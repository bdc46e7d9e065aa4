/*
 * Checks which addresses a request may go to, and that a running transfer can be cancelled from
 * another thread. The second test uses a local stub that withholds its reply, a client thread that
 * blocks in the request, and two atomic flags, one to cancel the client and one to release the
 * stub.
 */
#include "services/http_transfer.h"

#include "support/http_stub.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace tolvane {
namespace {

TEST(HttpTransferTest, HttpsEverywherePlainHttpOnlyToLoopback)
{
    // The host is what counts: text before "@" is user information, and "#" ends the host part, so
    // both evil.example cases are refused despite naming 127.0.0.1.
    const std::pair<const char *, bool> cases[] = {
        {"https://api.example.com/v1", true},
        {"HTTPS://api.example.com", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.9.0.1/", true},
        {"http://localhost:1/", true},
        {"http://[::1]:8080/", true},
        {"http://example.com/", false},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://evil.example#@127.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1:8080", false},
        {"", false},
    };
    for (const auto &[url, allowed] : cases)
        EXPECT_EQ(allowed_address(QString::fromLatin1(url)), allowed) << url;
}

TEST(HttpTransferTest, CancelEndsAStalledTransferWithoutWaitingForTheTimeOut)
{
    // Declared before the stub, so it outlives the stub's threads.
    std::atomic_bool hold {true};
    test::HttpStub stub([&hold](const test::StubRequest &) {
        while (hold.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return test::StubReply {};
    });
    std::atomic_bool cancel {false};
    std::string error;
    std::thread client([&] {
        HttpRequest request;
        request.url = stub.base() + QStringLiteral("/slow");
        request.low_speed_time_s = 60;
        request.cancel = &cancel;
        // An exception leaving a thread's function would terminate the whole process.
        try {
            http_request(request);
        } catch (const HttpTransferError &failure) {
            error = failure.what();
        }
    });
    // Cancelling only after the stub has the request makes sure a transfer is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stub.requests().empty(); }, 10000));
    cancel = true;
    // Joining first makes it sound to read error here, and shows the client ended while the stub
    // was still holding.
    client.join();
    hold = false;
    EXPECT_NE(error.find("callback"), std::string::npos) << error;
}

}  // namespace
}  // namespace tolvane
