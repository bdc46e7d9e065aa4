#pragma once

#include "models/enums.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tolvane {

// Immutable values: "changing" one means building a new one. id, created_at and
// updated_at stay empty until the database has stored the record. Timestamps are
// local-time text "YYYY-MM-DD HH:MM:SS"; dates are "YYYY-MM-DD".

struct Category {
    QString name {};
    std::optional<QString> code {};
    std::optional<qint64> id {};
    std::optional<QString> created_at {};

    bool operator==(const Category &) const = default;
};

// A supplier, a customer or both (at least one role; the repository checks it).
struct Partner {
    QString name {};
    bool is_supplier = false;
    bool is_customer = false;
    std::optional<QString> code {};
    std::optional<QString> tax_id {};
    std::optional<QString> contact {};
    std::optional<QString> phone {};
    std::optional<QString> email {};
    std::optional<QString> address {};
    std::optional<QString> note {};
    bool is_active = true;
    std::optional<qint64> id {};
    std::optional<QString> created_at {};
    std::optional<QString> updated_at {};

    bool operator==(const Partner &) const = default;
};

struct Warehouse {
    QString name {};
    bool is_active = true;
    bool is_default = false;
    std::optional<qint64> id {};
    std::optional<QString> created_at {};

    bool operator==(const Warehouse &) const = default;
};

struct Item {
    QString sku {};  // also the barcode content
    QString name {};
    std::optional<QString> spec {};
    std::optional<qint64> category_id {};
    std::optional<qint64> default_supplier_id {};
    QString unit = QStringLiteral("個");
    std::optional<QString> location {};
    int reorder_point = 0;  // 0: no threshold
    int sale_warranty_days = 0;
    bool track_serial = false;
    std::optional<QString> note {};
    bool is_active = true;
    std::optional<qint64> id {};
    std::optional<QString> created_at {};
    std::optional<QString> updated_at {};

    bool operator==(const Item &) const = default;
};

// One serial-numbered unit; status is one of STATUS_IN_STOCK, STATUS_SOLD, STATUS_SCRAPPED.
struct ItemSerial {
    qint64 item_id = 0;
    QString serial_no {};
    QString status = QString::fromLatin1(STATUS_IN_STOCK);
    std::optional<qint64> purchase_txn_id {};
    std::optional<qint64> sale_txn_id {};
    std::optional<qint64> customer_id {};
    std::optional<QString> sold_at {};
    std::optional<QString> received_at {};
    std::optional<QString> note {};
    std::optional<qint64> id {};

    bool operator==(const ItemSerial &) const = default;
};

// One ledger row; quantity is signed (positive in, negative out, never 0).
struct InventoryTransaction {
    qint64 item_id = 0;
    TxnType txn_type = TxnType::PURCHASE;
    int quantity = 0;
    std::optional<double> unit_cost {};
    std::optional<double> unit_sell_price {};  // suggested on a purchase, actual on a sale
    std::optional<double> cogs_unit {};  // moving average fixed when stock left
    std::optional<qint64> supplier_id {};
    std::optional<QString> reference_no {};
    std::optional<qint64> work_order_id {};
    std::optional<qint64> customer_id {};
    std::optional<QString> reason {};
    std::optional<QString> operator_ {};  // "operator" is a keyword; the column is operator
    std::optional<QString> txn_at {};
    std::optional<qint64> warehouse_id {};
    std::optional<qint64> id {};
    std::optional<QString> created_at {};

    bool operator==(const InventoryTransaction &) const = default;
};

// A ledger row as the history list shows it: the shown columns alone, the
// names it points at joined in (a partner's only while it has that role).
struct TxnLine {
    qint64 id = 0;
    TxnType txn_type = TxnType::PURCHASE;
    int quantity = 0;
    std::optional<double> unit_cost {};
    std::optional<double> unit_sell_price {};
    std::optional<QString> item_name {};
    std::optional<QString> sku {};
    std::optional<QString> customer {};
    std::optional<QString> supplier {};
    std::optional<QString> order_no {};
    std::optional<QString> operator_ {};
    std::optional<QString> reason {};
    std::optional<QString> reference_no {};
    QString txn_at {};
    bool has_photo = false;

    bool operator==(const TxnLine &) const = default;
};

struct WorkOrder {
    QString order_no {};
    std::optional<qint64> customer_id {};
    std::optional<QString> device {};
    std::optional<QString> fault {};
    WorkOrderStatus status = WorkOrderStatus::OPEN;
    double labor_cost = 0.0;
    std::optional<QString> imei {};
    int warranty_days = 0;  // 0: no warranty
    std::optional<QString> warranty_start {};
    std::optional<QString> note {};
    std::optional<qint64> id {};
    std::optional<QString> created_at {};
    std::optional<QString> updated_at {};

    bool operator==(const WorkOrder &) const = default;
};

// A work order as a choice list names it: its number and, while its customer
// is a customer (retired ones included), that customer's name.
struct WorkOrderLabel {
    qint64 id = 0;
    QString order_no {};
    std::optional<QString> customer {};

    bool operator==(const WorkOrderLabel &) const = default;
};

// A work order as the work-order list shows it: the shown columns alone, the
// customer's name joined in as for a label.
struct WorkOrderLine {
    qint64 id = 0;
    QString order_no {};
    std::optional<QString> customer {};
    std::optional<QString> device {};
    std::optional<QString> fault {};
    WorkOrderStatus status = WorkOrderStatus::OPEN;
    int warranty_days = 0;
    std::optional<QString> warranty_start {};
    QString created_at {};
    QString updated_at {};

    bool operator==(const WorkOrderLine &) const = default;
};

// One photo; exactly one owner id is set (the database enforces it).
struct Attachment {
    QString file_path {};  // relative to the photo folder, "/" separated
    std::optional<qint64> work_order_id {};
    std::optional<qint64> inventory_transaction_id {};
    std::optional<qint64> item_id {};
    std::optional<QString> caption {};
    std::optional<qint64> id {};
    std::optional<QString> created_at {};

    bool operator==(const Attachment &) const = default;
};

// The one low-stock rule: a threshold is set (above 0) and stock is at or below it.
constexpr bool is_low_stock(qint64 stock_qty, qint64 reorder_point)
{
    return reorder_point > 0 && stock_qty <= reorder_point;
}

// A read-only stock row from the stock views.
struct StockLevel {
    qint64 item_id = 0;
    QString sku {};
    QString name {};
    std::optional<QString> spec {};
    QString unit {};
    std::optional<QString> location {};
    std::optional<qint64> category_id {};
    int reorder_point = 0;
    qint64 stock_qty = 0;  // the ledger sum

    bool is_low() const { return is_low_stock(stock_qty, reorder_point); }
    bool operator==(const StockLevel &) const = default;
};

}  // namespace tolvane
