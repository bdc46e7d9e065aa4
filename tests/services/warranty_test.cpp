/*
 * Checks the two warranty functions together: one turns a start date and a day count into an
 * expiry date, the other turns that expiry and a day into a status. Dates and results travel as
 * optional text, and an unreadable date or a missing day count gives an empty optional, which the
 * status function passes on. Most cases fix the day being looked at, and the last test leaves it
 * to the current date.
 */
#include "services/warranty.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The result holds a value even for "", so an empty text and std::nullopt are two different inputs
// in the tests below.
std::optional<QString> text(const char *value)
{
    return QString::fromLatin1(value);
}

TEST(WarrantyTest, ExpiryIsTheStartPlusCalendarDays)
{
    struct Case {
        const char *start;
        int days;
        const char *expiry;
    };
    // The first row counts 30 days to 31 January, 28 to the end of February, 31 to the end of
    // March and one more to reach 1 April. In the last row the leap days of 2028 and 2032 make ten
    // years 3652 days long, so 3650 days stop two days short of 2036-01-01.
    const Case cases[] = {
        {"2026-01-01", 90, "2026-04-01"},
        {"2026-01-01", 1, "2026-01-02"},
        {"2024-02-28", 1, "2024-02-29"},  // leap year
        {"2025-12-31", 365, "2026-12-31"},
        {"2026-3-5", 10, "2026-03-15"},  // one-digit month and day
        {"2026-01-01", 3650, "2035-12-30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(compute_warranty_expiry(text(c.start), c.days), text(c.expiry));
    }
}

TEST(WarrantyTest, NoExpiryWithoutAReadableStartOrWithoutDays)
{
    EXPECT_EQ(compute_warranty_expiry(std::nullopt, 90), std::nullopt);
    EXPECT_EQ(compute_warranty_expiry(text(""), 90), std::nullopt);
    // A start that reads well is not enough: zero and negative day counts give no expiry rather
    // than the start day or an earlier one.
    EXPECT_EQ(compute_warranty_expiry(text("2026-01-01"), 0), std::nullopt);
    EXPECT_EQ(compute_warranty_expiry(text("2026-01-01"), -5), std::nullopt);
    // Each text misses the accepted form in its own way, such as a time part, outer spaces, an
    // impossible day or month, year 0, a short year or a three-digit month. None may be trimmed or
    // rolled over to a nearby date.
    for (const char *start : {"2026-01-01 10:00:00", "2026-01-01T10:00", " 2026-01-01", "2026-01-01 ", "2026-02-30",
             "2026-13-01", "2026-00-10", "0000-01-01", "26-01-01", "2026/01/01", "2026-001-01", "20260101", "abc"}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(compute_warranty_expiry(text(start), 90), std::nullopt);
    }
    // Full-width or other non-ASCII digits are no date either.
    EXPECT_EQ(compute_warranty_expiry(QStringLiteral("２０２６-01-01"), 90), std::nullopt);
    // An expiry past year 9999 has no date text; treated as unreadable, never thrown.
    EXPECT_EQ(compute_warranty_expiry(text("9999-12-01"), 90), std::nullopt);
}

TEST(WarrantyTest, StatusAroundTheThirtyDayEdge)
{
    const auto expiry = compute_warranty_expiry(text("2026-01-01"), 90);
    // Stops the test here if the expiry is wrong, since each status in the table is counted from 1
    // April.
    ASSERT_EQ(expiry, text("2026-04-01"));
    struct Case {
        QDate today;
        const char *status;
    };
    const Case cases[] = {
        {QDate(2026, 1, 1), "active"},
        {QDate(2026, 3, 1), "active"},  // 31 days left
        {QDate(2026, 3, 2), "soon"},  // 30 days left
        {QDate(2026, 4, 1), "soon"},  // the expiry day itself
        {QDate(2026, 4, 2), "expired"},
        {QDate(2027, 1, 1), "expired"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(warranty_status(expiry, c.today), text(c.status));
    }
}

TEST(WarrantyTest, StatusHonoursSoonDaysAndNeedsAnExpiry)
{
    const QDate today(2026, 3, 2);
    // From 2 March to 1 April is 30 days. A window of 29 leaves that outside and a window of 30
    // takes it in, so the limit itself counts as soon.
    EXPECT_EQ(warranty_status(text("2026-04-01"), today, 29), text("active"));
    EXPECT_EQ(warranty_status(text("2026-04-01"), today, 30), text("soon"));
    // With a window of 0 the expiry day still reads as soon, because 0 days left is within 0.
    EXPECT_EQ(warranty_status(text("2026-03-02"), today, 0), text("soon"));
    EXPECT_EQ(warranty_status(std::nullopt, today), std::nullopt);
    EXPECT_EQ(warranty_status(text(""), today), std::nullopt);
    EXPECT_EQ(warranty_status(text("2026-01-01 10:00:00"), today), std::nullopt);
    // No start, no expiry, no status.
    EXPECT_EQ(warranty_status(compute_warranty_expiry(text("2026-01-01 10:00:00"), 90), today), std::nullopt);
    EXPECT_EQ(warranty_status(compute_warranty_expiry(text("2026-01-01"), 0), today), std::nullopt);
}

TEST(WarrantyTest, TodayDefaultsToTheCurrentDate)
{
    const QDate today = QDate::currentDate();
    const auto start = std::optional<QString>(today.toString(Qt::ISODate));
    // Read at each call; a midnight between the two reads changes neither answer.
    EXPECT_EQ(warranty_status(compute_warranty_expiry(start, 100)), text("active"));
    // Ten days, or nine after midnight, lie inside the default window of 30, while the 100 or 99
    // above lie well outside it.
    EXPECT_EQ(warranty_status(compute_warranty_expiry(start, 10)), text("soon"));
}

}  // namespace
}  // namespace tolvane
