#pragma once

#include "models/label_spec.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>

class QSettings;

namespace tolvane {

class Repositories;

// Name of the active label sheet; absent until the user first picks one.
inline constexpr QLatin1StringView LABEL_SPEC_NAME_KEY {"label/spec_name"};

// The built-in sheets in their order, then the stored custom sheets by name.
// A stored sheet that fails its checks, or whose sizes are not finite or
// beyond 1000 mm, is left out and logged.
QList<LabelSpec> available_specs(Repositories &repos);

// The sheet named under label/spec_name (built-in sheets first); the default
// sheet when none is named or that sheet is gone.
LabelSpec load_active_spec(Repositories &repos, const QSettings &settings);
LabelSpec load_active_spec(Repositories &repos);
void save_active_spec(const QString &name, QSettings &settings);
void save_active_spec(const QString &name);

}  // namespace tolvane
