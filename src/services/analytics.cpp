/*
 * Computes dashboard and report figures from stock and ledger rows that the caller has already
 * read. The functions keep no state between calls: data comes in as arguments and leaves as new
 * rows or numbers. Sorted results use a stable sort, so rows that tie keep the order of the input.
 * Times are compared as wall-clock values under one UTC label, which stale_rows() relies on when
 * it subtracts a parsed time from the current one.
 */
#include "services/analytics.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace tolvane::analytics {

namespace {

// Lends tr() to free functions; the context name is part of the translation lookup, so changing it
// loses existing translations.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Analytics)
};

constexpr qint64 SECONDS_PER_DAY = 86'400;

// Naive wall-clock times: no zone, so no daylight-saving jump between two of them.
QDateTime wall_clock(const QDateTime &time)
{
    return QDateTime(time.date(), time.time(), Qt::UTC);
}

}  // namespace

int day_setting(const QVariant &stored, int fallback)
{
    if (!stored.isValid())
        return fallback;
    bool ok = false;
    const QString text = stored.toString().trimmed();
    const qlonglong days = text.toLongLong(&ok);
    // Parsing in 64 bits lets the range be checked before narrowing: " 30 " gives 30, while "0",
    // "abc" and "3000000000" give the fallback.
    if (!ok || days < 1 || days > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(days);
}

std::optional<QDateTime> parse_datetime(const QString &text)
{
    // "yyyy-MM-dd HH:mm:ss" read by hand: slow movers parse one time per item.
    static constexpr char FORM[] = "dddd-dd-dd dd:dd:dd";
    // sizeof counts the terminating zero, hence the minus one: 19 characters.
    constexpr qsizetype LENGTH = sizeof(FORM) - 1;
    if (text.size() != LENGTH)
        return std::nullopt;
    for (qsizetype i = 0; i < LENGTH; ++i) {
        const char16_t ch = text.at(i).unicode();
        // Only ASCII digits pass, which the digit arithmetic in number() depends on.
        if (FORM[i] == 'd' ? (ch < u'0' || ch > u'9') : ch != static_cast<char16_t>(FORM[i]))
            return std::nullopt;
    }
    const auto number = [&text](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i)
            value = value * 10 + (text.at(i).unicode() - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // The shape check alone would let "2024-02-30 10:00:00" or an hour of 25 through.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

OverviewStats overview_stats(const QList<StockLevel> &stocks, const QList<StockLevel> &low_stock)
{
    OverviewStats stats;
    stats.total_items = stocks.size();
    stats.low_count = low_stock.size();
    for (const StockLevel &row : stocks) {
        stats.total_qty += row.stock_qty;
        // Negative stock counts as out too, and it also lowers total_qty.
        if (row.stock_qty <= 0)
            ++stats.out_count;
    }
    return stats;
}

QList<CategoryRow> category_breakdown(const QList<StockLevel> &stocks, const QMap<qint64, QString> &category_names)
{
    // order and rows grow together, so an index found in one is valid in the other. Grouping is by
    // id, with no category as a group of its own.
    QList<std::optional<qint64>> order;
    QList<CategoryRow> rows;
    for (const StockLevel &stock : stocks) {
        const qsizetype at = order.indexOf(stock.category_id);
        if (at < 0) {
            order.append(stock.category_id);
            const QString name = stock.category_id ? category_names.value(*stock.category_id) : QString();
            rows.append({name.isEmpty() ? Tr::tr("（未分類）") : name, 1, 0.0, stock.stock_qty});
        } else {
            ++rows[at].count;
            rows[at].qty += stock.stock_qty;
        }
    }
    const double total = static_cast<double>(stocks.size());
    // Shares can be worked out only once the counts are final. They are shares of items, not of
    // quantity: 3 of 4 items gives 75.0.
    for (CategoryRow &row : rows)
        row.pct = total > 0 ? static_cast<double>(row.count) / total * 100.0 : 0.0;
    std::stable_sort(
        rows.begin(), rows.end(), [](const CategoryRow &a, const CategoryRow &b) { return a.count > b.count; });
    return rows;
}

QList<LowStockRow> low_stock_rows(const QList<StockLevel> &low_stock)
{
    QList<LowStockRow> rows;
    rows.reserve(low_stock.size());
    for (const StockLevel &row : low_stock) {
        // The last value is the shortage: reorder point 10 with stock 3 gives 7, and stock exactly
        // at the threshold gives 0.
        rows.append({row.name, row.sku, row.location, row.stock_qty, row.reorder_point,
            static_cast<qint64>(row.reorder_point) - row.stock_qty});
    }
    return rows;
}

double average_work_order_cost(
    const QMap<qint64, qint64> &consumption, const QMap<qint64, double> &avg_costs, qint64 total_orders)
{
    if (total_orders <= 0)
        return 0.0;
    double total = 0.0;
    // An item without a known average cost adds 0. For example, 10 pieces at 50 and 4 at 25 total
    // 600, which over 3 orders is 200.
    for (auto it = consumption.cbegin(); it != consumption.cend(); ++it)
        total += static_cast<double>(it.value()) * avg_costs.value(it.key(), 0.0);
    return total / static_cast<double>(total_orders);
}

QList<StaleRow> stale_rows(const QList<StockLevel> &stocks, const QMap<qint64, QString> &created_at,
    const QMap<qint64, QString> &last_outbound, const QMap<qint64, double> &avg_costs, int stale_days,
    const QDateTime &now)
{
    const QDateTime current = wall_clock(now);
    const QDateTime cutoff = current.addDays(-stale_days);
    QList<StaleRow> rows;
    for (const StockLevel &stock : stocks) {
        if (stock.stock_qty <= 0)
            continue;
        const QString outbound = last_outbound.value(stock.item_id);
        // An item that has not gone out yet is aged from its creation time instead.
        const QString last_text = outbound.isEmpty() ? created_at.value(stock.item_id) : outbound;
        const std::optional<QDateTime> last = parse_datetime(last_text);
        // Items with no readable time are left out, and one exactly at the cutoff is not stale
        // yet.
        if (!last || !(*last < cutoff))
            continue;
        const qint64 seconds = last->secsTo(current);
        // Rounds down to whole days on both sides of zero, as plain division would round negatives
        // towards zero: 90 days and 1 hour gives 90, one second in the future gives -1.
        const qint64 days
            = seconds >= 0 ? seconds / SECONDS_PER_DAY : -((-seconds + SECONDS_PER_DAY - 1) / SECONDS_PER_DAY);
        rows.append({stock.name, stock.sku, stock.stock_qty, *last, days,
            static_cast<double>(stock.stock_qty) * avg_costs.value(stock.item_id, 0.0)});
    }
    std::stable_sort(
        rows.begin(), rows.end(), [](const StaleRow &a, const StaleRow &b) { return a.last_dt < b.last_dt; });
    return rows;
}

double turnover_divisor(qint64 ending, qint64 period_net, qint64 period_sales)
{
    // Works back from the ending stock: ending 20 with a net change of -10 means opening 30, so
    // the average is 25.
    const qint64 opening = std::max<qint64>(0, ending - period_net);
    const double average = static_cast<double>(opening + ending) / 2.0;
    if (average > 0)
        return average;
    // Reached with positive opening stock when the ending is negative enough: ending -5 and net -8
    // give opening 3 and average -1, so 3 is used.
    const qint64 larger = std::max(opening, ending);
    if (larger > 0)
        return static_cast<double>(larger);
    // With no positive stock at either end, half the sales stand in for the average, which makes
    // the rate exactly 2.
    if (period_sales > 0)
        return static_cast<double>(period_sales) / 2.0;
    return 0.0;
}

QList<TurnoverRow> turnover_rows(const QList<TurnoverFigures> &turnover_data, const QMap<qint64, Item> &items)
{
    QList<TurnoverRow> rows;
    for (const TurnoverFigures &entry : turnover_data) {
        const auto item = items.constFind(entry.item_id);
        if (item == items.cend())
            continue;
        const double divisor = turnover_divisor(entry.ending, entry.period_net, entry.period_sales);
        // A divisor of 0 means there is neither stock nor sales to rate, so the item gets no row.
        if (divisor <= 0)
            continue;
        rows.append({item->name, item->sku, entry.ending, entry.period_sales,
            static_cast<double>(entry.period_sales) / divisor});
    }
    std::stable_sort(
        rows.begin(), rows.end(), [](const TurnoverRow &a, const TurnoverRow &b) { return a.rate > b.rate; });
    return rows;
}

int period_width(const QString &by)
{
    // Lengths of the leading part of "YYYY-MM-DD" that names the period; any value other than day
    // or year means month.
    return by == QLatin1String("day") ? 10 : by == QLatin1String("year") ? 4 : 7;
}

QList<ProfitRow> profit_by_period(const QList<SaleLine> &sale_lines, const QString &by)
{
    const qsizetype width = period_width(by);
    QMap<QString, ProfitRow> periods;
    // Ledger order keeps a period's lines together: look the map up only when the period changes.
    ProfitRow *current = nullptr;
    for (const SaleLine &line : sale_lines) {
        if (line.txn_at.isEmpty())
            continue;
        const QStringView period = QStringView(line.txn_at).left(width);
        if (!current || current->period != period) {
            const QString key = period.toString();
            // A period that comes back finds its earlier row, so input order affects speed but not
            // totals. Inserting does not move existing map entries, so the pointer stays valid.
            current = &periods[key];
            current->period = key;
        }
        const double quantity = static_cast<double>(line.quantity);
        // A line without a price adds no revenue, yet its cost below still counts and lowers the
        // profit.
        if (line.unit_sell_price)
            current->revenue += quantity * *line.unit_sell_price;
        current->cost += quantity * line.cogs_unit.value_or(0.0);
    }
    QList<ProfitRow> rows;
    rows.reserve(periods.size());
    for (ProfitRow row : std::as_const(periods)) {
        row.profit = row.revenue - row.cost;
        rows.append(row);
    }
    // The map iterates in ascending key order, which for these date prefixes is oldest first;
    // reversing puts the latest period on top.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

QList<double> daily_series(const QMap<QString, double> &values_by_date, int days, const QDateTime &end)
{
    QList<double> values;
    if (days <= 0)
        return values;
    values.reserve(days);
    const QDate last = end.date();
    // Runs from the oldest day to the end date inclusive, with 0.0 for dates not in the map: 3
    // days ending 2024-05-17 cover the 15th, 16th and 17th. Keys must be ISO dates to match.
    for (int back = days - 1; back >= 0; --back)
        values.append(values_by_date.value(last.addDays(-back).toString(Qt::ISODate), 0.0));
    return values;
}

}  // namespace tolvane::analytics
