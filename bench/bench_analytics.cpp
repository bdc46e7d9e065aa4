// The dashboard and the analytics board on the synthetic shop. For each screen:
// its data side (the repository reads and the computations of a reload)
// beside a floor of hand-written SQL computing the same figures, with the
// per-period sums grouped in SQL (GROUP BY substr(txn_at, 1, N)); and its full
// offscreen reload beside its data side. The ratios are printed at the end.

#include "ledger_shop.h"
#include "raw_statement.h"

#include "db/connection.h"
#include "db/repository/repositories.h"
#include "services/analytics.h"
#include "ui/analytics/analytics_view.h"
#include "ui/analytics/dashboard_view.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace tolvane;
using bench::RawStatement;

namespace {

struct Env {
    bench::Shop shop;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    QDateTime now;
    sqlite3 *raw() const { return db->getHandle(); }
};

Env *env = nullptr;

// Steps through every row and folds every column into a checksum, so the
// floor reads what it asks for.
double raw_scan(const char *sql, const QString &bind = {})
{
    RawStatement r(env->raw(), sql);
    if (!bind.isNull())
        r.bind(1, bind);
    double sum = 0.0;
    while (r.step()) {
        for (int c = 0; c < r.columns(); ++c)
            sum += r.null(c) ? 0.0 : r.f64(c);
    }
    return sum;
}

constexpr char RAW_STOCK[] = "SELECT item_id, sku, name, spec, unit, location, category_id, reorder_point, stock_qty"
                             " FROM v_current_stock ORDER BY name, item_id";
constexpr char RAW_LOW[] = "SELECT item_id, sku, name, spec, unit, location, category_id, reorder_point, stock_qty"
                           " FROM v_low_stock WHERE reorder_point > 0 ORDER BY stock_qty, item_id";
constexpr char RAW_AVG[] = "SELECT item_id, SUM(unit_cost * quantity) / SUM(quantity) FROM inventory_transactions"
                           " WHERE txn_type = 'purchase' AND unit_cost IS NOT NULL GROUP BY item_id";
constexpr char RAW_LAST_OUT[] = "SELECT item_id, MAX(txn_at) FROM inventory_transactions"
                                " WHERE txn_type IN ('sale', 'scrap') GROUP BY item_id";
constexpr char RAW_MARGIN[] = "SELECT TOTAL(-quantity * unit_sell_price), TOTAL(-quantity * COALESCE(cogs_unit, 0))"
                              " FROM inventory_transactions WHERE txn_type = 'sale'";
constexpr char RAW_PROFIT_MONTH[] = "SELECT substr(txn_at, 1, 7) AS p, TOTAL(-quantity * unit_sell_price),"
                                    " TOTAL(-quantity * COALESCE(cogs_unit, 0)) FROM inventory_transactions"
                                    " WHERE txn_type = 'sale' AND txn_at <> '' GROUP BY p ORDER BY p DESC";
constexpr char RAW_PROFIT_DAY[] = "SELECT substr(txn_at, 1, 10) AS p, TOTAL(-quantity * unit_sell_price),"
                                  " TOTAL(-quantity * COALESCE(cogs_unit, 0)) FROM inventory_transactions"
                                  " WHERE txn_type = 'sale' AND txn_at >= ?1 GROUP BY p ORDER BY p DESC";
constexpr char RAW_STATUS[] = "SELECT status, COUNT(*) FROM work_orders GROUP BY status";
constexpr char RAW_ITEMS_ALL[] = "SELECT id, sku, name, spec, category_id, default_supplier_id, unit, location,"
                                 " reorder_point, sale_warranty_days, track_serial, note, is_active, created_at,"
                                 " updated_at FROM items ORDER BY name, id";
constexpr char RAW_ITEMS_ACTIVE[] = "SELECT id, sku, name, spec, category_id, default_supplier_id, unit, location,"
                                    " reorder_point, sale_warranty_days, track_serial, note, is_active, created_at,"
                                    " updated_at FROM items WHERE is_active = 1 ORDER BY name, id";

QString day(int back)
{
    return env->now.date().addDays(-back).toString(Qt::ISODate);
}

double raw_dashboard()
{
    double sum = 0.0;
    RawStatement today(env->raw(),
        "SELECT COUNT(*) FROM inventory_transactions WHERE txn_at >= ?1 AND txn_at < ?2"
        " AND substr(txn_at, 1, length(?1)) = ?1");
    today.bind(1, day(0)).bind(2, day(-1));
    today.step();
    sum += today.f64(0);
    sum += raw_scan(RAW_STOCK) + raw_scan(RAW_LOW) + raw_scan(RAW_STATUS) + raw_scan(RAW_AVG) + raw_scan(RAW_ITEMS_ALL)
        + raw_scan(RAW_LAST_OUT) + raw_scan(RAW_PROFIT_MONTH) + raw_scan(RAW_PROFIT_DAY, day(TREND_DAYS - 1))
        + raw_scan(RAW_MARGIN);
    sum += raw_scan("SELECT substr(txn_at, 1, 10) AS d, COUNT(*) FROM inventory_transactions"
                    " WHERE txn_at BETWEEN ?1 AND ?1 || 'z' GROUP BY d",
        day(TREND_DAYS - 1));
    sum += raw_scan("SELECT id, item_id, txn_type, quantity, txn_at FROM inventory_transactions"
                    " ORDER BY txn_at DESC, id DESC LIMIT 10");
    return sum;
}

double raw_analytics()
{
    return raw_scan(RAW_STOCK) + raw_scan(RAW_LOW) + raw_scan(RAW_ITEMS_ACTIVE)
        + raw_scan("SELECT id, name, code FROM categories")
        + raw_scan(
            "SELECT substr(txn_at, 1, 7) AS month, COUNT(*), TOTAL(unit_cost * quantity)"
            " FROM inventory_transactions WHERE txn_type = 'purchase' GROUP BY month ORDER BY month DESC LIMIT 12")
        + raw_scan("SELECT supplier_id, COUNT(*), TOTAL(unit_cost * quantity) AS total, COUNT(DISTINCT item_id)"
                   " FROM inventory_transactions WHERE txn_type = 'purchase' GROUP BY supplier_id ORDER BY total DESC")
        + raw_scan("SELECT id, name FROM partners WHERE is_supplier = 1") + raw_scan(RAW_STATUS)
        + raw_scan("SELECT item_id, -SUM(quantity) FROM inventory_transactions"
                   " WHERE txn_type = 'sale' AND work_order_id IS NOT NULL GROUP BY item_id")
        + raw_scan(RAW_AVG) + raw_scan(RAW_MARGIN) + raw_scan(RAW_PROFIT_MONTH) + raw_scan(RAW_LAST_OUT)
        + raw_scan(RAW_AVG)
        + raw_scan("SELECT item_id, SUM(quantity), COALESCE(SUM(CASE WHEN txn_at >= since THEN quantity END), 0),"
                   " COALESCE(SUM(CASE WHEN txn_at >= since AND txn_type = 'sale' THEN -quantity END), 0)"
                   " FROM inventory_transactions, (SELECT datetime('now', 'localtime', '-90 days') AS since)"
                   " GROUP BY item_id ORDER BY item_id");
}

// What a dashboard reload reads and computes, without its widgets.
double ours_dashboard()
{
    Repositories &r = *env->repos;
    const QDateTime now = env->now;
    double sum = static_cast<double>(r.txn.count_on_date(day(0)));
    const QList<StockLevel> stocks = r.stock.list_all();
    sum += r.stock.list_low_stock().size();
    sum += r.work_order.status_counts().size();
    const QMap<qint64, double> costs = r.txn.average_unit_costs();
    QMap<qint64, QString> created;
    for (const Item &item : r.item.list_all(true))
        created.insert(*item.id, item.created_at.value_or(QString()));
    sum += analytics::stale_rows(stocks, created, r.txn.last_outbound_dates(), costs, 90, now).size();
    const QList<SaleLine> lines = r.txn.sale_lines();
    sum += analytics::profit_by_period(lines, QStringLiteral("month")).size();
    const QString first_day = day(TREND_DAYS - 1);
    QList<SaleLine> recent_lines;
    for (const SaleLine &line : lines) {
        if (line.txn_at >= first_day)
            recent_lines.append(line);
    }
    QMap<QString, double> daily;
    for (const analytics::ProfitRow &row : analytics::profit_by_period(recent_lines, QStringLiteral("day")))
        daily.insert(row.period, row.profit);
    sum += analytics::daily_series(daily, TREND_DAYS, now).size();
    sum += r.txn.gross_margin_total().margin;
    sum += r.txn.daily_txn_counts(day(TREND_DAYS - 1), day(0)).size();
    sum += r.txn.list_recent(RECENT_DEFAULT).size();
    return sum;
}

// What an analytics reload reads and computes, without its widgets.
double ours_analytics()
{
    Repositories &r = *env->repos;
    const QList<StockLevel> stocks = r.stock.list_all();
    const QList<StockLevel> low = r.stock.list_low_stock();
    QMap<qint64, Item> items;
    for (const Item &item : r.item.list_all(false))
        items.insert(*item.id, item);
    QMap<qint64, QString> names;
    for (const Category &category : r.category.list_all())
        names.insert(*category.id, category.name);
    double sum = analytics::overview_stats(stocks, low).total_qty;
    sum += analytics::category_breakdown(stocks, names).size();
    sum += r.txn.monthly_purchase_cost(12).size();
    sum += r.txn.supplier_summary().size() + r.partner.list_all(QStringLiteral("supplier"), true).size();
    const QMap<WorkOrderStatus, qint64> statuses = r.work_order.status_counts();
    sum += analytics::average_work_order_cost(
        r.txn.work_order_consumption_totals(), r.txn.average_unit_costs(), statuses.size());
    sum += r.txn.gross_margin_total().margin;
    sum += analytics::profit_by_period(r.txn.sale_lines(), QStringLiteral("month")).size();
    sum += analytics::low_stock_rows(low).size();
    QMap<qint64, QString> created;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        created.insert(it.key(), it->created_at.value_or(QString()));
    sum += analytics::stale_rows(stocks, created, r.txn.last_outbound_dates(), r.txn.average_unit_costs(), 90, env->now)
               .size();
    sum += analytics::turnover_rows(r.txn.turnover_data(90), items).size();
    return sum;
}

// Console output, then each pair's ratio: the data sides against raw SQL and
// the full reloads against their data sides.
class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                _ms[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }
    void print(const std::vector<std::pair<std::string, std::string>> &pairs) const
    {
        std::printf("\n%-40s %10s %10s %7s\n", "benchmark", "ours ms", "floor ms", "ratio");
        for (const auto &[ours, floor] : pairs) {
            const auto a = _ms.find(ours);
            const auto b = _ms.find(floor);
            if (a != _ms.end() && b != _ms.end())
                std::printf("%-40s %10.1f %10.1f %6.2fx  (floor: %s)\n", ours.c_str(), a->second, b->second,
                    a->second / b->second, floor.c_str());
        }
    }

private:
    std::map<std::string, double> _ms;
};

template <typename F> void run(benchmark::State &state, F &&f)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(f());
}

void register_pair(const std::string &name, const std::string &floor_suffix,
    std::function<void(benchmark::State &)> ours, std::function<void(benchmark::State &)> floor)
{
    benchmark::RegisterBenchmark(name.c_str(), ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + floor_suffix).c_str(), floor)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QDir here = QFileInfo(QStringLiteral(__FILE__)).dir();
        const QString schema = here.absoluteFilePath(QStringLiteral("../src/db/schema.sql"));
        Env e;
        e.shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), schema);
        if (e.shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        e.db = get_connection(e.shop.path);
        e.repos = std::make_unique<Repositories>(*e.db);
        e.now = QDateTime(QDate::fromString(e.shop.last_day, Qt::ISODate), QTime(18, 0));
        env = &e;

        using benchmark::State;
        // Data sides against hand-written SQL.
        register_pair(
            "Dashboard data", " [raw SQL]", [](State &s) { run(s, ours_dashboard); },
            [](State &s) { run(s, raw_dashboard); });
        register_pair(
            "Analytics data", " [raw SQL]", [](State &s) { run(s, ours_analytics); },
            [](State &s) { run(s, raw_analytics); });
        // Full offscreen reloads against their data sides.
        benchmark::RegisterBenchmark("Dashboard reload", [](State &s) {
            DashboardView view(*env->repos);
            view.set_clock([] { return env->now; });
            run(s, [&view] {
                view.reload();
                return view.cards().size();
            });
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Analytics reload", [](State &s) {
            AnalyticsView view(*env->repos);
            view.set_clock([] { return env->now; });
            run(s, [&view] {
                view.reload();
                return view.stale_days();
            });
        })->Unit(benchmark::kMillisecond);

        PairReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print({{"Dashboard data", "Dashboard data [raw SQL]"}, {"Analytics data", "Analytics data [raw SQL]"},
            {"Dashboard reload", "Dashboard data"}, {"Analytics reload", "Analytics data"}});
        benchmark::Shutdown();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_analytics: %s\n", error.what());
        return 1;
    }
    return 0;
}
