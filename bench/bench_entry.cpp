// The entry screens on the large synthetic shop, offscreen, each beside a
// floor: the same figures read or written by hand through the sqlite3 C API
// (checked equal to what the screen shows or stores before timing), and the
// median of the repetitions stands for each side.
// - outbound: its reload until its lists are shown (about 10,000 open work
//   orders, the customers, the operators; the item picker keeps its rows
//   over unchanged data);
//   its resolution of the item with 10,000 ledger rows;
// - purchase: its reload until its item list (one for the SKU and the name
//   field) is shown; a submit of 20 staged restocks inside an outer
//   transaction that is never committed, with the reload it triggers.

#include "ledger_shop.h"
#include "ratio_reporter.h"
#include "raw_statement.h"

#include "db/connection.h"
#include "db/entries/purchase_entry.h"
#include "db/init_db.h"
#include "db/repository/repositories.h"
#include "db/repository/unit_of_work.h"
#include "ui/kit/async.h"
#include "ui/stock_entry/batch_staging.h"
#include "ui/stock_entry/item_picker.h"
#include "ui/stock_entry/outbound_view.h"
#include "ui/stock_entry/purchase_view.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace tolvane;
using bench::RawStatement;

namespace {

struct Env {
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    std::unique_ptr<OutboundView> outbound;
    std::unique_ptr<PurchaseView> purchase;
    QString hot_sku;
    QStringList restock_skus;
    sqlite3 *raw() const { return db->getHandle(); }
};

Env *env = nullptr;

// What a reload of either entry screen shows.
struct ReloadFigures {
    QStringList orders {};  // the work-order combo past its "none" row
    QStringList customers {};  // the customer combo past its empty row
    QStringList suppliers {};
    QStringList categories {};
    QStringList operators {};
    QStringList item_rows {};  // the item picker's rows
    bool operator==(const ReloadFigures &) const = default;
};

QStringList raw_texts(const char *sql)
{
    RawStatement query(env->raw(), sql);
    QStringList texts;
    while (query.step())
        texts << query.text(0);
    return texts;
}

QStringList raw_item_rows()
{
    RawStatement query(env->raw(), "SELECT name, spec, sku FROM items WHERE is_active = 1 ORDER BY name, id");
    QStringList rows;
    const QString separator = QStringLiteral(" · ");
    while (query.step()) {
        QString row;
        for (const int column : {0, 1}) {
            if (const QString part = query.text(column); !part.isEmpty()) {
                row += part;
                row += separator;
            }
        }
        rows << row + query.text(2);
    }
    return rows;
}

QStringList raw_operators()
{
    return raw_texts("SELECT value FROM field_options WHERE field = 'operator' ORDER BY id DESC");
}

ReloadFigures raw_outbound_reload()
{
    ReloadFigures figures;
    // One read for the labels: the customer's name joined in, retired customers included.
    RawStatement orders(env->raw(),
        "SELECT w.order_no, p.name FROM work_orders w LEFT JOIN partners p ON p.id = w.customer_id AND p.is_customer = "
        "1"
        " WHERE w.status IN ('open', 'repairing') ORDER BY w.created_at DESC, w.id DESC");
    while (orders.step())
        figures.orders << (orders.null(1) ? orders.text(0) : orders.text(0) + QStringLiteral(" — ") + orders.text(1));
    figures.customers
        = raw_texts("SELECT name FROM partners WHERE is_customer = 1 AND is_active = 1 ORDER BY name, id");
    figures.operators = raw_operators();
    // The picker reads its items again only after a data change, which a reload alone is not.
    return figures;
}

ReloadFigures raw_purchase_reload()
{
    ReloadFigures figures;
    figures.categories = raw_texts("SELECT name FROM categories ORDER BY name, id");
    figures.suppliers
        = raw_texts("SELECT name FROM partners WHERE is_supplier = 1 AND is_active = 1 ORDER BY name, id");
    figures.operators = raw_operators();
    figures.item_rows = raw_item_rows();
    return figures;
}

QStringList combo_texts(QWidget *screen, const char *name, int skip)
{
    auto *combo = screen->findChild<QComboBox *>(QString::fromLatin1(name));
    if (!combo)
        throw std::runtime_error(std::string("no combo ") + name);
    QStringList texts;
    for (int row = skip; row < combo->count(); ++row)
        texts << combo->itemText(row);
    return texts;
}

QStringList picker_rows(QWidget *screen)
{
    const QAbstractItemModel *model
        = screen->findChild<QLineEdit *>(QStringLiteral("skuEdit"))->findChild<ItemPicker *>()->completer()->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

void check_equal(const ReloadFigures &shown, const ReloadFigures &floor, const char *what)
{
    if (!(shown == floor))
        throw std::runtime_error(std::string(what) + ": the floor's figures differ from the screen's");
}

void outbound_refresh(benchmark::State &state)
{
    for (auto _ : state) {
        env->outbound->refresh_data();
        wait_for_async();  // the work orders
    }
}

void outbound_refresh_floor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(raw_outbound_reload());
}

void outbound_resolve(benchmark::State &state)
{
    auto *sku = env->outbound->findChild<QLineEdit *>(QStringLiteral("skuEdit"));
    for (auto _ : state) {
        sku->setText(env->hot_sku);
        Q_EMIT sku->editingFinished();
    }
}

// What a resolution shows: the stock in the warehouse and the suggested price.
struct Resolved {
    qint64 stock = 0;
    double price = 0.0;
};

Resolved raw_resolve(qint64 warehouse)
{
    RawStatement item(env->raw(), "SELECT id, name, spec, unit, track_serial, is_active FROM items WHERE sku = ?");
    item.bind(1, env->hot_sku);
    if (!item.step())
        throw std::runtime_error("the hot item is gone");
    const qint64 id = item.i64(0);
    RawStatement stock(env->raw(),
        "SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions WHERE item_id = ? AND warehouse_id = ?");
    stock.bind(1, id).bind(2, warehouse);
    stock.step();
    RawStatement price(env->raw(),
        "SELECT unit_sell_price FROM inventory_transactions WHERE item_id = ? AND txn_type = 'purchase'"
        " ORDER BY txn_at DESC, id DESC LIMIT 1");
    price.bind(1, id);
    const bool priced = price.step() && !price.null(0);
    return {stock.i64(0), priced ? price.f64(0) : 0.0};
}

void outbound_resolve_floor(benchmark::State &state)
{
    const qint64 warehouse = env->repos->warehouse.default_id();
    for (auto _ : state)
        benchmark::DoNotOptimize(raw_resolve(warehouse));
}

void purchase_refresh(benchmark::State &state)
{
    for (auto _ : state) {
        env->purchase->refresh_data();
        wait_for_async();  // the item list
    }
}

void purchase_refresh_floor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(raw_purchase_reload());
}

// What the seconds between two of a person's actions leave behind: the
// window's event loop has deleted what was deleted later (processEvents alone
// never does), and the toasts of earlier actions have faded away.
void settle_window()
{
    qDeleteAll(env->purchase->findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stages one restock per SKU through the form, as a user scanning them would.
void stage_restocks()
{
    settle_window();
    auto *sku = env->purchase->findChild<QLineEdit *>(QStringLiteral("skuEdit"));
    for (const QString &code : env->restock_skus) {
        sku->setText(code);
        Q_EMIT sku->editingFinished();
        if (!env->purchase->staging().add_current())
            throw std::runtime_error("a restock could not be staged");
    }
    settle_window();
}

void purchase_submit(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        stage_restocks();
        state.ResumeTiming();
        UnitOfWork outer = env->repos->unit_of_work();  // never committed: the shop stays as it is
        env->purchase->staging().submit();
        env->purchase->refresh_data();  // what the data change triggers in the window
        wait_for_async();
        if (env->purchase->staging().count() != 0)
            throw std::runtime_error("a restock failed to commit");
    }
}

void raw_exec(const char *sql)
{
    if (sqlite3_exec(env->raw(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(env->raw()));
}

void bind_or_null(RawStatement &statement, int index, const QString &text)
{
    if (!text.isEmpty())
        statement.bind(index, text);
}

// The rows a restock stores and the stock it reports, as a commit would, then the reload's reads.
void raw_commit(const QList<PurchaseEntry> &entries)
{
    RawStatement item(env->raw(), "SELECT id FROM items WHERE sku = ?");
    RawStatement insert(env->raw(),
        "INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost, unit_sell_price, supplier_id,"
        " reference_no, reason, operator, warehouse_id) VALUES (?, 'purchase', ?, ?, ?, ?, ?, ?, ?, ?)");
    RawStatement remember(env->raw(), "INSERT OR REPLACE INTO field_options (field, value) VALUES (?, ?)");
    RawStatement stock(env->raw(), "SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions WHERE item_id = ?");
    for (const PurchaseEntry &entry : entries) {
        item.reset();
        item.bind(1, entry.sku);
        if (!item.step())
            throw std::runtime_error("a restocked item is gone");
        const qint64 id = item.i64(0);
        insert.reset();
        insert.clear_bindings();
        insert.bind(1, id).bind(2, qint64(entry.quantity));
        if (entry.unit_cost != 0.0)
            insert.bind(3, entry.unit_cost);
        if (entry.unit_sell_price != 0.0)
            insert.bind(4, entry.unit_sell_price);
        if (entry.supplier_id)
            insert.bind(5, *entry.supplier_id);
        bind_or_null(insert, 6, entry.reference_no);
        bind_or_null(insert, 7, entry.note);
        bind_or_null(insert, 8, entry.operator_);
        insert.bind(9, entry.warehouse_id);
        insert.step();
        for (const auto &[field, value] : {std::pair {"unit", entry.unit}, std::pair {"location", entry.location},
                 std::pair {"operator", entry.operator_}}) {
            if (value.trimmed().isEmpty())
                continue;
            remember.reset();
            remember.bind(1, QString::fromLatin1(field)).bind(2, value.trimmed());
            remember.step();
        }
        stock.reset();
        stock.bind(1, id);
        stock.step();
        benchmark::DoNotOptimize(stock.i64(0));
    }
    benchmark::DoNotOptimize(raw_purchase_reload());
}

void purchase_submit_floor(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        stage_restocks();
        const QList<PurchaseEntry> entries = env->purchase->staging().entries();
        while (env->purchase->staging().count() > 0)
            env->purchase->staging().remove(0);
        state.ResumeTiming();
        raw_exec("SAVEPOINT floor");
        raw_commit(entries);
        raw_exec("ROLLBACK TO floor; RELEASE floor");
    }
}

// The ledger rows and remembered values written since max_id, in order.
QStringList written_since(qint64 max_id)
{
    RawStatement rows(env->raw(),
        "SELECT item_id, txn_type, quantity, unit_cost, unit_sell_price, cogs_unit, supplier_id, reference_no,"
        " work_order_id, customer_id, reason, operator, warehouse_id FROM inventory_transactions WHERE id > ? ORDER BY "
        "id");
    rows.bind(1, max_id);
    QStringList written;
    while (rows.step()) {
        QStringList cells;
        for (int column = 0; column < rows.columns(); ++column)
            cells << (rows.null(column) ? QStringLiteral("NULL") : rows.text(column));
        written << cells.join(u'|');
    }
    written << raw_texts("SELECT field || '=' || value FROM field_options ORDER BY id");
    return written;
}

qint64 max_ledger_id()
{
    RawStatement query(env->raw(), "SELECT COALESCE(MAX(id), 0) FROM inventory_transactions");
    query.step();
    return query.i64(0);
}

// The floor writes what a submit writes: each runs once inside a transaction rolled back.
void check_submit_floor()
{
    const qint64 before = max_ledger_id();
    stage_restocks();
    const QList<PurchaseEntry> entries = env->purchase->staging().entries();
    QStringList ours;
    {
        UnitOfWork outer = env->repos->unit_of_work();
        env->purchase->staging().submit();
        if (env->purchase->staging().count() != 0)
            throw std::runtime_error("a restock failed to commit");
        ours = written_since(before);
    }
    raw_exec("SAVEPOINT floor");
    raw_commit(entries);
    const QStringList floor = written_since(before);
    raw_exec("ROLLBACK TO floor; RELEASE floor");
    if (ours.size() <= entries.size() || ours != floor)
        throw std::runtime_error("submit: the floor does not write what a submit writes");
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QString schema = QStringLiteral(TOLVANE_BENCH_SCHEMA);
        const bench::Shop shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), schema);
        if (shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        initialize_database(shop.path, schema);  // as at start-up
        Env e;
        e.db = get_connection(shop.path);
        e.repos = std::make_unique<Repositories>(*e.db);
        e.hot_sku = e.repos->item.get(shop.hot_item)->sku;
        e.outbound = std::make_unique<OutboundView>(*e.repos);
        e.outbound->resize(1200, 900);
        e.outbound->show();  // a hidden screen defers its reload
        e.purchase = std::make_unique<PurchaseView>(*e.repos);
        e.purchase->resize(1200, 900);
        e.purchase->show();
        for (qint64 id = 2; e.restock_skus.size() < 20; id += 2'497)
            e.restock_skus << e.repos->item.get(id)->sku;
        env = &e;

        // The resolution must reach the form, or the pair measures nothing.
        auto *sku = e.outbound->findChild<QLineEdit *>(QStringLiteral("skuEdit"));
        sku->setText(e.hot_sku);
        Q_EMIT sku->editingFinished();
        const QString shown = e.outbound->findChild<QLabel *>(QStringLiteral("stockValue"))->text();
        const qint64 expected = e.repos->stock.quantity_at(shop.hot_item, e.repos->warehouse.default_id());
        if (!shown.startsWith(QString::number(expected) + QLatin1Char(' ')))
            throw std::runtime_error("the outbound form did not show the hot item's stock");
        e.outbound->refresh_data();
        e.purchase->refresh_data();
        wait_for_async();
        check_equal(
            {.orders = combo_texts(e.outbound.get(), "workOrderCombo", 1),
                .customers = combo_texts(e.outbound.get(), "customerCombo", 1),
                .operators = combo_texts(e.outbound.get(), "operatorCombo", 0),
                .item_rows = picker_rows(e.outbound.get())},
            [] {
                ReloadFigures figures = raw_outbound_reload();
                figures.item_rows = raw_item_rows();
                return figures;
            }(),
            "outbound reload");
        check_equal({.suppliers = combo_texts(e.purchase.get(), "supplierCombo", 1),
                        .categories = combo_texts(e.purchase.get(), "categoryCombo", 0),
                        .operators = combo_texts(e.purchase.get(), "operatorCombo", 0),
                        .item_rows = picker_rows(e.purchase.get())},
            raw_purchase_reload(), "purchase reload");
        const Resolved resolved = raw_resolve(e.repos->warehouse.default_id());
        if (resolved.stock != expected
            || e.outbound->findChild<QDoubleSpinBox *>(QStringLiteral("priceSpin"))->value() != resolved.price)
            throw std::runtime_error("resolve: the floor's figures differ from the form's");
        check_submit_floor();
        benchmark::RegisterBenchmark("OutboundView::refresh_data", outbound_refresh)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("OutboundView::refresh_data [floor]", outbound_refresh_floor)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("OutboundView resolve (hot item)", outbound_resolve)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("OutboundView resolve (hot item) [floor]", outbound_resolve_floor)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PurchaseView::refresh_data", purchase_refresh)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PurchaseView::refresh_data [floor]", purchase_refresh_floor)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PurchaseView submit (20 restocks)", purchase_submit)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PurchaseView submit (20 restocks) [floor]", purchase_submit_floor)
            ->Unit(benchmark::kMillisecond);
        bench::RatioReporter reporter(" [floor]");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print_ratios();
        benchmark::Shutdown();
        e.outbound.reset();
        e.purchase.reset();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_entry: %s\n", error.what());
        return 1;
    }
    return 0;
}
