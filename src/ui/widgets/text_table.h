#pragma once

#include "ui/widgets/tables.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class QTableView;

namespace tolvane {

// Read-only rows of ready-made texts, every cell centred. The texts can be
// built anywhere (a worker formats tens of thousands of rows); putting them
// in is one model reset, and the view asks only for the rows it shows.
class TextTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TextTableModel(QStringList headers, QObject *parent = nullptr);

    void set_rows(QList<QStringList> rows);
    // The text at a cell; empty outside the rows.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList _headers;
    QList<QStringList> _rows;
};

// make_readonly_table's look (no row header, no editing, no selection,
// equally wide columns) over a TextTableModel, for tables of any length.
QTableView *make_readonly_text_table(const QStringList &headers, int min_height = READONLY_TABLE_MIN_HEIGHT);
// The model of a table made by make_readonly_text_table.
TextTableModel *text_model(QTableView *table);

}  // namespace tolvane
