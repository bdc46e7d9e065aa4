#pragma once

#include "models/enums.h"

#include <QString>
#include <array>
#include <utility>

// Display texts of stored codes and statuses, translated under "Labels" at
// every call so they follow a language switch.
namespace tolvane {

inline const QString PLACEHOLDER_DASH = QStringLiteral("—");

// open / repairing / closed; any other code is shown as stored.
QString work_order_status_label(const QString &status);
QString work_order_status_label(WorkOrderStatus status);

// purchase / sale / adjust / scrap / transfer; any other code is shown as stored.
QString txn_type_label(const QString &type);
QString txn_type_label(TxnType type);

QString active_status_label(bool is_active);

// active / soon / expired; empty or unknown gives the dash.
QString warranty_status_label(const QString &status);

// "供應商・客戶", one of them, or the dash when neither role is set.
QString partner_roles_label(bool is_supplier, bool is_customer);

// Status-pill tone of each ledger type (tone names are not translated).
inline constexpr std::array<std::pair<TxnType, const char *>, 5> TXN_TYPE_TONES {{
    {TxnType::PURCHASE, "success"},
    {TxnType::SALE, "accent"},
    {TxnType::ADJUST, "warning"},
    {TxnType::SCRAP, "danger"},
    {TxnType::TRANSFER, "neutral"},
}};

QString txn_type_tone(TxnType type);
// By stored code; "neutral" for an unknown code.
QString txn_type_tone(const QString &type);

}  // namespace tolvane
