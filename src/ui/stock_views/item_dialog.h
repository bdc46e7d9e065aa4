/*
 * Declares a modal editor that holds its own copy of an item and the widgets that edit it. The
 * constructor builds and fills the form, after which _save or _deactivate writes through the
 * repositories and closes through accept(). The accessors expose the widgets so that callers can
 * read or drive the form.
 */
#pragma once

#include "models/records.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace tolvane {

class AttachmentPanel;
class Repositories;

// Edits one item's master record, retires it, shows its recent prices and,
// for a stored item, holds its own photos.
class ItemDialog : public QDialog {
    Q_OBJECT

public:
    // The item is copied; the repositories are held by reference and must outlive the dialog.
    ItemDialog(Repositories &repositories, const Item &item, QWidget *parent = nullptr);

    // Emits data_bus().changed() before closing.
    void accept() override;

    // This and the accessors below return widgets owned by the dialog: do not delete them or keep
    // the pointers after it is destroyed.
    QLineEdit *sku_edit() const { return _sku; }
    QLineEdit *name_edit() const { return _name; }
    QLineEdit *spec_edit() const { return _spec; }
    QComboBox *category_combo() const { return _category; }
    QComboBox *supplier_combo() const { return _supplier; }
    QLineEdit *unit_edit() const { return _unit; }
    QLineEdit *location_edit() const { return _location; }
    QSpinBox *reorder_spin() const { return _reorder; }
    QSpinBox *warranty_spin() const { return _warranty; }
    QCheckBox *track_serial_box() const { return _track_serial; }
    QLineEdit *note_edit() const { return _note; }
    QLabel *info_label() const { return _info; }
    QLabel *cost_label() const { return _cost_line; }
    QLabel *sell_label() const { return _sell_line; }
    QLabel *status_label() const { return _status; }
    QPushButton *save_button() const { return _save_button; }
    QPushButton *deactivate_button() const { return _deactivate_button; }
    // Null for an item that is not stored.
    AttachmentPanel *photo_panel() const { return _photos; }

private:
    void _fill();
    // Call after _fill, since the size hints depend on the filled content.
    void _open_to_fit(const QScrollArea *scroll, const QWidget *body);
    void _save();
    void _deactivate();

    Repositories &_repositories;
    // The last stored state known here. _save compares the form against it and replaces it once an
    // update succeeds.
    Item _item;
    QLineEdit *_sku = nullptr;
    QLineEdit *_name = nullptr;
    QLineEdit *_spec = nullptr;
    QComboBox *_category = nullptr;
    QComboBox *_supplier = nullptr;
    QLineEdit *_unit = nullptr;
    QLineEdit *_location = nullptr;
    QSpinBox *_reorder = nullptr;
    QSpinBox *_warranty = nullptr;
    QCheckBox *_track_serial = nullptr;
    QLineEdit *_note = nullptr;
    QLabel *_info = nullptr;
    QLabel *_cost_line = nullptr;
    QLabel *_sell_line = nullptr;
    QLabel *_status = nullptr;
    QPushButton *_save_button = nullptr;
    QPushButton *_deactivate_button = nullptr;
    AttachmentPanel *_photos = nullptr;
};

}  // namespace tolvane
