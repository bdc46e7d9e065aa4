#pragma once

#include "db/entries/transfer_entry.h"
#include "ui/shell/screen.h"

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

// Moves a quantity of one item from a source to a destination warehouse. The
// form only hints at equal warehouses or short stock; the ledger's transfer
// refuses them at commit, and the entry stays staged.
class TransferView : public QWidget, public Refreshable {
    Q_OBJECT

public:
    explicit TransferView(Repositories &repos, QWidget *parent = nullptr);

    void refresh_data() override;
    // Stages the form and, when that worked, submits the whole list.
    void stage_and_submit();

    BatchStaging<TransferEntry> &staging() const { return *_staging; }

private:
    void _reload();
    void _prefer_distinct_to();
    void _on_item_resolved();
    void _on_source_changed();
    void _read_source_stock();
    void _check_inputs();
    TransferEntry _collect_entry();
    void _fill_entry(const TransferEntry &entry);
    void _reset_inputs();
    void _refill_operators();

    Repositories &_repos;
    qint64 _available_qty = 0;
    ItemCard *_card = nullptr;
    QComboBox *_from;
    QComboBox *_to;
    QSpinBox *_quantity;
    QComboBox *_operator;
    QLineEdit *_note;
    QLabel *_status;
    BatchStaging<TransferEntry> *_staging;
    LazyRefresh *_refresh;
};

}  // namespace tolvane
