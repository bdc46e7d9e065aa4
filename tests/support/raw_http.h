#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdexcept>

namespace tolvane::test {

// A blocking loopback client that sends exact bytes, for server tests that
// need what a library client would tidy away (bad lengths, raw paths).
class RawClient {
public:
    // from: a loopback source address other than 127.0.0.1, to act as another peer.
    explicit RawClient(quint16 port, int timeout_seconds = 10, const char *from = nullptr)
    {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval tv {timeout_seconds, 0};
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        if (from) {
            sockaddr_in source {};
            source.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &source.sin_addr);
            if (::bind(_fd, reinterpret_cast<sockaddr *>(&source), sizeof source) != 0)
                throw std::runtime_error("bind failed");
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("connect failed");
    }
    ~RawClient() { close(); }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    // False when the peer stopped taking bytes (reset or closed).
    bool send(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }
    // The bytes up to and including marker (or all until close or timeout).
    QByteArray read_until(const QByteArray &marker)
    {
        QByteArray out;
        char c;
        while (!out.endsWith(marker) && ::recv(_fd, &c, 1, 0) == 1)
            out += c;
        return out;
    }
    // Everything until the server closes (or the timeout); reset sets `reset`.
    QByteArray read_all()
    {
        QByteArray out;
        char buffer[65536];
        while (true) {
            const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                reset = errno == ECONNRESET;
                timed_out = errno == EAGAIN || errno == EWOULDBLOCK;
                break;
            }
            if (n == 0)
                break;
            out.append(buffer, n);
        }
        return out;
    }
    void close()
    {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
    }

    bool reset = false;
    bool timed_out = false;

private:
    int _fd = -1;
};

struct RawResponse {
    int status = 0;
    QByteArray head;  // status line and headers
    QByteArray body;

    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.first(colon).trimmed().toLower() == name.toLower())
                return line.sliced(colon + 1).trimmed();
        }
        return {};
    }
};

inline RawResponse parse_response(const QByteArray &raw)
{
    RawResponse r;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    r.head = end < 0 ? raw : raw.first(end);
    r.body = end < 0 ? QByteArray() : raw.sliced(end + 4);
    const QList<QByteArray> first = r.head.split('\r').value(0).split(' ');
    r.status = first.size() > 1 ? first[1].toInt() : 0;
    return r;
}

inline RawResponse exchange(quint16 port, const QByteArray &request)
{
    RawClient client(port);
    client.send(request);
    return parse_response(client.read_all());
}

}  // namespace tolvane::test
