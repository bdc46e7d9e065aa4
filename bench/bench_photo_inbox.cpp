// The inbox grid with 48 full-size phone photos staged: the refresh after one
// more arrives (the rest come from the thumbnail cache) and a cold refresh of
// all 49. Floors: the folder listing plus one bounded decode, and 49 bounded
// decodes.
#include "private_data.h"
#include "ui/photos/photo_inbox.h"
#include "ui/photos/photo_upload.h"
#include "ui/widgets/photo_strip.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <utime.h>

namespace {

using namespace tolvane;

constexpr int STAGED = 48;

// Camera-like grain, so the JPEG is as large as a phone's (some megabytes).
void add_sensor_noise(QImage &image)
{
    // The three shifts below form a 32-bit xorshift generator. Zero would stay zero for good, so
    // the start must not be zero; a fixed start gives the same grain in every run.
    quint32 x = 2463534242u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int i = 0; i < image.width(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            // x % 25 is 0 to 24, so d is -12 to 12. One d serves all three channels, and the clamp
            // matters near the ends: 250 + 12 is stored as 255.
            const int d = int(x % 25) - 12;
            const QRgb c = line[i];
            line[i] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
        }
    }
}

QByteArray phone_photo()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(1, QColor(230, 200, 120));
    painter.fillRect(image.rect(), gradient);
    // The multipliers scatter the blocks: i = 4 lands at x 3988 % 3900 = 88, y 2452, hue 148. The
    // moduli keep them inside the image, at most 3899 + 80 wide and 2899 + 60 high.
    for (int i = 0; i < 400; ++i)
        painter.fillRect((i * 997) % 3900, (i * 613) % 2900, 80, 60, QColor::fromHsv((i * 37) % 360, 180, 200));
    // Painting has to end before the pixel rows are written directly.
    painter.end();
    add_sensor_noise(image);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return out;
}

// Drawn and encoded at the first call, then shared, so the cost of 12 million noisy pixels is paid
// once per process.
const QByteArray &photo()
{
    static const QByteArray bytes = phone_photo();
    return bytes;
}

void stage_inbox()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; without the flag each call would add 48 more photos.
    static bool done = false;
    if (done)
        return;
    done = true;
    for (int i = 0; i < STAGED; ++i)
        save_pending_photo(photo());
}

// The newest file, given a fresh modification time so the cache misses it.
QString renew_one(const QString &path, qint64 &stamp)
{
    // File times are set in whole seconds, so the stamp moves on by one per call: two renewals
    // within one real second still differ.
    ++stamp;
    utimbuf times {time_t(stamp), time_t(stamp)};
    ::utime(QFile::encodeName(path).constData(), &times);
    return path;
}

void BM_RefreshAfterOneNew(benchmark::State &state)
{
    stage_inbox();
    const QString newest = save_pending_photo(photo());
    qint64 stamp = QDateTime::currentSecsSinceEpoch();
    PhotoInboxGrid grid(nullptr, false);
    for (auto _ : state) {
        state.PauseTiming();
        renew_one(newest, stamp);
        state.ResumeTiming();
        grid.refresh();
        // No event loop runs between iterations, so objects given to deleteLater are removed here,
        // inside the timed part, instead of piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Back to the 48 shared photos, so the next benchmark starts from the same inbox.
    delete_staged(newest);
}
BENCHMARK(BM_RefreshAfterOneNew)->Unit(benchmark::kMillisecond);

void BM_RefreshAfterOneNewFloor(benchmark::State &state)
{
    stage_inbox();
    const QString newest = save_pending_photo(photo());
    for (auto _ : state) {
        benchmark::DoNotOptimize(list_staged());
        benchmark::DoNotOptimize(load_oriented_pixmap(newest, THUMB_ICON_SIZE));
    }
    delete_staged(newest);
}
BENCHMARK(BM_RefreshAfterOneNewFloor)->Unit(benchmark::kMillisecond);

void BM_ColdRefresh(benchmark::State &state)
{
    stage_inbox();
    const QString newest = save_pending_photo(photo());
    PhotoInboxGrid grid(nullptr, false);
    for (auto _ : state) {
        // The pixmap cache is shared by the whole application and refilled by a refresh, so it is
        // emptied in each iteration.
        QPixmapCache::clear();
        grid.refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    delete_staged(newest);
}
BENCHMARK(BM_ColdRefresh)->Unit(benchmark::kMillisecond);

void BM_ColdRefreshFloor(benchmark::State &state)
{
    stage_inbox();
    const QString newest = save_pending_photo(photo());
    // Listed once outside the loop: this floor times the decodes alone.
    const QList<StagedPhoto> staged = list_staged();
    for (auto _ : state)
        for (const StagedPhoto &p : staged)
            benchmark::DoNotOptimize(load_oriented_pixmap(p.path, THUMB_ICON_SIZE));
    delete_staged(newest);
}
BENCHMARK(BM_ColdRefreshFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Qt reads the platform name when the application object is built, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bench::PrivateData data;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
