#pragma once

#include "ui/widgets/list_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace tolvane {

class GridTableView;
class SearchBar;
class TablePager;

// One column of a record list: `key` is the fixed ASCII name the pager
// remembers hidden columns by, `label` the header, `value` the cell text.
// `sort_value`, when given, makes it a value column of the list model (what
// it sorts on, as ListModel describes); without it the column sorts by its
// text.
template <class Record> struct RecordColumn {
    QString key;
    QString label;
    std::function<QString(const Record &)> value;
    std::function<QVariant(const Record &)> sort_value {};
};

// The value, or "—" when it is absent or empty.
QString text_or_dash(const QString &value);
QString text_or_dash(const std::optional<QString> &value);

// The part of a record table model that needs no record type: the status
// pill tones and the active flag of a row.
class RecordTableModelBase : public ListModel {
    Q_OBJECT

public:
    std::optional<int> status_column() const { return _status_column; }
    bool is_active_at(int row) const { return _active.at(static_cast<size_t>(row)); }

protected:
    RecordTableModelBase(QStringList keys, QStringList labels, std::optional<int> status_column, QObject *parent);

    // Replaces the shown texts, sort values and active flags as one model
    // reset. sort_values holds one list per row for the value columns, in
    // column order.
    void reset_records(std::vector<QStringList> texts, std::vector<QVariantList> sort_values, std::vector<bool> active,
        const std::function<void()> &store);
    void set_sorted_columns(const std::vector<int> &columns);

    QVariant sort_value(int row, int column) const override;
    QVariant cell_data(int row, int column, int role) const override;

private:
    std::optional<int> _status_column;
    std::vector<QVariantList> _sort_values;
    std::vector<int> _sort_slot;  // per column: index into a row's sort values, or -1
    std::vector<bool> _active;
};

// A flat table model over records that carry `is_active`.
template <class Record> class RecordTableModel : public RecordTableModelBase {
public:
    explicit RecordTableModel(std::vector<RecordColumn<Record>> columns,
        std::optional<int> status_column = std::nullopt, QObject *parent = nullptr)
        : RecordTableModelBase(keys_of(columns), labels_of(columns), status_column, parent)
        , _columns(std::move(columns))
    {
        std::vector<int> sorted;
        for (size_t index = 0; index < _columns.size(); ++index) {
            if (_columns[index].sort_value)
                sorted.push_back(static_cast<int>(index));
        }
        set_sorted_columns(sorted);
    }

    void set_rows(std::vector<Record> rows)
    {
        std::vector<QStringList> texts;
        std::vector<QVariantList> sort_values;
        std::vector<bool> active;
        texts.reserve(rows.size());
        sort_values.reserve(rows.size());
        active.reserve(rows.size());
        for (const Record &record : rows) {
            QStringList row;
            QVariantList sorts;
            row.reserve(static_cast<qsizetype>(_columns.size()));
            for (const RecordColumn<Record> &column : _columns) {
                row.append(column.value(record));
                if (column.sort_value)
                    sorts.append(column.sort_value(record));
            }
            texts.push_back(std::move(row));
            sort_values.push_back(std::move(sorts));
            active.push_back(record.is_active);
        }
        reset_records(std::move(texts), std::move(sort_values), std::move(active), [&] { _rows = std::move(rows); });
    }

    // The record at a source row.
    const Record &record_at(int row) const { return _rows.at(static_cast<size_t>(row)); }

private:
    static QStringList keys_of(const std::vector<RecordColumn<Record>> &columns)
    {
        QStringList keys;
        for (const auto &column : columns)
            keys.append(column.key);
        return keys;
    }
    static QStringList labels_of(const std::vector<RecordColumn<Record>> &columns)
    {
        QStringList labels;
        for (const auto &column : columns)
            labels.append(column.label);
        return labels;
    }

    std::vector<RecordColumn<Record>> _columns;
    std::vector<Record> _rows;
};

// A text filter over every column's shown text plus an optional filter on
// the active flag: absent accepts every record, otherwise the accepted flag
// values.
class ActiveStatusProxy : public ListProxy {
    Q_OBJECT

public:
    explicit ActiveStatusProxy(QObject *parent = nullptr);

    void set_status_filter(std::optional<QList<bool>> statuses);

protected:
    bool accepts_row(int source_row) const override;

private:
    std::optional<QList<bool>> _statuses;
};

// A quick-filter choice: its text and the accepted active-flag values
// (absent for all records).
struct StatusFilter {
    QString text {};
    std::optional<QList<bool>> accepted {};
};

struct RecordListOptions {
    QString settings_key {};
    QString search_placeholder {};
    QString new_button_text {};
    QString empty_text {};
    QString export_filename {};
    QString count_unit {};
    std::optional<int> status_column {};
    QList<StatusFilter> status_filters {};
    int initial_status_index = 0;
    QStringList default_hidden {};
};

// The skeleton of a master-record list page: search bar, active/inactive
// quick filter, new-record button, a self-drawn table with a status pill
// column, the empty hint and the pager with CSV export. RecordListPanel
// adds the record type.
class RecordListPanelBase : public QWidget {
    Q_OBJECT

public:
    // Inserts a page's own widget left of the new-record button, after the
    // widgets inserted before it.
    void add_toolbar_button(QWidget *widget);

    RecordTableModelBase *base_model() const { return _model; }
    ActiveStatusProxy *proxy() const { return _proxy; }
    GridTableView *table() const { return _table; }
    SearchBar *search_bar() const { return _search_bar; }
    QLabel *empty_hint() const { return _empty_hint; }
    TablePager *pager() const { return _pager; }
    QPushButton *export_button() const { return _export_button; }
    QPushButton *new_button() const { return _new_button; }
    // Null when the page has no status filters.
    QComboBox *status_combo() const { return _status_combo; }

Q_SIGNALS:
    void new_requested();
    // A row was double-clicked; the source row of the record shown there.
    void record_activated(int source_row);

protected:
    // Takes ownership of `model`.
    RecordListPanelBase(RecordTableModelBase *model, const RecordListOptions &options, QWidget *parent);

private:
    RecordTableModelBase *_model;
    ActiveStatusProxy *_proxy = nullptr;
    GridTableView *_table = nullptr;
    SearchBar *_search_bar = nullptr;
    QLabel *_empty_hint = nullptr;
    TablePager *_pager = nullptr;
    QPushButton *_export_button = nullptr;
    QPushButton *_new_button = nullptr;
    QComboBox *_status_combo = nullptr;
    QHBoxLayout *_toolbar = nullptr;
    QList<StatusFilter> _status_filters;
};

template <class Record> class RecordListPanel : public RecordListPanelBase {
public:
    RecordListPanel(
        std::vector<RecordColumn<Record>> columns, const RecordListOptions &options, QWidget *parent = nullptr)
        : RecordListPanelBase(new RecordTableModel<Record>(std::move(columns), options.status_column), options, parent)
    {
    }

    RecordTableModel<Record> *model() const { return static_cast<RecordTableModel<Record> *>(base_model()); }
    // Loads every record, active and inactive; the quick filter picks what
    // is shown, so switching it needs no new query.
    void set_rows(std::vector<Record> rows) { model()->set_rows(std::move(rows)); }
    const Record &record_at(int source_row) const { return model()->record_at(source_row); }
};

}  // namespace tolvane
