#pragma once

#include "models/ledger_reports.h"
#include "models/records.h"
#include "services/analytics.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

// The stock ledger: the only writer of inventory_transactions and its report
// queries. Rows are appended, never changed. Every write joins the caller's
// unit of work when one is open, else commits on its own.
class TransactionRepository {
    Q_DECLARE_TR_FUNCTIONS(TransactionRepository)

public:
    explicit TransactionRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    InventoryTransaction record_purchase(qint64 item_id, int quantity, const PurchaseDetails &details = {});
    InventoryTransaction record_sale(qint64 item_id, int quantity, const SaleDetails &details = {});
    InventoryTransaction record_scrap(qint64 item_id, int quantity, const MovementDetails &details = {});
    InventoryTransaction record_adjustment(qint64 item_id, int delta, const MovementDetails &details = {});
    // Both rows or none, returned source first; refuses a move of more than
    // the source warehouse holds.
    QList<InventoryTransaction> record_transfer(qint64 item_id, int quantity, qint64 from_warehouse_id,
        qint64 to_warehouse_id, const TransferDetails &details = {});

    // Moving-average unit cost now; 0.0 for an item that never had stock in.
    double current_average_cost(qint64 item_id) const;
    std::optional<InventoryTransaction> get(qint64 txn_id) const;

    // Lists are newest first (txn_at, then id, descending) unless said otherwise.
    QList<InventoryTransaction> list_by_item(qint64 item_id, std::optional<int> limit = std::nullopt) const;
    QList<InventoryTransaction> list_recent(int limit = 50) const;
    // start and end are YYYY-MM-DD, both days included; with a limit, the newest rows only.
    QList<InventoryTransaction> list_by_date_range(
        const QString &start, const QString &end, std::optional<int> limit = std::nullopt) const;
    QList<InventoryTransaction> list_sales_by_customer(qint64 customer_id) const;
    // The same rows as the three lists above, as the history list shows them.
    QList<TxnLine> list_recent_lines(int limit) const;
    QList<TxnLine> list_lines_by_date_range(const QString &start, const QString &end, int limit) const;
    QList<TxnLine> list_sale_lines_by_customer(qint64 customer_id) const;
    QList<InventoryTransaction> list_purchases_by_supplier(qint64 supplier_id) const;
    QList<RecentPurchasedItem> recent_purchased_items(int limit = 30) const;

    qint64 count_on_date(const QString &date) const;
    QMap<QString, qint64> daily_txn_counts(const QString &start, const QString &end) const;
    QMap<qint64, QString> last_outbound_dates() const;  // item -> latest sale or scrap txn_at
    QList<MonthlyPurchaseCost> monthly_purchase_cost(int limit = 12) const;
    QList<SupplierSummary> supplier_summary() const;
    QList<ItemSupplier> suppliers_for_item(qint64 item_id) const;
    std::optional<double> last_cost_from_supplier(qint64 item_id, qint64 supplier_id) const;
    QList<TurnoverFigures> turnover_data(int days = 90) const;

    QList<ItemQuantity> consumption_by_work_order(qint64 work_order_id) const;
    QList<IssuedPriceLine> quote_lines_by_work_order(qint64 work_order_id) const;
    QMap<qint64, qint64> work_order_consumption_totals() const;

    // From the latest purchase only: null when that purchase carries no value.
    std::optional<double> latest_suggested_sell_price(qint64 item_id) const;
    std::optional<double> latest_cost_unit_price(qint64 item_id) const;
    QList<PricePoint> recent_sell_prices(qint64 item_id, int limit = 5) const;
    QList<PricePoint> recent_cost_prices(qint64 item_id, int limit = 5) const;

    // Margins use the moving-average snapshot fixed on each sale.
    GrossMargin gross_margin_total() const;
    QList<SaleLine> sale_lines() const;
    // profit_by_period over the sale lines dated at or after `since` (all of
    // them when empty), summed in the database; newest period first.
    QList<analytics::ProfitRow> profit_by_period(const QString &by, const QString &since = QString()) const;
    // Purchase-weighted mean cost per item (stock value, parts cost); not the moving average.
    QMap<qint64, double> average_unit_costs() const;
    // The same average for the given items only, each read through its own index range.
    QMap<qint64, double> average_unit_costs(const QList<qint64> &item_ids) const;

private:
    InventoryTransaction insert_row(const InventoryTransaction &row);
    qint64 warehouse_or_default(std::optional<qint64> warehouse_id) const;

    SQLite::Database &_db;
};

}  // namespace tolvane
