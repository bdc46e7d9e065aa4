/*
 * Shows the stock list: one row per item with its names, place, quantity and reorder point,
 * filtered by text, warehouse and stock mode. A load reads the repositories through a worker,
 * turns the records into finished texts and sort ranks, and hands them over as one Rows value that
 * the model takes in a single reset. The proxy then filters and orders those rows for the table
 * and the pager. Text and mode changes only refilter what is loaded, while a new warehouse choice
 * starts a new load. Row numbers from the table are proxy rows and must be mapped to the source
 * before the model is asked for a record.
 */
#include "ui/stock_views/stock_view.h"

#include "db/repository/repositories.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/shell/nav_keys.h"
#include "ui/stock_views/item_dialog.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStockView, "ui.stock_view")

namespace tolvane {

namespace {

// Gives the free functions and the model one translation context, StockView, in place of a context
// for each class. The texts must be looked up through this type to be found under that context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(StockView)
};

// Combo data for the entry that applies no warehouse filter. It is negative so that it differs
// from the 0 that stands in for a record without an id.
constexpr qint64 ALL_WAREHOUSES = -1;

QString dash_if_empty(const std::optional<QString> &text)
{
    // The optional is tested before it is read, so an absent text and an empty one both show the
    // dash.
    return text && !text->isEmpty() ? *text : PLACEHOLDER_DASH;
}

// What the value columns sort on.
QVariant level_value(const StockLevel &level, int column)
{
    // Anything but STOCK yields the reorder point, so callers must pass one of the two value
    // columns.
    return column == StockTableModel::STOCK ? level.stock_qty : level.reorder_point;
}

}  // namespace

StockTableModel::StockTableModel(QObject *parent)
    : ListModel(column_keys(), column_labels(), parent)
{
    // These columns sort on their numbers. Compared as text, "100" would come before "20".
    set_value_columns({STOCK, REORDER});
}

// The order must match the Column enum, because a column's number is its position here. The pager
// takes this list together with the labels, so an added column needs an entry in the enum, in both
// lists and in the texts that build() makes.
QStringList StockTableModel::column_keys()
{
    return {QStringLiteral("name"), QStringLiteral("sku"), QStringLiteral("spec"), QStringLiteral("category"),
        QStringLiteral("supplier"), QStringLiteral("location"), QStringLiteral("stock"), QStringLiteral("reorder"),
        QStringLiteral("created")};
}

// Same order and length as column_keys(); entry n labels column n.
QStringList StockTableModel::column_labels()
{
    return {Tr::tr("品名"), Tr::tr("SKU"), Tr::tr("規格"), Tr::tr("分類"), Tr::tr("供應商"), Tr::tr("存放位置"),
        Tr::tr("目前庫存"), Tr::tr("安全庫存量"), Tr::tr("建立時間")};
}

// Joins each stock level with its category, supplier and listing, then ranks the rows for the
// requested sort. Levels, texts and ranks describe the same rows in the same order, so they must
// travel together. A missing link never drops a row: it shows a dash in the column concerned.
StockTableModel::Rows StockTableModel::build(QList<StockLevel> levels, const QHash<qint64, QString> &category_names,
    const QHash<qint64, QString> &supplier_names, const QHash<qint64, ItemListing> &items, const SortSpec &sort)
{
    // One text list per level, filled in Column order; entry n belongs to level n.
    std::vector<QStringList> texts;
    texts.reserve(static_cast<size_t>(levels.size()));
    for (const StockLevel &row : std::as_const(levels)) {
        const auto item = items.constFind(row.item_id);
        // Guards each later use of the iterator, which must not be read when the listing was not
        // found. Supplier and creation time come only from the listing, so both are dashes then.
        const bool known = item != items.constEnd();
        QString category = PLACEHOLDER_DASH;
        if (row.category_id) {
            // Two gaps end in the dash set above: an id that is not in the map, and a name that is
            // empty.
            const auto found = category_names.constFind(*row.category_id);
            if (found != category_names.constEnd() && !found->isEmpty())
                category = *found;
        }
        QString supplier = PLACEHOLDER_DASH;
        if (known && item->default_supplier_id) {
            const auto found = supplier_names.constFind(*item->default_supplier_id);
            if (found != supplier_names.constEnd() && !found->isEmpty())
                supplier = *found;
        }
        texts.push_back({row.name, row.sku, dash_if_empty(row.spec), category, supplier, dash_if_empty(row.location),
            QString::number(row.stock_qty), QString::number(row.reorder_point),
            known ? dash_if_empty(item->created_at) : PLACEHOLDER_DASH});
    }
    // Stays empty for text columns, which are then ranked on their texts alone.
    std::function<QVariant(size_t)> value;
    if (sort.column == STOCK || sort.column == REORDER) {
        // Holds a reference to levels, so it may be called only while that list is still in place,
        // that is, before the return below moves it away.
        value = [&levels, column = sort.column](size_t row) {
            return level_value(levels.at(static_cast<qsizetype>(row)), column);
        };
    }
    // Must come before the moves in the return, since ranking reads both the texts and, through
    // value, the levels.
    SortRanks ranks = rank_rows(texts, sort, value);
    return {std::move(levels), std::move(texts), std::move(ranks)};
}

void StockTableModel::set_rows(Rows rows)
{
    // The levels are swapped in by a callback given to the reset, so that records and shown texts
    // change together and stock_at() does not answer from an older list than the one on screen.
    reset_rows(
        std::move(rows.texts), [&] { _rows = std::move(rows.levels); }, std::move(rows.ranks));
}

QVariant StockTableModel::sort_value(int row, int column) const
{
    return level_value(_rows.at(row), column);
}

QVariant StockTableModel::row_tint(int row) const
{
    // Alpha 38 of 255 is about 15 percent, a light wash that leaves the text readable on either
    // theme.
    if (_rows.at(row).is_low())
        return QBrush(QColor(229, 57, 53, 38));
    // An empty variant means no tint.
    return {};
}

StockFilterProxy::StockFilterProxy(QObject *parent)
    : ListProxy(parent)
{
}

void StockFilterProxy::set_stock_mode(int mode)
{
    // The mode is stored before the filter is invalidated, because the rerun calls accepts_row(),
    // which reads it.
    _mode = mode;
    invalidateFilter();
}

bool StockFilterProxy::accepts_row(int source_row) const
{
    if (_mode == ALL)
        return true;
    // The mode test needs StockLevel records. With a source of another type, or none, it lets the
    // row through.
    const auto *stock = qobject_cast<const StockTableModel *>(sourceModel());
    if (!stock)
        return true;
    const StockLevel &row = stock->stock_at(source_row);
    // OUT also takes negative quantities: rows with 0 and -2 pass, a row with 1 does not.
    return _mode == LOW ? row.is_low() : row.stock_qty <= 0;
}

namespace {

// Every read of the list and its texts, on a worker.
StockTableModel::Rows read_stock(Repositories &repositories, qint64 warehouse_id, const SortSpec &sort)
{
    // Names are gathered into hashes up front, so each row costs a lookup and not a query.
    QHash<qint64, QString> categories;
    for (const Category &category : repositories.category.list_all())
        categories.insert(category.id.value_or(0), category.name);
    QHash<qint64, QString> suppliers;
    for (const Partner &partner : repositories.partner.list_all(QString::fromLatin1(ROLE_SUPPLIER), true))
        suppliers.insert(partner.id.value_or(0), partner.name);
    // Only the fields the list shows, not every item's whole record.
    QHash<qint64, ItemListing> items;
    QList<ItemListing> listings = repositories.item.list_listings();
    items.reserve(listings.size());
    for (ItemListing &listing : listings) {
        // Copied out before the listing is moved into the hash.
        const qint64 id = listing.id;
        items.insert(id, std::move(listing));
    }

    QList<StockLevel> rows;
    if (warehouse_id == ALL_WAREHOUSES) {
        rows = repositories.stock.list_all();
    } else {
        // A warehouse row carries only identity and quantity. The other fields are filled from the
        // listing, so the reorder point is the item's own, not one per warehouse. Without a
        // listing they keep the defaults of StockLevel.
        const QList<WarehouseStockRow> stocked = repositories.stock.list_by_warehouse(warehouse_id);
        rows.reserve(stocked.size());
        for (const WarehouseStockRow &entry : stocked) {
            StockLevel level;
            level.item_id = entry.item_id;
            level.sku = entry.sku;
            level.name = entry.name;
            level.stock_qty = entry.quantity;
            const auto item = items.constFind(entry.item_id);
            if (item != items.constEnd()) {
                level.spec = item->spec;
                level.unit = item->unit;
                level.location = item->location;
                level.category_id = item->category_id;
                level.reorder_point = item->reorder_point;
            }
            rows.append(std::move(level));
        }
    }
    return StockTableModel::build(std::move(rows), categories, suppliers, items, sort);
}

}  // namespace

StockView::StockView(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
{
    // The warehouses are refilled before the reload, because the reload takes its warehouse from
    // the combo.
    _refresh = new LazyRefresh(
        this,
        [this] {
            _refill_warehouses();
            _reload();
        },
        LazyRefresh::ShowReload::WhenStale);

    _model = new StockTableModel(this);
    _proxy = new StockFilterProxy(this);
    _proxy->setSourceModel(_model);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);

    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(GROUP_SPACING);
    _search_bar = new SearchBar(Tr::tr("篩選 —— 輸入品名、SKU、規格、分類或存放位置"), SEARCH_DEBOUNCE_MS, this);
    toolbar->addWidget(_search_bar, 1);
    _warehouse_combo = pick_combo(true);
    _warehouse_combo->setParent(this);
    toolbar->addWidget(_warehouse_combo);
    _mode_combo = pick_combo(true);
    _mode_combo->setParent(this);
    // The mode travels as item data, so the entries can be reordered or translated without
    // touching the filter.
    _mode_combo->addItem(Tr::tr("全部"), int(StockFilterProxy::ALL));
    _mode_combo->addItem(Tr::tr("只看低庫存"), int(StockFilterProxy::LOW));
    _mode_combo->addItem(Tr::tr("只看缺貨"), int(StockFilterProxy::OUT));
    toolbar->addWidget(_mode_combo);
    root->addLayout(toolbar);

    _table = new GridTableView(this);
    _table->setModel(_proxy);
    _table->setSortingEnabled(true);
    // Set before the first load, which asks the proxy for its sort and ranks the rows by it.
    _table->sortByColumn(StockTableModel::NAME, Qt::AscendingOrder);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->verticalHeader()->setVisible(false);
    _table->setContextMenuPolicy(Qt::CustomContextMenu);
    root->addWidget(_table, 1);

    const QString empty_text = Tr::tr("尚無料件 —— 到「進貨登錄」建立第一筆，這裡就會列出庫存。");
    _empty_hint = empty_state_label(empty_text);
    _empty_hint->setParent(this);
    root->addWidget(_empty_hint, 1);
    bind_empty_state(_table, _model, _empty_hint, empty_text);
    // Not "no rows" while the first load is still on its way.
    _empty_hint->hide();
    _table->show();

    _pager = new TablePager(_table, _proxy, QStringLiteral("stock"), StockTableModel::column_keys(),
        StockTableModel::column_labels(), {.default_hidden = {}, .count_unit = Tr::tr("筆料件")}, this);
    _export_button = new QPushButton(Tr::tr("匯出 CSV"), this);
    _pager->set_right_widget(_export_button);
    root->addWidget(_pager);

    // The signals are connected after the mode combo is filled, so its first entries do not
    // trigger the filter. The warehouse combo is filled later, with its signals blocked.
    connect(_search_bar, &SearchBar::text_changed, this,
        [this](const QString &text) { _proxy->setFilterFixedString(text.trimmed()); });
    connect(_mode_combo, &QComboBox::currentIndexChanged, this,
        [this] { _proxy->set_stock_mode(_mode_combo->currentData().toInt()); });
    connect(_warehouse_combo, &QComboBox::currentIndexChanged, this,
        [this] { guard_log(lcStockView(), QStringLiteral("stock list"), [this] { _reload(); }); });
    connect(_export_button, &QPushButton::clicked, this, [this] {
        guard_log(lcStockView(), QStringLiteral("stock export"),
            [this] { export_table_to_csv(this, _proxy, Tr::tr("庫存清單.csv")); });
    });
    connect(_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        guard_log(lcStockView(), QStringLiteral("item dialog"), [this, index] { open_item(index.row()); });
    });
    connect(_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        guard_log(lcStockView(), QStringLiteral("stock menu"), [this, position] { _context_menu(position); });
    });

    guard_log(lcStockView(), QStringLiteral("stock list"), [this] {
        _refill_warehouses();
        _reload();
    });
}

void StockView::refresh_data()
{
    _refresh->request();
}

// Rebuilds the warehouse choices and keeps the current one if it still exists. If warehouse 7 was
// chosen and is gone, findData gives -1 and the list falls back to index 0, all warehouses. The
// caller must reload afterwards, since the change is silent.
void StockView::_refill_warehouses()
{
    // Read before the clear, which drops it. On the first call the combo is empty and this is
    // invalid.
    const QVariant remembered = _warehouse_combo->currentData();
    const QList<Warehouse> warehouses = _repositories.warehouse.list_all(true);
    // Clearing, adding and selecting would each fire currentIndexChanged and start a load of their
    // own.
    const QSignalBlocker blocker(_warehouse_combo);
    _warehouse_combo->clear();
    _warehouse_combo->addItem(Tr::tr("全部倉"), ALL_WAREHOUSES);
    for (const Warehouse &warehouse : warehouses)
        _warehouse_combo->addItem(warehouse.name, warehouse.id.value_or(0));
    const int found = remembered.isValid() ? _warehouse_combo->findData(remembered) : -1;
    _warehouse_combo->setCurrentIndex(found >= 0 ? found : 0);
}

void StockView::_reload()
{
    // Choice and sort are read here and captured by value, so the reading function touches no
    // widget and uses the repositories it is handed, not the view's.
    const QVariant choice = _warehouse_combo->currentData();
    const qint64 warehouse_id = choice.isValid() ? choice.toLongLong() : ALL_WAREHOUSES;
    const SortSpec sort = _proxy->sort_spec();
    _load.start(
        this, _repositories,
        [warehouse_id, sort](Repositories &reader) { return read_stock(reader, warehouse_id, sort); },
        [this](StockTableModel::Rows rows) {
            // A model reset clears the view's selection, so it is saved just before and put back
            // right after.
            const KeptSelection kept = keep_selection(*_table);
            _model->set_rows(std::move(rows));
            restore_selection(*_table, kept);
        });
}

void StockView::request_stocktake(int proxy_row)
{
    // Filtering and sorting make proxy and source rows differ. A row outside the list maps to an
    // invalid index and is ignored.
    const QModelIndex source = _proxy->mapToSource(_proxy->index(proxy_row, 0));
    if (!source.isValid())
        return;
    Q_EMIT _signals->locate_requested(NAV_STOCKTAKE, _model->stock_at(source.row()).sku);
}

void StockView::_context_menu(const QPoint &position)
{
    const QModelIndex index = _table->indexAt(position);
    if (!index.isValid())
        return;
    const int row = index.row();
    QMenu menu(this);
    QAction *action = menu.addAction(Tr::tr("調整此料件庫存（盤點）"));
    // The position is relative to the viewport, not to the table with its header. A dismissed menu
    // returns null, which never equals the action.
    if (menu.exec(_table->viewport()->mapToGlobal(position)) == action)
        request_stocktake(row);
}

void StockView::open_item(int proxy_row)
{
    const QModelIndex source = _proxy->mapToSource(_proxy->index(proxy_row, 0));
    if (!source.isValid())
        return;
    // The list holds only the shown fields, so the full record is read afresh for the dialog. If
    // it is gone, nothing opens.
    const std::optional<Item> item = _repositories.item.get(_model->stock_at(source.row()).item_id);
    if (!item)
        return;
    ItemDialog dialog(_repositories, *item, this);
    if (dialog.exec() == QDialog::Accepted)
        _reload();
}

}  // namespace tolvane
