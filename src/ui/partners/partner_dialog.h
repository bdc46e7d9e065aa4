#pragma once

#include "models/records.h"
#include "ui/widgets/contact_form.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tolvane {

class Repositories;

// Empty, or exactly eight characters that are all digits (full-width ones
// included); `text` is already trimmed.
bool is_valid_tax_id(const QString &text);

// Adds or edits one partner, and retires it: deletes it while nothing refers
// to it, else deactivates or reactivates it.
class PartnerDialog : public QDialog {
    Q_OBJECT

public:
    PartnerDialog(
        Repositories &repositories, const std::optional<Partner> &partner = std::nullopt, QWidget *parent = nullptr);

    // Emits data_bus().changed(), then closes as accepted; reached only after a write.
    void accept() override;

    QCheckBox *supplier_box() const { return _supplier_box; }
    QCheckBox *customer_box() const { return _customer_box; }
    ContactFormBlock &contact_form() { return _contact; }
    QLineEdit *code_edit() const { return _code_edit; }
    QLineEdit *tax_edit() const { return _tax_edit; }
    QLineEdit *email_edit() const { return _email_edit; }
    QLineEdit *address_edit() const { return _address_edit; }
    QLabel *status_label() const { return _status; }
    QPushButton *save_button() const { return _save_button; }
    QPushButton *retire_button() const { return _retire_button; }

private:
    enum class Retire { none, remove, deactivate, reactivate };

    void _save();
    void _retire();
    Partner _build_partner(const QString &name) const;

    Repositories &_repositories;
    std::optional<Partner> _partner;
    Retire _retire_kind = Retire::none;
    ContactFormBlock _contact;
    QCheckBox *_supplier_box = nullptr;
    QCheckBox *_customer_box = nullptr;
    QLineEdit *_code_edit = nullptr;
    QLineEdit *_tax_edit = nullptr;
    QLineEdit *_email_edit = nullptr;
    QLineEdit *_address_edit = nullptr;
    QLabel *_status = nullptr;
    QPushButton *_save_button = nullptr;
    QPushButton *_retire_button = nullptr;
};

}  // namespace tolvane
