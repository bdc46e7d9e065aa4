#pragma once

#include <QIcon>

namespace tolvane {

inline constexpr int APP_ICON_SIZE = 256;
inline constexpr char APP_ICON_TILE_COLOR[] = "#2563eb";
inline constexpr char APP_ICON_MARK_COLOR[] = "#ffffff";

// The application icon, drawn in code: a bold white "T" on a rounded blue
// tile, from one pixmap of size x size pixels (smaller sizes are scaled).
QIcon build_app_icon(int size = APP_ICON_SIZE);

}  // namespace tolvane
