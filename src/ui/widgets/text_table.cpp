/*
 * Fills a plain QTableView from ready-made string rows. The factory builds the view and its model
 * together, text_model finds that model again from the view, and set_rows swaps the whole content
 * in one reset. The view owns its model, so deleting the view ends both.
 */
#include "ui/widgets/text_table.h"

#include <QHeaderView>
#include <QTableView>

#include <vector>

namespace tolvane {

namespace {

// No pager remembers these columns: their keys only have to differ.
QStringList numbered_keys(qsizetype count)
{
    QStringList keys;
    for (qsizetype i = 0; i < count; ++i)
        keys.append(QStringLiteral("c%1").arg(i));
    return keys;
}

}  // namespace

TextTableModel::TextTableModel(const QStringList &headers, QObject *parent)
    : ListModel(numbered_keys(headers.size()), headers, parent)
{
}

void TextTableModel::set_rows(const QList<QStringList> &rows)
{
    reset_rows(std::vector<QStringList>(rows.cbegin(), rows.cend()), [] {});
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
    // Gives null when the view's model is of another class, for example once a proxy has been set
    // on the view.
    return qobject_cast<TextTableModel *>(table->model());
}

}  // namespace tolvane
