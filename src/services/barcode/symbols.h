#pragma once

#include "models/enums.h"
#include "models/records.h"

#include <QImage>
#include <QString>
#include <optional>

namespace tolvane {

// The narrowest module (bar) width still taken as scannable.
inline constexpr double MIN_X_DIMENSION_MM = 0.19;
// Quiet zone the size estimate allows on each side of a Code 128 symbol.
inline constexpr int CODE128_QUIET_MODULES = 10;

// Black-on-white RGB symbols without human-readable text: the label composer
// writes its own lines, so Code 128 and QR labels look alike. Each image is
// drawn from the encoder's module matrix, so every module is a whole number
// of pixels.

// Throws ValidationError when `data` holds a character outside ASCII, or with
// the encoder's own message when it refuses the data.
QImage render_code128(const QString &data);

// Error correction M, smallest version; each module box_size x box_size
// pixels and a quiet zone of `border` modules, so the side is
// (modules + 2 * border) * box_size.
QImage render_qr(const QString &data, int box_size = 8, int border = 2);

// The item's SKU in the symbol the template asks for (QR at its defaults).
QImage render_barcode(const Item &item, BarcodeType barcode_type = BarcodeType::CODE128);

// 11 modules per character plus start, check and stop: an estimate, not the
// encoder's exact width (code-set switches are left out).
int code128_module_count(const QString &data);

// Module width when the symbol with both quiet-zone allowances fills the
// width; 0.0 for a width of 0 or less.
double code128_x_dimension_mm(const QString &data, double available_width_mm);

// A warning when the bars would be too fine on that width, else nothing.
std::optional<QString> code128_barcode_warning(const QString &sku, double label_width_mm);

}  // namespace tolvane
