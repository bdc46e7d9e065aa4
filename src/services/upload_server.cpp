/*
 * Serves an upload page over plain HTTP to a paired phone and passes the photos it posts to a save
 * callback. libmicrohttpd runs a thread per connection: on_uri creates the Request, on_request
 * settles what the headers can decide through answer_before_body, then gathers the body, and
 * handle_uploaded stores the files. The shared State has one mutex for the pairing and another for
 * the connection list that the watchdog scans. A phone gets in after start and begin_pairing; stop
 * leaves the slow part of the shutdown to the Reaper.
 */
#include "services/upload_server.h"

#include "models/errors.h"
#include "services/json_text.h"

#include <QByteArrayMatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QUdpSocket>

#include <microhttpd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#ifndef Q_OS_WIN
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>
#else
#include <winsock2.h>
#include <ws2tcpip.h>
#endif

namespace tolvane {

Q_LOGGING_CATEGORY(lcUploadServer, "services.upload_server")

namespace {

// Threads that may outlive the server object: daemon shutdowns waiting on a
// connection still inside its save callback, and drained closes. Finished
// ones are joined whenever another starts; the rest at exit.
class Reaper {
public:
    ~Reaper() { join_all(); }
    // Starts work on its own thread and returns without waiting for it. The new entry joins the
    // list only after finished ones were moved out, so the list stays about as long as the number
    // of threads still running.
    void run(std::function<void()> work)
    {
        // Shared by the thread and its entry, because the entry can move between vectors while the
        // thread is still going to set the flag.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([work = std::move(work), done] {
            work();
            *done = true;
        });
        std::vector<Entry> finished;
        {
            std::lock_guard lock(_mutex);
            // Running threads go to the front and finished ones to the back, so everything from
            // split onward can be moved out in one step.
            auto split = std::partition(_threads.begin(), _threads.end(), [](const Entry &e) { return !*e.done; });
            std::move(split, _threads.end(), std::back_inserter(finished));
            _threads.erase(split, _threads.end());
            _threads.push_back({std::move(thread), done});
        }
        // Joined outside the lock; these threads have already set their flag, so the wait is only
        // for them to return.
        for (Entry &e : finished)
            e.thread.join();
    }
    void join_all()
    {
        // Swapping the list out keeps the mutex free during the joins, which may take long.
        // Threads started after the swap are not waited for by this call.
        std::vector<Entry> threads;
        {
            std::lock_guard lock(_mutex);
            threads.swap(_threads);
        }
        for (Entry &e : threads)
            if (e.thread.joinable())
                e.thread.join();
    }

private:
    // The thread must be joined before its entry is dropped, since destroying a joinable
    // std::thread ends the program.
    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex _mutex;
    std::vector<Entry> _threads;
};

// The static is built on first use, and its destructor joins what is left at program exit.
Reaper &reaper()
{
    static Reaper instance;
    return instance;
}

// A steady clock, so setting the system time neither extends nor ends a pairing and does not
// disturb the pace checks.
double monotonic_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// 128 bits from the system's secure generator, as 22 characters: 16 bytes make 24 characters of
// Base64, less the two equals signs. The URL alphabet lets the token stand in a query without
// escaping.
QString new_token()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray raw(reinterpret_cast<const char *>(words), sizeof words);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Compares without stopping at the first difference, so the time taken does not tell how many
// leading characters of a guess were right. Only a difference in length returns early.
bool constant_time_equal(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all byte pairs; it stays 0 only when every pair is equal.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Returns 0 to 15, or -1 for a character that is no hex digit, which form_decode uses to tell a
// real escape from a stray percent sign.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes to bytes first and to text at the end, so a character spread over several escapes comes
// out whole. For example "a%2Bb+c" becomes "a+b c": 2 * 16 + 11 is 43, the plus sign.
QString form_decode(QByteArrayView raw)
{
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < raw.size() && hex_value(raw[i + 1]) >= 0 && hex_value(raw[i + 2]) >= 0) {
            out += char(hex_value(raw[i + 1]) * 16 + hex_value(raw[i + 2]));
            // Skips the two digits just used; the loop's own step passes the percent sign.
            i += 2;
        } else {
            // An incomplete or malformed escape such as "%4" or "%zz" is kept as it was sent.
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

// Handles ASCII letters only, so the result does not depend on the locale and bytes above 127 stay
// unchanged.
char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Returns the index of the first match at or after from, ignoring ASCII case, or -1. An empty
// needle finds nothing.
qsizetype find_ci(QByteArrayView hay, QByteArrayView needle, qsizetype from = 0)
{
    if (needle.isEmpty() || hay.size() < needle.size())
        return -1;
    for (qsizetype i = from; i + needle.size() <= hay.size(); ++i) {
        qsizetype k = 0;
        while (k < needle.size() && ascii_lower(hay[i + k]) == ascii_lower(needle[k]))
            ++k;
        if (k == needle.size())
            return i;
    }
    return -1;
}

// Strips spaces and tabs only, the blanks allowed around header values; the view still points into
// the caller's data.
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

// Gives the multipart boundary without its quotes, or an empty array when there is none, which
// parse_multipart_files takes as no files.
QByteArray boundary_of(QByteArrayView content_type)
{
    const qsizetype at = find_ci(content_type, "boundary=");
    if (at < 0)
        return {};
    // 9 is the length of "boundary=".
    QByteArrayView rest = trimmed(content_type.sliced(at + 9));
    if (rest.startsWith('"')) {
        const qsizetype close = rest.indexOf('"', 1);
        // Covers a missing closing quote (-1) and an empty quoted value (1). For the quoted value
        // "ab" the closing quote is at 3, so two characters are taken from index 1.
        if (close <= 1)
            return {};
        return rest.sliced(1, close - 1).toByteArray();
    }
    const qsizetype semi = rest.indexOf(';');
    return trimmed(semi < 0 ? rest : rest.first(semi)).toByteArray();
}

bool in_range(quint32 ip, quint32 net, int bits)
{
    // Zero bits need their own case because shifting a 32-bit value by 32 is undefined. With 12
    // bits the mask is 0xFFF00000, so a net whose second octet is 16 covers second octets 16 to
    // 31.
    const quint32 mask = bits == 0 ? 0 : ~quint32(0) << (32 - bits);
    return (ip & mask) == (net & mask);
}

// Returns the address in host byte order, the same layout ip4 builds, so in_range can compare the
// two directly. IPv6 and unreadable text give nullopt.
std::optional<quint32> parse_ipv4(const QString &text)
{
    bool ok = false;
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    // QHostAddress takes shorthands like "10.1"; only the dotted quad is an address here.
    if (text.count(QLatin1Char('.')) != 3)
        return std::nullopt;
    const quint32 value = address.toIPv4Address(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Puts the first octet in the top byte, so ip4(10, 0, 0, 1) is 0x0A000001. Each part must lie in 0
// to 255, or it would spill into its neighbour.
constexpr quint32 ip4(int a, int b, int c, int d)
{
    return (quint32(a) << 24) | (quint32(b) << 16) | (quint32(c) << 8) | quint32(d);
}

}  // namespace

// An empty token on either side is refused first, since two empty strings would otherwise compare
// equal. The session is already invalid at the exact moment expires_at.
bool PairingSession::is_valid(const QString &presented, double now) const
{
    if (presented.isEmpty() || token.isEmpty())
        return false;
    return constant_time_equal(presented.toUtf8(), token.toUtf8()) && now < expires_at;
}

// Moves from the header deadline to the body rate check. Calls in a later phase do nothing, so the
// samples cannot be reset halfway through a body.
void RequestPace::headers_done(double now, qint64 body_bytes)
{
    if (_phase != Phase::Headers)
        return;
    // With no body to wait for there is nothing left to time.
    if (body_bytes <= 0) {
        finish();
        return;
    }
    _phase = Phase::Body;
    _expected = body_bytes;
    // Starting with a zero total means the samples are never empty in the body phase, which
    // front() and back() in the other methods rely on.
    _samples = {{now, 0}};
}

// total is the number of body bytes read so far, not the size of the latest chunk.
void RequestPace::received(double now, qint64 total)
{
    if (_phase != Phase::Body)
        return;
    // Chunks read at the same clock value share one sample, which keeps the times strictly rising
    // and the queue short.
    if (_samples.back().first >= now)
        _samples.back().second = total;
    else
        _samples.emplace_back(now, total);
    _forget_before(now - BODY_WINDOW_SECONDS);
}

void RequestPace::_forget_before(double start)
{
    // One sample at or before the window's start stays: the total read by then.
    while (_samples.size() >= 2 && _samples[1].first <= start)
        _samples.pop_front();
}

// True once the connection should be cut. Headers have one fixed deadline from the time of
// connecting; a body must keep a minimum rate over a sliding window.
bool RequestPace::overdue(double now)
{
    if (_phase == Phase::Done)
        return false;
    if (_phase == Phase::Headers)
        return now - _connected_at >= HEADER_DEADLINE_SECONDS;
    const double start = now - BODY_WINDOW_SECONDS;
    // The oldest sample lies inside the window, so a full window has not yet passed since the body
    // began and it is too early to judge.
    if (_samples.front().first > start)
        return false;
    _forget_before(start);
    // The total already read when the window began; the progress within the window is measured
    // against it.
    const qint64 base = _samples.front().second;
    // The last stretch of a body may be shorter than one window's worth.
    const qint64 due = std::min(qint64(MIN_BODY_BYTES_PER_SECOND * BODY_WINDOW_SECONDS), _expected - base);
    // Compares the gain within the window with what was due. If 1000 bytes were due per window and
    // 300 of the body were left at its start, 300 are enough.
    return _samples.back().second - base < due;
}

// One linear pass: each delimiter is found once, and the header search of a
// piece never reads past that piece, so hostile bodies ("--x--x--x…") cost
// no more than one scan.
MultipartFiles parse_multipart_files(QByteArrayView content_type, QByteArrayView body)
{
    MultipartFiles result;
    const QByteArray boundary = boundary_of(content_type);
    if (boundary.isEmpty())
        return result;
    const QByteArray delimiter = "--" + boundary;
    const std::string_view hay(body.data(), size_t(body.size()));
    const std::boyer_moore_horspool_searcher searcher(delimiter.cbegin(), delimiter.cend());
    // Static because the pattern is fixed and its search table need not be built again for each
    // upload.
    static const QByteArrayMatcher header_end("\r\n\r\n");

    // Takes the text between two delimiters and appends a file if its headers carry a non-empty
    // filename. Ordinary form fields are passed over and not counted.
    auto take_piece = [&](QByteArrayView piece) {
        if (piece.size() < 4)  // too short for headers; the common case of a hostile body
            return;
        const qsizetype end = header_end.indexIn(piece);
        if (end < 0)
            return;
        const QByteArrayView headers = piece.first(end);
        const qsizetype at = find_ci(headers, "filename=\"");
        if (at < 0)
            return;
        // 10 is the length of the search text, including the opening quote.
        const qsizetype name_start = at + 10;
        const qsizetype name_end = headers.indexOf('"', name_start);
        // Skips an unterminated name and an empty one, which browsers send when no file was
        // chosen.
        if (name_end <= name_start)
            return;
        // Skips the four bytes of the blank line that ends the headers.
        QByteArrayView content = piece.sliced(end + 4);
        // The last line break belongs to the delimiter that follows. Just one is removed, so a
        // photo that itself ends in these bytes keeps them.
        if (content.endsWith("\r\n"))
            content.chop(2);
        // Parts past the limit are counted without copying their bytes; on_request adds them to
        // the failures. Empty ones are left out, as handle_uploaded leaves them out too.
        if (result.files.size() >= MAX_FILE_PARTS) {
            if (!content.isEmpty())
                ++result.dropped;
            return;
        }
        result.files.append(
            {QString::fromUtf8(headers.sliced(name_start, name_end - name_start)), content.toByteArray()});
    };

    auto it = hay.begin();
    // Text ahead of the first delimiter is a preamble and not a part.
    bool seen_first = false;
    auto piece_start = hay.begin();
    while (true) {
        // Without a further match both results are the end of the body, so the last piece runs to
        // the end. After a closing delimiter that piece is just "--" and a line break, which
        // take_piece ignores for want of a blank line.
        const auto [found, found_end] = searcher(it, hay.end());
        if (seen_first)
            take_piece(QByteArrayView(&*piece_start, found - piece_start));
        if (found == hay.end())
            break;
        seen_first = true;
        piece_start = found_end;
        it = found_end;
    }
    return result;
}

// The default peer filter. It covers loopback, link-local and reserved ranges besides the usual
// private networks, so it admits more than is_lan_ipv4. Text that is not a dotted IPv4 address,
// including the empty string peer_address may give, is refused.
bool is_private_address(const QString &address)
{
    const auto ip = parse_ipv4(address);
    if (!ip)
        return false;
    const quint32 v = *ip;
    // Two single addresses left out of the 24-bit range around them; they must be tested before
    // the table, which would match them.
    if (v == ip4(192, 0, 0, 9) || v == ip4(192, 0, 0, 10))
        return false;
    static const struct {
        quint32 net;
        int bits;
    } ranges[] = {
        {ip4(0, 0, 0, 0), 8},
        {ip4(10, 0, 0, 0), 8},
        {ip4(127, 0, 0, 0), 8},
        {ip4(169, 254, 0, 0), 16},
        {ip4(172, 16, 0, 0), 12},
        {ip4(192, 0, 0, 0), 24},
        {ip4(192, 0, 2, 0), 24},
        {ip4(198, 51, 100, 0), 24},
        {ip4(203, 0, 113, 0), 24},
        {ip4(192, 168, 0, 0), 16},
        {ip4(198, 18, 0, 0), 15},
        {ip4(240, 0, 0, 0), 4},
        {ip4(255, 255, 255, 255), 32},
    };
    return std::any_of(std::begin(ranges), std::end(ranges), [v](const auto &r) { return in_range(v, r.net, r.bits); });
}

// Accepts just the three private network blocks a shop router hands out, so loopback and
// link-local addresses are never offered to a phone as a candidate.
bool is_lan_ipv4(const QString &address)
{
    const auto ip = parse_ipv4(address);
    return ip
        && (in_range(*ip, ip4(10, 0, 0, 0), 8) || in_range(*ip, ip4(172, 16, 0, 0), 12)
            || in_range(*ip, ip4(192, 168, 0, 0), 16));
}

// Finds the local address the system would use for outgoing traffic. Without a route or an IPv4
// address it falls back to loopback, so the result is never empty. It may block for up to 200 ms.
QString lan_ip()
{
    // Connecting a UDP socket only picks the route; no packet is sent.
    QUdpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);  // a route lookup, not a connection anywhere
    socket.connectToHost(QHostAddress(QStringLiteral("8.8.8.8")), 80);
    QString result = QStringLiteral("127.0.0.1");
    if (socket.state() == QAbstractSocket::ConnectedState || socket.waitForConnected(200)) {
        const QHostAddress local = socket.localAddress();
        if (local.protocol() == QAbstractSocket::IPv4Protocol && !local.isNull())
            result = local.toString();
    }
    socket.close();
    return result;
}

// Joins the addresses the host name resolves to with those of the running interfaces. Duplicates
// and loopback entries may remain; lan_ip_candidates filters them. A failed name lookup is logged
// and the interfaces are still listed.
QStringList host_ipv4_addresses()
{
    QStringList out;
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    if (info.error() != QHostInfo::NoError)
        qCWarning(lcUploadServer).noquote() << "列舉本機 IPv4 失敗" << info.errorString();
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out << a.toString();
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                out << entry.ip().toString();
    }
    return out;
}

// Keeps the LAN addresses in order and without repeats, with the default route first as the best
// guess.
QStringList lan_ip_candidates(const QString &default_route, const QStringList &host_addresses)
{
    QStringList out;
    for (const QString &a : QStringList {default_route} + host_addresses)
        if (is_lan_ipv4(a) && !out.contains(a))
            out << a;
    // The list is never empty, so a caller can take the first entry even when the default route is
    // loopback.
    if (out.isEmpty())
        out << default_route;
    return out;
}

QStringList lan_ip_candidates()
{
    return lan_ip_candidates(lan_ip(), host_ipv4_addresses());
}

// Returns the first non-empty value for the key, decoded. In "token=&token=x" the empty value is
// passed over and the result is "x"; a missing key gives an empty string.
QString query_value(QByteArrayView raw_query, QByteArrayView key)
{
    const QString wanted = form_decode(key);
    qsizetype start = 0;
    // The bound includes the size itself; an empty query then gives one empty pair, which has no
    // equals sign and is skipped.
    while (start <= raw_query.size()) {
        qsizetype amp = raw_query.indexOf('&', start);
        if (amp < 0)
            amp = raw_query.size();
        const QByteArrayView pair = raw_query.sliced(start, amp - start);
        const qsizetype eq = pair.indexOf('=');
        // The split happens before decoding, so an escaped "&" or "=" inside a value does not
        // break it apart.
        if (eq >= 0 && form_decode(pair.first(eq)) == wanted) {
            const QString value = form_decode(pair.sliced(eq + 1));
            if (!value.isEmpty())
                return value;
        }
        start = amp + 1;
    }
    return {};
}

namespace {

// One connection: its socket and pace, for the watchdog, and whether it was
// answered before its body was read, which calls for a drained close.
struct Connection {
    explicit Connection(double connected_at)
        : pace(connected_at)
    {
    }
    // Owned by the library; used here only to shut the socket down, not to close it.
    MHD_socket fd = MHD_INVALID_SOCKET;
    RequestPace pace;  // under State::connections_mutex
    // Set once the watchdog has shut the socket, so it is not shut again on each tick until the
    // library drops the connection.
    bool cut = false;  // under State::connections_mutex
    bool drain = false;
};

}  // namespace

struct PhotoUploadServer::State {
    // Called on the connection's thread, so several phones or parallel posts can run it at the
    // same time.
    SavePhoto save;
    OnSaved on_saved;
    UploadServerOptions options;
    std::function<bool(const QString &)> peer_filter;
    MHD_Daemon *daemon = nullptr;
    quint16 bound_port = 0;
    mutable QMutex mutex;
    // At most one pairing at a time; guarded by mutex.
    std::optional<PairingSession> pairing;
    // The open connections; each leaves before the library closes its socket,
    // so the watchdog never touches a descriptor that was closed or reused.
    mutable std::mutex connections_mutex;
    // Holds pointers on_connection owns: it adds them on opening and removes them before deleting
    // them.
    std::vector<Connection *> connections;
    std::condition_variable watchdog_wake;
    bool watchdog_stop = false;
    std::thread watchdog;

    double now() const { return options.clock ? options.clock() : monotonic_seconds(); }
    double pace_now() const { return options.pace_clock ? options.pace_clock() : monotonic_seconds(); }

    // Hands out a copy so that no caller holds the mutex while it builds pages or runs callbacks.
    std::optional<PairingSession> pairing_copy() const
    {
        QMutexLocker lock(&mutex);
        return pairing;
    }

    // Returns the saved and failed counts. The session is read once at the start, so the files of
    // one request go to the same target even if the pairing changes meanwhile.
    std::pair<int, int> handle_uploaded(const QList<UploadedFile> &files, const QString &token)
    {
        const auto session = pairing_copy();
        // The pairing ended or was replaced while the body came in, so the whole batch counts as
        // failed. The expiry time is not looked at again: an upload admitted in time may finish
        // after it.
        if (!session || session->token != token)
            return {0, int(files.size())};
        int saved = 0;
        int failed = 0;
        for (const UploadedFile &file : files) {
            // An empty file counts neither as saved nor as failed.
            if (file.content.isEmpty())
                continue;
            QString path;
            // An exception must not leave this function, since the caller is a callback run by a C
            // library. One failed file does not stop the rest.
            try {
                path = save(session->kind, session->target_id, file.content);
            } catch (const std::exception &e) {
                qCWarning(lcUploadServer).noquote() << "手機上傳照片存檔失敗" << QString::fromUtf8(e.what());
                ++failed;
                continue;
            } catch (...) {
                qCWarning(lcUploadServer).noquote() << "手機上傳照片存檔失敗";
                ++failed;
                continue;
            }
            ++saved;
            // The photo is stored by now, so a failing notification is logged and does not change
            // the counts.
            if (on_saved) {
                try {
                    on_saved(session->kind, session->target_id, path);
                } catch (const std::exception &e) {
                    qCWarning(lcUploadServer).noquote()
                        << "手機上傳照片 on_saved 回呼失敗" << QString::fromUtf8(e.what());
                } catch (...) {
                    qCWarning(lcUploadServer).noquote() << "手機上傳照片 on_saved 回呼失敗";
                }
            }
        }
        return {saved, failed};
    }
};

namespace {

using State = PhotoUploadServer::State;

// One request: its raw target, and for a POST the body so far and the
// pairing it was admitted under.
struct Request {
    QByteArray target;
    QByteArray content_type;
    QByteArray body;
    // The announced body length. A value above 0 marks a POST already admitted, which is how
    // on_request tells later calls from the first.
    qint64 expected = 0;
    bool json = false;
    bool headers_seen = false;  // the access handler has been called
    QString token;
};

constexpr int MAX_DRAINS = 16;
constexpr int WATCHDOG_TICK_MS = 200;
std::atomic<int> active_drains {0};

// Takes ownership of fd and closes it. Reading ends when the phone closes, on an error, or after
// STOP_WAIT_MS in total, however steadily data still arrives.
void drain_and_close(int fd)
{
#ifndef Q_OS_WIN
    // The answer is out; reading what the phone still sends lets it see the
    // answer instead of a reset.
    ::shutdown(fd, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(STOP_WAIT_MS);
    char buffer[16384];
    while (true) {
        // The remaining time is computed anew on each round, so many small reads or interrupted
        // calls cannot stretch the total wait.
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    ::close(fd);
#else
    Q_UNUSED(fd);
#endif
}

// An answer given before any body byte is read.
struct Answer {
    unsigned status;
    const char *content_type;
    QByteArray body;
};

// Queues a complete answer that ends the connection. The library gets its own copy of the body, so
// the caller's buffer may go away on return. A returned MHD_NO makes the library drop the
// connection.
MHD_Result respond(MHD_Connection *connection, unsigned status, const char *content_type, const QByteArray &body)
{
    MHD_Response *response = MHD_create_response_from_buffer(
        size_t(body.size()), const_cast<char *>(body.constData()), MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, content_type);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    MHD_set_response_options(
        response, MHD_ResponseFlags(MHD_RF_HTTP_1_0_SERVER | MHD_RF_HTTP_1_0_COMPATIBLE_STRICT), MHD_RO_END);
    const MHD_Result result = MHD_queue_response(connection, status, response);
    // Gives up our reference only; a queued response is kept by the library until it has been
    // sent.
    MHD_destroy_response(response);
    return result;
}

constexpr const char *TEXT_PLAIN = "text/plain; charset=utf-8";
constexpr const char *TEXT_HTML = "text/html; charset=utf-8";
constexpr const char *APPLICATION_JSON = "application/json; charset=utf-8";

// The counts the upload page reads; the "error" key is present only for refusals.
QByteArray counts_json(int saved, int failed, const char *error = nullptr)
{
    nlohmann::ordered_json value;
    value["saved"] = saved;
    value["failed"] = failed;
    if (error)
        value["error"] = error;
    return QByteArray::fromStdString(json_text(value));
}

// The phone's address as dotted text, or an empty string if it is unknown or not IPv4.
QString peer_address(MHD_Connection *connection)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr || info->client_addr->sa_family != AF_INET)
        return {};
    const auto *in = reinterpret_cast<const sockaddr_in *>(info->client_addr);
    return QHostAddress(ntohl(in->sin_addr.s_addr)).toString();
}

// Leaves a note for on_connection, which starts the drain when the library is about to close the
// socket.
void mark_drain(MHD_Connection *connection)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (info && info->socket_context)
        static_cast<Connection *>(info->socket_context)->drain = true;
}

// Content-Length as the one strict decimal all its headers agree on; -1 when
// absent or unusable, and for any Transfer-Encoding.
struct LengthScan {
    qint64 length = -1;
    bool any_header = false;
    bool chunked = false;
};

// Called for each request header and gathers its findings in the LengthScan. It returns MHD_YES
// throughout so that the walk goes on to the last header.
MHD_Result scan_header(void *cls, MHD_ValueKind, const char *key, const char *value)
{
    auto *scan = static_cast<LengthScan *>(cls);
    if (qstricmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) {
        scan->chunked = true;
        return MHD_YES;
    }
    if (qstricmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) != 0)
        return MHD_YES;
    const QByteArrayView text = trimmed(QByteArrayView(value ? value : ""));
    // At most 18 digits are read, which cannot overflow 64 bits. A sign, a comma or a letter makes
    // the value unusable.
    qint64 parsed = -1;
    if (!text.isEmpty() && text.size() <= 18
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        parsed = text.toLongLong();
    // Two headers of 5 give 5, while 5 and then 7 give -1.
    if (scan->any_header && parsed != scan->length)
        parsed = -1;
    // Once unusable, the length stays so: a third header of 7 after 5 and 7 does not bring it
    // back.
    scan->length = (scan->any_header && scan->length < 0) ? -1 : parsed;
    scan->any_header = true;
    return MHD_YES;
}

// The refusal counts as one failed photo, in JSON or as a page depending on what the request asked
// for. A 403 shows the expired page; other statuses show the result page, whose token lets the
// phone try again.
Answer refusal_post(const State &state, const Request &request, unsigned status, const char *error)
{
    if (request.json)
        return {status, APPLICATION_JSON, counts_json(0, 1, error)};
    const QString page = status == MHD_HTTP_FORBIDDEN ? expired_page(state.options.text)
                                                      : result_page(0, 1, request.token, state.options.text);
    return {status, TEXT_HTML, page.toUtf8()};
}

// The answer table down to the length check; none for a POST whose body is
// to be read.
std::optional<Answer> answer_before_body(
    const State &state, Request &request, const char *method, const QString &peer, const LengthScan &scan)
{
    const bool is_get = std::strcmp(method, MHD_HTTP_METHOD_GET) == 0;
    const bool is_post = std::strcmp(method, MHD_HTTP_METHOD_POST) == 0;
    const qsizetype q = request.target.indexOf('?');
    const QByteArrayView path = QByteArrayView(request.target).first(q < 0 ? request.target.size() : q);
    const QByteArrayView query = q < 0 ? QByteArrayView() : QByteArrayView(request.target).sliced(q + 1);

    // The checks run in a fixed order: method, peer, path, token, length. A peer that is not
    // admitted therefore learns nothing about paths or tokens.
    if (!is_get && !is_post)
        return Answer {MHD_HTTP_NOT_IMPLEMENTED, TEXT_PLAIN, "not implemented"};
    if (!state.peer_filter(peer)) {
        qCWarning(lcUploadServer).noquote() << "拒絕非區網來源的上傳請求：" + peer;
        return Answer {MHD_HTTP_FORBIDDEN, TEXT_PLAIN, "forbidden"};
    }
    if (is_get && path != "/")
        return Answer {MHD_HTTP_NOT_FOUND, TEXT_PLAIN, "not found"};
    if (is_post && path != "/upload")
        return Answer {MHD_HTTP_NOT_FOUND, TEXT_PLAIN, "not found"};

    // Stored in the request because the refusal page, and later the saving of the files, need it.
    request.token = query_value(query, "token");
    const auto session = state.pairing_copy();
    const bool valid = session && session->is_valid(request.token, state.now());
    if (is_get) {
        if (!valid)
            return Answer {MHD_HTTP_FORBIDDEN, TEXT_HTML, expired_page(state.options.text).toUtf8()};
        return Answer {MHD_HTTP_OK, TEXT_HTML, upload_page(request.token, state.options.text).toUtf8()};
    }

    // The presence of a value counts, not its meaning: "json=0" asks for JSON as well. It is set
    // before the first refusal so that this one takes the right form too.
    request.json = !query_value(query, JSON_QUERY_KEY.data()).isEmpty();
    if (!valid)
        return refusal_post(state, request, MHD_HTTP_FORBIDDEN, "expired");
    // An absent, unreadable or zero length gets the same refusal as one that is too large. A body
    // of exactly max_upload_bytes is admitted.
    if (scan.chunked || scan.length <= 0 || scan.length > state.options.max_upload_bytes)
        return refusal_post(state, request, MHD_HTTP_CONTENT_TOO_LARGE, "too_large");
    return std::nullopt;
}

Connection *connection_of(MHD_Connection *connection)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Connection *>(info->socket_context) : nullptr;
}

// Runs f under the connection lock, since the watchdog reads the same pace from its own thread; f
// should therefore be short. Without a Connection it does nothing.
template <typename F> void with_pace(const State &state, MHD_Connection *connection, F &&f)
{
    if (Connection *c = connection_of(connection)) {
        std::lock_guard lock(state.connections_mutex);
        f(c->pace);
    }
}

// The library calls this once when the headers are in, then once per body chunk, and a last time
// with size 0. An answer is queued either on the first call or on the last.
MHD_Result on_request(void *cls, MHD_Connection *connection, const char *, const char *method, const char *,
    const char *upload_data, size_t *upload_data_size, void **req_cls)
{
    auto *state = static_cast<State *>(cls);
    auto *request = static_cast<Request *>(*req_cls);
    if (!request)
        return MHD_NO;

    // Later calls of a POST admitted on its first call: the body.
    if (request->expected > 0) {
        if (*upload_data_size > 0) {
            // Setting the size to 0 afterwards tells the library that the whole chunk was taken;
            // otherwise it would offer the rest again.
            request->body.append(upload_data, qsizetype(*upload_data_size));
            *upload_data_size = 0;
            const double now = state->pace_now();
            with_pace(*state, connection, [&](RequestPace &pace) { pace.received(now, request->body.size()); });
            return MHD_YES;
        }
        // The phone has done its part; from here on a slow save must not be mistaken for a slow
        // sender.
        with_pace(*state, connection, [](RequestPace &pace) { pace.finish(); });
        // A body shorter than its length never gets here: the library ends
        // such a request without a final call, so nothing half-read is stored.
        if (request->body.size() != request->expected)
            return MHD_NO;
        const MultipartFiles parts = parse_multipart_files(request->content_type, request->body);
        // The parts hold their own copies, so the raw body is released before the saving starts
        // rather than keeping both in memory.
        request->body.clear();
        request->body.squeeze();
        auto [saved, failed] = state->handle_uploaded(parts.files, request->token);
        // Files over the part limit were never handed to the save callback, but the phone is told
        // that they failed.
        failed += parts.dropped;
        if (request->json)
            return respond(connection, MHD_HTTP_OK, APPLICATION_JSON, counts_json(saved, failed));
        return respond(connection, MHD_HTTP_OK, TEXT_HTML,
            result_page(saved, failed, request->token, state->options.text).toUtf8());
    }

    request->headers_seen = true;
    const qsizetype q = request->target.indexOf('?');
    qCDebug(lcUploadServer).noquote() << "upload-server" << method
                                      << QString::fromLatin1(request->target.first(q < 0 ? request->target.size() : q));
    LengthScan scan;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &scan_header, &scan);
    const std::optional<Answer> answer = answer_before_body(*state, *request, method, peer_address(connection), scan);
    if (answer) {
        // The wait for the phone's data is over, so the watchdog leaves the connection alone while
        // the answer goes out.
        with_pace(*state, connection, [](RequestPace &pace) { pace.finish(); });
        // Given before any body byte is read.
        if (scan.chunked || scan.length > 0)
            mark_drain(connection);
        return respond(connection, answer->status, answer->content_type, answer->body);
    }

    // Admitted: read the body, no response yet (the library sends any
    // "100 Continue" after this first call).
    const char *content_type = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
    request->content_type = content_type ? QByteArray(content_type) : QByteArray();
    // answer_before_body let this request through, so the length is above 0 and within the limit.
    // Later calls now take the body branch.
    request->expected = scan.length;
    request->body.reserve(qsizetype(scan.length));
    const double now = state->pace_now();
    with_pace(*state, connection, [&](RequestPace &pace) { pace.headers_done(now, scan.length); });
    return MHD_YES;
}

// The request whose headers this connection thread is reading (one
// connection per thread), for the length hook below.
thread_local MHD_Connection *reading_connection = nullptr;
thread_local Request *reading_request = nullptr;

// Called as soon as the request line is read, before the headers. The returned Request becomes
// *req_cls in on_request and belongs to this request until on_completed deletes it.
void *on_uri(void *, const char *uri, MHD_Connection *connection)
{
    auto *request = new Request;
    request->target = QByteArray(uri ? uri : "");
    reading_connection = connection;
    reading_request = request;
    return request;
}

void on_completed(void *, MHD_Connection *, void **req_cls, MHD_RequestTerminationCode)
{
    auto *request = static_cast<Request *>(*req_cls);
    // Clears the thread's pointers before the delete, so a later library message on this thread
    // cannot reach a request that is gone.
    if (request == reading_request) {
        reading_connection = nullptr;
        reading_request = nullptr;
    }
    delete request;
    *req_cls = nullptr;
}

// Shuts both directions and wakes a thread blocked on the socket. The descriptor stays open,
// because the library still owns it and closes it itself.
void close_socket_hard(MHD_socket fd)
{
#ifndef Q_OS_WIN
    ::shutdown(fd, SHUT_RDWR);
#else
    ::shutdown(fd, SD_BOTH);
#endif
}

// Called by the library when a connection opens and again when it ends; it creates and deletes the
// Connection in step with that.
void on_connection(void *cls, MHD_Connection *connection, void **socket_context, MHD_ConnectionNotificationCode code)
{
    auto *server = static_cast<State *>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        auto *opened = new Connection(server->pace_now());
        const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        // Filled in before the entry is listed, so the watchdog never sees a half-built one.
        opened->fd = info ? info->connect_fd : MHD_INVALID_SOCKET;
        std::lock_guard lock(server->connections_mutex);
        server->connections.push_back(opened);
        *socket_context = opened;
        return;
    }
    auto *closing = static_cast<Connection *>(*socket_context);
    *socket_context = nullptr;
    if (closing) {
        // Waits for a running watchdog pass to end. After the removal no other thread can reach
        // the pointer, so the delete below is sound.
        std::lock_guard lock(server->connections_mutex);
        std::erase(server->connections, closing);
    }
    if (closing && closing->drain) {
#ifndef Q_OS_WIN
        const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (info) {
            // The library closes its descriptor right after this call; a
            // duplicate keeps the socket open for the drain.
            // Bounded, so a flood of refused uploads cannot pile up threads.
            if (active_drains.fetch_add(1) < MAX_DRAINS) {
                // fetch_add returns the count before the addition: with 15 drains running this one
                // starts, with 16 it does not. The duplicate belongs to drain_and_close from here
                // on.
                const int fd = ::dup(info->connect_fd);
                if (fd >= 0) {
                    reaper().run([fd] {
                        drain_and_close(fd);
                        --active_drains;
                    });
                } else {
                    // No drain was started, so its slot is given back.
                    --active_drains;
                }
            } else {
                // Over the limit the connection is simply closed without a drain.
                --active_drains;
            }
        }
#endif
    }
    delete closing;
}

// Cuts every connection that fell behind its pace; the library then sees the
// peer gone and closes it unanswered, as after a silence.
void watch_connections(State *state)
{
#ifndef Q_OS_WIN
    // The name has 15 characters, the longest Linux accepts for a thread.
    pthread_setname_np(pthread_self(), "upload-watchdog");
#endif
    // Held except during the wait, so the list and the sockets in it stay put while a pass runs.
    std::unique_lock lock(state->connections_mutex);
    while (!state->watchdog_stop) {
        // stop wakes it early. A wake without cause does no harm, since it only leads to one more
        // check.
        state->watchdog_wake.wait_for(lock, std::chrono::milliseconds(WATCHDOG_TICK_MS));
        if (state->watchdog_stop)
            break;
        const double now = state->pace_now();
        for (Connection *c : state->connections) {
            if (c->cut || !c->pace.overdue(now))
                continue;
            // The entry stays in the list; on_connection removes it when the library has noticed
            // the closed socket.
            c->cut = true;
            close_socket_hard(c->fd);
            qCDebug(lcUploadServer).noquote() << "upload-server dropped a connection that fell behind its pace";
        }
    }
}

// The C locale keeps the day and month names English whatever the system language, as HTTP
// requires.
QByteArray http_date()
{
    return QLocale::c()
        .toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// The library refuses a Content-Length it cannot read (or one past 64 bits)
// while parsing the headers, before the access handler runs, with an answer
// whose status line and headers come twice. Its error line comes first, on
// the connection's own thread: the refusal of the answer table goes out
// there and then, and the library's own answer meets a closed side.
void answer_unusable_length(State &state)
{
    // Answers once per request, and only on a thread that is still reading headers.
    if (!reading_connection || !reading_request || reading_request->headers_seen)
        return;
    MHD_Connection *connection = reading_connection;
    Request &request = *reading_request;
    request.headers_seen = true;
    // Goes through the table as a POST with a default scan. Its length of -1 is refused at the
    // length check at the latest, so the earlier refusals (peer, path, token) keep their
    // precedence.
    const std::optional<Answer> answer
        = answer_before_body(state, request, MHD_HTTP_METHOD_POST, peer_address(connection), LengthScan {});
    const MHD_ConnectionInfo *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (!answer || !info)
        return;
    with_pace(state, connection, [](RequestPace &pace) { pace.finish(); });
    // Written by hand since the library is in the middle of its own refusal and cannot queue a
    // response from here.
    const QByteArray raw = "HTTP/1.0 " + QByteArray::number(answer->status) + ' '
        + MHD_get_reason_phrase_for(answer->status) + "\r\nDate: " + http_date()
        + "\r\nConnection: close\r\nContent-Type: " + answer->content_type
        + "\r\nContent-Length: " + QByteArray::number(answer->body.size()) + "\r\n\r\n" + answer->body;
#ifndef Q_OS_WIN
    for (qsizetype sent = 0; sent < raw.size();) {
        // A send may take just part of the data, so the loop continues from what went out.
        // MSG_NOSIGNAL turns a closed peer into an error instead of a signal that would end the
        // program.
        const ssize_t n = ::send(info->connect_fd, raw.constData() + sent, size_t(raw.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += n;
    }
    ::shutdown(info->connect_fd, SHUT_WR);
#endif
    // A body may be on its way; the phone reads the answer, not a reset.
    mark_drain(connection);
}

// The library expects the length after unescaping; leaving the text untouched means returning its
// full length.
size_t keep_raw(void *, MHD_Connection *, char *s)
{
    // Paths are compared as sent and queries decoded by our own rules.
    return std::strlen(s);
}

// Receives the library's messages on the thread that raised them, which is why the thread-local
// request belongs to the right connection.
void on_library_log(void *cls, const char *format, va_list args)
{
    const std::string_view text(format);
    // Compares the format string, not the finished message, so this depends on the library's
    // wording. With other wording its own refusal would go out.
    if (text.starts_with("Failed to parse `Content-Length'") || text.starts_with("Too large value of 'Content-Length'"))
        answer_unusable_length(*static_cast<State *>(cls));
    char line[512];
    // Longer messages are cut to 511 characters.
    std::vsnprintf(line, sizeof line, format, args);
    qCDebug(lcUploadServer).noquote() << "upload-server" << QString::fromUtf8(line).trimmed();
}

}  // namespace

PhotoUploadServer::PhotoUploadServer(SavePhoto save, OnSaved on_saved, UploadServerOptions options)
    : _state(std::make_shared<State>())
{
    _state->save = std::move(save);
    _state->on_saved = std::move(on_saved);
    _state->options = std::move(options);
    // Reads from the stored options, since the parameter has already been moved from.
    _state->peer_filter = _state->options.peer_filter ? _state->options.peer_filter : is_private_address;
    // Until start has run, port() reports the requested port, which may be 0.
    _state->bound_port = _state->options.port;
}

PhotoUploadServer::~PhotoUploadServer()
{
    stop();
}

// Binds and starts serving, or throws a RuntimeError and leaves the server stopped. A call while
// it is already running does nothing.
void PhotoUploadServer::start()
{
    if (_state->daemon)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(_state->options.port);
    // The host must be a numeric IPv4 address; names are not resolved.
    if (::inet_pton(AF_INET, _state->options.host.toLatin1().constData(), &address.sin_addr) != 1)
        throw RuntimeError(QStringLiteral("invalid bind address: ") + _state->options.host);
    // MHD_USE_ITC is needed for MHD_quiesce_daemon in stop, and MHD_USE_ERROR_LOG for the messages
    // on_library_log waits for.
    const unsigned flags
        = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG;
    // Cleared so that an old error is not reported as the cause of a failed start.
    errno = 0;
    MHD_Daemon *daemon
        = MHD_start_daemon(flags, 0, nullptr, nullptr, &on_request, _state.get(), MHD_OPTION_EXTERNAL_LOGGER,
            &on_library_log, _state.get(), MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_CONNECTION_LIMIT,
            unsigned(MAX_CONNECTIONS), MHD_OPTION_PER_IP_CONNECTION_LIMIT, unsigned(MAX_CONNECTIONS_PER_ADDRESS),
            MHD_OPTION_CONNECTION_TIMEOUT, unsigned(_state->options.socket_timeout_seconds),
            MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(MAX_HEADER_BYTES), MHD_OPTION_URI_LOG_CALLBACK, &on_uri, nullptr,
            MHD_OPTION_NOTIFY_COMPLETED, &on_completed, nullptr, MHD_OPTION_NOTIFY_CONNECTION, &on_connection,
            _state.get(), MHD_OPTION_UNESCAPE_CALLBACK, &keep_raw, nullptr, MHD_OPTION_END);
    if (!daemon) {
        // Read at once, before other calls can overwrite it.
        const int code = errno;
        throw RuntimeError(code
                ? QString::fromLocal8Bit(std::strerror(code))
                : QStringLiteral("cannot listen on %1:%2").arg(_state->options.host).arg(_state->options.port));
    }
    // With port 0 the system picks a free one, so the real number is asked for here.
    const MHD_DaemonInfo *info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    _state->bound_port = info ? info->port : _state->options.port;
    _state->daemon = daemon;
    _state->watchdog_stop = false;
    // Connections accepted before this point are already in the list and are checked on the first
    // pass.
    _state->watchdog = std::thread(&watch_connections, _state.get());
}

bool PhotoUploadServer::is_serving() const
{
    return _state->daemon != nullptr;
}

// Keeps the last bound port after stop.
quint16 PhotoUploadServer::port() const
{
    return _state->bound_port;
}

const PageText &PhotoUploadServer::text() const
{
    return _state->options.text;
}

// Replaces the current pairing, so the previous code stops working at once. Returns the token and
// the address for the pairing code.
std::pair<QString, QString> PhotoUploadServer::begin_pairing(const QString &kind, qint64 target_id)
{
    PairingSession session {new_token(), kind, target_id, _state->now() + _state->options.ttl_seconds};
    const QString token = session.token;
    {
        QMutexLocker lock(&_state->mutex);
        _state->pairing = std::move(session);
    }
    // Built after the lock is released, because looking up the LAN address may block for a moment.
    return {token, upload_url(token)};
}

// New requests are refused from here on; an upload already being saved continues with its copy of
// the session.
void PhotoUploadServer::end_pairing()
{
    QMutexLocker lock(&_state->mutex);
    _state->pairing.reset();
}

// An empty host means the address of the default route; pass one of lan_ip_candidates to use
// another interface.
QString PhotoUploadServer::upload_url(const QString &token, const QString &host) const
{
    return QStringLiteral("http://%1:%2/?token=%3").arg(host.isEmpty() ? lan_ip() : host).arg(port()).arg(token);
}

bool PhotoUploadServer::is_token_valid(const QString &token) const
{
    const auto session = _state->pairing_copy();
    return session && session->is_valid(token, _state->now());
}

std::optional<PairingSession> PhotoUploadServer::current_pairing() const
{
    return _state->pairing_copy();
}

std::pair<int, int> PhotoUploadServer::handle_uploaded(const QList<UploadedFile> &files, const QString &token)
{
    return _state->handle_uploaded(files, token);
}

// Can be called more than once, and start may follow it. It returns after STOP_WAIT_MS at the
// latest for the shutdown itself, even if a save callback is still running.
void PhotoUploadServer::stop()
{
    // Taken out first, so is_serving is false at once and a second call finds nothing to stop.
    MHD_Daemon *daemon = std::exchange(_state->daemon, nullptr);
    if (_state->watchdog.joinable()) {
        {
            // Changing the flag under the mutex keeps the watchdog from missing the wake-up
            // between its check and its wait.
            std::lock_guard lock(_state->connections_mutex);
            _state->watchdog_stop = true;
        }
        _state->watchdog_wake.notify_all();
        _state->watchdog.join();
    }
    if (daemon) {
        // New connections are refused at once; the rest of the shutdown
        // waits on connections still answering, so it runs beside us and
        // keeps the state alive until they are done.
        const MHD_socket listener = MHD_quiesce_daemon(daemon);
        if (listener != MHD_INVALID_SOCKET) {
#ifndef Q_OS_WIN
            ::close(listener);
#else
            ::closesocket(listener);
#endif
        }
        // Shared because std::function needs a copyable callable and a promise cannot be copied.
        // It also outlives this call if the wait below times out.
        auto finished = std::make_shared<std::promise<void>>();
        std::future<void> done = finished->get_future();
        reaper().run([daemon, keep = _state, finished] {
            MHD_stop_daemon(daemon);
            finished->set_value();
        });
        // The result is not looked at: after a timeout the shutdown goes on in the Reaper thread.
        done.wait_for(std::chrono::milliseconds(STOP_WAIT_MS));
    }
    // Comes last, so uploads that finish within the wait are still stored. Later ones find no
    // pairing and count as failed.
    end_pairing();
}

// Counts connections until the library reports them closed, including ones the watchdog has
// already cut.
int PhotoUploadServer::open_connections() const
{
    std::lock_guard lock(_state->connections_mutex);
    return int(_state->connections.size());
}

// Blocks until pending shutdowns and drains have ended. Call it after stop and before destroying
// what the save callbacks use, since a shutdown that outlasted the wait may still be inside one.
void join_upload_server_threads()
{
    reaper().join_all();
}

}  // namespace tolvane
