/*
 * Turns a customer record into display text, and a customer's sales and work orders into totals.
 * The text functions share small helpers: has_text decides whether a field counts, and labelled
 * fills its translated caption. summarize_customer stands apart from them and works only on the
 * lists it is given.
 */
#include "services/customer_profile.h"

#include "services/text_rules.h"

#include <QCoreApplication>
#include <QStringList>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(CustomerProfile)
};
}  // namespace

namespace {

// The literals are marked with QT_TRANSLATE_NOOP where they are passed in, because the translation
// tools cannot extract text from a variable. The context named there must match the one in Tr.
QString tr_profile(const char *source)
{
    return Tr::tr(source);
}

QString labelled(const char *source, const QString &value)
{
    return fill_named(tr_profile(source), {{u"value", value}});
}

bool has_text(const std::optional<QString> &field)
{
    return field && !is_blank(*field);
}

// Compares as text, so the result is the newest only while the timestamps share a form that sorts
// in time order. An absent candidate changes nothing.
void keep_latest(std::optional<QString> &latest, const std::optional<QString> &candidate)
{
    if (candidate && (!latest || *candidate > *latest))
        latest = candidate;
}

}  // namespace

QString contact_detail(const Partner &customer)
{
    QStringList parts;
    if (has_text(customer.phone))
        parts << labelled(QT_TRANSLATE_NOOP("CustomerProfile", "電話 {value}"), *customer.phone);
    if (has_text(customer.tax_id))
        parts << labelled(QT_TRANSLATE_NOOP("CustomerProfile", "統編 {value}"), *customer.tax_id);
    if (has_text(customer.email))
        parts << labelled(QT_TRANSLATE_NOOP("CustomerProfile", "Email {value}"), *customer.email);
    if (has_text(customer.address))
        parts << *customer.address;
    return parts.join(QStringLiteral(" \u30FB "));
}

QString contact_summary(const std::optional<Partner> &customer, const QString &name_typed)
{
    // A blank name gives the dash even when a customer is passed.
    if (is_blank(name_typed))
        return QStringLiteral("\u2014");
    if (!customer)
        return tr_profile(QT_TRANSLATE_NOOP("CustomerProfile", "（新客戶，儲存時建立）"));
    const QString detail = contact_detail(*customer);
    return detail.isEmpty() ? tr_profile(QT_TRANSLATE_NOOP("CustomerProfile", "（此客戶尚未填聯絡資料）")) : detail;
}

CustomerStats summarize_customer(const QList<InventoryTransaction> &sales, const QList<WorkOrder> &work_orders)
{
    CustomerStats stats;
    stats.sale_count = sales.size();
    stats.work_order_count = work_orders.size();
    for (const InventoryTransaction &sale : sales) {
        // Quantity -3 at a price of 250 adds 750. A row without a price still counts as a sale and
        // as activity.
        if (sale.unit_sell_price)
            stats.parts_revenue += -static_cast<double>(sale.quantity) * *sale.unit_sell_price;
        keep_latest(stats.last_activity, sale.txn_at);
    }
    for (const WorkOrder &order : work_orders) {
        stats.labor_revenue += order.labor_cost;
        keep_latest(stats.last_activity, order.created_at);
    }
    stats.total_spend = stats.parts_revenue + stats.labor_revenue;
    return stats;
}

}  // namespace tolvane
