#pragma once

#include "models/ledger_reports.h"
#include "models/records.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

// Figures of the analytics board and the home dashboard, computed from plain
// lists the repositories return. No database, no window, no clock: the
// current time is always handed in, so the same input gives the same output.
namespace tolvane::analytics {

// Shared by the analytics board (which writes it) and the dashboard.
inline constexpr char STALE_DAYS_KEY[] = "analytics/stale_days";
inline constexpr int DEFAULT_STALE_DAYS = 90;

struct OverviewStats {
    qint64 total_items = 0;
    qint64 total_qty = 0;
    qint64 low_count = 0;
    qint64 out_count = 0;
    bool operator==(const OverviewStats &) const = default;
};

struct CategoryRow {
    QString name;
    qint64 count = 0;
    double pct = 0.0;  // percent of all stock rows
    qint64 qty = 0;
    bool operator==(const CategoryRow &) const = default;
};

struct LowStockRow {
    QString name;
    QString sku;
    std::optional<QString> location;
    qint64 qty = 0;
    qint64 reorder_point = 0;
    qint64 gap = 0;
    bool operator==(const LowStockRow &) const = default;
};

struct StaleRow {
    QString name;
    QString sku;
    qint64 qty = 0;
    QDateTime last_dt;  // local wall-clock time, as stored
    qint64 days_idle = 0;
    double value = 0.0;
    bool operator==(const StaleRow &) const = default;
};

struct TurnoverRow {
    QString name;
    QString sku;
    qint64 ending = 0;
    qint64 period_sales = 0;
    double rate = 0.0;
    bool operator==(const TurnoverRow &) const = default;
};

struct ProfitRow {
    QString period;
    double revenue = 0.0;
    double cost = 0.0;
    double profit = 0.0;
    bool operator==(const ProfitRow &) const = default;
};

// A day count kept in the settings: a whole number of at least 1, else the
// default (a zero or negative window would make the ledger queries meaningless).
int day_setting(const QVariant &stored, int fallback = DEFAULT_STALE_DAYS);

// Exactly "yyyy-MM-dd HH:mm:ss", the form the database writes; anything else
// (a bare date, a "T", fractions of a second) is null. The result carries no
// time zone: stored times are wall-clock times.
std::optional<QDateTime> parse_datetime(const QString &text);

OverviewStats overview_stats(const QList<StockLevel> &stocks, const QList<StockLevel> &low_stock);
// Largest item count first; equal counts keep the order of first appearance.
QList<CategoryRow> category_breakdown(const QList<StockLevel> &stocks, const QMap<qint64, QString> &category_names);
QList<LowStockRow> low_stock_rows(const QList<StockLevel> &low_stock);
double average_work_order_cost(
    const QMap<qint64, qint64> &consumption, const QMap<qint64, double> &avg_costs, qint64 total_orders);
// Items with stock whose last sale or scrap (else their creation) lies
// strictly before now − stale_days; oldest first.
QList<StaleRow> stale_rows(const QList<StockLevel> &stocks, const QMap<qint64, QString> &created_at,
    const QMap<qint64, QString> &last_outbound, const QMap<qint64, double> &avg_costs, int stale_days,
    const QDateTime &now);
// Average stock over the period, corrected for items first bought within it.
double turnover_divisor(qint64 ending, qint64 period_net, qint64 period_sales);
// Highest rate first; items not in `items` or without a divisor are left out.
QList<TurnoverRow> turnover_rows(const QList<TurnoverFigures> &turnover_data, const QMap<qint64, Item> &items);
// Characters of a txn_at that name its period: "day", "month" or "year"
// (anything else is "month").
int period_width(const QString &by);
// by as for period_width; newest period first.
QList<ProfitRow> profit_by_period(const QList<SaleLine> &sale_lines, const QString &by = QStringLiteral("month"));
// `days` values for the days ending on end's calendar day, oldest first; 0 for
// a day the map lacks.
QList<double> daily_series(const QMap<QString, double> &values_by_date, int days, const QDateTime &end);

}  // namespace tolvane::analytics
