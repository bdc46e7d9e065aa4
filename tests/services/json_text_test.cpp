/*
 * Pins the exact text produced for JSON values, including spacing, number forms and escapes, since
 * a value that merely parses the same would not be enough. A last test goes the other way and
 * parses the text back.
 */
#include "services/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvane::test {
namespace {

using nlohmann::ordered_json;

TEST(JsonText, ObjectsKeepTheirKeyOrderAndTheStoredSeparators)
{
    // Keys go in unsorted, so sorted output would differ.
    ordered_json value;
    value["z"] = 1;
    value["a"] = ordered_json::array({true, false, nullptr});
    value["m"] = ordered_json::object();
    value["e"] = ordered_json::array();
    EXPECT_EQ(json_text(value), R"({"z": 1, "a": [true, false, null], "m": {}, "e": []})");
}

TEST(JsonText, NumbersTakeTheirShortestExactForm)
{
    // Whole doubles keep ".0". Exponents begin at 1e16 on the large side and below 0.0001 on the
    // small side, with at least two digits, as in 1e-05.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {1.0, "1.0"},
        {0.1, "0.1"},
        {-0.0, "-0.0"},
        {2.5, "2.5"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.5e-7, "1.5e-07"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {123456.789, "123456.789"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-INFINITY, "-Infinity"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(json_text(ordered_json(c.value)), c.text) << c.text;
    EXPECT_EQ(json_text(ordered_json(42)), "42");
    EXPECT_EQ(json_text(ordered_json(-7)), "-7");
    // The largest unsigned 64-bit value, which neither a signed integer nor a double could hold
    // exactly.
    EXPECT_EQ(json_text(ordered_json(18446744073709551615ull)), "18446744073709551615");
}

TEST(JsonText, TextIsAsciiWithLowerCaseEscapes)
{
    // Characters past U+FFFF become a surrogate pair: U+1F4F7 less 0x10000 is 0xF4F7, giving d83d
    // and dcf7. The byte FF is not valid UTF-8 and turns into U+FFFD instead of raising an error.
    const struct {
        const char *utf8;
        const char *text;
    } cases[] = {
        {"微軟正黑體", R"("\u5fae\u8edf\u6b63\u9ed1\u9ad4")"},
        {"a\"b\\c\nd\re\tf\bg\fh", R"("a\"b\\c\nd\re\tf\bg\fh")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"\xF0\x9F\x93\xB7", R"("\ud83d\udcf7")"},  // 📷 beyond U+FFFF
        {"/<>&'", R"("/<>&'")"},
        {"\xFF", R"("\ufffd")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(json_text(ordered_json(c.utf8)), c.text) << c.text;
    EXPECT_EQ(json_qstring(ordered_json::object({{"k", "é"}})), QStringLiteral(R"({"k": "\u00e9"})"));
}

TEST(JsonText, ReadsBackToTheSameValue)
{
    // In the raw string the surrogate escapes reach the parser undecoded, so the value holds one
    // real character that must survive being escaped again.
    ordered_json value = ordered_json::parse(R"({"b": [1, 2.5, "中文 \ud83d\ude00"], "a": null})");
    EXPECT_EQ(ordered_json::parse(json_text(value)), value);
}

}  // namespace
}  // namespace tolvane::test
