#pragma once

// The list floors' screen: shown texts in a bare table model under a plain
// QSortFilterProxyModel, in the same grid table and pager as the real lists.

#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace tolvane::bench {

// The floor's model: shown texts and one number per row to sort on.
class TextModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(texts.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return texts[size_t(index.row())].at(index.column());
        if (role == Qt::EditRole)
            return index.column() == number_column ? QVariant(numbers[size_t(index.row())])
                                                   : QVariant(texts[size_t(index.row())].at(index.column()));
        return {};
    }
    void replace(std::vector<QStringList> rows, std::vector<qint64> values)
    {
        beginResetModel();
        texts = std::move(rows);
        numbers = std::move(values);
        endResetModel();
    }
    int columns = 9;
    int number_column = 6;
    std::vector<QStringList> texts;
    std::vector<qint64> numbers;
};

// The floor's screen: the same grid table and pager as the real ones, on a
// plain proxy over the bare model, so each pair differs only in the reads,
// the model and the proxy. Unsorted, the proxy shows the rows as loaded
// (for texts read in the shown order).
struct FloorScreen {
    explicit FloorScreen(int columns, int number_column, bool sorted = true)
    {
        model.columns = columns;
        model.number_column = number_column;
        proxy.setSourceModel(&model);
        proxy.setSortRole(Qt::EditRole);
        proxy.setFilterKeyColumn(-1);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        table = new GridTableView(&host);
        table->setModel(&proxy);
        table->setSortingEnabled(sorted);
        QStringList keys;
        for (int n = 0; n < columns; ++n)
            keys << QString::number(n);
        pager = new TablePager(table, &proxy, QStringLiteral("bench_floor"), keys, keys, {}, &host);
        host.resize(1200, 800);
        table->resize(1200, 700);
        host.show();
        QCoreApplication::processEvents();
    }
    TextModel model;
    QSortFilterProxyModel proxy;
    QWidget host;
    GridTableView *table = nullptr;
    TablePager *pager = nullptr;
};

// A list's rows arrive through the event loop, which also paints them; a
// floor paints its table once after each load to match.
inline qint64 painted(qint64 rows)
{
    QCoreApplication::processEvents();
    return rows;
}

}  // namespace tolvane::bench
