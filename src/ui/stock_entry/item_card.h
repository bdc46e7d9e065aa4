#pragma once

#include "models/records.h"
#include "ui/widgets/sections.h"

#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QLoggingCategory;
class QShowEvent;

namespace tolvane {

class ItemPicker;
class Repositories;

// What an entry screen puts into its item card.
struct ItemCardOptions {
    QString sku_placeholder {};
    QString stock_label {};  // caption of the stock line
    QString stock_name {};  // object name of the stock line
    QString not_found {};  // status for an unknown SKU; "{sku}" is the trimmed text
    QLabel *status = nullptr;  // the screen's status line
    const QLoggingCategory *category = nullptr;  // the screen's log category
    std::function<void()> resolved {};  // the screen's part of each resolution
};

// The item card of the stock-out, stocktake and transfer screens: the SKU
// field with its picker over the item's name, spec and a stock line the
// screen fills. Each resolution shows the item (dashes and, for an unknown
// SKU, the screen's message when none is found), then runs the screen's part,
// both under the guard. The SKU field takes the focus whenever the card is
// shown, so a scan on arrival lands in it.
class ItemCard : public Card {
    Q_OBJECT

public:
    ItemCard(Repositories &repos, ItemCardOptions options, QWidget *parent = nullptr);

    QLineEdit *sku() const { return _sku; }
    ItemPicker *picker() const { return _picker; }
    const std::optional<Item> &item() const { return _item; }

    // The stock line: the quantity and the current item's unit.
    void show_stock(qint64 quantity);
    // Empty SKU field, no item, dashes.
    void reset();
    // Focus on the SKU field with its text selected, scrolled into view.
    void focus_sku();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _show(const std::optional<Item> &item);

    ItemCardOptions _options;
    std::optional<Item> _item;
    QLineEdit *_sku;
    QLabel *_name;
    QLabel *_spec;
    QLabel *_stock;
    ItemPicker *_picker;
};

}  // namespace tolvane
