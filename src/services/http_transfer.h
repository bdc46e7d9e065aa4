#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

// The one libcurl wrapper of the program: HTTPS with verified certificates,
// plain http only to a loopback host (the test stubs). Blocking; meant for
// short-lived worker threads.
namespace tolvane {

// A transport failure: no connection, a time-out, a refused address, an
// aborted transfer. The text is for the log.
class HttpTransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// curl_global_init, once per process. Call it on the GUI thread before the
// first worker starts; later calls do nothing.
void init_network();

// Aborts every transfer in flight and refuses new ones, so that quitting
// never waits on the network.
void abort_all_transfers();
bool transfers_aborted();

// True for https addresses, and for http ones whose host is a loopback
// address (127.0.0.0/8, ::1, localhost).
bool allowed_address(const QString &url);

struct HttpRequest {
    QString url;
    QByteArray method = "GET";
    QByteArray body {};  // sent for POST
    QByteArray content_type {};  // with a body
    long connect_timeout_s = 5;
    // Fails a transfer that moves less than 1 byte per second for this long.
    long low_speed_time_s = 5;
    // Each hop must pass allowed_address; at most MAX_REDIRECTS hops.
    bool follow_redirects = false;
    // Receives the body of the final answer as it streams in; false stops the
    // transfer. Without a sink the body is collected in HttpResponse::body.
    std::function<bool(const char *data, size_t size)> sink {};
    // Set by another thread to abort this transfer, as abort_all_transfers does for all.
    const std::atomic_bool *cancel = nullptr;
};

struct HttpResponse {
    long status = 0;
    std::string body;  // empty when a sink took it
};

inline constexpr int MAX_REDIRECTS = 10;

// Any status is a response; only transport trouble raises HttpTransferError.
HttpResponse http_request(const HttpRequest &request);

}  // namespace tolvane
