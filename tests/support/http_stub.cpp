/*
 * Runs a small HTTP server on the loopback address that records each request and answers it with a
 * handler the test can swap. The server library calls on_request several times per request; the
 * parts are gathered in a Pending object, and the handler runs once the body is complete. Replies
 * are sent from a copied buffer or produced piece by piece, with an optional break in the middle.
 * Connections have their own threads, so the handler and the recorded requests are shared under a
 * mutex.
 */
#include "support/http_stub.h"

#include <arpa/inet.h>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>
#include <stdexcept>

namespace tolvane::test {

namespace {

// Lives from the first on_request call of a request until on_completed, carried between them by
// the connection's context pointer.
struct Pending {
    StubRequest request;
    bool started = false;
};

struct Stream {
    StubReply reply;
};

// Called once per argument, it joins them again with '&'. A key without a value gets no '=', so
// "a=1&b" comes out the same.
MHD_Result collect_query(void *cls, MHD_ValueKind, const char *key, const char *value)
{
    auto *query = static_cast<std::string *>(cls);
    if (!query->empty())
        *query += '&';
    *query += key;
    if (value) {
        *query += '=';
        *query += value;
    }
    return MHD_YES;
}

ssize_t read_stream(void *cls, std::uint64_t pos, char *buffer, std::size_t max)
{
    auto *stream = static_cast<Stream *>(cls);
    const StubReply &reply = stream->reply;
    // The break is tested before the normal end, so it wins if both fall on the same byte. With a
    // stream of 100 bytes, fail_after 40 and room for 64, the first call gives 40 bytes and the
    // next, at position 40, ends with an error.
    if (pos >= reply.fail_after)
        return MHD_CONTENT_READER_END_WITH_ERROR;
    if (pos >= reply.stream_size)
        return MHD_CONTENT_READER_END_OF_STREAM;
    std::uint64_t size = std::min<std::uint64_t>(max, reply.stream_size - pos);
    size = std::min<std::uint64_t>(size, reply.fail_after - pos);
    reply.stream(pos, buffer, std::size_t(size));
    return ssize_t(size);
}

void free_stream(void *cls)
{
    delete static_cast<Stream *>(cls);
}

MHD_Result on_request(void *cls, MHD_Connection *connection, const char *url, const char *method, const char *,
    const char *upload_data, std::size_t *upload_data_size, void **con_cls)
{
    auto *stub = static_cast<HttpStub *>(cls);
    auto *pending = static_cast<Pending *>(*con_cls);
    // The first call brings only the request line and headers; no reply may be queued before the
    // body has been read.
    if (!pending) {
        pending = new Pending;
        pending->request.method = method;
        pending->request.path = url;
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collect_query, &pending->request.query);
        *con_cls = pending;
        return MHD_YES;
    }
    if (*upload_data_size > 0) {
        pending->request.body.append(upload_data, *upload_data_size);
        *upload_data_size = 0;
        return MHD_YES;
    }
    StubReply reply = stub->answer(pending->request);
    MHD_Response *response = nullptr;
    if (reply.stream) {
        // The library reads the stream after this function has returned, so the reply moves to the
        // heap and free_stream deletes it with the response.
        auto *stream = new Stream {std::move(reply)};
        response = MHD_create_response_from_callback(
            stream->reply.stream_size, 64 * 1024, &read_stream, stream, &free_stream);
        // The reply was emptied by the move, but its status, content type and headers are still
        // needed below.
        reply = stream->reply;
    } else {
        response = MHD_create_response_from_buffer(reply.body.size(), reply.body.data(), MHD_RESPMEM_MUST_COPY);
    }
    MHD_add_response_header(response, "Content-Type", reply.content_type.c_str());
    for (const auto &[name, value] : reply.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    const MHD_Result result = MHD_queue_response(connection, reply.status, response);
    // Gives up only this function's reference; a queued response lives on until it has been sent.
    MHD_destroy_response(response);
    return result;
}

void on_completed(void *, MHD_Connection *, void **con_cls, MHD_RequestTerminationCode)
{
    delete static_cast<Pending *>(*con_cls);
    *con_cls = nullptr;
}

}  // namespace

// Bytes depend on the absolute offset alone, so the content is the same however the stream is cut
// into pieces.
void fill_pattern(std::uint64_t offset, char *buffer, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        buffer[i] = pattern_byte(offset + i);
}

HttpStub::HttpStub(Handler handler)
    : _handler(std::move(handler))
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose a free one, which is read back once the server runs.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION, 0, nullptr, nullptr,
        &on_request, this, MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_NOTIFY_COMPLETED, &on_completed, nullptr,
        MHD_OPTION_END);
    if (!_daemon)
        throw std::runtime_error("cannot start the loopback stub");
    _port = MHD_get_daemon_info(_daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
}

HttpStub::~HttpStub()
{
    // Waits for the server's threads to end, so none of them uses the members after they are
    // destroyed.
    MHD_stop_daemon(_daemon);
}

QString HttpStub::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

std::vector<StubRequest> HttpStub::requests() const
{
    const std::lock_guard lock(_mutex);
    return _requests;
}

void HttpStub::set_handler(Handler handler)
{
    const std::lock_guard lock(_mutex);
    _handler = std::move(handler);
}

StubReply HttpStub::answer(const StubRequest &request)
{
    Handler handler;
    {
        // The lock covers only the recording and the copy of the handler. The handler runs outside
        // it, so it may call requests() or set_handler() without a deadlock, and a slow one does
        // not hold up other connections.
        const std::lock_guard lock(_mutex);
        _requests.push_back(request);
        handler = _handler;
    }
    return handler(request);
}

}  // namespace tolvane::test
