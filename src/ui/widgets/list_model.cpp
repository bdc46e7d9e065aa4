/*
 * Ranks, stores, sorts and filters table rows, and carries a view's selection across a reload. A
 * load hands its texts, records and optional precomputed ranks to reset_rows, which swaps them in
 * as one model reset. The proxy then sorts by comparing ranks while they match its current column,
 * order and text rules, and by comparing the cells otherwise. A sort through ListProxy::sort ranks
 * the rows first and only then lets Qt sort. keep_selection has to run before a reload and
 * restore_selection after it, since they match rows by key and not by position.
 */
#include "ui/widgets/list_model.h"

#include "ui/kit/async.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPartialOrdering>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace tolvane {

namespace {

bool text_before(const QString &a, const QString &b, Qt::CaseSensitivity cs, bool locale_aware)
{
    return (locale_aware ? a.localeAwareCompare(b) : a.compare(b, cs)) < 0;
}

// The proxy's own ordering of two sort values: an absent value after every
// present one, texts by the proxy's case rule, anything else by QVariant.
bool variant_before(const QVariant &left, const QVariant &right, Qt::CaseSensitivity cs, bool locale_aware)
{
    // An absent left value is before nothing, not even another absent one, so two absent values
    // tie and a stable sort keeps their order.
    if (!left.isValid())
        return false;
    if (!right.isValid())
        return true;
    if (left.userType() == QMetaType::QString)
        return text_before(left.toString(), right.toString(), cs, locale_aware);
    return QVariant::compare(left, right) == QPartialOrdering::Less;
}

}  // namespace

namespace {

// Each row's place when the rows, in `order`, are stable-sorted as `spec`
// says. The texts are gathered first so the comparisons read the characters
// alone: chasing each row's list of texts in every comparison was most of a
// sort's time.
std::vector<int> ranks_of(std::vector<size_t> order, const SortSpec &spec,
    const std::function<QStringView(size_t row)> &text, const std::function<QVariant(size_t row)> &value)
{
    // The values and texts are indexed by row number, so order must hold each number from 0 to
    // count - 1 once. The views in texts borrow their characters, which have to stay unchanged
    // until the ranks are done.
    const size_t count = order.size();
    std::vector<QVariant> values;
    std::vector<QStringView> texts;
    if (value) {
        values.reserve(count);
        for (size_t row = 0; row < count; ++row)
            values.push_back(value(row));
    } else {
        texts.reserve(count);
        for (size_t row = 0; row < count; ++row)
            texts.push_back(text(row));
    }
    const Qt::CaseSensitivity cs = spec.case_sensitivity;
    const auto before = [&](size_t left, size_t right) {
        if (value)
            return variant_before(values[left], values[right], cs, spec.locale_aware);
        const QStringView a = texts[left];
        const QStringView b = texts[right];
        return (spec.locale_aware ? QString::localeAwareCompare(a, b) : a.compare(b, cs)) < 0;
    };
    // As the proxy does: a descending sort is a stable sort on "greater".
    // Rows read in the order shown (the database sorts the default one) are
    // only checked.
    const auto after = [&](size_t left, size_t right) {
        // Swapping the arguments, where negating before would not do, keeps equal rows equal, as
        // std::stable_sort requires. It also turns the absent values round: last in an ascending
        // sort, they come first in a descending one.
        return before(right, left);
    };
    if (spec.order == Qt::AscendingOrder) {
        if (!std::is_sorted(order.begin(), order.end(), before))
            std::stable_sort(order.begin(), order.end(), before);
    } else if (!std::is_sorted(order.begin(), order.end(), after)) {
        std::stable_sort(order.begin(), order.end(), after);
    }
    std::vector<int> ranks(count);
    // Turns the list of rows by place into places by row: order {2, 0, 1} puts row 2 first and
    // gives ranks {1, 2, 0}.
    for (size_t place = 0; place < count; ++place)
        ranks[order[place]] = static_cast<int>(place);
    return ranks;
}

}  // namespace

SortRanks rank_rows(
    const std::vector<QStringList> &texts, const SortSpec &spec, const std::function<QVariant(size_t row)> &value)
{
    return rank_rows(
        texts.size(), spec,
        [&texts](size_t row, int column) {
            const QStringList &line = texts[row];
            return column < line.size() ? QStringView(line[column]) : QStringView();
        },
        value);
}

SortRanks rank_rows(size_t count, const SortSpec &spec, const std::function<QStringView(size_t row, int column)> &text,
    const std::function<QVariant(size_t row)> &value)
{
    // No sort column means no ranks; the default spec with column -1 tells reset_rows to store
    // none.
    if (spec.column < 0)
        return {};
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t {0});
    return {spec,
        ranks_of(
            std::move(order), spec, [&](size_t row) { return text(row, spec.column); }, value)};
}

// The flags are sized from the member _keys, since the parameter has been moved from by then; this
// relies on _keys being declared before _value_columns.
ListModel::ListModel(QStringList keys, QStringList labels, QObject *parent)
    : QAbstractTableModel(parent)
    , _keys(std::move(keys))
    , _labels(std::move(labels))
    , _value_columns(static_cast<size_t>(_keys.size()), false)
{
}

void ListModel::reset_rows(std::vector<QStringList> texts, const std::function<void()> &store, SortRanks ranks)
{
    const size_t count = texts.size();
    reset_rows(
        count,
        [&] {
            _texts = std::move(texts);
            store();
        },
        std::move(ranks));
}

void ListModel::reset_rows(size_t count, const std::function<void()> &store, SortRanks ranks)
{
    beginResetModel();
    // The old texts are kept aside and handed to a worker after the reset, so freeing many strings
    // does not hold up the views.
    std::vector<QStringList> old = std::exchange(_texts, {});
    _row_count = count;
    // Set before endResetModel, so a sort that the reset sets off can already use the ranks. A
    // wrong size would make the proxy read past the end of the vector.
    _ranks = ranks.spec.column >= 0 && ranks.ranks.size() == _row_count ? std::move(ranks) : SortRanks {};
    // store runs inside the reset, so views do not read new texts with old records.
    store();
    endResetModel();
    if (!old.empty())
        free_on_worker(std::move(old));
}

const std::vector<int> *ListModel::ranks_for(const SortSpec &spec) const
{
    // A spec without a column matches nothing. The pointer refers to the cached ranks and holds
    // only until the next reset or rank_for.
    return _ranks.spec.column >= 0 && _ranks.spec == spec ? &_ranks.ranks : nullptr;
}

void ListModel::rank_for(const SortSpec &spec, std::vector<size_t> order) const
{
    if (spec.column < 0 || spec.column >= columnCount() || order.size() != _row_count)
        return;
    const int column = spec.column;
    std::function<QVariant(size_t)> value;
    if (is_value_column(column))
        value = [this, column](size_t row) {
            return sort_value(static_cast<int>(row), column);
        };
    const auto cell = [this, column](size_t row) {
        return QStringView(text(static_cast<int>(row), column));
    };
    _ranks = {spec, ranks_of(std::move(order), spec, cell, value)};
}

void ListModel::set_value_columns(const std::vector<int> &columns)
{
    // Each call replaces the earlier marks. at() throws std::out_of_range for a column that does
    // not exist, a negative one included, because the cast makes it huge.
    _value_columns.assign(static_cast<size_t>(_keys.size()), false);
    for (const int column : columns)
        _value_columns.at(static_cast<size_t>(column)) = true;
}

bool ListModel::is_value_column(int column) const
{
    return column >= 0 && static_cast<size_t>(column) < _value_columns.size()
        && _value_columns[static_cast<size_t>(column)];
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_row_count);
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_keys.size());
}

QModelIndex ListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || static_cast<size_t>(row) >= _row_count || column >= _keys.size())
        return {};
    return createIndex(row, column);
}

const QString &ListModel::text(int row, int column) const
{
    // Static because a reference is returned. A negative row becomes a huge size_t and lands here
    // too, as does every row of a list that keeps no texts here.
    static const QString none;
    if (static_cast<size_t>(row) >= _texts.size())
        return none;
    const QStringList &texts = _texts[static_cast<size_t>(row)];
    return column >= 0 && column < texts.size() ? texts[column] : none;
}

QVariant ListModel::sort_value(int row, int column) const
{
    return text(row, column);
}

std::optional<qint64> ListModel::row_key(int) const
{
    return std::nullopt;
}

QVariant ListModel::row_tint(int) const
{
    return {};
}

QVariant ListModel::cell_data(int, int, int) const
{
    return {};
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case SORT_ROLE:
        return is_value_column(index.column()) ? sort_value(index.row(), index.column())
                                               : QVariant(text(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
        return row_tint(index.row());
    default:
        return cell_data(index.row(), index.column(), role);
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= _labels.size())
        return {};
    if (role == Qt::DisplayRole)
        return _labels[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

bool ListModel::sorts_before(int left, int right, int column, Qt::CaseSensitivity cs, bool locale_aware) const
{
    if (is_value_column(column))
        return variant_before(sort_value(left, column), sort_value(right, column), cs, locale_aware);
    return text_before(text(left, column), text(right, column), cs, locale_aware);
}

ListProxy::ListProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(ListModel::SORT_ROLE);
    // -1 filters on all columns. The filter role stays at Qt's default, DisplayRole, so typed text
    // is matched against what is shown and not against the sort values.
    setFilterKeyColumn(-1);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Looked up once: the sort asks for it in every comparison.
    connect(this, &QAbstractProxyModel::sourceModelChanged, this,
        [this] { _list = qobject_cast<const ListModel *>(sourceModel()); });
}

void ListProxy::sort(int column, Qt::SortOrder order)
{
    Q_EMIT sort_starting();
    if (_list && column >= 0) {
        // Qt sorts the rows in the order they are shown, so ties keep that
        // order: the ranks start from it, the rows filtered out after them.
        const size_t count = static_cast<size_t>(_list->rowCount());
        std::vector<size_t> start;
        start.reserve(count);
        std::vector<bool> placed(count, false);
        // Walks the rows as shown and notes their source rows: with four rows of which 2 and 0 are
        // shown, start becomes {2, 0} here and {2, 0, 1, 3} after the next loop.
        for (int row = 0, shown = rowCount(); row < shown; ++row) {
            const int source = mapToSource(index(row, 0)).row();
            if (source >= 0 && static_cast<size_t>(source) < count && !placed[static_cast<size_t>(source)]) {
                placed[static_cast<size_t>(source)] = true;
                start.push_back(static_cast<size_t>(source));
            }
        }
        for (size_t row = 0; row < count; ++row) {
            if (!placed[row])
                start.push_back(row);
        }
        // Has to come before the base sort, whose comparisons look the ranks up in lessThan. The
        // spec is built from the arguments, because sortColumn() and sortOrder() still name the
        // previous sort.
        _list->rank_for({column, order, sortCaseSensitivity(), isSortLocaleAware()}, std::move(start));
    }
    QSortFilterProxyModel::sort(column, order);
}

SortSpec ListProxy::sort_spec() const
{
    return {sortColumn(), sortOrder(), sortCaseSensitivity(), isSortLocaleAware()};
}

bool ListProxy::accepts_row(int) const
{
    return true;
}

bool ListProxy::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    // The list's own filter is asked first, so the text search over all columns runs only for rows
    // that pass it.
    return accepts_row(source_row) && QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);
}

bool ListProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (!_list || sortRole() != ListModel::SORT_ROLE)
        return QSortFilterProxyModel::lessThan(left, right);
    // Ranked for this very sort: "greater" is asked as lessThan(right, left),
    // so rank order comes out either way.
    if (const std::vector<int> *ranks = _list->ranks_for(sort_spec())) {
        // The row numbers fit the vector because ranks are stored only at the model's row count.
        // Descending example: rows L and R have ranks 0 and 1, Qt asks lessThan(R, L), a is 1 and
        // b is 0, and the answer true puts L first.
        const int a = (*ranks)[static_cast<size_t>(left.row())];
        const int b = (*ranks)[static_cast<size_t>(right.row())];
        return sortOrder() == Qt::AscendingOrder ? a < b : a > b;
    }
    return _list->sorts_before(left.row(), right.row(), left.column(), sortCaseSensitivity(), isSortLocaleAware());
}

}  // namespace tolvane

namespace tolvane {

namespace {

// The list model under a view's proxy, with that proxy.
std::pair<const QAbstractProxyModel *, const ListModel *> list_of(const QAbstractItemView &view)
{
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(view.model());
    return {proxy, proxy ? qobject_cast<const ListModel *>(proxy->sourceModel()) : nullptr};
}

}  // namespace

KeptSelection keep_selection(const QAbstractItemView &view)
{
    KeptSelection kept;
    const auto [proxy, list] = list_of(view);
    const QItemSelectionModel *selection = view.selectionModel();
    if (!list || !selection)
        return kept;
    for (const QModelIndex &index : selection->selectedRows()) {
        if (const std::optional<qint64> key = list->row_key(proxy->mapToSource(index).row()))
            kept.selected.push_back(*key);
    }
    const QModelIndex current = proxy->mapToSource(selection->currentIndex());
    if (current.isValid())
        kept.current = list->row_key(current.row());
    return kept;
}

void restore_selection(QAbstractItemView &view, const KeptSelection &kept)
{
    const auto [proxy, list] = list_of(view);
    QItemSelectionModel *selection = view.selectionModel();
    if (!list || !selection || (kept.selected.empty() && !kept.current))
        return;
    const QSet<qint64> wanted(kept.selected.begin(), kept.selected.end());
    QItemSelection rows;
    QModelIndex current;
    for (int row = 0, count = list->rowCount(); row < count; ++row) {
        const std::optional<qint64> key = list->row_key(row);
        if (!key)
            continue;
        // key holds a value here, so an absent kept.current never equals it.
        const bool is_current = kept.current == key;
        if (!is_current && !wanted.contains(*key))
            continue;
        // A row the filter hides has no proxy index and loses its place in the selection.
        const QModelIndex shown = proxy->mapFromSource(list->index(row, 0));
        if (!shown.isValid())
            continue;
        if (wanted.contains(*key))
            rows.select(shown, shown);
        if (is_current)
            current = shown;
    }
    // NoUpdate moves the current row without touching the selection, which the next step replaces
    // as a whole.
    if (current.isValid())
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    // Rows widens the one-column ranges to whole rows. When none of the kept rows is shown, the
    // empty selection still clears the old one.
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace tolvane
