#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemView;

namespace tolvane {

// How a list's proxy sorts: its column and order and its text rules.
struct SortSpec {
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    Qt::CaseSensitivity case_sensitivity = Qt::CaseSensitive;
    bool locale_aware = false;

    bool operator==(const SortSpec &) const = default;
};

// Each row's place in a list sorted as `spec` says, with ties in load order as
// the proxy's stable sort leaves them. Computed where the rows are built, off
// the GUI thread, so the proxy's first sort after a load only compares
// numbers. `value` gives the sort value of a row when `spec.column` is a value
// column; without it the column sorts by its text.
struct SortRanks {
    SortSpec spec;
    std::vector<int> ranks;
};
SortRanks rank_rows(
    const std::vector<QStringList> &texts, const SortSpec &spec, const std::function<QVariant(size_t row)> &value = {});
// The same for `count` rows whose texts come from `text(row, column)`.
SortRanks rank_rows(size_t count, const SortSpec &spec, const std::function<QStringView(size_t row, int column)> &text,
    const std::function<QVariant(size_t row)> &value = {});

// The base of every list model: fixed columns (the ASCII keys the pager
// remembers hidden columns by, and the header labels), centred cells and the
// shown texts, computed once per load because sorting and filtering read them
// over and over. A list adds its records and answers the hooks:
// - sort_value: what a column marked with set_value_columns sorts on (a
//   number for quantities and money, so 9 comes before 10); every other
//   column sorts by its text. An absent value (a null QVariant) sorts after
//   every present one.
// - row_tint: the background of a whole row (a low stock, say).
// - cell_data: any further role of one cell (the status pill tone).
class ListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The role the list's proxy sorts on: the sort value, or the text.
    static constexpr int SORT_ROLE = Qt::EditRole;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Without the virtual row and column counts: a sort asks for two indexes
    // per comparison.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QStringList &column_keys() const { return _keys; }
    const QStringList &column_labels() const { return _labels; }

    // The text a cell shows: the one computed at load unless the list
    // overrides it (a text that follows the date). A reference, because the
    // sort reads it in every comparison.
    virtual const QString &text(int row, int column) const;
    // Whether the row at `left` sorts before the one at `right` in `column`,
    // as the proxy's own comparison of the sort role would say, without
    // building a QVariant per comparison for text columns.
    bool sorts_before(int left, int right, int column, Qt::CaseSensitivity cs, bool locale_aware) const;
    // What names a row across reloads (the record's id); absent by default,
    // and then a reload keeps no selection.
    virtual std::optional<qint64> row_key(int row) const;

    // The ranks of the rows for `spec`, when those are the last computed.
    const std::vector<int> *ranks_for(const SortSpec &spec) const;
    // Computes them here, stable-sorting every row from `order` on: a sort by
    // a column header then costs one pass over the texts and a sort of numbers.
    void rank_for(const SortSpec &spec, std::vector<size_t> order) const;

protected:
    ListModel(QStringList keys, QStringList labels, QObject *parent);

    // Replaces the shown texts (one list per row, in column order) as one
    // model reset; `store` moves the list's own records in meanwhile. Ranks
    // of another row count are ignored.
    void reset_rows(std::vector<QStringList> texts, const std::function<void()> &store, SortRanks ranks = {});
    // The same for a list that answers text() from its own records: `count`
    // rows, no texts kept here.
    void reset_rows(size_t count, const std::function<void()> &store, SortRanks ranks = {});
    // The columns that sort on sort_value instead of their text.
    void set_value_columns(const std::vector<int> &columns);
    bool is_value_column(int column) const;

    virtual QVariant sort_value(int row, int column) const;
    virtual QVariant row_tint(int row) const;
    virtual QVariant cell_data(int row, int column, int role) const;

private:
    QStringList _keys;
    QStringList _labels;
    std::vector<QStringList> _texts;
    size_t _row_count = 0;
    std::vector<bool> _value_columns;
    mutable SortRanks _ranks;
};

// The proxy of a list: a plain, case-insensitive text filter over every
// column's shown text, then the list's own filters (accepts_row); sorts on
// the model's sort role.
class ListProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ListProxy(QObject *parent = nullptr);

    // What a load started now should rank its rows for.
    SortSpec sort_spec() const;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // Before an explicit sort changes the layout: a pager shows its hidden
    // rows then, so the view need not keep and move an index for each.
    void sort_starting();

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    // The list's own filters, past the text filter; accepts every row by default.
    virtual bool accepts_row(int source_row) const;
    // The source model, when it is a list model.
    const ListModel *list() const { return _list; }

private:
    const ListModel *_list = nullptr;
};

// The selected rows and the current row of a list's view, by their keys,
// taken before a reload and chosen again after it, so a refresh after a data
// change keeps what the user had selected.
struct KeptSelection {
    std::vector<qint64> selected;
    std::optional<qint64> current;
};
KeptSelection keep_selection(const QAbstractItemView &view);
void restore_selection(QAbstractItemView &view, const KeptSelection &kept);

}  // namespace tolvane
