/*
 * Edits the shop's details as one form card whose boxes mirror the fields of a ShopProfile. The
 * constructor builds the card and fills it from the settings store, and the button writes the
 * trimmed texts back. Loading replaces whatever the boxes hold, so edits not yet saved are lost
 * when the settings screen loads the profile again after a data reset.
 */
#include "ui/settings/shop_tab.h"

#include "stores/shop_profile_store.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/settings/settings_log.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/sections.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

namespace {

// Sets the translation context to plain "ShopTab"; the widget's own tr() would look under its
// namespaced class name.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(ShopTab)
};

constexpr int FOOTER_HEIGHT = 80;

}  // namespace

ShopTab::ShopTab(QWidget *parent)
    : QWidget(parent)
    , _shop_name(new QLineEdit)
    , _owner(new QLineEdit)
    , _phone(new QLineEdit)
    , _address(new QLineEdit)
    , _tax_id(new QLineEdit)
    , _email(new QLineEdit)
    , _footer(new QPlainTextEdit)
    , _status(new QLabel)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(TAB_MARGINS);
    root->setSpacing(SECTION_SPACING);
    auto *card = new Card;

    auto *form_host = new QWidget;
    form_host->setObjectName(QStringLiteral("fieldSection"));  // transparent inside the card
    auto *form = new QFormLayout(form_host);
    configure_form(form);
    _footer->setFixedHeight(FOOTER_HEIGHT);
    _footer->setPlaceholderText(Tr::tr("印在單據最下方的備註，例如保固條款、營業時間、退換貨說明。"));
    form->addRow(Tr::tr("店名"), _shop_name);
    form->addRow(Tr::tr("負責人"), _owner);
    form->addRow(Tr::tr("電話"), _phone);
    form->addRow(Tr::tr("地址"), _address);
    form->addRow(Tr::tr("統一編號"), _tax_id);
    form->addRow(QStringLiteral("Email"), _email);
    form->addRow(Tr::tr("頁尾備註"), _footer);
    card->add_widget(form_host);

    _save = primary_button(
        Tr::tr("儲存店家資料"), themed_icon(QStringLiteral("mdi6.content-save-outline"), QStringLiteral("on_accent")));
    ActionBarOptions bar;
    bar.left = {_save};
    bar.align = BarAlign::center;
    card->add_layout(form_action_bar(bar));
    _status->setWordWrap(true);
    // Text in this label is shown literally, so angle brackets in a message are not parsed as
    // markup.
    _status->setTextFormat(Qt::PlainText);
    card->add_widget(_status);
    root->addWidget(card);
    root->addStretch(1);

    connect(_save, &QPushButton::clicked, this, &ShopTab::save);
    load_shop_profile_into_controls();
}

void ShopTab::load_shop_profile_into_controls()
{
    const ShopProfile profile = load_shop_profile();
    _shop_name->setText(profile.shop_name);
    _owner->setText(profile.owner);
    _phone->setText(profile.phone);
    _address->setText(profile.address);
    _tax_id->setText(profile.tax_id);
    _email->setText(profile.email);
    _footer->setPlainText(profile.footer_note);
}

void ShopTab::save()
{
    guard(lcSettings(), QStringLiteral("saving the shop profile failed"), _status, [this] {
        // Starts from a blank profile, not the stored one: a field added to ShopProfile must be
        // copied here and in load_shop_profile_into_controls(), or saving resets it to its
        // default.
        ShopProfile profile;
        profile.shop_name = _shop_name->text().trimmed();
        profile.owner = _owner->text().trimmed();
        profile.phone = _phone->text().trimmed();
        profile.address = _address->text().trimmed();
        profile.tax_id = _tax_id->text().trimmed();
        profile.email = _email->text().trimmed();
        // Only the outer whitespace goes; line breaks inside the note are kept.
        profile.footer_note = _footer->toPlainText().trimmed();
        save_shop_profile(profile);
        // Reached only when the store call did not throw, so a failed save never shows the success
        // text.
        set_status(_status, Tr::tr("已儲存店家資料，列印估價單 / 維修單將套用。"), true);
    });
}

}  // namespace tolvane
