#pragma once

#include "db/entries/outbound_entry.h"
#include "models/records.h"
#include "ui/kit/async.h"
#include "ui/shell/screen.h"
#include "ui/widgets/choice_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSpinBox;

namespace tolvane {

class ItemCard;
class LazyRefresh;
class Repositories;
template <typename Entry> class BatchStaging;

// Lowers stock: sells or scraps a quantity of one item from one warehouse,
// picking the units of a serial-tracked item. Stock is hinted at while
// typing and checked, blocking, when each entry is committed.
class OutboundView : public QWidget, public Refreshable {
    Q_OBJECT

public:
    using Clock = std::function<QDate()>;

    explicit OutboundView(Repositories &repos, QWidget *parent = nullptr);

    void refresh_data() override;
    // Stages the form and, when that worked, submits the whole list.
    void stage_and_submit();
    // The sale date of sold units; the system date unless replaced.
    void set_clock(Clock clock) { _today = std::move(clock); }

    BatchStaging<OutboundEntry> &staging() const { return *_batch; }

private:
    void _reload();
    void _on_item_resolved();
    void _on_warehouse_changed();
    void _read_stock();
    void _check_quantity();
    void _on_txn_type_changed();
    bool _is_sale() const;
    void _set_track_serial(const std::optional<Item> &item);
    void _fill_serial_list(qint64 item_id);
    void _on_serial_ticked();
    void _on_scan_serial();
    int _picked_count() const;
    void _update_serial_caption();
    // Reads the orders on a worker; the rows shown stay until they arrive.
    void _populate_work_orders();
    void _show_work_orders(std::vector<Choice> orders);
    void _populate_customer_combo();
    void _populate_operator_combo();
    void _sync_customer_info();
    OutboundEntry _collect_entry();
    void _fill_form_from_entry(const OutboundEntry &entry);
    void _reset_inputs();

    Repositories &_repos;
    Clock _today;
    qint64 _available_qty = 0;
    bool _track_serial = false;
    std::optional<qint64> _serial_source_id;
    ItemCard *_card = nullptr;
    QComboBox *_warehouse;
    QComboBox *_kind;
    QSpinBox *_quantity;
    QDoubleSpinBox *_price;
    QComboBox *_work_order;
    ChoiceModel *_work_orders;
    LatestLoad _work_order_load;
    QComboBox *_customer;
    QLabel *_contact;
    QLineEdit *_reference;
    QComboBox *_operator;
    QLineEdit *_note;
    QWidget *_serial_section;
    QLineEdit *_serial_scan;
    QListWidget *_serial_list;
    QLabel *_serial_caption;
    QLabel *_status;
    BatchStaging<OutboundEntry> *_batch;
    LazyRefresh *_refresh;
};

}  // namespace tolvane
