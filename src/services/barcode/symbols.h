#pragma once

#include "models/enums.h"
#include "models/records.h"

#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace tolvane {

// The narrowest module (bar) width still taken as scannable.
inline constexpr double MIN_X_DIMENSION_MM = 0.19;
// Quiet zone on each side of a Code 128 symbol, drawn and allowed for.
inline constexpr int CODE128_QUIET_MODULES = 10;
// render_qr's defaults: pixels per module and quiet zone in modules.
inline constexpr int QR_BOX_PX = 8;
inline constexpr int QR_BORDER_MODULES = 2;

// Black-on-white RGB symbols without human-readable text: the label composer
// writes its own lines, so Code 128 and QR labels look alike. Each image is
// drawn from the encoder's module matrix, so every module is a whole number
// of pixels.

// Each module `module_px` pixels wide with CODE128_QUIET_MODULES of quiet zone
// on each side, the bars `height_px` high. Throws ValidationError when `data`
// holds a character outside ASCII, or with the encoder's own message when it
// refuses the data.
inline constexpr int CODE128_BAR_PX = 100;
QImage render_code128(const QString &data, int module_px = 2, int height_px = CODE128_BAR_PX);

// The symbol stretched across `width_px`, quiet zones included, for when
// fewer than two whole pixels fit a module: each character gets its share of
// the width, and its bars and spaces the whole pixels that keep what a
// decoder measures (neighbouring pairs against the character's width) true.
// Throws as render_code128.
struct StretchedCode128 {
    int left_px = 0;  // where the first bar starts
    std::vector<int> widths_px;  // bar, space, bar, ...
};
StretchedCode128 code128_stretched(const QString &data, int width_px);
QImage render_code128_across(const QString &data, int width_px, int height_px);

// Error correction M, smallest version; each module box_size x box_size
// pixels and a quiet zone of `border` modules, so the side is
// (modules + 2 * border) * box_size.
QImage render_qr(const QString &data, int box_size = QR_BOX_PX, int border = QR_BORDER_MODULES);

// The item's SKU in the symbol the template asks for (QR at its defaults).
QImage render_barcode(const Item &item, BarcodeType barcode_type = BarcodeType::CODE128);

// The encoder's modules of the symbol without quiet zones (a QR symbol's
// side); throws as render_code128 and render_qr do.
int code128_symbol_modules(const QString &data);
int qr_symbol_modules(const QString &data);

// How a symbol `modules` wide (quiet zones included) crosses `region_px`
// pixels: a whole number of pixels per module when at least two fit, so
// every bar keeps its width; else stretched to the region, bars jittering
// by a pixel.
struct SymbolScale {
    int whole_px = 0;  // pixels per module; 0 when stretched
    double module_px = 0.0;  // pixels a module gets as drawn
};
SymbolScale symbol_scale(int modules, int region_px);

// 11 modules per character plus start, check and stop: an estimate, not the
// encoder's exact width (code-set switches are left out).
int code128_module_count(const QString &data);

// Module width when the symbol with both quiet-zone allowances fills the
// width; 0.0 for a width of 0 or less.
double code128_x_dimension_mm(const QString &data, double available_width_mm);

// Module width a symbol gets as drawn, across `region_px` pixels at
// `px_per_mm`: whole-pixel modules count fully, stretched ones lose
// STRETCH_JITTER_FACTOR to the pixel they jitter by. Decoding at 203 dpi put
// the Code 128 limit between 1.54 and 1.59 pixels per stretched module. A
// stretched symbol with more than MAX_ONE_PIXEL_ELEMENTS bars and spaces one
// pixel wide counts as one pixel: where the printer's grid falls between the
// label's pixels some of them vanish, and a long symbol always loses one (23
// failed on an A4 sheet's left column, 18 read).
inline constexpr double STRETCH_JITTER_FACTOR = 0.97;
inline constexpr int MAX_ONE_PIXEL_ELEMENTS = 20;
double code128_effective_module_mm(const QString &sku, int region_px, int px_per_mm);
// A QR module below this did not decode at 203 dpi (0.28 mm failed, 0.32 mm read).
inline constexpr double MIN_QR_MODULE_MM = 0.3;

// A warning when the Code 128 symbol of `sku` drawn across `region_px`
// pixels at `px_per_mm` has modules below MIN_X_DIMENSION_MM; the label
// width the text names is `label_width_mm`. Nothing for an empty SKU, an
// empty region, or a SKU the symbol cannot encode (the drawing reports that).
std::optional<QString> code128_barcode_warning(const QString &sku, double label_width_mm, int region_px, int px_per_mm);
// The same for a QR symbol on a square `side_px` pixels wide.
std::optional<QString> qr_barcode_warning(const QString &sku, double label_width_mm, int side_px, int px_per_mm);

}  // namespace tolvane
