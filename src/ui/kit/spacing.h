#pragma once

#include <QMargins>

// Layout spacing on a 4 px grid. Root layouts of screens, dialogs and settings
// tabs take one of the margin sets; parts of a page are spaced by the rest.
namespace tolvane {

inline constexpr QMargins PAGE_MARGINS {20, 16, 20, 16};
inline constexpr QMargins DIALOG_MARGINS {20, 18, 20, 18};
inline constexpr QMargins TAB_MARGINS {0, 12, 0, 0};  // the tab widget supplies the sides
inline constexpr QMargins NO_MARGINS {0, 0, 0, 0};

inline constexpr int SECTION_SPACING = 12;  // between cards and sections
inline constexpr int GROUP_SPACING = 8;  // between controls of one group
inline constexpr int TIGHT_SPACING = 6;  // between a heading and what sits right under it
inline constexpr int CARD_PADDING = 16;

}  // namespace tolvane
