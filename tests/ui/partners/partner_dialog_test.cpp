/*
 * Exercises adding, editing, deactivating, reactivating and deleting partners through the dialog's
 * widgets, then checks the repository, the status label, the log and the DataBus signal. Fixture
 * helpers create the partners and whatever refers to them, and those references at opening decide
 * what the retire button offers. Confirm boxes block inside click(), so their answer has to be
 * scheduled before the button is clicked.
 */
#include "ui/partners/partner_dialog.h"

#include "support/log_capture.h"
#include "ui/kit/data_bus.h"
#include "ui/partners/partner_fixture.h"
#include "ui/screen_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <optional>

namespace tolvane::test {
namespace {

class PartnerDialogTest : public PartnerScreenTest {
protected:
    // Fills a new partner's name and roles and clicks "儲存".
    static void fill(PartnerDialog &dialog, const QString &name, bool supplier, bool customer)
    {
        // Only sets the widgets; callers click save_button() themselves once further fields, such
        // as the tax number, are filled in.
        dialog.contact_form().name_edit->setText(name);
        dialog.supplier_box()->setChecked(supplier);
        dialog.customer_box()->setChecked(customer);
    }
};

TEST_F(PartnerDialogTest, TaxNumberIsEmptyOrEightDigitsStoredAsTyped)
{
    struct Case {
        const char *typed;
        bool accepted;
        std::optional<QString> stored;
    };
    // Outer spaces are trimmed and an empty entry is stored as no value. Full-width digits count
    // as digits and are kept as typed, not converted to ASCII. "1234 678" is eight characters long
    // but fails, because the inner space is not a digit.
    const Case cases[] = {
        {"", true, std::nullopt},
        {"12345678", true, QStringLiteral("12345678")},
        {"  12345678 ", true, QStringLiteral("12345678")},
        {"１２３４５６７８", true, QStringLiteral("１２３４５６７８")},
        {"1234567", false, {}},
        {"123456789", false, {}},
        {"1234567A", false, {}},
        {"1234 678", false, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new name per case keeps the duplicate-name check out of play and makes the lookup
        // below find this case's row only.
        const QString name = QStringLiteral("對象%1").arg(++n);
        PartnerDialog dialog(repos());
        fill(dialog, name, true, false);
        dialog.tax_edit()->setText(QString::fromUtf8(c.typed));
        dialog.save_button()->click();
        const std::optional<Partner> stored = repos().partner.get_by_name(name);
        EXPECT_EQ(stored.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(stored->tax_id, c.stored);
        } else {
            EXPECT_EQ(dialog.status_label()->text(), QStringLiteral("儲存失敗：統一編號需為 8 碼數字（或留空）"));
        }
    }
    // Each of these digits takes two UTF-16 units in a QString, so the text has size 16. Counting
    // units instead of code points would reject it.
    EXPECT_TRUE(is_valid_tax_id(QString::fromUcs4(U"𝟏𝟐𝟑𝟒𝟓𝟔𝟕𝟖")));  // digits outside the BMP count once each
}

TEST_F(PartnerDialogTest, SaveChecksRunInOrderAndTheFirstFailureStaysInTheDialog)
{
    const Partner other = partner(QStringLiteral("大同電子"), true, false);
    struct Case {
        const char *name;
        bool supplier;
        bool customer;
        const char *tax;
        const char *message;
    };
    // Each of the first three cases repairs the fault reported before it while leaving the later
    // ones in place, which pins the order: name, role, tax number. The last case passes all of
    // those and fails on the name, which matches the existing partner after trimming even though
    // the role differs.
    const Case cases[] = {
        {"   ", false, false, "x", "儲存失敗：名稱不可空白"},
        {"新對象", false, false, "x", "儲存失敗：請至少勾選一種角色（供應商或客戶）"},
        {"新對象", true, false, "x", "儲存失敗：統一編號需為 8 碼數字（或留空）"},
        {"  大同電子 ", false, true, "", "儲存失敗：名稱「大同電子」已存在"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        PartnerDialog dialog(repos());
        fill(dialog, QString::fromUtf8(c.name), c.supplier, c.customer);
        dialog.tax_edit()->setText(QString::fromUtf8(c.tax));
        dialog.save_button()->click();
        EXPECT_EQ(dialog.status_label()->text(), QString::fromUtf8(c.message));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.contact_form().name_edit->text(), QString::fromUtf8(c.name));  // input kept
    }
    // Equality with the one original partner shows that refused saves neither add a row nor alter
    // the existing one.
    EXPECT_EQ(repos().partner.list_all(std::nullopt, true), QList<Partner> {other});
}

TEST_F(PartnerDialogTest, TheSupplierCodeHintShowsWholeInBothLanguages)
{
    QSettings settings;
    ThemeManager theme(qApp, &settings);
    for (const bool english : {false, true}) {
        // Declared ahead of the dialog so that the English texts are in place before it is built
        // and are released only after it is destroyed.
        std::optional<EnglishTexts> texts;
        if (english) {
            texts.emplace();
            ASSERT_TRUE(texts->loaded);
        }
        PartnerDialog dialog(repos());
        dialog.supplier_box()->setChecked(true);
        dialog.show();
        // The hint is measured against the edit's width, which is settled only once the window has
        // been laid out and shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(placeholder_fits(dialog.code_edit())) << dialog.code_edit()->placeholderText().toStdString();
    }
}

TEST_F(PartnerDialogTest, SavingTrimsFieldsKeepsTheActiveFlagAndAnnouncesTheChange)
{
    // Starts inactive, so the check on is_active below proves that an ordinary save does not
    // reactivate a partner.
    const Partner retired = partner(QStringLiteral("舊客戶"), false, true, false);
    // Created after the partner is stored, so the count covers the dialog's save alone.
    QSignalSpy changed(&data_bus(), &DataBus::changed);

    PartnerDialog dialog(repos(), retired);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("往來對象 — 舊客戶"));
    dialog.supplier_box()->setChecked(true);
    dialog.contact_form().phone_edit->setText(QStringLiteral("  02-1234 "));
    // Only spaces: trimming leaves nothing, and the field must be stored as no value rather than
    // as an empty string.
    dialog.email_edit()->setText(QStringLiteral("   "));
    dialog.code_edit()->setText(QStringLiteral(" ABC "));
    dialog.save_button()->click();  // own unchanged name is no clash

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(changed.count(), 1);
    const Partner stored = *repos().partner.get(*retired.id);
    EXPECT_TRUE(stored.is_supplier && stored.is_customer);
    EXPECT_FALSE(stored.is_active);
    EXPECT_EQ(stored.phone, QStringLiteral("02-1234"));
    EXPECT_EQ(stored.code, QStringLiteral("ABC"));
    EXPECT_EQ(stored.email, std::nullopt);

    PartnerDialog fresh(repos());
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("新增往來對象"));
    fill(fresh, QStringLiteral(" 新朋友 "), false, true);
    fresh.save_button()->click();
    const std::optional<Partner> added = repos().partner.get_by_name(QStringLiteral("新朋友"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->is_active);
    EXPECT_EQ(added->contact, std::nullopt);
}

TEST_F(PartnerDialogTest, RetireButtonFollowsTheReferencesAtOpening)
{
    const Partner unused = partner(QStringLiteral("沒用過"), true, false);
    const Partner default_supplier = partner(QStringLiteral("預設供應商"), true, false);
    // Being an item's default supplier counts as a reference, even with no orders or stock
    // movements.
    add_item(QStringLiteral("SKU-1"), QStringLiteral("電池"), 0, default_supplier.id);
    const Partner retired = partner(QStringLiteral("停用客戶"), false, true, false);
    add_order(QStringLiteral("WO-1"), *retired.id);

    struct Case {
        std::optional<Partner> partner;
        const char *text;
        bool danger;
        bool enabled;
    };
    // A new partner has nothing to retire, so the button is disabled. An active partner can be
    // deleted if nothing refers to it and only deactivated otherwise. An inactive one is offered
    // reactivation, without the danger styling, even though an order refers to it.
    const Case cases[] = {
        {std::nullopt, "停用此往來對象", true, false},
        {unused, "刪除此往來對象", true, true},
        {default_supplier, "停用此往來對象", true, true},
        {retired, "啟用此往來對象", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        PartnerDialog dialog(repos(), c.partner);
        QPushButton *button = dialog.retire_button();
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(button->objectName() == QStringLiteral("dangerButton"), c.danger);
        EXPECT_EQ(button->isEnabled(), c.enabled);
    }

    // Reactivating asks nothing.
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    PartnerDialog dialog(repos(), retired);
    // No answer is scheduled here, so a confirm box would block click() and hang the test.
    dialog.retire_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(repos().partner.get(*retired.id)->is_active);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PartnerDialogTest, DeleteAndDeactivateAskFirstAndQuoteTheNameAsTyped)
{
    // The markup in the name shows whether the box prints it literally; the plain text format
    // checked below keeps Qt from rendering it as bold.
    const Partner unused = partner(QStringLiteral("<b>X</b>"), true, false);
    const Partner used = partner(QStringLiteral("常用"), false, true);
    add_order(QStringLiteral("WO-1"), *used.id);

    struct Answer {
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QString confirm;
    };
    // Copies what the box shows before answering, since the answer closes it. The lambda holds
    // seen by reference, and the returned timer must be kept until click() returns.
    const auto answer_with = [](Answer &seen, bool yes) {
        return answer_next_modal([&seen, yes](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            seen = {box->windowTitle(), box->text(), box->textFormat(),
                box->findChild<QPushButton *>(QStringLiteral("dangerButton"))->text()};
            answer_confirm(modal, yes);
        });
    };

    {
        PartnerDialog dialog(repos(), unused);
        Answer seen;
        auto timer = answer_with(seen, false);
        dialog.retire_button()->click();
        EXPECT_EQ(seen.title, QStringLiteral("確認刪除"));
        EXPECT_EQ(seen.text,
            QStringLiteral("確定要永久刪除往來對象「<b>X</b>」嗎？\n"
                           "此對象尚無任何進貨 / 出貨 / 工單，也未被料件參照，刪除後無法復原。"));
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.confirm, QStringLiteral("刪除此往來對象"));
        EXPECT_NE(dialog.result(), QDialog::Accepted);  // cancelled: still there, dialog open
        EXPECT_TRUE(repos().partner.get(*unused.id));

        // The first timer stopped itself after its answer, so a second question needs a new one.
        // Using the same dialog also shows that cancelling leaves it usable.
        timer = answer_with(seen, true);
        dialog.retire_button()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(repos().partner.get(*unused.id));
    }
    {
        PartnerDialog dialog(repos(), used);
        Answer seen;
        auto timer = answer_with(seen, true);
        dialog.retire_button()->click();
        EXPECT_EQ(seen.title, QStringLiteral("確認停用"));
        EXPECT_EQ(seen.text,
            QStringLiteral("確定要停用往來對象「常用」嗎？\n"
                           "停用後它不再出現在進貨 / 出貨 / 工單的下拉，但既有紀錄保留。"));
        EXPECT_EQ(seen.confirm, QStringLiteral("停用此往來對象"));
        // The row is still there, merely inactive, because the order needs it.
        EXPECT_FALSE(repos().partner.get(*used.id)->is_active);
    }
}

TEST_F(PartnerDialogTest, AReferenceAppearingAfterOpeningRefusesTheDeletion)
{
    const Partner unused = partner(QStringLiteral("剛建立"), false, true);
    PartnerDialog dialog(repos(), unused);
    // Added after the dialog opened, so the button still offers deletion. The user confirms, and
    // the refusal has to come from the state at that moment, not from what was found at opening.
    add_order(QStringLiteral("WO-9"), *unused.id);
    auto timer = answer_next_modal([](QWidget *modal) { answer_confirm(modal, true); });
    LogCapture capture(LogCapture::Levels::WarningsAndWorse);
    dialog.retire_button()->click();
    EXPECT_TRUE(dialog.status_label()->text().startsWith(QStringLiteral("刪除失敗：")));
    // The refusal reaches the log file too, under the dialog's own category.
    const auto &records = LogCapture::records();
    // Filtering by category keeps warnings from elsewhere out of the count; exactly one record
    // means the failure is not logged twice.
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                  [](const LogRecord &r) { return r.category == QStringLiteral("ui.partner_dialog"); }),
        1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(repos().partner.get(*unused.id));
}

}  // namespace
}  // namespace tolvane::test
