/*
 * Runs the stocktake form through its widgets and staging object, then compares the adjustment
 * rows left behind with the counts entered. Opening stock is itself booked as adjustments, so it
 * appears in the same lists as the differences the screen writes. A count passes from a scanned
 * SKU to the spin box, into the staged list and, on submit, into the ledger as counted minus
 * booked. Messages are read back through outcome().
 */
#include "ui/stock_entry/stocktake_view.h"

#include "ui/screen_fixture.h"
#include "ui/stock_entry/batch_staging.h"
#include "ui/stock_entry/staging_keys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace tolvane::test {
namespace {

class StocktakeViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screw = add_item(QStringLiteral("SCR-1"), QStringLiteral("螺絲"));
        main_wh = default_warehouse();
        second_wh = warehouse(QStringLiteral("二號倉"));
        view = place(new StocktakeView(repos()));
    }

    // The quantity is a signed change, not a new level: 7 followed by -1 leaves 6. A warehouse id
    // of 0 stands for the default warehouse.
    void book(qint64 item_id, int quantity, qint64 warehouse_id = 0)
    {
        MovementDetails details;
        details.warehouse_id = warehouse_id ? warehouse_id : main_wh;
        repos().txn.record_adjustment(item_id, quantity, details);
    }

    // findChild matches both type and object name and gives null otherwise, so these strings must
    // stay equal to the names the view sets.
    template <typename W> W *child(const char *name) const { return view->findChild<W *>(QString::fromLatin1(name)); }
    void scan(const QString &sku) { view->locate(sku); }
    void count(int value) { child<QSpinBox>("countedSpin")->setValue(value); }
    void choose_warehouse(qint64 id)
    {
        auto *combo = child<QComboBox>("warehouseCombo");
        combo->setCurrentIndex(combo->findData(id));
    }
    QString delta() const { return child<QLabel>("stockWarning")->text(); }
    QString delta_role() const { return child<QLabel>("stockWarning")->property("role").toString(); }
    // Walks the listed rows backwards so the deltas read in booking order, with the rows from
    // book() included.
    QList<int> adjustments(qint64 item_id)
    {
        QList<int> deltas;
        const auto rows = repos().txn.list_by_item(item_id);
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (it->txn_type == TxnType::ADJUST)
                deltas << it->quantity;
        }
        return deltas;
    }

    qint64 screw = 0;
    qint64 main_wh = 0;
    qint64 second_wh = 0;
    StocktakeView *view = nullptr;
};

TEST_F(StocktakeViewTest, ScanPresetsTheCountAndTheDifferenceFollowsIt)
{
    book(screw, 7);
    scan(QStringLiteral("SCR-1"));
    EXPECT_EQ(child<QSpinBox>("countedSpin")->value(), 7);
    EXPECT_EQ(child<QLabel>("bookStockValue")->text(), QStringLiteral("7 個"));
    // The difference is counted minus booked, here against 7: 5 gives -2 and 9 gives +2. The role
    // changes with the sign, so the text and the role are checked together.
    struct Case {
        int counted;
        QString text;
        QString role;
    };
    const Case cases[] = {
        {7, QStringLiteral("與系統一致"), QStringLiteral("success")},
        {5, QStringLiteral("盤虧 -2"), QStringLiteral("danger")},
        {9, QStringLiteral("盤盈 +2"), QStringLiteral("warning")},
    };
    for (const Case &c : cases) {
        count(c.counted);
        EXPECT_EQ(delta(), c.text);
        EXPECT_EQ(delta_role(), c.role);
    }

    // Another warehouse re-reads the books there and presets the count again.
    book(screw, 3, second_wh);
    choose_warehouse(second_wh);
    EXPECT_EQ(child<QSpinBox>("countedSpin")->value(), 3);
    EXPECT_EQ(delta(), QStringLiteral("與系統一致"));

    // A failed lookup must also wipe the previous difference, or the old item's result would stay
    // beside the error.
    scan(QStringLiteral("NOPE"));
    EXPECT_EQ(outcome(), QStringLiteral("error: 查無此 SKU「NOPE」，無法盤點。"));
    EXPECT_EQ(delta(), QStringLiteral("—"));
    EXPECT_EQ(delta_role(), QString());
}

TEST_F(StocktakeViewTest, CommitRecordsTheDifferenceToTheBooksAtSubmit)
{
    book(screw, 5);
    auto &staging = view->staging();
    // Both counts of the same item are staged before either is written, so the second is settled
    // against books the first has already changed.
    for (int counted : {4, 6}) {
        scan(QStringLiteral("SCR-1"));
        count(counted);
        ASSERT_TRUE(staging.add_current());
    }
    // A count equal to the books at submit writes nothing, yet leaves the list.
    const qint64 nut = add_item(QStringLiteral("NUT-1"), QStringLiteral("螺帽"));
    book(nut, 2);
    scan(QStringLiteral("NUT-1"));
    // The operator is set on the one count that will write no row, which lets the check after
    // submit show that the name is not remembered either.
    child<QComboBox>("operatorCombo")->setCurrentText(QStringLiteral("小李"));
    ASSERT_TRUE(staging.add_current());
    // Staged at 5 on books of 7, which became 6 before submit.
    const qint64 bolt = add_item(QStringLiteral("BLT-1"), QStringLiteral("螺栓"));
    book(bolt, 7);
    scan(QStringLiteral("BLT-1"));
    count(5);
    ASSERT_TRUE(staging.add_current());
    book(bolt, -1);

    staging.submit();
    EXPECT_EQ(staging.count(), 0);
    // Books of 5 counted as 4 give -1, and then 6 against the new 4 gives +2, which ends at the
    // last count, 6.
    EXPECT_EQ(adjustments(screw), (QList<int> {5, -1, 2}));
    EXPECT_EQ(repos().stock.quantity_at(screw, main_wh), 6);
    EXPECT_EQ(adjustments(nut), (QList<int> {2}));
    EXPECT_EQ(repos().field_option.list_values(FIELD_OPERATOR), QList<QString>());
    // 5 against the 6 booked at submit gives -1. The difference seen at staging, 5 - 7 = -2, would
    // have left 4 on the books.
    EXPECT_EQ(adjustments(bolt), (QList<int> {7, -1, -1}));
}

TEST_F(StocktakeViewTest, ResetKeepsTheWarehouseAndRefreshShowsAFallbackWarehouse)
{
    book(screw, 4);
    book(screw, 9, second_wh);
    choose_warehouse(second_wh);
    scan(QStringLiteral("SCR-1"));
    EXPECT_EQ(child<QSpinBox>("countedSpin")->value(), 9);
    ASSERT_TRUE(view->staging().add_current());
    // Staging empties the SKU but keeps the warehouse, so a whole shelf can be counted without
    // choosing it again.
    EXPECT_EQ(child<QLineEdit>("skuEdit")->text(), QString());
    EXPECT_EQ(child<QComboBox>("warehouseCombo")->currentData().toLongLong(), second_wh);

    scan(QStringLiteral("SCR-1"));
    // A count that differs from both warehouses' books, so the 4 expected after the refresh can
    // only be a new preset.
    count(1);
    repos().warehouse.deactivate(second_wh);
    view->refresh_data();
    // With the chosen warehouse deactivated, the refresh falls back to the default one and reloads
    // the item's books there. The entered 1 was meant for the other warehouse, so it is replaced
    // too.
    EXPECT_EQ(child<QComboBox>("warehouseCombo")->currentData().toLongLong(), main_wh);
    EXPECT_EQ(child<QLabel>("bookStockValue")->text(), QStringLiteral("4 個"));
    EXPECT_EQ(child<QSpinBox>("countedSpin")->value(), 4);
    EXPECT_EQ(delta(), QStringLiteral("與系統一致"));
}

TEST_F(StocktakeViewTest, CollectingWithoutAnItemFails)
{
    // Nothing has been scanned, so add_current() returns false and the reason arrives through
    // outcome().
    EXPECT_FALSE(view->staging().add_current());
    EXPECT_EQ(outcome(), QStringLiteral("error: 加入盤點失敗：請先掃描或輸入有效的 SKU"));
}

TEST_F(StocktakeViewTest, ACountGoesInWithKeysAloneAndTheNextScanLandsInTheSkuField)
{
    book(screw, 7);
    // Qt gives keyboard focus only within the active window, so this has to come before the first
    // focus check.
    activate(view->window());
    auto *sku = child<QLineEdit>("skuEdit");
    ASSERT_TRUE(has_focus(sku));
    type(QStringLiteral("SCR-1"));
    key(Qt::Key_Return);
    ASSERT_TRUE(tab_to(child<QSpinBox>("countedSpin")));
    // The typed digit replaces the preset 7 instead of joining it, as the difference of -2 shows.
    type(QStringLiteral("5"));
    EXPECT_EQ(delta(), QStringLiteral("盤虧 -2"));
    stage_with_keys(view->staging());
    ASSERT_TRUE(has_focus(sku));
    submit_with_keys(view->staging());
    EXPECT_EQ(adjustments(screw), (QList<int> {7, -2}));
    EXPECT_TRUE(has_focus(sku));
    type(QStringLiteral("NUT"));
    EXPECT_EQ(sku->text(), QStringLiteral("NUT"));
}

}  // namespace
}  // namespace tolvane::test
