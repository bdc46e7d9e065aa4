#pragma once

#include "models/records.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tolvane {

class AttachmentPanel;
class Repositories;

// One part issued to a work order, as the parts card shows it.
struct IssuedPart {
    qint64 item_id = 0;
    std::optional<Item> item {};  // absent when the item is gone
    qint64 quantity = 0;
    std::optional<double> unit_cost {};  // purchase-weighted mean; absent without a costed purchase

    bool operator==(const IssuedPart &) const = default;
};

// The parts issued to an order, largest quantity first, with their costs read
// for those items only.
QList<IssuedPart> issued_parts(Repositories &repositories, qint64 work_order_id);

// The file name offered for a customer document: "{title}-{order_no}-{YYYYMMDD}.pdf",
// with the characters a file name cannot hold (the order number is free text)
// replaced by "_".
QString default_pdf_name(const QString &title, const QString &order_no, const QDate &today);

// Opens a new repair work order or edits a stored one. Stored orders also
// show the parts issued to them with an estimated cost and export a quote or
// repair order as PDF.
class WorkOrderDialog : public QDialog {
    Q_OBJECT

public:
    // Asks for the PDF path; an empty answer cancels.
    using SaveFileDialog = std::function<QString(
        QWidget *parent, const QString &title, const QString &default_name, const QString &filter)>;

    WorkOrderDialog(
        Repositories &repositories, std::optional<WorkOrder> order = std::nullopt, QWidget *parent = nullptr);

    // Emits data_bus().changed() and closes as accepted; reached only after a successful save.
    void accept() override;

    void set_save_file_dialog(SaveFileDialog dialog) { _save_file_dialog = std::move(dialog); }
    // Writes the document of that type ("quote" or "repair") after asking for the file.
    void export_pdf(const QString &doc_type);

    QLineEdit *order_no_edit() const { return _order_no; }
    QComboBox *customer_combo() const { return _customer; }
    QLabel *contact_label() const { return _contact; }
    QLineEdit *device_edit() const { return _device; }
    QLineEdit *imei_edit() const { return _imei; }
    QPlainTextEdit *fault_edit() const { return _fault; }
    QComboBox *status_combo() const { return _status_combo; }
    QDoubleSpinBox *labor_spin() const { return _labor; }
    QSpinBox *warranty_spin() const { return _warranty_days; }
    QLabel *start_label() const { return _start_label; }
    QDateEdit *start_edit() const { return _start; }
    QPlainTextEdit *note_edit() const { return _note; }
    // Null for a new order.
    QTableWidget *parts_table() const { return _parts_table; }
    QLabel *parts_total_label() const { return _parts_total; }
    // Null for a new order.
    AttachmentPanel *attachment_panel() const { return _photos; }
    QPushButton *quote_button() const { return _quote_button; }
    QPushButton *repair_button() const { return _repair_button; }
    QPushButton *save_button() const { return _save; }
    QPushButton *cancel_button() const { return _cancel; }
    QLabel *status_label() const { return _status; }

private:
    QWidget *build_intake_card();
    QWidget *build_service_card();
    QWidget *build_parts_card();
    QWidget *build_photos_card();
    QLayout *build_pdf_row();
    void fill_from(const WorkOrder &order);
    void propose_number();
    void update_contact();
    void update_warranty_visibility();
    void load_parts();
    void save();
    void write_pdf(const QString &doc_type, const QString &title);

    Repositories &_repositories;
    std::optional<WorkOrder> _order;
    SaveFileDialog _save_file_dialog;

    QLineEdit *_order_no = nullptr;
    QComboBox *_customer = nullptr;
    QLabel *_contact = nullptr;
    QLineEdit *_device = nullptr;
    QLineEdit *_imei = nullptr;
    QPlainTextEdit *_fault = nullptr;
    QComboBox *_status_combo = nullptr;
    QDoubleSpinBox *_labor = nullptr;
    QSpinBox *_warranty_days = nullptr;
    QLabel *_start_label = nullptr;
    QDateEdit *_start = nullptr;
    QPlainTextEdit *_note = nullptr;
    QTableWidget *_parts_table = nullptr;
    QLabel *_parts_total = nullptr;
    AttachmentPanel *_photos = nullptr;
    QPushButton *_quote_button = nullptr;
    QPushButton *_repair_button = nullptr;
    QPushButton *_save = nullptr;
    QPushButton *_cancel = nullptr;
    QLabel *_status = nullptr;
};

}  // namespace tolvane
