// The dashboard and the analytics board on the synthetic shop. For each screen:
// its data side (what its worker reads and computes for one reload) beside a
// floor of hand-written SQL that computes the same figures in the database
// (per-item figures in one pass over the items, sums and groups in SQL),
// checked to agree before anything is timed; and the screen itself, from
// reload() until the figures are on it. The ratios (medians of the
// repetitions) are printed at the end.

#include "ledger_shop.h"
#include "ratio_reporter.h"
#include "raw_statement.h"

#include "db/connection.h"
#include "db/repository/repositories.h"
#include "services/analytics.h"
#include "ui/analytics/analytics_figures.h"
#include "ui/analytics/analytics_view.h"
#include "ui/analytics/dashboard_figures.h"
#include "ui/analytics/dashboard_view.h"
#include "ui/kit/async.h"

#include <QApplication>
#include <QLabel>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tolvane;
using bench::RawStatement;

namespace {

// Times the data reads and the full reload of both screens against plain SQL on the same read
// connection. main opens the shop into one Env and points the global env at it; the free functions
// reach the data through that pointer, so it must be set before they run. The functions named ours
// go through the repositories, those named raw prepare their own statements. The two check
// functions throw at the first difference, which ends the program with status 1 before a benchmark
// is registered. A floor carries its partner's name with " [raw SQL]" appended.
constexpr int STALE_DAYS = analytics::DEFAULT_STALE_DAYS;
constexpr int TURNOVER_DAYS = DEFAULT_TURNOVER_DAYS;
// One call takes a second or more: a few single-call repetitions, and their
// median stands for the pair, unless the command line says otherwise.
const char *const DEFAULT_FLAGS[]
    = {"--benchmark_repetitions=5", "--benchmark_min_time=0.001", "--benchmark_report_aggregates_only=true"};

// Members are destroyed in reverse order, so the repositories go before the connection they were
// built on. Keep db declared above repos.
struct Env {
    bench::Shop shop;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    QDateTime now;
    sqlite3 *raw() const { return db->getHandle(); }
};

// Points at the Env inside main's try block, from the moment the shop is open until the benchmarks
// have run. Benchmark functions take only a State, so this is how they reach the shop.
Env *env = nullptr;

QString day(int back)
{
    // day(0) is the Env's today and day(-1) tomorrow. The text is compared with txn_at as a
    // string: a bare date sorts before the same date followed by a time, so it works as an
    // inclusive lower bound or an exclusive upper bound for whole days.
    return env->now.date().addDays(-back).toString(Qt::ISODate);
}

QString stale_cutoff()
{
    // Written with a space between date and time, the form txn_at is compared in as text; Qt's ISO
    // format would put a T there and sort differently. The queries compare with a strict "<", so
    // an item last moved exactly at the cutoff is not stale.
    return env->now.addDays(-STALE_DAYS).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// --- Checks --------------------------------------------------------------

void expect(bool ok, const std::string &what)
{
    if (!ok)
        throw std::runtime_error("ours and the floor differ: " + what);
}

bool near(double a, double b)
{
    // Both sides add up doubles in different orders, so the last digits may differ. The tolerance
    // is relative for large values and absolute below 1: 250,000.0 and 250,000.2 pass, as 0.25 is
    // allowed, while 0 and 0.00001 fail, as only 0.000001 is. A NaN on either side fails.
    return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
}

void expect_near(double a, double b, const std::string &what)
{
    expect(near(a, b), what + " (" + std::to_string(a) + " vs " + std::to_string(b) + ")");
}

// For counts, ids and texts, where rounding plays no part. Both arguments must deduce the same T,
// so comparing two different integer types fails to compile instead of converting silently.
template <class T> void expect_eq(const T &a, const T &b, const std::string &what)
{
    expect(a == b, what);
}

void expect_series(const QList<double> &a, const QList<double> &b, const std::string &what)
{
    // Equal lengths come first, because the loop indexes b with the positions of a.
    expect_eq(a.size(), b.size(), what + " length");
    for (qsizetype i = 0; i < a.size(); ++i)
        expect_near(a[i], b[i], what + " day " + std::to_string(i));
}

// The values of a 30-day window, oldest first, from "YYYY-MM-DD" -> value rows.
QList<double> window(RawStatement &rows)
{
    // A day without rows is absent from a grouped query, so the rows go into a map first and the
    // gaps are filled with 0 below. The statement must yield the day in column 0 and the value in
    // column 1, with its parameters already bound.
    QMap<QString, double> by_day;
    while (rows.step())
        by_day.insert(rows.text(0), rows.f64(1));
    QList<double> values;
    // Walks from the oldest day to today, so the result has TREND_DAYS values whatever the query
    // returned. Days outside the window are never looked up and drop out here.
    for (int back = TREND_DAYS - 1; back >= 0; --back)
        values.append(by_day.value(day(back), 0.0));
    return values;
}

// --- Dashboard -----------------------------------------------------------

DashboardFigures ours_dashboard()
{
    return read_dashboard_figures(*env->repos, env->now, STALE_DAYS, RECENT_DEFAULT);
}

// Every per-item figure in one pass over the active items: stock, average
// cost and last outbound time each from their own index range (materialized,
// so the queries over it do not run the subqueries again).
const std::string PER_ITEM = R"sql(
WITH per_item AS MATERIALIZED (
  SELECT i.id, i.sku, i.name, i.category_id, i.reorder_point AS rp, i.created_at AS created,
         (SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions WHERE item_id = i.id) AS q,
         (SELECT SUM(unit_cost * quantity) / SUM(quantity) FROM inventory_transactions
          WHERE txn_type = 'purchase' AND item_id = i.id AND unit_cost IS NOT NULL) AS c,
         (SELECT MAX(txn_at) FROM (
              SELECT MAX(txn_at) AS txn_at FROM inventory_transactions WHERE txn_type = 'sale' AND item_id = i.id
              UNION ALL
              SELECT MAX(txn_at) FROM inventory_transactions WHERE txn_type = 'scrap' AND item_id = i.id)) AS o
  FROM items AS i WHERE i.is_active = 1))sql";

// An item that was never sold or scrapped ages from its creation, and one without a known cost is
// worth 0. With a reorder point of 5 and 3 in stock an item counts in the first and third figure;
// with no reorder point and 0 in stock, in the first and second. TOTAL gives 0.0 over no rows
// where SUM would give NULL.
const std::string RAW_DASHBOARD_ITEMS = PER_ITEM + R"sql(
SELECT COUNT(*) FILTER (WHERE (rp > 0 AND q <= rp) OR q <= 0),
       COUNT(*) FILTER (WHERE q <= 0),
       COUNT(*) FILTER (WHERE rp > 0 AND q <= rp),
       TOTAL(q * COALESCE(c, 0)),
       COUNT(*) FILTER (WHERE q > 0 AND COALESCE(o, created) < ?1),
       TOTAL(CASE WHEN q > 0 AND COALESCE(o, created) < ?1 THEN q * COALESCE(c, 0) END)
FROM per_item)sql";

DashboardFigures raw_dashboard()
{
    DashboardFigures f;
    f.now = env->now;
    sqlite3 *db = env->raw();
    {
        RawStatement r(db, "SELECT COUNT(*) FROM inventory_transactions WHERE txn_at >= ?1 AND txn_at < ?2");
        // A half-open range from today's date up to tomorrow's, so every time of day is included
        // without spelling out the last second.
        r.bind(1, day(0)).bind(2, day(-1));
        r.step();
        f.today_count = r.i64(0);
    }
    {
        RawStatement r(db, RAW_DASHBOARD_ITEMS.c_str());
        // The query names ?1 twice, and one bind serves both places.
        r.bind(1, stale_cutoff());
        r.step();
        f.restock_count = r.i64(0);
        f.out_of_stock = r.i64(1);
        f.restock_listed = r.i64(2) > 0;
        f.stock_value = r.f64(3);
        f.stale_count = r.i64(4);
        f.stale_value = r.f64(5);
    }
    {
        // One grouped read serves both counts; rows of other statuses are passed over.
        RawStatement r(db, "SELECT status, COUNT(*) FROM work_orders GROUP BY status");
        while (r.step()) {
            if (r.text(0) == QLatin1String("open"))
                f.open_orders = r.i64(1);
            else if (r.text(0) == QLatin1String("repairing"))
                f.repairing_orders = r.i64(1);
        }
    }
    {
        // Sales carry negative quantities, hence the minus: -2 pieces sold at 30 with a cost of 20
        // give 60 - 40 = 20. The two totals are kept apart because a row without a price still
        // counts with its cost, whereas a NULL difference would drop the whole row. The upper
        // bound appends '~', which sorts after digits, dashes and spaces, so it takes in every
        // time that begins with the month.
        RawStatement r(db,
            "SELECT TOTAL(-quantity * unit_sell_price) - TOTAL(-quantity * COALESCE(cogs_unit, 0))"
            " FROM inventory_transactions WHERE txn_type = 'sale' AND txn_at >= ?1 AND txn_at < ?1 || '~'");
        r.bind(1, env->now.date().toString(QStringLiteral("yyyy-MM")));
        r.step();
        f.month_profit = r.f64(0);
    }
    {
        RawStatement r(db,
            "SELECT substr(txn_at, 1, 10) AS d,"
            " TOTAL(-quantity * unit_sell_price) - TOTAL(-quantity * COALESCE(cogs_unit, 0))"
            " FROM inventory_transactions WHERE txn_type = 'sale' AND txn_at >= ?1 GROUP BY d");
        // The range has no upper end; window() leaves out any day after today.
        r.bind(1, day(TREND_DAYS - 1));
        f.daily_profit = window(r);
    }
    {
        RawStatement r(db,
            "SELECT TOTAL(-quantity * unit_sell_price) - TOTAL(-quantity * COALESCE(cogs_unit, 0))"
            " FROM inventory_transactions WHERE txn_type = 'sale'");
        r.step();
        f.total_margin = r.f64(0);
    }
    {
        RawStatement r(db,
            "SELECT substr(txn_at, 1, 10) AS d, COUNT(*) FROM inventory_transactions"
            " WHERE txn_at BETWEEN ?1 AND ?2 GROUP BY d");
        // BETWEEN includes both ends, so the times are written out. With a bare date as the upper
        // end, today's rows would all sort after it and be lost.
        r.bind(1, day(TREND_DAYS - 1) + QStringLiteral(" 00:00:00")).bind(2, day(0) + QStringLiteral(" 23:59:59"));
        f.daily_counts = window(r);
    }
    {
        // The id breaks ties between rows of the same time, so the order is fixed and the check
        // can compare position by position.
        RawStatement r(db,
            "SELECT t.id, t.item_id, i.name FROM inventory_transactions AS t JOIN items AS i ON i.id = t.item_id"
            " ORDER BY t.txn_at DESC, t.id DESC LIMIT ?1");
        r.bind(1, qint64(RECENT_DEFAULT));
        f.recent.limit = RECENT_DEFAULT;
        while (r.step()) {
            // Only the two ids are filled in, as the check compares nothing else of a row but the
            // item's name, which goes into the map.
            InventoryTransaction row;
            row.id = r.i64(0);
            row.item_id = r.i64(1);
            f.recent.rows.append(row);
            f.recent.item_names.insert(row.item_id, r.text(2));
        }
    }
    return f;
}

void check_dashboard()
{
    const DashboardFigures a = ours_dashboard();
    const DashboardFigures b = raw_dashboard();
    expect_eq(a.today_count, b.today_count, "today's rows");
    expect_eq(a.restock_count, b.restock_count, "restock count");
    expect_eq(a.out_of_stock, b.out_of_stock, "out of stock");
    expect_eq(a.restock_listed, b.restock_listed, "restock list");
    expect_eq(a.open_orders, b.open_orders, "open orders");
    expect_eq(a.repairing_orders, b.repairing_orders, "orders in repair");
    expect_eq(a.stale_count, b.stale_count, "stale items");
    expect_near(a.stale_value, b.stale_value, "stale value");
    expect_near(a.stock_value, b.stock_value, "stock value");
    expect_near(a.month_profit, b.month_profit, "month profit");
    expect_near(a.total_margin, b.total_margin, "total margin");
    expect_series(a.daily_counts, b.daily_counts, "daily rows");
    expect_series(a.daily_profit, b.daily_profit, "daily profit");
    expect_eq(a.recent.rows.size(), b.recent.rows.size(), "recent rows");
    // The sizes were found equal just above, so b can be indexed with a's positions.
    for (qsizetype i = 0; i < a.recent.rows.size(); ++i) {
        expect_eq(a.recent.rows[i].id, b.recent.rows[i].id, "recent row " + std::to_string(i));
        const qint64 item = a.recent.rows[i].item_id;
        expect_eq(a.recent.item_names.value(item), b.recent.item_names.value(item), "recent item name");
    }
    // Two sides that are both zero would agree without proving anything, so the shop must have
    // stale items, items to restock and a margin.
    expect(a.stale_count > 0 && a.restock_count > 0 && a.total_margin != 0.0, "the shop exercises every card");
}

// --- Analytics board -------------------------------------------------------

AnalyticsInputs inputs()
{
    // The "month" grouping has its counterpart in the raw query, which cuts txn_at to its first
    // seven characters, year and month. Change one and the profit periods no longer match.
    return {env->now, STALE_DAYS, TURNOVER_DAYS, QStringLiteral("month")};
}

AnalyticsFigures ours_analytics()
{
    return read_analytics_figures(*env->repos, inputs());
}

// The per-item figures of the board's stock cards, one row per active item
// in the stock list's order.
const std::string RAW_ANALYTICS_ITEMS = PER_ITEM + R"sql(
SELECT id, sku, name, category_id, rp, q, c, COALESCE(o, created) AS last_at FROM per_item
ORDER BY name, id)sql";

// Turnover per active item with ledger rows, rated in SQL, highest first:
// the stock from idx_txn_item_stock, the period from idx_txn_item_at.
constexpr char RAW_TURNOVER[] = R"sql(
WITH per_item AS MATERIALIZED (
  SELECT i.id, i.sku,
         (SELECT SUM(quantity) FROM inventory_transactions WHERE item_id = i.id) AS ending,
         (SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions WHERE item_id = i.id AND txn_at >= ?1) AS net,
         (SELECT COALESCE(SUM(-quantity), 0) FROM inventory_transactions
          WHERE item_id = i.id AND txn_at >= ?1 AND txn_type = 'sale') AS sales
  FROM items AS i WHERE i.is_active = 1),
rated AS MATERIALIZED (
  SELECT id, sku, sales,
         CASE WHEN (MAX(0, ending - net) + ending) / 2.0 > 0 THEN (MAX(0, ending - net) + ending) / 2.0
              WHEN MAX(MAX(0, ending - net), ending) > 0 THEN MAX(MAX(0, ending - net), ending)
              WHEN sales > 0 THEN sales / 2.0 ELSE 0 END AS divisor
  FROM per_item WHERE ending IS NOT NULL)
SELECT sku, sales * 1.0 / divisor AS rate FROM rated WHERE divisor > 0 ORDER BY rate DESC, id)sql";

// The lists keep the order of the board's lists, since check_analytics compares them by position.
// The category key is optional, so items without a category form a group of their own.
struct RawAnalytics {
    analytics::OverviewStats overview;
    QMap<std::optional<qint64>, std::pair<qint64, qint64>> categories;  // count, stock
    QList<MonthlyPurchaseCost> purchase_cost;
    QList<SupplierSummary> suppliers;
    double average_order_cost = 0.0;
    GrossMargin margin;
    QList<analytics::ProfitRow> profit;
    QStringList restock;  // SKUs, lowest stock first
    QStringList stale;  // SKUs, oldest first
    double stale_value = 0.0;
    QList<std::pair<QString, double>> turnover;  // SKU, rate
};

RawAnalytics raw_analytics()
{
    RawAnalytics f;
    sqlite3 *db = env->raw();
    {
        // One pass feeds the overview, the categories, the restock list and the stale list. The
        // columns are read by number, so the SELECT and the indexes below must change together.
        RawStatement r(db, RAW_ANALYTICS_ITEMS.c_str());
        const QString cutoff = stale_cutoff();
        struct Low {
            qint64 q, id;
            QString sku;
        };
        QList<Low> low;
        QList<std::pair<QString, QString>> stale;  // last_at, sku: stable in list order
        while (r.step()) {
            const qint64 q = r.i64(5);
            const qint64 rp = r.i64(4);
            ++f.overview.total_items;
            f.overview.total_qty += q;
            // The comparison adds 1 when the stock is zero or below and 0 otherwise.
            f.overview.out_count += q <= 0;
            // The first item of a category creates its entry with both numbers at 0. The reference
            // is used before another key is inserted.
            auto &category = f.categories[r.opt_i64(3)];
            ++category.first;
            category.second += q;
            // A reorder point of 0 means none is set, so such an item is never low, even at zero
            // stock; that case is counted in out_count. With a point of 5, a stock of exactly 5 is
            // already low.
            if (rp > 0 && q <= rp)
                low.append({q, r.i64(0), r.text(1)});
            const QString last = r.text(7);
            // The text comparison alone would also accept a last_at that sorts early without being
            // a date; the parse keeps those out.
            if (q > 0 && last < cutoff && analytics::parse_datetime(last)) {
                stale.append({last, r.text(1)});
                f.stale_value += double(q) * r.f64(6);
            }
        }
        f.overview.low_count = low.size();
        // Lowest stock first, and equal stocks by id, which fixes the order whatever order the
        // rows came in by name.
        std::stable_sort(
            low.begin(), low.end(), [](const Low &a, const Low &b) { return a.q != b.q ? a.q < b.q : a.id < b.id; });
        for (const Low &row : low)
            f.restock << row.sku;
        // Compares the time only. The stable sort then leaves items of the same time in the name
        // and id order of the query.
        std::stable_sort(stale.begin(), stale.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &row : stale)
            f.stale << row.second;
    }
    {
        // Sorted newest first so that LIMIT keeps the latest twelve months. Months without a
        // purchase have no group and do not use up a place.
        RawStatement r(db,
            "SELECT substr(txn_at, 1, 7) AS month, COUNT(*), TOTAL(unit_cost * quantity)"
            " FROM inventory_transactions WHERE txn_type = 'purchase' GROUP BY month ORDER BY month DESC LIMIT 12");
        while (r.step())
            f.purchase_cost.append({r.text(0), r.i64(1), r.f64(2)});
    }
    {
        // Purchases without a supplier share one group, because GROUP BY treats NULLs as equal.
        // The supplier id settles equal totals.
        RawStatement r(db,
            "SELECT supplier_id, COUNT(*), TOTAL(unit_cost * quantity) AS total, COUNT(DISTINCT item_id)"
            " FROM inventory_transactions WHERE txn_type = 'purchase' GROUP BY supplier_id"
            " ORDER BY total DESC, supplier_id");
        while (r.step())
            f.suppliers.append({r.opt_i64(0), r.i64(1), r.f64(2), r.i64(3)});
    }
    {
        // Values the parts issued to work orders at each item's weighted purchase cost and spreads
        // the sum over all work orders, including those that used no parts. With 4 pieces at 10
        // and 2 at 5 over 10 orders, that is 50 / 10 = 5. An item without a known cost yields
        // NULL, which TOTAL skips, and NULLIF avoids dividing by zero orders.
        RawStatement r(db,
            "SELECT TOTAL(w.issued * (SELECT SUM(unit_cost * quantity) / SUM(quantity) FROM inventory_transactions"
            "                         WHERE txn_type = 'purchase' AND item_id = w.item_id AND unit_cost IS NOT NULL))"
            "       / NULLIF((SELECT COUNT(*) FROM work_orders), 0)"
            " FROM (SELECT item_id, -SUM(quantity) AS issued FROM inventory_transactions"
            "       WHERE txn_type = 'sale' AND work_order_id IS NOT NULL GROUP BY item_id) AS w");
        r.step();
        f.average_order_cost = r.f64(0);
    }
    {
        RawStatement r(db,
            "SELECT TOTAL(-quantity * unit_sell_price), TOTAL(-quantity * COALESCE(cogs_unit, 0))"
            " FROM inventory_transactions WHERE txn_type = 'sale'");
        r.step();
        // Revenue, cost and their difference, in the order of the struct's fields.
        f.margin = {r.f64(0), r.f64(1), r.f64(0) - r.f64(1)};
    }
    {
        RawStatement r(db,
            "SELECT substr(txn_at, 1, 7) AS p, TOTAL(-quantity * unit_sell_price),"
            " TOTAL(-quantity * COALESCE(cogs_unit, 0)) FROM inventory_transactions"
            " WHERE txn_type = 'sale' AND txn_at <> '' GROUP BY p ORDER BY p DESC");
        while (r.step())
            f.profit.append({r.text(0), r.f64(1), r.f64(2), r.f64(1) - r.f64(2)});
    }
    {
        // The opening stock is worked back from the ending stock less the period's net change,
        // never below 0, and sales are divided by the mean of the two. An item that ends at 0
        // after selling 6 opened with 6, so the mean is 3 and the rate 2. If the mean is not
        // positive, the larger of the two stocks or half the sales stands in.
        RawStatement r(db, RAW_TURNOVER);
        RawStatement since(db, "SELECT datetime('now', 'localtime', ?1)");
        // SQLite counts the days back from the machine's local time, not from the Env's fixed
        // clock, so the turnover figures depend on the day of the run.
        since.bind(1, QStringLiteral("-%1 days").arg(TURNOVER_DAYS));
        since.step();
        r.bind(1, since.text(0));
        while (r.step())
            f.turnover.append({r.text(0), r.f64(1)});
    }
    return f;
}

void check_analytics()
{
    const AnalyticsFigures a = ours_analytics();
    const RawAnalytics b = raw_analytics();
    expect_eq(a.overview, b.overview, "overview");
    // Adds up the items of the board's category rows. Together with the equal number of categories
    // this shows that no active item is missing or counted twice overall.
    qint64 categorised = 0;
    for (const analytics::CategoryRow &row : a.categories)
        categorised += row.count;
    expect_eq(a.categories.size(), b.categories.size(), "categories");
    expect_eq(categorised, b.overview.total_items, "items per category");
    expect_eq(a.purchase_cost.size(), b.purchase_cost.size(), "purchase months");
    for (qsizetype i = 0; i < a.purchase_cost.size(); ++i) {
        expect_eq(a.purchase_cost[i].month, b.purchase_cost[i].month, "purchase month");
        expect_near(a.purchase_cost[i].cost_total, b.purchase_cost[i].cost_total, "purchase month total");
    }
    expect_eq(a.suppliers.size(), b.suppliers.size(), "suppliers");
    for (qsizetype i = 0; i < a.suppliers.size(); ++i) {
        expect_eq(a.suppliers[i].supplier_id, b.suppliers[i].supplier_id, "supplier order");
        expect_near(a.suppliers[i].cost_total, b.suppliers[i].cost_total, "supplier total");
    }
    expect_near(a.average_order_cost, b.average_order_cost, "average parts cost per order");
    expect_near(a.margin.revenue, b.margin.revenue, "revenue");
    expect_near(a.margin.cost, b.margin.cost, "cost");
    expect_eq(a.profit.size(), b.profit.size(), "profit periods");
    for (qsizetype i = 0; i < a.profit.size(); ++i) {
        expect_eq(a.profit[i].period, b.profit[i].period, "profit period");
        expect_near(a.profit[i].profit, b.profit[i].profit, "profit of " + a.profit[i].period.toStdString());
    }
    QStringList restock;
    for (const StockLevel &row : a.restock)
        restock << row.sku;
    expect_eq(restock, b.restock, "restock list");
    QStringList stale;
    // The board gives a value per stale item, the floor only their sum, so the rows are added up
    // before comparing.
    double stale_value = 0.0;
    for (const analytics::StaleRow &row : a.stale) {
        stale << row.sku;
        stale_value += row.value;
    }
    expect_eq(stale, b.stale, "stale list");
    expect_near(stale_value, b.stale_value, "stale value");
    expect_eq(a.turnover.size(), b.turnover.size(), "turnover rows");
    for (qsizetype i = 0; i < a.turnover.size(); ++i) {
        expect_near(a.turnover[i].rate, b.turnover[i].second, "turnover rate " + std::to_string(i));
        // Within the chart's limit the SKUs must match as well. Further down only the rates are
        // compared, so items with practically equal rates may stand in a different order there.
        if (i < TURNOVER_CHART_LIMIT)
            expect_eq(a.turnover[i].sku, b.turnover[i].first, "turnover ranking " + std::to_string(i));
    }
    // Guards against empty lists, which would agree on both sides without testing the cards.
    expect(!a.stale.isEmpty() && !a.restock.isEmpty() && !a.turnover.isEmpty(), "the shop exercises every card");
}

// --- Registration ----------------------------------------------------------

template <typename F> void run(benchmark::State &state, F &&f)
{
    // DoNotOptimize uses the result, so the compiler cannot drop the call whose time is measured.
    for (auto _ : state)
        benchmark::DoNotOptimize(f());
}

void add(const char *name, std::function<void(benchmark::State &)> fn)
{
    benchmark::RegisterBenchmark(name, std::move(fn))->Unit(benchmark::kMillisecond);
}

// From reload() until the figures are on the screen.
template <class View> void shown(benchmark::State &state)
{
    // Built once, outside the loop, so the time covers reloads and not the construction of the
    // widgets.
    View view(*env->repos);
    // The screen must take its date from the Env like the data side; with the real clock it would
    // load other days than the floor.
    view.set_clock([] { return env->now; });
    for (auto _ : state) {
        view.reload();
        // reload() returns before the figures are there, so the wait belongs to the measured time.
        // A load that does not arrive marks the run as failed, as its time would mean nothing.
        if (!wait_for_async(600'000))
            state.SkipWithError("the load did not arrive");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin. Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char *> args(argv, argv + argc);
    // The defaults go in right behind the program name, ahead of the user's own flags. Of a flag
    // given twice the later one counts, so the command line wins.
    for (const char *flag : DEFAULT_FLAGS)
        args.insert(args.begin() + 1, const_cast<char *>(flag));
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    try {
        Env e;
        e.shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), QStringLiteral(TOLVANE_BENCH_SCHEMA));
        if (e.shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        // Both sides read as a worker does: on a read-only connection of their own.
        e.db = get_read_connection(e.shop.path);
        e.repos = std::make_unique<Repositories>(*e.db);
        // A fixed clock on the shop's last day keeps "today" and the trend window on days the shop
        // covers, whenever the benchmark is run.
        e.now = QDateTime(QDate::fromString(e.shop.last_day, Qt::ISODate), QTime(18, 0));
        env = &e;
        // Both checks run before anything is registered, so a ratio is never printed for two sides
        // that compute different figures.
        check_dashboard();
        check_analytics();
        std::printf("ours and the floor agree on every figure of both screens\n");

        using benchmark::State;
        add("Dashboard data", [](State &s) { run(s, ours_dashboard); });
        add("Dashboard data [raw SQL]", [](State &s) { run(s, raw_dashboard); });
        add("Dashboard shown", shown<DashboardView>);
        // The same raw read is registered again because each screen entry needs a floor under its
        // own name. Nothing is drawn here, so the ratio of the shown pair also contains the cost
        // of the widgets and the event loop.
        add("Dashboard shown [raw SQL]", [](State &s) { run(s, raw_dashboard); });
        add("Analytics data", [](State &s) { run(s, ours_analytics); });
        add("Analytics data [raw SQL]", [](State &s) { run(s, raw_analytics); });
        add("Analytics shown", shown<AnalyticsView>);
        add("Analytics shown [raw SQL]", [](State &s) { run(s, raw_analytics); });

        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print_ratios();
        benchmark::Shutdown();
        // Cleared while the Env still exists; it is destroyed at the end of the try block.
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_analytics: %s\n", error.what());
        return 1;
    }
    return 0;
}
