// Label output on the GUI thread's terms: a PDF run of many copies and one
// label composed from scratch, each beside a floor run in the same process.
// The floors: one encode plus three lines drawn on a canvas of the label's
// pixel size (aim: at most 3x), and a QPdfWriter drawing that canvas into
// every slot of a file replaced only when whole (aim: at most 2x), so both
// PDFs embed an image of one size.

#include "ratio_reporter.h"

#include "services/barcode/label_image.h"
#include "services/label_print.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <string>

using namespace tolvane;

namespace {

QTemporaryDir *out_dir = nullptr;

Item sample_item()
{
    Item item;
    item.sku = QStringLiteral("TOL-2412-0042");
    item.name = QStringLiteral("電解電容 100µF");
    item.spec = QStringLiteral("100µF / 25V 低阻抗");
    return item;
}

const LabelSpec &a4()
{
    return BUILTIN_LABEL_SPECS.back();
}

// One Code 128 encode straight through zint, drawn module by module.
QImage floor_symbol(const QByteArray &data)
{
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    QImage image((symbol->width + 20) * 2, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int x = 0; x < symbol->width; ++x) {
        if ((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1)
            painter.fillRect((10 + x) * 2, 0, 2, 100, Qt::black);
    }
    ZBarcode_Delete(symbol);
    return image;
}

// The barcode over the top half of the inner area, three lines below it.
QImage floor_label(QSize size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const int pad = 16;
    const int bar_height = (size.height() - 2 * pad) / 2;
    painter.drawImage(
        QRect(pad, pad, size.width() - 2 * pad, bar_height), floor_symbol(QByteArrayLiteral("TOL-2412-0042")));
    QFont font;
    font.setPixelSize(18);
    painter.setFont(font);
    const int top = pad + bar_height;
    painter.drawText(QPoint(40, top + 30), QStringLiteral("電解電容 100µF"));
    painter.drawText(QPoint(40, top + 60), QStringLiteral("100µF / 25V 低阻抗"));
    painter.drawText(QPoint(40, top + 90), QStringLiteral("TOL-2412-0042"));
    return canvas;
}

QSize label_pixels(const LabelSpec &spec)
{
    return QSize(qRound(spec.label_width_mm() * LABEL_PX_PER_MM), qRound(spec.label_height_mm() * LABEL_PX_PER_MM));
}

void floor_pdf(const LabelSpec &spec, int copies, const QString &path)
{
    const QImage image = floor_label(label_pixels(spec));
    // Through a QSaveFile as ours: an earlier file stays until the new one is whole.
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(spec.page_width_mm(), spec.page_height_mm()), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const double px = 300 / 25.4;
    for (int i = 0; i < copies; ++i) {
        const int slot = i % spec.labels_per_page();
        if (i > 0 && slot == 0)
            writer.newPage();
        const QPointF corner = slot_top_left(spec, slot);
        painter.drawImage(
            QRectF(corner.x() * px, corner.y() * px, spec.label_width_mm() * px, spec.label_height_mm() * px), image);
    }
    painter.end();
    file.commit();
}

void register_pdf_pair(const char *sheet, const LabelSpec &spec, int copies)
{
    const std::string name = std::string("render_labels_pdf ") + sheet + " x" + std::to_string(copies);
    const QString path = out_dir->filePath(QString::fromStdString(std::to_string(copies)) + QStringLiteral(".pdf"));
    benchmark::RegisterBenchmark(name.c_str(), [spec, copies, path](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(render_labels_pdf({{sample_item(), copies}}, spec, path, DEFAULT_LABEL_TEMPLATE));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + " [floor]").c_str(), [spec, copies, path](benchmark::State &state) {
        for (auto _ : state)
            floor_pdf(spec, copies, path);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    out_dir = &dir;

    for (const int copies : {100, 10'000}) {
        register_pdf_pair("A4 90x50", a4(), copies);
        register_pdf_pair("roll 40x30", DEFAULT_LABEL_SPEC, copies);
    }
    benchmark::RegisterBenchmark("make_label default 40x30", [](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(make_label(sample_item(), DEFAULT_LABEL_TEMPLATE, 40, 30));
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("make_label default 40x30 [floor]", [](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(floor_label(label_pixels(DEFAULT_LABEL_SPEC)));
    })->Unit(benchmark::kMicrosecond);

    bench::RatioReporter reporter(" [floor]");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    out_dir = nullptr;
    return 0;
}
