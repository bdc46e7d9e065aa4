/*
 * Builds the form that stages stock transfers between two warehouses and commits them. ItemCard
 * resolves the item, the combos and spin box supply the rest, and _collect_entry turns the form
 * into a TransferEntry that BatchStaging holds until its commit callback runs. _available_qty
 * caches the item's stock in the source warehouse, so it has to be read again whenever the item or
 * the source changes. The checks made while typing only write to the status label and block
 * nothing.
 */
#include "ui/stock_entry/transfer_view.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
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
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/sections.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTransferView, "ui.views.transfer")

namespace tolvane {

namespace {

// Supplies tr() to code that needs the plain context "TransferView". The class's own tr() would
// look under its namespaced name, so renaming the context here loses the existing translations.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TransferView)
};

}  // namespace

TransferView::TransferView(Repositories &repos, QWidget *parent)
    : QWidget(parent)
    , _repos(repos)
    , _from(warehouse_combo(repos))
    , _to(warehouse_combo(repos))
    , _quantity(new QSpinBox)
    , _operator(option_combo())
    , _note(new QLineEdit)
    , _status(entry_status_label())
{
    // These callbacks read _card when they run, not when they are created. _card is still null
    // here, so none of them may be called before the assignment further down.
    _staging = new BatchStaging<TransferEntry>(this,
        {.columns = {{Tr::tr("SKU")}, {Tr::tr("品名"), true}, {Tr::tr("數量")}, {Tr::tr("來源 → 目的")}},
            .noun = Tr::tr("調撥")},
        {.collect = [this] { return _collect_entry(); },
            .commit =
                [this](const TransferEntry &entry) {
                    // Stays outside the guard, so a refused transfer throws out of the callback
                    // instead of being logged and passing for a success.
                    commit_transfer(_repos, entry);
                    // Stored already: a failing refill must not keep the entry
                    // staged, or a resubmit would move the stock twice.
                    guard_log(
                        lcTransferView(), QStringLiteral("操作人員清單重新載入失敗"), [this] { _refill_operators(); });
                },
            .cells =
                [](const TransferEntry &entry) {
                    return QStringList {entry.sku, entry.name, QString::number(entry.quantity),
                        entry.from_name + QStringLiteral(" → ") + entry.to_name};
                },
            .fill = [this](const TransferEntry &entry) { _fill_entry(entry); },
            .clear = [this] { _reset_inputs(); },
            .focus = [this] { _card->focus_sku(); },
            .status = [this](const QString &message, bool ok) { set_status(_status, message, ok); },
            .entry_label =
                [](const TransferEntry &entry) {
                    return entry.name.isEmpty() ? entry.sku : entry.name;
                }});

    // The status label is handed over by pointer value, which is why it is created in the
    // initializer list, before the card.
    _card = new ItemCard(repos,
        {.sku_placeholder = Tr::tr("掃描或輸入要調撥的料件 SKU / 品名，按 Enter"),
            .stock_label = Tr::tr("來源倉目前庫存"),
            .stock_name = QStringLiteral("sourceStockValue"),
            .not_found = Tr::tr("查無此 SKU「{sku}」，無法調撥。"),
            .status = _status,
            .category = &lcTransferView(),
            .resolved = [this] {
                _on_item_resolved();
            }});
    _from->setObjectName(QStringLiteral("fromCombo"));
    _to->setObjectName(QStringLiteral("toCombo"));
    _quantity->setObjectName(QStringLiteral("quantitySpin"));
    _quantity->setRange(1, MAX_QTY);
    flat_spinbox(_quantity);
    _operator->setObjectName(QStringLiteral("operatorCombo"));
    _note->setObjectName(QStringLiteral("noteEdit"));
    _note->setPlaceholderText(Tr::tr("調撥原因等，可留空"));

    auto *move_card = new Card;
    auto *move_form = new QFormLayout;
    configure_form(move_form);
    move_form->addRow(Tr::tr("來源倉"), _from);
    move_form->addRow(Tr::tr("目的倉"), _to);
    move_form->addRow(required_label(Tr::tr("調撥數量")), _quantity);
    move_form->addRow(Tr::tr("操作人員"), _operator);
    move_form->addRow(Tr::tr("備註"), _note);
    move_card->add_layout(move_form);
    align_label_columns({_card->findChild<QFormLayout *>(), move_form});

    QPushButton *broom = clear_form_button(Tr::tr("清空表單"));
    lay_out_entry_page(this,
        {.sections = {titled_section(Tr::tr("料件"), _card), titled_section(Tr::tr("本次調撥"), move_card)},
            .edit_buttons = _staging->edit_buttons(),
            .add_batch = [this](QBoxLayout *column) { _staging->add_to_layout(column); },
            .broom = broom,
            .status = _status});

    // Operators are filled before the reset, which then picks the most recent one. All three calls
    // come before the connects, so setting up the combos and the spin box triggers no check.
    _prefer_distinct_to();
    _refill_operators();
    _reset_inputs();

    // Qt does not support exceptions leaving a slot, so each handler body that may throw runs
    // inside guard.
    connect(_from, &QComboBox::currentIndexChanged, this, [this] {
        guard(lcTransferView(), QStringLiteral("切換來源倉失敗"), _status, [this] { _on_source_changed(); });
    });
    connect(_to, &QComboBox::currentIndexChanged, this,
        [this] { guard(lcTransferView(), QStringLiteral("檢查調撥失敗"), _status, [this] { _check_inputs(); }); });
    connect(_quantity, &QSpinBox::valueChanged, this,
        [this] { guard(lcTransferView(), QStringLiteral("檢查調撥失敗"), _status, [this] { _check_inputs(); }); });
    connect(broom, &QPushButton::clicked, this, [this] {
        guard(lcTransferView(), QStringLiteral("清空表單失敗"), _status, [this] {
            _reset_inputs();
            set_status(_status, QString(), true);
        });
    });

    _refresh = new LazyRefresh(
        this, [this] { _reload(); }, LazyRefresh::ShowReload::Always);
}

void TransferView::refresh_data()
{
    _refresh->request();
}

void TransferView::stage_and_submit()
{
    if (_staging->add_current())
        _staging->submit();
}

void TransferView::_reload()
{
    // The order matters: _prefer_distinct_to compares the two selections, so both warehouse combos
    // must be filled before it runs.
    _refill_operators();
    populate_warehouse_combo(_from, _repos);
    populate_warehouse_combo(_to, _repos);
    _prefer_distinct_to();
    // The refills emit nothing: show the stock of the source now selected.
    if (_card->item()) {
        _read_source_stock();
        _check_inputs();
    }
    _card->picker()->reload_if_changed();
}

// Moves the destination off the source when both show the same warehouse, by taking the first
// entry with a different id. With both on the first of three warehouses, the destination becomes
// the second. With fewer than two entries there is nothing to switch to, and the selection stays.
void TransferView::_prefer_distinct_to()
{
    if (_to->count() < 2 || selected_id(_to) != selected_id(_from))
        return;
    for (int index = 0; index < _to->count(); ++index) {
        if (_to->itemData(index) != _from->currentData()) {
            // Without the blocker the change would run _check_inputs, which overwrites the status
            // line.
            const QSignalBlocker blocker(_to);
            _to->setCurrentIndex(index);
            return;
        }
    }
}

void TransferView::_on_item_resolved()
{
    if (!_card->item()) {
        // Returns without calling _check_inputs, since that could clear a message the status line
        // is showing about the failed lookup.
        _available_qty = 0;
        return;
    }
    _read_source_stock();
    _check_inputs();
}

void TransferView::_on_source_changed()
{
    // With no item there is no stock to read, but the new source may now equal the destination, so
    // the check runs either way.
    if (_card->item())
        _read_source_stock();
    _check_inputs();
}

// Requires a resolved item with an id, as both are dereferenced unchecked; callers test
// _card->item() first. With no source selected the stock counts as 0.
void TransferView::_read_source_stock()
{
    const std::optional<qint64> source = selected_id(_from);
    _available_qty = source ? _repos.stock.quantity_at(*_card->item()->id, *source) : 0;
    _card->show_stock(_available_qty);
}

// Equal warehouses are reported before short stock, and only one message is shown. With 3
// available, a quantity of 5 gives the shortage message and 3 passes. Passing clears the status
// line, whatever it said before.
void TransferView::_check_inputs()
{
    if (selected_id(_from) && selected_id(_from) == selected_id(_to)) {
        set_status(_status, Tr::tr("來源倉與目的倉不能相同"), false);
        return;
    }
    if (_card->item() && _quantity->value() > _available_qty) {
        set_status(_status,
            fill_named(Tr::tr("「{warehouse}」庫存不足：可調 {available}"),
                {{u"warehouse", _from->currentText()}, {u"available", QString::number(_available_qty)}}),
            false);
        return;
    }
    set_status(_status, QString(), true);
}

// Resolves the item again instead of relying on the card's last result, and throws ValidationError
// when there is none. Warehouse names are stored beside the ids, so the staged list can show them
// without a lookup.
TransferEntry TransferView::_collect_entry()
{
    const std::optional<Item> item = _card->picker()->resolve();
    if (!item)
        throw ValidationError(Tr::tr("請先掃描或輸入有效的 SKU"));
    const qint64 from_id = selected_warehouse_id(_from);
    const qint64 to_id = selected_warehouse_id(_to);
    return TransferEntry {*item->id, item->sku, item->name, _quantity->value(), from_id, _from->currentText(), to_id,
        _to->currentText(), trimmed_text(_operator->currentText()), trimmed_text(_note->text())};
}

// Puts a staged entry back into the form. The item is resolved before the source is set, so that a
// source change finds an item whose stock it can read. A warehouse missing from the combo leaves
// the current selection alone.
void TransferView::_fill_entry(const TransferEntry &entry)
{
    _card->sku()->setText(entry.sku);
    _card->picker()->resolve();
    if (const int index = _from->findData(entry.from_id); index >= 0)
        _from->setCurrentIndex(index);
    if (const int index = _to->findData(entry.to_id); index >= 0)
        _to->setCurrentIndex(index);
    _quantity->setValue(entry.quantity);
    _operator->setCurrentText(entry.operator_);
    _note->setText(entry.note);
}

// Leaves both warehouses as they are, so the next transfer starts with the same pair. The operator
// becomes the most recently used one, or empty when there is none.
void TransferView::_reset_inputs()
{
    _card->reset();
    _available_qty = 0;
    {
        // Going back to 1 would otherwise emit valueChanged and let _check_inputs replace the
        // current status message.
        const QSignalBlocker blocker(_quantity);
        _quantity->setValue(1);
    }
    _note->clear();
    _operator->setCurrentText(_repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString()));
    _card->focus_sku();
}

void TransferView::_refill_operators()
{
    refill_operator_combo(_operator, _repos);
}

}  // namespace tolvane
