/*
 * Drives PurchaseView, the form that books incoming stock, from the proposed SKU through staging
 * and submitting to the stored items, serials and photos. A SKU that is already stored switches
 * the form to restock mode, which locks the fields describing the item; another SKU makes it a new
 * item. Staged entries wait in a batch, and their SKUs count as taken although nothing is stored
 * yet. Each test prepares its records and then calls open(), because the view reads the SKU policy
 * and its lists when it is built.
 */
#include "ui/stock_entry/purchase_view.h"

#include "ui/kit/async.h"

#include "services/attachments.h"
#include "stores/sku_policy_store.h"
#include "ui/kit/async.h"
#include "ui/kit/data_bus.h"
#include "ui/photos/photo_upload.h"
#include "ui/screen_fixture.h"
#include "ui/stock_entry/batch_staging.h"
#include "ui/stock_entry/item_picker.h"
#include "ui/stock_entry/staging_keys.h"
#include "ui/stock_views/lookup_view.h"
#include "ui/widgets/photo_strip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <sqlite3.h>
#include <string_view>

namespace tolvane::test {
namespace {

class PurchaseViewTest : public ScreenTest {
protected:
    // Saves the SKU policy before building the view, so the first proposal already follows it.
    // Without arguments the proposals run PRT-00001, PRT-00002 and so on.
    void open(
        const QString &mode = QString(SkuPolicy::SEQUENTIAL), const QString &templ = QStringLiteral("PRT-{seq:5}"))
    {
        SkuPolicy policy;
        policy.mode = mode;
        policy.template_text = templ;
        save_sku_policy(policy);
        view = place(new PurchaseView(repos()));
    }

    template <typename W> W *child(const char *name) const { return view->findChild<W *>(QString::fromLatin1(name)); }
    QString sku() const { return child<QLineEdit>("skuEdit")->text(); }
    QString sku_status() const { return child<QLabel>("skuStatus")->text(); }
    void scan(const QString &text)
    {
        auto *edit = child<QLineEdit>("skuEdit");
        edit->setText(text);
        // Emitted by hand because setText() does not end the editing, and the SKU is looked up at
        // the end of editing.
        Q_EMIT edit->editingFinished();
    }
    // Selects by partner id. The supplier has to be in the combo box already, so it must be stored
    // before the view loads its lists; findData() gives -1 otherwise, which leaves nothing
    // selected.
    void choose_supplier(qint64 id)
    {
        auto *combo = child<QComboBox>("supplierCombo");
        combo->setCurrentIndex(combo->findData(id));
    }
    // The fields that describe the item rather than this one purchase. Restock mode must lock all
    // of them, so a new field of that kind belongs in this list.
    QList<QWidget *> item_editors() const
    {
        return {child<QWidget>("nameEdit"), child<QWidget>("specEdit"), child<QWidget>("categoryCombo"),
            child<QWidget>("unitCombo"), child<QWidget>("locationCombo"), child<QWidget>("reorderSpin"),
            child<QWidget>("warrantySpin"), child<QWidget>("serialBox")};
    }
    // The button is found by its label. With no match the result is null, and the callers use it
    // unchecked.
    QPushButton *save_as_new() const
    {
        for (QPushButton *button : view->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("另存為新料件"))
                return button;
        }
        return nullptr;
    }
    // Starts from the parent of the serial box, because the object name of the caption does not
    // say which field it belongs to.
    QLabel *serial_count() const
    {
        return child<QPlainTextEdit>("serialEdit")->parentWidget()->findChild<QLabel *>(QStringLiteral("fieldCaption"));
    }
    // Stores an item directly through the repository and returns its id, so that the form finds it
    // as an existing one.
    qint64 stored_item(const QString &sku, const QString &name, std::optional<qint64> supplier = std::nullopt)
    {
        Item record = item(sku, name);
        record.default_supplier_id = supplier;
        return *repos().item.add(record).id;
    }

    PurchaseView *view = nullptr;
};

TEST_F(PurchaseViewTest, ProposesSkusByPolicyAndReservesStagedOnes)
{
    open();
    EXPECT_EQ(sku(), QStringLiteral("PRT-00001"));
    EXPECT_EQ(sku_status(), QStringLiteral("○ 新料件"));
    child<QLineEdit>("nameEdit")->setText(QStringLiteral("排線"));
    ASSERT_TRUE(view->staging().add_current());
    // The number moves on although the items table is still empty, as the next check shows: the
    // staged entry alone keeps PRT-00001 reserved.
    EXPECT_EQ(sku(), QStringLiteral("PRT-00002"));
    EXPECT_EQ(rows("items"), 0);
}

TEST_F(PurchaseViewTest, WithoutAutomaticSkusTheFieldStaysEmpty)
{
    open(QString(SkuPolicy::NONE));
    EXPECT_EQ(sku(), QString());
    EXPECT_EQ(sku_status(), QString());
    // With no proposal and nothing typed there is no SKU, so staging has to be refused.
    EXPECT_FALSE(view->staging().add_current());
    EXPECT_EQ(outcome(), QStringLiteral("error: 加入進貨失敗：請輸入 SKU（條碼編號）"));
}

TEST_F(PurchaseViewTest, TemplateFollowsTheSupplierUntilTheUserTypesASku)
{
    Partner supplier;
    supplier.name = QStringLiteral("大盛");
    supplier.is_supplier = true;
    supplier.code = QStringLiteral("ABC");
    const qint64 abc = *repos().partner.add(supplier).id;
    // Created by name alone and so without a supplier code; rendering the template again for this
    // supplier would replace the typed text.
    const qint64 other = *repos().partner.get_or_create(QStringLiteral("小林"), true, false).id;
    open(QString(SkuPolicy::TEMPLATE), QStringLiteral("{supplier_code}-{seq:4}"));
    choose_supplier(abc);
    EXPECT_EQ(sku(), QStringLiteral("ABC-0001"));
    // From here on the SKU is the user's, and changing the supplier must leave it alone.
    scan(QStringLiteral("MINE-1"));
    choose_supplier(other);
    EXPECT_EQ(sku(), QStringLiteral("MINE-1"));
}

TEST_F(PurchaseViewTest, RestockLocksTheItemEditorsAndAnUnknownSkuClearsThem)
{
    const qint64 supplier = *repos().partner.get_or_create(QStringLiteral("大盛"), true, false).id;
    const qint64 other = *repos().partner.get_or_create(QStringLiteral("小林"), true, false).id;
    // The markup in the name is deliberate: the status label has to show it as plain text instead
    // of rendering it in bold.
    const qint64 stored = stored_item(QStringLiteral("LCD-1"), QStringLiteral("<b>螢幕</b>"), supplier);
    PurchaseDetails bought;
    // The one purchase comes from a different supplier than the item's default, which tells apart
    // where the form takes the supplier from and where it takes the cost from.
    bought.supplier_id = other;
    bought.unit_cost = 321;
    repos().txn.record_purchase(stored, 1, bought);
    open();

    scan(QStringLiteral("LCD-1"));
    EXPECT_TRUE(view->restock_mode());
    for (QWidget *editor : item_editors())
        EXPECT_FALSE(editor->isEnabled()) << editor->objectName().toStdString();
    EXPECT_EQ(sku_status(), QStringLiteral("● 補貨：已有「<b>螢幕</b>」"));
    EXPECT_EQ(child<QLabel>("skuStatus")->textFormat(), Qt::PlainText);
    EXPECT_EQ(child<QLabel>("skuStatus")->property("state").toString(), QStringLiteral("restock"));
    EXPECT_FALSE(save_as_new()->isHidden());
    // Preset from the item's default supplier, not from the supplier of the latest purchase.
    EXPECT_EQ(child<QComboBox>("supplierCombo")->currentData().toLongLong(), supplier);

    // Another supplier with a cost for this item sets it; one without leaves it.
    choose_supplier(other);
    EXPECT_EQ(child<QDoubleSpinBox>("costSpin")->value(), 321.0);
    choose_supplier(supplier);
    EXPECT_EQ(child<QDoubleSpinBox>("costSpin")->value(), 321.0);

    // An unknown SKU leaves restock mode, so the stored name has to go; otherwise the new item
    // would inherit it unnoticed.
    scan(QStringLiteral("NEW-9"));
    EXPECT_FALSE(view->restock_mode());
    EXPECT_EQ(child<QLineEdit>("nameEdit")->text(), QString());
    for (QWidget *editor : item_editors())
        EXPECT_TRUE(editor->isEnabled());
    EXPECT_TRUE(save_as_new()->isHidden());
}

TEST_F(PurchaseViewTest, BothCardsStartTheirFieldsAtOneXAndTheFooterStaysPutInRestock)
{
    stored_item(QStringLiteral("LCD-1"), QStringLiteral("螢幕"));
    open();
    // Lets pending layout work run, because positions read before that are not final.
    QCoreApplication::processEvents();
    // Maps each field into the coordinates of the view. The two fields sit in different cards, so
    // their own x values are relative to different parents and cannot be compared.
    const auto left_of = [this](const char *name) {
        QWidget *field = child<QWidget>(name);
        return field->mapTo(view, QPoint(0, 0)).x();
    };
    EXPECT_EQ(left_of("nameEdit"), left_of("quantitySpin"));

    QPushButton *save = nullptr;
    for (QPushButton *button : view->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("儲存"))
            save = button;
    }
    ASSERT_NE(save, nullptr);
    // Taken before the scan: what appears or disappears in restock mode must not move the button
    // or change its size.
    const QRect before = save->geometry();
    scan(QStringLiteral("LCD-1"));
    ASSERT_TRUE(view->restock_mode());
    QCoreApplication::processEvents();
    EXPECT_EQ(save->geometry(), before);
}

TEST_F(PurchaseViewTest, SaveAsNewKeepsTheSampleAndForgetsTheItem)
{
    const qint64 supplier = *repos().partner.get_or_create(QStringLiteral("大盛"), true, false).id;
    const qint64 stored = stored_item(QStringLiteral("LCD-1"), QStringLiteral("螢幕"));
    PurchaseDetails bought;
    bought.supplier_id = supplier;
    bought.unit_cost = 500;
    repos().txn.record_purchase(stored, 1, bought);
    open();
    scan(QStringLiteral("LCD-1"));
    // Keeps the filled-in fields as a starting point for a new item and drops the link to the
    // stored one, so a fresh SKU is proposed in place of LCD-1.
    save_as_new()->click();
    EXPECT_FALSE(view->restock_mode());
    EXPECT_EQ(child<QLineEdit>("nameEdit")->text(), QStringLiteral("螢幕"));
    EXPECT_EQ(sku(), QStringLiteral("PRT-00001"));
    EXPECT_EQ(sku_status(), QStringLiteral("○ 新料件（以現有為樣本）"));
    choose_supplier(supplier);
    // This supplier has a cost of 500 for LCD-1. It must not be filled in, since the form no
    // longer stands for that item.
    EXPECT_EQ(child<QDoubleSpinBox>("costSpin")->value(), 0.0);
}

TEST_F(PurchaseViewTest, CollectingRefusesBadForms)
{
    stored_item(QStringLiteral("OLD-1"), QStringLiteral("舊料"));
    open();
    struct Case {
        QString sku;
        QString name;
        bool serial;
        QString serials;
        QString outcome;
    };
    // The second SKU is 33 characters long, one over the limit. The third case enters the same
    // serial twice for a quantity of 2; its empty outcome means that just the start of the message
    // is compared.
    const Case cases[] = {
        {QStringLiteral("NEW-1"), QString(), false, {}, QStringLiteral("error: 加入進貨失敗：新料件必須填寫品名")},
        {QString(33, QLatin1Char('A')), QStringLiteral("料"), false, {},
            QStringLiteral("error: 加入進貨失敗：SKU 不可超過 32 個字元（目前 33 個）—— 過長會印出難掃的條碼。")},
        {QStringLiteral("NEW-2"), QStringLiteral("手機"), true, QStringLiteral("IM-1\nIM-1"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sku.toStdString());
        scan(c.sku);
        // Each case writes all of these fields, so nothing left over from the refused form before
        // it can affect the result.
        child<QLineEdit>("nameEdit")->setText(c.name);
        child<QCheckBox>("serialBox")->setChecked(c.serial);
        child<QSpinBox>("quantitySpin")->setValue(2);
        child<QPlainTextEdit>("serialEdit")->setPlainText(c.serials);
        EXPECT_FALSE(view->staging().add_current());
        const QString got = outcome();
        if (c.outcome.isEmpty())
            EXPECT_TRUE(got.startsWith(QStringLiteral("error: 加入進貨失敗："))) << got.toStdString();
        else
            EXPECT_EQ(got, c.outcome);
    }
    // A restock needs no name; a blank unit is staged as 個.
    scan(QStringLiteral("OLD-1"));
    // The name is emptied in code although the field is locked. The entry is then staged with an
    // empty name, since the item already has one.
    child<QLineEdit>("nameEdit")->clear();
    ASSERT_TRUE(view->staging().add_current());
    EXPECT_EQ(view->staging().entries().last().name, QString());
    EXPECT_EQ(view->staging().entries().last().unit, QStringLiteral("個"));
    EXPECT_EQ(view->staging().table->item(0, 4)->text(), QStringLiteral("—"));
}

TEST_F(PurchaseViewTest, SerialCountFollowsTheTextAndTheQuantity)
{
    open();
    auto *box = child<QCheckBox>("serialBox");
    auto *serials = child<QPlainTextEdit>("serialEdit");
    box->setChecked(true);
    struct Step {
        QString text;
        int quantity;
        QString caption;
        QString state;
    };
    // Each step sets the text and then the quantity. Steps two and three differ in quantity alone,
    // so the caption must follow that too; in the last step the empty line and the trailing line
    // break do not count as units.
    const Step steps[] = {
        {QString(), 1, QStringLiteral("已輸入 0 台 / 需 1 台"), QStringLiteral("warn")},
        {QStringLiteral("IM-1"), 1, QStringLiteral("已輸入 1 台 / 需 1 台"), QStringLiteral("ok")},
        {QStringLiteral("IM-1"), 3, QStringLiteral("已輸入 1 台 / 需 3 台"), QStringLiteral("warn")},
        {QStringLiteral("IM-1\nIM-2\n\nIM-3\n"), 3, QStringLiteral("已輸入 3 台 / 需 3 台"), QStringLiteral("ok")},
    };
    for (const Step &step : steps) {
        serials->setPlainText(step.text);
        child<QSpinBox>("quantitySpin")->setValue(step.quantity);
        EXPECT_EQ(serial_count()->text(), step.caption);
        EXPECT_EQ(serial_count()->property("state").toString(), step.state);
    }
    // Unticking throws the typed serials away and hides the whole section, which is the widget two
    // levels above the text box.
    box->setChecked(false);
    EXPECT_EQ(serials->toPlainText(), QString());
    EXPECT_TRUE(serials->parentWidget()->parentWidget()->isHidden());
}

TEST_F(PurchaseViewTest, ClearingKeepsWhatTheNextEntryShares)
{
    const qint64 supplier = *repos().partner.get_or_create(QStringLiteral("大盛"), true, false).id;
    const qint64 second = warehouse(QStringLiteral("二號倉"));
    open();
    view->refresh_data();
    choose_supplier(supplier);
    auto *warehouses = child<QComboBox>("warehouseCombo");
    warehouses->setCurrentIndex(warehouses->findData(second));
    child<QComboBox>("operatorCombo")->setCurrentText(QStringLiteral("阿明"));
    child<QLineEdit>("nameEdit")->setText(QStringLiteral("排線"));
    // Staging clears the form for the next entry but keeps the supplier, the warehouse and the
    // operator, which several entries of one delivery tend to share.
    ASSERT_TRUE(view->staging().add_current());
    EXPECT_EQ(child<QComboBox>("supplierCombo")->currentData().toLongLong(), supplier);
    EXPECT_EQ(warehouses->currentData().toLongLong(), second);
    EXPECT_EQ(child<QComboBox>("operatorCombo")->currentText(), QStringLiteral("阿明"));
    EXPECT_EQ(child<QLineEdit>("nameEdit")->text(), QString());

    // The clear button is found by its tooltip. Unlike staging it also resets the supplier, while
    // the warehouse and the entries already staged remain.
    for (QPushButton *button : view->findChildren<QPushButton *>()) {
        if (button->toolTip() == QStringLiteral("清空表單"))
            button->click();
    }
    EXPECT_EQ(child<QComboBox>("supplierCombo")->currentIndex(), 0);
    EXPECT_EQ(warehouses->currentData().toLongLong(), second);
    EXPECT_EQ(view->staging().count(), 1);
}

TEST_F(PurchaseViewTest, ANewSerialItemWithAPhotoIsRecordedOnceAndShownByTheLookup)
{
    open();
    const QString photo = QDir(path(QStringLiteral("camera"))).filePath(QStringLiteral("box.png"));
    // Saving an image does not create missing folders, so the folder has to exist first.
    QDir().mkpath(QFileInfo(photo).absolutePath());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(photo));

    scan(QStringLiteral("PH-77"));
    child<QLineEdit>("nameEdit")->setText(QStringLiteral("手機"));
    child<QCheckBox>("serialBox")->setChecked(true);
    // Two units for the two serials entered below; the numbers have to agree for the entry to be
    // accepted.
    child<QSpinBox>("quantitySpin")->setValue(2);
    child<QPlainTextEdit>("serialEdit")->setPlainText(QStringLiteral("IM-A\nIM-B"));
    view->findChild<PendingPhotoStrip *>()->add_path(photo);
    view->stage_and_submit();
    EXPECT_EQ(view->staging().count(), 0);
    EXPECT_EQ(outcome(), QStringLiteral("ok: 已送出整批 1 筆進貨。需要條碼標籤請到「標籤列印」。"));

    const std::optional<Item> stored = repos().item.get_by_sku(QStringLiteral("PH-77"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->track_serial);
    EXPECT_EQ(repos().serial.list_in_stock(*stored->id).size(), 2);
    EXPECT_EQ(repos().stock.quantity_of(*stored->id), 2);
    // One transaction carries the photo although two units came in, because the purchase is a
    // single row with a quantity of 2.
    EXPECT_EQ(repos().attachment.transaction_ids_with_attachments().size(), 1);

    auto *lookup = new LookupView(repos());
    // The window becomes the owner, so the lookup is destroyed together with it.
    lookup->setParent(_window.get());
    lookup->locate(QStringLiteral("PH-77"));
    EXPECT_EQ(lookup->movement_table()->item(0, 4)->text(), QStringLiteral("📷"));
    // The same call accepts a serial number and leads to the item it belongs to.
    lookup->locate(QStringLiteral("IM-B"));
    EXPECT_EQ(lookup->serial_value(QStringLiteral("item")), QStringLiteral("手機（PH-77）"));
}

TEST_F(PurchaseViewTest, ARestockWhoseSkuWentAwayFailsInsteadOfCreatingANamelessItem)
{
    const qint64 stored = stored_item(QStringLiteral("OLD-1"), QStringLiteral("舊料"));
    open();
    scan(QStringLiteral("OLD-1"));
    // Emptied on purpose: if submitting fell back to creating an item, that item would have no
    // name.
    child<QLineEdit>("nameEdit")->clear();
    ASSERT_TRUE(view->staging().add_current());
    // Renaming between staging and submitting makes the staged SKU point to nothing. The entry was
    // staged as a restock, so it must fail and stay in the list.
    Item renamed = *repos().item.get(stored);
    renamed.sku = QStringLiteral("OLD-2");
    repos().item.update(renamed);
    view->staging().submit();
    EXPECT_EQ(view->staging().count(), 1);
    EXPECT_TRUE(outcome().contains(QStringLiteral("找不到 SKU「OLD-1」的料件，請重新掃描")));
    EXPECT_EQ(rows("items"), 1);
}

TEST_F(PurchaseViewTest, RefreshLeavesARowBeingEditedAlone)
{
    open();
    scan(QStringLiteral("MY-1"));
    child<QLineEdit>("nameEdit")->setText(QStringLiteral("排線"));
    child<QComboBox>("unitCombo")->setCurrentText(QStringLiteral("條"));
    ASSERT_TRUE(view->staging().add_current());
    // A newly remembered unit changes what an empty form offers. The refresh further down must not
    // force it onto the row being edited.
    repos().field_option.remember(FIELD_UNIT, QStringLiteral("包"));
    // Loads the staged entry back into the form, which then holds the user's data and not a fresh
    // proposal.
    view->staging().row_clicked(0);
    view->refresh_data();
    EXPECT_EQ(sku(), QStringLiteral("MY-1"));
    EXPECT_EQ(child<QComboBox>("unitCombo")->currentText(), QStringLiteral("條"));
    // Once the edit is over the refresh may fill the form again: the proposal returns, still
    // number 1 because MY-1 used none, and the unit becomes the one remembered above.
    view->staging().cancel_edit();
    view->refresh_data();
    EXPECT_EQ(sku(), QStringLiteral("PRT-00001"));
    EXPECT_EQ(child<QComboBox>("unitCombo")->currentText(), QStringLiteral("包"));
}

TEST_F(PurchaseViewTest, TheNameCompleterMatchesNamesOnlyAndPickingEntersRestock)
{
    Item battery = item(QStringLiteral("BAT-X"), QStringLiteral("iPhone 電池"));
    // The spec and the SKU appear in the label, but this completer must search the name alone;
    // "BAT" is in the SKU and therefore finds nothing.
    battery.spec = QStringLiteral("螢幕用");
    repos().item.add(battery);
    open();
    ASSERT_TRUE(wait_for_async()) << "the names load on a worker";
    QCompleter *completer = child<QLineEdit>("nameEdit")->completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_EQ(completer->model(), child<QLineEdit>("skuEdit")->findChild<ItemPicker *>()->items())
        << "the name and SKU fields share one read of the items";
    completer->setCompletionPrefix(QStringLiteral("電池"));
    EXPECT_EQ(completer->completionCount(), 1);
    EXPECT_EQ(
        completer->completionModel()->index(0, 0).data().toString(), QStringLiteral("iPhone 電池 · 螢幕用 · BAT-X"));
    completer->setCompletionPrefix(QStringLiteral("BAT"));
    EXPECT_EQ(completer->completionCount(), 0);
    completer->setCompletionPrefix(QStringLiteral("IPHONE"));
    ASSERT_EQ(completer->completionCount(), 1);
    // The index comes from the completer's filtered model, as it does when a user picks a row.
    // Passing an index selects the overload of activated() that takes one.
    Q_EMIT completer->activated(completer->completionModel()->index(0, 0));
    EXPECT_EQ(sku(), QStringLiteral("BAT-X"));
    EXPECT_TRUE(view->restock_mode());
}

TEST_F(PurchaseViewTest, PhonePhotosJoinTheStripAndOnlyAReceiptIsAnnounced)
{
    open();
    auto *strip = view->findChild<PendingPhotoStrip *>();
    QStringList arrived;
    // Replaces the phone upload with a function that delivers the paths in arrived and returns how
    // many there were. The list is captured by reference, so filling it later changes what the
    // next click receives.
    view->set_photo_sources({.phone = [&arrived](QWidget *, const std::function<void(const QString &)> &on_photo) {
        for (const QString &path : arrived)
            on_photo(path);
        return int(arrived.size());
    }});
    auto *phone = view->findChild<QPushButton *>(QStringLiteral("phoneUploadButton"));
    phone->click();
    // Nothing was received, so there must be no message and no photo.
    EXPECT_EQ(outcome(), QStringLiteral("ok: "));
    EXPECT_TRUE(strip->paths().isEmpty());

    arrived = {path(QStringLiteral("a.jpg")), path(QStringLiteral("b.jpg"))};
    phone->click();
    EXPECT_EQ(outcome(), QStringLiteral("ok: 已從手機收到 2 張照片，送出後綁定這筆進貨"));
    EXPECT_EQ(strip->paths(), arrived);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // rows replaced by the rebuild
    // Replaced rows remain children of the strip until their deferred deletion has run. Without
    // the call above their labels could be counted here as well.
    int labelled = 0;
    for (QLabel *label : strip->findChildren<QLabel *>())
        labelled += label->text().startsWith(QStringLiteral("手機上傳 · ")) ? 1 : 0;
    EXPECT_EQ(labelled, 2);
}

TEST_F(PurchaseViewTest, InboxPhotosAreClaimedIntoPickedAndCancelChangesNothing)
{
    open();
    auto *strip = view->findChild<PendingPhotoStrip *>();
    // Real files are needed, because choosing from the inbox moves them on disk.
    QDir().mkpath(staging_dir());
    QStringList chosen;
    for (const char *name : {"one.jpg", "two.jpg"}) {
        const QString file = QDir(staging_dir()).filePath(QString::fromLatin1(name));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(file, "JPG"));
        chosen << file;
    }
    QStringList answer;
    // Replaces the inbox dialog; an empty answer stands for cancelling. The reference lets the
    // test change the answer before the second click.
    view->set_photo_sources({.inbox = [&answer](QWidget *) {
        return answer;
    }});
    auto *inbox = view->findChild<QPushButton *>(QStringLiteral("pickInboxButton"));
    inbox->click();
    EXPECT_EQ(outcome(), QStringLiteral("ok: "));
    EXPECT_TRUE(strip->paths().isEmpty());

    answer = chosen;
    inbox->click();
    EXPECT_EQ(outcome(), QStringLiteral("ok: 已從收件匣加入 2 張照片，送出後綁定這筆進貨"));
    ASSERT_EQ(strip->paths().size(), 2);
    for (int n = 0; n < 2; ++n) {
        // The photo is moved, not copied: it is gone from the inbox folder and exists under
        // picked/ with the same file name, and the chosen order is kept. A second look into the
        // inbox cannot offer it again.
        EXPECT_FALSE(QFileInfo::exists(chosen.at(n)));
        EXPECT_EQ(strip->paths().at(n),
            QDir(staging_dir()).filePath(QStringLiteral("picked/") + QFileInfo(chosen.at(n)).fileName()));
        EXPECT_TRUE(QFileInfo::exists(strip->paths().at(n)));
    }
}

// Refuses every read of the categories table, which the lists' reload needs.
int refuse_category_reads(void *, int action, const char *table, const char *, const char *, const char *)
{
    // SQLite passes a null table name for some actions, so the pointer is checked before it is
    // compared. SQLITE_DENY makes the statement fail with an error, while other tables and writes
    // go through.
    return action == SQLITE_READ && table && std::string_view(table) == "categories" ? SQLITE_DENY : SQLITE_OK;
}

TEST_F(PurchaseViewTest, AFailingReloadAfterTheSubmitStillRecordsTheEntryOnce)
{
    open();
    scan(QStringLiteral("NEW-1"));
    child<QLineEdit>("nameEdit")->setText(QStringLiteral("排線"));
    child<QSpinBox>("quantitySpin")->setValue(4);
    ASSERT_TRUE(view->staging().add_current());
    // The window reloads every screen on the submit's data change; here that reload fails.
    const QMetaObject::Connection reload = QObject::connect(&data_bus(), &DataBus::changed, view, [this] {
        // The refusal is in force for this reload alone. It is lifted straight afterwards so that
        // the checks at the end of the test can read the database normally.
        sqlite3_set_authorizer(db().getHandle(), &refuse_category_reads, nullptr);
        view->refresh_data();
        sqlite3_set_authorizer(db().getHandle(), nullptr, nullptr);
    });
    view->staging().submit();
    QObject::disconnect(reload);
    // The entry is recorded before the change is announced, so the failed reload must not turn the
    // result into an error or put the entry back in the list.
    EXPECT_EQ(outcome(), QStringLiteral("ok: 已送出整批 1 筆進貨。需要條碼標籤請到「標籤列印」。"));
    view->staging().submit();  // nothing is left to send twice
    EXPECT_EQ(view->staging().count(), 0);
    EXPECT_EQ(rows("inventory_transactions"), 1);
    // Four and not eight, so the stock was added once.
    EXPECT_EQ(repos().stock.quantity_of(*repos().item.get_by_sku(QStringLiteral("NEW-1"))->id), 4);
}

TEST_F(PurchaseViewTest, ANewItemAndARestockWithTwoSerialsGoInWithKeysAlone)
{
    Item phone = item(QStringLiteral("PH-1"), QStringLiteral("手機"));
    phone.track_serial = true;
    // Stored before the view opens, so that scanning PH-1 enters restock mode with the serial box
    // in use.
    const qint64 phone_id = *repos().item.add(phone).id;
    open();
    activate(view->window());
    auto *sku_edit = child<QLineEdit>("skuEdit");
    ASSERT_TRUE(has_focus(sku_edit)) << "the SKU field has the focus on show";
    EXPECT_EQ(sku_edit->selectedText(), QStringLiteral("PRT-00001")) << "a scan replaces the proposal";

    type(QStringLiteral("BAT-9"));
    key(Qt::Key_Return);
    ASSERT_TRUE(tab_to(child<QLineEdit>("nameEdit")));
    type(QStringLiteral("Battery"));
    ASSERT_TRUE(tab_to(child<QSpinBox>("quantitySpin")));
    // Typed straight after tabbing in. The stored quantity of 3 checked further down shows that
    // the digit replaces the preset value and is not added to it.
    type(QStringLiteral("3"));
    stage_with_keys(view->staging());
    ASSERT_EQ(view->staging().count(), 1);
    EXPECT_TRUE(has_focus(sku_edit));
    // PRT-00001 is offered again, because BAT-9 took no number from the sequence. It is selected,
    // so the next scan overwrites it.
    EXPECT_EQ(sku_edit->selectedText(), QStringLiteral("PRT-00001"));
    EXPECT_FALSE(sku_edit->visibleRegion().isEmpty()) << "the page scrolls back to the field";

    type(QStringLiteral("PH-1"));
    key(Qt::Key_Return);
    ASSERT_TRUE(view->restock_mode());
    ASSERT_TRUE(tab_to(child<QSpinBox>("quantitySpin")));
    type(QStringLiteral("2"));
    auto *serials = child<QPlainTextEdit>("serialEdit");
    ASSERT_TRUE(tab_to(serials));
    type(QStringLiteral("SN-1"));
    // Inside the serial box Return starts a new line for the next unit, while Tab moves on to the
    // next field.
    key(Qt::Key_Return);
    type(QStringLiteral("SN-2"));
    key(Qt::Key_Tab);
    EXPECT_FALSE(has_focus(serials)) << "Tab leaves the serial box";
    EXPECT_EQ(serials->toPlainText(), QStringLiteral("SN-1\nSN-2"));
    stage_with_keys(view->staging());
    ASSERT_EQ(view->staging().count(), 2);

    submit_with_keys(view->staging());
    EXPECT_EQ(view->staging().count(), 0);

    const std::optional<Item> battery = repos().item.get_by_sku(QStringLiteral("BAT-9"));
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->name, QStringLiteral("Battery"));
    EXPECT_EQ(repos().stock.quantity_of(*battery->id), 3);
    EXPECT_EQ(repos().stock.quantity_of(phone_id), 2);
    QStringList units;
    for (const ItemSerial &unit : repos().serial.list_by_item(phone_id))
        units << unit.serial_no;
    // The units are listed newest first, so the serial typed last comes first.
    EXPECT_EQ(units, (QStringList {QStringLiteral("SN-2"), QStringLiteral("SN-1")}));

    EXPECT_TRUE(has_focus(sku_edit));
    EXPECT_EQ(sku_edit->selectedText(), sku_edit->text());
    // Submitting has to leave the form ready for another scan: the focus is back in the field and
    // its text is selected.
    type(QStringLiteral("PH-1"));
    EXPECT_EQ(sku_edit->text(), QStringLiteral("PH-1")) << "the next scan replaces the field";
}

}  // namespace
}  // namespace tolvane::test
