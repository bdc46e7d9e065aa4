/*
 * Drives the stock-in form from SKU lookup to staged entries. The SKU text goes through the
 * picker, whose answer lands in _on_sku_resolved and switches the form between restock and new
 * item. _collect_form_as_entry turns the widgets into an entry for the staging,
 * _fill_form_from_entry does the reverse, and commit_purchase stores it. The handlers share
 * _restock_mode, _resolved_item_id and _auto_sku_value, which decide whether the item editors may
 * be cleared, which item's past costs apply and whether the SKU shown is still the form's own
 * proposal.
 */
#include "ui/stock_entry/purchase_view.h"

#include "db/entries/purchase_serials.h"
#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/money.h"
#include "services/text_rules.h"
#include "stores/sku_policy_store.h"
#include "ui/kit/form_limits.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/photos/photo_inbox.h"
#include "ui/photos/photo_upload.h"
#include "ui/stock_entry/batch_staging.h"
#include "ui/stock_entry/entry_support.h"
#include "ui/stock_entry/item_picker.h"
#include "ui/stock_entry/purchase/sku_numbering.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/photo_strip.h"
#include "ui/widgets/sections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTime>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPurchaseView, "ui.views.purchase")

namespace tolvane {

namespace {

// The macro fixes the translation context to the bare name PurchaseView, while the tr() that
// Q_OBJECT gives the class uses its namespace-qualified name. A string moved from one to the other
// is looked up in another context and loses its translation.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PurchaseView)
};

constexpr int FOOTER_GAP = 16;

// Refills an option combo with remembered values, keeping the text typed.
void refill_values(QComboBox *combo, const QList<QString> &values)
{
    const QString text = combo->currentText();
    // Clearing wipes the text and adding to an empty combo selects its first value, so both would
    // look like user changes to connected handlers. The text saved above is put back before the
    // blocker ends.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(values);
    combo->setCurrentText(text);
}

}  // namespace

PurchaseView::PurchaseView(Repositories &repos, QWidget *parent)
    : QWidget(parent)
    , _repos(repos)
    , _photo_sources {.phone =
                          [this](QWidget *parent_widget, const std::function<void(const QString &)> &on_photo) {
                              PhotoUploadDialog *dialog
                                  = open_photo_upload(parent_widget, QString(KIND_PENDING), 0, &_repos, on_photo);
                              const int received = dialog->received_count();
                              // Late photos already posted still reach on_photo before it goes.
                              dialog->deleteLater();
                              return received;
                          },
          .inbox =
              [](QWidget *parent_widget) {
                  return pick_from_inbox(parent_widget);
              }}
{
    // The callbacks capture this and read the members when called, so _status may be created after
    // the staging. The staging itself must exist before the layout asks for its edit buttons and
    // before _fill_auto_sku walks its entries.
    _batch = new BatchStaging<PurchaseEntry>(this,
        {.columns = {{Tr::tr("SKU")}, {Tr::tr("品名"), true}, {Tr::tr("數量")}, {Tr::tr("單價")}, {Tr::tr("倉庫")}},
            .noun = Tr::tr("進貨"),
            .success_hint = Tr::tr("需要條碼標籤請到「標籤列印」。")},
        {.collect = [this] { return _collect_form_as_entry(); },
            // The lists and completers reload once after the submit (its data
            // change), never here: the entry is stored once this returns.
            .commit = [this](const PurchaseEntry &entry) { commit_purchase(_repos, entry); },
            .cells =
                [](const PurchaseEntry &entry) {
                    // The cells follow the order of the columns above. A unit cost of exactly 0 is
                    // shown as a dash, not as an amount.
                    return QStringList {entry.sku, entry.name, QString::number(entry.quantity),
                        entry.unit_cost == 0.0 ? PLACEHOLDER_DASH : format_amount(entry.unit_cost),
                        entry.warehouse_name};
                },
            .fill = [this](const PurchaseEntry &entry) { _fill_form_from_entry(entry); },
            .clear = [this] { _clear_form_for_next_batch_entry(); },
            .focus = [this] { _focus_sku(); },
            .status = [this](const QString &message, bool ok) { set_status(_status, message, ok); },
            .entry_label =
                [](const PurchaseEntry &entry) {
                    // The name can be blank, because _collect_form_as_entry accepts a stored SKU
                    // without one; the SKU then labels the row.
                    return entry.name.isEmpty() ? entry.sku : entry.name;
                }});

    _status = entry_status_label();

    // The builders create the controls that the rest of the constructor uses: _sku for the picker,
    // the combos for _populate_combos and the serial box for _on_sku_resolved. They must run
    // before those steps.
    Card *item_card = build_item_group(*this);
    Card *purchase_card = build_purchase_group(*this);
    align_label_columns({item_card->findChild<QFormLayout *>(), purchase_card->findChild<QFormLayout *>()});
    Card *serial_card = build_serial_group(*this);
    Card *photo_card = build_photo_group(*this);
    _serial_section = titled_section(Tr::tr("逐台序號"), serial_card,
        {.help_text = Tr::tr("此料件逐台追蹤（如手機 / 電腦）：SKU 是「商品型號」、序號 / IMEI 是「個別那一台」。"
                             "請把每台的序號 / IMEI 一行一個輸入，或用條碼槍逐台掃入（掃完自動換行），"
                             "台數需與進貨數量一致。日後出貨挑該台、送修掃碼自動判保。")});
    _serial_section->hide();
    QWidget *photo_section = titled_section(Tr::tr("到貨照片"), photo_card,
        {.help_text = Tr::tr("選擇性附上到貨驗收照片（箱損 / 數量 / 瑕疵舉證）；加入暫存後跟著該筆進貨，"
                             "送出時綁定到這次進貨紀錄，日後可在掃碼查詢 / 出入庫紀錄調閱。\n"
                             "• 「用手機拍照上傳」：掃 QR code 當場用手機拍，手機與電腦要連同一個 Wi-Fi。\n"
                             "• 「從收件匣選」：挑手機先傳到收件匣、還沒指派的照片。")});

    _save_as_new = secondary_button(Tr::tr("另存為新料件"));
    _save_as_new->hide();
    QPushButton *broom = clear_form_button(Tr::tr("清空表單"));
    lay_out_entry_page(this,
        {.sections = {titled_section(Tr::tr("料件資料"), item_card), titled_section(Tr::tr("本次進貨"), purchase_card),
             _serial_section, photo_section},
            .edit_buttons = _batch->edit_buttons(),
            .add_batch = [this](QBoxLayout *column) { _batch->add_to_layout(column); },
            .broom = broom,
            .status = _status,
            .leading = {_save_as_new},
            .footer_gap = FOOTER_GAP,
            .stretch_below = true});

    _picker = new ItemPicker(repos, _sku);
    build_name_completer(*this);
    // Connected before the first _check_sku below, so the answer for the opening proposal also
    // reaches _on_sku_resolved.
    connect(_picker, &ItemPicker::item_resolved, this,
        [this](const std::optional<Item> &item) { _guard([this, item] { _on_sku_resolved(item); }); });
    connect(_save_as_new, &QPushButton::clicked, this, [this] { _guard([this] { _on_save_as_new(); }); });
    connect(broom, &QPushButton::clicked, this, [this] { _guard([this] { _clear_form(); }); });

    // The combos are filled first, since the remembered texts are set on top of them and a
    // template SKU reads the supplier and category. The lookup comes last because it needs the
    // proposed SKU.
    _populate_combos();
    _apply_remembered_defaults();
    _fill_auto_sku();
    _check_sku();
    // Until this is set, _maybe_refresh_template_sku returns at once, so change signals raised
    // while the form is being filled propose no further SKU.
    _ready = true;
    _refresh = new LazyRefresh(this, [this] { _guard([this] { _reload(); }); });
}

void PurchaseView::refresh_data()
{
    _refresh->request();
}

void PurchaseView::stage_and_submit()
{
    if (_batch->add_current())
        _batch->submit();
}

void PurchaseView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // _populate_combos leaves the warehouse combo out, so it is refilled here and in _reload. The
    // guard sends a failure to the status line, and the SKU field still gets the focus.
    _guard([this] { populate_warehouse_combo(_warehouse, _repos); });
    _focus_sku();
}

void PurchaseView::_focus_sku()
{
    // Selected, so a scan replaces the proposed SKU instead of adding to it.
    focus_for_scan(_sku);
}

void PurchaseView::_guard(const std::function<void()> &body)
{
    guard(lcPurchaseView(), QStringLiteral("進貨畫面操作失敗"), _status, body);
}

void PurchaseView::_reload()
{
    _populate_combos();
    populate_warehouse_combo(_warehouse, _repos);
    _picker->reload();
    // A staged row being edited keeps what it shows, or "update" would store
    // the fresh proposal and the remembered defaults in it.
    if (_batch->editing_index())
        return;
    // With no row being edited, the unit, location, operator and SKU are set afresh, and the
    // lookup then settles whether that SKU is already stored.
    _apply_remembered_defaults();
    _fill_auto_sku();
    _check_sku();
}

void PurchaseView::_populate_combos()
{
    {
        QList<QString> names;
        for (const Category &category : _repos.category.list_all())
            names << category.name;
        refill_values(_category, names);
    }
    {
        // The selection is remembered by id, not by row, because the rows can move when the list
        // is read again.
        const std::optional<qint64> previous = _supplier_id();
        const QList<Partner> suppliers = _repos.partner.list_all(QString::fromLatin1(ROLE_SUPPLIER));
        // Without the blocker the refill would pass for a change of supplier, and
        // _on_supplier_changed can overwrite both the cost and the proposed SKU.
        const QSignalBlocker blocker(_supplier);
        _supplier->clear();
        _supplier->addItem(Tr::tr("（不指定）"), QVariant());
        for (const Partner &supplier : suppliers)
            _supplier->addItem(supplier.name, *supplier.id);
        // Row 0 is the "not specified" entry. If supplier 7 moved from row 3 to row 4, findData
        // gives 4; if it is no longer listed, findData gives -1 and the selection falls back to
        // row 0.
        const int index = previous ? _supplier->findData(*previous) : 0;
        _supplier->setCurrentIndex(index >= 0 ? index : 0);
    }
    refill_values(_unit, _repos.field_option.list_values(FIELD_UNIT));
    refill_values(_location, _repos.field_option.list_values(FIELD_LOCATION));
    refill_values(_operator, _repos.field_option.list_values(FIELD_OPERATOR));
}

// A field with no remembered value is emptied, so text typed in these three combos does not
// survive this call. Supplier and category are not touched.
void PurchaseView::_apply_remembered_defaults()
{
    _unit->setCurrentText(_repos.field_option.most_recent(FIELD_UNIT).value_or(QString()));
    _location->setCurrentText(_repos.field_option.most_recent(FIELD_LOCATION).value_or(QString()));
    _operator->setCurrentText(_repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString()));
}

// Each return leaves _sku and _auto_sku_value with the same text, empty or proposed.
// _maybe_refresh_template_sku relies on this to tell an untouched proposal from a SKU the user
// typed.
void PurchaseView::_fill_auto_sku()
{
    // Read afresh: a change saved in the SKU tab applies to the next proposal.
    const SkuPolicy policy = load_sku_policy();
    if (!policy.auto_fill()) {
        _sku->clear();
        _auto_sku_value.clear();
        return;
    }
    // Staged entries are not stored yet, so the numbering cannot find their SKUs in the database.
    // Without this set, a second staged item could be offered the SKU of the first.
    QSet<QString> reserved;
    for (const PurchaseEntry &entry : _batch->entries()) {
        if (!entry.sku.isEmpty())
            reserved.insert(entry.sku);
    }
    QString sku;
    if (policy.mode == SkuPolicy::TEMPLATE) {
        sku = render_template_sku(_repos, policy.template_text, _supplier_id(), _category->currentText(), reserved);
    } else {
        // Caught here so that callers can go on: the clear methods call this first and still have
        // the other fields to reset. The template branch needs no catch, as render_template_sku
        // returns empty text on failure.
        try {
            sku = _repos.item.next_auto_sku(policy.prefix, policy.sequential(), reserved);
        } catch (const RuntimeError &error) {
            _sku->clear();
            _auto_sku_value.clear();
            set_status(_status, error.message(), false);
            return;
        }
    }
    _sku->setText(sku);
    _auto_sku_value = sku;
}

void PurchaseView::_maybe_refresh_template_sku()
{
    // A restocked item keeps its SKU, and so does a form whose SKU was typed or scanned. An empty
    // proposal still counts as untouched, so a template that gave nothing is tried again once a
    // supplier or category is chosen.
    if (!_ready || _restock_mode || _sku->text() != _auto_sku_value)
        return;
    // The other modes take neither supplier nor category, so a change of either cannot alter their
    // proposal.
    if (load_sku_policy().mode != SkuPolicy::TEMPLATE)
        return;
    _fill_auto_sku();
    _check_sku();
}

void PurchaseView::_check_sku()
{
    _picker->resolve();
}

// Receives the picker's answer and sets the whole form to match: a stored item fills and locks the
// item editors, no item unlocks them. Both paths end in _set_track_serial, which brings the serial
// section in line with the box.
void PurchaseView::_on_sku_resolved(const std::optional<Item> &item)
{
    if (item) {
        // Set before _select_supplier below, because a supplier change makes _on_supplier_changed
        // look up the last cost of this very item.
        _resolved_item_id = item->id;
        {
            // Blocked because a category change may propose a new template SKU, which would
            // replace the one just resolved.
            const QSignalBlocker category_blocker(_category);
            std::optional<Category> category;
            if (item->category_id)
                category = _repos.category.get(*item->category_id);
            _category->setCurrentText(category ? category->name : QString());
        }
        _name->setText(item->name);
        _spec->setText(item->spec.value_or(QString()));
        _unit->setCurrentText(item->unit);
        _location->setCurrentText(item->location.value_or(QString()));
        _reorder->setValue(item->reorder_point);
        _warranty->setValue(item->sale_warranty_days);
        // Not blocked: if this changes the selection, _on_supplier_changed can put that supplier's
        // last cost for the item in the cost field.
        _select_supplier(item->default_supplier_id);
        {
            // The box is set silently, and _set_track_serial is called directly once the restock
            // state is complete.
            const QSignalBlocker blocker(_serial_box);
            _serial_box->setChecked(item->track_serial);
        }
        _set_locked(true);
        _restock_mode = true;
        _set_sku_status(
            fill_named(Tr::tr("● 補貨：已有「{name}」"), {{u"name", item->name}}), QStringLiteral("restock"));
        _save_as_new->show();
        _set_track_serial(item->track_serial);
        return;
    }
    // The editors are emptied only when leaving a restock, since they then hold the stored item's
    // data. A user who typed a name and goes from one unknown SKU to another keeps that name. The
    // test must come before _restock_mode is reset.
    if (_restock_mode)
        _clear_item_editors();
    _resolved_item_id.reset();
    _set_locked(false);
    _restock_mode = false;
    _set_sku_status(is_blank(_sku->text()) ? QString() : Tr::tr("○ 新料件"), QStringLiteral("new"));
    _save_as_new->hide();
    _set_track_serial(_serial_box->isChecked());
}

// Resets the item editors to those of an empty new item; supplier, quantity and prices stay. The
// serial box changes without its signal, so _track_serial and the serial section follow only when
// _set_track_serial runs, as it does at the end of _on_sku_resolved.
void PurchaseView::_clear_item_editors()
{
    _name->clear();
    _spec->clear();
    {
        const QSignalBlocker blocker(_category);
        _category->setCurrentText(QString());
    }
    _unit->setCurrentText(_repos.field_option.most_recent(FIELD_UNIT).value_or(QString()));
    _location->setCurrentText(_repos.field_option.most_recent(FIELD_LOCATION).value_or(QString()));
    _reorder->setValue(0);
    _warranty->setValue(0);
    const QSignalBlocker blocker(_serial_box);
    _serial_box->setChecked(false);
}

void PurchaseView::_set_locked(bool locked)
{
    // The SKU and the fields of the purchase itself are not in this list, so a restock can still
    // change quantity, cost, supplier and warehouse, and another SKU can be entered.
    const QList<QWidget *> editors {_name, _spec, _category, _unit, _location, _reorder, _warranty, _serial_box};
    for (QWidget *editor : editors)
        editor->setEnabled(!locked);
}

void PurchaseView::_set_sku_status(const QString &text, const QString &state)
{
    _sku_status->setText(text);
    // A style sheet rule on a dynamic property is not evaluated again when the property changes,
    // so the label must be repolished to take its new look.
    _sku_status->setProperty("state", state);
    repolish(_sku_status);
}

void PurchaseView::_on_template_picked(const QString &sku)
{
    // The SKU is looked up again; if the item is no longer stored, the form stays as it is.
    const std::optional<Item> item = _repos.item.get_by_sku(sku);
    if (!item)
        return;
    _sku->setText(item->sku);
    // Text set from code does not count as finished editing in a QLineEdit, so the lookup is
    // started explicitly. The message follows it and so describes the mode already entered.
    _check_sku();
    set_status(_status,
        fill_named(Tr::tr("已選既有料件「{name}」→ 進入補貨模式。若要以它為樣本建立新料件,請按「另存為新料件」。"),
            {{u"name", item->name}}),
        true);
}

// Turns the restocked item into a sample: its data stays in the now unlocked editors and only the
// SKU is replaced, by a proposal or by empty text when auto fill is off.
void PurchaseView::_on_save_as_new()
{
    if (!_restock_mode)
        return;
    _set_locked(false);
    // Must be reset before the next lookup: _on_sku_resolved empties the editors when it finds no
    // item while this is still true, and the sample data would be lost.
    _restock_mode = false;
    // The new item has no history: a supplier change must not take the sample's costs.
    _resolved_item_id.reset();
    _fill_auto_sku();
    _set_sku_status(Tr::tr("○ 新料件（以現有為樣本）"), QStringLiteral("new"));
    _save_as_new->hide();
    _name->setFocus();
    _name->selectAll();
    set_status(_status, Tr::tr("已切為新料件登錄 —— 微調品名 / SKU 以與原料件區隔。"), true);
}

// Refreshes a template SKU, then fills in what this supplier last charged for the stored item. If
// that was 120, the cost becomes 120; with no earlier purchase, no supplier or a new item, the
// cost on the form stays.
void PurchaseView::_on_supplier_changed()
{
    _maybe_refresh_template_sku();
    const std::optional<qint64> supplier = _supplier_id();
    if (!_resolved_item_id || !supplier)
        return;
    if (const std::optional<double> cost = _repos.txn.last_cost_from_supplier(*_resolved_item_id, *supplier))
        _cost->setValue(*cost);
}

void PurchaseView::_set_track_serial(bool track)
{
    // This flag, not the box, decides whether _collect_form_as_entry reads the serials. Switching
    // it off also drops the serials typed, so none of them can reappear for a later item.
    _track_serial = track;
    _serial_section->setVisible(track);
    if (!track)
        _serial_edit->clear();
    else
        _update_serial_count();
}

void PurchaseView::_on_track_serial_toggled(bool checked)
{
    // For a stored item its own tracking setting stands, even when _fill_form_from_entry changes
    // the box.
    if (_restock_mode)
        return;
    _set_track_serial(checked);
}

// Compares the serials typed with the quantity: 3 serials for a quantity of 5 show as a warning, 5
// for 5 as ok. This is only a display; the check on staging is in _collect_serials.
void PurchaseView::_update_serial_count()
{
    const int count = int(_parsed_serials().size());
    const int need = _quantity->value();
    _serial_count->setText(fill_named(Tr::tr("已輸入 {count} 台 / 需 {need} 台"),
        {{u"count", QString::number(count)}, {u"need", QString::number(need)}}));
    _serial_count->setProperty("state", count == need ? QStringLiteral("ok") : QStringLiteral("warn"));
    repolish(_serial_count);
}

QStringList PurchaseView::_parsed_serials() const
{
    // Both the count label and the collected entry use this parse, so they agree on what counts as
    // one serial.
    return parse_serials(_serial_edit->toPlainText());
}

QStringList PurchaseView::_collect_serials()
{
    return validate_serials(_repos, _parsed_serials(), _quantity->value());
}

// Reads the form into an entry without changing any control. Bad input throws ValidationError, so
// an entry is returned only when the checks have passed and the user's input is still there to
// correct.
PurchaseEntry PurchaseView::_collect_form_as_entry()
{
    const QString sku = trimmed_text(_sku->text());
    if (sku.isEmpty())
        throw ValidationError(Tr::tr("請輸入 SKU（條碼編號）"));
    // Measured on the trimmed SKU, and a length equal to the limit passes. QString::size would
    // count a character outside the basic plane as two.
    if (const qsizetype length = code_point_count(sku); length > MAX_SKU_LENGTH) {
        throw ValidationError(
            fill_named(Tr::tr("SKU 不可超過 {limit} 個字元（目前 {length} 個）—— 過長會印出難掃的條碼。"),
                {{u"limit", QString::number(MAX_SKU_LENGTH)}, {u"length", QString::number(length)}}));
    }
    const QString name = trimmed_text(_name->text());
    // A blank name is accepted only for a SKU that is stored right now, which is asked of the
    // database instead of relying on _restock_mode. The query runs only when the name is blank.
    if (name.isEmpty() && !_repos.item.get_by_sku(sku))
        throw ValidationError(Tr::tr("新料件必須填寫品名"));
    QStringList serials;
    if (_track_serial)
        serials = _collect_serials();
    const qint64 warehouse_id = selected_warehouse_id(_warehouse);

    PurchaseEntry entry;
    entry.sku = sku;
    entry.name = name;
    entry.spec = trimmed_text(_spec->text());
    entry.category = trimmed_text(_category->currentText());
    const QString unit = trimmed_text(_unit->currentText());
    entry.unit = unit.isEmpty() ? QStringLiteral("個") : unit;
    entry.location = trimmed_text(_location->currentText());
    entry.reorder_point = _reorder->value();
    entry.quantity = _quantity->value();
    entry.unit_cost = _cost->value();
    entry.unit_sell_price = _sell_price->value();
    entry.supplier_id = _supplier_id();
    entry.supplier_name = _supplier->currentText();
    entry.reference_no = trimmed_text(_reference->text());
    entry.operator_ = trimmed_text(_operator->currentText());
    entry.note = trimmed_text(_note->text());
    entry.warehouse_id = warehouse_id;
    entry.warehouse_name = _warehouse->currentText();
    entry.sale_warranty_days = _warranty->value();
    entry.track_serial = _serial_box->isChecked();
    entry.serial_nos = serials;
    entry.photo_paths = _photos->paths();
    return entry;
}

// Puts a staged entry back in the form for editing. The order matters, because the lookup and the
// supplier change both write into fields that are set later.
void PurchaseView::_fill_form_from_entry(const PurchaseEntry &entry)
{
    _sku->setText(entry.sku);
    // Resolved first: for a stored SKU this fills and locks the editors with the item's data, and
    // the staged values below then replace it. Setting values from code also works on locked
    // editors.
    _check_sku();
    _name->setText(entry.name);
    _spec->setText(entry.spec);
    {
        const QSignalBlocker blocker(_category);
        _category->setCurrentText(entry.category);
    }
    _unit->setCurrentText(entry.unit);
    _location->setCurrentText(entry.location);
    _reorder->setValue(entry.reorder_point);
    _quantity->setValue(entry.quantity);
    _sell_price->setValue(entry.unit_sell_price);
    // If the warehouse is no longer listed, the combo keeps its current selection.
    if (const int index = _warehouse->findData(entry.warehouse_id); index >= 0)
        _warehouse->setCurrentIndex(index);
    _select_supplier(entry.supplier_id);
    _cost->setValue(entry.unit_cost);  // after the supplier: the staged cost, not its last one
    _reference->setText(entry.reference_no);
    _operator->setCurrentText(entry.operator_);
    _note->setText(entry.note);
    _warranty->setValue(entry.sale_warranty_days);
    // Left unblocked so that, for a new item, the toggle handler opens or closes the serial
    // section. _track_serial is therefore read only after this line.
    _serial_box->setChecked(entry.track_serial);
    if (_track_serial)
        _serial_edit->setPlainText(entry.serial_nos.join(QLatin1Char('\n')));
    _photos->set_paths(entry.photo_paths);
}

// Prepares the form for another entry of the same delivery: supplier, warehouse, operator and the
// status message stay, while item data, quantity, prices, reference, note and photos are reset.
void PurchaseView::_clear_form_for_next_batch_entry()
{
    _fill_auto_sku();
    _clear_item_editors();
    _quantity->setValue(1);
    _cost->setValue(0);
    _sell_price->setValue(0);
    _reference->clear();
    _note->clear();
    _photos->clear();
    // Already false when the lookup answers, so an unknown SKU does not clear the item editors a
    // second time.
    _restock_mode = false;
    _set_locked(false);
    _check_sku();
    _focus_sku();
}

// Goes further than _clear_form_for_next_batch_entry: the supplier returns to "not specified", the
// operator to the remembered one, and the status line is emptied. The warehouse stays selected.
void PurchaseView::_clear_form()
{
    _fill_auto_sku();
    _clear_item_editors();
    _quantity->setValue(1);
    _cost->setValue(0);
    _sell_price->setValue(0);
    {
        // Blocked so that resetting the supplier does not trigger another template proposal on top
        // of the one made above.
        const QSignalBlocker blocker(_supplier);
        _supplier->setCurrentIndex(0);
    }
    _reference->clear();
    _operator->setCurrentText(_repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString()));
    _note->clear();
    _photos->clear();
    set_status(_status, QString(), true);
    _restock_mode = false;
    _set_locked(false);
    _check_sku();
    _focus_sku();
}

void PurchaseView::_on_phone_upload()
{
    // Each photo joins the strip through the callback as it arrives; the returned number serves
    // only the message. With none received, the status line keeps its text.
    const int received = _photo_sources.phone(this, [this](const QString &path) { _add_phone_photo(path); });
    if (received > 0) {
        set_status(_status,
            fill_named(
                Tr::tr("已從手機收到 {count} 張照片，送出後綁定這筆進貨"), {{u"count", QString::number(received)}}),
            true);
    }
}

void PurchaseView::_add_phone_photo(const QString &path)
{
    // An inbox copy of the program's own: rotating it touches no user file.
    _photos->add_path(path,
        fill_named(Tr::tr("手機上傳 · {time}"), {{u"time", QTime::currentTime().toString(QStringLiteral("HH:mm"))}}),
        true);
}

void PurchaseView::_on_pick_from_inbox()
{
    const QStringList chosen = _photo_sources.inbox(this);
    if (chosen.isEmpty())
        return;
    for (const QString &path : chosen) {
        // Read while path still names the file in the inbox; claim_staged returns the path that
        // the strip uses from then on.
        const qint64 uploaded_at = photo_mtime(path);
        _photos->add_path(claim_staged(path), staged_label(uploaded_at), true);
    }
    set_status(_status,
        fill_named(
            Tr::tr("已從收件匣加入 {count} 張照片，送出後綁定這筆進貨"), {{u"count", QString::number(chosen.size())}}),
        true);
}

std::optional<qint64> PurchaseView::_supplier_id() const
{
    return selected_id(_supplier);
}

// No supplier, or one no longer listed, selects row 0. Signals are not blocked, so a changed
// selection runs _on_supplier_changed, and a caller that wants its own cost must set it
// afterwards.
void PurchaseView::_select_supplier(std::optional<qint64> supplier_id)
{
    const int index = supplier_id ? _supplier->findData(*supplier_id) : 0;
    _supplier->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace tolvane
