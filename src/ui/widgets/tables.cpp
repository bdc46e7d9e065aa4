/*
 * Serves tables in four ways: CSV export, a view that paints its own grid lines, a hint swapped in
 * for an empty list, and the set-up and sizing of small table widgets. An export turns the model
 * into strings first, then asks for a path, writes the file under a guard and reports by warning
 * or toast. Its two dialogs are replaceable and shared by the whole process. Compact tables carry
 * their row limit with them, and their height is fixed, so fit_compact_table_height has to be
 * called again after the row count changes.
 */
#include "ui/widgets/tables.h"

#include "services/csv_export.h"
#include "ui/kit/guard.h"
#include "ui/kit/theme.h"
#include "ui/widgets/column_fit.h"
#include "ui/widgets/toast.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTableWidget>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcTables, "ui.widgets.tables")

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Tables)
};
}  // namespace

namespace {

// Written by configure_compact_table and read back by fit_compact_table_height, which needs no
// options of its own for that reason.
const char *const MAX_ROWS_PROPERTY = "_maxVisibleRows";

// An empty result stands for cancelled, and save_rows_to_csv stops on it. The default suffix
// completes a name typed without one, so "list" comes back as "list.csv".
QString default_ask_path(QWidget *parent, const QString &title, const QString &default_name, const QString &filter)
{
    QFileDialog dialog(parent, title, default_name, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void default_warn(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    // The text includes a failure reason; with the default automatic format, something in it that
    // looks like markup would be rendered as such.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

CsvExportDialogs &installed_dialogs()
{
    static CsvExportDialogs dialogs;
    return dialogs;
}

}  // namespace

// Hands back the previous set so that a caller can restore it later. A member left empty makes
// save_rows_to_csv use the built-in dialog for that step.
CsvExportDialogs set_csv_export_dialogs(CsvExportDialogs dialogs)
{
    return std::exchange(installed_dialogs(), std::move(dialogs));
}

void save_rows_to_csv(
    QWidget *parent, const QStringList &headers, const QList<QStringList> &rows, const QString &default_name)
{
    const CsvExportDialogs &dialogs = installed_dialogs();
    // Each dialog falls back on its own. Both are copied, so a set installed while a dialog is
    // open does not affect this export.
    const auto ask = dialogs.ask_path ? dialogs.ask_path : default_ask_path;
    const auto warn = dialogs.warn ? dialogs.warn : default_warn;

    const QString path = ask(parent, Tr::tr("匯出 CSV"), default_name, Tr::tr("CSV 檔 (*.csv)"));
    if (path.isEmpty())
        return;

    // A slot boundary: nothing may escape into the event loop.
    int count = 0;
    const StatusTarget warn_user([&](const QString &reason, bool) {
        warn(parent, Tr::tr("匯出失敗"), Tr::tr("無法寫入檔案：\n%1").arg(reason));
    });
    // On a false result the function ends without the toast; `count` is meaningful only past this
    // point.
    if (!guard(lcTables(), QStringLiteral("CSV export failed"), warn_user,
            [&] { count = export_to_csv(path, headers, rows); }))
        return;
    // Without a parent there is nothing to show the toast on, so a successful export ends
    // silently.
    if (parent) {
        // The file name is filled in last, so a "%1" inside it is not replaced by the count.
        show_toast(parent, Tr::tr("已匯出 %1 筆到「%2」").arg(count).arg(QFileInfo(path).fileName()));
    }
}

QStringList model_header_texts(const QAbstractItemModel *model)
{
    QStringList headers;
    const int columns = model->columnCount();
    headers.reserve(columns);
    for (int c = 0; c < columns; ++c)
        headers.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    return headers;
}

// Reads display texts from the model in its own row order and never asks a view, so rows a pager
// has hidden are included, while rows a proxy has filtered out are not. The model must not be
// null.
QList<QStringList> model_row_texts(const QAbstractItemModel *model)
{
    QList<QStringList> rows;
    const int count = model->rowCount();
    const int columns = model->columnCount();
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(model->index(r, c).data(Qt::DisplayRole).toString());
        rows.append(std::move(row));
    }
    return rows;
}

void export_table_to_csv(QWidget *parent, const QAbstractItemModel *model, const QString &default_name)
{
    // Headers and rows are copied before the file dialog opens, so changes to the model while it
    // is open do not reach the file.
    save_rows_to_csv(parent, model_header_texts(model), model_row_texts(model), default_name);
}

GridTableView::GridTableView(QWidget *parent)
    : QTableView(parent)
{
    // The built-in grid is off because paintEvent draws the lines itself.
    setShowGrid(false);
}

// Draws lines between neighbouring visible rows and columns, with none after the last of either.
// The base class paints first, so the lines lie on top of the cells.
void GridTableView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    const QAbstractItemModel *m = model();
    if (!m || m->rowCount(rootIndex()) == 0 || m->columnCount(rootIndex()) == 0)
        return;

    const QHeaderView *rows_header = verticalHeader();
    const QHeaderView *columns_header = horizontalHeader();
    const int viewport_width = viewport()->width();
    const int viewport_height = viewport()->height();

    // Only the rows inside the viewport: a paged list hides most of its rows,
    // and the walk must not grow with them.
    const int content_end = std::min(viewport_height, rows_header->length() - rows_header->offset());
    // visualIndexAt returns -1 where there is no row, hence the probe at the last pixel of
    // content: 300 pixels of rows, unscrolled in a 400 pixel viewport, are probed at 299.
    const int first_visual = rows_header->visualIndexAt(0);
    const int last_visual = content_end > 0 ? rows_header->visualIndexAt(content_end - 1) : -1;
    if (first_visual < 0 || last_visual < 0)
        return;
    QList<QPair<int, int>> rows;  // top, height
    for (int visual = first_visual; visual <= last_visual; ++visual) {
        const int logical = rows_header->logicalIndex(visual);
        // The visual range can still contain hidden rows; skipping them makes the last entry in
        // `rows` a visible one.
        if (rows_header->isSectionHidden(logical))
            continue;
        const int top = rows_header->sectionViewportPosition(logical);
        if (top >= 0 && top < viewport_height)
            rows.append({top, rows_header->sectionSize(logical)});
    }
    QList<QPair<int, int>> columns;  // left, width
    // Walks in visual order, so the lines follow columns the user has moved.
    for (int visual = 0; visual < columns_header->count(); ++visual) {
        const int logical = columns_header->logicalIndex(visual);
        if (!columns_header->isSectionHidden(logical))
            columns.append({columns_header->sectionViewportPosition(logical), columns_header->sectionSize(logical)});
    }
    if (rows.isEmpty() || columns.isEmpty())
        return;

    // Ends the lines with the content instead of the viewport: a last row at 90 with height 30 in
    // a 200 pixel viewport gives 120, and the vertical lines stop at pixel 119.
    const int bottom = std::min(rows.last().first + rows.last().second, viewport_height);
    const int right = std::min(columns.last().first + columns.last().second, viewport_width);
    QPainter painter(viewport());
    QPen pen(QColor(active_palette().border));
    pen.setWidth(0);  // cosmetic: one device pixel at any scaling
    pen.setCosmetic(true);
    painter.setPen(pen);
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        // The line takes the last pixel of the row itself: top 30 and height 30 give y = 59.
        const int y = rows[i].first + rows[i].second - 1;
        painter.drawLine(0, y, right - 1, y);
    }
    for (qsizetype i = 0; i + 1 < columns.size(); ++i) {
        const int x = columns[i].first + columns[i].second - 1;
        painter.drawLine(x, 0, x, bottom - 1);
    }
}

QLabel *empty_state_label(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("emptyHint"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void bind_empty_state(QWidget *view, QAbstractItemModel *model, QLabel *hint, const QString &empty_text)
{
    hint->setText(empty_text);
    // The connections end with the hint, their context object, but the view may go earlier, so the
    // lambda checks all three pointers.
    const QPointer<QWidget> weak_view(view);
    const QPointer<QLabel> weak_hint(hint);
    const QPointer<QAbstractItemModel> weak_model(model);
    auto update = [weak_view, weak_hint, weak_model] {
        if (!weak_view || !weak_hint || !weak_model)
            return;
        const bool empty = weak_model->rowCount() == 0;
        weak_hint->setVisible(empty);
        weak_view->setVisible(!empty);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, hint, update);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, hint, update);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, hint, update);
    // Sets the first state at once. Showing a widget without a parent opens it as a window, so
    // view and hint should be placed before this is called.
    update();
}

QTableWidget *make_readonly_table(const QStringList &headers, int min_height)
{
    auto *table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setMinimumHeight(min_height);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

// Sums header, actual row heights and both frame edges: 30 + 4 rows of 28 + 2 * 1 = 144. The
// hidden vertical header still knows the row heights.
int height_for_all_rows(QTableWidget *table)
{
    // The header's height depends on the stylesheet's padding.
    table->ensurePolished();
    return table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() + 2 * table->frameWidth();
}

// The row must already exist and `values` must not be longer than the column count. The table
// takes ownership of each item and deletes the one it replaces; columns beyond a shorter list keep
// theirs.
void set_table_row(QTableWidget *table, int row, const QStringList &values)
{
    for (int column = 0; column < values.size(); ++column) {
        auto *item = new QTableWidgetItem(values[column]);
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, column, item);
    }
}

void configure_compact_table(QTableWidget *table, const CompactTableOptions &options)
{
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);  // one Tab stop; the arrows move inside
    if (options.selectable) {
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
    } else {
        table->setSelectionMode(QAbstractItemView::NoSelection);
    }
    QHeaderView *header = table->horizontalHeader();
    if (options.resizable) {
        // Looks for a fitter among the table's direct children first, so that one already there is
        // not doubled.
        if (!table->findChild<FitWidthColumns *>(QString(), Qt::FindDirectChildrenOnly))
            new FitWidthColumns(table, FIT_MIN_COLUMN_WIDTH);
    } else {
        // The mode for all columns comes first, since it would overwrite the stretch set on a
        // single one. A stretch index outside the columns is ignored.
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        if (options.stretch_column && *options.stretch_column >= 0 && *options.stretch_column < table->columnCount())
            header->setSectionResizeMode(*options.stretch_column, QHeaderView::Stretch);
    }
    table->setProperty(MAX_ROWS_PROPERTY, options.max_visible_rows);
    fit_compact_table_height(table);
}

void fit_compact_table_height(QTableWidget *table)
{
    if (auto *fit = table->findChild<FitWidthColumns *>(QString(), Qt::FindDirectChildrenOnly))
        fit->init_widths();
    // A table without the property reads as 0 and gets the default limit, as does a limit of 0 or
    // less.
    int max_rows = table->property(MAX_ROWS_PROPERTY).toInt();
    if (max_rows <= 0)
        max_rows = COMPACT_TABLE_MAX_ROWS;
    // An empty table keeps the height of one row. With a limit of 8, 12 rows count as 8 and the
    // rest is reached by scrolling; at 28 a row, a header of 30 and a frame of 1, that makes 30 +
    // 224 + 2 = 256.
    const int shown = std::clamp(table->rowCount(), 1, max_rows);
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height()
        + table->verticalHeader()->defaultSectionSize() * shown + 2 * table->frameWidth());
}

}  // namespace tolvane
