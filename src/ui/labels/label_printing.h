#pragma once

#include "models/label_spec.h"
#include "models/label_template.h"
#include "services/label_print.h"

#include <QList>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace tolvane {

// A high-resolution printer in full-page mode (coordinates from the paper's
// corner) with the sheet's page size.
std::unique_ptr<QPrinter> make_label_printer(const LabelSpec &spec);

// Paints the run on a prepared printer, one bitmap per SKU. The painter is
// ended whatever happens; errors pass to the caller. False when `progress`
// stopped the run (the print job is then aborted).
bool render_to_printer(QPrinter &printer, const QList<LabelJob> &jobs, const LabelSpec &spec,
    const LabelTemplate &template_, const LabelProgress &progress = {});

// Shows the print dialog and prints: true when printed, false when the dialog
// or `progress` cancelled.
bool print_labels(const QList<LabelJob> &jobs, const LabelSpec &spec, const LabelTemplate &template_, QWidget *parent,
    const LabelProgress &progress = {});

// The platform print dialog, replaceable so tests can answer it: true
// accepts. Returns the previous one; an empty function restores the default.
using PrintDialogRunner = std::function<bool(QPrinter &printer, QWidget *parent)>;
PrintDialogRunner set_print_dialog_runner(PrintDialogRunner runner);

}  // namespace tolvane
