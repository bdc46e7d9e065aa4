#pragma once

#include "models/label_template.h"
#include "models/records.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace tolvane {

// Label bitmaps have the physical label's proportions at 8 pixels per
// millimetre, so the outputs only scale them into a slot.
inline constexpr int LABEL_PX_PER_MM = 8;
inline constexpr int LABEL_REGION_GAP_PX = 8;  // 1 mm between barcode and text
inline constexpr int MIN_LABEL_FONT_PX = 8;
// Largest label side accepted, as the custom sheet dialog allows.
inline constexpr double MAX_LABEL_SIDE_MM = 1000.0;

// Where the parts of a label go; a text region may be empty (0 or less).
struct LabelLayout {
    QSize canvas;
    QRect barcode;
    QRect text;
};

// Throws ValidationError for a size that is not finite, not positive or
// beyond MAX_LABEL_SIDE_MM.
LabelLayout label_layout(const LabelTemplate &label_template, double label_width_mm, double label_height_mm);

// The text of a template line with the item's values put in for its
// placeholders; empty values drop their neighbouring joiners. An empty
// result means the line is left out.
QString resolve_line(const QString &text, const Item &item);

// The RGB label. Throws the symbol's error when the SKU cannot be encoded,
// and ValidationError for a label size label_layout() refuses. A font that
// cannot be loaded only logs a warning and falls back to the default font.
QImage make_label(const Item &item, const LabelTemplate &label_template, double label_width_mm, double label_height_mm);
// The size warning of the label's symbol as make_label draws it (its region,
// modules and pixels per module), else nothing. The width named is the
// label's, or its barcode share when the barcode stands left of the text.
std::optional<QString> barcode_size_warning(
    const QString &sku, const LabelTemplate &label_template, double label_width_mm, double label_height_mm);
QByteArray label_to_png_bytes(
    const Item &item, const LabelTemplate &label_template, double label_width_mm, double label_height_mm);

}  // namespace tolvane
