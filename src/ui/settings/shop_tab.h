#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tolvane {

// The shop's own details printed on quotes, repair orders and purchase
// sheets. Saving stores the trimmed fields as they are: any may be empty.
class ShopTab : public QWidget {
    Q_OBJECT

public:
    explicit ShopTab(QWidget *parent = nullptr);

    // Fills the boxes from the settings store again (after a full restore).
    void load_shop_profile_into_controls();
    void save();

    QLineEdit *shop_name_edit() const { return _shop_name; }
    QLineEdit *owner_edit() const { return _owner; }
    QLineEdit *phone_edit() const { return _phone; }
    QLineEdit *address_edit() const { return _address; }
    QLineEdit *tax_id_edit() const { return _tax_id; }
    QLineEdit *email_edit() const { return _email; }
    QPlainTextEdit *footer_edit() const { return _footer; }
    QPushButton *save_button() const { return _save; }
    QLabel *status_label() const { return _status; }

private:
    QLineEdit *_shop_name;
    QLineEdit *_owner;
    QLineEdit *_phone;
    QLineEdit *_address;
    QLineEdit *_tax_id;
    QLineEdit *_email;
    QPlainTextEdit *_footer;
    QPushButton *_save;
    QLabel *_status;
};

}  // namespace tolvane
