#pragma once

#include "models/label_template.h"

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;

class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace tolvane {

// One text line of the template: the text with placeholders and its size.
class LineRow : public QWidget {
    Q_OBJECT

public:
    explicit LineRow(QWidget *parent = nullptr);

    void set_field(const LabelField &field);
    // The text as typed, untrimmed.
    LabelField to_field() const;

    QLineEdit *text_edit() const { return _text; }
    QSpinBox *size_spin() const { return _size; }
    QPushButton *up_button() const { return _up; }
    QPushButton *down_button() const { return _down; }
    QPushButton *delete_button() const { return _delete; }

Q_SIGNALS:
    void changed();
    void move_up_requested();
    void move_down_requested();
    void delete_requested();

private:
    QLineEdit *_text;
    QSpinBox *_size;
    QPushButton *_up;
    QPushButton *_down;
    QPushButton *_delete;
};

// Tells which line field last took the keyboard focus; lets every event through.
class FocusTracker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void focused(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The settings tab of the label template: the lines, the barcode and layout
// settings, a live preview on a sample item, save and reset. Edits live in
// the controls until saved; saving broadcasts nothing (the print screen reads
// the template on every preview and print).
class TemplateTab : public QWidget {
    Q_OBJECT

public:
    explicit TemplateTab(QWidget *parent = nullptr);

    // The stored template into the controls (after a full restore, too).
    void reload();
    LabelTemplate template_from_controls() const;
    void set_controls(const LabelTemplate &label_template);

    void add_row();
    void insert_field(LabelFieldSource source);
    void save();
    void reset_to_default();

    QList<LineRow *> rows() const { return _rows; }
    QLineEdit *insert_target() const { return _insert_target; }
    QComboBox *type_combo() const { return _type_combo; }
    QComboBox *placement_combo() const { return _placement_combo; }
    QSpinBox *area_spin() const { return _area_spin; }
    QSpinBox *height_spin() const { return _height_spin; }
    QSpinBox *gap_spin() const { return _gap_spin; }
    QComboBox *align_combo() const { return _align_combo; }
    QSpinBox *margin_spin() const { return _margin_spin; }
    QComboBox *font_combo() const { return _font_combo; }
    QLabel *preview_label() const { return _preview; }
    QLabel *status_label() const { return _status; }
    QPushButton *add_row_button() const { return _add_row_button; }
    QPushButton *insert_button() const { return _insert_button; }
    QPushButton *save_button() const { return _save_button; }
    QPushButton *reset_button() const { return _reset_button; }

private:
    LineRow *_append_row(const LabelField &field);
    void _remove_row(LineRow *row);
    void _move_row(LineRow *row, int step);
    void _relayout_rows();
    void _redraw_preview();

    QWidget *_lines_host;
    QVBoxLayout *_lines_layout;
    QList<LineRow *> _rows;
    FocusTracker *_focus_tracker;
    QPointer<QLineEdit> _insert_target;
    QComboBox *_type_combo;
    QComboBox *_placement_combo;
    QSpinBox *_area_spin;
    QSpinBox *_height_spin;
    QSpinBox *_gap_spin;
    QComboBox *_align_combo;
    QSpinBox *_margin_spin;
    QComboBox *_font_combo;
    QLabel *_preview;
    QLabel *_status;
    QPushButton *_add_row_button;
    QPushButton *_insert_button;
    QPushButton *_save_button;
    QPushButton *_reset_button;
    bool _loading = false;
};

}  // namespace tolvane
