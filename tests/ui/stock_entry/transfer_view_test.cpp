/*
 * Moves stock between two warehouses through the transfer form and checks the hints, the staged
 * list and the rows written. SetUp buys 3 units into the default warehouse and leaves the second
 * without any, so 3 is the limit the quantities are measured against. The form only hints at a bad
 * transfer and still stages it; the refusal comes at submit, where the line stays in the list and
 * the ledger is untouched. An accepted transfer becomes one outgoing and one incoming row joined
 * by a reference.
 */
#include "ui/stock_entry/transfer_view.h"

#include "ui/screen_fixture.h"
#include "ui/stock_entry/batch_staging.h"
#include "ui/stock_entry/staging_keys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <SQLiteCpp/Statement.h>

namespace tolvane::test {
namespace {

class TransferViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen = add_item(QStringLiteral("LCD-1"), QStringLiteral("螢幕"));
        main_wh = default_warehouse();
        second_wh = warehouse(QStringLiteral("二號倉"));
        PurchaseDetails details;
        details.warehouse_id = main_wh;
        repos().txn.record_purchase(screen, 3, details);
        view = place(new TransferView(repos()));
    }

    template <typename W> W *child(const char *name) const { return view->findChild<W *>(QString::fromLatin1(name)); }
    void choose(const char *combo_name, qint64 id)
    {
        auto *combo = child<QComboBox>(combo_name);
        combo->setCurrentIndex(combo->findData(id));
    }
    // setText() does not emit editingFinished, so the signal is sent by hand to make the view look
    // the item up as it would after typing.
    void scan(const QString &sku)
    {
        auto *edit = child<QLineEdit>("skuEdit");
        edit->setText(sku);
        Q_EMIT edit->editingFinished();
    }
    // Leaves out the one purchase row from SetUp, so the result holds only in tests that book
    // nothing else besides transfers.
    qint64 transfer_rows() { return rows("inventory_transactions") - 1; }

    qint64 screen = 0;
    qint64 main_wh = 0;
    qint64 second_wh = 0;
    TransferView *view = nullptr;
};

TEST_F(TransferViewTest, OpensWithDistinctWarehousesAndHintsWithoutBlocking)
{
    EXPECT_EQ(child<QComboBox>("fromCombo")->currentData().toLongLong(), main_wh);
    EXPECT_EQ(child<QComboBox>("toCombo")->currentData().toLongLong(), second_wh);

    scan(QStringLiteral("LCD-1"));
    EXPECT_EQ(child<QLabel>("sourceStockValue")->text(), QStringLiteral("3 個"));
    // 5 is above the 3 in stock, which raises the shortage hint but leaves the value in place.
    child<QSpinBox>("quantitySpin")->setValue(5);
    const QString main_name = repos().warehouse.get(main_wh)->name;
    EXPECT_EQ(outcome(), QStringLiteral("error: 「%1」庫存不足：可調 3").arg(main_name));
    choose("toCombo", main_wh);
    // The quantity is still 5, so both problems exist here and the warehouse hint is the one
    // shown.
    EXPECT_EQ(outcome(), QStringLiteral("error: 來源倉與目的倉不能相同"));
    // Staging succeeds in spite of both problems, because the hints do not block it.
    EXPECT_TRUE(view->staging().add_current());
}

TEST_F(TransferViewTest, RefusedTransfersFailAtCommitStayStagedAndWriteNothing)
{
    struct Case {
        int quantity;
        bool same_warehouse;
        QString error;
    };
    const Case cases[] = {
        {1, true, QStringLiteral("來源倉與目的倉不可相同")},
        {5, false, QStringLiteral("來源倉庫存不足（現有 3，欲調撥 5）")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        scan(QStringLiteral("LCD-1"));
        child<QSpinBox>("quantitySpin")->setValue(c.quantity);
        // Set on every pass, since the form keeps its warehouses after staging and the second case
        // would otherwise inherit the first one's equal pair.
        choose("toCombo", c.same_warehouse ? main_wh : second_wh);
        ASSERT_TRUE(view->staging().add_current());
        // Called for its effect alone, between the hints raised while filling the form and the
        // submit whose message is checked below.
        outcome();
        view->staging().submit();
        EXPECT_EQ(view->staging().count(), 1);
        EXPECT_TRUE(outcome().contains(c.error));
        EXPECT_EQ(transfer_rows(), 0);
        // The refused line is still staged; left there, it would be submitted again with the next
        // case and make the count 2.
        view->staging().remove(0);
    }
}

TEST_F(TransferViewTest, ACommittedTransferWritesTwoRowsUnderOneReference)
{
    scan(QStringLiteral("LCD-1"));
    child<QSpinBox>("quantitySpin")->setValue(2);
    // The spaces around the name are deliberate: the stored rows and the remembered option are
    // both expected without them.
    child<QComboBox>("operatorCombo")->setCurrentText(QStringLiteral(" 阿明 "));
    view->stage_and_submit();
    EXPECT_EQ(view->staging().count(), 0);
    EXPECT_EQ(outcome(), QStringLiteral("ok: 已送出整批 1 筆調撥。"));

    // Ordering by quantity puts the outgoing -2 row before the incoming 2, so the expected list
    // has a fixed order.
    SQLite::Statement query(db(),
        "SELECT warehouse_id, quantity, reference_no, reason, operator FROM inventory_transactions "
        "WHERE txn_type = 'transfer' ORDER BY quantity");
    QStringList stored;
    // A set folds equal references into one, so a size of 1 beside two stored rows means the rows
    // share it.
    QSet<QString> references;
    while (query.executeStep()) {
        const QString reference = QString::fromStdString(query.getColumn(2).getString());
        references.insert(reference);
        EXPECT_TRUE(reference.startsWith(QStringLiteral("TRF-")));
        // The last arg() call fills %3 and %4 in a single pass, so a percent sign in the reason
        // could not be taken for a placeholder.
        stored << QStringLiteral("%1 %2 %3 %4")
                      .arg(query.getColumn(0).getInt64())
                      .arg(query.getColumn(1).getInt())
                      .arg(QString::fromStdString(query.getColumn(3).getString()),
                          QString::fromStdString(query.getColumn(4).getString()));
    }
    EXPECT_EQ(stored,
        (QStringList {
            QStringLiteral("%1 -2 倉庫調撥 阿明").arg(main_wh), QStringLiteral("%1 2 倉庫調撥 阿明").arg(second_wh)}));
    EXPECT_EQ(references.size(), 1);
    EXPECT_EQ(repos().field_option.most_recent(FIELD_OPERATOR), QStringLiteral("阿明"));
    // Reset keeps both warehouses and takes the remembered operator.
    EXPECT_EQ(child<QComboBox>("toCombo")->currentData().toLongLong(), second_wh);
    EXPECT_EQ(child<QComboBox>("operatorCombo")->currentText(), QStringLiteral("阿明"));
    EXPECT_EQ(child<QSpinBox>("quantitySpin")->value(), 1);
}

TEST_F(TransferViewTest, RefreshShowsTheStockOfAFallbackSource)
{
    PurchaseDetails details;
    details.warehouse_id = second_wh;
    repos().txn.record_purchase(screen, 8, details);
    // The direction is reversed so that the source is the warehouse about to be deactivated and
    // the destination is the default one.
    choose("fromCombo", second_wh);
    choose("toCombo", main_wh);
    scan(QStringLiteral("LCD-1"));
    EXPECT_EQ(child<QLabel>("sourceStockValue")->text(), QStringLiteral("8 個"));
    child<QSpinBox>("quantitySpin")->setValue(4);

    repos().warehouse.deactivate(second_wh);
    view->refresh_data();
    // The source falls back to the default warehouse, which is already the destination. The stock
    // shown drops from 8 to 3 and the hint reports equal warehouses, even though the quantity of 4
    // is now too high as well.
    EXPECT_EQ(child<QComboBox>("fromCombo")->currentData().toLongLong(), main_wh);
    EXPECT_EQ(child<QLabel>("sourceStockValue")->text(), QStringLiteral("3 個"));
    EXPECT_EQ(outcome(), QStringLiteral("error: 來源倉與目的倉不能相同"));
}

TEST_F(TransferViewTest, AMoveGoesInWithKeysAloneAndTheNextScanLandsInTheSkuField)
{
    activate(view->window());
    auto *sku = child<QLineEdit>("skuEdit");
    ASSERT_TRUE(has_focus(sku));
    type(QStringLiteral("LCD-1"));
    key(Qt::Key_Return);
    ASSERT_TRUE(tab_to(child<QSpinBox>("quantitySpin")));
    type(QStringLiteral("2"));
    stage_with_keys(view->staging());
    ASSERT_TRUE(has_focus(sku));
    submit_with_keys(view->staging());
    EXPECT_EQ(view->staging().count(), 0);
    // Exactly 2 arrive, so the typed digit was the whole quantity.
    EXPECT_EQ(repos().stock.quantity_at(screen, second_wh), 2);
    // One transfer makes two rows, one for each warehouse.
    EXPECT_EQ(transfer_rows(), 2);
    EXPECT_TRUE(has_focus(sku));
    type(QStringLiteral("LCD-2"));
    EXPECT_EQ(sku->text(), QStringLiteral("LCD-2"));
}

}  // namespace
}  // namespace tolvane::test
