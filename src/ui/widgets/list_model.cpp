#include "ui/widgets/list_model.h"

#include "ui/kit/async.h"

#include <QPartialOrdering>

namespace tolvane {

namespace {

// The proxy's own ordering of two sort values: an absent value after every
// present one, texts by the proxy's case rule, anything else by QVariant.
bool variant_before(const QVariant &left, const QVariant &right, Qt::CaseSensitivity cs, bool locale_aware)
{
    if (!left.isValid())
        return false;
    if (!right.isValid())
        return true;
    if (left.userType() == QMetaType::QString) {
        const QString a = left.toString();
        const QString b = right.toString();
        return (locale_aware ? a.localeAwareCompare(b) : a.compare(b, cs)) < 0;
    }
    return QVariant::compare(left, right) == QPartialOrdering::Less;
}

}  // namespace

ListModel::ListModel(QStringList keys, QStringList labels, QObject *parent)
    : QAbstractTableModel(parent)
    , _keys(std::move(keys))
    , _labels(std::move(labels))
    , _value_columns(static_cast<size_t>(_keys.size()), false)
{
}

void ListModel::reset_rows(std::vector<QStringList> texts, const std::function<void()> &store)
{
    beginResetModel();
    _texts.swap(texts);
    _sort_keys.clear();
    store();
    endResetModel();
    if (!texts.empty())
        free_on_worker(std::move(texts));
}

void ListModel::set_value_columns(const std::vector<int> &columns)
{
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
    return parent.isValid() ? 0 : static_cast<int>(_texts.size());
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_keys.size());
}

const QString &ListModel::text(int row, int column) const
{
    static const QString none;
    const QStringList &texts = _texts[static_cast<size_t>(row)];
    return column >= 0 && column < texts.size() ? texts[column] : none;
}

QVariant ListModel::sort_value(int row, int column) const
{
    return text(row, column);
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

ListModel::SortKey ListModel::sort_key(const QString &text)
{
    SortKey key {.size = text.size()};
    for (qsizetype i = 0; i < 8; ++i) {
        const quint64 unit = i < text.size() ? text[i].unicode() : 0;
        quint64 &word = i < 4 ? key.high : key.low;
        word = (word << 16) | unit;
    }
    return key;
}

std::optional<int> ListModel::compare_keys(const SortKey &left, const SortKey &right)
{
    // Padding with 0 keeps the order: where one text ended, the other's unit
    // is above 0 (or the keys do not differ there).
    if (left.high != right.high)
        return left.high < right.high ? -1 : 1;
    if (left.low != right.low)
        return left.low < right.low ? -1 : 1;
    if (left.size <= 8 && right.size <= 8)
        return left.size < right.size ? -1 : (left.size > right.size ? 1 : 0);
    return std::nullopt;
}

const std::vector<ListModel::SortKey> &ListModel::sort_keys(int column) const
{
    if (_sort_keys.size() != static_cast<size_t>(_keys.size()))
        _sort_keys.assign(static_cast<size_t>(_keys.size()), {});
    std::vector<SortKey> &keys = _sort_keys[static_cast<size_t>(column)];
    if (keys.size() != _texts.size()) {
        keys.clear();
        keys.reserve(_texts.size());
        for (int row = 0; row < static_cast<int>(_texts.size()); ++row)
            keys.push_back(sort_key(text(row, column)));
    }
    return keys;
}

bool ListModel::sorts_before(int left, int right, int column, Qt::CaseSensitivity cs, bool locale_aware) const
{
    if (is_value_column(column))
        return variant_before(sort_value(left, column), sort_value(right, column), cs, locale_aware);
    if (cs == Qt::CaseSensitive && !locale_aware && column >= 0 && column < _keys.size()) {
        const std::vector<SortKey> &keys = sort_keys(column);
        if (const std::optional<int> order
            = compare_keys(keys[static_cast<size_t>(left)], keys[static_cast<size_t>(right)]))
            return *order < 0;
    }
    const QString &a = text(left, column);
    const QString &b = text(right, column);
    return (locale_aware ? a.localeAwareCompare(b) : a.compare(b, cs)) < 0;
}

ListProxy::ListProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(ListModel::SORT_ROLE);
    setFilterKeyColumn(-1);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Looked up once: the sort asks for it in every comparison.
    connect(this, &QAbstractProxyModel::sourceModelChanged, this,
        [this] { _list = qobject_cast<const ListModel *>(sourceModel()); });
}

bool ListProxy::accepts_row(int) const
{
    return true;
}

bool ListProxy::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    return accepts_row(source_row) && QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);
}

bool ListProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (!_list || sortRole() != ListModel::SORT_ROLE)
        return QSortFilterProxyModel::lessThan(left, right);
    return _list->sorts_before(left.row(), right.row(), left.column(), sortCaseSensitivity(), isSortLocaleAware());
}

}  // namespace tolvane
