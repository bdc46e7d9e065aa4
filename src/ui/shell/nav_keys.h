#pragma once

#include <QLatin1StringView>

// Route keys of the screens and group keys of the sidebar. Fixed ASCII, never
// translated; screens name each other's routes through these alone, so this
// header depends on nothing but the string view.
namespace tolvane {

inline constexpr QLatin1StringView NAV_DASHBOARD {"dashboard"};
inline constexpr QLatin1StringView NAV_GUIDE {"guide"};
inline constexpr QLatin1StringView NAV_PURCHASE {"purchase"};
inline constexpr QLatin1StringView NAV_OUTBOUND {"outbound"};
inline constexpr QLatin1StringView NAV_STOCKTAKE {"stocktake"};
inline constexpr QLatin1StringView NAV_TRANSFER {"transfer"};
inline constexpr QLatin1StringView NAV_LOOKUP {"lookup"};
inline constexpr QLatin1StringView NAV_STOCK {"stock"};
inline constexpr QLatin1StringView NAV_HISTORY {"history"};
inline constexpr QLatin1StringView NAV_LABEL_PRINT {"label_print"};
inline constexpr QLatin1StringView NAV_PARTNER {"partner"};
inline constexpr QLatin1StringView NAV_WORK_ORDER {"work_order"};
inline constexpr QLatin1StringView NAV_PHOTO_INBOX {"photo_inbox"};
inline constexpr QLatin1StringView NAV_ANALYTICS {"analytics"};
inline constexpr QLatin1StringView NAV_SETTINGS {"settings"};

inline constexpr QLatin1StringView GROUP_ENTRY {"entry"};
inline constexpr QLatin1StringView GROUP_QUERY {"query"};
inline constexpr QLatin1StringView GROUP_DATA {"data"};
inline constexpr QLatin1StringView GROUP_ANALYTICS {"analytics"};

}  // namespace tolvane
