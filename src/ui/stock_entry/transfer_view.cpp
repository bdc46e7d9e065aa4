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

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TransferView)
};

QString display_name(const Item &item)
{
    return item.is_active ? item.name : fill_named(Tr::tr("{name}（已停用）"), {{u"name", item.name}});
}

QString spec_text(const Item &item)
{
    return item.spec && !item.spec->isEmpty() ? *item.spec : PLACEHOLDER_DASH;
}

}  // namespace

TransferView::TransferView(Repositories &repos, QWidget *parent)
    : QWidget(parent)
    , _repos(repos)
    , _sku(new QLineEdit)
    , _name(value_label())
    , _spec(value_label())
    , _stock(value_label())
    , _from(warehouse_combo(repos))
    , _to(warehouse_combo(repos))
    , _quantity(new QSpinBox)
    , _operator(option_combo())
    , _note(new QLineEdit)
    , _status(new QLabel)
{
    _staging = new BatchStaging<TransferEntry>(this,
        {.columns = {{Tr::tr("SKU")}, {Tr::tr("品名"), true}, {Tr::tr("數量")}, {Tr::tr("來源 → 目的")}},
            .noun = Tr::tr("調撥")},
        {.collect = [this] { return _collect_entry(); },
            .commit =
                [this](const TransferEntry &entry) {
                    _commit_entry(_repos, entry);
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
            .status = [this](const QString &message, bool ok) { set_status(_status, message, ok); },
            .entry_label =
                [](const TransferEntry &entry) {
                    return entry.name.isEmpty() ? entry.sku : entry.name;
                }});

    _sku->setObjectName(QStringLiteral("skuEdit"));
    _sku->setPlaceholderText(Tr::tr("掃描或輸入要調撥的料件 SKU / 品名，按 Enter"));
    _name->setObjectName(QStringLiteral("nameValue"));
    _spec->setObjectName(QStringLiteral("specValue"));
    _stock->setObjectName(QStringLiteral("sourceStockValue"));
    _from->setObjectName(QStringLiteral("fromCombo"));
    _to->setObjectName(QStringLiteral("toCombo"));
    _quantity->setObjectName(QStringLiteral("quantitySpin"));
    _quantity->setRange(1, MAX_QTY);
    flat_spinbox(_quantity);
    _operator->setObjectName(QStringLiteral("operatorCombo"));
    _note->setObjectName(QStringLiteral("noteEdit"));
    _note->setPlaceholderText(Tr::tr("調撥原因等，可留空"));
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setWordWrap(true);
    _status->setTextFormat(Qt::PlainText);

    auto *item_card = new Card;
    auto *item_form = new QFormLayout;
    configure_form(item_form);
    item_form->addRow(required_label(Tr::tr("SKU（條碼編號）")), _sku);
    item_form->addRow(Tr::tr("品名"), _name);
    item_form->addRow(Tr::tr("規格"), _spec);
    item_form->addRow(Tr::tr("來源倉目前庫存"), _stock);
    item_card->add_layout(item_form);

    auto *move_card = new Card;
    auto *move_form = new QFormLayout;
    configure_form(move_form);
    move_form->addRow(Tr::tr("來源倉"), _from);
    move_form->addRow(Tr::tr("目的倉"), _to);
    move_form->addRow(required_label(Tr::tr("調撥數量")), _quantity);
    move_form->addRow(Tr::tr("操作人員"), _operator);
    move_form->addRow(Tr::tr("備註"), _note);
    move_card->add_layout(move_form);

    QPushButton *broom = clear_form_button(Tr::tr("清空表單"));
    lay_out_entry_page(this,
        {.sections = {titled_section(Tr::tr("料件"), item_card), titled_section(Tr::tr("本次調撥"), move_card)},
            .edit_buttons = _staging->edit_buttons(),
            .add_batch = [this](QBoxLayout *column) { _staging->add_to_layout(column); },
            .broom = broom,
            .status = _status});

    _prefer_distinct_to();
    _refill_operators();
    _reset_inputs();

    _picker = new ItemPicker(repos, _sku);
    connect(_picker, &ItemPicker::item_resolved, this, [this](const std::optional<Item> &item) {
        guard(lcTransferView(), QStringLiteral("料件查詢失敗"), _status, [&] { _on_item_resolved(item); });
    });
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

void TransferView::_on_submit()
{
    if (_staging->add_current())
        _staging->submit();
}

void TransferView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _sku->setFocus();
}

void TransferView::_reload()
{
    _refill_operators();
    populate_warehouse_combo(_from, _repos);
    populate_warehouse_combo(_to, _repos);
    _prefer_distinct_to();
    // The refills emit nothing: show the stock of the source now selected.
    if (_current_item) {
        _read_source_stock();
        _check_inputs();
    }
    _picker->reload_if_changed();
}

void TransferView::_prefer_distinct_to()
{
    if (_to->count() < 2 || selected_id(_to) != selected_id(_from))
        return;
    for (int index = 0; index < _to->count(); ++index) {
        if (_to->itemData(index) != _from->currentData()) {
            const QSignalBlocker blocker(_to);
            _to->setCurrentIndex(index);
            return;
        }
    }
}

void TransferView::_on_item_resolved(const std::optional<Item> &item)
{
    _current_item = item;
    if (!item) {
        _available_qty = 0;
        _name->setText(PLACEHOLDER_DASH);
        _spec->setText(PLACEHOLDER_DASH);
        _stock->setText(PLACEHOLDER_DASH);
        const QString text = trimmed_text(_sku->text());
        if (text.isEmpty())
            set_status(_status, QString(), true);
        else
            set_status(_status, fill_named(Tr::tr("查無此 SKU「{sku}」，無法調撥。"), {{u"sku", text}}), false);
        return;
    }
    _name->setText(display_name(*item));
    _spec->setText(spec_text(*item));
    _read_source_stock();
    set_status(_status, QString(), true);
    _check_inputs();
}

void TransferView::_on_source_changed()
{
    if (_current_item)
        _read_source_stock();
    _check_inputs();
}

void TransferView::_read_source_stock()
{
    const std::optional<qint64> source = selected_id(_from);
    _available_qty = source ? _repos.stock.quantity_at(*_current_item->id, *source) : 0;
    _stock->setText(QString::number(_available_qty) + QLatin1Char(' ') + _current_item->unit);
}

void TransferView::_check_inputs()
{
    if (selected_id(_from) && selected_id(_from) == selected_id(_to)) {
        set_status(_status, Tr::tr("來源倉與目的倉不能相同"), false);
        return;
    }
    if (_current_item && _quantity->value() > _available_qty) {
        set_status(_status,
            fill_named(Tr::tr("「{warehouse}」庫存不足：可調 {available}"),
                {{u"warehouse", _from->currentText()}, {u"available", QString::number(_available_qty)}}),
            false);
        return;
    }
    set_status(_status, QString(), true);
}

TransferEntry TransferView::_collect_entry()
{
    _picker->resolve();
    if (!_current_item)
        throw ValidationError(Tr::tr("請先掃描或輸入有效的 SKU"));
    const qint64 from_id = selected_warehouse_id(_from);
    const qint64 to_id = selected_warehouse_id(_to);
    return TransferEntry {*_current_item->id, _current_item->sku, _current_item->name, _quantity->value(), from_id,
        _from->currentText(), to_id, _to->currentText(), trimmed_text(_operator->currentText()),
        trimmed_text(_note->text())};
}

void TransferView::_commit_entry(Repositories &repos, const TransferEntry &entry)
{
    UnitOfWork unit = repos.unit_of_work();
    TransferDetails details;
    details.operator_ = text_or_null(entry.operator_);
    // Null, not "": the ledger then writes its standard transfer reason.
    details.reason = text_or_null(entry.note);
    repos.txn.record_transfer(entry.item_id, entry.quantity, entry.from_id, entry.to_id, details);
    repos.field_option.remember(FIELD_OPERATOR, entry.operator_);
    unit.commit();
}

void TransferView::_fill_entry(const TransferEntry &entry)
{
    _sku->setText(entry.sku);
    _picker->resolve();
    if (const int index = _from->findData(entry.from_id); index >= 0)
        _from->setCurrentIndex(index);
    if (const int index = _to->findData(entry.to_id); index >= 0)
        _to->setCurrentIndex(index);
    _quantity->setValue(entry.quantity);
    _operator->setCurrentText(entry.operator_);
    _note->setText(entry.note);
}

void TransferView::_reset_inputs()
{
    _sku->clear();
    _current_item.reset();
    _available_qty = 0;
    _name->setText(PLACEHOLDER_DASH);
    _spec->setText(PLACEHOLDER_DASH);
    _stock->setText(PLACEHOLDER_DASH);
    {
        const QSignalBlocker blocker(_quantity);
        _quantity->setValue(1);
    }
    _note->clear();
    _operator->setCurrentText(_repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString()));
    _sku->setFocus();
}

void TransferView::_refill_operators()
{
    refill_operator_combo(_operator, _repos);
}

}  // namespace tolvane
