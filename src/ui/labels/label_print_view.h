#pragma once

#include "models/label_spec.h"
#include "models/ledger_reports.h"
#include "models/records.h"
#include "ui/shell/screen.h"

#include <QList>
#include <QMap>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tolvane {

class ItemPicker;
class LazyRefresh;
class Repositories;

// The label print screen: scan or pick an item, see its label on the active
// sheet, pick or add sheets, and print the copies or write them to a PDF
// that opens at once. Writes only custom sheets; broadcasts nothing.
class LabelPrintView : public QWidget, public Refreshable {
    Q_OBJECT

public:
    explicit LabelPrintView(Repositories &repositories, QWidget *parent = nullptr);

    // Reloads the item list, the recent purchases and the sheets (at once
    // when shown, else on the next show).
    void refresh_data() override;

    // The file name a SKU's PDF gets: characters no Windows file name can
    // hold become "_", so the file always lands in the output folder.
    static QString pdf_file_name(const QString &sku);

    void print_current();
    void save_pdf();
    void add_spec();
    void delete_spec();
    LabelSpec selected_spec();

    const std::optional<Item> &current_item() const { return _current; }
    QLineEdit *sku_edit() const { return _sku_edit; }
    ItemPicker *picker() const { return _picker; }
    QLabel *name_value() const { return _name_value; }
    QLabel *spec_value() const { return _spec_value; }
    QLabel *recent_caption() const { return _recent_caption; }
    QTableWidget *recent_table() const { return _recent_table; }
    QLabel *preview_label() const { return _preview; }
    QComboBox *spec_combo() const { return _spec_combo; }
    QPushButton *add_spec_button() const { return _add_spec_button; }
    QPushButton *delete_spec_button() const { return _delete_spec_button; }
    QSpinBox *copies_spin() const { return _copies; }
    QPushButton *print_button() const { return _print_button; }
    QPushButton *pdf_button() const { return _pdf_button; }
    QLabel *status_label() const { return _status; }

    // The custom sheet dialog, replaceable so tests can answer it: returns
    // the name of the sheet it stored, or an empty text when cancelled.
    using SpecDialogRunner = std::function<QString(Repositories &repositories, QWidget *parent)>;
    void set_spec_dialog_runner(SpecDialogRunner runner) { _spec_dialog = std::move(runner); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _reload();
    void _focus_scan();
    void _load_recent();
    void _fill_specs();
    void _on_item(const std::optional<Item> &item);
    void _on_spec_picked();
    void _update_spec_tooltip();
    // Redraws the preview and runs the size check; a label that cannot be
    // composed shows the icon, and its reason stays in the status line.
    void _refresh_label();
    std::optional<QString> _draw_preview();
    void _size_check();

    Repositories &_repositories;
    std::optional<Item> _current;
    QMap<QString, LabelSpec> _specs;
    QList<RecentPurchasedItem> _recent;
    SpecDialogRunner _spec_dialog;
    LazyRefresh *_refresh;

    QLineEdit *_sku_edit;
    ItemPicker *_picker;
    QLabel *_name_value;
    QLabel *_spec_value;
    QLabel *_recent_caption;
    QTableWidget *_recent_table;
    QLabel *_preview;
    QComboBox *_spec_combo;
    QPushButton *_add_spec_button;
    QPushButton *_delete_spec_button;
    QSpinBox *_copies;
    QPushButton *_print_button;
    QPushButton *_pdf_button;
    QLabel *_status;
};

}  // namespace tolvane
