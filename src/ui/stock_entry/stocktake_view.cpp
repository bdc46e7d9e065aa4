/*
 * Records the counted quantity of an item in a warehouse and shows how far it is from the book
 * stock. Once the item card has resolved a SKU, _read_book_stock loads the book quantity into
 * _system_qty and proposes it as the count, and _update_delta shows count minus book.
 * _collect_entry turns the form into a staged entry, _fill_entry puts one back for editing and
 * commit_stocktake stores it. _system_qty has to be read again after a change of item or
 * warehouse, before the difference is shown.
 */
#include "ui/stock_entry/stocktake_view.h"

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

Q_LOGGING_CATEGORY(lcStocktakeView, "ui.views.stocktake")

namespace tolvane {

namespace {

// Gives the strings the bare context StocktakeView; the class's own tr() would look them up under
// its namespace-qualified name.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(StocktakeView)
};

}  // namespace

StocktakeView::StocktakeView(Repositories &repos, QWidget *parent)
    : QWidget(parent)
    , _repos(repos)
    , _warehouse(warehouse_combo(repos))
    , _counted(new QSpinBox)
    , _delta(new QLabel(PLACEHOLDER_DASH))
    , _operator(option_combo())
    , _note(new QLineEdit)
    , _status(entry_status_label())
{
    // The callbacks reach _card through this when they are called, so the card can be created
    // after the staging. It must exist before the first _reset_inputs, which uses it.
    _staging = new BatchStaging<StocktakeEntry>(this,
        {.columns = {{Tr::tr("SKU")}, {Tr::tr("品名"), true}, {Tr::tr("實際數量")}, {Tr::tr("倉庫")}},
            .noun = Tr::tr("盤點")},
        {.collect = [this] { return _collect_entry(); },
            .commit =
                [this](const StocktakeEntry &entry) {
                    // Not covered by the guard below, so a failed store leaves this callback as an
                    // exception and is not mistaken for a success.
                    commit_stocktake(_repos, entry);
                    // Stored already: a failing refill must not keep the entry staged.
                    guard_log(
                        lcStocktakeView(), QStringLiteral("操作人員清單重新載入失敗"), [this] { _refill_operators(); });
                },
            .cells =
                [](const StocktakeEntry &entry) {
                    return QStringList {entry.sku, entry.name, QString::number(entry.counted), entry.warehouse_name};
                },
            .fill = [this](const StocktakeEntry &entry) { _fill_entry(entry); },
            .clear = [this] { _reset_inputs(); },
            .focus = [this] { _card->focus_sku(); },
            .status = [this](const QString &message, bool ok) { set_status(_status, message, ok); },
            .entry_label =
                [](const StocktakeEntry &entry) {
                    return entry.name.isEmpty() ? entry.sku : entry.name;
                }});

    _card = new ItemCard(repos,
        {.sku_placeholder = Tr::tr("掃描或輸入要盤點的料件 SKU / 品名，按 Enter"),
            .stock_label = Tr::tr("系統庫存"),
            .stock_name = QStringLiteral("bookStockValue"),
            .not_found = Tr::tr("查無此 SKU「{sku}」，無法盤點。"),
            .status = _status,
            .category = &lcStocktakeView(),
            .resolved = [this] {
                _on_item_resolved();
            }});
    _warehouse->setObjectName(QStringLiteral("warehouseCombo"));
    _counted->setObjectName(QStringLiteral("countedSpin"));
    // The lower bound of 0 rules out a negative count, and the upper one is the limit that
    // _read_book_stock clamps to.
    _counted->setRange(0, MAX_QTY);
    flat_spinbox(_counted);
    _delta->setObjectName(QStringLiteral("stockWarning"));
    _delta->setTextFormat(Qt::PlainText);
    _operator->setObjectName(QStringLiteral("operatorCombo"));
    _note->setObjectName(QStringLiteral("noteEdit"));
    _note->setPlaceholderText(Tr::tr("盤點原因 / 備註，可留空"));

    auto *count_card = new Card;
    auto *count_form = new QFormLayout;
    configure_form(count_form);
    count_form->addRow(Tr::tr("盤點倉庫"), _warehouse);
    count_form->addRow(required_label(Tr::tr("實際盤點數量")), _counted);
    count_form->addRow(Tr::tr("差額"), _delta);
    count_form->addRow(Tr::tr("操作人員"), _operator);
    count_form->addRow(Tr::tr("備註"), _note);
    count_card->add_layout(count_form);
    align_label_columns({_card->findChild<QFormLayout *>(), count_form});

    QPushButton *broom = clear_form_button(Tr::tr("清空表單"));
    lay_out_entry_page(this,
        {.sections
            = {titled_section(Tr::tr("料件"), _card), titled_section(Tr::tr("盤點", "section heading"), count_card)},
            .edit_buttons = _staging->edit_buttons(),
            .add_batch = [this](QBoxLayout *column) { _staging->add_to_layout(column); },
            .broom = broom,
            .status = _status});

    // Connected after the combo was filled in the initializer list, so filling it does not call
    // the handler before _card exists.
    connect(_warehouse, &QComboBox::currentIndexChanged, this, [this] {
        guard(lcStocktakeView(), QStringLiteral("切換倉庫失敗"), _status, [this] { _on_warehouse_changed(); });
    });
    connect(_counted, &QSpinBox::valueChanged, this, [this] { _update_delta(); });
    connect(broom, &QPushButton::clicked, this, [this] {
        guard(lcStocktakeView(), QStringLiteral("清空表單失敗"), _status, [this] {
            // _reset_inputs leaves the status line alone, because the staging uses it too; only
            // this button also empties the message.
            _reset_inputs();
            set_status(_status, QString(), true);
        });
    });

    _refresh = new LazyRefresh(
        this, [this] { _reload(); }, LazyRefresh::ShowReload::Always);
    _refill_operators();
    _reset_inputs();
}

void StocktakeView::refresh_data()
{
    _refresh->request();
}

void StocktakeView::locate(const QString &text)
{
    // Setting the text from code does not start the lookup by itself, so resolve is called, and a
    // failure goes to the status line.
    _card->sku()->setText(text);
    guard(lcStocktakeView(), QStringLiteral("料件查詢失敗"), _status, [this] { _card->picker()->resolve(); });
}

void StocktakeView::stage_and_submit()
{
    if (_staging->add_current())
        _staging->submit();
}

void StocktakeView::_reload()
{
    _refill_operators();
    // The selected warehouse is compared by its data, not by its row, so a list that merely
    // changed order does not count as a change and the count typed by the user is kept.
    const QVariant before = _warehouse->currentData();
    populate_warehouse_combo(_warehouse, _repos);
    // The refill emits nothing: a fallback to another warehouse must be shown.
    if (_warehouse->currentData() != before)
        _on_warehouse_changed();
    _card->picker()->reload_if_changed();
}

void StocktakeView::_on_item_resolved()
{
    // With no item there is no book stock to compare with, so count and book quantity both return
    // to 0 and the difference shows a dash.
    if (!_card->item()) {
        _system_qty = 0;
        _counted->setValue(0);
    } else {
        _read_book_stock();
    }
    // Called explicitly because _read_book_stock blocks the signal of _counted, and setting a spin
    // box to the value it already has emits none.
    _update_delta();
}

void StocktakeView::_on_warehouse_changed()
{
    // Switching warehouse with an item on the form replaces the typed count with the book stock of
    // the new warehouse.
    if (_card->item())
        _read_book_stock();
    _update_delta();
}

// Must be called only while the card holds an item, since it dereferences it. With no warehouse
// selected, the book quantity counts as 0.
void StocktakeView::_read_book_stock()
{
    const QVariant warehouse = _warehouse->currentData();
    _system_qty = warehouse.isValid() ? _repos.stock.quantity_at(*_card->item()->id, warehouse.toLongLong()) : 0;
    _card->show_stock(_system_qty);
    const QSignalBlocker blocker(_counted);
    // The book stock can lie outside the range of the spin box, so only the proposed count is
    // clamped and _system_qty keeps the real figure. A book stock of -3 proposes 0, and the
    // difference then shows as +3.
    _counted->setValue(int(std::clamp<qint64>(_system_qty, 0, MAX_QTY)));
}

void StocktakeView::_update_delta()
{
    QString role;
    if (!_card->item()) {
        _delta->setText(PLACEHOLDER_DASH);
    } else {
        // Widened to 64 bits before subtracting, as the book quantity is a qint64. A count of 7
        // against a book stock of 10 gives -3, a shortage.
        const qint64 delta = qint64(_counted->value()) - _system_qty;
        if (delta == 0) {
            _delta->setText(Tr::tr("與系統一致"));
            role = QStringLiteral("success");
        } else if (delta > 0) {
            _delta->setText(fill_named(Tr::tr("盤盈 +{delta}"), {{u"delta", QString::number(delta)}}));
            role = QStringLiteral("warning");
        } else {
            // The number brings its own minus sign, while the surplus text above has to write the
            // plus itself.
            _delta->setText(fill_named(Tr::tr("盤虧 {delta}"), {{u"delta", QString::number(delta)}}));
            role = QStringLiteral("danger");
        }
    }
    // The role stays empty without an item, which removes the colour of an earlier result. The
    // repolish makes the style sheet look at the property again.
    _delta->setProperty("role", role);
    repolish(_delta);
}

StocktakeEntry StocktakeView::_collect_entry() const
{
    const std::optional<Item> &item = _card->item();
    if (!item)
        throw ValidationError(Tr::tr("請先掃描或輸入有效的 SKU"));
    const qint64 warehouse_id = selected_warehouse_id(_warehouse);
    // The values are given by position, so they must stay in the order in which StocktakeEntry
    // declares its fields.
    return StocktakeEntry {*item->id, item->sku, item->name, _counted->value(), warehouse_id, _warehouse->currentText(),
        trimmed_text(_operator->currentText()), trimmed_text(_note->text())};
}

void StocktakeView::_fill_entry(const StocktakeEntry &entry)
{
    _card->sku()->setText(entry.sku);
    // The lookup and the warehouse change both write the book stock into the count, so the staged
    // count is set after them. With a book stock of 10 and a staged count of 7, the field shows 10
    // and then 7, and the difference ends at -3.
    _card->picker()->resolve();
    const int index = _warehouse->findData(entry.warehouse_id);
    // A warehouse that is no longer listed leaves the current selection in place.
    if (index >= 0)
        _warehouse->setCurrentIndex(index);
    _counted->setValue(entry.counted);
    _operator->setCurrentText(entry.operator_);
    _note->setText(entry.note);
}

// Used at start-up, by the staging and by the clear button. The warehouse is kept, so further
// items can be counted in the same place. The card is reset before _update_delta, which reads its
// item.
void StocktakeView::_reset_inputs()
{
    _card->reset();
    _system_qty = 0;
    {
        // Blocked so that the difference is worked out once, by the call below, after both
        // quantities are 0.
        const QSignalBlocker blocker(_counted);
        _counted->setValue(0);
    }
    _update_delta();
    _operator->setCurrentText(_repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString()));
    _note->clear();
    _card->focus_sku();
}

void StocktakeView::_refill_operators()
{
    refill_operator_combo(_operator, _repos);
}

}  // namespace tolvane
