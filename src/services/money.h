#pragma once

#include <QString>

namespace tolvane {

inline constexpr char CURRENCY_PREFIX[] = "$ ";

// The one money format: "$ " then the value with "," between groups of three
// digits and exactly `decimals` digits after the point. Rounding is that of a
// correctly rounded decimal conversion of the binary value (printf's: an exact
// half goes to the even neighbour). A minus sign follows the prefix
// ("$ -1,500"); a value that rounds to zero shows no sign.
QString format_amount(double value, int decimals = 0);

}  // namespace tolvane
