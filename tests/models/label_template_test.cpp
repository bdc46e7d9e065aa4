/*
 * Checks how a LabelTemplate is turned into a JSON dictionary and text, and how it is read back
 * from input that may be incomplete or wrong. Most tests start from the dictionary of
 * DEFAULT_LABEL_TEMPLATE, alter a key and pass the result to template_from_dict. Bad input never
 * surfaces as an exception in these cases: a value is clamped, replaced by its own default, or
 * causes the whole default template to be returned. Old placeholder names are translated during
 * reading, and that translation is also tested alone.
 */
#include "models/label_template.h"

#include "services/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tolvane;
using json = nlohmann::ordered_json;

namespace {

json default_dict()
{
    return template_to_dict(DEFAULT_LABEL_TEMPLATE);
}

// The dictionary is taken by value, so calls can be nested to change several keys without touching
// the caller's copy. An existing key keeps its position in ordered_json, and a new one goes to the
// end.
json with(json dict, const char *key, json value)
{
    dict[key] = std::move(value);
    return dict;
}

json without(json dict, const char *key)
{
    dict.erase(key);
    return dict;
}

}  // namespace

TEST(LabelTemplate, DefaultStoredTextByteForByte)
{
    // Compares the text itself, so key order, the space after each comma and colon, and 1.0 as
    // against 1 all count. A parsed comparison would miss such changes to the stored form.
    EXPECT_EQ(json_text(default_dict()),
        R"({"fields": [{"text": "[name]", "font_size": 26}, {"text": "[spec]", "font_size": 18}, )"
        R"({"text": "[sku]", "font_size": 18}], "barcode_type": "code128", "barcode_placement": "top", )"
        R"("barcode_scale": 1.0, "barcode_area_ratio": 0.5, "barcode_height_ratio": 1.0, "line_gap": 6, )"
        R"("text_align": "center", "margin_mm": 2.0, "font_path": null})");
    EXPECT_EQ(template_from_dict(default_dict()), DEFAULT_LABEL_TEMPLATE);
}

TEST(LabelTemplate, RoundTripKeepsEveryField)
{
    LabelTemplate t;
    // Every value set here differs from the default, so a field lost in writing or reading comes
    // back as its default and breaks the comparison. The ratios stay inside their limits, since
    // reading would otherwise clamp them.
    t.fields = {{QStringLiteral("電容 [name]"), 30}, {QStringLiteral("[sku]"), 9}};
    t.barcode_type = BarcodeType::QR;
    t.barcode_placement = BarcodePlacement::LEFT;
    t.barcode_scale = 3.5;
    t.barcode_area_ratio = 0.35;
    t.barcode_height_ratio = 0.6;
    t.line_gap = 0;
    t.text_align = TextAlign::JUSTIFY;
    t.margin_mm = 4.5;
    t.font_path = QStringLiteral("C:/Windows/Fonts/kaiu.ttf");
    EXPECT_EQ(template_from_dict(template_to_dict(t)), t);
    // The second trip goes through real text as well, which also covers the Chinese characters and
    // the way reals are written and parsed.
    EXPECT_EQ(template_from_dict(json::parse(json_text(template_to_dict(t)))), t);
}

// Each row changes one key of the default's dictionary and names what the
// result must hold; `whole_default` rows must give the default template.
TEST(LabelTemplate, ReadingRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        json dict;
        bool whole_default;
        // Empty in the whole_default rows. Calling an empty std::function throws, so the loop has
        // to look at whole_default first.
        std::function<void(const LabelTemplate &)> check;
    };
    // json::array is spelled out because a plain braced list may be taken for an object or a copy
    // of its single element, and the reader expects a list of lines.
    const auto fields = [](json entry) {
        return json::array({std::move(entry)});
    };
    const auto line = [](json size) {
        return json {{"text", "x"}, {"font_size", std::move(size)}};
    };
    // Whether a bad value costs one field or the whole template depends on the key. Unusable area
    // ratios, margins and alignments fall back alone, while a bad scale, placement, font size or
    // line list gives up everything. Absence can differ from a bad value too: a missing line_gap
    // means 6, but a null one yields the whole default.
    const std::vector<Case> cases = {
        {"area 0.95 clamps", with(default_dict(), "barcode_area_ratio", 0.95), false,
            [](auto &t) {
                EXPECT_DOUBLE_EQ(t.barcode_area_ratio, 0.8);
            }},
        {"area text abc is soft", with(default_dict(), "barcode_area_ratio", "abc"), false,
            [](auto &t) {
                EXPECT_DOUBLE_EQ(t.barcode_area_ratio, 0.5);
            }},
        {"area numeric text reads", with(default_dict(), "barcode_area_ratio", " 0.3 "), false,
            [](auto &t) {
                EXPECT_DOUBLE_EQ(t.barcode_area_ratio, 0.3);
            }},
        {"area NaN is soft", with(default_dict(), "barcode_area_ratio", nan), false,
            [](auto &t) {
                EXPECT_DOUBLE_EQ(t.barcode_area_ratio, 0.5);
            }},
        {"area huge clamps", with(default_dict(), "barcode_area_ratio", 1e300), false,
            [](auto &t) {
                // 1e300 is huge but finite, so it is clamped to the upper limit, unlike NaN, which
                // has no place in the range and gives the default 0.5.
                EXPECT_DOUBLE_EQ(t.barcode_area_ratio, 0.8);
            }},
        {"margin -1 clamps", with(default_dict(), "margin_mm", -1), false,
            [](auto &t) {
                EXPECT_DOUBLE_EQ(t.margin_mm, 0.0);
            }},
        {"margin inf is soft", with(default_dict(), "margin_mm", -inf), false,
            [](auto &t) {
                // Minus infinity must give the default 2.0 and not the lower limit 0.0, so the
                // check for a finite number has to come before the clamp.
                EXPECT_DOUBLE_EQ(t.margin_mm, 2.0);
            }},
        {"margin missing", without(default_dict(), "margin_mm"), false,
            [](auto &t) {
                EXPECT_DOUBLE_EQ(t.margin_mm, 2.0);
            }},
        {"height 0.1 clamps", with(default_dict(), "barcode_height_ratio", 0.1), false,
            [](auto &t) {
                EXPECT_DOUBLE_EQ(t.barcode_height_ratio, 0.3);
            }},
        {"align right is soft", with(default_dict(), "text_align", "right"), false,
            [](auto &t) {
                EXPECT_EQ(t.text_align, TextAlign::CENTER);
                EXPECT_EQ(t.fields, DEFAULT_LABEL_TEMPLATE.fields);
            }},
        {"align null is soft", with(with(default_dict(), "text_align", nullptr), "line_gap", 9), false,
            [](auto &t) {
                EXPECT_EQ(t.text_align, TextAlign::CENTER);
                // The changed gap is what proves that only the alignment fell back, because the
                // whole default template would have 6 here.
                EXPECT_EQ(t.line_gap, 9);
            }},
        {"type missing is code128", with(without(default_dict(), "barcode_type"), "line_gap", 7), false,
            [](auto &t) {
                // A missing or null type means code128 and the other keys are still read, whereas
                // an unknown name such as ean13 gives the whole default.
                EXPECT_EQ(t.barcode_type, BarcodeType::CODE128);
                EXPECT_EQ(t.line_gap, 7);
            }},
        {"type null is code128", with(with(default_dict(), "barcode_type", nullptr), "line_gap", 8), false,
            [](auto &t) {
                EXPECT_EQ(t.line_gap, 8);
            }},
        {"line gap missing is 6", with(without(default_dict(), "line_gap"), "margin_mm", 1.0), false,
            [](auto &t) {
                EXPECT_EQ(t.line_gap, 6);
                EXPECT_DOUBLE_EQ(t.margin_mm, 1.0);
            }},
        {"line gap real cut", with(default_dict(), "line_gap", 7.9), false,
            [](auto &t) {
                EXPECT_EQ(t.line_gap, 7);
            }},
        {"line gap negative real cut towards zero", with(default_dict(), "line_gap", -2.7), false,
            [](auto &t) {
                // Rounding down would give -3. The result also shows that a negative gap is kept
                // and not raised to 0.
                EXPECT_EQ(t.line_gap, -2);
            }},
        {"line gap whole text", with(default_dict(), "line_gap", "12"), false,
            [](auto &t) {
                EXPECT_EQ(t.line_gap, 12);
            }},
        {"font size text and real", with(default_dict(), "fields", json::array({line("20"), line(33.99)})), false,
            [](auto &t) {
                ASSERT_EQ(t.fields.size(), 2);
                EXPECT_EQ(t.fields[0].font_size, 20);
                // A real number is cut to 33, not rounded to 34. Text is stricter: "20" reads, but
                // "18.5" is refused.
                EXPECT_EQ(t.fields[1].font_size, 33);
            }},
        {"font size is not limited", with(default_dict(), "fields", fields(line(500))), false,
            [](auto &t) {
                EXPECT_EQ(t.fields.value(0).font_size, 500);
            }},
        {"legacy tokens", with(default_dict(), "fields", fields({{"text", "[品名] · [規格]"}, {"font_size", 18}})),
            false,
            [](auto &t) {
                // Only the bracketed tokens are replaced, and the separator between them stays as
                // it was.
                EXPECT_EQ(t.fields.value(0).text, QStringLiteral("[name] · [spec]"));
            }},
        {"scale unclamped", with(default_dict(), "barcode_scale", 42), false,
            [](auto &t) {
                EXPECT_DOUBLE_EQ(t.barcode_scale, 42.0);
            }},
        {"font path taken as is", with(default_dict(), "font_path", "/any/where.ttf"), false,
            [](auto &t) {
                EXPECT_EQ(t.font_path, QStringLiteral("/any/where.ttf"));
            }},
        {"no scale", without(default_dict(), "barcode_scale"), true, nullptr},
        {"scale text", with(default_dict(), "barcode_scale", "big"), true, nullptr},
        {"scale NaN", with(default_dict(), "barcode_scale", nan), true, nullptr},
        {"placement bottom", with(default_dict(), "barcode_placement", "bottom"), true, nullptr},
        {"no placement", without(default_dict(), "barcode_placement"), true, nullptr},
        {"unknown type", with(default_dict(), "barcode_type", "ean13"), true, nullptr},
        {"no font path", without(default_dict(), "font_path"), true, nullptr},
        {"empty fields", with(default_dict(), "fields", json::array()), true, nullptr},
        {"no fields", without(default_dict(), "fields"), true, nullptr},
        {"fields not an array", with(default_dict(), "fields", "[name]"), true, nullptr},
        {"line not an object", with(default_dict(), "fields", json::array({"[name]"})), true, nullptr},
        {"line without size", with(default_dict(), "fields", fields({{"text", "x"}})), true, nullptr},
        {"size not whole text", with(default_dict(), "fields", fields(line("18.5"))), true, nullptr},
        {"size beyond 32 bits", with(default_dict(), "fields", fields(line(4294967296LL))), true, nullptr},
        {"size real beyond 32 bits", with(default_dict(), "fields", fields(line(1e12))), true, nullptr},
        {"size infinite", with(default_dict(), "fields", fields(line(inf))), true, nullptr},
        {"gap beyond 32 bits", with(default_dict(), "line_gap", "99999999999"), true, nullptr},
        {"gap null", with(default_dict(), "line_gap", nullptr), true, nullptr},
        {"not an object", json::array({1, 2}), true, nullptr},
    };
    // The rows beyond 32 bits must be refused before any narrowing: 4294967296 is 2^32 and would
    // become a font size of 0 if merely cut to an int.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LabelTemplate t = template_from_dict(c.dict);
        if (c.whole_default)
            EXPECT_EQ(t, DEFAULT_LABEL_TEMPLATE);
        else
            c.check(t);
    }
}

TEST(LabelTemplate, TokensLabelsAndMigration)
{
    QStringList tokens;
    // Collects the tokens in array order, so moving, adding or removing a source changes the list
    // and fails the comparison.
    for (LabelFieldSource source : LABEL_FIELD_SOURCES)
        tokens << placeholder_for(source);
    EXPECT_EQ(tokens, (QStringList {"[name]", "[spec]", "[sku]", "[location]", "[unit]"}));
    EXPECT_EQ(field_label(LabelFieldSource::LOCATION), QStringLiteral("存放位置"));

    // Matching is exact: [SKU] is an old token and becomes [sku], but [Name] is neither an old nor
    // a current one and stays unchanged.
    const QString old = QStringLiteral("[SKU]/[存放位置]/[單位] [Name]");
    const QString once = migrate_placeholders(old);
    EXPECT_EQ(once, QStringLiteral("[sku]/[location]/[unit] [Name]"));
    // A second pass must change nothing, since reading also migrates templates that already hold
    // the current tokens.
    EXPECT_EQ(migrate_placeholders(once), once);
}
