#pragma once

// Route keys of the screens and group keys of the sidebar. Fixed ASCII, never
// translated; screens name each other's routes through these alone, so this
// header depends on nothing.
namespace tolvane {

inline constexpr char NAV_DASHBOARD[] = "dashboard";
inline constexpr char NAV_GUIDE[] = "guide";
inline constexpr char NAV_PURCHASE[] = "purchase";
inline constexpr char NAV_OUTBOUND[] = "outbound";
inline constexpr char NAV_STOCKTAKE[] = "stocktake";
inline constexpr char NAV_TRANSFER[] = "transfer";
inline constexpr char NAV_LOOKUP[] = "lookup";
inline constexpr char NAV_STOCK[] = "stock";
inline constexpr char NAV_HISTORY[] = "history";
inline constexpr char NAV_LABEL_PRINT[] = "label_print";
inline constexpr char NAV_PARTNER[] = "partner";
inline constexpr char NAV_WORK_ORDER[] = "work_order";
inline constexpr char NAV_PHOTO_INBOX[] = "photo_inbox";
inline constexpr char NAV_ANALYTICS[] = "analytics";
inline constexpr char NAV_SETTINGS[] = "settings";

inline constexpr char GROUP_ENTRY[] = "entry";
inline constexpr char GROUP_QUERY[] = "query";
inline constexpr char GROUP_DATA[] = "data";
inline constexpr char GROUP_ANALYTICS[] = "analytics";

}  // namespace tolvane
