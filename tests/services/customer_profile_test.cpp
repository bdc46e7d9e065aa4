/*
 * Checks the texts and totals shown for one customer: a contact line, a short summary beside the
 * name field, and statistics over sales and work orders. Small builders fill only the fields under
 * test and leave absent values as nullopt, which lets the cases tell a missing value from an empty
 * one. The expected contact texts are compared whole, with labels, separators and spaces.
 */
#include "services/customer_profile.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Passing nullopt leaves a field absent, while an empty QString makes it present but blank; the
// cases use both.
Partner customer(std::optional<QString> phone, std::optional<QString> tax_id, std::optional<QString> email,
    std::optional<QString> address)
{
    Partner p;
    p.name = QStringLiteral("王先生");
    p.is_customer = true;
    p.phone = std::move(phone);
    p.tax_id = std::move(tax_id);
    p.email = std::move(email);
    p.address = std::move(address);
    return p;
}

TEST(CustomerProfileTest, ContactDetailJoinsThePartsThatHoldText)
{
    const std::nullopt_t none = std::nullopt;
    struct Case {
        Partner partner;
        QString expected;
    };
    // A blank field drops out with its label and separator, and spaces alone count as blank. A
    // field that holds text is not trimmed, so " 巷口 " leaves two spaces after the last separator.
    // The address carries no label.
    const Case cases[] = {
        {customer(QStringLiteral("0912-345-678"), QStringLiteral("12345678"), QStringLiteral("a@b.tw"),
             QStringLiteral("台北市中山路 1 號")),
            QStringLiteral("電話 0912-345-678 ・ 統編 12345678 ・ Email a@b.tw ・ 台北市中山路 1 號")},
        {customer(none, none, none, QStringLiteral("台中市")), QStringLiteral("台中市")},
        {customer(QStringLiteral("02-1234"), none, QStringLiteral("x@y.tw"), none),
            QStringLiteral("電話 02-1234 ・ Email x@y.tw")},
        {customer(QString(), QStringLiteral("  "), none, QString()), QString()},
        {customer(none, none, none, none), QString()},
        // Values print as typed, a "{value}" in them included.
        {customer(QStringLiteral("{value}"), none, none, QStringLiteral(" 巷口 ")),
            QStringLiteral("電話 {value} ・  巷口 ")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(contact_detail(c.partner), c.expected);
}

TEST(CustomerProfileTest, ContactSummaryBesideTheNameField)
{
    const Partner bare = customer(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    const Partner reachable = customer(QStringLiteral("0912"), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(contact_summary(std::nullopt, QString()), QStringLiteral("—"));
    // The typed name decides first: a space and the control character U+001D count as no name,
    // even though a customer with a phone number is passed in.
    EXPECT_EQ(contact_summary(reachable, QStringLiteral(" \x1D")), QStringLiteral("—"));
    // A name without a matching customer announces a new one; a match without contact details gets
    // a different note.
    EXPECT_EQ(contact_summary(std::nullopt, QStringLiteral("新朋友")), QStringLiteral("（新客戶，儲存時建立）"));
    EXPECT_EQ(contact_summary(bare, QStringLiteral("王先生")), QStringLiteral("（此客戶尚未填聯絡資料）"));
    EXPECT_EQ(contact_summary(reachable, QStringLiteral("王先生")), QStringLiteral("電話 0912"));
}

// Quantities are passed negative, as stock leaving, and the price is per unit.
InventoryTransaction sale(int quantity, std::optional<double> price, std::optional<QString> txn_at = std::nullopt)
{
    InventoryTransaction t;
    t.txn_type = TxnType::SALE;
    t.quantity = quantity;
    t.unit_sell_price = price;
    t.txn_at = std::move(txn_at);
    return t;
}

WorkOrder work_order(
    double labor, std::optional<QString> created_at = std::nullopt, WorkOrderStatus status = WorkOrderStatus::OPEN)
{
    WorkOrder o;
    o.order_no = QStringLiteral("RO-0001");
    o.labor_cost = labor;
    o.status = status;
    o.created_at = std::move(created_at);
    return o;
}

TEST(CustomerProfileTest, SummaryAddsPartsAndLabour)
{
    // 2 x 100 gives 200. The sale without a price adds no revenue but is still counted among the
    // sales.
    const CustomerStats stats = summarize_customer({sale(-2, 100.0), sale(-1, std::nullopt)}, {work_order(500)});
    EXPECT_EQ(stats.sale_count, 2);
    EXPECT_EQ(stats.work_order_count, 1);
    EXPECT_DOUBLE_EQ(stats.parts_revenue, 200.0);
    EXPECT_DOUBLE_EQ(stats.labor_revenue, 500.0);
    EXPECT_DOUBLE_EQ(stats.total_spend, 700.0);
    EXPECT_EQ(stats.last_activity, std::nullopt);

    // A price of 0 adds nothing, and labour is summed whatever the status: 300 from the closed
    // order plus 200 from the one under repair.
    const CustomerStats mixed = summarize_customer({sale(-3, 0.0), sale(-1, 49.5)},
        {work_order(300, std::nullopt, WorkOrderStatus::CLOSED),
            work_order(200, std::nullopt, WorkOrderStatus::REPAIRING)});
    EXPECT_DOUBLE_EQ(mixed.parts_revenue, 49.5);
    EXPECT_DOUBLE_EQ(mixed.labor_revenue, 500.0);
    EXPECT_DOUBLE_EQ(mixed.total_spend, 549.5);

    EXPECT_EQ(summarize_customer({}, {}), CustomerStats {});
}

TEST(CustomerProfileTest, LastActivityIsTheLatestOfSalesAndWorkOrders)
{
    // The newest sale beats the newest work order by one second, and the order without a time is
    // passed over. The next check has a work order alone supply the answer.
    const CustomerStats stats = summarize_customer(
        {sale(-1, 10.0, QStringLiteral("2026-03-01 09:00:00")), sale(-1, 10.0, QStringLiteral("2026-03-09 18:30:00"))},
        {work_order(0, QStringLiteral("2026-03-09 18:29:59")), work_order(0)});
    EXPECT_EQ(stats.last_activity, QStringLiteral("2026-03-09 18:30:00"));

    EXPECT_EQ(summarize_customer({}, {work_order(0, QStringLiteral("2025-12-31 23:00:00"))}).last_activity,
        QStringLiteral("2025-12-31 23:00:00"));
}

}  // namespace
}  // namespace tolvane
