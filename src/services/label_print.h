#pragma once

#include "models/label_spec.h"
#include "models/label_template.h"
#include "models/records.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <array>
#include <functional>

namespace tolvane {

// One item of a print run and how many labels of it.
struct LabelJob {
    Item item;
    int copies = 1;
};

// The built-in sheets, in drop-down order; their names are data (stored under
// label/spec_name), never translated.
extern const QList<LabelSpec> BUILTIN_LABEL_SPECS;
// The first built-in sheet, the 40 x 30 mm roll.
extern const LabelSpec DEFAULT_LABEL_SPEC;

// Throws ValidationError (context LabelPrint) when a pair has fewer than one
// copy, or when the run holds no label at all.
void check_jobs(const QList<LabelJob> &jobs);

// Every label of the run in order, one item per label. A run of many copies
// is better walked with for_each_label, which copies no item.
QList<Item> expand_jobs(const QList<LabelJob> &jobs);
// Calls fn(item, i) for label i = 0, 1, ... of the run until fn returns false;
// false when it was stopped.
bool for_each_label(const QList<LabelJob> &jobs, const std::function<bool(const Item &, qint64)> &fn);

// Where label `index` of a run goes: its page and its slot on that page. A
// page holds at least one label, whatever `per_page` says.
struct LabelSlot {
    qint64 page = 0;
    int slot = 0;
    bool operator==(const LabelSlot &) const = default;
};
LabelSlot label_slot(qint64 index, int per_page);

// Top-left corner in millimetres from the page's top-left corner of slot
// `slot` (0-based within a page); slots fill rows left to right.
QPointF slot_top_left(const LabelSpec &spec, int slot);

// Called after each label with the labels drawn so far and the run's total;
// returning false stops the run. Lets a long run show progress and be cancelled.
using LabelProgress = std::function<bool(qint64 done, qint64 total)>;

// The number of labels of a run.
qint64 label_count(const QList<LabelJob> &jobs);

// Writes the run as a PDF of the sheet's page size, one bitmap per SKU drawn
// into every slot it fills, and returns output_path. The file is replaced
// only when complete. Throws ValidationError for a bad run, the composer's
// error for a SKU its symbol cannot encode, and RuntimeError when the file
// cannot be written. A run stopped through `progress` writes nothing and
// returns an empty path.
QString render_labels_pdf(const QList<LabelJob> &jobs, const LabelSpec &spec, const QString &output_path,
    const LabelTemplate &template_, const LabelProgress &progress = {});

}  // namespace tolvane
