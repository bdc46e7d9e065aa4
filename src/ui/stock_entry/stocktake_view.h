#pragma once

#include "db/entries/stocktake_entry.h"
#include "ui/shell/screen.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tolvane {

class ItemCard;
class LazyRefresh;
class Repositories;
template <typename Entry> class BatchStaging;

// Corrects the book stock of one item in one warehouse to what was counted,
// through one stocktake adjustment per staged count (none when they agree).
class StocktakeView : public QWidget, public Refreshable, public Locatable {
    Q_OBJECT

public:
    explicit StocktakeView(Repositories &repos, QWidget *parent = nullptr);

    void refresh_data() override;
    void locate(const QString &text) override;
    // Stages the form and, when that worked, submits the whole list.
    void stage_and_submit();

    BatchStaging<StocktakeEntry> &staging() const { return *_staging; }

private:
    void _reload();
    void _on_item_resolved();
    void _on_warehouse_changed();
    void _read_book_stock();
    void _update_delta();
    StocktakeEntry _collect_entry() const;
    void _fill_entry(const StocktakeEntry &entry);
    void _reset_inputs();
    void _refill_operators();

    Repositories &_repos;
    qint64 _system_qty = 0;
    ItemCard *_card = nullptr;
    QComboBox *_warehouse;
    QSpinBox *_counted;
    QLabel *_delta;
    QComboBox *_operator;
    QLineEdit *_note;
    QLabel *_status;
    BatchStaging<StocktakeEntry> *_staging;
    LazyRefresh *_refresh;
};

}  // namespace tolvane
