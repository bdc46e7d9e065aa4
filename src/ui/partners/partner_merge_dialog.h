#pragma once

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace tolvane {

class Repositories;

// Folds a duplicate partner (the source) into the one kept (the target):
// every reference moves, the target gains the source's roles, the source goes.
class PartnerMergeDialog : public QDialog {
    Q_OBJECT

public:
    explicit PartnerMergeDialog(Repositories &repositories, QWidget *parent = nullptr);

    // Emits data_bus().changed(), then closes as accepted; reached only after a merge.
    void accept() override;

    QComboBox *source_combo() const { return _source; }
    QComboBox *target_combo() const { return _target; }
    // The preview as plain text, before it is marked up for the hint label.
    QString preview_text() const { return _preview_text; }
    QLabel *preview_label() const { return _preview; }
    QLabel *status_label() const { return _status; }
    QPushButton *merge_button() const { return _merge_button; }

private:
    void _update_preview();
    void _merge();

    Repositories &_repositories;
    QComboBox *_source = nullptr;
    QComboBox *_target = nullptr;
    QLabel *_preview = nullptr;
    QString _preview_text;
    QLabel *_status = nullptr;
    QPushButton *_merge_button = nullptr;
};

}  // namespace tolvane
