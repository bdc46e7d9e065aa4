#include "services/http_transfer.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(HttpTransferTest, HttpsEverywherePlainHttpOnlyToLoopback)
{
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

}  // namespace
}  // namespace tolvane
