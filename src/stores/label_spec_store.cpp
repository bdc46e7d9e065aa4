/*
 * Builds the list of label sheets on offer and remembers which one is active. Built-in sheets come
 * first, then the stored ones that can be read and pass a size check. Settings keep just the
 * active sheet's name, so loading looks it up in a freshly built list and falls back to the
 * default sheet when nothing matches.
 */
#include "stores/label_spec_store.h"

#include "db/repository/repositories.h"
#include "services/barcode/label_image.h"
#include "services/label_print.h"

#include <QLoggingCategory>
#include <QSettings>

#include <cmath>

Q_LOGGING_CATEGORY(lcLabelSpecStore, "ui.label_spec_store")

namespace tolvane {

namespace {

// A restored file may hold sizes no dialog lets through; a label canvas of
// such a sheet would not fit in memory.
bool sane_sizes(const LabelSpec &spec)
{
    for (const double mm : {spec.page_width_mm(), spec.page_height_mm(), spec.label_width_mm(), spec.label_height_mm(),
             spec.margin_top_mm(), spec.margin_left_mm(), spec.gap_x_mm(), spec.gap_y_mm()}) {
        // NaN compares false with the limit, so without the finite test it would pass.
        if (!std::isfinite(mm) || mm > MAX_LABEL_SIDE_MM)
            return false;
    }
    return true;
}

}  // namespace

QList<LabelSpec> available_specs(Repositories &repos)
{
    QList<LabelSpec> specs = BUILTIN_LABEL_SPECS;
    const QList<LabelSpec> stored = repos.label_spec.list_readable([](qint64 id, const QString &error) {
        qCWarning(lcLabelSpecStore).noquote() << "label sheet" << id << "skipped:" << error;
    });
    for (const LabelSpec &spec : stored) {
        if (sane_sizes(spec))
            specs.append(spec);
        else
            qCWarning(lcLabelSpecStore).noquote()
                << "label sheet" << spec.id().value_or(0) << "skipped: size out of range";
    }
    return specs;
}

LabelSpec load_active_spec(Repositories &repos, const QSettings &settings)
{
    const QString name = settings.value(LABEL_SPEC_NAME_KEY).toString();
    if (!name.isEmpty()) {
        // The first match wins and built-ins lead the list, so a stored sheet sharing a built-in's
        // name is not picked.
        for (const LabelSpec &spec : available_specs(repos)) {
            if (spec.name() == name)
                return spec;
        }
    }
    return DEFAULT_LABEL_SPEC;
}

LabelSpec load_active_spec(Repositories &repos)
{
    const QSettings settings;
    return load_active_spec(repos, settings);
}

void save_active_spec(const QString &name, QSettings &settings)
{
    // The name is stored unchecked; an empty or unknown one makes loading return the default
    // sheet.
    settings.setValue(LABEL_SPEC_NAME_KEY, name);
}

void save_active_spec(const QString &name)
{
    QSettings settings;
    save_active_spec(name, settings);
}

}  // namespace tolvane
