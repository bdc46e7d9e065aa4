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
#include "ui/widgets/record_list.h"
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

namespace tolvane {

namespace {

Q_LOGGING_CATEGORY(lcWorkOrderView, "ui.views.work_order")

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(WorkOrderView)
};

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

}  // namespace

WorkOrderTableModel::WorkOrderTableModel(QObject *parent)
    : QAbstractTableModel(parent)
    , _clock([] { return QDate::currentDate(); })
    , _status_labels {work_order_status_label(WorkOrderStatus::OPEN),
          work_order_status_label(WorkOrderStatus::REPAIRING), work_order_status_label(WorkOrderStatus::CLOSED)}
    , _warranty_labels {warranty_status_label(QString::fromLatin1(STATUS_ACTIVE)),
          warranty_status_label(QString::fromLatin1(STATUS_SOON)),
          warranty_status_label(QString::fromLatin1(STATUS_EXPIRED))}
{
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

int WorkOrderTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

int WorkOrderTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant WorkOrderTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return Tr::tr(HEADERS[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

void WorkOrderTableModel::pin_today()
{
    _pinned = _clock();
}

const QString &WorkOrderTableModel::warranty_text(int row, const QDate &today) const
{
    // Built for all rows when the day changes, so a sort compares ready texts.
    if (_texts_day != today || _warranty_texts.size() != _rows.size()) {
        _warranty_texts.assign(_rows.size(), PLACEHOLDER_DASH);
        const QString pattern = Tr::tr("{date}（{status}）");
        for (size_t i = 0; i < _rows.size(); ++i) {
            const Row &r = _rows[i];
            if (!r.expiry)
                continue;
            const QString code = warranty_status(*r.expiry, today);
            const int label = code == QLatin1StringView(STATUS_ACTIVE) ? 0
                : code == QLatin1StringView(STATUS_SOON)               ? 1
                                                                       : 2;
            _warranty_texts[i] = fill_named(
                pattern, {{u"date", r.expiry->toString(Qt::ISODate)}, {u"status", _warranty_labels[label]}});
        }
        _texts_day = today;
    }
    return _warranty_texts[static_cast<size_t>(row)];
}

QString WorkOrderTableModel::display_text(int row, int column) const
{
    const Row &r = _rows[static_cast<size_t>(row)];
    switch (column) {
    case ORDER_NO:
        return r.order.order_no;
    case CUSTOMER:
        return r.customer;
    case DEVICE:
        return text_or_dash(r.order.device);
    case FAULT:
        return text_or_dash(r.order.fault);
    case STATUS:
        return _status_labels.value(static_cast<int>(r.order.status), PLACEHOLDER_DASH);
    case WARRANTY:
        return warranty_text(row, today());
    case CREATED:
        return text_or_dash(r.order.created_at);
    case UPDATED:
        return text_or_dash(r.order.updated_at);
    default:
        return {};
    }
}

QVariant WorkOrderTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= COLUMN_COUNT)
        return {};
    const Row &row = _rows[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return display_text(index.row(), column);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case PILL_TONE_ROLE:
        if (column == STATUS)
            return status_tone(row.order.status);
        return {};
    case Qt::ForegroundRole:
        if (column == WARRANTY && row.expiry) {
            const QString code = warranty_status(*row.expiry, today());
            if (code == QLatin1StringView(STATUS_SOON))
                return QColor(active_palette().warning);
            if (code == QLatin1StringView(STATUS_EXPIRED))
                return QColor(active_palette().danger);
        }
        return {};
    default:
        return {};
    }
}

int WorkOrderTableModel::compare_texts(int left_row, int right_row, int column, Qt::CaseSensitivity cs) const
{
    // The two sortable texts that are stored are compared in place.
    if (column == ORDER_NO)
        return QString::compare(order_at(left_row).order_no, order_at(right_row).order_no, cs);
    if (column == WARRANTY) {
        // A warranty text starts with the expiry in ISO form, and one day gives
        // every row with that expiry the same label, so comparing the expiries
        // orders exactly as the texts do; "—" sorts after every digit.
        const std::optional<QDate> &left = _rows[static_cast<size_t>(left_row)].expiry;
        const std::optional<QDate> &right = _rows[static_cast<size_t>(right_row)].expiry;
        if (left && right)
            return *left < *right ? -1 : (*right < *left ? 1 : 0);
        return left ? -1 : (right ? 1 : 0);
    }
    return QString::compare(display_text(left_row, column), display_text(right_row, column), cs);
}

void WorkOrderTableModel::set_rows(const QList<WorkOrder> &orders, const QHash<qint64, QString> &customer_names)
{
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(orders.size()));
    for (const WorkOrder &order : orders) {
        Row row;
        row.order = order;
        row.customer = PLACEHOLDER_DASH;
        if (order.customer_id) {
            if (const auto found = customer_names.constFind(*order.customer_id); found != customer_names.cend())
                row.customer = *found;
        }
        row.expiry = warranty_expiry_date(order.warranty_start, order.warranty_days);
        rows.push_back(std::move(row));
    }
    beginResetModel();
    _rows = std::move(rows);
    _warranty_texts.clear();
    _texts_day = QDate();
    endResetModel();
}

const WorkOrder &WorkOrderTableModel::order_at(int row) const
{
    return _rows.at(static_cast<size_t>(row)).order;
}

std::optional<QString> WorkOrderTableModel::warranty_status_at(int row) const
{
    const Row &r = _rows.at(static_cast<size_t>(row));
    if (!r.expiry)
        return std::nullopt;
    return warranty_status(*r.expiry, today());
}

WorkOrderFilterProxy::WorkOrderFilterProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setFilterKeyColumn(-1);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Looked up once: the sort asks for it in every comparison.
    connect(this, &QAbstractProxyModel::sourceModelChanged, this,
        [this] { _orders = qobject_cast<WorkOrderTableModel *>(sourceModel()); });
}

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

void WorkOrderFilterProxy::sort(int column, Qt::SortOrder order)
{
    WorkOrderTableModel *model = orders();
    if (model)
        model->pin_today();
    QSortFilterProxyModel::sort(column, order);
    if (model)
        model->unpin_today();
}

bool WorkOrderFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The shown texts, as the default does, but read without a QVariant per comparison.
    const WorkOrderTableModel *model = orders();
    if (!model)
        return QSortFilterProxyModel::lessThan(left, right);
    return model->compare_texts(left.row(), right.row(), left.column(), sortCaseSensitivity()) < 0;
}

bool WorkOrderFilterProxy::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    const WorkOrderTableModel *model = orders();
    if (!model)
        return QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);
    if (_statuses && !_statuses->contains(model->order_at(source_row).status))
        return false;
    if (_warranty && model->warranty_status_at(source_row) != *_warranty)
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);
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

    _pager = new TablePager(_table, _proxy, QStringLiteral("work_order"), WorkOrderTableModel::column_keys(),
        WorkOrderTableModel::column_labels(),
        {.default_hidden = {QStringLiteral("updated")}, .count_unit = Tr::tr("張工單")}, this);
    _export_button = new QPushButton(Tr::tr("匯出 CSV"), this);
    _pager->set_right_widget(_export_button);
    root->addWidget(_pager);

    connect(_search, &SearchBar::text_changed, this,
        [this](const QString &text) { _proxy->setFilterFixedString(text.trimmed()); });
    connect(_status_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index <= 0)
            _proxy->set_status_filter(std::nullopt);
        else
            _proxy->set_status_filter(QSet<WorkOrderStatus> {WORK_ORDER_STATUSES[static_cast<size_t>(index - 1)]});
    });
    connect(_warranty_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant code = _warranty_combo->itemData(index);
        _proxy->set_warranty_filter(code.isValid() ? std::optional<QString>(code.toString()) : std::nullopt);
    });
    connect(_new_button, &QPushButton::clicked, this, [this] { open_new_order(); });
    connect(_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const QModelIndex source = _proxy->mapToSource(index);
        if (source.isValid())
            open_order(_model->order_at(source.row()));
    });
    connect(_export_button, &QPushButton::clicked, this,
        [this] { export_table_to_csv(this, _proxy, Tr::tr("維修工單.csv")); });

    // The list reloads on every show as well as after every data change.
    _refresh = new LazyRefresh(
        this, [this] { reload(); }, LazyRefresh::ShowReload::Always);
    reload();
}

void WorkOrderView::reload()
{
    guard_log(lcWorkOrderView(), QStringLiteral("loading the work orders failed"), [this] {
        QHash<qint64, QString> names;
        for (const Partner &partner : _repositories.partner.list_all(QString(ROLE_CUSTOMER), true)) {
            if (partner.id)
                names.insert(*partner.id, partner.name);
        }
        _model->set_rows(_repositories.work_order.list_all(), names);
    });
}

void WorkOrderView::refresh_data()
{
    _refresh->request();
}

void WorkOrderView::run(WorkOrderDialog &dialog)
{
    if (_run_dialog(dialog) == QDialog::Accepted)
        reload();
}

void WorkOrderView::open_new_order()
{
    guard_log(lcWorkOrderView(), QStringLiteral("opening a new work order failed"), [this] {
        WorkOrderDialog dialog(_repositories, std::nullopt, this);
        run(dialog);
    });
}

void WorkOrderView::open_order(const WorkOrder &order)
{
    guard_log(lcWorkOrderView(), QStringLiteral("opening the work order failed"), [&] {
        WorkOrderDialog dialog(_repositories, order, this);
        run(dialog);
    });
}

}  // namespace tolvane
