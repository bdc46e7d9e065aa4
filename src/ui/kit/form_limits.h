#pragma once

// Input limits shared by every form, and the width of the small form dialogs.
namespace tolvane {

inline constexpr int MAX_QTY = 1'000'000;
inline constexpr int MAX_PRICE = 9'999'999;
inline constexpr int MAX_SKU_LENGTH = 32;
inline constexpr int MAX_WARRANTY_DAYS = 3'650;
inline constexpr int FORM_DIALOG_MIN_WIDTH = 440;

}  // namespace tolvane
