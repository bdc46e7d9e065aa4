/*
 * Edits one item in a modal form that works on its own copy of the record. The constructor builds
 * the widgets, lets _fill load choices and stored values, then sizes the window with _open_to_fit.
 * Saving and deactivating both do their repository work inside guard and reach accept() only when
 * it reports success, so a failure leaves the dialog open with the message in the status label.
 * accept() announces the change on the data bus before closing, while the cancel button goes
 * through reject() and announces nothing.
 */
#include "ui/stock_views/item_dialog.h"

#include "db/repository/price_history.h"
#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/attachments.h"
#include "services/text_rules.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/form_limits.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/photos/attachment_panel.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/sections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

Q_LOGGING_CATEGORY(lcItemDialog, "ui.item_dialog")

namespace tolvane {

namespace {

// Supplies tr() with the fixed context "ItemDialog". Translations are looked up under that string,
// so changing it would detach the existing ones.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(ItemDialog)
};

// Forces plain text because these labels later show stored values such as the unit; QLabel would
// otherwise guess the format and could render a value as markup.
QLabel *caption(const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("fieldCaption"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *plain_label(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// Copies the item but keeps the repositories by reference, so they must outlive the dialog.
ItemDialog::ItemDialog(Repositories &repositories, const Item &item, QWidget *parent)
    : QDialog(parent)
    , _repositories(repositories)
    , _item(item)
{
    setModal(true);
    setMinimumWidth(FORM_DIALOG_MIN_WIDTH);
    setWindowTitle(fill_named(Tr::tr("料件詳情 — {name}"), {{u"name", _item.name}}));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(DIALOG_MARGINS);
    root->setSpacing(SECTION_SPACING);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("formHost"));
    auto *body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(NO_MARGINS);
    body_layout->setSpacing(SECTION_SPACING);

    _info = caption();
    _cost_line = caption();
    _sell_line = caption();
    body_layout->addWidget(_info);
    body_layout->addWidget(_cost_line);
    body_layout->addWidget(_sell_line);

    _sku = new QLineEdit;
    _name = new QLineEdit;
    _spec = new QLineEdit;
    // The category is read back as text, so a new name can be saved, while the supplier is read
    // back as the id stored in the entry's data. That is why the two use different combo helpers.
    _category = option_combo();
    _supplier = pick_combo();
    _unit = new QLineEdit;
    _location = new QLineEdit;
    _reorder = count_spin(0, MAX_QTY, 0);
    _warranty = count_spin(0, MAX_WARRANTY_DAYS, 0);
    _track_serial = new QCheckBox(Tr::tr("進貨輸入、出貨挑選、送修掃碼自動判保"));
    _note = new QLineEdit;

    auto *form = new QFormLayout;
    configure_form(form);
    form->addRow(required_label(Tr::tr("SKU（條碼編號）")), _sku);
    form->addRow(required_label(Tr::tr("品名")), _name);
    form->addRow(plain_label(Tr::tr("規格")), _spec);
    form->addRow(plain_label(Tr::tr("分類")), _category);
    form->addRow(plain_label(Tr::tr("預設供應商")), _supplier);
    form->addRow(plain_label(Tr::tr("單位")), _unit);
    form->addRow(plain_label(Tr::tr("存放位置")), _location);
    form->addRow(plain_label(Tr::tr("安全庫存量")), _reorder);
    form->addRow(plain_label(Tr::tr("售出保固（天）")), _warranty);
    form->addRow(plain_label(Tr::tr("序號追蹤")), centered_field(_track_serial));
    form->addRow(plain_label(Tr::tr("備註")), _note);
    body_layout->addLayout(form);

    auto *warning = new QLabel(Tr::tr("⚠ 改動 SKU 會讓已印出的舊條碼失效，請確認後再改。"));
    warning->setObjectName(QStringLiteral("stepDesc"));
    warning->setTextFormat(Qt::PlainText);
    warning->setWordWrap(true);
    body_layout->addWidget(warning);

    _status = new QLabel;
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setWordWrap(true);
    _status->setTextFormat(Qt::PlainText);

    // Photos attach to the item's id, so an item without one gets no card and _photos stays null.
    // The panel reports through _status, which is created before it.
    if (_item.id) {
        auto *card = new Card(Tr::tr("料件照片"),
            Tr::tr("料件本身的照片（外觀 / 型號銘牌 / 包裝），供對貨、盤點、跟客人確認是不是同一款時比對；"
                   "點縮圖可放大，點該列右側 ✕ 移除。與「到貨照片」不同 —— 那是某一次進貨的驗收存證，"
                   "這裡是這項料件長什麼樣。"));
        _photos = new AttachmentPanel(_repositories, item_target(_repositories, *_item.id), Tr::tr("　＋ 加入料件照片"),
            [this](const QString &message, bool ok) { set_status(_status, message, ok); });
        card->add_widget(_photos);
        body_layout->addWidget(card);
    }
    body_layout->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);
    // The status label sits outside the scroll area, so a message stays in view wherever the form
    // is scrolled.
    root->addWidget(_status);

    _save_button = primary_button(Tr::tr("儲存變更"));
    _deactivate_button = secondary_button(Tr::tr("停用此料件"));
    _deactivate_button->setObjectName(QStringLiteral("dangerButton"));
    // The object name changes after the button was built, so the style has to be applied again for
    // rules that select by that name.
    repolish(_deactivate_button);
    auto *cancel_button = secondary_button(Tr::tr("取消"));
    ActionBarOptions bar;
    bar.left = {_save_button};
    bar.right = {_deactivate_button, cancel_button};
    bar.separator = true;
    root->addLayout(form_action_bar(bar));

    // Filling needs every widget above to exist, and must come before _open_to_fit because
    // captions and combo entries influence the size hints it reads.
    _fill();

    _open_to_fit(scroll, body);

    connect(_save_button, &QPushButton::clicked, this, [this] { _save(); });
    connect(_deactivate_button, &QPushButton::clicked, this, [this] { _deactivate(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void ItemDialog::_fill()
{
    QStringList category_names;
    for (const Category &category : _repositories.category.list_all())
        category_names << category.name;
    // Adding entries to an empty combo box can make the first one current, so the item's own
    // category is set only afterwards. A category id that finds no record is treated like no
    // category.
    _category->addItems(category_names);
    QString category_name;
    if (_item.category_id) {
        if (const std::optional<Category> category = _repositories.category.get(*_item.category_id))
            category_name = category->name;
    }
    _category->setCurrentText(category_name);

    // This entry must stay at index 0: the code below uses 0 both for an item without a supplier
    // and as the fallback when the stored one cannot be found.
    _supplier->addItem(Tr::tr("（不指定）"), QVariant());
    for (const Partner &partner : _repositories.partner.list_all(QString::fromLatin1(ROLE_SUPPLIER)))
        _supplier->addItem(partner.name, partner.id.value_or(0));
    int supplier_index = 0;
    if (_item.default_supplier_id) {
        // findData returns -1 when the stored id is not among the listed suppliers.
        supplier_index = _supplier->findData(*_item.default_supplier_id);
        // A stored supplier since retired or no longer supplying stays listed,
        // so opening and saving the item keeps it.
        if (supplier_index < 0) {
            if (const std::optional<Partner> stored = _repositories.partner.get(*_item.default_supplier_id)) {
                const QString label = stored->is_active
                    ? stored->name
                    : fill_named(Tr::tr("{name}（停用）"), {{u"name", stored->name}});
                _supplier->addItem(label, *_item.default_supplier_id);
                // The appended entry is the last one: with the unspecified entry and three
                // suppliers already listed, it becomes index 4 of 5.
                supplier_index = _supplier->count() - 1;
            } else {
                // Here the partner record itself is not found, so there is no name to list.
                supplier_index = 0;
            }
        }
    }
    _supplier->setCurrentIndex(supplier_index);

    _sku->setText(_item.sku);
    _name->setText(_item.name);
    _spec->setText(_item.spec.value_or(QString()));
    _unit->setText(_item.unit);
    _location->setText(_item.location.value_or(QString()));
    _reorder->setValue(_item.reorder_point);
    _warranty->setValue(_item.sale_warranty_days);
    _track_serial->setChecked(_item.track_serial);
    _note->setText(_item.note.value_or(QString()));

    // Remains 0 for an item without an id or without a stock level.
    qint64 quantity = 0;
    if (_item.id) {
        if (const std::optional<StockLevel> level = _repositories.stock.get(*_item.id))
            quantity = level->stock_qty;
    }
    _info->setText(fill_named(Tr::tr("目前庫存：{qty} {unit}　·　建立於 {created}"),
        {{u"qty", QString::number(quantity)}, {u"unit", _item.unit},
            {u"created", _item.created_at.value_or(PLACEHOLDER_DASH)}}));
    // The final flag selects the price kind: false asks for the cost history, true for the sell
    // price history below.
    _cost_line->setText(
        fill_named(Tr::tr("最近成本：{line}"), {{u"line", price_history_line(_repositories.txn, _item.id, false)}}));
    _sell_line->setText(
        fill_named(Tr::tr("最近建議售價：{line}"), {{u"line", price_history_line(_repositories.txn, _item.id, true)}}));
}

void ItemDialog::_open_to_fit(const QScrollArea *scroll, const QWidget *body)
{
    // The scroll area's own hint is capped well below what the form and the
    // photo card ask for: open wide enough that only downward scrolling is left,
    // and tall enough for the whole body where the screen allows.
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    const QSize wanted = body->sizeHint();
    // Room for the vertical scroll bar is added to the width; otherwise the bar would take it from
    // the body and bring on sideways scrolling.
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    const int width = std::max(FORM_DIALOG_MIN_WIDTH, wanted.width() + bar + margins.left() + margins.right());
    // Everything in the dialog except the scroll area. With a dialog hint of 500 and a scroll hint
    // of 300 this is 200, so a body wanting 700 asks for a height of 900. A body wanting 250 would
    // give 450, and the dialog's own 500 is used instead.
    const int chrome = sizeHint().height() - scroll->sizeHint().height();
    resize_within_screen(this, QSize(width, std::max(wanted.height() + chrome, sizeHint().height())));
}

// Closing step shared by _save and _deactivate. It writes nothing itself, so call it only after
// the repository work has succeeded.
void ItemDialog::accept()
{
    Q_EMIT data_bus().changed();
    QDialog::accept();
}

// Runs all checks before the first write. A failed check throws out of the lambda and skips the
// rest, and guard's result decides whether the dialog closes.
void ItemDialog::_save()
{
    const bool saved = guard(lcItemDialog(), QStringLiteral("saving the item failed"),
        status_with(_status, Tr::tr("儲存失敗：{error}")), [this] {
            const QString sku = _sku->text().trimmed();
            if (sku.isEmpty())
                throw ValidationError(Tr::tr("SKU 不可空白"));
            // Counts code points, not the UTF-16 units of QString::length(), so a character stored
            // as a surrogate pair counts as 1 instead of 2.
            const qsizetype length = code_point_count(sku);
            if (length > MAX_SKU_LENGTH)
                throw ValidationError(
                    fill_named(Tr::tr("SKU 不可超過 {limit} 個字元（目前 {length} 個）—— 過長會印出難掃的條碼。"),
                        {{u"limit", QString::number(MAX_SKU_LENGTH)}, {u"length", QString::number(length)}}));
            const QString name = _name->text().trimmed();
            if (name.isEmpty())
                throw ValidationError(Tr::tr("品名不可空白"));
            const std::optional<Item> same_sku = _repositories.item.get_by_sku(sku);
            // An unchanged SKU finds the item itself, so only a different id is a conflict: item 7
            // may keep its SKU, but not take the one held by item 9.
            if (same_sku && same_sku->id != _item.id)
                throw ValidationError(fill_named(Tr::tr("SKU「{sku}」已被其他料件使用"), {{u"sku", sku}}));
            // Refuses only the switch from on to off, judged against the stored flag in _item. The
            // serial query comes last, so it runs only when that switch is being made on a stored
            // item.
            if (_item.track_serial && !_track_serial->isChecked() && _item.id
                && !_repositories.serial.list_by_item(*_item.id).isEmpty())
                throw ValidationError(
                    Tr::tr("此料件已有序號紀錄，無法關閉序號追蹤（先報廢 / 清除既有序號才能關閉）。"));

            // Starts from the whole record so that fields the form does not edit, such as the id
            // and creation time, are carried into the update.
            Item updated = _item;
            updated.sku = sku;
            updated.name = name;
            updated.spec = optional_text(_spec);
            updated.location = optional_text(_location);
            updated.note = optional_text(_note);
            const QString category_name = _category->currentText().trimmed();
            // Cleared first so that emptying the field removes the category. A name typed for the
            // first time is created before the item is updated, because the item needs its id.
            updated.category_id = std::nullopt;
            if (!category_name.isEmpty())
                updated.category_id = _repositories.category.get_or_create(category_name).id;
            updated.default_supplier_id = selected_id(_supplier);
            const QString unit = _unit->text().trimmed();
            // A blank unit falls back to this default, so the item is not saved with an empty one.
            updated.unit = unit.isEmpty() ? QStringLiteral("個") : unit;
            updated.reorder_point = _reorder->value();
            updated.sale_warranty_days = _warranty->value();
            updated.track_serial = _track_serial->isChecked();
            // Assigned only if update() did not throw, so _item keeps describing the last stored
            // state.
            _item = _repositories.item.update(updated);
        });
    if (saved)
        accept();
}

// Retires the item by id alone; edits still pending in the form are not saved. The question shows
// the stored name, not the text in the name field. An item without an id has nothing to retire, so
// the call does nothing.
void ItemDialog::_deactivate()
{
    if (!_item.id)
        return;
    ConfirmOptions options;
    options.confirm_text = Tr::tr("停用此料件");
    if (!confirm_destructive(this, Tr::tr("確認停用"),
            fill_named(Tr::tr("確定要停用「{name}」嗎？\n停用後它不再出現在庫存清單，但出入庫歷史會完整保留。"),
                {{u"name", _item.name}}),
            options))
        return;
    const qint64 id = *_item.id;
    if (guard(lcItemDialog(), QStringLiteral("deactivating the item failed"),
            status_with(_status, Tr::tr("停用失敗：{error}")), [this, id] { _repositories.item.deactivate(id); }))
        accept();
}

}  // namespace tolvane
