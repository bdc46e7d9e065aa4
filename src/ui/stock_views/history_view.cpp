/*
 * Shows stock transactions in a filterable, sortable table and exports them as CSV. Changing the
 * customer or the time range starts a new query through _reload, while the search text and the
 * type only filter rows already loaded. Query results become display texts plus typed rows in
 * TransactionTableModel, and TransactionFilterProxy sits between that model and the table. Both
 * exports read through the proxy, so they follow its filters. Row numbers from the table are proxy
 * rows and must be mapped to the source before they index the model.
 */
#include "ui/stock_views/history_view.h"

#include "db/repository/repositories.h"
#include "services/money.h"
#include "services/text_rules.h"
#include "ui/kit/delegates.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/photo_strip.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

Q_LOGGING_CATEGORY(lcHistoryView, "ui.history_view")

namespace tolvane {

namespace {

// Gives the free functions and the model the same translation context as the view. The
// QT_TRANSLATE_NOOP entries below name this context too, and a mismatch would leave the presets
// untranslated.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(HistoryView)
};

constexpr int CUSTOMER_GAP = 16;
// Formats the date editors and also the start and end strings passed to the range query, so a
// change made for display reaches the query as well.
const QString DATE_FORMAT = QStringLiteral("yyyy-MM-dd");
const QString PHOTO_MARK = QStringLiteral("📷");

struct RangePreset {
    const char *key;
    const char *text;
};
// The keys are stored as combo data and matched in range_dates. "recent" has no branch there on
// purpose of the fallback: it yields no dates, and _reload then asks for the latest rows. Texts
// are only marked here and get translated when the combo is filled.
constexpr RangePreset RANGE_PRESETS[] = {
    {"recent", QT_TRANSLATE_NOOP("HistoryView", "最近紀錄")},
    {"today", QT_TRANSLATE_NOOP("HistoryView", "今天")},
    {"7d", QT_TRANSLATE_NOOP("HistoryView", "近 7 天")},
    {"30d", QT_TRANSLATE_NOOP("HistoryView", "近 30 天")},
    {"month", QT_TRANSLATE_NOOP("HistoryView", "本月")},
    {"custom", QT_TRANSLATE_NOOP("HistoryView", "自訂區間")},
};

// Marks incoming stock with a plus: 5 becomes "+5", -5 stays "-5" and 0 stays "0".
QString signed_quantity(int quantity)
{
    return quantity > 0 ? QStringLiteral("+%1").arg(quantity) : QString::number(quantity);
}

}  // namespace

// Sales and purchases use their own price field even when it is empty or zero. Other types prefer
// a nonzero sell price and fall back to the cost: a sell price of 0 with a cost of 12.5 gives
// 12.5, while a sale with the same values gives 0. The result is empty when the chosen field is.
std::optional<double> txn_row_price(const TxnLine &row)
{
    switch (row.txn_type) {
    case TxnType::SALE:
        return row.unit_sell_price;
    case TxnType::PURCHASE:
        return row.unit_cost;
    default:
        if (row.unit_sell_price && *row.unit_sell_price != 0.0)
            return row.unit_sell_price;
        return row.unit_cost;
    }
}

// Rounds to two decimals and drops trailing zeros: 12.50 gives "12.5" and 12 gives "12". Trimming
// stops at the decimal point, so 100 keeps its zeros.
QString plain_decimal(double value)
{
    QString text = QString::number(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -0.001 is formatted as "-0.00" and trimmed to "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// Replaces each path separator, reserved character and control character with an underscore, so
// "A/B:C" becomes "A_B_C". The length stays the same, and an empty name stays empty.
QString file_name_safe(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe = name;
    for (QChar &ch : safe) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || forbidden.contains(ch))
            ch = QLatin1Char('_');
    }
    return safe;
}

TransactionTableModel::TransactionTableModel(QObject *parent)
    : ListModel(column_keys(), column_labels(), parent)
{
    // These are the two columns sort_value has numbers for. Adding a column here needs a matching
    // branch there, or it would sort by price.
    set_value_columns({QUANTITY, UNIT_PRICE});
}

// Position ties a column together: the keys, the labels and the texts pushed in build() must keep
// the same order. The pager's default_hidden list refers to these keys by name.
QStringList TransactionTableModel::column_keys()
{
    return {QStringLiteral("time"), QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("sku"),
        QStringLiteral("quantity"), QStringLiteral("unit_price"), QStringLiteral("customer"),
        QStringLiteral("supplier"), QStringLiteral("work_order"), QStringLiteral("operator"), QStringLiteral("reason"),
        QStringLiteral("reference"), QStringLiteral("photo")};
}

QStringList TransactionTableModel::column_labels()
{
    return {Tr::tr("時間"), Tr::tr("類型"), Tr::tr("品名"), Tr::tr("SKU"), Tr::tr("數量"), Tr::tr("單價"),
        Tr::tr("客戶"), Tr::tr("供應商"), Tr::tr("工單"), Tr::tr("操作人員"), Tr::tr("備註"), Tr::tr("關聯單號"),
        Tr::tr("照片")};
}

// Adds one entry to texts and one to rows for each line, so an index means the same transaction in
// both. It uses only its argument and no widget or model state, which lets _reload call it inside
// the load step.
TransactionTableModel::Rows TransactionTableModel::build(const QList<TxnLine> &lines)
{
    // Looked up once per load, not once per row.
    QHash<TxnType, QString> type_labels;
    for (const TxnType type : TXN_TYPES)
        type_labels.insert(type, txn_type_label(type));
    Rows built;
    built.rows.reserve(static_cast<size_t>(lines.size()));
    built.texts.reserve(static_cast<size_t>(lines.size()));
    for (const TxnLine &line : lines) {
        const std::optional<double> price = txn_row_price(line);
        // A missing price and a price of zero both show as a blank cell, while the typed row
        // stores 0.0 for either, so they sort together.
        built.texts.push_back({line.txn_at, type_labels.value(line.txn_type), line.item_name.value_or(QString()),
            line.sku.value_or(QString()), signed_quantity(line.quantity),
            price && *price != 0.0 ? format_amount(*price) : QString(), line.customer.value_or(QString()),
            line.supplier.value_or(QString()), line.order_no.value_or(QString()), line.operator_.value_or(QString()),
            line.reason.value_or(QString()), line.reference_no.value_or(QString()),
            line.has_photo ? PHOTO_MARK : QString()});
        built.rows.push_back({line.id, line.txn_type, line.quantity, price.value_or(0.0)});
    }
    return built;
}

void TransactionTableModel::set_rows(Rows rows)
{
    // The typed rows are replaced inside the reset callback, so the texts and _rows change within
    // one model reset. Replacing them outside it could pair new texts with old ids.
    reset_rows(std::move(rows.texts), [&] { _rows = std::move(rows.rows); });
}

// Accepts any row number. An invalid index has row -1, which gives an empty result here instead of
// an out-of-range read.
std::optional<TransactionTableModel::Shown> TransactionTableModel::transaction_at(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= _rows.size())
        return std::nullopt;
    return _rows[static_cast<size_t>(row)];
}

// Compares numbers, because as text "+10" would sort before "+9". The row is not checked and must
// be a valid source row.
QVariant TransactionTableModel::sort_value(int row, int column) const
{
    const Shown &shown = _rows[static_cast<size_t>(row)];
    if (column == QUANTITY)
        return shown.quantity;
    return shown.price;
}

QVariant TransactionTableModel::cell_data(int row, int column, int role) const
{
    if (role == PILL_TONE_ROLE && column == TYPE)
        return txn_type_tone(_rows[static_cast<size_t>(row)].txn_type);
    return {};
}

TransactionFilterProxy::TransactionFilterProxy(QObject *parent)
    : ListProxy(parent)
{
}

// A fixed string matches characters such as "." or "*" literally. Surrounding spaces are dropped,
// so input of spaces alone filters nothing out.
void TransactionFilterProxy::set_text(const QString &text)
{
    setFilterFixedString(text.trimmed());
}

void TransactionFilterProxy::set_txn_type(const QString &type)
{
    // Holds the to_text form of a type, or an empty string for all types. The base proxy does not
    // know this field, so the filter has to be invalidated by hand.
    _type = type;
    invalidateFilter();
}

// With another kind of source model the type filter has no effect and every row passes. With the
// right model, a row that has no transaction is rejected.
bool TransactionFilterProxy::accepts_row(int source_row) const
{
    if (_type.isEmpty())
        return true;
    const auto *ledger = qobject_cast<const TransactionTableModel *>(sourceModel());
    if (!ledger)
        return true;
    const std::optional<TransactionTableModel::Shown> row = ledger->transaction_at(source_row);
    return row && to_text(row->txn_type) == _type;
}

// An empty today callback is replaced by the system date. The callback is kept rather than its
// result, so the presets follow the date when the view stays open past midnight.
HistoryView::HistoryView(Repositories &repositories, Today today, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
    , _today(today ? std::move(today) : Today([] { return QDate::currentDate(); }))
{
    _refresh = new LazyRefresh(
        this,
        [this] {
            // Customers come first, because _reload takes the customer from the combo and the
            // remembered one may have disappeared.
            _refill_customers();
            _reload();
        },
        LazyRefresh::ShowReload::Always);

    _model = new TransactionTableModel(this);
    _proxy = new TransactionFilterProxy(this);
    _proxy->setSourceModel(_model);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(GROUP_SPACING);
    _search_bar = new SearchBar(
        Tr::tr("篩選 —— 品名 / SKU / 客戶 / 供應商 / 工單 / 操作人員 / 備註"), SEARCH_DEBOUNCE_MS, this);
    filters->addWidget(_search_bar, 1);
    _range_combo = pick_combo(true);
    _range_combo->setParent(this);
    for (const RangePreset &preset : RANGE_PRESETS)
        _range_combo->addItem(Tr::tr(preset.text), QString::fromLatin1(preset.key));
    filters->addWidget(_range_combo);

    _custom_range = new QWidget(this);
    auto *custom = new QHBoxLayout(_custom_range);
    custom->setContentsMargins(NO_MARGINS);
    custom->setSpacing(GROUP_SPACING);
    const QDate now = _today();
    _start_edit = new QDateEdit(now.addMonths(-1), _custom_range);
    _end_edit = new QDateEdit(now, _custom_range);
    for (QDateEdit *edit : {_start_edit, _end_edit}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(DATE_FORMAT);
    }
    custom->addWidget(new QLabel(Tr::tr("起日"), _custom_range));
    custom->addWidget(_start_edit);
    custom->addWidget(new QLabel(Tr::tr("迄日"), _custom_range));
    custom->addWidget(_end_edit);
    _custom_range->setVisible(false);
    filters->addWidget(_custom_range);

    _type_combo = pick_combo(true);
    _type_combo->setParent(this);
    // The empty data value is what accepts_row treats as "no type filter".
    _type_combo->addItem(Tr::tr("全部類型"), QString());
    for (const TxnType type : TXN_TYPES)
        _type_combo->addItem(txn_type_label(type), to_text(type));
    filters->addWidget(_type_combo);
    filters->addSpacing(CUSTOMER_GAP);
    _customer_combo = pick_combo(true);
    _customer_combo->setParent(this);
    filters->addWidget(_customer_combo);
    root->addLayout(filters);

    _count_label = new QLabel(this);
    _count_label->setObjectName(QStringLiteral("fieldCaption"));
    _count_label->setTextFormat(Qt::PlainText);
    root->addWidget(_count_label);

    _table = new GridTableView(this);
    _table->setModel(_proxy);
    _table->setSortingEnabled(true);
    _table->sortByColumn(TransactionTableModel::TIME, Qt::DescendingOrder);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->verticalHeader()->setVisible(false);
    _table->setItemDelegateForColumn(TransactionTableModel::TYPE, new StatusPillDelegate(_table));
    root->addWidget(_table, 1);

    const QString empty_text = Tr::tr("目前範圍沒有出入庫紀錄 —— 換個時間範圍，或先登錄進貨 / 出庫。");
    _empty_hint = empty_state_label(empty_text);
    _empty_hint->setParent(this);
    root->addWidget(_empty_hint, 1);
    bind_empty_state(_table, _model, _empty_hint, empty_text);
    // Not "no rows" while the first load is still on its way.
    _empty_hint->hide();
    _table->show();

    _pager = new TablePager(_table, _proxy, QStringLiteral("history"), TransactionTableModel::column_keys(),
        TransactionTableModel::column_labels(),
        {.default_hidden = {QStringLiteral("supplier"), QStringLiteral("reference"), QStringLiteral("work_order")},
            .count_unit = Tr::tr("筆異動")},
        this);
    _export_button = new QPushButton(Tr::tr("匯出 ▾"), this);
    auto *export_menu = new QMenu(_export_button);
    // QMenu shows no action tooltips by default, and the disabled statement action relies on its
    // tooltip to say that a customer must be chosen.
    export_menu->setToolTipsVisible(true);
    QAction *list_action = export_menu->addAction(Tr::tr("匯出目前清單 CSV"));
    _statement_action = export_menu->addAction(Tr::tr("匯出此客戶對帳清單 CSV"));
    _statement_action->setToolTip(Tr::tr("選擇客戶後可匯出"));
    _statement_action->setEnabled(false);
    _export_button->setMenu(export_menu);
    _pager->set_right_widget(_export_button);
    root->addWidget(_pager);

    connect(_search_bar, &SearchBar::text_changed, this, [this](const QString &text) {
        _proxy->set_text(text);
        _update_count_line();
    });
    connect(_type_combo, &QComboBox::currentIndexChanged, this, [this] {
        _proxy->set_txn_type(_type_combo->currentData().toString());
        _update_count_line();
    });
    connect(_range_combo, &QComboBox::currentIndexChanged, this, [this] {
        // Choosing the custom range loads at once with the dates already in the editors, initially
        // one month back to today.
        _custom_range->setVisible(_range_combo->currentData().toString() == QStringLiteral("custom"));
        guard_log(lcHistoryView(), QStringLiteral("history load"), [this] { _reload(); });
    });
    for (QDateEdit *edit : {_start_edit, _end_edit}) {
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            // The editors affect the query only in custom mode; in other modes a reload would just
            // repeat the same query.
            if (_range_combo->currentData().toString() == QStringLiteral("custom"))
                guard_log(lcHistoryView(), QStringLiteral("history load"), [this] { _reload(); });
        });
    }
    connect(_customer_combo, &QComboBox::currentIndexChanged, this, [this] {
        _statement_action->setEnabled(_customer_id().has_value());
        guard_log(lcHistoryView(), QStringLiteral("history load"), [this] { _reload(); });
    });
    connect(list_action, &QAction::triggered, this,
        [this] { guard_log(lcHistoryView(), QStringLiteral("history export"), [this] { export_list(); }); });
    connect(_statement_action, &QAction::triggered, this,
        [this] { guard_log(lcHistoryView(), QStringLiteral("statement export"), [this] { export_statement(); }); });
    connect(_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        guard_log(lcHistoryView(), QStringLiteral("arrival photos"), [this, index] {
            // Sorting and filtering reorder the rows, so the first row on screen can be any row of
            // the model. Using the proxy row directly would open the photos of a different
            // transaction.
            const QModelIndex source = _proxy->mapToSource(index);
            if (const std::optional<TransactionTableModel::Shown> row = _model->transaction_at(source.row()))
                show_transaction_photos(this, _repositories, row->id);
        });
    });

    // The refill blocks the combo's signals, so opening the view starts one load and not two.
    guard_log(lcHistoryView(), QStringLiteral("history load"), [this] {
        _refill_customers();
        _reload();
    });
}

void HistoryView::refresh_data()
{
    _refresh->request();
}

// The "all customers" entry carries an invalid QVariant, and so does a combo with no selection.
// Both mean that no customer is chosen.
std::optional<qint64> HistoryView::_customer_id() const
{
    const QVariant data = _customer_combo->currentData();
    if (!data.isValid() || data.isNull())
        return std::nullopt;
    return data.toLongLong();
}

void HistoryView::_refill_customers()
{
    const std::optional<qint64> remembered = _customer_id();
    // Queried before the combo is cleared, so if this throws, the old list and selection are still
    // in place.
    const QList<Partner> customers = _repositories.partner.list_all(QString::fromLatin1(ROLE_CUSTOMER), true);
    const QSignalBlocker blocker(_customer_combo);
    _customer_combo->clear();
    _customer_combo->addItem(Tr::tr("全部客戶"), QVariant());
    for (const Partner &customer : customers) {
        const QString label
            = customer.is_active ? customer.name : fill_named(Tr::tr("{name}（停用）"), {{u"name", customer.name}});
        _customer_combo->addItem(label, customer.id.value_or(0));
    }
    // Keeps the selected customer by id, since its position may have moved. If it is no longer
    // listed, the selection falls back to all customers at index 0.
    const int found = remembered ? _customer_combo->findData(*remembered) : -1;
    _customer_combo->setCurrentIndex(found >= 0 ? found : 0);
    // The combo's handler normally does this, but its signal is blocked here.
    _statement_action->setEnabled(_customer_id().has_value());
}

// Both ends are included, so "7d" goes back only 6 days: on the 10th it covers the 4th to the
// 10th. A custom range is returned as entered, even when it starts after it ends. An unknown key
// gives no dates.
std::optional<std::pair<QDate, QDate>> HistoryView::range_dates(const QString &key) const
{
    const QDate today = _today();
    if (key == QStringLiteral("today"))
        return std::pair {today, today};
    if (key == QStringLiteral("7d"))
        return std::pair {today.addDays(-6), today};
    if (key == QStringLiteral("30d"))
        return std::pair {today.addDays(-29), today};
    if (key == QStringLiteral("month"))
        return std::pair {QDate(today.year(), today.month(), 1), today};
    if (key == QStringLiteral("custom"))
        return std::pair {_start_edit->date(), _end_edit->date()};
    return std::nullopt;
}

// A chosen customer takes precedence and the date range is then ignored. Without one, the range
// applies if the preset has dates, and otherwise the latest RECENT_LIMIT rows are read. A range
// that starts after it ends gives an empty table without a query.
void HistoryView::_reload()
{
    ++_loads;
    const std::optional<qint64> customer = _customer_id();
    const auto dates = range_dates(_range_combo->currentData().toString());
    const bool ranged = !customer && dates;
    const bool empty_range = ranged && dates->first > dates->second;
    const QString start = dates ? dates->first.toString(DATE_FORMAT) : QString();
    const QString end = dates ? dates->second.toString(DATE_FORMAT) : QString();
    _load.start(
        this, _repositories,
        [customer, ranged, empty_range, start, end](Repositories &reader) {
            QList<TxnLine> lines;
            if (customer)
                lines = reader.txn.list_sale_lines_by_customer(*customer);
            else if (!ranged)
                lines = reader.txn.list_recent_lines(RECENT_LIMIT);
            else if (!empty_range)
                lines = reader.txn.list_lines_by_date_range(start, end, MAX_ROWS);
            return TransactionTableModel::build(lines);
        },
        [this, ranged](TransactionTableModel::Rows rows) {
            // Read before the rows are moved away. Reaching MAX_ROWS exactly also counts as
            // capped, because more rows may exist. Customer and recent loads never set the flag.
            _capped = ranged && rows.rows.size() >= static_cast<size_t>(MAX_ROWS);
            _model->set_rows(std::move(rows));
            _update_count_line();
        },
        [](const std::exception_ptr &failure) {
            // Rethrowing inside guard_log reports a failed load the same way as an error thrown
            // directly. The model is not touched, so the previous rows stay visible.
            guard_log(lcHistoryView(), QStringLiteral("history load"), [&] { std::rethrow_exception(failure); });
        });
}

void HistoryView::_update_count_line()
{
    _count_label->setText(_capped
            ? fill_named(Tr::tr("已達載入上限 {limit} 筆,可能未涵蓋全部 —— 請縮小日期範圍或加篩選"),
                {{u"limit", QString::number(MAX_ROWS)}})
            : QString());
}

// Passes the proxy and not the model, so rows hidden by the search text or the type filter are
// left out.
void HistoryView::export_list()
{
    export_table_to_csv(this, _proxy, Tr::tr("出入庫紀錄.csv"));
}

// Empty without a customer. A partner that is not found or has a blank name gets a generic word
// instead. The name is cleaned before it goes into the pattern, so "A/B" starts the file name as
// "A_B".
QString HistoryView::statement_file_name() const
{
    const std::optional<qint64> customer = _customer_id();
    if (!customer)
        return {};
    QString name;
    if (const std::optional<Partner> partner = _repositories.partner.get(*customer))
        name = partner->name.trimmed();
    if (name.isEmpty())
        name = Tr::tr("客戶");
    return fill_named(Tr::tr("{name}_對帳清單.csv"), {{u"name", file_name_safe(name)}});
}

QStringList HistoryView::statement_headers() const
{
    return {Tr::tr("時間"), Tr::tr("品名"), Tr::tr("數量"), Tr::tr("單價"), Tr::tr("金額"), Tr::tr("關聯單號")};
}

// Walks the proxy, so the statement has the rows and order of the filtered table. Each list must
// match the column order of statement_headers.
QList<QStringList> HistoryView::statement_rows() const
{
    QList<QStringList> lines;
    if (!_customer_id())
        return lines;
    for (int row = 0; row < _proxy->rowCount(); ++row) {
        const QModelIndex source = _proxy->mapToSource(_proxy->index(row, 0));
        const std::optional<TransactionTableModel::Shown> txn = _model->transaction_at(source.row());
        if (!txn)
            continue;
        // The statement shows quantities without a sign: -3 at 12.5 gives "3", "12.5" and "37.5".
        // The amount is computed from the stored price, since the cell text is formatted and blank
        // for zero.
        const int quantity = std::abs(txn->quantity);
        const double price = txn->price;
        const auto shown = [&](int column) {
            return _proxy->index(row, column).data().toString();
        };
        lines.append({shown(TransactionTableModel::TIME), shown(TransactionTableModel::NAME), QString::number(quantity),
            plain_decimal(price), plain_decimal(quantity * price), shown(TransactionTableModel::REFERENCE)});
    }
    return lines;
}

void HistoryView::export_statement()
{
    // Guards against a call without a customer, which would otherwise write a file with headers
    // only and an empty name.
    if (!_customer_id())
        return;
    save_rows_to_csv(this, statement_headers(), statement_rows(), statement_file_name());
}

}  // namespace tolvane
