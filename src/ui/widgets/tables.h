#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QLabel;
class QTableWidget;

namespace tolvane {

inline constexpr int COMPACT_TABLE_MAX_ROWS = 8;
inline constexpr int READONLY_TABLE_MIN_HEIGHT = 150;

// The two modal steps of a CSV export: asking for the file (an empty path
// means cancelled) and showing a failure. Replaceable so tests can answer
// them; the defaults are a save-file dialog and a warning box.
struct CsvExportDialogs {
    std::function<QString(QWidget *parent, const QString &title, const QString &default_name, const QString &filter)>
        ask_path {};
    std::function<void(QWidget *parent, const QString &title, const QString &text)> warn {};
};
// Installs `dialogs` (an empty member keeps the default) and returns the
// previous set.
CsvExportDialogs set_csv_export_dialogs(CsvExportDialogs dialogs);

// Asks for a file name and writes the headers and rows there. A failure is
// shown in a warning box and leaves an earlier file untouched; success shows
// a toast on the parent's window. Cancelling does nothing.
void save_rows_to_csv(
    QWidget *parent, const QStringList &headers, const QList<QStringList> &rows, const QString &default_name);

// A model as displayed: the header texts of all columns (hidden ones too),
// then every row's display texts. Pass the filter proxy to get every row
// that passes the filter, in sort order, on all pages.
QStringList model_header_texts(const QAbstractItemModel *model);
QList<QStringList> model_row_texts(const QAbstractItemModel *model);
void export_table_to_csv(QWidget *parent, const QAbstractItemModel *model, const QString &default_name);

// A table view that draws its own grid with a cosmetic pen, so every line is
// exactly one device pixel at any display scaling and runs without seams past
// self-drawn cells. Only the rows inside the viewport are walked.
class GridTableView : public QTableView {
    Q_OBJECT

public:
    explicit GridTableView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A centred, word-wrapping muted hint (object name "emptyHint").
QLabel *empty_state_label(const QString &text);

// Shows `hint` instead of `view` whenever `model` holds no row, and the view
// otherwise; re-evaluated on reset, insertion and removal. Bind the source
// model, not a filter proxy: a filter that matches nothing keeps the table.
void bind_empty_state(QWidget *view, QAbstractItemModel *model, QLabel *hint, const QString &empty_text);

// A display-only table: no row numbers, editing or selection; columns share
// the width equally.
QTableWidget *make_readonly_table(const QStringList &headers, int min_height = READONLY_TABLE_MIN_HEIGHT);

// The height that shows the header and every row without scrolling.
int height_for_all_rows(QTableWidget *table);

// Puts one centred cell per value into an existing row, from column 0 on.
void set_table_row(QTableWidget *table, int row, const QStringList &values);

struct CompactTableOptions {
    int max_visible_rows = COMPACT_TABLE_MAX_ROWS;
    std::optional<int> stretch_column {};  // takes the spare width unless resizable
    bool selectable = false;  // single selection of whole rows
    bool resizable = false;  // columns managed by a FitWidthColumns
};
// Prepares a small preview table and fits its height at once.
void configure_compact_table(QTableWidget *table, const CompactTableOptions &options = {});

// Call after filling the rows: the height shows the rows up to the maximum
// (scrolling beyond), and one row's room when empty.
void fit_compact_table_height(QTableWidget *table);

}  // namespace tolvane
