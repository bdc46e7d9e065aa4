/*
 * Shows the item behind a scanned SKU and passes each resolution on to the screen that holds the
 * card. The picker emits item_resolved, the card stores and displays the item, and then the
 * screen's resolved callback runs and can read item() and call show_stock.
 */
#include "ui/stock_entry/item_card.h"

#include "services/text_rules.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/stock_entry/entry_support.h"
#include "ui/stock_entry/item_picker.h"
#include "ui/widgets/forms.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(ItemCard)
};
}  // namespace

ItemCard::ItemCard(Repositories &repos, ItemCardOptions options, QWidget *parent)
    : Card(QString(), QString(), nullptr, parent)
    , _options(std::move(options))
    , _sku(new QLineEdit)
    , _name(value_label())
    , _spec(value_label())
    , _stock(value_label())
{
    _sku->setObjectName(QStringLiteral("skuEdit"));
    _sku->setPlaceholderText(_options.sku_placeholder);
    _name->setObjectName(QStringLiteral("nameValue"));
    _spec->setObjectName(QStringLiteral("specValue"));
    _stock->setObjectName(_options.stock_name);

    auto *form = new QFormLayout;
    configure_form(form);
    form->addRow(required_label(Tr::tr("SKU（條碼編號）")), _sku);
    form->addRow(Tr::tr("品名"), _name);
    form->addRow(Tr::tr("規格"), _spec);
    form->addRow(_options.stock_label, _stock);
    add_layout(form);

    _picker = new ItemPicker(repos, _sku);
    // _show runs first because the screen's callback reads item(). The status label, the category
    // and the callback must all be set in the options, as they are used here without a check.
    connect(_picker, &ItemPicker::item_resolved, this, [this](const std::optional<Item> &item) {
        guard(*_options.category, QStringLiteral("料件查詢失敗"), _options.status, [&] {
            _show(item);
            _options.resolved();
        });
    });
}

void ItemCard::show_stock(qint64 quantity)
{
    // Needs a current item for its unit, so call it only while item() holds a value.
    _stock->setText(QString::number(quantity) + QLatin1Char(' ') + _item->unit);
}

void ItemCard::reset()
{
    // clear() does not emit textEdited, so the completer stays quiet. Nothing is resolved either:
    // the resolved callback does not run, and the screen must reset its own item state.
    _sku->clear();
    _item.reset();
    for (QLabel *label : {_name, _spec, _stock})
        label->setText(PLACEHOLDER_DASH);
}

void ItemCard::focus_sku()
{
    focus_for_scan(_sku);
}

void ItemCard::showEvent(QShowEvent *event)
{
    Card::showEvent(event);
    focus_sku();
}

void ItemCard::_show(const std::optional<Item> &item)
{
    _item = item;
    if (!item) {
        for (QLabel *label : {_name, _spec, _stock})
            label->setText(PLACEHOLDER_DASH);
        const QString text = trimmed_text(_sku->text());
        // A blank field is no error and only clears the status; an unknown SKU is reported.
        if (text.isEmpty())
            set_status(_options.status, QString(), true);
        else
            set_status(_options.status, fill_named(_options.not_found, {{u"sku", text}}), false);
        return;
    }
    _name->setText(item->is_active ? item->name : fill_named(Tr::tr("{name}（已停用）"), {{u"name", item->name}}));
    _spec->setText(item->spec && !item->spec->isEmpty() ? *item->spec : PLACEHOLDER_DASH);
    // Removes the message of an earlier failed scan. The screen's part runs after this, so a
    // warning it sets stays visible.
    set_status(_options.status, QString(), true);
}

}  // namespace tolvane
