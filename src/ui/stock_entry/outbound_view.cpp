/*
 * Builds the stock-out screen and turns its form into staged entries that are written when the
 * batch is submitted. A resolved SKU arrives through the item card in _on_item_resolved, which
 * sets up serial picking, reads the stock of the chosen warehouse and suggests a price for a sale.
 * The staging hooks call back into _collect_entry, _fill_form_from_entry and _reset_inputs.
 * _track_serial, _available_qty and _serial_source_id belong to the item last resolved, so the
 * item should change only through a resolution or _reset_inputs, which keep them in step.
 */
#include "ui/stock_entry/outbound_view.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/customer_profile.h"
#include "services/text_rules.h"
#include "ui/kit/form_limits.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/stock_entry/batch_staging.h"
#include "ui/stock_entry/entry_support.h"
#include "ui/stock_entry/item_card.h"
#include "ui/stock_entry/item_picker.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/choice_model.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/sections.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcOutboundView, "ui.views.outbound")

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(OutboundView)
};

constexpr int SERIAL_LIST_HEIGHT = 160;
// Holds the unit's id. The row's text is the serial number, which scans are compared with.
constexpr int SERIAL_ID_ROLE = Qt::UserRole;
// The work-order combo's width in characters: an order number and a name.
constexpr int WORK_ORDER_CHARACTERS = 24;
// These are the kind combo's item data, so the logic does not depend on the translated captions.
const QString KIND_SALE = QStringLiteral("sale");
const QString KIND_SCRAP = QStringLiteral("scrap");

// The open and repairing orders, newest first, each with its customer's name
// when known (retired customers included).
std::vector<Choice> read_work_order_choices(Repositories &reader)
{
    // Runs on the load's worker, so it uses only the reader it is given and touches no widget or
    // view member.
    const QList<WorkOrderLabel> orders
        = reader.work_order.list_labels({WorkOrderStatus::OPEN, WorkOrderStatus::REPAIRING});
    std::vector<Choice> choices;
    choices.reserve(static_cast<size_t>(orders.size()));
    for (const WorkOrderLabel &order : orders)
        choices.push_back({order.order_no, order.id, {}, order.customer});
    return choices;
}

}  // namespace

// The screen's own signals are connected only after the combos are filled, so the first fill runs
// no handler. The status label is made in the initializer list because both the batch and the card
// need it.
OutboundView::OutboundView(Repositories &repos, QWidget *parent)
    : QWidget(parent)
    , _repos(repos)
    , _today([] { return QDate::currentDate(); })
    , _warehouse(warehouse_combo(repos))
    , _kind(pick_combo())
    , _quantity(new QSpinBox)
    , _price(new QDoubleSpinBox)
    , _work_order(pick_combo())
    , _customer(option_combo())
    , _contact(value_label())
    , _reference(new QLineEdit)
    , _operator(option_combo())
    , _note(new QLineEdit)
    , _serial_scan(new QLineEdit)
    , _serial_list(new QListWidget)
    , _serial_caption(new QLabel)
    , _status(entry_status_label())
{
    // The hooks reach _card through this, which is not assigned until further down, so none of
    // them may run before that.
    _batch = new BatchStaging<OutboundEntry>(this,
        {.columns = {{Tr::tr("SKU")}, {Tr::tr("品名"), true}, {Tr::tr("類型")}, {Tr::tr("數量")}, {Tr::tr("倉庫")}},
            .noun = Tr::tr("出庫")},
        {.collect = [this] { return _collect_entry(); },
            .commit =
                [this](const OutboundEntry &entry) {
                    // The date is read at commit, not at staging: an entry staged before midnight
                    // and submitted after it is written with the new day.
                    commit_outbound(_repos, entry, _today().toString(QStringLiteral("yyyy-MM-dd")));
                    // Stored already: a failing refill must not keep the entry
                    // staged, or a resubmit would sell it twice.
                    guard_log(lcOutboundView(), QStringLiteral("操作人員與客戶清單重新載入失敗"), [this] {
                        _populate_operator_combo();
                        _populate_customer_combo();
                    });
                },
            .cells =
                [](const OutboundEntry &entry) {
                    // One text for each of the five columns above, in the same order.
                    return QStringList {entry.sku, entry.name, entry.is_sale ? Tr::tr("出貨 / 領用") : Tr::tr("報廢"),
                        QString::number(entry.quantity), entry.warehouse_name};
                },
            .fill = [this](const OutboundEntry &entry) { _fill_form_from_entry(entry); },
            .clear = [this] { _reset_inputs(); },
            .focus = [this] { _card->focus_sku(); },
            .status = [this](const QString &message, bool ok) { set_status(_status, message, ok); },
            .entry_label =
                [](const OutboundEntry &entry) {
                    return entry.name.isEmpty() ? entry.sku : entry.name;
                }});

    _card = new ItemCard(repos,
        {.sku_placeholder = Tr::tr("掃描或輸入要出庫的料件 SKU / 品名，按 Enter"),
            .stock_label = Tr::tr("目前庫存"),
            .stock_name = QStringLiteral("stockValue"),
            .not_found = Tr::tr("查無此 SKU「{sku}」，無法出庫。"),
            .status = _status,
            .category = &lcOutboundView(),
            .resolved = [this] {
                _on_item_resolved();
            }});
    _warehouse->setObjectName(QStringLiteral("warehouseCombo"));
    _kind->setObjectName(QStringLiteral("kindCombo"));
    // The sale kind must stay in row 0, which _reset_inputs selects as the default.
    _kind->addItem(Tr::tr("出貨 / 領用"), KIND_SALE);
    _kind->addItem(Tr::tr("報廢"), KIND_SCRAP);
    _quantity->setObjectName(QStringLiteral("quantitySpin"));
    // The minimum is 1, so the spin box cannot show that no serial is ticked; _on_serial_ticked
    // and _collect_entry deal with that case.
    _quantity->setRange(1, MAX_QTY);
    flat_spinbox(_quantity);
    _price->setObjectName(QStringLiteral("priceSpin"));
    _price->setDecimals(2);
    _price->setRange(0, MAX_PRICE);
    flat_spinbox(_price);
    _work_order->setObjectName(QStringLiteral("workOrderCombo"));
    // Thousands of open orders: read on a worker, never measured row by row.
    _work_orders = use_choice_model(_work_order, WORK_ORDER_CHARACTERS);
    _work_orders->set_detail_separator(QStringLiteral(" — "));
    _customer->setObjectName(QStringLiteral("customerCombo"));
    _contact->setObjectName(QStringLiteral("contactValue"));
    _reference->setObjectName(QStringLiteral("referenceEdit"));
    _reference->setPlaceholderText(Tr::tr("出貨單號等，可留空"));
    _operator->setObjectName(QStringLiteral("operatorCombo"));
    _note->setObjectName(QStringLiteral("noteEdit"));
    _serial_scan->setObjectName(QStringLiteral("serialScanEdit"));
    _serial_scan->setPlaceholderText(Tr::tr("掃描或輸入該台 IMEI / 序號，按 Enter 自動勾選"));
    _serial_list->setObjectName(QStringLiteral("serialList"));
    _serial_list->setFixedHeight(SERIAL_LIST_HEIGHT);
    _serial_caption->setObjectName(QStringLiteral("fieldCaption"));
    _serial_caption->setTextFormat(Qt::PlainText);

    auto *out_card = new Card;
    auto *out_form = new QFormLayout;
    configure_form(out_form);
    out_form->addRow(Tr::tr("出庫倉庫"), _warehouse);
    out_form->addRow(Tr::tr("異動類型"), _kind);
    out_form->addRow(required_label(Tr::tr("出庫數量")), _quantity);
    out_form->addRow(Tr::tr("售價（元）"), _price);
    out_form->addRow(Tr::tr("維修工單"), _work_order);
    out_form->addRow(Tr::tr("客戶"), _customer);
    out_form->addRow(Tr::tr("聯絡資訊"), _contact);
    out_form->addRow(Tr::tr("關聯單號"), _reference);
    out_form->addRow(Tr::tr("操作人員"), _operator);
    out_form->addRow(Tr::tr("備註"), _note);
    out_card->add_layout(out_form);
    // The item card does not expose its form, so it is looked up as a child to line up the labels
    // of both cards.
    align_label_columns({_card->findChild<QFormLayout *>(), out_form});

    auto *serial_card = new Card;
    serial_card->body()->setSpacing(GROUP_SPACING);
    serial_card->add_widget(_serial_scan);
    serial_card->add_widget(_serial_list);
    serial_card->add_widget(_serial_caption);
    _serial_section = titled_section(Tr::tr("挑選序號"), serial_card,
        {.help_text = Tr::tr("此料件逐台追蹤：SKU 是「商品型號」、序號 / IMEI 是「個別那一台」。"
                             "掃描每台的 IMEI / 序號條碼即自動勾選（或在下方清單手動打勾），出庫數量隨勾選台數；"
                             "日後客戶送修掃該序號即可自動判定是否在保。")});
    // An explicit hide() survives the showing of the parent, so the section stays away until
    // _set_track_serial shows it.
    _serial_section->hide();

    QPushButton *broom = clear_form_button(Tr::tr("清空表單"));
    lay_out_entry_page(this,
        {.sections
            = {titled_section(Tr::tr("料件"), _card), titled_section(Tr::tr("本次出庫"), out_card), _serial_section},
            .edit_buttons = _batch->edit_buttons(),
            .add_batch = [this](QBoxLayout *column) { _batch->add_to_layout(column); },
            .broom = broom,
            .status = _status});

    _populate_work_orders();
    _populate_customer_combo();
    _populate_operator_combo();
    _operator->setCurrentText(_repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString()));
    // No signal is connected yet, so the states that depend on the kind and the customer are set
    // by direct calls.
    _on_txn_type_changed();
    _sync_customer_info();

    // Wraps a handler so that an exception ends in the status line instead of leaving a Qt slot.
    // Only the pointer in what is captured, so pass a string literal. The wrapper takes no
    // arguments, and Qt drops those of the signal.
    const auto guarded = [this](const char *what, auto body) {
        return [this, what, body] {
            guard(lcOutboundView(), QString::fromUtf8(what), _status, body);
        };
    };
    connect(_warehouse, &QComboBox::currentIndexChanged, this,
        guarded("切換倉庫失敗", [this] { _on_warehouse_changed(); }));
    connect(_kind, &QComboBox::currentIndexChanged, this, guarded("切換類型失敗", [this] { _on_txn_type_changed(); }));
    connect(_quantity, &QSpinBox::valueChanged, this, guarded("檢查庫存失敗", [this] { _check_quantity(); }));
    // Fires for typed text as well as for setCurrentText, so the contact line follows every way
    // the customer can change while signals are not blocked.
    connect(
        _customer, &QComboBox::editTextChanged, this, guarded("讀取客戶資料失敗", [this] { _sync_customer_info(); }));
    // itemChanged also fires for changes made by code, which is why the bulk updates of the list
    // block its signals.
    connect(_serial_list, &QListWidget::itemChanged, this, guarded("勾選序號失敗", [this] { _on_serial_ticked(); }));
    connect(_serial_scan, &QLineEdit::returnPressed, this, guarded("掃描序號失敗", [this] { _on_scan_serial(); }));
    connect(broom, &QPushButton::clicked, this, guarded("清空表單失敗", [this] {
        _reset_inputs();
        set_status(_status, QString(), true);
    }));

    _refresh = new LazyRefresh(
        this, [this] { _reload(); }, LazyRefresh::ShowReload::Always);
}

void OutboundView::refresh_data()
{
    _refresh->request();
}

void OutboundView::stage_and_submit()
{
    // Nothing is submitted unless add_current returns true. submit then covers the whole batch,
    // including entries staged earlier.
    if (_batch->add_current())
        _batch->submit();
}

void OutboundView::_reload()
{
    _populate_work_orders();
    _populate_customer_combo();
    _populate_operator_combo();
    const std::optional<qint64> before = selected_id(_warehouse);
    populate_warehouse_combo(_warehouse, _repos);
    // The refill emits nothing: a fallback to another warehouse must be shown.
    if (selected_id(_warehouse) != before)
        _on_warehouse_changed();
    _card->picker()->reload_if_changed();
}

void OutboundView::_on_item_resolved()
{
    const std::optional<Item> &item = _card->item();
    // Comes before the early return, so that an unknown SKU also hides the serial list of the
    // previous item.
    _set_track_serial(item);
    if (!item) {
        _available_qty = 0;
        return;
    }
    _read_stock();
    // A scrap entry keeps its price at 0. For a sale, an item without a suggested price gets 0 as
    // well, rather than keeping the price of the item before it.
    if (_is_sale())
        _price->setValue(_repos.txn.latest_suggested_sell_price(*item->id).value_or(0.0));
    // Called directly because the quantity may not have changed while the stock behind it did. It
    // runs after the card has cleared the status line, so a shortage stays on show.
    _check_quantity();
}

void OutboundView::_on_warehouse_changed()
{
    if (!_card->item())
        return;
    _read_stock();
    _check_quantity();
}

void OutboundView::_read_stock()
{
    // The caller must have checked that there is an item, since both the query and show_stock
    // dereference it. Without a selected warehouse the stock counts as 0, and even a quantity of 1
    // is then reported as short.
    const std::optional<qint64> warehouse = selected_id(_warehouse);
    _available_qty = warehouse ? _repos.stock.quantity_at(*_card->item()->id, *warehouse) : 0;
    _card->show_stock(_available_qty);
}

void OutboundView::_check_quantity()
{
    if (!_card->item())
        return;
    // This only informs; _collect_entry does not consult _available_qty. With 3 in stock, 3 passes
    // and 4 shows the shortage. The passing case clears the status line, so code that changes the
    // quantity must set its own message afterwards.
    if (_quantity->value() > _available_qty) {
        set_status(_status,
            fill_named(Tr::tr("「{warehouse}」庫存不足：可出 {available}"),
                {{u"warehouse", _warehouse->currentText()}, {u"available", QString::number(_available_qty)}}),
            false);
    } else {
        set_status(_status, QString(), true);
    }
}

bool OutboundView::_is_sale() const
{
    // Whatever is not marked as scrap counts as a sale, including a combo without a selection.
    return _kind->currentData().toString() != KIND_SCRAP;
}

void OutboundView::_on_txn_type_changed()
{
    const bool sale = _is_sale();
    _work_order->setEnabled(sale);
    _customer->setEnabled(sale);
    _price->setEnabled(sale);
    // A sale only enables the fields. Scrap also empties them, and switching back does not restore
    // what they held, so values for a sale must be filled in after the kind is set.
    if (sale)
        return;
    _work_order->setCurrentIndex(0);
    _customer->setCurrentText(QString());
    _price->setValue(0);
}

void OutboundView::_set_track_serial(const std::optional<Item> &item)
{
    _track_serial = item && item->track_serial;
    _serial_section->setVisible(_track_serial);
    // Disabling stops only the user: _on_serial_ticked still sets the value from the number of
    // ticks.
    _quantity->setEnabled(!_track_serial);
    if (!_track_serial) {
        // Forgetting the source makes the next resolution read the units again, even for the same
        // item.
        _serial_source_id.reset();
        const QSignalBlocker blocker(_serial_list);
        _serial_list->clear();
        _update_serial_caption();
        return;
    }
    // Resolving the same item again must keep the ticks. _collect_entry resolves the SKU just
    // before it reads them, and a refill there would untick every unit.
    if (_serial_source_id != item->id)
        _fill_serial_list(*item->id);
}

void OutboundView::_fill_serial_list(qint64 item_id)
{
    // Read before the list is touched. If this throws, the old rows and _serial_source_id stay as
    // they were, so the next resolution of this item tries again.
    const QList<ItemSerial> units = _repos.serial.list_in_stock(item_id);
    {
        // The rows belong to the list from their construction, so each setter below would
        // otherwise emit itemChanged and run _on_serial_ticked on a half-built list.
        const QSignalBlocker blocker(_serial_list);
        _serial_list->clear();
        for (const ItemSerial &unit : units) {
            auto *row = new QListWidgetItem(unit.serial_no, _serial_list);
            // Without the selectable flag a row can only be ticked, so the tick is the single mark
            // of a picked unit.
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            row->setCheckState(Qt::Unchecked);
            row->setData(SERIAL_ID_ROLE, *unit.id);
        }
    }
    _serial_source_id = item_id;
    _update_serial_caption();
}

int OutboundView::_picked_count() const
{
    int picked = 0;
    for (int row = 0; row < _serial_list->count(); ++row)
        picked += _serial_list->item(row)->checkState() == Qt::Checked ? 1 : 0;
    return picked;
}

void OutboundView::_on_serial_ticked()
{
    // The quantity follows the ticks except at zero, which the spin box cannot hold. Ticking two
    // units gives 2, unticking one gives 1, and unticking the last leaves 1; _collect_entry then
    // refuses the empty choice.
    if (const int picked = _picked_count(); picked > 0)
        _quantity->setValue(picked);
    _update_serial_caption();
}

void OutboundView::_update_serial_caption()
{
    _serial_caption->setText(fill_named(Tr::tr("已挑 {picked} 台 / 在庫 {available} 台"),
        {{u"picked", QString::number(_picked_count())}, {u"available", QString::number(_serial_list->count())}}));
}

void OutboundView::_on_scan_serial()
{
    const QString code = trimmed_text(_serial_scan->text());
    if (code.isEmpty())
        return;
    // Readies the field for the next unit, whether or not this code was accepted.
    const auto done = [this] {
        _serial_scan->clear();
        _serial_scan->setFocus();
    };
    for (int row = 0; row < _serial_list->count(); ++row) {
        QListWidgetItem *unit = _serial_list->item(row);
        if (unit->text() != code)
            continue;
        // A repeated scan never unticks: scanning the same unit twice by accident leaves it
        // picked.
        if (unit->checkState() == Qt::Checked) {
            set_status(_status, fill_named(Tr::tr("序號「{code}」已勾選"), {{u"code", code}}), true);
        } else {
            // Tick first, report second. The tick can change the quantity and so run
            // _check_quantity, which would overwrite a message set before it.
            unit->setCheckState(Qt::Checked);
            set_status(_status, fill_named(Tr::tr("已勾選序號「{code}」"), {{u"code", code}}), true);
        }
        done();
        return;
    }
    // The list holds only units that were in stock when it was read. The lookup separates the
    // remaining cases: an unknown serial, a unit of another item, and a unit of this item that is
    // not in stock.
    const std::optional<ItemSerial> unit = _repos.serial.get_by_serial(code);
    if (!unit)
        set_status(_status, fill_named(Tr::tr("查無序號「{code}」"), {{u"code", code}}), false);
    else if (!_card->item() || unit->item_id != *_card->item()->id)
        set_status(_status, fill_named(Tr::tr("序號「{code}」屬其他料件，無法在此出庫"), {{u"code", code}}), false);
    else
        set_status(_status, unit_not_in_stock_message(code), false);
    done();
}

void OutboundView::_populate_work_orders()
{
    // An empty combo gets its unbound row at once, so index 0 exists for _on_txn_type_changed
    // before the worker answers. A filled one keeps its rows until the new ones arrive.
    if (_work_orders->rowCount() == 0)
        _show_work_orders({});
    _work_order_load.start(
        this, _repos, &read_work_order_choices,
        [this](std::vector<Choice> orders) { _show_work_orders(std::move(orders)); },
        report_failure_to(lcOutboundView(), QStringLiteral("工單清單載入失敗"), _status));
}

void OutboundView::_show_work_orders(std::vector<Choice> orders)
{
    // The choice at the moment the rows arrive, not when they were asked for.
    const std::optional<qint64> previous = selected_id(_work_order);
    // The row for no work order carries an invalid QVariant instead of an id and must stay first,
    // since index 0 is used as the default elsewhere.
    orders.insert(orders.begin(), Choice {Tr::tr("（不綁定工單）"), QVariant()});
    const QSignalBlocker blocker(_work_order);
    _work_orders->replace(std::move(orders));
    // Rows may have moved, so the choice is found again by id. If order 42 was chosen and is no
    // longer open or repairing, findData gives -1 and the unbound row is selected.
    const int selected = previous ? _work_order->findData(*previous) : 0;
    _work_order->setCurrentIndex(std::max(selected, 0));
}

void OutboundView::_populate_customer_combo()
{
    const QString text = _customer->currentText();
    // The blank first row lets the user choose no customer from the list.
    QStringList names {QString()};
    for (const Partner &partner : _repos.partner.list_all(QString::fromLatin1(ROLE_CUSTOMER)))
        names << partner.name;
    // Without this, clear() and the refill would run a customer lookup for each passing text. The
    // names are read beforehand, so a failed read leaves the combo untouched.
    const QSignalBlocker blocker(_customer);
    _customer->clear();
    _customer->addItems(names);
    _customer->setCurrentText(text);
}

void OutboundView::_populate_operator_combo()
{
    refill_operator_combo(_operator, _repos);
}

void OutboundView::_sync_customer_info()
{
    const QString text = _customer->currentText();
    const QString name = trimmed_text(text);
    // A blank name skips the query. A name that matches no partner is not an error here: the
    // summary gets nullopt together with the raw text.
    const std::optional<Partner> partner = name.isEmpty() ? std::nullopt : _repos.partner.get_by_name(name);
    _contact->setText(contact_summary(partner, text));
}

OutboundEntry OutboundView::_collect_entry()
{
    // The re-resolution would put the suggested price over a typed one.
    const double price = _price->value();
    // item_resolved is handled before resolve() returns, so _track_serial and the serial list
    // already match this SKU when they are read below. Text typed without Enter is therefore
    // covered too.
    const std::optional<Item> item = _card->picker()->resolve();
    _price->setValue(price);
    if (!item)
        throw ValidationError(Tr::tr("請先掃描或輸入有效的 SKU"));
    QList<qint64> serial_ids;
    if (_track_serial) {
        for (int row = 0; row < _serial_list->count(); ++row) {
            const QListWidgetItem *unit = _serial_list->item(row);
            if (unit->checkState() == Qt::Checked)
                serial_ids << unit->data(SERIAL_ID_ROLE).toLongLong();
        }
        if (serial_ids.isEmpty())
            throw ValidationError(Tr::tr("此料件逐台追蹤，請勾選要出庫的序號"));
        // Guards against units that are gone. If an entry with three serials is loaded back and
        // the list, read anew, lacks one of them, two rows are ticked while the quantity stays 3,
        // and staging is refused.
        if (serial_ids.size() != _quantity->value()) {
            throw ValidationError(fill_named(Tr::tr("勾選序號台數（{picked}）需與出庫數量（{quantity}）一致"),
                {{u"picked", QString::number(serial_ids.size())}, {u"quantity", QString::number(_quantity->value())}}));
        }
    }
    const qint64 warehouse_id = selected_warehouse_id(_warehouse);
    const bool sale = _is_sale();
    OutboundEntry entry;
    entry.item_id = *item->id;
    entry.sku = item->sku;
    entry.name = item->name;
    entry.is_sale = sale;
    entry.quantity = _quantity->value();
    // The price, the work order and the customer apply to a sale only; scrap gets neutral values
    // whatever the fields hold.
    entry.sell_price = sale ? _price->value() : 0.0;
    entry.work_order_id = sale ? selected_id(_work_order) : std::nullopt;
    entry.customer_name = sale ? trimmed_text(_customer->currentText()) : QString();
    entry.reference_no = trimmed_text(_reference->text());
    entry.operator_ = trimmed_text(_operator->currentText());
    entry.note = trimmed_text(_note->text());
    entry.warehouse_id = warehouse_id;
    // The name is stored with the entry so that the staging table can show it without a query.
    entry.warehouse_name = _warehouse->currentText();
    entry.serial_ids = serial_ids;
    return entry;
}

void OutboundView::_fill_form_from_entry(const OutboundEntry &entry)
{
    // setText emits neither textEdited nor editingFinished, so the completer stays closed and the
    // lookup has to be started by hand.
    _card->sku()->setText(entry.sku);
    _card->picker()->resolve();
    // The order matters from here on. Resolving may have put in a suggested price, and a switch to
    // scrap empties the sale fields, so the entry's own price and customer are set after both.
    _kind->setCurrentIndex(_kind->findData(entry.is_sale ? KIND_SALE : KIND_SCRAP));
    _quantity->setValue(entry.quantity);
    if (const int index = _warehouse->findData(entry.warehouse_id); index >= 0)
        _warehouse->setCurrentIndex(index);
    if (entry.is_sale) {
        _price->setValue(entry.sell_price);
        if (entry.work_order_id) {
            if (const int index = _work_order->findData(*entry.work_order_id); index >= 0)
                _work_order->setCurrentIndex(index);
        }
        _customer->setCurrentText(entry.customer_name);
    }
    _reference->setText(entry.reference_no);
    _operator->setCurrentText(entry.operator_);
    _note->setText(entry.note);
    if (_track_serial) {
        // Blocked so that the ticks cannot pull the quantity through partial counts after it was
        // set from the entry. Both states are written, because the list may still hold ticks from
        // before for the same item.
        const QSignalBlocker blocker(_serial_list);
        for (int row = 0; row < _serial_list->count(); ++row) {
            QListWidgetItem *unit = _serial_list->item(row);
            const bool picked = entry.serial_ids.contains(unit->data(SERIAL_ID_ROLE).toLongLong());
            unit->setCheckState(picked ? Qt::Checked : Qt::Unchecked);
        }
        // The blocked handler would have done this.
        _update_serial_caption();
    }
}

void OutboundView::_reset_inputs()
{
    // The item goes first: with none set, _check_quantity returns early, so resetting the quantity
    // below cannot report a shortage against the zeroed stock. The chosen warehouse is left alone.
    _card->reset();
    _available_qty = 0;
    _set_track_serial(std::nullopt);
    _kind->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits nothing when the kind is already a sale.
    _on_txn_type_changed();
    _quantity->setValue(1);
    // The sale branch of _on_txn_type_changed does not empty the sale fields, so they are cleared
    // one by one here.
    _price->setValue(0);
    _work_order->setCurrentIndex(0);
    _customer->setCurrentText(QString());
    _reference->clear();
    _operator->setCurrentText(_repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString()));
    _note->clear();
    _card->focus_sku();
}

}  // namespace tolvane
