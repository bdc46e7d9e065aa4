/*
 * Shows the work orders in a sortable, filterable table and opens them in a dialog. A load reads
 * the order lines and prepares expiries, texts, labels and sort ranks in one bundle, which the
 * model then takes over in a single reset. The proxy decides which rows are visible by asking the
 * model for a row's status and warranty code. Warranty texts depend on the current day, so the
 * model keeps them together with the day they were built for. A dialog that closes as accepted
 * starts another load.
 */
#include "ui/repairs/work_order_view.h"

#include "db/repository/repositories.h"
#include "services/text_rules.h"
#include "services/warranty.h"
#include "ui/kit/delegates.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/repairs/work_order_dialog.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace tolvane {

namespace {

Q_LOGGING_CATEGORY(lcWorkOrderView, "ui.views.work_order")

struct Tr {
    // The context has to equal the one in the HEADERS entries, or the translations of the headers
    // are not found.
    Q_DECLARE_TR_FUNCTIONS(WorkOrderView)
};

// In the order of the Column enum and of column_keys(); a column added to one must be added at the
// same place in the others. The macro only marks the texts, and column_labels() translates them
// when called.
const char *const HEADERS[] = {
    QT_TRANSLATE_NOOP("WorkOrderView", "工單號"),
    QT_TRANSLATE_NOOP("WorkOrderView", "客戶"),
    QT_TRANSLATE_NOOP("WorkOrderView", "機型"),
    QT_TRANSLATE_NOOP("WorkOrderView", "故障描述"),
    QT_TRANSLATE_NOOP("WorkOrderView", "狀態"),
    QT_TRANSLATE_NOOP("WorkOrderView", "保固到期"),
    QT_TRANSLATE_NOOP("WorkOrderView", "建立時間"),
    QT_TRANSLATE_NOOP("WorkOrderView", "更新時間"),
};

// A closed order leaves the switch by its break and shares the neutral tone with a value that
// matches no case.
QString status_tone(WorkOrderStatus status)
{
    switch (status) {
    case WorkOrderStatus::OPEN:
        return QStringLiteral("warning");
    case WorkOrderStatus::REPAIRING:
        return QStringLiteral("accent");
    case WorkOrderStatus::CLOSED:
        break;
    }
    return QStringLiteral("neutral");
}

// A warranty text starts with the expiry in ISO form, and one day gives every
// row with that expiry the same label; "—" (no expiry, a null value) sorts
// after every date, as it does after every digit.
QVariant expiry_value(const WorkOrderTableModel::Row &row)
{
    return row.expiry ? QVariant(*row.expiry) : QVariant();
}

}  // namespace

WorkOrderTableModel::WorkOrderTableModel(QObject *parent)
    : ListModel(column_keys(), column_labels(), parent)
    , _clock([] { return QDate::currentDate(); })
{
    // Warranty is the one column registered here as sorting by value, which is why sort_value()
    // ignores its column argument.
    set_value_columns({WARRANTY});
}

QStringList WorkOrderTableModel::column_keys()
{
    return {QStringLiteral("order_no"), QStringLiteral("customer"), QStringLiteral("device"), QStringLiteral("fault"),
        QStringLiteral("status"), QStringLiteral("warranty"), QStringLiteral("created"), QStringLiteral("updated")};
}

QStringList WorkOrderTableModel::column_labels()
{
    QStringList labels;
    for (const char *header : HEADERS)
        labels.append(Tr::tr(header));
    return labels;
}

// A const read may rebuild the cache through the mutable members, so the returned reference holds
// only until the next rebuild or set_rows(). The row is not range-checked.
const QString &WorkOrderTableModel::warranty_text(int row, const QDate &today) const
{
    // Built for all rows when the day changes, so a filter reads ready texts.
    if (_texts_day != today || _warranty_texts.size() != _rows.size()) {
        _warranty_texts = warranty_texts(_rows, today);
        _texts_day = today;
    }
    return _warranty_texts[static_cast<size_t>(row)];
}

// The result runs parallel to the rows, and a row without an expiry keeps the dash it starts with.
// Being static and working on its arguments alone, it serves both build() and the cached rebuild.
std::vector<QString> WorkOrderTableModel::warranty_texts(const std::vector<Row> &rows, const QDate &today)
{
    // The pattern is filled once per status; each row adds its date, and rows
    // expiring on the same day (many, in a busy shop) share one text.
    struct Filled {
        QString before;
        QString after;
        bool dated = false;
    };
    // Stands in for the date while the pattern is filled, so the text can be cut at that spot
    // wherever a translation puts the date. With the pattern below, the part before is empty and
    // the part after is the bracketed status.
    const QString mark(QChar(u'\x1'));
    const QString pattern = Tr::tr("{date}（{status}）");
    std::map<QString, Filled> by_status;
    for (const char *code : {STATUS_ACTIVE, STATUS_SOON, STATUS_EXPIRED}) {
        const QString status = QString::fromLatin1(code);
        const QString filled = fill_named(pattern, {{u"date", mark}, {u"status", warranty_status_label(status)}});
        const qsizetype at = filled.indexOf(mark);
        // A translation that leaves out {date} has no mark to find; its whole text then goes into
        // "before" and is used without a date. Otherwise at + 1 skips the mark itself.
        by_status[status]
            = at < 0 ? Filled {filled, QString(), false} : Filled {filled.left(at), filled.mid(at + 1), true};
    }
    QHash<qint64, QString> by_day;
    std::vector<QString> texts(rows.size(), PLACEHOLDER_DASH);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::optional<QDate> &expiry = rows[i].expiry;
        if (!expiry)
            continue;
        // The lookup inserts a null string for a day not met yet, and that null tells the next
        // line to build the text. Two rows expiring on the same day build it once.
        QString &text = by_day[expiry->toJulianDay()];
        if (text.isNull()) {
            // Throws std::out_of_range if warranty_status() returns a code outside the three
            // prepared above.
            const Filled &filled = by_status.at(warranty_status(*expiry, today));
            text = filled.dated ? filled.before + expiry->toString(Qt::ISODate) + filled.after : filled.before;
        }
        texts[i] = text;
    }
    return texts;
}

// Returns a reference, so each branch must name a string that outlives the call: one in the row, a
// label in the passed vector, the shared dash or a static.
const QString &WorkOrderTableModel::row_text(const Row &row, int column, const std::vector<QString> &status_labels)
{
    // The explicit return type matters: a deduced one would return a copy, and row_text() would
    // then hand out a reference to a destroyed temporary.
    const auto or_dash = [](const QString &text) -> const QString & {
        return text.isEmpty() ? PLACEHOLDER_DASH : text;
    };
    const WorkOrderLine &line = row.line;
    switch (column) {
    case ORDER_NO:
        return line.order_no;
    case CUSTOMER:
        return line.customer ? *line.customer : PLACEHOLDER_DASH;
    case DEVICE:
        return line.device ? or_dash(*line.device) : PLACEHOLDER_DASH;
    case FAULT:
        return line.fault ? or_dash(*line.fault) : PLACEHOLDER_DASH;
    case STATUS: {
        // The enum value is the index into the labels. The size check yields the dash while no
        // labels are loaded yet, and for a value beyond them.
        const auto status = static_cast<size_t>(line.status);
        return status < status_labels.size() ? status_labels[status] : PLACEHOLDER_DASH;
    }
    case CREATED:
        return or_dash(line.created_at);
    case UPDATED:
        return or_dash(line.updated_at);
    default:
        break;
    }
    // Warranty ends up here too, since its text needs a day; text() and build() handle that column
    // before calling.
    static const QString none;
    return none;
}

const QString &WorkOrderTableModel::text(int row, int column) const
{
    if (column == WARRANTY)
        return warranty_text(row, today());
    return row_text(_rows[static_cast<size_t>(row)], column, _status_labels);
}

QVariant WorkOrderTableModel::sort_value(int row, int) const
{
    return expiry_value(_rows[static_cast<size_t>(row)]);
}

// Supplies just the status pill's tone and the warranty colour; any other combination gives an
// invalid QVariant. The warranty code is worked out against today on each call, and an active
// warranty gets no colour of its own.
QVariant WorkOrderTableModel::cell_data(int row, int column, int role) const
{
    const Row &r = _rows[static_cast<size_t>(row)];
    if (role == PILL_TONE_ROLE && column == STATUS)
        return status_tone(r.line.status);
    if (role == Qt::ForegroundRole && column == WARRANTY && r.expiry) {
        const QString code = warranty_status(*r.expiry, today());
        if (code == QLatin1StringView(STATUS_SOON))
            return QColor(active_palette().warning);
        if (code == QLatin1StringView(STATUS_EXPIRED))
            return QColor(active_palette().danger);
    }
    return {};
}

// Static and free of model state, so it can run on another thread. The steps depend on each other:
// labels, expiries and warranty texts must be complete before the ranking reads them.
WorkOrderTableModel::Rows WorkOrderTableModel::build(
    QList<WorkOrderLine> orders, const QDate &today, const SortSpec &sort)
{
    Rows rows;
    // Looked up once per load, not once per row.
    rows.status_labels.assign(WORK_ORDER_STATUSES.size(), PLACEHOLDER_DASH);
    for (const WorkOrderStatus status : WORK_ORDER_STATUSES)
        rows.status_labels.at(static_cast<size_t>(status)) = work_order_status_label(status);
    rows.orders.reserve(static_cast<size_t>(orders.size()));
    for (WorkOrderLine &order : orders) {
        // Worked out before the order is moved into its row, because its fields must not be read
        // after the move.
        const std::optional<QDate> expiry = warranty_expiry_date(order.warranty_start, order.warranty_days);
        rows.orders.push_back({std::move(order), expiry});
    }
    rows.day = today;
    rows.warranty_texts = warranty_texts(rows.orders, today);
    // Stays empty unless the sort is on warranty; for other columns the ranking gets only the
    // texts.
    std::function<QVariant(size_t)> value;
    if (sort.column == WARRANTY) {
        value = [&rows](size_t row) {
            return expiry_value(rows.orders[row]);
        };
    }
    rows.ranks = rank_rows(
        rows.orders.size(), sort,
        [&rows](size_t row, int column) {
            return QStringView(
                column == WARRANTY ? rows.warranty_texts[row] : row_text(rows.orders[row], column, rows.status_labels));
        },
        value);
    return rows;
}

// Rows, texts, labels and day are exchanged together inside the reset, so no reader sees texts of
// one load beside rows of another.
void WorkOrderTableModel::set_rows(Rows rows)
{
    std::pair<std::vector<Row>, std::vector<QString>> old;
    // Taken first, because the callback moves rows.orders away.
    const size_t count = rows.orders.size();
    reset_rows(
        count,
        [&] {
            old = {std::exchange(_rows, std::move(rows.orders)),
                std::exchange(_warranty_texts, std::move(rows.warranty_texts))};
            _status_labels = std::move(rows.status_labels);
            // Marks the delivered texts as current, so they are rebuilt only if the day has
            // changed since build() received it.
            _texts_day = rows.day;
        },
        std::move(rows.ranks));
    // The previous rows and texts are handed over here instead of being destroyed in this
    // function.
    free_on_worker(std::move(old));
}

// Uses at(), so a row out of range throws, a negative one included since the cast makes it huge;
// text() does no such check.
qint64 WorkOrderTableModel::order_id_at(int row) const
{
    return _rows.at(static_cast<size_t>(row)).line.id;
}

WorkOrderStatus WorkOrderTableModel::status_at(int row) const
{
    return _rows.at(static_cast<size_t>(row)).line.status;
}

std::optional<QString> WorkOrderTableModel::warranty_status_at(int row) const
{
    const Row &r = _rows.at(static_cast<size_t>(row));
    if (!r.expiry)
        return std::nullopt;
    return warranty_status(*r.expiry, today());
}

WorkOrderFilterProxy::WorkOrderFilterProxy(QObject *parent)
    : ListProxy(parent)
{
}

// No value lets every status through, while an empty set would hide all rows.
void WorkOrderFilterProxy::set_status_filter(std::optional<QSet<WorkOrderStatus>> statuses)
{
    _statuses = std::move(statuses);
    invalidateFilter();
}

void WorkOrderFilterProxy::set_warranty_filter(std::optional<QString> code)
{
    _warranty = std::move(code);
    invalidateFilter();
}

// Both filters must pass. With a source that is not a WorkOrderTableModel there is nothing to ask,
// and the row is accepted.
bool WorkOrderFilterProxy::accepts_row(int source_row) const
{
    const auto *orders = qobject_cast<const WorkOrderTableModel *>(list());
    if (!orders)
        return true;
    if (_statuses && !_statuses->contains(orders->status_at(source_row)))
        return false;
    // An order without a warranty has no code and so never equals the chosen one; picking any code
    // hides it.
    return !_warranty || orders->warranty_status_at(source_row) == *_warranty;
}

WorkOrderView::WorkOrderView(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
    , _run_dialog([](WorkOrderDialog &dialog) { return dialog.exec(); })
{
    _model = new WorkOrderTableModel(this);
    _proxy = new WorkOrderFilterProxy(this);
    _proxy->setSourceModel(_model);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(GROUP_SPACING);
    _search = new SearchBar(Tr::tr("篩選 —— 輸入工單號、客戶、機型或故障描述"), SEARCH_DEBOUNCE_MS, this);
    toolbar->addWidget(_search, 1);

    _status_combo = pick_combo(true);
    _status_combo->setParent(this);
    _status_combo->addItem(Tr::tr("全部狀態"));
    for (const WorkOrderStatus status : WORK_ORDER_STATUSES)
        _status_combo->addItem(work_order_status_label(status), to_text(status));
    toolbar->addWidget(_status_combo);

    _warranty_combo = pick_combo(true);
    _warranty_combo->setParent(this);
    _warranty_combo->addItem(Tr::tr("全部保固"));
    _warranty_combo->addItem(Tr::tr("即將到期"), QString::fromLatin1(STATUS_SOON));
    _warranty_combo->addItem(Tr::tr("已過保"), QString::fromLatin1(STATUS_EXPIRED));
    toolbar->addWidget(_warranty_combo);

    _new_button = primary_button(
        Tr::tr("新增工單"), themed_icon(QStringLiteral("mdi6.plus"), QStringLiteral("on_accent")), this);
    toolbar->addWidget(_new_button);
    root->addLayout(toolbar);

    _table = new GridTableView(this);
    _table->setModel(_proxy);
    // Sorting on without choosing a column: Qt starts on the first one, descending.
    _table->setSortingEnabled(true);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->verticalHeader()->setVisible(false);
    _table->setItemDelegateForColumn(WorkOrderTableModel::STATUS, new StatusPillDelegate(_table));
    root->addWidget(_table, 1);

    const QString empty_text = Tr::tr("尚無維修工單 —— 點右上角「新增工單」建立第一筆送修紀錄。");
    _empty_hint = empty_state_label(empty_text);
    _empty_hint->setParent(this);
    root->addWidget(_empty_hint, 1);
    bind_empty_state(_table, _model, _empty_hint, empty_text);
    // Not "no rows" while the first load is still on its way.
    _empty_hint->hide();
    _table->show();

    // Hidden columns are named by key, so "updated" must stay in step with column_keys().
    _pager = new TablePager(_table, _proxy, QStringLiteral("work_order"), WorkOrderTableModel::column_keys(),
        WorkOrderTableModel::column_labels(),
        {.default_hidden = {QStringLiteral("updated")}, .count_unit = Tr::tr("張工單")}, this);
    _export_button = new QPushButton(Tr::tr("匯出 CSV"), this);
    _pager->set_right_widget(_export_button);
    root->addWidget(_pager);

    // Matched literally, not as a pattern; input of blanks alone trims to nothing and clears the
    // filter.
    connect(_search, &SearchBar::text_changed, this,
        [this](const QString &text) { _proxy->setFilterFixedString(text.trimmed()); });
    connect(_status_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Entry 0 is "all", so the statuses are shifted by one: index 2 means
        // WORK_ORDER_STATUSES[1]. This relies on the combo being filled in that array's order.
        if (index <= 0)
            _proxy->set_status_filter(std::nullopt);
        else
            _proxy->set_status_filter(QSet<WorkOrderStatus> {WORK_ORDER_STATUSES[static_cast<size_t>(index - 1)]});
    });
    connect(_warranty_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The "all" entry was added without data, so its invalid QVariant clears the filter.
        const QVariant code = _warranty_combo->itemData(index);
        _proxy->set_warranty_filter(code.isValid() ? std::optional<QString>(code.toString()) : std::nullopt);
    });
    connect(_new_button, &QPushButton::clicked, this, [this] { open_new_order(); });
    connect(_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The clicked index counts rows as sorted and filtered, whereas order_id_at() expects a
        // row of the model.
        const QModelIndex source = _proxy->mapToSource(index);
        if (!source.isValid())
            return;
        // The list keeps only what it shows; the dialog edits the whole record.
        guard_log(lcWorkOrderView(), QStringLiteral("reading the work order failed"), [&] {
            // If the order no longer exists in the store, nothing opens.
            if (const std::optional<WorkOrder> order = _repositories.work_order.get(_model->order_id_at(source.row())))
                open_order(*order);
        });
    });
    // Passes the proxy rather than the model, so the rows handed over are the filtered ones in
    // their current order.
    connect(_export_button, &QPushButton::clicked, this,
        [this] { export_table_to_csv(this, _proxy, Tr::tr("維修工單.csv")); });

    // The list reloads after every data change, and on a show once the day changed.
    _refresh = new LazyRefresh(this, [this] { reload(); });
    // Comes last because reload() needs the proxy and its callback needs the model and table.
    reload();
}

void WorkOrderView::reload()
{
    // Sort and day are read here and captured by value, so the loading step touches neither the
    // proxy nor the model and reads through the repositories it is given.
    const SortSpec sort = _proxy->sort_spec();
    _load.start(
        this, _repositories,
        [today = _model->today(), sort](
            Repositories &reader) { return WorkOrderTableModel::build(reader.work_order.list_lines(), today, sort); },
        [this](WorkOrderTableModel::Rows rows) {
            // Must be saved before set_rows(), as a model reset clears the selection.
            const KeptSelection kept = keep_selection(*_table);
            _model->set_rows(std::move(rows));
            restore_selection(*_table, kept);
        },
        [](const std::exception_ptr &failure) {
            // Rethrown inside the guard so that a failed load is logged like other errors;
            // set_rows() is not reached, and the previous rows stay on screen.
            guard_log(lcWorkOrderView(), QStringLiteral("loading the work orders failed"),
                [&] { std::rethrow_exception(failure); });
        });
}

void WorkOrderView::refresh_data()
{
    _refresh->request();
}

// A cancelled dialog leaves the list as it is. An accepted one reloads directly, without going
// through the LazyRefresh.
void WorkOrderView::run(WorkOrderDialog &dialog)
{
    if (_run_dialog(dialog) == QDialog::Accepted)
        reload();
}

void WorkOrderView::open_new_order()
{
    guard_log(lcWorkOrderView(), QStringLiteral("opening a new work order failed"), [this] {
        // Lives on the stack, so the runner must not return before the dialog is finished.
        WorkOrderDialog dialog(_repositories, std::nullopt, this);
        run(dialog);
    });
}

void WorkOrderView::open_order(const WorkOrder &order)
{
    guard_log(lcWorkOrderView(), QStringLiteral("opening the work order failed"), [&] {
        // The dialog takes the order by value, so edits in it do not reach the caller's record.
        WorkOrderDialog dialog(_repositories, order, this);
        run(dialog);
    });
}

}  // namespace tolvane
