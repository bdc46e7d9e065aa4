#pragma once

#include "ui/widgets/list_model.h"
#include "ui/widgets/tables.h"

#include <QList>
#include <QStringList>

class QTableView;

namespace tolvane {

// Read-only rows of ready-made texts. The texts can be built anywhere (a
// worker formats tens of thousands of rows); putting them in is one model
// reset, and the view asks only for the rows it shows.
class TextTableModel : public ListModel {
    Q_OBJECT

public:
    explicit TextTableModel(const QStringList &headers, QObject *parent = nullptr);

    void set_rows(const QList<QStringList> &rows);
};

// make_readonly_table's look (no row header, no editing, no selection,
// equally wide columns) over a TextTableModel, for tables of any length.
QTableView *make_readonly_text_table(const QStringList &headers, int min_height = READONLY_TABLE_MIN_HEIGHT);
// The model of a table made by make_readonly_text_table.
TextTableModel *text_model(QTableView *table);

}  // namespace tolvane
