#pragma once

#include "db/entries/purchase_entry.h"
#include "models/records.h"
#include "ui/shell/screen.h"
#include "ui/stock_entry/purchase/form_builders.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QCompleter;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tolvane {

class ItemPicker;
class LazyRefresh;
class PendingPhotoStrip;
class Repositories;
template <typename Entry> class BatchStaging;

// Stock in: a stored SKU is a restock (the item's data shown and locked), any
// other SKU a new item with its full data. Entries are staged and committed
// through the purchase write path, one unit of work each.
class PurchaseView : public QWidget, public Refreshable {
    Q_OBJECT

public:
    explicit PurchaseView(Repositories &repos, QWidget *parent = nullptr);

    void refresh_data() override;
    // Stages the form and, only when that added an entry, submits the list.
    void stage_and_submit();

    // The two phone photo sources: the pairing dialog (calls on_photo per
    // stored photo and returns how many arrived) and the inbox picker (the
    // chosen paths, empty when cancelled). Tests replace them.
    struct PhotoSources {
        std::function<int(QWidget *parent, const std::function<void(const QString &)> &on_photo)> phone {};
        std::function<QStringList(QWidget *parent)> inbox {};
    };
    void set_photo_sources(PhotoSources sources) { _photo_sources = std::move(sources); }

    BatchStaging<PurchaseEntry> &staging() const { return *_batch; }
    bool restock_mode() const { return _restock_mode; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend Card *build_item_group(PurchaseView &view);
    friend Card *build_purchase_group(PurchaseView &view);
    friend Card *build_serial_group(PurchaseView &view);
    friend Card *build_photo_group(PurchaseView &view);
    friend void build_name_completer(PurchaseView &view);

    // Runs a handler; a failure goes to the status line.
    void _guard(const std::function<void()> &body);
    void _focus_sku();
    void _reload();
    void _populate_combos();
    void _apply_remembered_defaults();
    void _fill_auto_sku();
    void _maybe_refresh_template_sku();
    void _check_sku();
    void _on_sku_resolved(const std::optional<Item> &item);
    void _clear_item_editors();
    void _set_locked(bool locked);
    void _set_sku_status(const QString &text, const QString &state);
    void _on_template_picked(const QString &sku);
    void _on_save_as_new();
    void _on_supplier_changed();
    void _set_track_serial(bool track);
    void _on_track_serial_toggled(bool checked);
    void _update_serial_count();
    QStringList _parsed_serials() const;
    QStringList _collect_serials();
    PurchaseEntry _collect_form_as_entry();
    void _fill_form_from_entry(const PurchaseEntry &entry);
    void _clear_form_for_next_batch_entry();
    void _clear_form();
    void _on_phone_upload();
    void _add_phone_photo(const QString &path);
    void _on_pick_from_inbox();
    std::optional<qint64> _supplier_id() const;
    void _select_supplier(std::optional<qint64> supplier_id);

    Repositories &_repos;
    bool _restock_mode = false;
    QString _auto_sku_value;
    bool _ready = false;
    std::optional<qint64> _resolved_item_id;
    bool _track_serial = false;
    BatchStaging<PurchaseEntry> *_batch = nullptr;
    LazyRefresh *_refresh = nullptr;
    PhotoSources _photo_sources;

    // Item card.
    QLineEdit *_sku = nullptr;
    QLabel *_sku_status = nullptr;
    ItemPicker *_picker = nullptr;
    QLineEdit *_name = nullptr;
    QLineEdit *_spec = nullptr;
    QComboBox *_category = nullptr;
    QComboBox *_unit = nullptr;
    QComboBox *_location = nullptr;
    QSpinBox *_reorder = nullptr;
    QSpinBox *_warranty = nullptr;
    QCheckBox *_serial_box = nullptr;
    QCompleter *_name_completer = nullptr;
    // Purchase card.
    QSpinBox *_quantity = nullptr;
    QDoubleSpinBox *_cost = nullptr;
    QDoubleSpinBox *_sell_price = nullptr;
    QComboBox *_warehouse = nullptr;
    QComboBox *_supplier = nullptr;
    QLineEdit *_reference = nullptr;
    QComboBox *_operator = nullptr;
    QLineEdit *_note = nullptr;
    // Serial and photo sections.
    QWidget *_serial_section = nullptr;
    QPlainTextEdit *_serial_edit = nullptr;
    QLabel *_serial_count = nullptr;
    PendingPhotoStrip *_photos = nullptr;
    // Footer.
    QPushButton *_save_as_new = nullptr;
    QLabel *_status = nullptr;
};

}  // namespace tolvane
