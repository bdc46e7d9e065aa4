/*
 * Checks the calculations behind the stock, sales and work order figures. Small lists and maps are
 * passed straight to the functions and the results compared with values worked out by hand. The
 * current time is an argument where it matters, so results do not depend on the day the tests run.
 * Several cases fix what happens to unreadable dates, missing prices or costs and zero divisors,
 * and in which order rows come out.
 */
#include "services/analytics.h"

#include <gtest/gtest.h>

namespace tolvane::analytics {
namespace {

StockLevel stock(qint64 id, qint64 qty, std::optional<qint64> category = std::nullopt, int reorder_point = 0)
{
    StockLevel row;
    row.item_id = id;
    row.sku = QStringLiteral("SKU-%1").arg(id);
    row.name = QStringLiteral("料件 %1").arg(id);
    row.category_id = category;
    row.reorder_point = reorder_point;
    row.stock_qty = qty;
    return row;
}

QDateTime at(const char *text)
{
    // The optional is dereferenced unchecked, so the text must have the exact stored form.
    return *parse_datetime(QString::fromLatin1(text));
}

TEST(Analytics, ParseDatetimeTakesOnlyTheStoredForm)
{
    struct Case {
        const char *text;
        bool parsed;
    };
    // The length and separators must match exactly, and the date must exist: 2026-02-30 has the
    // right shape but is refused.
    const Case cases[] = {
        {"2026-01-10 09:30:00", true},
        {"", false},
        {"2026-01-10", false},
        {"2026-01-10T09:30:00", false},
        {"2026-01-10 09:30:00.123", false},
        {"2026-1-10 09:30:00", false},
        {"2026-02-30 09:30:00", false},
        {" 2026-01-10 09:30:00", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse_datetime(QString::fromLatin1(c.text)).has_value(), c.parsed) << c.text;
    EXPECT_EQ(at("2026-01-10 09:30:05").time(), QTime(9, 30, 5));
}

TEST(Analytics, DaySettingIsAWholeNumberOfAtLeastOne)
{
    struct Case {
        QVariant stored;
        int days;
    };
    // Anything unusable gives 90, including 0 and negative numbers. "12.5" is refused as text and
    // not cut to 12.
    const Case cases[] = {
        {QVariant(), 90},
        {QVariant(45), 45},
        {QVariant(QStringLiteral("180")), 180},
        {QVariant(0), 90},
        {QVariant(-30), 90},
        {QVariant(QStringLiteral("abc")), 90},
        {QVariant(QStringLiteral("12.5")), 90},
        {QVariant(1), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(day_setting(c.stored), c.days) << c.stored.toString().toStdString();
}

TEST(Analytics, OverviewAndCategoriesKeepFirstAppearanceOnTies)
{
    EXPECT_EQ(overview_stats({}, {}), OverviewStats {});
    EXPECT_TRUE(category_breakdown({}, {}).isEmpty());

    const QList<StockLevel> stocks {stock(1, 5, 2), stock(2, 0, 1), stock(3, -2, 2), stock(4, 1, 1), stock(5, 3, 1),
        stock(6, 4, 2), stock(7, 7), stock(8, 1, 9)};
    // The quantities add up to 19 with the -2 included. Of the 8 rows, 2 have a stock of zero or
    // less, and the low-stock list passed in has 1.
    EXPECT_EQ(overview_stats(stocks, {stock(2, 0, 1, 3)}), (OverviewStats {8, 19, 1, 2}));
    const QList<CategoryRow> rows
        = category_breakdown(stocks, {{1, QStringLiteral("螢幕")}, {2, QStringLiteral("電池")}, {9, QString()}});
    ASSERT_EQ(rows.size(), 4);
    // Both named categories hold 3 of 8 items, or 37.5 percent. Category 2 comes first because the
    // first stock row belongs to it; sorting by id would put category 1 first.
    EXPECT_EQ(rows[0], (CategoryRow {QStringLiteral("電池"), 3, 37.5, 7}));
    EXPECT_EQ(rows[1], (CategoryRow {QStringLiteral("螢幕"), 3, 37.5, 4}));
    EXPECT_EQ(rows[2].name, QStringLiteral("（未分類）"));  // no category
    EXPECT_EQ(rows[3].name, QStringLiteral("（未分類）"));  // a category without a name: its own group
    // The gap is the threshold less the stock, 5 - 1 = 4.
    EXPECT_EQ(low_stock_rows({stock(2, 1, 1, 5)}).first().gap, 4);
}

TEST(Analytics, StaleRowsCountFromTheLastOutboundElseCreation)
{
    const QDateTime now = at("2026-04-20 12:00:00");
    const QMap<qint64, QString> created {{1, QStringLiteral("2026-01-10 12:00:00")},  // 100 days ago
        {2, QStringLiteral("2026-01-10 12:00:00")}, {3, QStringLiteral("2026-01-10")},
        {4, QStringLiteral("2025-01-01 00:00:00")}, {5, QStringLiteral("2026-01-21 12:00:00")}};
    // An outbound time takes precedence over creation, so item 4 counts 19 days despite its old
    // creation date. The empty text for item 5 counts as no outbound, which leaves its creation
    // time.
    const QMap<qint64, QString> outbound {{4, QStringLiteral("2026-04-01 08:00:00")},  // recent sale
        {5, QStringLiteral("")}};
    const QList<StockLevel> stocks {stock(1, 2), stock(2, 0), stock(3, 4), stock(4, 1), stock(5, 3)};
    const QMap<qint64, double> costs {{1, 150.0}};

    const QList<StaleRow> at_90 = stale_rows(stocks, created, outbound, costs, 90, now);
    ASSERT_EQ(at_90.size(), 1);  // 2 has no stock, 3 an unreadable time, 4 a recent sale, 5 is 89 days idle
    EXPECT_EQ(at_90[0].sku, QStringLiteral("SKU-1"));
    EXPECT_EQ(at_90[0].days_idle, 100);
    // 2 pieces at a cost of 150.
    EXPECT_DOUBLE_EQ(at_90[0].value, 300.0);
    EXPECT_TRUE(stale_rows(stocks, created, outbound, costs, 120, now).isEmpty());

    // Oldest first, ties in stock order; days rounded down.
    const QMap<qint64, QString> same {{1, QStringLiteral("2026-01-01 18:00:00")},
        {3, QStringLiteral("2025-12-01 00:00:00")}, {4, QStringLiteral("2026-01-01 18:00:00")}};
    // Item 3 has been idle for 140 full days and moves to the front. Item 5 has no time in either
    // map and is left out, and item 2 has no stock.
    const QList<StaleRow> ordered = stale_rows(stocks, same, {}, {}, 30, now);
    ASSERT_EQ(ordered.size(), 3);
    EXPECT_EQ(ordered[0].sku, QStringLiteral("SKU-3"));
    EXPECT_EQ(ordered[1].sku, QStringLiteral("SKU-1"));
    EXPECT_EQ(ordered[2].sku, QStringLiteral("SKU-4"));
    EXPECT_EQ(ordered[1].days_idle, 108);  // 108.75 days
}

TEST(Analytics, TurnoverDivisorAndRanking)
{
    struct Case {
        qint64 ending, net, sales;
        double divisor;
    };
    // Opening stock is the ending stock less the net change, so 8 and 2 give 6, and the divisor is
    // the average of 6 and 8.
    const Case cases[] = {
        {10, 10, 4, 5.0},  // opening 0, average 5
        {0, 6, 6, 3.0},  // bought and sold out within the period
        {0, 0, 0, 0.0}, {8, 2, 5, 7.0},  // opening 6, average 7
        {0, -4, 0, 2.0},  // opening 4, ending 0
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(turnover_divisor(c.ending, c.net, c.sales), c.divisor) << c.ending << "," << c.net;

    Item a;
    a.name = QStringLiteral("甲");
    a.sku = QStringLiteral("A");
    Item b = a;
    b.name = QStringLiteral("乙");
    b.sku = QStringLiteral("B");
    Item c = a;
    c.name = QStringLiteral("丙");
    c.sku = QStringLiteral("C");
    // Each entry holds the item id, ending stock, net change and sales. Item 5 has 14 / 7 = 2.0
    // and ranks before item 1 with 4 / 5 = 0.8. Item 3 sold nothing but has stock, so it stays in
    // with a rate of 0.
    const QList<TurnoverFigures> data {{1, 10, 10, 4}, {2, 0, 0, 0}, {3, 4, 0, 0}, {4, 10, 0, 50}, {5, 8, 2, 14}};
    const QList<TurnoverRow> rows = turnover_rows(data, {{1, a}, {2, b}, {3, c}, {5, b}});
    ASSERT_EQ(rows.size(), 3);  // 2 has no divisor, 4 is not active
    EXPECT_EQ(rows[0], (TurnoverRow {QStringLiteral("乙"), QStringLiteral("B"), 8, 14, 2.0}));
    EXPECT_DOUBLE_EQ(rows[1].rate, 0.8);
    EXPECT_EQ(rows[2], (TurnoverRow {QStringLiteral("丙"), QStringLiteral("C"), 4, 0, 0.0}));
}

TEST(Analytics, ProfitByPeriodAndDailySeries)
{
    // The line without a date is in no period. The one without a cost adds its revenue of 50 and a
    // cost of 0.
    const QList<SaleLine> lines {{QStringLiteral("2026-01-10 10:00:00"), 2, 100.0, 60.0},
        {QStringLiteral("2026-01-11 10:00:00"), 1, std::nullopt, 40.0},  // no price: cost only
        {QStringLiteral("2026-02-01 10:00:00"), 1, 50.0, std::nullopt}, {QString(), 5, 10.0, 1.0},
        {QStringLiteral("2025-12-31 23:59:59"), 1, 10.0, 30.0}};
    struct Case {
        const char *by;
        QList<ProfitRow> rows;
    };
    // Periods come newest first. "week" has no grouping of its own and gives the same rows as
    // "month". January is 2 * 100 = 200 in revenue against 2 * 60 + 40 = 160 in cost.
    const Case cases[] = {
        {"month", {{"2026-02", 50, 0, 50}, {"2026-01", 200, 160, 40}, {"2025-12", 10, 30, -20}}},
        {"week", {{"2026-02", 50, 0, 50}, {"2026-01", 200, 160, 40}, {"2025-12", 10, 30, -20}}},
        {"year", {{"2026", 250, 160, 90}, {"2025", 10, 30, -20}}},
        {"day",
            {{"2026-02-01", 50, 0, 50}, {"2026-01-11", 0, 40, -40}, {"2026-01-10", 200, 120, 80},
                {"2025-12-31", 10, 30, -20}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(profit_by_period(lines, QString::fromLatin1(c.by)), c.rows) << c.by;

    // The 30 days end with the day of the given time and include it, so they run from January 1 to
    // January 30. February 1 lies outside, and the 28 days without an entry are filled with 0.
    const QList<double> series
        = daily_series({{"2026-01-01", 3.0}, {"2026-01-30", 7.0}, {"2026-02-01", 9.0}}, 30, at("2026-01-30 08:00:00"));
    ASSERT_EQ(series.size(), 30);
    EXPECT_EQ(series.count(0.0), 28);
    EXPECT_EQ(series.front(), 3.0);
    EXPECT_EQ(series.back(), 7.0);
    EXPECT_TRUE(daily_series({}, 0, at("2026-01-30 08:00:00")).isEmpty());
}

TEST(Analytics, AverageWorkOrderCost)
{
    // Item 2 has no known cost and adds nothing, so the total is 4 * 25 = 100, spread over 4
    // orders. With 0 orders the result is 0 and no division takes place.
    EXPECT_DOUBLE_EQ(average_work_order_cost({{1, 4}, {2, 2}}, {{1, 25.0}}, 4), 25.0);
    EXPECT_DOUBLE_EQ(average_work_order_cost({{1, 4}}, {{1, 25.0}}, 0), 0.0);
}

}  // namespace
}  // namespace tolvane::analytics
