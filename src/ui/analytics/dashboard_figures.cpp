#include "ui/analytics/dashboard_figures.h"

#include "db/repository/repositories.h"
#include "services/analytics.h"

#include <QSet>

namespace tolvane {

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

DashboardFigures read_dashboard_figures(
    Repositories &repositories, const QDateTime &now, int stale_days, int recent_rows)
{
    TransactionRepository &txn = repositories.txn;
    DashboardFigures figures;
    figures.now = now;
    const QDate today = now.date();
    figures.today_count = txn.count_on_date(today.toString(Qt::ISODate));

    const QList<StockLevel> stocks = repositories.stock.list_all();
    const QList<StockLevel> low = StockRepository::low_stock_of(stocks);
    QSet<qint64> low_ids;
    for (const StockLevel &row : low)
        low_ids.insert(row.item_id);
    qint64 out_not_low = 0;
    for (const StockLevel &row : stocks) {
        if (row.stock_qty <= 0) {
            ++figures.out_of_stock;
            if (!low_ids.contains(row.item_id))
                ++out_not_low;
        }
    }
    figures.restock_listed = !low.isEmpty();
    figures.restock_count = low.size() + out_not_low;

    const QMap<WorkOrderStatus, qint64> statuses = repositories.work_order.status_counts();
    figures.open_orders = statuses.value(WorkOrderStatus::OPEN);
    figures.repairing_orders = statuses.value(WorkOrderStatus::REPAIRING);

    const QMap<qint64, double> costs = txn.average_unit_costs();
    for (const StockLevel &row : stocks)
        figures.stock_value += static_cast<double>(row.stock_qty) * costs.value(row.item_id, 0.0);
    const QList<analytics::StaleRow> stale = analytics::stale_rows(
        stocks, repositories.item.created_times(), txn.last_outbound_dates(), costs, stale_days, now);
    figures.stale_count = stale.size();
    for (const analytics::StaleRow &row : stale)
        figures.stale_value += row.value;

    // Only this month and the trend's days are shown: only their sales are summed.
    const QString month = now.date().toString(QStringLiteral("yyyy-MM"));
    for (const analytics::ProfitRow &row : txn.profit_by_period(QStringLiteral("month"), month)) {
        if (row.period == month)
            figures.month_profit = row.profit;
    }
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

}  // namespace tolvane
