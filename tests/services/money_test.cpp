/*
 * Pins the text that format_amount makes from a double: a dollar sign and a blank, then any minus
 * sign, digits grouped by thousands and a set number of decimals. The tables cover grouping and
 * ties, and the remaining tests cover vanishing signs and the process locale. Whole strings are
 * compared, so spacing counts too.
 */
#include "services/money.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace tolvane;

TEST(FormatAmount, MatchesTheTable)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    // A negative number of decimals acts as zero, as the last row shows.
    const Case cases[] = {
        {0, 0, "$ 0"},
        {1234567, 0, "$ 1,234,567"},
        {1234.5, 1, "$ 1,234.5"},
        {-1500, 0, "$ -1,500"},
        {999, 0, "$ 999"},
        {1000, 0, "$ 1,000"},
        {999.5, 0, "$ 1,000"},  // rounding carries into a new group
        {-999999.5, 0, "$ -1,000,000"},
        {12.3, 2, "$ 12.30"},
        {1234567.891, 2, "$ 1,234,567.89"},
        {-0.05, 1, "$ -0.1"},  // the binary -0.05 lies just past the half
        {1e15, 0, "$ 1,000,000,000,000,000"},
        {123456789012.0, 0, "$ 123,456,789,012"},
        {5, -2, "$ 5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format_amount(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value << " / " << c.decimals;
}

TEST(FormatAmount, RoundsTheBinaryValueHalfToEven)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    // Halves that binary stores exactly go to the even digit: 2.5 gives 2 and 3.5 gives 4.
    const Case cases[] = {
        {0.5, 0, "$ 0"},
        {1.5, 0, "$ 2"},
        {2.5, 0, "$ 2"},
        {3.5, 0, "$ 4"},
        {-2.5, 0, "$ -2"},
        {1234.5, 0, "$ 1,234"},
        {0.125, 2, "$ 0.12"},
        {0.375, 2, "$ 0.38"},
        // 2.675 and 1.005 are stored below the half, so they round down.
        {2.675, 2, "$ 2.67"},
        {1.005, 2, "$ 1.00"},
        {0.15, 1, "$ 0.1"},
        {0.25, 1, "$ 0.2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format_amount(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value << " / " << c.decimals;
}

TEST(FormatAmount, NothingNegativeShowsNoSign)
{
    // The sign depends on the rounded digits: -0.5 rounds to zero and loses it, while -0.6 becomes
    // -1 and keeps it.
    EXPECT_EQ(format_amount(-0.0), "$ 0");
    EXPECT_EQ(format_amount(-0.4), "$ 0");
    EXPECT_EQ(format_amount(-0.5), "$ 0");
    EXPECT_EQ(format_amount(-0.004, 2), "$ 0.00");
    EXPECT_EQ(format_amount(-0.6), "$ -1");
}

TEST(FormatAmount, IgnoresTheCLocale)
{
    // QCoreApplication adopts the environment's locale; a comma decimal point must not leak in.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the returned string.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(format_amount(1234.5, 1), "$ 1,234.5");
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
