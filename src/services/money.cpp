/*
 * Formats an amount in steps: fixed-point digits from std::to_chars, then the sign taken off, then
 * the prefix, sign and grouped digits put together. Infinities and NaN leave early, since they
 * have no digits to group.
 */
#include "services/money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tolvane {

QString format_amount(double value, int decimals)
{
    const int precision = std::max(decimals, 0);
    if (!std::isfinite(value)) {
        const char *text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        return QLatin1StringView(CURRENCY_PREFIX) + QLatin1StringView(text);
    }

    // to_chars, unlike printf, ignores the C locale's decimal point.
    std::string digits(std::size_t(precision) + 320, '\0');
    const auto result
        = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, precision);
    digits.resize(std::size_t(result.ptr - digits.data()));

    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.erase(0, 1);
    }
    // -0.4 rounds to "-0"; nobody wants to read a negative nothing.
    if (negative && digits.find_first_not_of("0.") == std::string::npos)
        negative = false;

    const std::size_t point = digits.find('.');
    const std::size_t int_len = point == std::string::npos ? digits.size() : point;

    std::string out = CURRENCY_PREFIX;
    if (negative)
        out += '-';
    for (std::size_t i = 0; i < int_len; ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 has seven, so commas
        // precede indexes 1 and 4, giving 1,234,567.
        if (i > 0 && (int_len - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    // Adds the point and decimals, or nothing when there are none.
    out.append(digits, int_len, std::string::npos);
    return QString::fromLatin1(out);
}

}  // namespace tolvane
