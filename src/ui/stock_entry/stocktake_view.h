#pragma once

#include "models/records.h"
#include "ui/shell/screen.h"

#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tolvane {

class ItemPicker;
class LazyRefresh;
class Repositories;
template <typename Entry> class BatchStaging;

// One staged count: the absolute quantity found on the shelf. The difference
// to the books is taken at commit, so a movement made meanwhile is not
// counted twice.
struct StocktakeEntry {
    qint64 item_id = 0;
    QString sku {};
    QString name {};
    int counted = 0;
    qint64 warehouse_id = 0;
    QString warehouse_name {};
    QString operator_ {};  // trimmed
    QString note {};  // trimmed

    bool operator==(const StocktakeEntry &) const = default;
};

// Corrects the book stock of one item in one warehouse to what was counted,
// through one stocktake adjustment per staged count (none when they agree).
class StocktakeView : public QWidget, public Refreshable, public Locatable {
    Q_OBJECT

public:
    explicit StocktakeView(Repositories &repos, QWidget *parent = nullptr);

    void refresh_data() override;
    void locate(const QString &text) override;
    // Stages the form and, when that worked, submits the whole list.
    void _on_submit();

    BatchStaging<StocktakeEntry> &staging() const { return *_staging; }

    // Writes one staged count; throws with the user-facing reason.
    static void _commit_entry(Repositories &repos, const StocktakeEntry &entry);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _reload();
    void _on_item_resolved(const std::optional<Item> &item);
    void _on_warehouse_changed();
    void _read_book_stock();
    void _update_delta();
    StocktakeEntry _collect_entry() const;
    void _fill_entry(const StocktakeEntry &entry);
    void _reset_inputs();
    void _refill_operators();

    Repositories &_repos;
    std::optional<Item> _current_item;
    qint64 _system_qty = 0;
    QLineEdit *_sku;
    ItemPicker *_picker;
    QLabel *_name;
    QLabel *_spec;
    QLabel *_book;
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
