#pragma once

#include <QAnyStringView>
#include <QString>
#include <array>

namespace tolvane {

// Each member is stored in the database as its text (to_text / *_from_text).

enum class TxnType { PURCHASE, SALE, ADJUST, SCRAP, TRANSFER };
enum class WorkOrderStatus { OPEN, REPAIRING, CLOSED };
enum class BarcodeType { CODE128, QR };

inline constexpr std::array<TxnType, 5> TXN_TYPES {
    TxnType::PURCHASE, TxnType::SALE, TxnType::ADJUST, TxnType::SCRAP, TxnType::TRANSFER};
inline constexpr std::array<WorkOrderStatus, 3> WORK_ORDER_STATUSES {
    WorkOrderStatus::OPEN, WorkOrderStatus::REPAIRING, WorkOrderStatus::CLOSED};
inline constexpr std::array<BarcodeType, 2> BARCODE_TYPES {BarcodeType::CODE128, BarcodeType::QR};

QString to_text(TxnType value);
QString to_text(WorkOrderStatus value);
QString to_text(BarcodeType value);

// Throw ValidationError for a text that is not a member (a corrupt row or a faulty caller).
TxnType txn_type_from_text(QAnyStringView text);
WorkOrderStatus work_order_status_from_text(QAnyStringView text);
BarcodeType barcode_type_from_text(QAnyStringView text);

// Serial unit statuses, stored as plain text in serial_units.status.
inline constexpr char STATUS_IN_STOCK[] = "in_stock";
inline constexpr char STATUS_SOLD[] = "sold";
inline constexpr char STATUS_SCRAPPED[] = "scrapped";

}  // namespace tolvane
