/*
 * Runs the work order dialog against real repositories, filling its widgets and clicking its
 * buttons, then reading back what was stored. A new order gets a proposed number and lacks the
 * parts table, document buttons and photo panel, which need an order that is already stored. Form
 * fields reach the database only through the save button, while photos are filed at once. Exported
 * PDFs show the values on screen, saved or not.
 */
#include "ui/repairs/work_order_dialog.h"

#include "ui/photos/attachment_panel.h"

#include "db/repository/repo_fixture.h"
#include "stores/shop_profile_store.h"
#include "ui/keyboard.h"
#include "ui/kit/data_bus.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <SQLiteCpp/Transaction.h>

namespace tolvane::test {
namespace {

class WorkOrderDialogTest : public RepoTest {
protected:
    // Inserts an order directly, without the dialog. The edit callback fills in fields before the
    // insert, and the returned copy carries the new id.
    WorkOrder stored(const QString &no, const std::function<void(WorkOrder &)> &edit = {})
    {
        WorkOrder order;
        order.order_no = no;
        if (edit)
            edit(order);
        return repos().work_order.add(order);
    }

    // The cell must have an item: QTableWidget returns null for one that was never set.
    QString cell(QTableWidget *table, int row, int column) { return table->item(row, column)->text(); }
};

TEST_F(WorkOrderDialogTest, NewOrdersProposeTheNextFreeNumber)
{
    {
        WorkOrderDialog dialog(repos());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新增維修工單"));
        EXPECT_EQ(dialog.order_no_edit()->text(), QStringLiteral("RO-0001"));
        // Null rather than hidden: these widgets are not created for a new order.
        EXPECT_EQ(dialog.parts_table(), nullptr);
        EXPECT_EQ(dialog.quote_button(), nullptr);
        EXPECT_EQ(dialog.repair_button(), nullptr);
        EXPECT_EQ(dialog.status_combo()->currentText(), QStringLiteral("待修"));
        EXPECT_EQ(dialog.contact_label()->text(), QStringLiteral("—"));
        EXPECT_TRUE(dialog.start_edit()->isHidden());
    }
    stored(QStringLiteral("A"));
    stored(QStringLiteral("B"));
    stored(QStringLiteral("RO-0004"));
    // RO-0001 is still free, yet it is not proposed. With three orders stored, RO-0004 would come
    // next; it is taken, so the dialog moves on to RO-0005.
    WorkOrderDialog dialog(repos());
    EXPECT_EQ(dialog.order_no_edit()->text(), QStringLiteral("RO-0005"));
}

TEST_F(WorkOrderDialogTest, TabLeavesTheFaultAndNoteBoxes)
{
    WorkOrderDialog dialog(repos());
    dialog.show();
    // Key presses and focus changes need an active window.
    test::activate(&dialog);
    for (QPlainTextEdit *box : {dialog.fault_edit(), dialog.note_edit()}) {
        box->setFocus();
        test::type(QStringLiteral("no power"));
        // By default a QPlainTextEdit would insert a tab character here. The text must stay as
        // typed and the focus must move on.
        test::key(Qt::Key_Tab);
        EXPECT_FALSE(test::has_focus(box));
        EXPECT_EQ(box->toPlainText(), QStringLiteral("no power"));
    }
}

TEST_F(WorkOrderDialogTest, ExhaustedNumberingLeavesTheFieldEmptyWithTheMessage)
{
    // 10,000 orders holding RO-10001 … RO-20000: every proposal is taken.
    SQLite::Transaction transaction(db());
    // One prepared statement inside one transaction keeps 10,000 inserts from each paying for a
    // commit.
    SQLite::Statement insert(db(), "INSERT INTO work_orders (order_no, status, labor_cost) VALUES (?, 'open', 0)");
    for (int n = 10001; n <= 20000; ++n) {
        insert.bind(1, QStringLiteral("RO-%1").arg(n).toStdString());
        insert.exec();
        // SQLite needs the statement reset before a new value can be bound for the next round.
        insert.reset();
    }
    transaction.commit();
    WorkOrderDialog dialog(repos());
    // Running out is not an error that blocks the dialog; the user can still type a number.
    EXPECT_TRUE(dialog.order_no_edit()->text().isEmpty());
    EXPECT_EQ(dialog.status_label()->text(), QStringLiteral("無法產生不重複的工單號，請手動輸入"));
}

TEST_F(WorkOrderDialogTest, NumberChecksBeforeSaving)
{
    stored(QStringLiteral("RO-0001"));
    const WorkOrder own = stored(QStringLiteral("RO-0002"));
    // The cases are a number of nothing but spaces, a duplicate hidden by surrounding spaces, and
    // an existing order renamed to another order's number. The first two show that trimming comes
    // before the checks.
    const struct {
        std::optional<WorkOrder> order;
        QString number;
        QString status;
    } cases[] = {
        {std::nullopt, QStringLiteral("  "), QStringLiteral("儲存失敗：工單號不可空白")},
        {std::nullopt, QStringLiteral(" RO-0001 "), QStringLiteral("儲存失敗：工單號「RO-0001」已被其他工單使用")},
        {own, QStringLiteral("RO-0001"), QStringLiteral("儲存失敗：工單號「RO-0001」已被其他工單使用")},
    };
    for (const auto &c : cases) {
        WorkOrderDialog dialog(repos(), c.order);
        dialog.order_no_edit()->setText(c.number);
        dialog.save_button()->click();
        EXPECT_EQ(dialog.status_label()->text(), c.status);
        // Rejected is also the result of a dialog that was never closed, so this shows that the
        // failed save did not accept it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(repos().work_order.list_all().size(), 2);

    // An edited order keeping its own number saves, and the change reaches every screen.
    WorkOrderDialog dialog(repos(), own);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("維修工單 — RO-0002"));
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    dialog.device_edit()->setText(QStringLiteral("  Pixel 7 "));
    // Only the ends of the text are trimmed. The space before the second line survives, as the
    // expected value below shows.
    dialog.fault_edit()->setPlainText(QStringLiteral("\n 不開機\n 進水  \n"));
    dialog.status_combo()->setCurrentIndex(1);
    dialog.labor_spin()->setValue(800);
    dialog.save_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // One save gives one broadcast, however many fields changed.
    EXPECT_EQ(changed.count(), 1);
    const WorkOrder saved = *repos().work_order.get(*own.id);
    EXPECT_EQ(saved.order_no, QStringLiteral("RO-0002"));
    EXPECT_EQ(saved.device, QStringLiteral("Pixel 7"));
    EXPECT_EQ(saved.fault, QStringLiteral("不開機\n 進水"));
    // A box left blank is stored as no value, not as an empty string.
    EXPECT_EQ(saved.imei, std::nullopt);
    EXPECT_EQ(saved.status, WorkOrderStatus::REPAIRING);
    EXPECT_EQ(saved.labor_cost, 800.0);
}

TEST_F(WorkOrderDialogTest, CustomerIsShownFoundOrCreated)
{
    // A supplier who is not yet a customer, used to show that partners are found whatever their
    // role.
    Partner supplier;
    supplier.name = QStringLiteral("大盤商");
    supplier.is_supplier = true;
    supplier.phone = QStringLiteral("02-1111");
    repos().partner.add(supplier);

    WorkOrderDialog dialog(repos());
    // The lookup ignores surrounding spaces. The contact label has three states: new name, known
    // partner and no name.
    dialog.customer_combo()->setCurrentText(QStringLiteral(" 新朋友 "));
    EXPECT_EQ(dialog.contact_label()->text(), QStringLiteral("（新客戶，儲存時建立）"));
    dialog.customer_combo()->setCurrentText(QStringLiteral("大盤商"));
    EXPECT_EQ(dialog.contact_label()->text(), QStringLiteral("電話 02-1111"));
    dialog.customer_combo()->setCurrentText(QString());
    EXPECT_EQ(dialog.contact_label()->text(), QStringLiteral("—"));

    dialog.customer_combo()->setCurrentText(QStringLiteral(" 新朋友 "));
    // The partner is created as part of saving, under the trimmed name and as a customer only.
    dialog.save_button()->click();
    const auto created = repos().partner.get_by_name(QStringLiteral("新朋友"));
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->is_customer);
    EXPECT_FALSE(created->is_supplier);
    EXPECT_EQ(repos().work_order.get_by_no(QStringLiteral("RO-0001"))->customer_id, created->id);

    WorkOrderDialog second(repos());
    second.customer_combo()->setCurrentText(QStringLiteral("大盤商"));
    second.save_button()->click();
    // Saving reuses the supplier's record and adds the customer role, so a name does not end up
    // with two partners.
    const Partner both = *repos().partner.get_by_name(QStringLiteral("大盤商"));
    EXPECT_TRUE(both.is_supplier && both.is_customer);

    // Reopening shows the stored customer by name.
    WorkOrderDialog reopened(repos(), repos().work_order.get_by_no(QStringLiteral("RO-0002")));
    EXPECT_EQ(reopened.customer_combo()->currentText(), QStringLiteral("大盤商"));
}

TEST_F(WorkOrderDialogTest, WarrantyStartFollowsTheDays)
{
    WorkOrderDialog dialog(repos());
    dialog.warranty_spin()->setValue(90);
    // isHidden is checked because the dialog is never shown, which would make isVisible false
    // either way.
    EXPECT_FALSE(dialog.start_edit()->isHidden());
    EXPECT_FALSE(dialog.start_label()->isHidden());
    dialog.start_edit()->setDate(QDate(2026, 6, 1));
    dialog.save_button()->click();
    WorkOrder saved = *repos().work_order.get_by_no(QStringLiteral("RO-0001"));
    EXPECT_EQ(saved.warranty_days, 90);
    EXPECT_EQ(saved.warranty_start, QStringLiteral("2026-06-01"));

    WorkOrderDialog edit(repos(), saved);
    EXPECT_EQ(edit.start_edit()->date(), QDate(2026, 6, 1));
    // Zero days means no warranty: the start field disappears and saving clears the stored date.
    edit.warranty_spin()->setValue(0);
    EXPECT_TRUE(edit.start_edit()->isHidden());
    EXPECT_TRUE(edit.start_label()->isHidden());
    edit.save_button()->click();
    saved = *repos().work_order.get(*saved.id);
    EXPECT_EQ(saved.warranty_days, 0);
    EXPECT_EQ(saved.warranty_start, std::nullopt);

    // A stored start that does not parse shows today, and saving stores today.
    const WorkOrder odd = stored(QStringLiteral("RO-0009"), [](WorkOrder &o) {
        o.warranty_days = 30;
        o.warranty_start = QStringLiteral("2026/13/40");
    });
    WorkOrderDialog odd_dialog(repos(), odd);
    EXPECT_EQ(odd_dialog.start_edit()->date(), QDate::currentDate());
    // Saving without touching the field still replaces the unreadable text with today's ISO date.
    odd_dialog.save_button()->click();
    EXPECT_EQ(repos().work_order.get(*odd.id)->warranty_start, QDate::currentDate().toString(Qt::ISODate));
}

TEST_F(WorkOrderDialogTest, PartsShowTheirPurchaseWeightedCost)
{
    const WorkOrder order = stored(QStringLiteral("RO-0001"));
    const qint64 screen = repos().item.add(item(QStringLiteral("SCR-1"), QStringLiteral("螢幕"))).id.value();
    const qint64 glue = repos().item.add(item(QStringLiteral("GLU-1"), QStringLiteral("膠"))).id.value();
    // The average cost is (2 × 10 + 2 × 15) / 4 = 12.5. Three used make 37.5, displayed as $ 38.
    repos().txn.record_purchase(screen, 2, {.unit_cost = 10.0});
    repos().txn.record_purchase(screen, 2, {.unit_cost = 15.0});
    repos().txn.record_purchase(glue, 5);  // no cost recorded
    // A sale that carries the order's id is what makes an item one of its parts.
    repos().txn.record_sale(screen, 3, {.work_order_id = order.id});
    repos().txn.record_sale(glue, 1, {.work_order_id = order.id});

    WorkOrderDialog dialog(repos(), order);
    QTableWidget *table = dialog.parts_table();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    const QStringList first {
        cell(table, 0, 0), cell(table, 0, 1), cell(table, 0, 2), cell(table, 0, 3), cell(table, 0, 4)};
    EXPECT_EQ(first,
        (QStringList {QStringLiteral("螢幕"), QStringLiteral("SCR-1"), QStringLiteral("3"), QStringLiteral("$ 12.5"),
            QStringLiteral("$ 38")}));
    // An unknown cost shows as a dash, not as zero, and adds nothing to the total, which stays at
    // the screen's $ 38.
    EXPECT_EQ(cell(table, 1, 3), QStringLiteral("—"));
    EXPECT_EQ(cell(table, 1, 4), QStringLiteral("—"));
    EXPECT_EQ(dialog.parts_total_label()->text(), QStringLiteral("估計料件成本合計：$ 38"));
    EXPECT_NE(dialog.quote_button(), nullptr);

    // A part whose item row is gone shows its id and no SKU.
    db().exec("PRAGMA foreign_keys = OFF");
    // Foreign keys are off around this delete because the glue still has transactions pointing at
    // it.
    db().exec("DELETE FROM items WHERE id = " + std::to_string(glue));
    db().exec("PRAGMA foreign_keys = ON");
    WorkOrderDialog gone(repos(), order);
    // The sale outlives its item, so the part keeps its row and is identified by the item's id.
    EXPECT_EQ(cell(gone.parts_table(), 1, 0), QStringLiteral("#%1").arg(glue));
    EXPECT_EQ(cell(gone.parts_table(), 1, 1), QStringLiteral("—"));

    WorkOrderDialog empty(repos(), stored(QStringLiteral("RO-0002")));
    // A stored order without parts has an empty table, unlike a new order, which has none.
    EXPECT_EQ(empty.parts_table()->rowCount(), 0);
    EXPECT_EQ(empty.parts_total_label()->text(), QStringLiteral("估計料件成本合計：$ 0"));
}

TEST_F(WorkOrderDialogTest, PdfExportAsksForTheFileAndReports)
{
    Partner customer;
    customer.name = QStringLiteral("陳小姐");
    customer.is_customer = true;
    customer.phone = QStringLiteral("0912");
    const qint64 customer_id = *repos().partner.add(customer).id;
    // The slash in the number has to be replaced before it can be part of a file name.
    const WorkOrder order = stored(QStringLiteral("RO/7"), [&](WorkOrder &o) {
        o.customer_id = customer_id;
        o.device = QStringLiteral("iPad");
        o.labor_cost = 300;
    });
    const qint64 part = repos().item.add(item(QStringLiteral("BAT-1"), QStringLiteral("電池"))).id.value();
    repos().txn.record_purchase(part, 5, {.unit_cost = 100.0});
    // Documents print the selling price of 250, not the purchase cost of 100 that the parts table
    // works from.
    repos().txn.record_sale(part, 2, {.unit_sell_price = 250.0, .work_order_id = order.id});
    save_shop_profile(ShopProfile {.shop_name = QStringLiteral("阿明維修")});

    WorkOrderDialog dialog(repos(), order);
    QStringList asked;
    QString answer;
    // Replaces the system's file dialog: it records what was asked and returns the answer set by
    // the test. An empty answer stands for cancelling.
    dialog.set_save_file_dialog([&](QWidget *, const QString &title, const QString &name, const QString &filter) {
        asked = {title, name, filter};
        return answer;
    });

    dialog.repair_button()->click();  // cancelled
    EXPECT_EQ(asked,
        (QStringList {QStringLiteral("另存維修單"),
            QStringLiteral("維修單-RO_7-%1.pdf").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))),
            QStringLiteral("PDF 檔 (*.pdf)")}));
    // Cancelling is not a failure, so no message appears.
    EXPECT_TRUE(dialog.status_label()->text().isEmpty());

    answer = local_app_data() + QStringLiteral("/docs/quote.pdf");
    dialog.labor_spin()->setValue(450);  // printed as shown, not saved
    dialog.quote_button()->click();
    EXPECT_EQ(asked.value(0), QStringLiteral("另存估價單"));
    // Success is silent as well; the status text is printed if this check fails.
    EXPECT_TRUE(dialog.status_label()->text().isEmpty()) << dialog.status_label()->text().toStdString();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), answer, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    // NFKC folds full-width forms, such as the colon, into plain ones, and dropping spaces removes
    // gaps that come from text layout. The wanted strings are normalized the same way.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput())
                             .normalized(QString::NormalizationForm_KC)
                             .remove(QLatin1Char(' '));
    // Two batteries at 250 make 500, and the 450 of labor on screen brings the total to 950.
    for (const char *want : {"阿明維修", "客戶:陳小姐", "聯絡方式:電話0912", "電池", "$250", "$500", "$450", "$950"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want).normalized(QString::NormalizationForm_KC))) << want;
    // Exporting did not save the form: the stored labor cost is still 300.
    EXPECT_EQ(repos().work_order.get(*order.id)->labor_cost, 300.0);

    // A file that cannot be written is reported and nothing else changes.
    QFile blocker(local_app_data() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Uses an ordinary file as if it were a folder, so creating the PDF beneath it must fail.
    answer = blocker.fileName() + QStringLiteral("/x.pdf");
    dialog.quote_button()->click();
    EXPECT_TRUE(dialog.status_label()->text().startsWith(QStringLiteral("估價單產生失敗：")))
        << dialog.status_label()->text().toStdString();
}

TEST_F(WorkOrderDialogTest, StoredOrdersFilePhotosAtOnce)
{
    // A photo needs an order to belong to, so a new order has no panel.
    EXPECT_EQ(WorkOrderDialog(repos()).attachment_panel(), nullptr);
    const WorkOrder order = stored(QStringLiteral("RO-0001"));
    const QString photo = local_app_data() + QStringLiteral("/photo.jpg");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(photo, "JPEG"));

    WorkOrderDialog dialog(repos(), order);
    ASSERT_NE(dialog.attachment_panel(), nullptr);
    EXPECT_EQ(dialog.attachment_panel()->add_tile()->text(), QStringLiteral("　＋ 加入照片"));
    // Files the photo immediately, without waiting for the save button.
    dialog.attachment_panel()->add_from_file(photo);
    // Stored with the order even though the dialog is cancelled.
    dialog.cancel_button()->click();
    const QList<Attachment> photos = repos().attachment.list_by_work_order(*order.id);
    ASSERT_EQ(photos.size(), 1);
    // The dialog object lives until the test ends, so its panel can still be read after
    // cancelling.
    EXPECT_EQ(dialog.attachment_panel()->row_widgets().size(), 1);
}

TEST_F(WorkOrderDialogTest, CancelWritesNothing)
{
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    WorkOrderDialog dialog(repos());
    dialog.device_edit()->setText(QStringLiteral("iPhone"));
    dialog.cancel_button()->click();
    // The order list and the broadcast count are checked too, because Rejected alone would not
    // show that nothing was written.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(repos().work_order.list_all().isEmpty());
    EXPECT_EQ(changed.count(), 0);
}

TEST(WorkOrderPdfName, FreeTextNumbersBecomeSafeFileNames)
{
    // A fixed date keeps the expected names independent of the day the test runs.
    const QDate day(2026, 7, 31);
    // The second number holds nine characters that Windows forbids in file names, each replaced by
    // one underscore. In the third, tab, newline and DEL are replaced the same way, giving x_y_z_.
    // Spaces and Chinese characters stay as they are.
    const struct {
        QString order_no;
        QString name;
    } cases[] = {
        {QStringLiteral("RO-0001"), QStringLiteral("估價單-RO-0001-20260731.pdf")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("估價單-a_b_c_d_e_f_g_h_i_j-20260731.pdf")},
        {QStringLiteral("x\ty\nz\u007f"), QStringLiteral("估價單-x_y_z_-20260731.pdf")},
        {QStringLiteral("工單 1"), QStringLiteral("估價單-工單 1-20260731.pdf")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(default_pdf_name(QStringLiteral("估價單"), c.order_no, day), c.name) << c.order_no.toStdString();
}

}  // namespace
}  // namespace tolvane::test
