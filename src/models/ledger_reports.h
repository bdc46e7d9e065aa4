#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What the stock ledger takes besides item and quantity, and the rows its
// report queries answer; plain values, so readers need not see the repository.
namespace tolvane {

// Optional fields of the ledger writes; anything left out is stored as null.
// A warehouse id that is missing or 0 means the default warehouse.
struct PurchaseDetails {
    std::optional<double> unit_cost {};
    std::optional<double> unit_sell_price {};  // suggested sell price of this lot
    std::optional<qint64> supplier_id {};
    std::optional<QString> reference_no {};
    std::optional<qint64> customer_id {};
    std::optional<QString> reason {};
    std::optional<QString> operator_ {};
    std::optional<qint64> warehouse_id {};
};

struct SaleDetails {
    std::optional<double> unit_sell_price {};  // the price actually charged
    std::optional<QString> reference_no {};
    std::optional<qint64> work_order_id {};  // parts issued to a repair
    std::optional<qint64> customer_id {};
    std::optional<QString> reason {};
    std::optional<QString> operator_ {};
    std::optional<qint64> warehouse_id {};
};

// Scraps and stocktake adjustments.
struct MovementDetails {
    std::optional<qint64> customer_id {};
    std::optional<QString> reason {};
    std::optional<QString> operator_ {};
    std::optional<qint64> warehouse_id {};
};

struct TransferDetails {
    std::optional<QString> operator_ {};
    std::optional<QString> reason {};  // null: the standard transfer reason; "" stays ""
    std::optional<QString> reference_no {};  // null or empty: a fresh "TRF-" code
};

struct RecentPurchasedItem {
    qint64 item_id = 0;
    QString sku {};
    QString name {};
    std::optional<qint64> category_id {};
    std::optional<QString> category_name {};
    QString last_purchase_at {};
    bool operator==(const RecentPurchasedItem &) const = default;
};

struct MonthlyPurchaseCost {
    QString month {};  // YYYY-MM
    qint64 purchase_count = 0;
    double cost_total = 0.0;
    bool operator==(const MonthlyPurchaseCost &) const = default;
};

struct SupplierSummary {
    std::optional<qint64> supplier_id {};  // null: purchases without a supplier
    qint64 purchase_count = 0;
    double cost_total = 0.0;
    qint64 item_count = 0;  // distinct items
    bool operator==(const SupplierSummary &) const = default;
};

// An active item as the SKU picker lists it.
struct ItemLabel {
    QString sku {};
    QString name {};
    std::optional<QString> spec {};
    bool operator==(const ItemLabel &) const = default;
};

// What the stock list shows of an active item beside its stock.
struct ItemListing {
    qint64 id = 0;
    std::optional<QString> spec {};
    QString unit {};
    std::optional<QString> location {};
    std::optional<qint64> category_id {};
    std::optional<qint64> default_supplier_id {};
    int reorder_point = 0;
    std::optional<QString> created_at {};
    bool operator==(const ItemListing &) const = default;
};

struct ItemSupplier {
    qint64 supplier_id = 0;
    QString last_date {};  // YYYY-MM-DD of the latest purchase from this supplier
    std::optional<double> last_unit_cost {};
    bool operator==(const ItemSupplier &) const = default;
};

// One item's ledger quantities for the turnover figures.
struct TurnoverFigures {
    qint64 item_id = 0;
    qint64 ending = 0;  // all quantities
    qint64 period_net = 0;  // quantities inside the period
    qint64 period_sales = 0;  // sold inside the period, positive
    bool operator==(const TurnoverFigures &) const = default;
};

struct ItemQuantity {
    qint64 item_id = 0;
    qint64 quantity = 0;
    bool operator==(const ItemQuantity &) const = default;
};

struct IssuedPriceLine {
    qint64 item_id = 0;
    qint64 quantity = 0;
    double unit_price = 0.0;  // quantity-weighted mean sell price, unpriced rows as 0
    bool operator==(const IssuedPriceLine &) const = default;
};

struct PricePoint {
    QString txn_at {};
    double price = 0.0;
    bool operator==(const PricePoint &) const = default;
};

struct GrossMargin {
    double revenue = 0.0;
    double cost = 0.0;
    double margin = 0.0;
    bool operator==(const GrossMargin &) const = default;
};

// What the dashboard needs of one active item, read in one pass.
struct ItemStockFigures {
    qint64 item_id = 0;
    int reorder_point = 0;
    qint64 stock_qty = 0;
    QString created_at {};
    std::optional<double> average_cost {};  // purchase-weighted, as average_unit_costs
    std::optional<QString> last_outbound {};  // as last_outbound_dates
    bool operator==(const ItemStockFigures &) const = default;
};

struct SaleLine {
    QString txn_at {};
    qint64 quantity = 0;  // sold, positive
    std::optional<double> unit_sell_price {};
    std::optional<double> cogs_unit {};
    bool operator==(const SaleLine &) const = default;
};

}  // namespace tolvane
