#pragma once

#include "models/records.h"
#include "ui/kit/async.h"

#include <QObject>
#include <optional>

class QAbstractItemModel;
class QCompleter;
class QLineEdit;

namespace tolvane {

class ChoiceModel;
class Repositories;

// Item-data roles of a completer row holding the bare SKU and the item's name.
inline constexpr int ITEM_PICKER_SKU_ROLE = Qt::UserRole + 1;
inline constexpr int ITEM_PICKER_NAME_ROLE = Qt::UserRole + 2;
inline constexpr int ITEM_PICKER_VISIBLE_ROWS = 12;

struct ItemPickerOptions {
    enum class Trigger {
        editing_finished,  // Enter or leaving the field (the entry forms)
        return_pressed,  // Enter only (scanning screens)
    };
    Trigger trigger = Trigger::editing_finished;
    // Select the whole text after each resolution, so the next scan replaces it.
    bool select_all_on_resolve = false;
};

// Turns what is scanned or typed into a screen's SKU field into an item. A
// completer lists the active items whose name, spec text or SKU holds
// the typed text; choosing one writes its bare SKU into the field. The field
// resolves by exact SKU (case included, retired items too) and announces the
// result; what follows is the screen's affair. While the list is open its
// trigger looks nothing up (the choice will), except Enter on a complete SKU,
// which is how a scanner ends. Owned by the field.
class ItemPicker : public QObject {
    Q_OBJECT

public:
    ItemPicker(Repositories &repos, QLineEdit *edit, ItemPickerOptions options = {});

    // The item whose SKU is exactly the field's trimmed text, or nullopt for a
    // blank field or an unknown SKU; emits item_resolved either way.
    std::optional<Item> resolve();
    // Rebuilds the completer rows from the active items (new items, changed
    // names, retired ones). The items are read and their rows built on a
    // worker; the list keeps its rows until the new ones arrive.
    void reload();
    // reload() only when data changed since the last reload: a screen shown
    // again over unchanged data keeps its rows instead of reading every item.
    void reload_if_changed();

    QCompleter *completer() const { return _completer; }
    // The completer's rows, for another completer over the same items (a
    // name field), so the screen reads and holds the items once.
    QAbstractItemModel *items() const;

Q_SIGNALS:
    void item_resolved(const std::optional<tolvane::Item> &item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _on_trigger();
    void _on_text_edited(const QString &text);
    void _on_activated(const QModelIndex &index);
    std::optional<Item> _finish(std::optional<Item> item);

    Repositories &_repos;
    QLineEdit *_edit;
    ItemPickerOptions _options;
    ChoiceModel *_model;
    QCompleter *_completer;
    LatestLoad _load;
    quint64 _loaded_generation = 0;
};

}  // namespace tolvane
