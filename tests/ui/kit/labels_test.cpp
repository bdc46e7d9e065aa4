/*
 * Pins the display texts for stored codes, in tables of code and expected label, and what comes
 * back for a code outside the known set: work order and transaction labels return the code itself,
 * warranty labels return a dash. Enum overloads are checked beside the text ones where a test uses
 * both.
 */
#include "ui/kit/labels.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

struct LabelCase {
    QString code;
    QString label;
};

TEST(Labels, WorkOrderStatusesAndUnknownCodes)
{
    // `waiting` is not a known status, so it comes back unchanged rather than blank.
    const LabelCase cases[]
        = {{"open", "待修"}, {"repairing", "維修中"}, {"closed", "結案"}, {"waiting", "waiting"}, {"", ""}};
    for (const auto &[code, label] : cases)
        EXPECT_EQ(work_order_status_label(code), label) << code.toStdString();
    EXPECT_EQ(work_order_status_label(WorkOrderStatus::REPAIRING), QStringLiteral("維修中"));
}

TEST(Labels, TxnTypesAndUnknownCodes)
{
    const LabelCase cases[] = {{"purchase", "進貨"}, {"sale", "出貨"}, {"adjust", "盤點調整"}, {"scrap", "報廢"},
        {"transfer", "調撥"}, {"refund", "refund"}};
    for (const auto &[code, label] : cases)
        EXPECT_EQ(txn_type_label(code), label) << code.toStdString();
    EXPECT_EQ(txn_type_label(TxnType::SCRAP), QStringLiteral("報廢"));
}

TEST(Labels, WarrantyStatusesFallBackToTheDash)
{
    // Unlike in the two tests above, an unknown code such as `void` is hidden behind the dash.
    const LabelCase cases[]
        = {{"active", "保固中"}, {"soon", "即將到期"}, {"expired", "已過保"}, {"", "—"}, {"void", "—"}};
    for (const auto &[code, label] : cases)
        EXPECT_EQ(warranty_status_label(code), label) << code.toStdString();
    EXPECT_EQ(PLACEHOLDER_DASH, QString(QChar(0x2014)));
}

TEST(Labels, ActiveFlagAndPartnerRoles)
{
    EXPECT_EQ(active_status_label(true), QStringLiteral("啟用"));
    EXPECT_EQ(active_status_label(false), QStringLiteral("停用"));
    // The supplier role comes first and U+30FB joins the two; with neither role the dash stands
    // in.
    EXPECT_EQ(partner_roles_label(true, true), QStringLiteral("供應商") + QChar(0x30FB) + QStringLiteral("客戶"));
    EXPECT_EQ(partner_roles_label(true, false), QStringLiteral("供應商"));
    EXPECT_EQ(partner_roles_label(false, true), QStringLiteral("客戶"));
    EXPECT_EQ(partner_roles_label(false, false), QStringLiteral("—"));
}

TEST(Labels, EveryLedgerTypeHasItsTone)
{
    const std::pair<TxnType, QString> tones[] = {{TxnType::PURCHASE, "success"}, {TxnType::SALE, "accent"},
        {TxnType::ADJUST, "warning"}, {TxnType::SCRAP, "danger"}, {TxnType::TRANSFER, "neutral"}};
    for (const auto &[type, tone] : tones) {
        EXPECT_EQ(txn_type_tone(type), tone);
        // The text overload must agree with the enum one.
        EXPECT_EQ(txn_type_tone(to_text(type)), tone);
    }
    // Shares the tone of TRANSFER, so the tone alone cannot tell the two apart.
    EXPECT_EQ(txn_type_tone(QStringLiteral("unknown")), QStringLiteral("neutral"));
}

}  // namespace
}  // namespace tolvane
