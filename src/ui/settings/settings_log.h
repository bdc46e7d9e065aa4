#pragma once

#include <QLoggingCategory>

namespace tolvane {

// The one log category of the settings screen and its tabs.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

}  // namespace tolvane
