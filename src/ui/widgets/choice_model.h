#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class QComboBox;

namespace tolvane {

// One row of a long drop-down or completer: the shown text, its value and,
// for a completer that matches on less than the shown text, what it matches.
// A detail is shown after the text, joined by the model's separator when
// asked for: rows that share a detail (a customer's orders) then keep one
// copy of it and no joined text each.
struct Choice {
    QString text;
    QVariant value;
    QString key {};
    std::optional<QString> detail {};
};

// The rows of a drop-down or completer of thousands of choices, built off
// the GUI thread and swapped in as one reset instead of added one by one.
// The value answers value_role (Qt::UserRole is what QComboBox::itemData
// and findData read), the key key_role (unset: no role answers it).
class ChoiceModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ChoiceModel(QObject *parent = nullptr, int value_role = Qt::UserRole, int key_role = -1);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void replace(std::vector<Choice> choices);
    // What joins a choice's text and its detail.
    void set_detail_separator(QString separator) { _separator = std::move(separator); }

private:
    int _value_role;
    int _key_role;
    QString _separator;
    std::vector<Choice> _choices;
};

// Puts a ChoiceModel under combo and sizes the combo by a fixed number of
// characters with popup rows of one height, so neither a fill nor a restyle
// measures the text of every row.
ChoiceModel *use_choice_model(QComboBox *combo, int minimum_characters);

}  // namespace tolvane
