#pragma once

#include "models/label_template.h"

#include <QLatin1StringView>

class QSettings;

namespace tolvane {

// The label template follows this computer's printer and label stock, so it
// lives in the settings store: the JSON text of its dictionary form.
inline constexpr QLatin1StringView LABEL_TEMPLATE_KEY {"label/template"};

// The stored template; absent, empty, non-JSON or non-object text gives the
// default silently (the next save replaces it).
LabelTemplate load_template(const QSettings &settings);
LabelTemplate load_template();
void save_template(const LabelTemplate &label_template, QSettings &settings);
void save_template(const LabelTemplate &label_template);

}  // namespace tolvane
