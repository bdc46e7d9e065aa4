#pragma once

#include "models/enums.h"

#include <QList>
#include <QString>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace tolvane {

// What a label shows and how; the paper geometry is LabelSpec's. The barcode
// always encodes the item's SKU. The dictionary form is the stored format
// (settings store and full backups), so its keys and their order are fixed.

// Item fields a line may show; each value is also the Item field it reads.
enum class LabelFieldSource { NAME, SPEC, SKU, LOCATION, UNIT };
// The order of the insert-field menu.
inline constexpr std::array<LabelFieldSource, 5> LABEL_FIELD_SOURCES {LabelFieldSource::NAME, LabelFieldSource::SPEC,
    LabelFieldSource::SKU, LabelFieldSource::LOCATION, LabelFieldSource::UNIT};

enum class BarcodePlacement { TOP, LEFT };
enum class TextAlign { CENTER, JUSTIFY };

// Display names, marked for translation under "LabelTemplate"; field_label()
// translates them.
extern const std::array<std::pair<LabelFieldSource, const char *>, 5> FIELD_LABELS;
// Tokens of older templates and their current forms (UTF-8), in replacement order.
extern const std::array<std::pair<const char *, const char *>, 5> LEGACY_FIELD_TOKENS;

inline constexpr double DEFAULT_BARCODE_AREA_RATIO = 0.5;
inline constexpr std::pair<double, double> BARCODE_AREA_RATIO_RANGE {0.2, 0.8};
inline constexpr double DEFAULT_BARCODE_HEIGHT_RATIO = 1.0;
inline constexpr std::pair<double, double> BARCODE_HEIGHT_RATIO_RANGE {0.3, 1.0};
inline constexpr double DEFAULT_LABEL_MARGIN_MM = 2.0;
inline constexpr std::pair<double, double> LABEL_MARGIN_MM_RANGE {0.0, 5.0};
inline constexpr int DEFAULT_LABEL_FONT_SIZE = 18;
inline constexpr int DEFAULT_LINE_GAP = 6;

// One text line; font_size is in pixels of the label image (8 px per mm).
struct LabelField {
    QString text {};
    int font_size = DEFAULT_LABEL_FONT_SIZE;

    bool operator==(const LabelField &) const = default;
};

struct LabelTemplate {
    QList<LabelField> fields {};
    BarcodeType barcode_type = BarcodeType::CODE128;
    BarcodePlacement barcode_placement = BarcodePlacement::TOP;
    double barcode_scale = 1.0;  // kept for the stored form; the layout ignores it
    double barcode_area_ratio = DEFAULT_BARCODE_AREA_RATIO;
    double barcode_height_ratio = DEFAULT_BARCODE_HEIGHT_RATIO;  // Code 128 only
    int line_gap = DEFAULT_LINE_GAP;  // pixels between text lines
    TextAlign text_align = TextAlign::CENTER;
    double margin_mm = DEFAULT_LABEL_MARGIN_MM;
    std::optional<QString> font_path {};  // none: config::LABEL_FONT_PATH

    bool operator==(const LabelTemplate &) const = default;
};

// "[name]", "[spec]" and so on over "[sku]" at 18 under "[name]" at 26.
extern const LabelTemplate DEFAULT_LABEL_TEMPLATE;

QString to_text(LabelFieldSource value);
QString to_text(BarcodePlacement value);
QString to_text(TextAlign value);

// "[" + the source's value + "]"; tokens are data, never translated.
QString placeholder_for(LabelFieldSource source);
QString field_label(LabelFieldSource source);
// Every legacy token replaced by its current token; idempotent.
QString migrate_placeholders(QString text);

nlohmann::ordered_json template_to_dict(const LabelTemplate &label_template);
// Never fails: a missing or unreadable required value gives the whole
// DEFAULT_LABEL_TEMPLATE, a soft one its field's default.
LabelTemplate template_from_dict(const nlohmann::ordered_json &data);

}  // namespace tolvane
