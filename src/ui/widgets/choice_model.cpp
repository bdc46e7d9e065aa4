/*
 * Serves a vector of choices as a flat list model and attaches it to a combo box. replace swaps in
 * a complete new vector under one reset, and data builds the shown text on request.
 */
#include "ui/widgets/choice_model.h"

#include "ui/kit/async.h"

#include <QComboBox>
#include <QListView>

namespace tolvane {

ChoiceModel::ChoiceModel(QObject *parent, int value_role, int key_role)
    : QAbstractListModel(parent)
    , _value_role(value_role)
    , _key_role(key_role)
{
}

int ChoiceModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(_choices.size());
}

QVariant ChoiceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || static_cast<size_t>(index.row()) >= _choices.size())
        return {};
    const Choice &choice = _choices[static_cast<size_t>(index.row())];
    // The edit role answers with the same text because combo boxes and completers read it by
    // default.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return choice.detail ? choice.text + _separator + *choice.detail : choice.text;
    if (role == _value_role)
        return choice.value;
    if (role == _key_role)
        return choice.key;
    return {};
}

void ChoiceModel::replace(std::vector<Choice> choices)
{
    beginResetModel();
    // After the swap, choices holds the old rows; freeing thousands of strings is left to a worker
    // so the GUI thread does not stall.
    _choices.swap(choices);
    endResetModel();
    if (!choices.empty())
        free_on_worker(std::move(choices));
}

ChoiceModel *use_choice_model(QComboBox *combo, int minimum_characters)
{
    // The combo is the parent, so the model ends with it.
    auto *model = new ChoiceModel(combo);
    combo->setModel(model);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(minimum_characters);
    if (auto *list = qobject_cast<QListView *>(combo->view()))
        list->setUniformItemSizes(true);
    return model;
}

}  // namespace tolvane
