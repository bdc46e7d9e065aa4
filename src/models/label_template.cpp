/*
 * Converts label templates to ordered JSON and back, and maps their enums to stored texts,
 * placeholders and screen labels. Writing emits the same keys that reading looks for.
 * read_template treats problems in two ways: some values are replaced by a default on the spot,
 * others make it throw Unreadable. template_from_dict catches that, along with the JSON library's
 * own exceptions, and returns DEFAULT_LABEL_TEMPLATE whole, so no half-read template gets out. Old
 * placeholder tokens are rewritten to the current ones on the way in.
 */
#include "models/label_template.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LabelTemplate)
};
}  // namespace

// QT_TRANSLATE_NOOP only marks the texts for extraction; field_label translates them at each call,
// so they follow the translator installed at that moment. The context must match the one in Tr.
const std::array<std::pair<LabelFieldSource, const char *>, 5> FIELD_LABELS {{
    {LabelFieldSource::NAME, QT_TRANSLATE_NOOP("LabelTemplate", "品名")},
    {LabelFieldSource::SPEC, QT_TRANSLATE_NOOP("LabelTemplate", "規格")},
    {LabelFieldSource::SKU, QT_TRANSLATE_NOOP("LabelTemplate", "SKU")},
    {LabelFieldSource::LOCATION, QT_TRANSLATE_NOOP("LabelTemplate", "存放位置")},
    {LabelFieldSource::UNIT, QT_TRANSLATE_NOOP("LabelTemplate", "單位")},
}};

// These are matched against saved text, so they stay untranslated. The right-hand tokens must
// equal what placeholder_for builds.
const std::array<std::pair<const char *, const char *>, 5> LEGACY_FIELD_TOKENS {{
    {"[品名]", "[name]"},
    {"[規格]", "[spec]"},
    {"[SKU]", "[sku]"},
    {"[存放位置]", "[location]"},
    {"[單位]", "[unit]"},
}};

const LabelTemplate DEFAULT_LABEL_TEMPLATE {
    .fields = {{QStringLiteral("[name]"), 26}, {QStringLiteral("[spec]"), 18}, {QStringLiteral("[sku]"), 18}},
};

namespace {

using json = nlohmann::ordered_json;

// The texts also form the placeholders: NAME gives "name" and so "[name]". Changing one would
// orphan the tokens in saved templates.
constexpr std::array<std::pair<LabelFieldSource, const char *>, 5> SOURCE_TEXTS {{
    {LabelFieldSource::NAME, "name"},
    {LabelFieldSource::SPEC, "spec"},
    {LabelFieldSource::SKU, "sku"},
    {LabelFieldSource::LOCATION, "location"},
    {LabelFieldSource::UNIT, "unit"},
}};
constexpr std::array<std::pair<BarcodePlacement, const char *>, 2> PLACEMENT_TEXTS {{
    {BarcodePlacement::TOP, "top"},
    {BarcodePlacement::LEFT, "left"},
}};
constexpr std::array<std::pair<TextAlign, const char *>, 2> ALIGN_TEXTS {{
    {TextAlign::CENTER, "center"},
    {TextAlign::JUSTIFY, "justify"},
}};
// Used for reading only. template_to_dict writes through to_text(BarcodeType), which has its own
// table, so the two must hold the same texts.
constexpr std::array<std::pair<BarcodeType, const char *>, 2> TYPE_TEXTS {{
    {BarcodeType::CODE128, "code128"},
    {BarcodeType::QR, "qr"},
}};

template <typename E, std::size_t N> QString text_of(const std::array<std::pair<E, const char *>, N> &table, E value)
{
    for (const auto &[member, text] : table) {
        if (member == value)
            return QString::fromLatin1(text);
    }
    return {};
}

// A value that is no string and an unknown text both give nullopt, leaving the caller to choose
// between a default and Unreadable.
template <typename E, std::size_t N>
std::optional<E> member_of(const std::array<std::pair<E, const char *>, N> &table, const json &value)
{
    if (!value.is_string())
        return std::nullopt;
    const std::string &text = value.get_ref<const std::string &>();
    for (const auto &[member, member_text] : table) {
        if (text == member_text)
            return member;
    }
    return std::nullopt;
}

// A required value that cannot be read; the whole result falls back.
struct Unreadable { };

// A number, or a text that reads as one. NaN and the infinities are not
// numbers here: clamping would hide them and a layout cannot use them.
std::optional<double> read_number(const json &value)
{
    double number = 0.0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        bool ok = false;
        number = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// An integer, a whole-number text, or a real cut towards zero; it must fit
// 32 bits.
std::optional<int> read_whole(const json &value)
{
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    if (value.is_number_integer()) {
        // The library counts unsigned values as integers too. They need their own branch: read as
        // int64, 18446744073709551615 would become -1 and pass the range test.
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return std::nullopt;
            return static_cast<int>(n);
        }
        const auto n = value.get<std::int64_t>();
        if (n < low || n > high)
            return std::nullopt;
        return static_cast<int>(n);
    }
    if (value.is_number_float()) {
        // Cutting comes before the range test, so 2147483647.9 is accepted as 2147483647, and -2.7
        // becomes -2.
        const double n = std::trunc(value.get<double>());
        if (!std::isfinite(n) || n < low || n > high)
            return std::nullopt;
        return static_cast<int>(n);
    }
    if (value.is_string()) {
        bool ok = false;
        // Stricter than the branch for reals: the text "12" is read, but "12.5" is refused
        // although the number 12.5 gives 12.
        const int n = QString::fromStdString(value.get<std::string>()).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        return n;
    }
    return std::nullopt;
}

int required_whole(const json &value)
{
    const std::optional<int> n = read_whole(value);
    if (!n)
        throw Unreadable {};
    return *n;
}

// A missing or unreadable value gives the fallback, but a readable one outside the range moves to
// the nearer bound: with a range of 1 to 5, 9 becomes 5 and "abc" the fallback. range.first must
// not exceed range.second.
double soft_clamped(const json &data, const char *key, double fallback, std::pair<double, double> range)
{
    const auto it = data.find(key);
    if (it == data.end())
        return fallback;
    const std::optional<double> n = read_number(*it);
    if (!n)
        return fallback;
    return std::clamp(*n, range.first, range.second);
}

// The result refers into data and is valid only while data lives unchanged. A key holding null
// counts as present, so callers check the type themselves.
const json &required(const json &data, const char *key)
{
    const auto it = data.find(key);
    if (it == data.end())
        throw Unreadable {};
    return *it;
}

// fields, barcode_placement, barcode_scale and font_path must be present; the other keys may be
// absent and then take a default.
LabelTemplate read_template(const json &data)
{
    if (!data.is_object())
        throw Unreadable {};
    LabelTemplate t;

    const json &fields = required(data, "fields");
    if (!fields.is_array() || fields.empty())
        throw Unreadable {};
    // One bad entry rejects the whole template; entries are not skipped one by one.
    for (const json &entry : fields) {
        if (!entry.is_object())
            throw Unreadable {};
        const int size = required_whole(required(entry, "font_size"));
        const json &text = required(entry, "text");
        if (!text.is_string())
            throw Unreadable {};
        t.fields.append({migrate_placeholders(QString::fromStdString(text.get<std::string>())), size});
    }

    // Absent and null both keep the default type, but an unknown text rejects the template.
    if (const auto it = data.find("barcode_type"); it != data.end() && !it->is_null()) {
        const auto type = member_of(TYPE_TEXTS, *it);
        if (!type)
            throw Unreadable {};
        t.barcode_type = *type;
    }

    // Null is not the same as absent here: it is no number, so it rejects the template.
    if (const auto it = data.find("line_gap"); it != data.end())
        t.line_gap = required_whole(*it);

    t.barcode_area_ratio
        = soft_clamped(data, "barcode_area_ratio", DEFAULT_BARCODE_AREA_RATIO, BARCODE_AREA_RATIO_RANGE);
    t.barcode_height_ratio
        = soft_clamped(data, "barcode_height_ratio", DEFAULT_BARCODE_HEIGHT_RATIO, BARCODE_HEIGHT_RATIO_RANGE);
    t.margin_mm = soft_clamped(data, "margin_mm", DEFAULT_LABEL_MARGIN_MM, LABEL_MARGIN_MM_RANGE);

    // Unlike the barcode's type and placement, an alignment that cannot be read is simply centred.
    if (const auto it = data.find("text_align"); it != data.end())
        t.text_align = member_of(ALIGN_TEXTS, *it).value_or(TextAlign::CENTER);

    const auto placement = member_of(PLACEMENT_TEXTS, required(data, "barcode_placement"));
    if (!placement)
        throw Unreadable {};
    t.barcode_placement = *placement;

    const std::optional<double> scale = read_number(required(data, "barcode_scale"));
    if (!scale)
        throw Unreadable {};
    t.barcode_scale = *scale;

    // Null is how template_to_dict records that no font is set, so it leaves font_path empty; a
    // value that is neither text nor null rejects the template.
    const json &font_path = required(data, "font_path");
    if (font_path.is_string())
        t.font_path = QString::fromStdString(font_path.get<std::string>());
    else if (!font_path.is_null())
        throw Unreadable {};
    return t;
}

}  // namespace

QString to_text(LabelFieldSource value)
{
    return text_of(SOURCE_TEXTS, value);
}

QString to_text(BarcodePlacement value)
{
    return text_of(PLACEMENT_TEXTS, value);
}

QString to_text(TextAlign value)
{
    return text_of(ALIGN_TEXTS, value);
}

QString placeholder_for(LabelFieldSource source)
{
    return QLatin1Char('[') + to_text(source) + QLatin1Char(']');
}

QString field_label(LabelFieldSource source)
{
    for (const auto &[member, text] : FIELD_LABELS) {
        if (member == source)
            return Tr::tr(text);
    }
    return {};
}

// Replaces every occurrence, case included: "[品名] [SKU]" becomes "[name] [sku]". The new tokens
// contain none of the old ones, so text already migrated passes through unchanged.
QString migrate_placeholders(QString text)
{
    for (const auto &[legacy, current] : LEGACY_FIELD_TOKENS)
        text.replace(QString::fromUtf8(legacy), QString::fromUtf8(current));
    return text;
}

nlohmann::ordered_json template_to_dict(const LabelTemplate &t)
{
    json fields = json::array();
    // The inner braces list key and value pairs, which the library turns into an object with text
    // and font_size.
    for (const LabelField &field : t.fields)
        fields.push_back(json {{"text", field.text.toStdString()}, {"font_size", field.font_size}});
    json dict = json::object();
    dict["fields"] = std::move(fields);
    dict["barcode_type"] = to_text(t.barcode_type).toStdString();
    dict["barcode_placement"] = to_text(t.barcode_placement).toStdString();
    dict["barcode_scale"] = t.barcode_scale;
    dict["barcode_area_ratio"] = t.barcode_area_ratio;
    dict["barcode_height_ratio"] = t.barcode_height_ratio;
    dict["line_gap"] = t.line_gap;
    dict["text_align"] = to_text(t.text_align).toStdString();
    dict["margin_mm"] = t.margin_mm;
    // Both arms are wrapped in json because the conditional operator needs a common type for a
    // string and null.
    dict["font_path"] = t.font_path ? json(t.font_path->toStdString()) : json(nullptr);
    return dict;
}

LabelTemplate template_from_dict(const nlohmann::ordered_json &data)
{
    // Other exceptions, such as a failed allocation, pass through to the caller.
    try {
        return read_template(data);
    } catch (const Unreadable &) {
        return DEFAULT_LABEL_TEMPLATE;
    } catch (const nlohmann::json::exception &) {
        return DEFAULT_LABEL_TEMPLATE;
    }
}

}  // namespace tolvane
