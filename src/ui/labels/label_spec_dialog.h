#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tolvane {

class Repositories;

// Adds a custom label sheet: a thermal roll (one label per page) or an A4
// sheet of stickers in a grid. Accepted once the sheet is stored; its name is
// then created_name(). A failure stays in the status line with the values.
class LabelSpecDialog : public QDialog {
    Q_OBJECT

public:
    explicit LabelSpecDialog(Repositories &repositories, QWidget *parent = nullptr);

    const QString &created_name() const { return _created_name; }
    void add();

    QComboBox *kind_combo() const { return _kind; }
    QLineEdit *name_edit() const { return _name; }
    QDoubleSpinBox *width_spin() const { return _width; }
    QDoubleSpinBox *height_spin() const { return _height; }
    QSpinBox *columns_spin() const { return _columns; }
    QSpinBox *rows_spin() const { return _rows; }
    QDoubleSpinBox *margin_top_spin() const { return _margin_top; }
    QDoubleSpinBox *margin_left_spin() const { return _margin_left; }
    QDoubleSpinBox *gap_x_spin() const { return _gap_x; }
    QDoubleSpinBox *gap_y_spin() const { return _gap_y; }
    QWidget *a4_block() const { return _a4_block; }
    QLabel *status_label() const { return _status; }
    QPushButton *add_button() const { return _add_button; }

private:
    void _store();

    Repositories &_repositories;
    QString _created_name;
    QComboBox *_kind;
    QLineEdit *_name;
    QDoubleSpinBox *_width;
    QDoubleSpinBox *_height;
    QSpinBox *_columns;
    QSpinBox *_rows;
    QDoubleSpinBox *_margin_top;
    QDoubleSpinBox *_margin_left;
    QDoubleSpinBox *_gap_x;
    QDoubleSpinBox *_gap_y;
    QWidget *_a4_block;
    QLabel *_status;
    QPushButton *_add_button;
};

}  // namespace tolvane
