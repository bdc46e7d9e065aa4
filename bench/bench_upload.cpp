// The upload server's hot paths: splitting a 30 MiB body (an honest one and a
// hostile one), and a full-size phone photo posted over loopback. Each beside
// its floor: one plain delimiter search, and the photo store's own ingest.
#include "services/attachments.h"
#include "services/upload_server.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace tolvane;

// Built on the first call and kept. The benchmarks fetch it before their loops, so the building is
// not timed.
const QByteArray &one_file_body()
{
    static const QByteArray body = []() -> QByteArray {
        const QByteArray head
            = "--b0UNDARY\r\nContent-Disposition: form-data; name=\"photos\"; filename=\"a.jpg\"\r\n\r\n";
        const QByteArray tail = "\r\n--b0UNDARY--\r\n";
        // The content fills what the head and tail leave, which makes the whole body exactly
        // MAX_UPLOAD_BYTES long.
        QByteArray content(MAX_UPLOAD_BYTES - head.size() - tail.size(), '\0');
        quint32 x = 12345;
        for (char &c : content) {
            // A linear congruential generator that relies on quint32 wrapping at 2^32. The top
            // byte is used because the low bits of such a generator repeat after very short
            // periods. The first step gives x = 87628868, so the first byte is 5. With bytes this
            // mixed, the ten-character delimiter is very unlikely to turn up inside the content.
            x = x * 1664525u + 1013904223u;
            c = char(x >> 24);
        }
        return head + content + tail;
    }();
    return body;
}

const QByteArray &hostile_body()
{
    // With x as the boundary, a delimiter starts at every third byte, and there are no headers or
    // line breaks between them. A body of 30 MiB holds 10,485,760 of them, so work done per
    // delimiter dominates here, while the other body mostly measures plain scanning.
    static const QByteArray body = QByteArray("--x").repeated(MAX_UPLOAD_BYTES / 3);
    return body;
}

// Counts the matches that do not overlap: "--x--x" gives 2. The delimiter must not be empty, since
// an empty pattern matches without moving forward and the loop would not end.
std::size_t floor_search(const QByteArray &body, const QByteArray &delimiter)
{
    // A view, so the large body is searched in place and not copied.
    const std::string_view hay(body.constData(), size_t(body.size()));
    const std::boyer_moore_horspool_searcher searcher(delimiter.cbegin(), delimiter.cend());
    std::size_t hits = 0;
    for (auto it = hay.begin();;) {
        const auto [found, end] = searcher(it, hay.end());
        if (found == hay.end())
            break;
        ++hits;
        // Resumes behind the match; a failed search returns the end of the range, which is the
        // exit above.
        it = end;
    }
    return hits;
}

void BM_ParseOneFile(benchmark::State &state)
{
    const QByteArray &body = one_file_body();
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_multipart_files("multipart/form-data; boundary=b0UNDARY", body));
    // Turns the time into bytes per second, so a parse and its floor can also be compared as
    // throughput.
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseOneFile)->Unit(benchmark::kMillisecond);

void BM_ParseOneFileFloor(benchmark::State &state)
{
    const QByteArray &body = one_file_body();
    // The floor takes the delimiter as it stands in the body, with the two hyphens that the
    // boundary parameter of the content type leaves out.
    for (auto _ : state)
        benchmark::DoNotOptimize(floor_search(body, "--b0UNDARY"));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseOneFileFloor)->Unit(benchmark::kMillisecond);

void BM_ParseHostile(benchmark::State &state)
{
    const QByteArray &body = hostile_body();
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_multipart_files("multipart/form-data; boundary=x", body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseHostile)->Unit(benchmark::kMillisecond);

void BM_ParseHostileFloor(benchmark::State &state)
{
    const QByteArray &body = hostile_body();
    for (auto _ : state)
        benchmark::DoNotOptimize(floor_search(body, "--x"));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseHostileFloor)->Unit(benchmark::kMillisecond);

// Camera-like grain, so the JPEG is as large as a phone's (some megabytes).
void add_sensor_noise(QImage &image)
{
    // An xorshift generator: the seed must not be zero, because zero shifts and xors to zero for
    // ever.
    quint32 x = 2463534242u;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a line as QRgb needs a 32-bit format, which phone_photo provides with
        // Format_RGB32.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int i = 0; i < image.width(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            // The shift lies between -12 and 12 and is the same for the three channels, so the
            // grain changes brightness more than hue. Clamping keeps a channel from wrapping: 250
            // + 12 becomes 255.
            const int d = int(x % 25) - 12;
            const QRgb c = line[i];
            line[i] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
        }
    }
}

const QByteArray &phone_photo()
{
    static const QByteArray bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(30, 90, 160));
        gradient.setColorAt(1, QColor(230, 200, 120));
        // A new QImage holds undefined pixels; the gradient covers all of them before anything
        // else is drawn.
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 400; ++i)
            painter.fillRect((i * 997) % 3900, (i * 613) % 2900, 80, 60, QColor::fromHsv((i * 37) % 360, 180, 200));
        // Painting ends before add_sensor_noise writes to the pixels directly.
        painter.end();
        add_sensor_noise(image);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return out;
    }();
    return bytes;
}

// Sends one request on a connection of its own and returns the whole answer, headers included. It
// reads until the peer closes the connection, so the server has to close after answering. A failed
// connection comes back as an empty answer, which post_photo then reports as an error.
QByteArray post_once(quint16 port, const QByteArray &request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    for (qsizetype sent = 0; sent < request.size();) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the peer into an error return, where SIGPIPE would end the process.
        const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, n);
    ::close(fd);
    return answer;
}

void post_photo(benchmark::State &state, const SavePhoto &save)
{
    PhotoUploadServer server(save, {}, [] {
        UploadServerOptions options;
        options.host = QStringLiteral("127.0.0.1");
        return options;
    }());
    server.start();
    const QString token = server.begin_pairing(QString(KIND_WORK_ORDER), 1).first;
    const QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"photos\"; filename=\"p.jpg\"\r\n\r\n"
        + phone_photo() + "\r\n--B--\r\n";
    // Content-Length counts the body alone, so it is taken from the finished body. The request is
    // assembled once, and an iteration covers connecting, sending, saving and reading the answer.
    const QByteArray request = "POST /upload?json=1&token=" + token.toLatin1()
        + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    for (auto _ : state) {
        const QByteArray answer = post_once(server.port(), request);
        if (!answer.endsWith(R"({"saved": 1, "failed": 0})"))
            state.SkipWithError("upload not saved");
    }
    state.counters["photo_bytes"] = double(phone_photo().size());
}

void BM_PostPhotoOverLoopback(benchmark::State &state)
{
    post_photo(
        state, [](const QString &, qint64 id, const QByteArray &bytes) { return save_attachment_file(id, bytes); });
}
// Real time, because the server's work does not run on the benchmark's thread and its CPU time
// would leave that work out.
BENCHMARK(BM_PostPhotoOverLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

// The server's own share: the same request with a save that stores nothing.
void BM_PostPhotoTransportOnly(benchmark::State &state)
{
    post_photo(state, [](const QString &, qint64, const QByteArray &bytes) { return QString::number(bytes.size()); });
}
BENCHMARK(BM_PostPhotoTransportOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostPhotoFloor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(save_attachment_file(1, phone_photo()));
}
BENCHMARK(BM_PostPhotoFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor on a fresh thread, as each request runs: the gap to the floor
// above is the new thread's first touch of the decode buffers.
void BM_PostPhotoFloorOnNewThread(benchmark::State &state)
{
    for (auto _ : state) {
        // Starting and joining the thread are inside the iteration, so their cost counts too.
        std::thread worker([] { benchmark::DoNotOptimize(save_attachment_file(1, phone_photo())); });
        worker.join();
    }
}
BENCHMARK(BM_PostPhotoFloorOnNewThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    // Set before the application object and the benchmarks exist, so later lookups see it. The
    // directory is deleted with its contents when data goes out of scope.
    qputenv("LOCALAPPDATA", data.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Called while app and the temporary directory still exist; both are destroyed on return.
    join_upload_server_threads();
    return 0;
}
