#include "ui/stock_entry/item_picker.h"

#include "db/repository/repositories.h"
#include "services/text_rules.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/guard.h"
#include "ui/widgets/choice_model.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>

#include <exception>
#include <vector>

Q_LOGGING_CATEGORY(lcItemPicker, "ui.item_picker")

namespace tolvane {

namespace {

const QString ROW_SEPARATOR = QStringLiteral(" · ");

// The name, the spec text and the SKU, the empty ones left out; built in
// one allocation, since the list holds one per active item.
QString row_text(const ItemLabel &item)
{
    static const QString none;
    const QString &spec = item.spec ? *item.spec : none;
    QString text;
    text.reserve(item.name.size() + spec.size() + item.sku.size() + 2 * ROW_SEPARATOR.size());
    for (const QString *part : {&item.name, &spec}) {
        if (part->isEmpty())
            continue;
        text += *part;
        text += ROW_SEPARATOR;
    }
    text += item.sku;
    return text;
}

bool is_enter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

std::vector<Choice> rows_of(const QList<ItemLabel> &items)
{
    std::vector<Choice> rows;
    rows.reserve(static_cast<size_t>(items.size()));
    for (const ItemLabel &item : items)
        rows.push_back({row_text(item), item.sku, item.name});
    return rows;
}

}  // namespace

ItemPicker::ItemPicker(Repositories &repos, QLineEdit *edit, ItemPickerOptions options)
    : QObject(edit)
    , _repos(repos)
    , _edit(edit)
    , _options(options)
    , _model(new ChoiceModel(this, ITEM_PICKER_SKU_ROLE, ITEM_PICKER_NAME_ROLE))
    , _completer(new QCompleter(this))
{
    _completer->setModel(_model);
    _completer->setCompletionMode(QCompleter::PopupCompletion);
    _completer->setFilterMode(Qt::MatchContains);
    _completer->setCaseSensitivity(Qt::CaseInsensitive);
    _completer->setModelSorting(QCompleter::UnsortedModel);
    _completer->setMaxVisibleItems(ITEM_PICKER_VISIBLE_ROWS);
    // Attached to the field rather than set on it: QLineEdit would write the
    // chosen row's display text into the field after we wrote its SKU.
    _completer->setWidget(edit);
    _completer->popup()->installEventFilter(this);
    // Rows of one line each: neither a restyle nor the list measures 50,000 texts.
    if (auto *list = qobject_cast<QListView *>(_completer->popup()))
        list->setUniformItemSizes(true);

    connect(edit, &QLineEdit::textEdited, this, &ItemPicker::_on_text_edited);
    connect(_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this, &ItemPicker::_on_activated);
    if (_options.trigger == ItemPickerOptions::Trigger::return_pressed)
        connect(edit, &QLineEdit::returnPressed, this, &ItemPicker::_on_trigger);
    else
        connect(edit, &QLineEdit::editingFinished, this, &ItemPicker::_on_trigger);

    reload();
}

QAbstractItemModel *ItemPicker::items() const
{
    return _model;
}

std::optional<Item> ItemPicker::resolve()
{
    const QString sku = trimmed_text(_edit->text());
    std::optional<Item> item;
    if (!sku.isEmpty())
        item = _repos.item.get_by_sku(sku);
    return _finish(std::move(item));
}

void ItemPicker::reload_if_changed()
{
    if (data_bus().generation() != _loaded_generation)
        reload();
}

void ItemPicker::reload()
{
    _loaded_generation = data_bus().generation();
    _load.start(
        this, _repos, [](Repositories &reader) { return rows_of(reader.item.list_labels()); },
        [this](std::vector<Choice> rows) { _model->replace(std::move(rows)); });
}

std::optional<Item> ItemPicker::_finish(std::optional<Item> item)
{
    if (_options.select_all_on_resolve)
        _edit->selectAll();
    Q_EMIT item_resolved(item);
    return item;
}

void ItemPicker::_on_trigger()
{
    // The list is open: the user is still choosing, and a choice resolves by itself.
    if (_completer->popup()->isVisible())
        return;
    guard_log(lcItemPicker(), QStringLiteral("SKU 查詢失敗"), [this] { resolve(); });
}

void ItemPicker::_on_text_edited(const QString &text)
{
    const QString prefix = trimmed_text(text);
    _completer->setCompletionPrefix(prefix);
    if (prefix.isEmpty())
        _completer->popup()->hide();
    else
        _completer->complete();
}

void ItemPicker::_on_activated(const QModelIndex &index)
{
    const QString sku = index.data(ITEM_PICKER_SKU_ROLE).toString();
    if (sku.isEmpty())
        return;
    _edit->setText(sku);
    guard_log(lcItemPicker(), QStringLiteral("SKU 查詢失敗"), [this] { resolve(); });
}

bool ItemPicker::eventFilter(QObject *watched, QEvent *event)
{
    // A scanner types the whole SKU and Enter while the list shows the scanned
    // item. With no row chosen, an exact SKU resolves as if the list were
    // closed; a fragment still resolves nothing.
    QAbstractItemView *popup = _completer->popup();
    if (watched == popup && is_enter(event) && popup->isVisible() && !popup->currentIndex().isValid()) {
        const QString sku = trimmed_text(_edit->text());
        bool resolved = false;
        guard_log(lcItemPicker(), QStringLiteral("SKU 查詢失敗"), [&] {
            if (std::optional<Item> item = sku.isEmpty() ? std::nullopt : _repos.item.get_by_sku(sku)) {
                popup->hide();
                _finish(std::move(item));
                resolved = true;
            }
        });
        if (resolved)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane
