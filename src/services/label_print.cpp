/*
 * Lays out a print run on label sheets and writes it as a PDF. A run is a list of jobs;
 * for_each_label numbers its labels from zero, label_slot turns a number into a page and a slot,
 * and slot_top_left turns the slot into millimetres. render_labels_pdf checks the jobs first, then
 * draws label by label through a QSaveFile, so a failed or stopped run leaves an existing file in
 * place. The counting and layout helpers also cope with jobs and sheets that were never checked.
 */
#include "services/label_print.h"

#include "models/errors.h"
#include "services/barcode/label_image.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LabelPrint)
};

constexpr int PDF_DPI = 300;

// A roll has one label per page, so the page and the label share their size.
LabelSpec roll(const char *name, double width, double height)
{
    return LabelSpec({.name = QString::fromUtf8(name),
        .page_width_mm = width,
        .page_height_mm = height,
        .label_width_mm = width,
        .label_height_mm = height});
}

// The slot rectangle in device units, the bitmap fitted into it with its
// aspect ratio kept and centred.
QRectF fitted(const QRectF &slot, const QSize &image)
{
    // Also keeps the divisions below from dividing by zero.
    if (image.isEmpty())
        return {};
    // The smaller ratio makes both sides fit: a 100 x 100 image in a 400 x 200 slot is scaled by 2
    // and gets 100 units of space on the left and right.
    const double scale = std::min(slot.width() / image.width(), slot.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    return QRectF(slot.left() + (slot.width() - size.width()) / 2, slot.top() + (slot.height() - size.height()) / 2,
        size.width(), size.height());
}

}  // namespace

const QList<LabelSpec> BUILTIN_LABEL_SPECS {
    roll("熱感標籤捲 40×30mm", 40, 30),
    roll("熱感標籤捲 50×30mm", 50, 30),
    roll("熱感標籤捲 30×20mm", 30, 20),
    roll("熱感標籤捲 100×60mm", 100, 60),
    LabelSpec({.name = QStringLiteral("A4 貼紙 90×50mm（10 格）"),
        .page_width_mm = 210,
        .page_height_mm = 297,
        .label_width_mm = 90,
        .label_height_mm = 50,
        .columns = 2,
        .rows = 5,
        .margin_top_mm = 12,
        .margin_left_mm = 12,
        .gap_x_mm = 6,
        .gap_y_mm = 6}),
};

// Must stay below the list: objects in one source file are initialized in order of definition, and
// this one copies the list's first entry.
const LabelSpec DEFAULT_LABEL_SPEC = BUILTIN_LABEL_SPECS.front();

void check_jobs(const QList<LabelJob> &jobs)
{
    for (const LabelJob &job : jobs) {
        if (job.copies < 1)
            throw ValidationError(
                Tr::tr("標籤份數必須 ≥ 1（料件 %1 為 %2）").arg(job.item.sku, QString::number(job.copies)));
    }
    // Each job has at least one copy by now, so an empty list is the only way left to have no
    // label.
    if (jobs.isEmpty())
        throw ValidationError(Tr::tr("沒有要列印的標籤"));
}

QList<Item> expand_jobs(const QList<LabelJob> &jobs)
{
    QList<Item> items;
    for (const LabelJob &job : jobs) {
        for (int copy = 0; copy < job.copies; ++copy)
            items.append(job.item);
    }
    return items;
}

bool for_each_label(const QList<LabelJob> &jobs, const std::function<bool(const Item &, qint64)> &fn)
{
    qint64 i = 0;
    for (const LabelJob &job : jobs) {
        for (int copy = 0; copy < job.copies; ++copy) {
            // The number runs on across jobs and does not restart with each item.
            if (!fn(job.item, i++))
                return false;
        }
    }
    return true;
}

qint64 label_count(const QList<LabelJob> &jobs)
{
    qint64 total = 0;
    // Negative copies count as zero, which matches the loops above: copies of 2, -1 and 3 make 5
    // labels.
    for (const LabelJob &job : jobs)
        total += std::max(0, job.copies);
    return total;
}

LabelSlot label_slot(qint64 index, int per_page)
{
    // A per_page below 1 would otherwise divide by zero. With 10 per page, label 23 goes to page
    // 2, slot 3, both counted from 0.
    const qint64 per = std::max(1, per_page);
    return {index / per, static_cast<int>(index % per)};
}

QPointF slot_top_left(const LabelSpec &spec, int slot)
{
    // Slot 3 on the built-in A4 sheet is row 1, column 1: x = 12 + (90 + 6) = 108 mm and y = 12 +
    // (50 + 6) = 68 mm.
    const int columns = std::max(1, spec.columns());
    const int row = slot / columns;
    const int column = slot % columns;
    return {spec.margin_left_mm() + column * (spec.label_width_mm() + spec.gap_x_mm()),
        spec.margin_top_mm() + row * (spec.label_height_mm() + spec.gap_y_mm())};
}

QString render_labels_pdf(const QList<LabelJob> &jobs, const LabelSpec &spec, const QString &output_path,
    const LabelTemplate &template_, const LabelProgress &progress)
{
    check_jobs(jobs);
    const QString folder = QFileInfo(output_path).absolutePath();
    if (!QDir().mkpath(folder))
        throw RuntimeError(Tr::tr("無法建立資料夾 %1").arg(QDir::toNativeSeparators(folder)));

    // Writes to a temporary file until commit; leaving by an exception before that keeps the
    // earlier file.
    QSaveFile file(output_path);
    if (!file.open(QIODevice::WriteOnly))
        throw RuntimeError(
            Tr::tr("無法寫入 PDF 檔 %1：%2").arg(QDir::toNativeSeparators(output_path), file.errorString()));
    {
        // The writer has a block of its own so that it is finished and gone before the file is
        // committed.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Tolvane"));
        writer.setResolution(PDF_DPI);
        writer.setPageSize(QPageSize(QSizeF(spec.page_width_mm(), spec.page_height_mm()), QPageSize::Millimeter,
            QString(), QPageSize::ExactMatch));
        // The default 10 pt margins would shift every slot.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            throw RuntimeError(
                Tr::tr("無法寫入 PDF 檔 %1：%2").arg(QDir::toNativeSeparators(output_path), Tr::tr("無法開始繪製")));
        // Without it labels go in as JPEG and the bars turn grey at their edges.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        // The layout is in millimetres but the painter works in dots: at 300 dpi a millimetre is
        // about 11.8 of them.
        const double px_per_mm = writer.resolution() / 25.4;
        const int per_page = spec.labels_per_page();
        // One bitmap per SKU; drawing the same QImage again reuses its PDF object.
        QHash<QString, QImage> labels;
        const qint64 total = label_count(jobs);
        bool finished = false;
        try {
            finished = for_each_label(jobs, [&](const Item &item, qint64 i) {
                const int slot = label_slot(i, per_page).slot;
                // The writer starts with its first page open, so label 0 must not add another.
                if (i > 0 && slot == 0)
                    writer.newPage();
                // The SKU alone is the key: when two jobs share one, the bitmap made for the first
                // serves both.
                auto found = labels.find(item.sku);
                if (found == labels.end())
                    found = labels.insert(
                        item.sku, make_label(item, template_, spec.label_width_mm(), spec.label_height_mm()));
                const QPointF corner = slot_top_left(spec, slot);
                const QRectF target(corner.x() * px_per_mm, corner.y() * px_per_mm, spec.label_width_mm() * px_per_mm,
                    spec.label_height_mm() * px_per_mm);
                painter.drawImage(fitted(target, found->size()), *found);
                // A false answer counts as a stop even after the last label, and the file is then
                // not written.
                return !progress || progress(i + 1, total);
            });
        } catch (...) {
            // Painting must end while the writer still exists. The cancelled file is then
            // discarded and the caller gets the original exception.
            painter.end();
            file.cancelWriting();
            throw;
        }
        painter.end();
        if (!finished) {
            file.cancelWriting();
            return {};
        }
    }
    // Only here does the new file take the place of the old one; a failure, such as a full disk,
    // can still show up at this point.
    if (!file.commit())
        throw RuntimeError(
            Tr::tr("無法寫入 PDF 檔 %1：%2").arg(QDir::toNativeSeparators(output_path), file.errorString()));
    return output_path;
}

}  // namespace tolvane
