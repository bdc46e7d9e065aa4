/*
 * Walks a JSON value recursively and appends its text to one output string. append_value picks the
 * form by type and calls itself for the members of arrays and objects; strings, keys included, go
 * through append_string, which decodes UTF-8 and escapes what is not printable ASCII. Reals go
 * through append_real, which takes the digits from std::to_chars and places the point itself.
 * Stored texts depend on these exact bytes, so a change in spacing, escapes or number layout
 * changes the stored form.
 */
#include "services/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace tolvane {

namespace {

void append_hex4(std::string &out, unsigned unit)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", unit & 0xFFFFu);
    out += buf;
}

// Reads one code point from UTF-8; malformed bytes become U+FFFD.
char32_t next_code_point(const std::string &s, std::size_t &i)
{
    // The index moves forward by at least one byte on each path, which is what ends the loop in
    // append_string. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(s[k]);
    };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The sequence would run past the end, so the whole remaining tail becomes one U+FFFD.
    if (i + extra >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        // Stop at the byte that does not continue the sequence, without consuming it, so that it
        // is decoded afresh as the next lead byte.
        if ((byte(i + k) & 0xC0) != 0x80) {
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

void append_string(std::string &out, const std::string &s)
{
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = next_code_point(s, i);
        switch (cp) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            // 0x7F is ASCII but a control character, so it is escaped as well.
            if (cp < 0x20 || (cp >= 0x7F && cp < 0x10000)) {
                append_hex4(out, cp);
            } else if (cp < 0x7F) {
                out += static_cast<char>(cp);
            } else {
                const char32_t v = cp - 0x10000;
                append_hex4(out, 0xD800 + (v >> 10));
                append_hex4(out, 0xDC00 + (v & 0x3FF));
            }
        }
    }
    out += '"';
}

// Shortest round-trip digits, laid out the way the stored files have always
// had them: fixed notation while the decimal exponent lies in [-5, 15], else
// "d.ddde+XX" with at least two exponent digits.
void append_real(std::string &out, double v)
{
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double, and
    // it ignores the C locale.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::string sign;
    if (!sci.empty() && sci[0] == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    const auto epos = sci.find('e');
    std::string digits = sci.substr(0, epos);
    const int exp = std::stoi(sci.substr(epos + 1));
    // From here the number is a digit string and an exponent: 1234.5 arrives as "1.2345e+03" and
    // becomes "12345" and 3.
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    out += sign;
    // 0.0001 has exponent -4 and stays fixed; 0.00001 has -5 and becomes "1e-05".
    if (exp < -4 || exp >= 16) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        out += e;
    } else if (exp >= 0) {
        const std::size_t int_digits = static_cast<std::size_t>(exp) + 1;
        // 1500 has the digits "15" and needs four before the point, so two zeros are added:
        // "1500.0". Zero comes out as "0.0". The fraction keeps a real distinct from an integer.
        if (digits.size() <= int_digits) {
            out += digits;
            out.append(int_digits - digits.size(), '0');
            out += ".0";
        } else {
            out.append(digits, 0, int_digits);
            out += '.';
            out.append(digits, int_digits);
        }
    } else {
        // 0.00125 has the digits "125" and exponent -3, so two zeros follow the point.
        out += "0.";
        out.append(static_cast<std::size_t>(-exp - 1), '0');
        out += digits;
    }
}

void append_value(std::string &out, const nlohmann::ordered_json &value)
{
    using value_t = nlohmann::ordered_json::value_t;
    switch (value.type()) {
    case value_t::null:
    case value_t::discarded:
        out += "null";
        break;
    case value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        break;
    // Kept apart from the signed case because values above the int64_t maximum would not survive
    // that conversion.
    case value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        break;
    case value_t::number_float:
        append_real(out, value.get<double>());
        break;
    case value_t::string:
        append_string(out, value.get_ref<const std::string &>());
        break;
    case value_t::array: {
        out += '[';
        bool first = true;
        for (const auto &element : value) {
            if (!first)
                out += ", ";
            first = false;
            append_value(out, element);
        }
        out += ']';
        break;
    }
    case value_t::object: {
        out += '{';
        bool first = true;
        // ordered_json iterates in insertion order, so the same members added in another order
        // give a different text.
        for (const auto &[key, element] : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            append_string(out, key);
            out += ": ";
            append_value(out, element);
        }
        out += '}';
        break;
    }
    // JSON has no binary type, so such a value is written as null and its bytes are left out.
    case value_t::binary:
        out += "null";
        break;
    }
}

}  // namespace

std::string json_text(const nlohmann::ordered_json &value)
{
    std::string out;
    append_value(out, value);
    return out;
}

QString json_qstring(const nlohmann::ordered_json &value)
{
    return QString::fromLatin1(json_text(value));
}

}  // namespace tolvane
