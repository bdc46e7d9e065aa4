/*
 * Collects the figures of the analytics board from the repositories and leaves the arithmetic to
 * the analytics functions. The full read fetches stock, items and unit costs once and shares them
 * between the cards that need them. The three narrow readers fetch their own inputs again, so one
 * card can be refilled without the rest. Nothing is kept between calls.
 */
#include "ui/analytics/analytics_figures.h"

#include "db/repository/repositories.h"

namespace tolvane {

namespace {

// Keyed by id for the lookups in the stale and turnover figures; a record without an id has no key
// and is skipped.
QMap<qint64, Item> active_items(Repositories &repositories)
{
    QMap<qint64, Item> items;
    for (const Item &item : repositories.item.list_all(false)) {
        if (item.id)
            items.insert(*item.id, item);
    }
    return items;
}

QList<analytics::StaleRow> stale_rows(Repositories &repositories, const QList<StockLevel> &stocks,
    const QMap<qint64, Item> &items, const QMap<qint64, double> &costs, int stale_days, const QDateTime &now)
{
    QMap<qint64, QString> created;
    // An item without a creation time still gets an entry, with empty text.
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        created.insert(it.key(), it->created_at.value_or(QString()));
    return analytics::stale_rows(stocks, created, repositories.txn.last_outbound_dates(), costs, stale_days, now);
}

}  // namespace

AnalyticsFigures read_analytics_figures(Repositories &repositories, const AnalyticsInputs &inputs)
{
    TransactionRepository &txn = repositories.txn;
    AnalyticsFigures figures;
    const QList<StockLevel> stocks = repositories.stock.list_all();
    // Taken from the list just read and not from a second query, so the restock card and the
    // overview count describe the same stock.
    figures.restock = StockRepository::low_stock_of(stocks);
    const QMap<qint64, Item> items = active_items(repositories);
    figures.overview = analytics::overview_stats(stocks, figures.restock);

    QMap<qint64, QString> category_names;
    for (const Category &category : repositories.category.list_all()) {
        if (category.id)
            category_names.insert(*category.id, category.name);
    }
    figures.categories = analytics::category_breakdown(stocks, category_names);

    figures.purchase_cost = txn.monthly_purchase_cost(12);
    for (const Partner &partner : repositories.partner.list_all(QString::fromLatin1(ROLE_SUPPLIER), true))
        figures.supplier_names.insert(*partner.id, partner.name);
    figures.suppliers = txn.supplier_summary();

    figures.work_orders = repositories.work_order.status_counts();
    // The divisor of the average cost per order. A status missing from the map adds 0: 2 open,
    // none repairing and 3 closed give 5.
    qint64 orders = 0;
    for (const WorkOrderStatus status : {WorkOrderStatus::OPEN, WorkOrderStatus::REPAIRING, WorkOrderStatus::CLOSED})
        orders += figures.work_orders.value(status, 0);
    // Used twice, for the work order average here and for the value of idle stock below.
    const QMap<qint64, double> costs = txn.average_unit_costs();
    figures.average_order_cost = analytics::average_work_order_cost(txn.work_order_consumption_totals(), costs, orders);

    figures.margin = txn.gross_margin_total();
    figures.profit = txn.profit_by_period(inputs.profit_by);
    figures.stale = stale_rows(repositories, stocks, items, costs, inputs.stale_days, inputs.now);
    figures.turnover = analytics::turnover_rows(txn.turnover_data(inputs.turnover_days), items);
    return figures;
}

QList<analytics::StaleRow> read_stale_rows(Repositories &repositories, int stale_days, const QDateTime &now)
{
    return stale_rows(repositories, repositories.stock.list_all(), active_items(repositories),
        repositories.txn.average_unit_costs(), stale_days, now);
}

QList<analytics::TurnoverRow> read_turnover_rows(Repositories &repositories, int turnover_days)
{
    return analytics::turnover_rows(repositories.txn.turnover_data(turnover_days), active_items(repositories));
}

QList<analytics::ProfitRow> read_profit_rows(Repositories &repositories, const QString &by)
{
    return repositories.txn.profit_by_period(by);
}

}  // namespace tolvane
