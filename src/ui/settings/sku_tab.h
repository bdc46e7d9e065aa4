#pragma once

#include <QWidget>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace tolvane {

class Repositories;

// The settings tab of SKU auto-numbering: the policy of purchase entry, kept
// in the settings store, with a live preview of the next SKU of the unsaved
// form. Saving broadcasts nothing: purchase entry reads the policy each time.
class SkuTab : public QWidget {
    Q_OBJECT

public:
    explicit SkuTab(Repositories &repositories, QWidget *parent = nullptr);

    // Recomputed on every data change: a restore or clearing all data changes
    // which number comes next.
    void refresh_preview();
    void save();

    QLineEdit *prefix_edit() const { return _prefix_edit; }
    QComboBox *mode_combo() const { return _mode_combo; }
    QLineEdit *template_edit() const { return _template_edit; }
    QLabel *preview_label() const { return _preview; }
    QLabel *status_label() const { return _status; }

private:
    QString current_mode() const;
    void apply_row_visibility();

    Repositories &_repositories;
    QFormLayout *_form;
    QLineEdit *_prefix_edit;
    QComboBox *_mode_combo;
    QLineEdit *_template_edit;
    QLabel *_preview;
    QLabel *_status;
};

}  // namespace tolvane
