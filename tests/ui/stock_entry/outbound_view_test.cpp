/*
 * Drives OutboundView, the form that takes stock out as a sale or as scrap, through child widgets
 * found by object name, and checks the messages and the stored records. The fixture stocks a
 * battery counted by quantity and a phone tracked by serial number. A test scans a SKU, fills in
 * fields and stages an entry; submitting is what writes to the ledger, and an entry that could not
 * be written stays staged. outcome() returns the latest message with an "ok: " or "error: "
 * prefix, so a cleared message reads "ok: ".
 */
#include "ui/stock_entry/outbound_view.h"

#include "ui/kit/async.h"
#include "ui/screen_fixture.h"
#include "ui/stock_entry/batch_staging.h"
#include "ui/stock_entry/staging_keys.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace tolvane::test {
namespace {

class OutboundViewTest : public ScreenTest {
protected:
    // The stock comes before the view because tests pick the second warehouse in its combo box
    // without refreshing first, so the view must find both warehouses when it is built.
    void SetUp() override
    {
        ScreenTest::SetUp();
        main_wh = default_warehouse();
        second_wh = warehouse(QStringLiteral("二號倉"));
        battery = add_item(QStringLiteral("BAT-1"), QStringLiteral("電池"));
        // Three batteries at a selling price of 450: the stock limits and the suggested price in
        // the tests rest on these numbers.
        stock_in(battery, 3, 450.0);
        Item phone_record = item(QStringLiteral("PH-1"), QStringLiteral("手機"));
        phone_record.track_serial = true;
        phone = *repos().item.add(phone_record).id;
        // The serials are linked to this purchase, and there are three of them to match its
        // quantity of 3.
        const qint64 purchase = stock_in(phone, 3);
        repos().serial.add_many(
            phone, {QStringLiteral("IM-1"), QStringLiteral("IM-2"), QStringLiteral("IM-3")}, purchase);
        view = place(new OutboundView(repos()));
        // A fixed date makes the sale date predictable; the sale test expects "2026-05-04".
        view->set_clock([] { return QDate(2026, 5, 4); });
    }

    // Books a purchase and returns the id of its transaction. A warehouse_id of 0 stands for the
    // main warehouse, and leaving out sell records a purchase without a selling price, which is
    // how an item ends up with no suggestion.
    qint64 stock_in(qint64 item_id, int quantity, std::optional<double> sell = std::nullopt, qint64 warehouse_id = 0)
    {
        PurchaseDetails details;
        details.unit_sell_price = sell;
        details.warehouse_id = warehouse_id ? warehouse_id : main_wh;
        return *repos().txn.record_purchase(item_id, quantity, details).id;
    }

    // Looks up by type and object name together. findChild gives a null pointer when either does
    // not match, and callers use the result directly, so renaming a widget in the view means
    // changing it here too.
    template <typename W> W *child(const char *name) const { return view->findChild<W *>(QString::fromLatin1(name)); }
    // setText() does not count as finished editing, so the signal is emitted by hand. This
    // imitates a scan without a shown window or keyboard focus.
    void scan(const QString &sku)
    {
        auto *edit = child<QLineEdit>("skuEdit");
        edit->setText(sku);
        Q_EMIT edit->editingFinished();
    }
    // The serial field reacts to Return rather than to the end of editing, hence the other signal.
    void scan_serial(const QString &code)
    {
        auto *edit = child<QLineEdit>("serialScanEdit");
        edit->setText(code);
        Q_EMIT edit->returnPressed();
    }
    void quantity(int value) { child<QSpinBox>("quantitySpin")->setValue(value); }
    // Chooses by the stored data value, so the visible labels may change without breaking the
    // tests.
    void kind(bool sale)
    {
        auto *combo = child<QComboBox>("kindCombo");
        combo->setCurrentIndex(combo->findData(sale ? QStringLiteral("sale") : QStringLiteral("scrap")));
    }
    // The object name "fieldCaption" is not tied to the serial list, so the search starts at the
    // list's parent widget instead of the whole view.
    QString caption() const
    {
        return view->findChild<QListWidget *>(QStringLiteral("serialList"))
            ->parentWidget()
            ->findChild<QLabel *>(QStringLiteral("fieldCaption"))
            ->text();
    }
    QListWidget *serials() const { return child<QListWidget>("serialList"); }
    // Expects the serial to be stored, because the optional is dereferenced unchecked.
    QString serial_status(const QString &code) { return repos().serial.get_by_serial(code)->status; }

    qint64 main_wh = 0;
    qint64 second_wh = 0;
    qint64 battery = 0;
    qint64 phone = 0;
    OutboundView *view = nullptr;
};

TEST_F(OutboundViewTest, ResolutionShowsStockAndTheSuggestedPrice)
{
    // An unknown SKU has to reset the labels to a dash as well as report the error, so that no
    // details of another item stand beside it.
    scan(QStringLiteral("NOPE"));
    EXPECT_EQ(outcome(), QStringLiteral("error: 查無此 SKU「NOPE」，無法出庫。"));
    for (const char *name : {"nameValue", "specValue", "stockValue"})
        EXPECT_EQ(child<QLabel>(name)->text(), QStringLiteral("—"));

    scan(QStringLiteral("BAT-1"));
    EXPECT_EQ(child<QLabel>("nameValue")->text(), QStringLiteral("電池"));
    EXPECT_EQ(child<QLabel>("stockValue")->text(), QStringLiteral("3 個"));
    EXPECT_EQ(child<QDoubleSpinBox>("priceSpin")->value(), 450.0);

    // Five wanted with three in the main warehouse: the shortage is reported while the form is
    // being filled in, before anything is staged.
    quantity(5);
    const QString main_name = repos().warehouse.get(main_wh)->name;
    EXPECT_EQ(outcome(), QStringLiteral("error: 「%1」庫存不足：可出 3").arg(main_name));
    auto *warehouses = child<QComboBox>("warehouseCombo");
    // The label must show the stock of the chosen warehouse, 6, and not the total of 9. Five now
    // fit, so the switch also clears the error without another scan.
    stock_in(battery, 6, std::nullopt, second_wh);
    warehouses->setCurrentIndex(warehouses->findData(second_wh));
    EXPECT_EQ(child<QLabel>("stockValue")->text(), QStringLiteral("6 個"));
    EXPECT_EQ(outcome(), QStringLiteral("ok: "));

    // Stored as inactive. Such an item can still be taken out and is marked in the name label.
    const qint64 old = add_item(QStringLiteral("OLD-1"), QStringLiteral("舊螢幕"), 0, false);
    stock_in(old, 1);
    scan(QStringLiteral("OLD-1"));
    EXPECT_EQ(child<QLabel>("nameValue")->text(), QStringLiteral("舊螢幕（已停用）"));
    EXPECT_EQ(child<QDoubleSpinBox>("priceSpin")->value(), 0.0);  // never priced
}

TEST_F(OutboundViewTest, CommitChecksTheStockLeftByEarlierEntries)
{
    auto &staging = view->staging();
    // Two entries of 2 against a stock of 3. Each fits by itself, but not both together, and
    // staging does not add them up.
    for (int n = 0; n < 2; ++n) {
        scan(QStringLiteral("BAT-1"));
        quantity(2);
        ASSERT_TRUE(staging.add_current());
    }
    scan(QStringLiteral("BAT-1"));
    quantity(5);
    ASSERT_TRUE(staging.add_current());  // the hint never blocks staging
    // The first entry takes 2 and leaves 1. The entry for 2 then fails against what is left, not
    // against the 3 that were there when it was staged, and the entry for 5 stays as well.
    staging.submit();
    EXPECT_EQ(staging.count(), 2);
    const QString main_name = repos().warehouse.get(main_wh)->name;
    EXPECT_TRUE(outcome().contains(
        QStringLiteral("「%1」庫存不足：目前庫存 1，無法出 2；請先盤點調整,或改由其他倉出庫。").arg(main_name)));
    EXPECT_EQ(repos().stock.quantity_at(battery, main_wh), 1);
    // Sending again changes nothing: one battery is left, fewer than either remaining entry needs.
    staging.submit();
    EXPECT_EQ(staging.count(), 2);
}

TEST_F(OutboundViewTest, ScrapDisablesAndResetsTheSaleFieldsAndStoresNoneOfThem)
{
    const qint64 customer = *repos().partner.get_or_create(QStringLiteral("王小明"), false, true).id;
    WorkOrder order;
    order.order_no = QStringLiteral("RO-1");
    order.customer_id = customer;
    repos().work_order.add(order);
    // The order and the customer were stored after the view was built, so its lists have to be
    // read again, and the work orders arrive asynchronously.
    view->refresh_data();
    wait_for_async();

    scan(QStringLiteral("BAT-1"));
    auto *orders = child<QComboBox>("workOrderCombo");
    // Row 0 is the "no work order" entry, so row 1 is RO-1.
    orders->setCurrentIndex(1);
    child<QComboBox>("customerCombo")->setCurrentText(QStringLiteral("王小明"));
    child<QLineEdit>("referenceEdit")->setText(QStringLiteral("DN-9"));
    // All the sale fields hold something by now, including the suggested price of 450. Switching
    // to scrap has to empty them, not merely grey them out.
    kind(false);
    for (const char *name : {"workOrderCombo", "customerCombo", "priceSpin"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(orders->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>("customerCombo")->currentText(), QString());
    EXPECT_EQ(child<QDoubleSpinBox>("priceSpin")->value(), 0.0);
    kind(true);
    EXPECT_EQ(child<QDoubleSpinBox>("priceSpin")->value(), 0.0);  // nothing comes back
    kind(false);

    view->stage_and_submit();
    // The limit of 1 returns the newest transaction, so this is the scrap row and not the purchase
    // made by the fixture.
    const auto rows = repos().txn.list_by_item(battery, 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().txn_type, TxnType::SCRAP);
    // Stock taken out is stored as a negative quantity; the form was left at 1.
    EXPECT_EQ(rows.first().quantity, -1);
    // "DN-9" was typed before the switch, and its field is not among those checked as disabled
    // above, so it matters that the stored row carries no reference.
    EXPECT_EQ(rows.first().reference_no, std::nullopt);
    EXPECT_EQ(rows.first().customer_id, std::nullopt);
    EXPECT_EQ(rows.first().unit_sell_price, std::nullopt);
    EXPECT_EQ(rows.first().work_order_id, std::nullopt);
    // Clearing resets the kind and keeps the warehouse.
    EXPECT_EQ(child<QComboBox>("kindCombo")->currentData().toString(), QStringLiteral("sale"));
}

TEST_F(OutboundViewTest, SerialPicksDriveTheQuantityAndScansReportEachCase)
{
    // A unit of another item and an already sold unit of this one, so that each kind of refused
    // scan has a serial to trigger it.
    const qint64 other = add_item(QStringLiteral("PH-2"), QStringLiteral("平板"));
    repos().serial.add(other, QStringLiteral("TB-1"));
    const ItemSerial gone = repos().serial.add(phone, QStringLiteral("IM-OLD"));
    repos().serial.mark_sold(*gone.id);

    scan(QStringLiteral("PH-1"));
    // For an item tracked by serial the ticks determine the quantity, so it cannot be typed.
    EXPECT_FALSE(child<QSpinBox>("quantitySpin")->isEnabled());
    // IM-OLD belongs to the phone too but is sold, so three units are listed and not four.
    ASSERT_EQ(serials()->count(), 3);
    EXPECT_EQ(serials()->item(0)->text(), QStringLiteral("IM-3"));  // newest first
    EXPECT_EQ(caption(), QStringLiteral("已挑 0 台 / 在庫 3 台"));

    struct Case {
        QString code;
        QString outcome;
        int quantity;
    };
    // The cases build on each other and must stay in order. IM-2 gives 1, the same serial again
    // leaves 1, IM-1 with blanks around it gives 2, and the three refused scans leave it at 2.
    const Case cases[] = {
        {QStringLiteral("IM-2"), QStringLiteral("ok: 已勾選序號「IM-2」"), 1},
        {QStringLiteral("IM-2"), QStringLiteral("ok: 序號「IM-2」已勾選"), 1},
        {QStringLiteral(" IM-1 "), QStringLiteral("ok: 已勾選序號「IM-1」"), 2},
        {QStringLiteral("TB-1"), QStringLiteral("error: 序號「TB-1」屬其他料件，無法在此出庫"), 2},
        {QStringLiteral("XX-9"), QStringLiteral("error: 查無序號「XX-9」"), 2},
        {QStringLiteral("IM-OLD"), QStringLiteral("error: 序號「IM-OLD」已不在庫（已售出 / 報廢）"), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        scan_serial(c.code);
        EXPECT_EQ(outcome(), c.outcome);
        EXPECT_EQ(child<QSpinBox>("quantitySpin")->value(), c.quantity);
        // The field is emptied after refused scans too, otherwise the next scan would be appended
        // to the old code.
        EXPECT_EQ(child<QLineEdit>("serialScanEdit")->text(), QString());
    }
    EXPECT_EQ(caption(), QStringLiteral("已挑 2 台 / 在庫 3 台"));

    // The same item again keeps the ticks; unticking the last keeps the quantity.
    scan(QStringLiteral("PH-1"));
    EXPECT_EQ(caption(), QStringLiteral("已挑 2 台 / 在庫 3 台"));
    // The ticks fall from two to none while the quantity goes from 2 to 1 and stays there. A
    // quantity of 1 therefore does not prove that a unit is picked, and add_current() still has to
    // refuse the entry.
    for (int row = 0; row < serials()->count(); ++row)
        serials()->item(row)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(child<QSpinBox>("quantitySpin")->value(), 1);
    EXPECT_FALSE(view->staging().add_current());
    EXPECT_EQ(outcome(), QStringLiteral("error: 加入出庫失敗：此料件逐台追蹤，請勾選要出庫的序號"));
}

TEST_F(OutboundViewTest, SaleCreatesTheCustomerAndMarksTheUnitsSold)
{
    // Stored as a supplier who is not yet a customer; selling to them must add the second role
    // without removing the first.
    repos().partner.get_or_create(QStringLiteral("大盛"), true, false);
    struct Case {
        QString customer;
        QString serial;
    };
    // Three kinds of customer: a name not stored yet, an existing partner, and none at all. Each
    // case needs its own serial, because a sold unit cannot be picked again.
    for (const Case &c : {Case {QStringLiteral("新客人"), QStringLiteral("IM-1")},
             Case {QStringLiteral("大盛"), QStringLiteral("IM-2")}, Case {QString(), QStringLiteral("IM-3")}}) {
        SCOPED_TRACE(c.serial.toStdString());
        scan(QStringLiteral("PH-1"));
        scan_serial(c.serial);
        child<QComboBox>("customerCombo")->setCurrentText(c.customer);
        view->stage_and_submit();
        EXPECT_EQ(view->staging().count(), 0);
        const ItemSerial unit = *repos().serial.get_by_serial(c.serial);
        EXPECT_EQ(unit.status, QStringLiteral("sold"));
        EXPECT_EQ(unit.sold_at, QStringLiteral("2026-05-04"));
        // The newest transaction of the phone is the sale just made, and the unit must point back
        // to it.
        EXPECT_EQ(unit.sale_txn_id, repos().txn.list_by_item(phone, 1).first().id);
        if (c.customer.isEmpty()) {
            EXPECT_EQ(unit.customer_id, std::nullopt);
        } else {
            const Partner partner = *repos().partner.get_by_name(c.customer);
            EXPECT_TRUE(partner.is_customer);
            EXPECT_EQ(unit.customer_id, partner.id);
        }
    }
    EXPECT_TRUE(repos().partner.get_by_name(QStringLiteral("大盛"))->is_supplier);
}

TEST_F(OutboundViewTest, AFailedEntryWritesNothingAtAll)
{
    // Two entries pick the same unit: the second finds it sold.
    for (int n = 0; n < 2; ++n) {
        scan(QStringLiteral("PH-1"));
        scan_serial(QStringLiteral("IM-1"));
        // Staging does not reserve a unit, so the same serial can be ticked and staged a second
        // time.
        ASSERT_TRUE(view->staging().add_current());
    }
    // Counted after staging, so the difference of one further down is the first entry's sale
    // alone.
    const qint64 ledger = rows("inventory_transactions");
    view->staging().submit();
    EXPECT_EQ(view->staging().count(), 1);
    EXPECT_TRUE(outcome().contains(QStringLiteral("序號「IM-1」已不在庫（已售出 / 報廢）")));
    EXPECT_EQ(rows("inventory_transactions"), ledger + 1);
    // Removes the entry that cannot succeed, so the next submit deals with the new one alone.
    view->staging().remove(0);

    // Marking the unit fails after the customer and the sale row were written.
    db().exec("CREATE TRIGGER fail_mark BEFORE UPDATE ON serial_units BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // Baseline for the rollback. The customer typed below is not stored yet, so one left behind by
    // the failed sale would raise this count by one.
    const qint64 partners = rows("partners");
    scan(QStringLiteral("PH-1"));
    scan_serial(QStringLiteral("IM-2"));
    child<QComboBox>("customerCombo")->setCurrentText(QStringLiteral("新客人"));
    view->stage_and_submit();
    EXPECT_EQ(view->staging().count(), 1);
    // Still one more than the baseline, which is the sale of IM-1. The row written for IM-2 must
    // vanish together with its customer.
    EXPECT_EQ(rows("inventory_transactions"), ledger + 1);
    EXPECT_EQ(rows("partners"), partners);
    EXPECT_EQ(serial_status(QStringLiteral("IM-2")), QStringLiteral("in_stock"));
}

TEST_F(OutboundViewTest, WorkOrderListShowsOpenAndRepairingOrdersNewestFirst)
{
    const qint64 customer = *repos().partner.get_or_create(QStringLiteral("林太太"), false, true).id;
    // A deactivated customer must still be named in the label of an order that refers to them.
    repos().partner.deactivate(customer);
    // RO-2 is closed and has to be left out; the other two come back in reverse order of creation.
    const struct {
        const char *no;
        WorkOrderStatus status;
        bool with_customer;
    } orders[] = {
        {"RO-1", WorkOrderStatus::OPEN, true},
        {"RO-2", WorkOrderStatus::CLOSED, false},
        {"RO-3", WorkOrderStatus::REPAIRING, false},
    };
    for (const auto &o : orders) {
        WorkOrder order;
        order.order_no = QString::fromLatin1(o.no);
        order.status = o.status;
        if (o.with_customer)
            order.customer_id = customer;
        repos().work_order.add(order);
    }
    view->refresh_data();
    wait_for_async();
    auto *combo = child<QComboBox>("workOrderCombo");
    const auto labels = [combo] {
        QStringList texts;
        for (int row = 0; row < combo->count(); ++row)
            texts << combo->itemText(row);
        return texts;
    };
    EXPECT_EQ(labels(),
        (QStringList {QStringLiteral("（不綁定工單）"), QStringLiteral("RO-3"), QStringLiteral("RO-1 — 林太太")}));

    // The choice made while the rows load is the one kept, by id, though a newer order moved it down.
    combo->setCurrentIndex(1);
    WorkOrder newer;
    newer.order_no = QStringLiteral("RO-4");
    repos().work_order.add(newer);
    view->refresh_data();
    // Until the load finishes the box still holds the old rows, so index 2 is RO-1. Afterwards
    // RO-4 and RO-3 stand before it and it is at index 3; keeping the index instead of the id
    // would select RO-3.
    combo->setCurrentIndex(2);
    wait_for_async();
    EXPECT_EQ(labels().size(), 4);
    EXPECT_EQ(combo->currentText(), QStringLiteral("RO-1 — 林太太"));
}

TEST_F(OutboundViewTest, RefreshShowsTheStockOfAFallbackWarehouse)
{
    stock_in(battery, 8, std::nullopt, second_wh);
    auto *warehouses = child<QComboBox>("warehouseCombo");
    warehouses->setCurrentIndex(warehouses->findData(second_wh));
    scan(QStringLiteral("BAT-1"));
    quantity(5);
    EXPECT_EQ(child<QLabel>("stockValue")->text(), QStringLiteral("8 個"));
    EXPECT_EQ(outcome(), QStringLiteral("ok: "));

    // The selected warehouse disappears from under the form. The refresh falls back to the main
    // one and has to recompute both the stock label and the shortage: 5 fitted into 8 but not into
    // 3.
    repos().warehouse.deactivate(second_wh);
    view->refresh_data();
    EXPECT_EQ(warehouses->currentData().toLongLong(), main_wh);
    EXPECT_EQ(child<QLabel>("stockValue")->text(), QStringLiteral("3 個"));
    const QString main_name = repos().warehouse.get(main_wh)->name;
    EXPECT_EQ(outcome(), QStringLiteral("error: 「%1」庫存不足：可出 3").arg(main_name));
}

TEST_F(OutboundViewTest, TabWalksTheFormThenTheStagingButtonsTheListAndSubmit)
{
    activate(view->window());
    ASSERT_TRUE(has_focus(child<QLineEdit>("skuEdit"))) << "the SKU field has the focus on show";
    type(QStringLiteral("BAT-1"));
    key(Qt::Key_Return);
    // One entry is staged first so that the table has a row and the submit button shows a count of
    // 1.
    stage_with_keys(view->staging());
    ASSERT_EQ(view->staging().count(), 1);
    EXPECT_TRUE(has_focus(child<QLineEdit>("skuEdit"))) << "staging hands the focus back";

    type(QStringLiteral("PH-1"));
    key(Qt::Key_Return);
    // The form top to bottom (the serial section's help included), the
    // staging buttons and the broom, the staged list as one stop, submit.
    const std::string help = "顯示 / 隱藏說明";
    // Seventeen stops lead once around and back to the SKU field. quantitySpin is missing because
    // it is disabled for an item tracked by serial. A widget added to the form changes both the
    // number and the text.
    EXPECT_EQ(tab_stops(17).join(u" | ").toStdString(),
        "warehouseCombo | kindCombo | priceSpin | workOrderCombo | customerCombo | referenceEdit | operatorCombo | "
        "noteEdit | "
            + help + " | serialScanEdit | serialList | 儲存 | 清空表單 | " + help
            + " | stagingTable | 送出全部 (1 筆) | skuEdit");
}

TEST_F(OutboundViewTest, AScannedUnitIsSoldWithKeysAloneAndTheNextScanLandsInTheSkuField)
{
    activate(view->window());
    type(QStringLiteral("PH-1"));
    key(Qt::Key_Return);
    // Keys go to whichever widget has the focus, so the test stops here if Tab does not reach the
    // serial field.
    ASSERT_TRUE(tab_to(child<QLineEdit>("serialScanEdit")));
    type(QStringLiteral("IM-2"));
    key(Qt::Key_Return);
    EXPECT_EQ(caption(), QStringLiteral("已挑 1 台 / 在庫 3 台"));
    stage_with_keys(view->staging());
    ASSERT_EQ(view->staging().count(), 1);

    submit_with_keys(view->staging());
    EXPECT_EQ(view->staging().count(), 0);
    EXPECT_EQ(serial_status(QStringLiteral("IM-2")), QStringLiteral("sold"));
    EXPECT_EQ(repos().txn.list_by_item(phone, 1).first().quantity, -1);

    auto *sku = child<QLineEdit>("skuEdit");
    EXPECT_TRUE(has_focus(sku));
    // Typed without clicking or clearing anything. The exact text shows that the field was ready
    // for the next scan.
    type(QStringLiteral("BAT-1"));
    EXPECT_EQ(sku->text(), QStringLiteral("BAT-1"));
}

}  // namespace
}  // namespace tolvane::test
