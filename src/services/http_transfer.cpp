/*
 * Runs one blocking HTTP request at a time on the calling thread, following redirects itself
 * instead of leaving them to curl. Each hop checks the abort flag, parses and vets the address,
 * sets up a fresh curl handle and performs it; on_write and on_progress run inside that call and
 * reach the request through a Transfer. An answer with any status returns normally, while trouble
 * in curl, a refused address or an abort is thrown. The abort flag is shared by all threads and
 * ends running transfers as well as later ones.
 */
#include "services/http_transfer.h"

#include <QHostAddress>
#include <QtGlobal>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace tolvane {

namespace {

// Set by abort_all_transfers and never cleared, so after an abort every later http_request in the
// process throws.
std::atomic_bool g_aborted {false};

struct CurlDeleter {
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

// What the two curl callbacks share. Both pointers are borrowed and must stay valid until
// curl_easy_perform returns; body fills only when the request has no sink.
struct Transfer {
    CURL *handle = nullptr;
    const HttpRequest *request = nullptr;
    std::string body;
};

// Returning a number other than the bytes offered makes curl fail the transfer, which is how a
// sink that returns false ends in an HttpTransferError. The bodies of error answers such as 404
// reach the sink too, so a caller must look at the status before using what it received.
size_t on_write(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    // The body of a redirect hop is not the answer.
    if (transfer->request->follow_redirects && status >= 300 && status < 400)
        return bytes;
    if (transfer->request->sink)
        return transfer->request->sink(data, bytes) ? bytes : 0;
    transfer->body.append(data, bytes);
    return bytes;
}

// curl calls this about once a second even while nothing arrives, so an
// abort never waits for a time-out.
int on_progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero result makes curl_easy_perform return an error, which http_request throws.
    const auto *transfer = static_cast<const Transfer *>(user);
    const std::atomic_bool *cancel = transfer->request->cancel;
    return g_aborted.load() || (cancel && cancel->load()) ? 1 : 0;
}

std::string failure_text(CURLcode code, const char *detail)
{
    std::string text = curl_easy_strerror(code);
    if (detail && *detail)
        text += std::string(": ") + detail;
    return text;
}

}  // namespace

void init_network()
{
    static std::once_flag once;
    // Threads arriving together wait here until the first one has finished the set-up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void abort_all_transfers()
{
    g_aborted.store(true);
}

bool transfers_aborted()
{
    return g_aborted.load();
}

namespace {

struct UrlDeleter {
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};
struct CurlFree {
    void operator()(char *text) const { curl_free(text); }
};

// Gives an empty text when the part is absent. Lower case lets the callers compare schemes and
// hosts without regard to case.
QString url_part(CURLU *url, CURLUPart part)
{
    char *raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK)
        return {};
    // curl allocated this text, so it must be released with curl_free.
    const std::unique_ptr<char, CurlFree> text(raw);
    return QString::fromUtf8(raw).toLower();
}

// Parsed by curl itself, so the host checked is the host connected to.
std::unique_ptr<CURLU, UrlDeleter> parse_allowed(const QString &address)
{
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.toUtf8().constData(), 0) != CURLUE_OK)
        return nullptr;
    const QString scheme = url_part(url.get(), CURLUPART_SCHEME);
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme != QLatin1String("http"))
        return nullptr;
    // curl keeps the brackets of an IPv6 host, but QHostAddress wants the bare address: "[::1]"
    // becomes "::1".
    QString host = url_part(url.get(), CURLUPART_HOST);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (host == QLatin1String("localhost"))
        return url;
    // No name is looked up here: besides localhost, only a literal loopback address passes, even
    // if another name would resolve to one.
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback() ? std::move(url) : nullptr;
}

}  // namespace

bool allowed_address(const QString &url)
{
    return parse_allowed(url) != nullptr;
}

HttpResponse http_request(const HttpRequest &request)
{
    init_network();
    QString url = request.url;
    for (int hop = 0;; ++hop) {
        if (transfers_aborted())
            throw HttpTransferError("transfer aborted");
        // Declared before the curl handle so that it is destroyed after it; the handle uses this
        // parsed address during the transfer.
        const std::unique_ptr<CURLU, UrlDeleter> parsed = parse_allowed(url);
        if (!parsed)
            throw HttpTransferError("refused address (https only): " + url.toStdString());

        const std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
        if (!handle)
            throw HttpTransferError("curl_easy_init failed");
        CURL *curl = handle.get();
        // New for each hop, so nothing collected from an earlier hop remains in the body.
        Transfer transfer {curl, &request, {}};
        char detail[CURL_ERROR_SIZE] = {};
        // Plain http is reachable only through the loopback rule above.
        const bool loopback_http = url_part(parsed.get(), CURLUPART_SCHEME) == QLatin1String("http");

        curl_easy_setopt(curl, CURLOPT_CURLU, parsed.get());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, loopback_http ? "http" : "https");
        // With this on, curl would follow a redirect without passing parse_allowed. The loop does
        // it instead, so each new address is vetted first.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
#ifdef Q_OS_WIN
        // Verified against the system's certificate store; no bundle ships with the program.
        curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
#endif
        // Keeps curl from using signals for time-outs, which do not mix with worker threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // curl reads numeric options as long through variable arguments, hence the long fields and
        // the L suffixes.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connect_timeout_s);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.low_speed_time_s);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        // curl calls the progress function only while this is zero; without it neither abort flag
        // would be seen during a transfer.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &on_progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tolvane");

        std::unique_ptr<curl_slist, SlistDeleter> headers;
        if (request.method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // curl does not copy the body, so request.body must stay unchanged until the transfer
            // ends. The explicit size lets it hold zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            if (!request.content_type.isEmpty()) {
                const QByteArray header = "Content-Type: " + request.content_type;
                headers.reset(curl_slist_append(nullptr, header.constData()));
            }
            // No "Expect: 100-continue" round trip for a small body.
            headers.reset(curl_slist_append(headers.release(), "Expect:"));
            // The list is not copied either, which is why headers is declared outside this branch
            // and lives past the perform call.
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
        } else if (request.method != "GET") {
            // Other methods change only the verb; request.body is not sent for them.
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
        }

        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK)
            throw HttpTransferError(failure_text(code, detail));

        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char *location = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (request.follow_redirects && status >= 300 && status < 400 && location) {
            // Hop 0 is the first request, so ten redirects are followed and a redirect in answer
            // to the eleventh request throws.
            if (hop + 1 > MAX_REDIRECTS)
                throw HttpTransferError("too many redirects");
            // The text belongs to the curl handle, which is destroyed when this pass of the loop
            // ends, so it is copied first.
            url = QString::fromUtf8(location);
            continue;
        }
        return HttpResponse {status, std::move(transfer.body)};
    }
}

}  // namespace tolvane
