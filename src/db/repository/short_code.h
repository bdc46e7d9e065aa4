#pragma once

#include <QString>

namespace tolvane {

// A random code of length characters, each drawn uniformly from A-Z and 0-9
// (transfer references). Not meant to be unguessable.
QString random_short_code(int length = 6);

}  // namespace tolvane
