#pragma once

#include "models/records.h"

#include <QList>
#include <QString>
#include <optional>

namespace tolvane {

// The figures of one customer's profile page.
struct CustomerStats {
    qint64 sale_count = 0;
    qint64 work_order_count = 0;
    double parts_revenue = 0.0;
    double labor_revenue = 0.0;
    double total_spend = 0.0;
    std::optional<QString> last_activity {};  // local timestamp text

    bool operator==(const CustomerStats &) const = default;
};

// "電話 …・統編 …・Email …・address": the parts whose field holds text, in
// that order; empty text when there is none.
QString contact_detail(const Partner &customer);

// The line beside a customer name field: a dash while nothing is typed, a
// note that the customer will be created, or the found partner's contact_detail.
QString contact_summary(const std::optional<Partner> &customer, const QString &name_typed);

// From the customer's sale ledger rows (quantities negative) and work orders.
CustomerStats summarize_customer(const QList<InventoryTransaction> &sales, const QList<WorkOrder> &work_orders);

}  // namespace tolvane
