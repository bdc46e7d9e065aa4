/*
 * Creates the input widgets of the purchase form, stores them in the view's own members and wires
 * their signals back to the view. Each group function fills one Card and returns it for the caller
 * to place, while the view's methods do the reacting. The name completer is attached last: it
 * needs the name field made by the item group and the item rows held by the view's picker. Most
 * handlers run inside the view's guard; the serial count update is called directly.
 */
#include "ui/stock_entry/purchase/form_builders.h"

#include "ui/kit/form_limits.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/stock_entry/item_picker.h"
#include "ui/stock_entry/purchase_view.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/photo_strip.h"
#include "ui/widgets/sections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace tolvane {

namespace {

// Gives these free functions a static tr() with the context PurchaseView. Translations are looked
// up by context and source text, so another name here would leave the labels untranslated.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PurchaseView)
};

constexpr int SERIAL_EDIT_HEIGHT = 120;

QFormLayout *new_form(Card *card)
{
    auto *form = new QFormLayout;
    configure_form(form);
    card->add_layout(form);
    return form;
}

// Zero stays a valid input because PurchaseEntry takes 0 as "none" for both cost and suggested
// price. With two decimals a third digit after the point cannot be typed.
QDoubleSpinBox *money_spin()
{
    auto *spin = new QDoubleSpinBox;
    spin->setDecimals(2);
    spin->setRange(0, MAX_PRICE);
    flat_spinbox(spin);
    return spin;
}

}  // namespace

Card *build_item_group(PurchaseView &view)
{
    auto *card = new Card;
    QFormLayout *form = new_form(card);

    // The edit and its status label share one form field through this wrapper; the stretch of 1
    // gives all spare width to the edit.
    auto *sku_row = new QWidget;
    sku_row->setObjectName(QStringLiteral("skuRow"));
    auto *row = new QHBoxLayout(sku_row);
    row->setContentsMargins(NO_MARGINS);
    row->setSpacing(GROUP_SPACING);
    view._sku = new QLineEdit;
    view._sku->setObjectName(QStringLiteral("skuEdit"));
    view._sku->setPlaceholderText(Tr::tr("料件編號 / 條碼內容（可掃，或打品名選既有）"));
    view._sku_status = new QLabel;
    view._sku_status->setObjectName(QStringLiteral("skuStatus"));
    // A label left on automatic format would render text that looks like markup; plain text shows
    // it literally.
    view._sku_status->setTextFormat(Qt::PlainText);
    row->addWidget(view._sku, 1);
    row->addWidget(view._sku_status);
    form->addRow(required_label(Tr::tr("SKU（條碼編號）")), sku_row);

    view._name = new QLineEdit;
    view._name->setObjectName(QStringLiteral("nameEdit"));
    form->addRow(required_label(Tr::tr("品名")), view._name);
    view._spec = new QLineEdit;
    view._spec->setObjectName(QStringLiteral("specEdit"));
    form->addRow(Tr::tr("規格"), view._spec);
    view._category = option_combo();
    view._category->setObjectName(QStringLiteral("categoryCombo"));
    form->addRow(Tr::tr("分類"), view._category);
    view._unit = option_combo();
    view._unit->setObjectName(QStringLiteral("unitCombo"));
    form->addRow(Tr::tr("單位"), view._unit);
    view._location = option_combo();
    view._location->setObjectName(QStringLiteral("locationCombo"));
    form->addRow(Tr::tr("存放位置"), view._location);
    view._reorder = count_spin(0, MAX_QTY, 0);
    view._reorder->setObjectName(QStringLiteral("reorderSpin"));
    form->addRow(Tr::tr("安全庫存量"), view._reorder);
    view._warranty = count_spin(0, MAX_WARRANTY_DAYS, 0);
    view._warranty->setObjectName(QStringLiteral("warrantySpin"));
    form->addRow(Tr::tr("售出保固（天）"), view._warranty);
    view._serial_box = new QCheckBox(Tr::tr("進貨輸入、出貨挑選、送修掃碼自動判保"));
    view._serial_box->setObjectName(QStringLiteral("serialBox"));
    form->addRow(Tr::tr("序號追蹤"), centered_field(view._serial_box));

    // The signal fires for typed text as well as for a picked row, so a category that is not
    // stored yet counts too. It also fires when code changes the text. Passing the view as context
    // ends the connection with the view, so the captured reference cannot outlive it.
    QObject::connect(view._category, &QComboBox::editTextChanged, &view,
        [&view] { view._guard([&view] { view._maybe_refresh_template_sku(); }); });
    // Unlike clicked, toggled also fires when code changes the box, but not when it is set to the
    // state it already has.
    QObject::connect(view._serial_box, &QCheckBox::toggled, &view,
        [&view](bool on) { view._guard([&view, on] { view._on_track_serial_toggled(on); }); });
    return card;
}

Card *build_purchase_group(PurchaseView &view)
{
    auto *card = new Card;
    QFormLayout *form = new_form(card);
    view._quantity = count_spin(1, MAX_QTY, 1);
    view._quantity->setObjectName(QStringLiteral("quantitySpin"));
    form->addRow(required_label(Tr::tr("進貨數量")), view._quantity);
    view._cost = money_spin();
    view._cost->setObjectName(QStringLiteral("costSpin"));
    form->addRow(Tr::tr("成本（元）"), view._cost);
    view._sell_price = money_spin();
    view._sell_price->setObjectName(QStringLiteral("sellPriceSpin"));
    form->addRow(Tr::tr("建議售價（元）"), view._sell_price);
    view._warehouse = warehouse_combo(view._repos);
    view._warehouse->setObjectName(QStringLiteral("warehouseCombo"));
    form->addRow(Tr::tr("入庫倉庫"), view._warehouse);
    view._supplier = pick_combo();
    view._supplier->setObjectName(QStringLiteral("supplierCombo"));
    // The row carries an invalid QVariant, matching an empty supplier_id. Converting it to a
    // number would give 0, so test its validity before reading an id.
    view._supplier->addItem(Tr::tr("（不指定）"), QVariant());
    form->addRow(Tr::tr("供應商"), view._supplier);
    view._reference = new QLineEdit;
    view._reference->setObjectName(QStringLiteral("referenceEdit"));
    view._reference->setPlaceholderText(Tr::tr("採購單號等，可留空"));
    form->addRow(Tr::tr("關聯單號"), view._reference);
    view._operator = option_combo();
    view._operator->setObjectName(QStringLiteral("operatorCombo"));
    form->addRow(Tr::tr("操作人員"), view._operator);
    view._note = new QLineEdit;
    view._note->setObjectName(QStringLiteral("noteEdit"));
    form->addRow(Tr::tr("備註"), view._note);

    // Connected after the first row is added: that insertion moves the current index from -1 to 0
    // and would otherwise run the handler while the form is still being built.
    QObject::connect(view._supplier, &QComboBox::currentIndexChanged, &view,
        [&view] { view._guard([&view] { view._on_supplier_changed(); }); });
    // The serial editor triggers the same update, so build both groups before changing the
    // quantity.
    QObject::connect(view._quantity, &QSpinBox::valueChanged, &view, [&view] { view._update_serial_count(); });
    return card;
}

Card *build_serial_group(PurchaseView &view)
{
    auto *card = new Card;
    card->body()->setSpacing(GROUP_SPACING);
    view._serial_edit = new QPlainTextEdit;
    view._serial_edit->setObjectName(QStringLiteral("serialEdit"));
    view._serial_edit->setPlaceholderText(Tr::tr("一行一個序號 / IMEI，可用條碼槍逐台掃入"));
    view._serial_edit->setFixedHeight(SERIAL_EDIT_HEIGHT);
    view._serial_edit->setTabChangesFocus(true);  // one number a line: Tab moves on
    view._serial_count = new QLabel;
    view._serial_count->setObjectName(QStringLiteral("fieldCaption"));
    view._serial_count->setTextFormat(Qt::PlainText);
    card->add_widget(view._serial_edit);
    card->add_widget(view._serial_count);
    QObject::connect(view._serial_edit, &QPlainTextEdit::textChanged, &view, [&view] { view._update_serial_count(); });
    return card;
}

// The view keeps a pointer to the photo strip only; the two buttons can be found later by their
// object names.
Card *build_photo_group(PurchaseView &view)
{
    auto *card = new Card;
    card->body()->setSpacing(GROUP_SPACING);
    view._photos = new PendingPhotoStrip;
    card->add_widget(view._photos);

    QPushButton *inbox = secondary_button(Tr::tr("從收件匣選"));
    inbox->setObjectName(QStringLiteral("pickInboxButton"));
    inbox->setToolTip(Tr::tr("挑選手機先傳到收件匣、還沒指派的照片"));
    apply_themed_icon(inbox, QStringLiteral("mdi6.image-multiple-outline"), QStringLiteral("muted"));
    QPushButton *phone = secondary_button(Tr::tr("用手機拍照上傳"));
    phone->setObjectName(QStringLiteral("phoneUploadButton"));
    phone->setToolTip(Tr::tr("顯示 QR code，用手機當場拍照直接傳到這裡"));
    apply_themed_icon(phone, QStringLiteral("mdi6.cellphone-arrow-down"), QStringLiteral("muted"));
    // Done once both buttons have text and icon, since each adds to the width a button asks for.
    equalize_button_widths({inbox, phone});
    auto *row = new QHBoxLayout;
    row->setContentsMargins(NO_MARGINS);
    row->setSpacing(GROUP_SPACING);
    row->addStretch(1);
    row->addWidget(inbox);
    row->addWidget(phone);
    card->add_layout(row);

    QObject::connect(
        inbox, &QPushButton::clicked, &view, [&view] { view._guard([&view] { view._on_pick_from_inbox(); }); });
    QObject::connect(
        phone, &QPushButton::clicked, &view, [&view] { view._guard([&view] { view._on_phone_upload(); }); });
    return card;
}

void build_name_completer(PurchaseView &view)
{
    // The SKU picker's rows, matched on the name alone: one read of the items for both fields.
    view._name_completer = new QCompleter(view._picker->items(), &view);
    // This role decides both what typed text is matched against and what a picked row writes into
    // the field, so the name lands there even if the popup shows more.
    view._name_completer->setCompletionRole(ITEM_PICKER_NAME_ROLE);
    view._name_completer->setCompletionMode(QCompleter::PopupCompletion);
    // Matches anywhere in the name: with case ignored below, "tab" finds "Steel Table".
    view._name_completer->setFilterMode(Qt::MatchContains);
    view._name_completer->setCaseSensitivity(Qt::CaseInsensitive);
    view._name_completer->setModelSorting(QCompleter::UnsortedModel);
    // Limits the rows visible without scrolling, not the number of matches.
    view._name_completer->setMaxVisibleItems(MAX_COMPLETER_ITEMS);
    // Rows of one line each: neither a restyle nor the list measures every item's text.
    if (auto *list = qobject_cast<QListView *>(view._name_completer->popup()))
        list->setUniformItemSizes(true);
    view._name->setCompleter(view._name_completer);
    // Uses the index overload because a name need not be unique: with two items called "Cable"
    // under A1 and A2, picking the second row passes A2, which the text alone could not tell.
    QObject::connect(view._name_completer, qOverload<const QModelIndex &>(&QCompleter::activated), &view,
        [&view](const QModelIndex &index) {
            // An invalid index or a row without a SKU yields an empty string and is ignored.
            const QString sku = index.data(ITEM_PICKER_SKU_ROLE).toString();
            if (!sku.isEmpty())
                view._guard([&view, sku] { view._on_template_picked(sku); });
        });
}

}  // namespace tolvane
