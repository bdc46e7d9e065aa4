#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct MHD_Daemon;

namespace tolvane::test {

// What the stub saw of one request.
struct StubRequest {
    std::string method;
    std::string path;  // without the query
    std::string query;  // "key=value&..." in arrival order; empty without one
    std::string body;
};

struct StubReply {
    unsigned status = 200;
    std::string body {};
    std::string content_type = "application/json";
    std::vector<std::pair<std::string, std::string>> headers {};
    // A streamed body of stream_size bytes, filled piece by piece by `stream`
    // (never held whole); used instead of `body` when stream is set.
    std::uint64_t stream_size = 0;
    std::function<void(std::uint64_t offset, char *buffer, std::size_t size)> stream {};
    // Breaks the connection after this many streamed bytes.
    std::uint64_t fail_after = UINT64_MAX;
};

// A loopback HTTP server on a free port, answering every request with the
// handler's reply on its own thread.
class HttpStub {
public:
    using Handler = std::function<StubReply(const StubRequest &request)>;

    explicit HttpStub(Handler handler);
    ~HttpStub();
    HttpStub(const HttpStub &) = delete;
    HttpStub &operator=(const HttpStub &) = delete;

    // "http://127.0.0.1:<port>"
    QString base() const;
    std::vector<StubRequest> requests() const;
    void set_handler(Handler handler);

    // Internal, for the server callbacks.
    StubReply answer(const StubRequest &request);

private:
    MHD_Daemon *_daemon = nullptr;
    unsigned short _port = 0;
    mutable std::mutex _mutex;
    Handler _handler;
    std::vector<StubRequest> _requests;
};

// The deterministic byte at offset of the streamed test installers.
inline char pattern_byte(std::uint64_t offset)
{
    return char((offset * 131 + offset / 4096) & 0xff);
}
void fill_pattern(std::uint64_t offset, char *buffer, std::size_t size);

}  // namespace tolvane::test
