/*
 * Opens ItemDialog on an item from the fixture's repositories, works it through its own widgets,
 * and then reads the item back to compare the stored record with what the dialog showed. Most
 * tests follow one path: add the item, build the dialog from stored(), edit fields, click save,
 * then check result(), the status text and a second stored() call. The dialog gets a copy of the
 * item, so only a repository read shows whether a click changed anything. The remaining tests
 * cover the layout once the dialog is on screen and the question asked before deactivation.
 */
#include "ui/stock_views/item_dialog.h"

#include "support/log_capture.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/theme.h"
#include "ui/partners/partner_fixture.h"
#include "ui/photos/attachment_panel.h"
#include "ui/screen_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace tolvane::test {
namespace {

class ItemDialogTest : public ScreenTest {
protected:
    // Reads the item afresh on each call, so an expectation sees what was persisted and not the
    // dialog's copy. The result is dereferenced unchecked, so the id must belong to an existing
    // item.
    Item stored(qint64 id) { return *repos().item.get(id); }
};

TEST_F(ItemDialogTest, SaveChecksRefuseInOrderAndKeepTheDialogOpen)
{
    const qint64 own = add_item(QStringLiteral("OWN-1"), QStringLiteral("本品"));
    // The last argument makes this item inactive. Its SKU must still count as taken, which the
    // final case relies on.
    add_item(QStringLiteral("OLD-1"), QStringLiteral("舊品"), 0, false);
    const QString sku32(32, QLatin1Char('A'));
    struct Case {
        QString sku;
        QString name;
        QString error;
    };
    // Each row breaks one rule and satisfies the others, so the message identifies the check that
    // fired. The third row's character takes two UTF-16 units, so its text has a QString size of
    // 66 while the message must report 33. The fourth row keeps the item's own SKU, which must not
    // be reported as a duplicate.
    const Case cases[] = {
        {QStringLiteral("  "), QStringLiteral("名"), QStringLiteral("儲存失敗：SKU 不可空白")},
        {sku32 + QLatin1Char('B'), QStringLiteral("名"),
            QStringLiteral("儲存失敗：SKU 不可超過 32 個字元（目前 33 個）—— 過長會印出難掃的條碼。")},
        // Characters outside the basic plane count once each.
        {QStringLiteral("𠀋").repeated(33), QStringLiteral("名"),
            QStringLiteral("儲存失敗：SKU 不可超過 32 個字元（目前 33 個）—— 過長會印出難掃的條碼。")},
        {QStringLiteral("OWN-1"), QStringLiteral(" "), QStringLiteral("儲存失敗：品名不可空白")},
        {QStringLiteral("OLD-1"), QStringLiteral("名"), QStringLiteral("儲存失敗：SKU「OLD-1」已被其他料件使用")},
    };
    for (const Case &c : cases) {
        // A new dialog per case keeps text and status from an earlier refusal out of the next one.
        ItemDialog dialog(repos(), stored(own));
        dialog.sku_edit()->setText(c.sku);
        dialog.name_edit()->setText(c.name);
        // Capture starts after the dialog is built and filled in, so the single record expected
        // below comes from the click.
        LogCapture capture(LogCapture::Levels::WarningsAndWorse);
        dialog.save_button()->click();
        EXPECT_EQ(dialog.status_label()->text(), c.error) << c.sku.toStdString();
        // A refused save reaches the log too, under the dialog's own category.
        ASSERT_EQ(LogCapture::records().size(), 1u);
        EXPECT_EQ(LogCapture::records()[0].category, QStringLiteral("ui.item_dialog"));
        // The dialog is never executed, and a QDialog's result starts as Rejected, so this shows
        // that the click did not accept it.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(stored(own).sku, QStringLiteral("OWN-1"));
    }

    ItemDialog dialog(repos(), stored(own));
    // The spy is attached just before the edit and save, so the count of one shows that a
    // successful save announces itself exactly once.
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    // The raw text has 33 characters, one over the limit, and passes only if the leading space is
    // trimmed before the length is counted. The stored SKU then has exactly 32, the longest length
    // allowed.
    dialog.sku_edit()->setText(QStringLiteral(" ") + sku32);
    dialog.save_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored(own).sku, sku32);
}

TEST_F(ItemDialogTest, SavingStoresTrimmedFieldsDefaultUnitAndANewCategory)
{
    // Spec and note start with values so that clearing them in the dialog is a visible change. On
    // an item without them, the null checks would pass even if the save ignored both fields.
    Item record = item(QStringLiteral("F-1"), QStringLiteral("螢幕"));
    record.spec = QStringLiteral("6.1 吋");
    record.note = QStringLiteral("舊備註");
    const qint64 id = *repos().item.add(record).id;

    ItemDialog dialog(repos(), stored(id));
    // Takes the part before the first separator, leaving the rest of the info line unpinned.
    EXPECT_EQ(dialog.info_label()->text().section(QStringLiteral("　·　"), 0, 0), QStringLiteral("目前庫存：0 個"));
    dialog.spec_edit()->setText(QStringLiteral("   "));
    dialog.note_edit()->setText(QString());
    // A blank unit does not become null as a blank spec does; it falls back to the default unit
    // checked below.
    dialog.unit_edit()->setText(QStringLiteral("  "));
    dialog.location_edit()->setText(QStringLiteral(" B-2 "));
    // No category of this name has been added, so the save has to create one under the trimmed
    // name and link the item to it.
    dialog.category_combo()->setCurrentText(QStringLiteral(" 新分類 "));
    dialog.reorder_spin()->setValue(4);
    dialog.save_button()->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.status_label()->text().toStdString();

    const Item saved = stored(id);
    EXPECT_EQ(saved.spec, std::nullopt);
    EXPECT_EQ(saved.note, std::nullopt);
    EXPECT_EQ(saved.unit, QStringLiteral("個"));
    EXPECT_EQ(saved.location, QStringLiteral("B-2"));
    EXPECT_EQ(saved.reorder_point, 4);
    // Stops the test here if no category was linked, because the next line dereferences the id.
    ASSERT_TRUE(saved.category_id);
    EXPECT_EQ(repos().category.get(*saved.category_id)->name, QStringLiteral("新分類"));
}

TEST_F(ItemDialogTest, TrackingOffIsRefusedWhileAnySerialUnitExists)
{
    struct Case {
        const char *status;  // null: no unit at all
        bool refused;
    };
    // Neither a sold nor a scrapped unit is available stock, yet both must block the change: what
    // counts is that a serial record exists.
    const Case cases[] = {{nullptr, false}, {"sold", true}, {"scrapped", true}};
    int n = 0;
    for (const Case &c : cases) {
        Item record = item(QStringLiteral("T-%1").arg(n++), QStringLiteral("手機"));
        record.track_serial = true;
        const qint64 id = *repos().item.add(record).id;
        if (c.status) {
            // The counter was already advanced for the SKU, so the second case pairs T-1 with SN-2
            // and the third T-2 with SN-3. Items and units from earlier cases stay stored, so the
            // numbers must not repeat.
            const ItemSerial unit = repos().serial.add(id, QStringLiteral("SN-%1").arg(n));
            if (QString::fromLatin1(c.status) == QStringLiteral("sold"))
                repos().serial.mark_sold(*unit.id);
            else
                repos().serial.mark_scrapped(*unit.id);
        }
        ItemDialog dialog(repos(), stored(id));
        dialog.track_serial_box()->setChecked(false);
        dialog.save_button()->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, !c.refused);
        // Tracking started on, so a refusal leaves it true and an accepted save makes it false;
        // the stored flag therefore equals the refused flag.
        EXPECT_EQ(stored(id).track_serial, c.refused);
        if (c.refused) {
            EXPECT_EQ(dialog.status_label()->text(),
                QStringLiteral("儲存失敗：此料件已有序號紀錄，無法關閉序號追蹤（先報廢 / 清除既有序號才能關閉）。"));
        }
    }
}

TEST_F(ItemDialogTest, ARetiredOrRoleLessDefaultSupplierStaysSelectedAndIsKept)
{
    const qint64 retired = *repos().partner.add({.name = QStringLiteral("老行"), .is_supplier = true}).id;
    repos().partner.deactivate(retired);
    // Added as a supplier first and changed to a customer afterwards, which gives a partner that
    // was valid when chosen but no longer has the role.
    Partner buyer {.name = QStringLiteral("轉客"), .is_supplier = true};
    buyer = repos().partner.add(buyer);
    buyer.is_supplier = false;
    buyer.is_customer = true;
    repos().partner.update(buyer);
    const qint64 active = *repos().partner.add({.name = QStringLiteral("新行"), .is_supplier = true}).id;

    struct Case {
        qint64 supplier;
        QString label;
    };
    const Case cases[] = {
        {retired, QStringLiteral("老行（停用）")},
        {*buyer.id, QStringLiteral("轉客")},
        {active, QStringLiteral("新行")},
    };
    int n = 0;
    for (const Case &c : cases) {
        Item record = item(QStringLiteral("S-%1").arg(n++));
        record.default_supplier_id = c.supplier;
        const qint64 id = *repos().item.add(record).id;
        ItemDialog dialog(repos(), stored(id));
        EXPECT_EQ(dialog.supplier_combo()->currentText(), c.label);
        // Saves without touching the supplier. If the combo could not hold a retired or role-less
        // partner, this unrelated save would replace the stored id.
        dialog.save_button()->click();
        EXPECT_EQ(stored(id).default_supplier_id, c.supplier);
    }

    ItemDialog dialog(repos(), stored(add_item(QStringLiteral("S-none"), QStringLiteral("無"))));
    EXPECT_EQ(dialog.supplier_combo()->currentText(), QStringLiteral("（不指定）"));
    EXPECT_EQ(dialog.supplier_combo()->count(), 2);  // only the active supplier besides
}

TEST_F(ItemDialogTest, OpensWideEnoughForItsContentInTheProgramsLook)
{
    QSettings settings;
    ThemeManager theme(qApp, &settings);
    // The theme is applied before the dialog is built, so the sizes measured below come from the
    // styled widgets.
    theme.set_theme(LIGHT.name);
    const qint64 id = add_item(QStringLiteral("P-1"), QStringLiteral("螢幕總成 iPhone 15 Pro Max 原廠拆機"));
    // Several different seven-digit costs, with sell prices of up to eight digits (5678901 doubled
    // is 11357802), make the price lines long enough to put the width under strain.
    for (const double cost : {1234567.0, 2345678.0, 3456789.0, 4567890.0, 5678901.0})
        repos().txn.record_purchase(id, 1, {.unit_cost = cost, .unit_sell_price = cost * 2});
    ItemDialog dialog(repos(), stored(id));
    dialog.show();
    // Geometry is only meaningful once the window is on screen; the event pass after this lets
    // pending layout work finish before anything is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();

    const auto *scroll = dialog.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_GE(dialog.width(), 440);
    EXPECT_GE(scroll->viewport()->width(), scroll->widget()->sizeHint().width());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // The price lines wrap inside the width they get rather than running out of it.
    for (const QLabel *line : {dialog.cost_label(), dialog.sell_label()}) {
        EXPECT_LE(line->geometry().right(), scroll->viewport()->width());
        // heightForWidth gives the height the wrapped text needs at the label's actual width; a
        // smaller height would cut off lines.
        EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    }
}

TEST_F(ItemDialogTest, DeactivationAsksFirstAndCancelKeepsTheItem)
{
    const qint64 id = add_item(QStringLiteral("D-1"), QStringLiteral("電池"));
    ItemDialog dialog(repos(), stored(id));
    ASSERT_NE(dialog.photo_panel(), nullptr);

    QString text;
    // Must be armed before the click, because the confirmation box blocks inside click() until it
    // is answered. The lambda stores the question in a local variable, so it can be checked after
    // the box has closed.
    auto timer = answer_next_modal([&text](QWidget *modal) {
        text = qobject_cast<QMessageBox *>(modal)->text();
        answer_confirm(modal, false);
    });
    dialog.deactivate_button()->click();
    EXPECT_EQ(text, QStringLiteral("確定要停用「電池」嗎？\n停用後它不再出現在庫存清單，但出入庫歷史會完整保留。"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(stored(id).is_active);

    // The first answer served one box only, so a second is armed. Reusing the same dialog also
    // shows that cancelling leaves it able to deactivate later.
    timer = answer_next_modal([](QWidget *modal) { answer_confirm(modal, true); });
    dialog.deactivate_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(stored(id).is_active);
}

}  // namespace
}  // namespace tolvane::test
