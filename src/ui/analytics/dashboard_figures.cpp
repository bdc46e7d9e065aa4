/*
 * Gathers the dashboard's numbers by splitting one reload into four reads, one for the ledger and
 * three for slices of the items. A read fills the fields it knows and leaves the others at their
 * defaults. add_figures can therefore sum counts and amounts blindly and take a list from the part
 * that has one. This holds as long as a figure comes from a single read or from slices that share
 * no item; a count filled in by two reads would be doubled.
 */
#include "ui/analytics/dashboard_figures.h"

#include "db/repository/repositories.h"
#include "services/analytics.h"

namespace tolvane {

namespace {

// The per-item figures are three quarters of a reload on a large shop: three
// slices and the ledger's sums fill the pool's four workers.
constexpr int ITEM_SLICES = 3;

// Stock, restock and stale figures of one slice of the active items, by the
// analytics rule.
DashboardFigures read_item_figures(Repositories &repositories, const QDateTime &now, int stale_days, int part)
{
    DashboardFigures figures;
    figures.now = now;
    QList<StockLevel> stocks;
    QMap<qint64, QString> created;
    QMap<qint64, QString> last_outbound;
    QMap<qint64, double> costs;
    for (const ItemStockFigures &item : repositories.stock.list_item_figures(part, ITEM_SLICES)) {
        StockLevel stock;
        stock.item_id = item.item_id;
        stock.reorder_point = item.reorder_point;
        stock.stock_qty = item.stock_qty;
        stocks.append(stock);
        created.insert(item.item_id, item.created_at);
        // A missing date or cost is left out of its map, so stale_rows meets an absent key and not
        // a made-up value.
        if (item.last_outbound)
            last_outbound.insert(item.item_id, *item.last_outbound);
        if (item.average_cost)
            costs.insert(item.item_id, *item.average_cost);
        if (stock.stock_qty <= 0)
            ++figures.out_of_stock;
        if (stock.is_low())
            figures.restock_listed = true;
        // One test with "or" counts an item that is both low and out of stock once. With one item
        // at 0 and low, one low at 2 and one at 0 but not low, out_of_stock is 2 and restock_count
        // is 3.
        if (stock.stock_qty <= 0 || stock.is_low())
            ++figures.restock_count;
        // An item without an average cost adds nothing, and a negative quantity lowers the total.
        figures.stock_value += static_cast<double>(item.stock_qty) * item.average_cost.value_or(0.0);
    }
    for (const analytics::StaleRow &row :
        analytics::stale_rows(stocks, created, last_outbound, costs, stale_days, now)) {
        ++figures.stale_count;
        figures.stale_value += row.value;
    }
    return figures;
}

// Today's rows, the work orders, the profits, both trends and the newest rows.
DashboardFigures read_ledger_figures(Repositories &repositories, const QDateTime &now, int recent_rows)
{
    TransactionRepository &txn = repositories.txn;
    DashboardFigures figures;
    figures.now = now;
    // The day comes from the moment passed in, not from the clock, so the reads of one reload
    // agree on it even when they run past midnight.
    const QDate today = now.date();
    figures.today_count = txn.count_on_date(today.toString(Qt::ISODate));
    const QMap<WorkOrderStatus, qint64> statuses = repositories.work_order.status_counts();
    // A status without orders may have no entry; value() then gives 0.
    figures.open_orders = statuses.value(WorkOrderStatus::OPEN);
    figures.repairing_orders = statuses.value(WorkOrderStatus::REPAIRING);

    // Only this month and the trend's days are shown: only their sales are summed.
    const QString month = now.date().toString(QStringLiteral("yyyy-MM"));
    for (const analytics::ProfitRow &row : txn.profit_by_period(QStringLiteral("month"), month)) {
        // Rows of another month are passed over, and without a row for this month the profit stays
        // 0.
        if (row.period == month)
            figures.month_profit = row.profit;
    }
    // Today counts as one of the days, so the span goes back 29 days for 30 values: from 30
    // January to 1 January.
    const QDate first_day = today.addDays(-(TREND_DAYS - 1));
    QMap<QString, double> daily;
    for (const analytics::ProfitRow &row : txn.profit_by_period(QStringLiteral("day"), first_day.toString(Qt::ISODate)))
        daily.insert(row.period, row.profit);
    figures.daily_profit = analytics::daily_series(daily, TREND_DAYS, now);
    figures.total_margin = txn.gross_margin_total().margin;

    const QMap<QString, qint64> counts
        = txn.daily_txn_counts(first_day.toString(Qt::ISODate), today.toString(Qt::ISODate));
    QMap<QString, double> by_day;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        by_day.insert(it.key(), static_cast<double>(it.value()));
    figures.daily_counts = analytics::daily_series(by_day, TREND_DAYS, now);

    figures.recent = read_recent_rows(repositories, recent_rows);
    return figures;
}

}  // namespace

// The limit travels with the rows so that the view can tell whether they were read for its present
// row count. An id repeats in the list when several rows concern the same item, while the map
// holds one name per item. An item that get_many does not return has no entry, and the view shows
// a dash for it.
RecentRows read_recent_rows(Repositories &repositories, int limit)
{
    RecentRows recent;
    recent.limit = limit;
    recent.rows = repositories.txn.list_recent(limit);
    QList<qint64> ids;
    for (const InventoryTransaction &row : std::as_const(recent.rows))
        ids.append(row.item_id);
    for (const Item &item : repositories.item.get_many(ids))
        recent.item_names.insert(*item.id, item.name);
    return recent;
}

std::vector<DashboardRead> dashboard_reads(const QDateTime &now, int stale_days, int recent_rows)
{
    std::vector<DashboardRead> reads;
    // The closures capture by value because they run after this function has returned, possibly on
    // another thread.
    reads.push_back([now, recent_rows](Repositories &reader) { return read_ledger_figures(reader, now, recent_rows); });
    for (int part = 0; part < ITEM_SLICES; ++part) {
        reads.push_back(
            [now, stale_days, part](Repositories &reader) { return read_item_figures(reader, now, stale_days, part); });
    }
    return reads;
}

void add_figures(DashboardFigures &total, const DashboardFigures &part)
{
    total.now = part.now;
    total.today_count += part.today_count;
    total.restock_count += part.restock_count;
    total.out_of_stock += part.out_of_stock;
    total.restock_listed = total.restock_listed || part.restock_listed;
    total.open_orders += part.open_orders;
    total.repairing_orders += part.repairing_orders;
    total.stale_count += part.stale_count;
    total.stale_value += part.stale_value;
    total.stock_value += part.stock_value;
    total.month_profit += part.month_profit;
    total.total_margin += part.total_margin;
    // An empty list means that this part did not read it, so it must not replace one already taken
    // over.
    if (!part.daily_counts.isEmpty())
        total.daily_counts = part.daily_counts;
    if (!part.daily_profit.isEmpty())
        total.daily_profit = part.daily_profit;
    // The limit is tested too: on an empty ledger the ledger read returns no rows, yet its limit
    // must reach the view, which compares it with its own row count. The item slices leave the
    // limit at 0 and are skipped.
    if (part.recent.limit > 0 || !part.recent.rows.isEmpty())
        total.recent = part.recent;
}

DashboardFigures combine_figures(const std::vector<DashboardFigures> &parts)
{
    DashboardFigures total;
    for (const DashboardFigures &part : parts)
        add_figures(total, part);
    return total;
}

DashboardFigures read_dashboard_figures(
    Repositories &repositories, const QDateTime &now, int stale_days, int recent_rows)
{
    std::vector<DashboardFigures> parts;
    // Runs the same reads on the calling thread, so splitting the work and doing it in one go
    // follow the same rules.
    for (const DashboardRead &read : dashboard_reads(now, stale_days, recent_rows))
        parts.push_back(read(repositories));
    return combine_figures(parts);
}

}  // namespace tolvane
