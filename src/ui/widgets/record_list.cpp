/*
 * Non-template half of the record list page: a model base holding sort values and active flags
 * beside the rows' texts, a proxy filtering on those flags, and a panel that wires them to its
 * widgets. Rows enter through reset_records, pass the proxy's text and status filters, and reach
 * the table, pager and CSV export from there. The empty hint alone watches the model directly.
 * Rows seen in the table are proxy rows, so they are mapped back to source rows before they leave
 * the panel.
 */
#include "ui/widgets/record_list.h"

#include "ui/kit/delegates.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvane {

namespace {
// Supplies tr() under the context RecordListPanel; the panel's own tr() would look texts up under
// RecordListPanelBase.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(RecordListPanel)
};
}  // namespace

QString text_or_dash(const QString &value)
{
    return value.isEmpty() ? PLACEHOLDER_DASH : value;
}

// Absent and present-but-empty both end as the dash, the latter through the overload above.
QString text_or_dash(const std::optional<QString> &value)
{
    return value ? text_or_dash(*value) : PLACEHOLDER_DASH;
}

RecordTableModelBase::RecordTableModelBase(
    QStringList keys, QStringList labels, std::optional<int> status_column, QObject *parent)
    : ListModel(std::move(keys), std::move(labels), parent)
    , _status_column(status_column)
{
}

void RecordTableModelBase::set_sorted_columns(const std::vector<int> &columns)
{
    set_value_columns(columns);
    // Inverts the column list: with six columns and value columns {2, 5} the slots become {-1, -1,
    // 0, -1, -1, 1}. The order of `columns` must match the order in which each row's sort values
    // are appended.
    _sort_slot.assign(static_cast<size_t>(column_keys().size()), -1);
    for (size_t slot = 0; slot < columns.size(); ++slot)
        _sort_slot.at(static_cast<size_t>(columns[slot])) = static_cast<int>(slot);
}

void RecordTableModelBase::reset_records(std::vector<QStringList> texts, std::vector<QVariantList> sort_values,
    std::vector<bool> active, const std::function<void()> &store)
{
    // The callback swaps in sort values, flags and, through `store`, the caller's records along
    // with the texts, so a row number means the same record in all of them. It captures this
    // call's parameters by reference and must not outlive it.
    ListModel::reset_rows(std::move(texts), [&] {
        _sort_values = std::move(sort_values);
        _active = std::move(active);
        store();
    });
}

QVariant RecordTableModelBase::sort_value(int row, int column) const
{
    // A column without a sort value has slot -1, for which QList::value returns an invalid
    // QVariant instead of failing; a row out of range throws.
    return _sort_values.at(static_cast<size_t>(row)).value(_sort_slot.at(static_cast<size_t>(column)));
}

QVariant RecordTableModelBase::cell_data(int row, int column, int role) const
{
    if (role == PILL_TONE_ROLE && _status_column && column == *_status_column)
        return is_active_at(row) ? QStringLiteral("success") : QStringLiteral("neutral");
    return {};
}

ActiveStatusProxy::ActiveStatusProxy(QObject *parent)
    : ListProxy(parent)
{
}

void ActiveStatusProxy::set_status_filter(std::optional<QList<bool>> statuses)
{
    _statuses = std::move(statuses);
    invalidateFilter();
}

bool ActiveStatusProxy::accepts_row(int source_row) const
{
    // No list accepts every record, whereas a list that is present but empty accepts none.
    if (!_statuses)
        return true;
    const auto *records = qobject_cast<const RecordTableModelBase *>(sourceModel());
    return !records || _statuses->contains(records->is_active_at(source_row));
}

RecordListPanelBase::RecordListPanelBase(RecordTableModelBase *model, const RecordListOptions &options, QWidget *parent)
    : QWidget(parent)
    , _model(model)
    , _status_filters(options.status_filters)
{
    // The model arrives without a parent when RecordListPanel creates it; from here the panel
    // deletes it.
    _model->setParent(this);
    _proxy = new ActiveStatusProxy(this);
    _proxy->setSourceModel(_model);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);

    _toolbar = new QHBoxLayout;
    _toolbar->setSpacing(GROUP_SPACING);
    _search_bar = new SearchBar(options.search_placeholder, SEARCH_DEBOUNCE_MS, this);
    _toolbar->addWidget(_search_bar, 1);
    if (!_status_filters.isEmpty()) {
        _status_combo = pick_combo(true);
        _status_combo->setParent(this);
        for (const StatusFilter &filter : std::as_const(_status_filters))
            _status_combo->addItem(filter.text);
        // Clamping needs at least one filter, as the enclosing check ensures: with three filters,
        // 5 becomes 2 and -1 becomes 0.
        const int initial = std::clamp(options.initial_status_index, 0, static_cast<int>(_status_filters.size()) - 1);
        _status_combo->setCurrentIndex(initial);
        // Applied by hand because the combo's signal is connected only afterwards.
        _proxy->set_status_filter(_status_filters[initial].accepted);
        connect(_status_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
            // The combo reports -1 when it has no current item; the last filter then stays in
            // force.
            if (index >= 0 && index < _status_filters.size())
                _proxy->set_status_filter(_status_filters[index].accepted);
        });
        _toolbar->addWidget(_status_combo);
    }
    _new_button = primary_button(
        options.new_button_text, themed_icon(QStringLiteral("mdi6.plus"), QStringLiteral("on_accent")), this);
    _toolbar->addWidget(_new_button);
    root->addLayout(_toolbar);

    _table = new GridTableView(this);
    _table->setModel(_proxy);
    _table->setSortingEnabled(true);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->verticalHeader()->setVisible(false);
    // Parented to the table because a view does not take ownership of its delegates.
    if (options.status_column)
        _table->setItemDelegateForColumn(*options.status_column, new StatusPillDelegate(_table));
    root->addWidget(_table, 1);

    _empty_hint = empty_state_label(options.empty_text);
    _empty_hint->setParent(this);
    root->addWidget(_empty_hint, 1);
    // Bound to the model, not the proxy: only a list without any record
    // shows the hint; a filter that matches nothing keeps the table.
    bind_empty_state(_table, _model, _empty_hint, options.empty_text);

    _pager = new TablePager(_table, _proxy, options.settings_key, _model->column_keys(), _model->column_labels(),
        {.default_hidden = options.default_hidden, .count_unit = options.count_unit}, this);
    _export_button = new QPushButton(Tr::tr("匯出 CSV"), this);
    _pager->set_right_widget(_export_button);
    root->addWidget(_pager);

    // The search text is matched literally, so characters such as * or ( have no pattern meaning.
    connect(_search_bar, &SearchBar::text_changed, this,
        [this](const QString &text) { _proxy->setFilterFixedString(text.trimmed()); });
    connect(_new_button, &QPushButton::clicked, this, &RecordListPanelBase::new_requested);
    connect(_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Sorting and filtering shift rows: source record 7 may be shown in row 0, and 7 is what
        // record_at expects.
        const QModelIndex source = _proxy->mapToSource(index);
        if (source.isValid())
            Q_EMIT record_activated(source.row());
    });
    // Copied for the lambda, since `options` is only a reference and may be gone by the time of a
    // click.
    const QString export_filename = options.export_filename;
    connect(_export_button, &QPushButton::clicked, this,
        [this, export_filename] { export_table_to_csv(this, _proxy, export_filename); });
}

void RecordListPanelBase::add_toolbar_button(QWidget *widget)
{
    // With search bar, combo and new button at 0, 1 and 2, the widget goes in at 2 and the button
    // moves to 3, so the index is looked up afresh on each call.
    _toolbar->insertWidget(_toolbar->indexOf(_new_button), widget);
}

}  // namespace tolvane
