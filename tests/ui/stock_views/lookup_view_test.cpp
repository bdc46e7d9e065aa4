/*
 * Feeds codes to LookupView, mostly through locate(), and checks which of the item card, serial
 * card or empty hint is showing and what it says. SetUp stores a small mix of active, inactive and
 * serial-tracked data and builds the view over it; tests then add their own records and call
 * locate() again, since that call is what refreshes the display. Widgets are found by object name
 * and roles by a dynamic property, so those names are a contract between the view and these tests.
 * outcome() supplies the status message as a kind and a text.
 */
#include "ui/stock_views/lookup_view.h"

#include "services/attachments.h"
#include "ui/screen_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tolvane::test {
namespace {

class LookupViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, before the repositories and place() are used.
        ScreenTest::SetUp();
        battery = add_item(QStringLiteral("BAT-1"), QStringLiteral("電池"));
        repos().txn.record_purchase(battery, 3);
        add_item(QStringLiteral("OLD-1"), QStringLiteral("舊排線"), 0, false);
        const qint64 phone = add_item(QStringLiteral("PH-1"), QStringLiteral("手機"));
        repos().serial.add(phone, QStringLiteral("SN-1"));
        // A stored serial number equal to a SKU: the SKU wins.
        repos().serial.add(phone, QStringLiteral("BAT-1X"));
        add_item(QStringLiteral("BAT-1X"), QStringLiteral("電池X"));
        view = place(new LookupView(repos()));
    }

    // The label is dereferenced without a check, so the object name must exist in the view.
    QString label_text(const char *object_name) const
    {
        return view->findChild<QLabel *>(QString::fromLatin1(object_name))->text();
    }
    QString label_role(const char *object_name) const
    {
        return view->findChild<QLabel *>(QString::fromLatin1(object_name))->property("role").toString();
    }
    // Uses isHidden() and not isVisible(), which would also be false whenever an ancestor is not
    // on screen. This reports only whether the widget itself was hidden.
    bool shown(const char *object_name) const
    {
        return !view->findChild<QWidget *>(QString::fromLatin1(object_name))->isHidden();
    }

    qint64 battery = 0;
    LookupView *view = nullptr;
};

TEST_F(LookupViewTest, ResolvesSkuBeforeSerialAndReportsEveryOutcomeInTheStatusLine)
{
    // unchanged means that the card from the previous lookup must still be there, which differs
    // from hint, where both cards are cleared.
    enum class Shows { item, serial, hint, unchanged };
    struct Case {
        QString text;
        QString outcome;
        Shows shows;
        QString hero;  // the hero name or serial row shown
    };
    const QString miss = QStringLiteral("error: 查無此 SKU / 序號「%1」 —— 請確認條碼，或先到「進貨登錄」建立此料件");
    // Besides the precedence of SKU over serial, the rows fix how input is matched: surrounding
    // spaces and tabs are ignored, letter case is not, so "  BAT-1\t" finds the battery while
    // "bat-1" is a miss. An inactive item is still found, with a suffix in the message.
    const Case cases[] = {
        {QStringLiteral("BAT-1"), QStringLiteral("ok: 已找到料件：電池"), Shows::item, QStringLiteral("電池")},
        {QStringLiteral("SN-1"), QStringLiteral("ok: 已找到序號：SN-1"), Shows::serial, QStringLiteral("SN-1")},
        {QStringLiteral("BAT-1X"), QStringLiteral("ok: 已找到料件：電池X"), Shows::item, QStringLiteral("電池X")},
        {QStringLiteral("OLD-1"), QStringLiteral("ok: 已找到料件：舊排線（已停用）"), Shows::item,
            QStringLiteral("舊排線")},
        {QStringLiteral("   "), QStringLiteral("error: 請輸入或掃描 SKU 條碼"), Shows::unchanged, {}},
        {QStringLiteral("NOPE"), miss.arg(QStringLiteral("NOPE")), Shows::hint, {}},
        {QStringLiteral("  BAT-1\t"), QStringLiteral("ok: 已找到料件：電池"), Shows::item, QStringLiteral("電池")},
        {QStringLiteral("bat-1"), miss.arg(QStringLiteral("bat-1")), Shows::hint, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Start each case from a shown serial, so "unchanged" can be seen.
        view->locate(QStringLiteral("SN-1"));
        // Drops the outcome of the SN-1 lookup, so that the comparison below is about this case's
        // own code.
        outcome();
        view->locate(c.text);
        EXPECT_EQ(outcome(), c.outcome);
        switch (c.shows) {
        case Shows::item:
            EXPECT_TRUE(view->item_results_visible());
            EXPECT_FALSE(view->serial_result_visible());
            EXPECT_FALSE(shown("emptyHint"));
            EXPECT_EQ(label_text("lookupHeroName"), c.hero);
            // The banner must show for the inactive item and be hidden again for the active ones.
            EXPECT_EQ(shown("deactivatedBanner"), c.text == QStringLiteral("OLD-1"));
            break;
        case Shows::serial:
        // Shares the serial checks because SN-1 was located just before: a blank code must report
        // an error yet leave that card in place.
        case Shows::unchanged:
            EXPECT_FALSE(view->item_results_visible());
            EXPECT_TRUE(view->serial_result_visible());
            EXPECT_FALSE(shown("emptyHint"));
            EXPECT_EQ(view->serial_value(QStringLiteral("serial")), QStringLiteral("SN-1"));
            break;
        // A code that matches nothing must not leave the earlier serial card standing beside the
        // error.
        case Shows::hint:
            EXPECT_FALSE(view->item_results_visible());
            EXPECT_FALSE(view->serial_result_visible());
            EXPECT_TRUE(shown("emptyHint"));
            break;
        }
    }
}

TEST_F(LookupViewTest, SearchButtonOnABlankFieldAsksForACode)
{
    view->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->setText(QStringLiteral(" "));
    // The button is found by its caption, and the click goes through the view's own handler and
    // not a direct locate() call. A single space in the field has to count as blank.
    for (QPushButton *button : view->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("查詢"))
            button->click();
    }
    EXPECT_EQ(outcome(), QStringLiteral("error: 請輸入或掃描 SKU 條碼"));
}

TEST_F(LookupViewTest, StockVerdictAndWarehouseSplit)
{
    const qint64 second = warehouse(QStringLiteral("二號倉"));
    const qint64 retired = warehouse(QStringLiteral("舊倉"));
    // Retired before any stock moves, yet the last case still books two units into it and expects
    // them to be listed.
    repos().warehouse.deactivate(retired);
    struct Case {
        const char *sku;
        int reorder;
        QList<std::pair<qint64, int>> moves;  // warehouse (0: default), signed quantity
        QString number;
        QString verdict;
        QString role;
        QString split;  // empty: hidden
    };
    const qint64 main = default_warehouse();
    // The warning includes the reorder point itself: 5 in stock against 5 warns, 6 does not. A
    // reorder point of 0 turns the warning off, even at 0 or -2 in stock. The split appears only
    // when more than one warehouse has a non-zero balance, so ONLY3, whose second warehouse nets 2
    // - 2 = 0, shows none. In NEG the total is 4 - 1 + 2 = 5, and the negative and retired
    // warehouses both stay listed.
    const Case cases[] = {
        {"R5S5", 5, {{0, 5}}, QStringLiteral("5 個"), QStringLiteral("⚠ 低於安全庫存量（5），建議補貨"),
            QStringLiteral("danger"), {}},
        {"R5S6", 5, {{0, 6}}, QStringLiteral("6 個"), QStringLiteral("庫存水位正常"), QStringLiteral("success"), {}},
        {"R0S0", 0, {}, QStringLiteral("0 個"), QStringLiteral("庫存水位正常"), QStringLiteral("success"), {}},
        {"R0NEG", 0, {{0, -2}}, QStringLiteral("-2 個"), QStringLiteral("庫存水位正常"), QStringLiteral("success"), {}},
        {"ONLY3", 0, {{0, 3}, {second, 2}, {second, -2}}, QStringLiteral("3 個"), QStringLiteral("庫存水位正常"),
            QStringLiteral("success"), {}},
        {"TWO", 0, {{0, 2}, {second, 1}}, QStringLiteral("3 個"), QStringLiteral("庫存水位正常"),
            QStringLiteral("success"), QStringLiteral("分倉　總倉 2 · 二號倉 1")},
        {"NEG", 0, {{0, 4}, {second, -1}, {retired, 2}}, QStringLiteral("5 個"), QStringLiteral("庫存水位正常"),
            QStringLiteral("success"), QStringLiteral("分倉　總倉 4 · 二號倉 -1 · 舊倉 2")},
    };
    // The table writes the default warehouse under a fixed name, which is swapped below for the
    // name actually stored, so the test does not depend on it.
    const QString main_name = repos().warehouse.get(main)->name;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sku);
        const qint64 id = add_item(QString::fromLatin1(c.sku), QStringLiteral("料"), c.reorder);
        for (const auto &[warehouse_id, quantity] : c.moves) {
            MovementDetails details;
            details.warehouse_id = warehouse_id == 0 ? main : warehouse_id;
            repos().txn.record_adjustment(id, quantity, details);
        }
        view->locate(QString::fromLatin1(c.sku));
        EXPECT_EQ(label_text("stockNumber"), c.number);
        EXPECT_EQ(label_text("stockWarning"), c.verdict);
        EXPECT_EQ(label_role("stockWarning"), c.role);
        // Several captions share this object name, so the split is picked out by its prefix and by
        // not being hidden. If none qualifies, the string stays null, which QString treats as
        // equal to the empty expectation.
        const auto captions = view->findChildren<QLabel *>(QStringLiteral("fieldCaption"));
        QString split;
        for (QLabel *caption : captions) {
            if (caption->text().startsWith(QStringLiteral("分倉")) && !caption->isHidden())
                split = caption->text();
        }
        QString expected = c.split;
        expected.replace(QStringLiteral("總倉"), main_name);
        EXPECT_EQ(split, expected);
    }
}

TEST_F(LookupViewTest, WarrantyFollowsTheItemsCurrentDaysAndTheInjectedToday)
{
    // Fixes today at ten days after the sale, so the warranty verdicts do not change with the day
    // the test runs.
    view->set_clock([] { return QDate(2026, 3, 11); });
    const qint64 phone = add_item(QStringLiteral("PH-W"), QStringLiteral("保固機"));
    repos().serial.add(phone, QStringLiteral("W-0"));
    const ItemSerial sold = repos().serial.add(phone, QStringLiteral("W-1"));
    const qint64 buyer = *repos().partner.get_or_create(QStringLiteral("王小明"), false, true).id;
    repos().serial.mark_sold(*sold.id, std::nullopt, buyer, QStringLiteral("2026-03-01"));
    struct Case {
        const char *serial;
        int days;
        QString warranty;
        QString role;
    };
    // Expiry is the sale date plus the item's days: 2026-03-01 plus 30 is 03-31, twenty days ahead
    // and already a warning; plus 90 is 05-30, still comfortable; plus 5 is 03-06, already past.
    // Zero days means no warranty, and an unsold unit has no start date, whatever the item's days
    // are.
    const Case cases[] = {
        {"W-1", 30, QStringLiteral("即將到期（保固到 2026-03-31）"), QStringLiteral("warning")},
        {"W-1", 90, QStringLiteral("保固中（保固到 2026-05-30）"), QStringLiteral("success")},
        {"W-1", 5, QStringLiteral("已過保（保固到 2026-03-06）"), QStringLiteral("danger")},
        {"W-1", 0, QStringLiteral("無保固（此料件未設定售出保固天數）"), QStringLiteral("muted")},
        {"W-0", 90, QStringLiteral("—（尚未售出，保固未起算）"), QStringLiteral("muted")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.serial) + " " + std::to_string(c.days));
        Item changed = *repos().item.get(phone);
        changed.sale_warranty_days = c.days;
        // The days change after the unit was sold, and the result must follow, so the period is
        // read from the item at lookup time and not frozen at the sale.
        repos().item.update(changed);
        view->locate(QString::fromLatin1(c.serial));
        EXPECT_EQ(view->serial_value(QStringLiteral("warranty")), c.warranty);
        EXPECT_EQ(label_role("warrantyBadge"), c.role);
    }
    // The last case left W-0 on display, so these lines describe the unsold unit. Reordering the
    // table would change what they check.
    EXPECT_EQ(view->serial_value(QStringLiteral("item")), QStringLiteral("保固機（PH-W）"));
    EXPECT_EQ(view->serial_value(QStringLiteral("status")), QStringLiteral("在庫（未售出）"));
    EXPECT_EQ(view->serial_value(QStringLiteral("customer")), QStringLiteral("—"));
    view->locate(QStringLiteral("W-1"));
    EXPECT_EQ(view->serial_value(QStringLiteral("status")), QStringLiteral("已售出"));
    EXPECT_EQ(view->serial_value(QStringLiteral("customer")), QStringLiteral("王小明"));
    EXPECT_EQ(view->serial_value(QStringLiteral("sold_at")), QStringLiteral("2026-03-01"));
}

TEST_F(LookupViewTest, ShowsTheNewestTenMovementsWithPhotoMarksAndMasterData)
{
    const qint64 supplier = *repos().partner.get_or_create(QStringLiteral("大盛"), true, false).id;
    Item record = item(QStringLiteral("MOV"), QStringLiteral("排線"));
    // The tags must come back as typed, neither stripped nor interpreted.
    record.spec = QStringLiteral("<b>粗</b>");
    record.default_supplier_id = supplier;
    const qint64 id = *repos().item.add(record).id;
    view->locate(QStringLiteral("MOV"));
    EXPECT_EQ(view->info_value(QStringLiteral("supplier")), QStringLiteral("大盛"));  // never bought from one
    EXPECT_EQ(view->info_value(QStringLiteral("spec")), QStringLiteral("<b>粗</b>"));
    EXPECT_EQ(view->info_value(QStringLiteral("location")), QStringLiteral("—"));

    PurchaseDetails bought;
    bought.supplier_id = supplier;
    bought.unit_cost = 120;
    bought.operator_ = QStringLiteral("阿明");
    // Together with the sale and the bare purchase after it, this makes twelve movements. Newest
    // first puts the bare purchase in row 0, the sale in row 1 and these detailed purchases from
    // row 2 on.
    for (int n = 0; n < 10; ++n)
        repos().txn.record_purchase(id, 1, bought);
    const qint64 sale = *repos().txn.record_sale(id, 2).id;
    // Carries no supplier, cost or operator. Row 0 therefore shows a dash for the operator, and
    // the supplier line must look past this purchase to the last one that named a supplier.
    repos().txn.record_purchase(id, 1);
    // Same second: the id orders them, so the first purchase is the eleventh and falls off.
    repos().attachment.add_for_transaction(sale, QStringLiteral("txn/sale.jpg"));
    view->locate(QStringLiteral("MOV"));

    QTableWidget *table = view->movement_table();
    // Stops on a wrong row count, since cell() dereferences table items without checking that they
    // exist.
    ASSERT_EQ(table->rowCount(), LookupView::HISTORY_LIMIT);
    auto cell = [table](int row, int column) {
        return table->item(row, column)->text();
    };
    EXPECT_EQ(cell(0, 1), QStringLiteral("進貨"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("—"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("出貨"));
    // An outgoing quantity is shown without a minus sign; the type column gives the direction.
    EXPECT_EQ(cell(1, 2), QStringLiteral("2"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("📷"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("阿明"));
    EXPECT_EQ(cell(2, 4), QString());
    // Once purchases exist, the supplier line adds the last cost paid to the name. Only the prefix
    // is compared, which leaves the bracketed part open.
    EXPECT_TRUE(view->info_value(QStringLiteral("supplier")).startsWith(QStringLiteral("大盛 · $ 120（")));
}

TEST_F(LookupViewTest, ShowsTheFirstPhotoAndHidesAMissingOne)
{
    // Looked up once and reused after each locate(), so the view has to keep this same button and
    // toggle it, not build a new one.
    QPushButton *thumb = view->findChild<QPushButton *>(QStringLiteral("thumbButton"));
    // Only the record is added, with no file behind it; the view must hide the thumbnail and not
    // show an empty one.
    repos().attachment.add_for_item(battery, QStringLiteral("items/missing.jpg"));
    view->locate(QStringLiteral("BAT-1"));
    EXPECT_TRUE(thumb->isHidden());

    const qint64 other = add_item(QStringLiteral("PIC"), QStringLiteral("有圖"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = attachment_abs_path(QStringLiteral("items/pic.png"));
    // QImage::save does not create folders, so the parent directory has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path));
    repos().attachment.add_for_item(other, QStringLiteral("items/pic.png"));
    view->locate(QStringLiteral("PIC"));
    EXPECT_FALSE(thumb->isHidden());
    // Returning to the item without a usable file must hide the thumbnail left by the previous
    // item.
    view->locate(QStringLiteral("BAT-1"));
    EXPECT_TRUE(thumb->isHidden());
}

}  // namespace
}  // namespace tolvane::test
