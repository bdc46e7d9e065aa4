/*
 * Paints a run of labels onto paper through QPrinter. print_labels() prepares a printer for the
 * sheet, lets the dialog runner put it before the user, and only on acceptance hands it to
 * render_to_printer(), which walks the run slot by slot and scales each SKU's bitmap into its
 * place. The dialog runner is one value shared by the whole process, so a replacement stays in
 * force until it is set again.
 */
#include "ui/labels/label_printing.h"

#include "models/errors.h"
#include "services/barcode/label_image.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LabelPrint)
};

bool platform_dialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

PrintDialogRunner &dialog_runner()
{
    static PrintDialogRunner runner = platform_dialog;
    return runner;
}

}  // namespace

PrintDialogRunner set_print_dialog_runner(PrintDialogRunner runner)
{
    PrintDialogRunner previous = dialog_runner();
    dialog_runner() = runner ? std::move(runner) : PrintDialogRunner(platform_dialog);
    return previous;
}

std::unique_ptr<QPrinter> make_label_printer(const LabelSpec &spec)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);
    printer->setPageSize(QPageSize(
        QSizeF(spec.page_width_mm(), spec.page_height_mm()), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

bool render_to_printer(QPrinter &printer, const QList<LabelJob> &jobs, const LabelSpec &spec,
    const LabelTemplate &template_, const LabelProgress &progress)
{
    // Comes before the painter begins, so a run refused here starts no print job.
    check_jobs(jobs);
    QPainter painter;
    if (!painter.begin(&printer))
        throw RuntimeError(Tr::tr("無法開始列印"));
    // Declared after the painter, so it is destroyed first and ends the painting on every way out,
    // exceptions included.
    struct Ender {
        QPainter &painter;
        ~Ender()
        {
            if (painter.isActive())
                painter.end();
        }
    } ender {painter};
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // Dots per millimetre: at 600 dpi this is 600 / 25.4, about 23.6, so a 40 mm label spans about
    // 945 dots.
    const double px_per_mm = printer.resolution() / 25.4;
    const int per_page = spec.labels_per_page();
    QHash<QString, QImage> labels;
    const qint64 total = label_count(jobs);
    const bool finished = for_each_label(jobs, [&](const Item &item, qint64 i) {
        const int slot = label_slot(i, per_page).slot;
        // begin() has already opened the first page, so label 0 must not ask for another.
        if (i > 0 && slot == 0)
            printer.newPage();
        auto found = labels.find(item.sku);
        if (found == labels.end())
            found = labels.insert(item.sku, make_label(item, template_, spec.label_width_mm(), spec.label_height_mm()));
        // Asked before the drawing, but the answer is returned after it: the label that gets a
        // "stop" is still painted.
        const bool go_on = !progress || progress(i + 1, total);
        if (found->isNull() || found->width() <= 0 || found->height() <= 0)
            return go_on;
        const QPointF corner = slot_top_left(spec, slot);
        const QRectF target(corner.x() * px_per_mm, corner.y() * px_per_mm, spec.label_width_mm() * px_per_mm,
            spec.label_height_mm() * px_per_mm);
        // The smaller ratio keeps the proportions: a 400×200 bitmap in an 800×600 target scales by
        // 2 to 800×400 and sits 100 below the top.
        const double scale = std::min(target.width() / found->width(), target.height() / found->height());
        const QSizeF size(found->width() * scale, found->height() * scale);
        painter.drawImage(QRectF(target.left() + (target.width() - size.width()) / 2,
                              target.top() + (target.height() - size.height()) / 2, size.width(), size.height()),
            *found);
        return go_on;
    });
    if (!finished)
        printer.abort();
    return finished;
}

bool print_labels(const QList<LabelJob> &jobs, const LabelSpec &spec, const LabelTemplate &template_, QWidget *parent,
    const LabelProgress &progress)
{
    const std::unique_ptr<QPrinter> printer = make_label_printer(spec);
    if (!dialog_runner()(*printer, parent))
        return false;
    return render_to_printer(*printer, jobs, spec, template_, progress);
}

}  // namespace tolvane
