#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <utility>

namespace tolvane {

// The SKU template language: "{name}" and "{name:width}" placeholders in
// literal text, e.g. "{supplier_code}-{seq:4}". Pure functions, no database.

// Longest SKU the screens accept; sequence padding never goes beyond it.
inline constexpr int MAX_SKU_LENGTH = 32;

inline constexpr QStringView PLACEHOLDER_SUPPLIER_CODE = u"supplier_code";
inline constexpr QStringView PLACEHOLDER_CATEGORY_CODE = u"category_code";
inline constexpr QStringView PLACEHOLDER_CATEGORY = u"category";
inline constexpr QStringView PLACEHOLDER_YEAR_MONTH = u"year_month";
inline constexpr QStringView PLACEHOLDER_SEQ = u"seq";

// In the order the unknown-placeholder message lists them.
inline constexpr std::array<QStringView, 5> KNOWN_PLACEHOLDERS {PLACEHOLDER_SUPPLIER_CODE, PLACEHOLDER_CATEGORY_CODE,
    PLACEHOLDER_CATEGORY, PLACEHOLDER_YEAR_MONTH, PLACEHOLDER_SEQ};

// Older names, still read everywhere and rewritten by migrate_template.
inline constexpr std::array<std::pair<QStringView, QStringView>, 5> LEGACY_PLACEHOLDERS {{
    {u"供應商代碼", PLACEHOLDER_SUPPLIER_CODE},
    {u"分類代碼", PLACEHOLDER_CATEGORY_CODE},
    {u"分類", PLACEHOLDER_CATEGORY},
    {u"年月", PLACEHOLDER_YEAR_MONTH},
    {u"流水號", PLACEHOLDER_SEQ},
}};

// Width of "{seq}" written without one.
inline constexpr int DEFAULT_SEQ_WIDTH = 4;
// Width of plain sequential SKUs, and of a template sequence of width 0 when numbering.
inline constexpr int PLAIN_SEQ_WIDTH = 5;

// The values a template can insert; each empty by default.
struct SkuContext {
    QString supplier_code;
    QString category_code;
    QString category;
    QString year_month;  // YYMM

    bool operator==(const SkuContext &) const = default;
};

// A template split around its sequence: the SKU is prefix + number + suffix,
// or the prefix alone without a sequence.
struct ResolvedTemplate {
    QString prefix;
    QString suffix;
    int width = 0;  // zero padding of the number; 0 without a sequence
    bool has_sequence = false;

    bool operator==(const ResolvedTemplate &) const = default;
};

// Rewrites legacy placeholder names to the current ones; nothing else changes.
QString migrate_template(const QString &template_text);

// Throws ValidationError (context SkuTemplate) for an unknown placeholder, or
// for more than one sequence; an unknown placeholder is reported first.
void validate_template(const QString &template_text);

// Never fails: unknown placeholders and any sequence after the first add nothing.
// A width beyond MAX_SKU_LENGTH counts as MAX_SKU_LENGTH.
ResolvedTemplate resolve(const QString &template_text, const SkuContext &context);

// The complete SKU for one sequence number (previews).
QString render(const QString &template_text, const SkuContext &context, qint64 sequence);

// prefix + digits left-padded with zeros to pad_width (at most MAX_SKU_LENGTH;
// longer digits are kept whole) + suffix.
QString compose_sequence_sku(const QString &prefix, QStringView digits, int pad_width, const QString &suffix);

// Sequence numbers as digit strings, so that any run of digits compares and
// counts without overflow.
//
// The canonical ASCII form of text made only of decimal digits of any script
// (Unicode Nd, full-width included), leading zeros dropped ("0" for zero);
// an empty QString when text is empty or holds anything else.
QString canonical_digits(QStringView text);
// Compares two canonical digit strings as numbers.
int compare_digits(QStringView a, QStringView b);
// The canonical digit string plus one.
QString increment_digits(QStringView digits);

}  // namespace tolvane
