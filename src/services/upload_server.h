#pragma once

#include "services/upload_page.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The small plain-HTTP server a phone on the shop's Wi-Fi uploads photos to.
// One pairing (a random token, a kind and an owner id) at a time; photo bytes
// go to an injected save callback on the request's own thread. No GUI and no
// database here.
namespace tolvane {

inline constexpr QLatin1StringView KIND_WORK_ORDER {"work_order"};
inline constexpr QLatin1StringView KIND_TRANSACTION {"transaction"};
inline constexpr QLatin1StringView KIND_ITEM {"item"};

inline constexpr double DEFAULT_TTL_SECONDS = 600;
inline constexpr qint64 MAX_UPLOAD_BYTES = 31'457'280;
inline constexpr int SOCKET_TIMEOUT_SECONDS = 15;
// Bounds the request line and headers of one connection.
inline constexpr int MAX_HEADER_BYTES = 64 * 1024;
// Connections served at once, and from any one address: stuck peers on one
// address leave room for the others, and a page retrying still gets in.
inline constexpr int MAX_CONNECTIONS = 64;
inline constexpr int MAX_CONNECTIONS_PER_ADDRESS = 16;
// However steadily a peer sends, its headers end this long after the connect,
// and its body then moves MIN_BODY_BYTES_PER_SECOND over any window of
// BODY_WINDOW_SECONDS (a 30 MiB photo on a slow Wi-Fi still passes).
inline constexpr double HEADER_DEADLINE_SECONDS = 20;
inline constexpr qint64 MIN_BODY_BYTES_PER_SECOND = 8 * 1024;
inline constexpr double BODY_WINDOW_SECONDS = 20;
// A 30 MiB body of tiny parts must not flood the inbox with files.
inline constexpr int MAX_FILE_PARTS = 100;
inline constexpr int STOP_WAIT_MS = 2000;

struct PairingSession {
    QString token;
    QString kind;
    qint64 target_id = 0;
    double expires_at = 0;  // on the server's clock

    bool is_valid(const QString &presented, double now) const;
};

// (kind, owner id, photo bytes) -> stored path. Runs on a request thread,
// possibly several at once; throws on failure.
using SavePhoto = std::function<QString(const QString &kind, qint64 target_id, const QByteArray &bytes)>;
// (kind, owner id, stored path), on the request thread after a successful save.
using OnSaved = std::function<void(const QString &kind, qint64 target_id, const QString &path)>;
using UploadClock = std::function<double()>;

struct UploadedFile {
    QString name;
    QByteArray content;
};

struct MultipartFiles {
    QList<UploadedFile> files;  // at most MAX_FILE_PARTS, in body order
    int dropped = 0;  // file parts past the cap, counted as failed
};

// The pace one connection must keep, on the server's clock (the bounds above);
// silence alone is the socket timeout's business.
class RequestPace {
public:
    explicit RequestPace(double connected_at)
        : _connected_at(connected_at)
    {
    }
    // The headers are in and body_bytes are still to come (0: none).
    void headers_done(double now, qint64 body_bytes);
    // total body bytes read by now.
    void received(double now, qint64 total);
    // Answered or read in full: no bound applies any more.
    void finish() { _phase = Phase::Done; }
    bool overdue(double now);

private:
    enum class Phase { Headers, Body, Done };
    void _forget_before(double start);

    Phase _phase = Phase::Headers;
    double _connected_at;
    qint64 _expected = 0;
    std::deque<std::pair<double, qint64>> _samples;  // (time, total read), oldest first
};

// The file parts of a multipart body; see the .cpp for the exact rules.
MultipartFiles parse_multipart_files(QByteArrayView content_type, QByteArrayView body);

// The peer filter: IPv4 ranges that are not globally reachable.
bool is_private_address(const QString &address);
// True for an IPv4 address in 10/8, 172.16/12 or 192.168/16: those a phone can reach.
bool is_lan_ipv4(const QString &address);
// The address of the interface on the default route; "127.0.0.1" on any error.
QString lan_ip();
// The IPv4 addresses the host name resolves to, then those of the up,
// non-loopback interfaces (Debian maps the host name to 127.0.1.1).
QStringList host_ipv4_addresses();
// The default-route address first, then the host's LAN addresses, no repeats;
// the default-route address alone when nothing else passes.
QStringList lan_ip_candidates();
QStringList lan_ip_candidates(const QString &default_route, const QStringList &host_addresses);

// Decoded the form way: "&" pairs, "+" a blank, %XX as UTF-8 (replacement
// characters for bad bytes). The first non-empty value of key, else empty.
QString query_value(QByteArrayView raw_query, QByteArrayView key);

struct UploadServerOptions {
    QString host = QStringLiteral("0.0.0.0");
    quint16 port = 0;
    double ttl_seconds = DEFAULT_TTL_SECONDS;
    UploadClock clock;  // seconds, for the token's life; a monotonic clock when empty
    UploadClock pace_clock;  // seconds, for the connection bounds; a monotonic clock when empty
    PageText text = DEFAULT_TEXT;
    int socket_timeout_seconds = SOCKET_TIMEOUT_SECONDS;
    qint64 max_upload_bytes = MAX_UPLOAD_BYTES;
    std::function<bool(const QString &)> peer_filter;  // is_private_address when empty
};

class PhotoUploadServer {
public:
    explicit PhotoUploadServer(SavePhoto save, OnSaved on_saved = {}, UploadServerOptions options = {});
    ~PhotoUploadServer();
    PhotoUploadServer(const PhotoUploadServer &) = delete;
    PhotoUploadServer &operator=(const PhotoUploadServer &) = delete;

    // Binds and serves; nothing when already serving. Throws RuntimeError with
    // the system's reason when the address cannot be bound.
    void start();
    bool is_serving() const;
    quint16 port() const;
    const PageText &text() const;

    // A new token valid ttl seconds; any earlier pairing ends at once.
    std::pair<QString, QString> begin_pairing(const QString &kind, qint64 target_id);
    void end_pairing();
    // "http://host:port/?token=…", host defaulting to lan_ip().
    QString upload_url(const QString &token, const QString &host = QString()) const;
    bool is_token_valid(const QString &token) const;
    std::optional<PairingSession> current_pairing() const;
    // Stores the parts under the pairing of token; (saved, failed). When that
    // pairing is no longer the current one, nothing is stored: (0, parts).
    std::pair<int, int> handle_uploaded(const QList<UploadedFile> &files, const QString &token);

    // Closes the listening socket and ends the pairing; returns within
    // STOP_WAIT_MS, leaving requests already being answered to finish on
    // their own. Safe to call repeatedly and before start().
    void stop();
    // Connections accepted and not yet closed.
    int open_connections() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

// Waits for every server shutdown and drained close still running; called
// at program exit (and by tests).
void join_upload_server_threads();

}  // namespace tolvane
