#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <vector>

class QComboBox;

namespace tolvane {

// One row of a long drop-down or completer: the shown text, its value and,
// for a completer that matches on less than the shown text, what it matches.
struct Choice {
    QString text;
    QVariant value;
    QString key {};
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

private:
    int _value_role;
    int _key_role;
    std::vector<Choice> _choices;
};

// Puts a ChoiceModel under combo and sizes the combo by a fixed number of
// characters with popup rows of one height, so neither a fill nor a restyle
// measures the text of every row.
ChoiceModel *use_choice_model(QComboBox *combo, int minimum_characters);

}  // namespace tolvane
