/*
 * Drives the merge dialog over the fixture's repositories and checks both what it says and what it
 * leaves in the database. Partners are inserted before a dialog is built, because its combos and
 * preview are already filled when the constructor returns. A click on the merge button blocks in a
 * modal confirmation, so a handler armed beforehand has to answer it. The outcomes covered are
 * refusal, a confirmed merge and a cancelled one.
 */
#include "ui/partners/partner_merge_dialog.h"

#include "ui/kit/data_bus.h"
#include "ui/partners/partner_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace tolvane::test {
namespace {

using PartnerMergeDialogTest = PartnerScreenTest;

TEST_F(PartnerMergeDialogTest, RefusesWithoutTwoDistinctPartners)
{
    {
        PartnerMergeDialog dialog(repos());
        EXPECT_EQ(dialog.preview_text(), QStringLiteral("尚無足夠的往來對象可合併。"));
        EXPECT_FALSE(dialog.merge_button()->isEnabled());
    }
    partner(QStringLiteral("唯一"), true, false);
    // With one partner both combos fall on index 0, the same record, so the dialog still refuses
    // although its lists are no longer empty.
    PartnerMergeDialog dialog(repos());
    EXPECT_EQ(dialog.source_combo()->currentIndex(), 0);
    EXPECT_EQ(dialog.target_combo()->currentIndex(), 0);
    EXPECT_EQ(dialog.preview_text(), QStringLiteral("來源與保留不可為同一筆。"));
    EXPECT_FALSE(dialog.merge_button()->isEnabled());
    dialog.merge_button()->click();  // does nothing, asks nothing
    EXPECT_EQ(repos().partner.list_all(std::nullopt, true).size(), 1);
}

TEST_F(PartnerMergeDialogTest, SupplierOnlyIntoCustomerOnlyMovesWhatThePreviewCounted)
{
    // Sorted by name: "A 供應" first (source), "B 客戶" second (target).
    const Partner source = partner(QStringLiteral("A 供應"), true, false);
    // The last argument makes the target inactive, hence the suffix after its name; merging must
    // not switch it back on.
    const Partner target = partner(QStringLiteral("B 客戶"), false, true, false);
    // The item has the source as its default supplier. With the two purchases below that makes 2 +
    // 1 = 3 references in the preview.
    const qint64 item = add_item(QStringLiteral("SKU-1"), QStringLiteral("電池"), 0, source.id);
    add_purchase(item, *source.id, 5, 100.0, QStringLiteral("2026-01-02 10:00:00"));
    add_purchase(item, *source.id, 2, 90.0, QStringLiteral("2026-01-03 10:00:00"));

    PartnerMergeDialog dialog(repos());
    EXPECT_EQ(dialog.target_combo()->currentText(), QStringLiteral("B 客戶（停用）"));
    EXPECT_EQ(dialog.preview_text(),
        QStringLiteral(
            "將把「A 供應」的 3 筆參照（進貨 / 出貨 / 工單 + 料件預設供應商）改指到「B 客戶（停用）」，並刪除來源。"));
    ASSERT_TRUE(dialog.merge_button()->isEnabled());

    // Swapping the pair recomputes the preview at once.
    dialog.source_combo()->setCurrentIndex(1);
    // Both combos now stand on index 1, so source and target are one partner until the source goes
    // back to index 0.
    EXPECT_FALSE(dialog.merge_button()->isEnabled());
    dialog.source_combo()->setCurrentIndex(0);

    QSignalSpy changed(&data_bus(), &DataBus::changed);
    QString message;
    // Armed before the click, which does not return until the confirmation is closed. The timer
    // has to stay in scope, as destroying it would cancel the answer.
    auto timer = answer_next_modal([&message](QWidget *modal) {
        message = qobject_cast<QMessageBox *>(modal)->text();
        answer_confirm(modal, true);
    });
    dialog.merge_button()->click();

    EXPECT_EQ(
        message, QStringLiteral("確定要把「A 供應」合併到「B 客戶（停用）」嗎？\n來源往來對象將被刪除，且無法復原。"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(repos().partner.get(*source.id));
    const Partner kept = *repos().partner.get(*target.id);
    // The roles are united: supplier comes from the source, customer from the target.
    EXPECT_TRUE(kept.is_supplier && kept.is_customer);
    EXPECT_FALSE(kept.is_active);
    EXPECT_EQ(repos().partner.reference_count(*target.id), 3);
    // Two of the three moved references are purchases; the third is the item's default supplier.
    EXPECT_EQ(count("SELECT COUNT(*) FROM inventory_transactions WHERE supplier_id = ?", *target.id), 2);
}

TEST_F(PartnerMergeDialogTest, CancelledConfirmationChangesNothingAndNamesShowAsTyped)
{
    // The less-than sign sorts before the letter i, so this partner becomes the source.
    const Partner source = partner(QStringLiteral("<b>X</b>"), true, false);
    partner(QStringLiteral("iPhone & iPad"), false, true);

    PartnerMergeDialog dialog(repos());
    EXPECT_TRUE(dialog.preview_text().contains(QStringLiteral("「<b>X</b>」")));
    // The hint label renders markup: the names reach it escaped.
    EXPECT_TRUE(dialog.preview_label()->text().contains(QStringLiteral("&lt;b&gt;X&lt;/b&gt;")));
    EXPECT_TRUE(dialog.preview_label()->text().contains(QStringLiteral("iPhone &amp; iPad")));

    auto timer = answer_next_modal([](QWidget *modal) { answer_confirm(modal, false); });
    dialog.merge_button()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(repos().partner.get(*source.id));
}

}  // namespace
}  // namespace tolvane::test
