#pragma once

class QWidget;

namespace tolvane {
class ThemeManager;
}

namespace tolvane::gallery {

// A window with every widget of the kit, in the theme in effect. With a theme
// manager it also gets a theme toggle button (for the interactive program).
QWidget *build_gallery(ThemeManager *theme = nullptr);

}  // namespace tolvane::gallery
