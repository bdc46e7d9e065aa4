#include "ui/widgets/text_table.h"

#include <QHeaderView>
#include <QTableView>

namespace tolvane {

TextTableModel::TextTableModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent)
    , _headers(std::move(headers))
{
}

void TextTableModel::set_rows(QList<QStringList> rows)
{
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

QString TextTableModel::text(int row, int column) const
{
    if (row < 0 || row >= _rows.size())
        return {};
    return _rows.at(row).value(column);
}

int TextTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

int TextTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_headers.size());
}

QVariant TextTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return _headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QTableView *make_readonly_text_table(const QStringList &headers, int min_height)
{
    auto *table = new QTableView;
    table->setModel(new TextTableModel(headers, table));
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setMinimumHeight(min_height);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

TextTableModel *text_model(QTableView *table)
{
    return qobject_cast<TextTableModel *>(table->model());
}

}  // namespace tolvane
