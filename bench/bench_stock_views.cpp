// The stock list and the ledger history on the synthetic shop: each reload,
// filter and sort beside a floor. Reload floors run the same reads by hand
// through the sqlite3 C API and build the same shown texts into a bare table
// model; filter and sort floors are a plain QSortFilterProxyModel over the
// same texts. The ratio of each pair is printed at the end; the aim is at
// most 1.5.

#include "floor_screen.h"
#include "ledger_shop.h"
#include "ratio_reporter.h"
#include "raw_statement.h"

#include "db/connection.h"
#include "db/repository/repositories.h"
#include "models/enums.h"
#include "services/money.h"
#include "ui/kit/async.h"
#include "ui/kit/labels.h"
#include "ui/stock_views/history_view.h"
#include "ui/stock_views/stock_view.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tolvane;
using bench::FloorScreen;
using bench::painted;
using bench::RawStatement;
using bench::TextModel;

namespace {

// The repositories hold on to the connection, so db is declared first: members are destroyed in
// reverse order and the repositories go before it. raw() lends the handle of that same connection
// to the hand-written reads; db still owns it.
struct Env {
    bench::Shop shop;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    qint64 customer_id = 0;
    qint64 warehouse_id = 1;
    sqlite3 *raw() const { return db->getHandle(); }
};

// Points at a local of main. The view builders, the raw loads and the benchmark bodies all read
// it, so it must be set before any of them runs.
Env *env = nullptr;

QString dash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// The stock list's four reads and its texts, by hand.
qint64 raw_stock_load(TextModel &model, std::optional<qint64> warehouse)
{
    // Read and then dropped: the names never reach the model, but the screen pays for this read on
    // a reload, so the floor does too.
    QStringList warehouses;  // the filter's refill
    for (RawStatement r(
             env->raw(), "SELECT id, name FROM warehouses WHERE is_active = 1 ORDER BY is_default DESC, name");
         r.step();)
        warehouses << r.text(1);
    QHash<qint64, QString> categories;
    for (RawStatement r(env->raw(), "SELECT id, name, code, created_at FROM categories ORDER BY name, id"); r.step();)
        categories.insert(r.i64(0), r.text(1));
    // Partners without the supplier flag are left out, so an item whose default supplier has lost
    // the flag finds no name here and shows a dash.
    QHash<qint64, QString> suppliers;
    for (RawStatement r(env->raw(), "SELECT id, name FROM partners WHERE is_supplier = 1 ORDER BY name, id"); r.step();)
        suppliers.insert(r.i64(0), r.text(1));
    struct ItemRow {
        QString spec, unit, location, created;
        std::optional<qint64> category, supplier;
        qint64 reorder = 0;
    };
    // Keyed by id because the stock queries below return just id, SKU, name and quantity; the
    // other texts of a row are looked up here.
    QHash<qint64, ItemRow> items;
    for (RawStatement r(env->raw(),
             "SELECT id, spec, unit, location, category_id, default_supplier_id, reorder_point, created_at"
             " FROM items WHERE is_active = 1 ORDER BY name, id");
         r.step();)
        items.insert(r.i64(0), {r.text(1), r.text(2), r.text(3), r.text(7), r.opt_i64(4), r.opt_i64(5), r.i64(6)});

    std::vector<QStringList> texts;
    std::vector<qint64> numbers;
    const auto add = [&](qint64 id, const QString &sku, const QString &name, qint64 quantity) {
        // For an id that is not among the active items, operator[] inserts an empty row, which
        // shows as dashes and a reorder point of 0. The reference holds until the next insertion
        // into the hash.
        const ItemRow &item = items[id];
        // Nine texts in column order, with the quantity at index 6, the column the sort floor
        // uses. A missing category and a category id without a name both end as a dash, since
        // value() returns an empty string for an unknown key.
        texts.push_back({name, sku, dash(item.spec), item.category ? dash(categories.value(*item.category)) : "—",
            item.supplier ? dash(suppliers.value(*item.supplier)) : "—", dash(item.location), QString::number(quantity),
            QString::number(item.reorder), dash(item.created)});
        // Grows in step with texts: entry n is the quantity of row n as a number, which
        // check_same_results reads by the same index.
        numbers.push_back(quantity);
    };
    if (!warehouse) {
        for (RawStatement r(env->raw(), "SELECT item_id, sku, name, stock_qty FROM v_current_stock ORDER BY name");
             r.step();)
            add(r.i64(0), r.text(1), r.text(2), r.i64(3));
    } else {
        // The ledger is summed per item before the join, so entries of +10 and -3 give one row
        // with 7. An item with no entry in this warehouse gets no row, while one whose entries
        // cancel out stays with 0.
        RawStatement r(env->raw(),
            "SELECT i.id, i.sku, i.name, s.qty FROM (SELECT item_id, SUM(quantity) AS qty"
            " FROM inventory_transactions WHERE warehouse_id = ? GROUP BY item_id) AS s"
            " JOIN items AS i ON i.id = s.item_id WHERE i.is_active = 1 ORDER BY i.name, i.id");
        r.bind(1, *warehouse);
        while (r.step())
            add(r.i64(0), r.text(1), r.text(2), r.i64(3));
    }
    model.replace(std::move(texts), std::move(numbers));
    return model.rowCount();
}

// A history load by hand: the customers for the filter's refill, then the
// rows with the names they point at joined in, and the same shown texts.
qint64 raw_history_load(TextModel &model, const char *where, std::optional<qint64> bind, int limit)
{
    QStringList customers;  // the filter's refill
    for (RawStatement r(env->raw(), "SELECT id, name, is_active FROM partners WHERE is_customer = 1 ORDER BY name, id");
         r.step();)
        customers << r.text(1);
    // The joins are LEFT so that a ledger row without a customer, supplier or work order is kept.
    // The role checks sit in the ON clauses for the same reason: in WHERE they would drop the row
    // instead of leaving the name empty. The reads below go by position, from 0 for t.id to 14 for
    // the attachment check.
    std::string sql = "SELECT t.id, t.txn_type, t.quantity, t.unit_cost, t.unit_sell_price, i.name, i.sku, c.name,"
                      " s.name, w.order_no, t.operator, t.reason, t.reference_no, t.txn_at,"
                      " EXISTS (SELECT 1 FROM attachments AS a WHERE a.inventory_transaction_id = t.id)"
                      " FROM inventory_transactions AS t LEFT JOIN items AS i ON i.id = t.item_id"
                      " LEFT JOIN partners AS c ON c.id = t.customer_id AND c.is_customer = 1"
                      " LEFT JOIN partners AS s ON s.id = t.supplier_id AND s.is_supplier = 1"
                      " LEFT JOIN work_orders AS w ON w.id = t.work_order_id ";
    // The condition may be empty. It must hold one placeholder when bind has a value and none
    // otherwise.
    sql += where;
    // Rows with the same time are ordered by id, so the order is fully fixed. The limit then cuts
    // at a definite row, and the comparison with the view cell for cell is possible.
    sql += " ORDER BY t.txn_at DESC, t.id DESC";
    // A limit of 0 means no cap, as the customer case uses it.
    if (limit > 0)
        sql += " LIMIT " + std::to_string(limit);
    RawStatement r(env->raw(), sql.c_str());
    if (bind)
        r.bind(1, *bind);
    // Built once per load, so a row costs one lookup instead of a label call.
    QHash<QString, QString> labels;
    for (const TxnType type : TXN_TYPES)
        labels.insert(to_text(type), txn_type_label(type));
    std::vector<QStringList> texts;
    std::vector<qint64> numbers;
    while (r.step()) {
        const QString type = r.text(1);
        const qint64 quantity = r.i64(2);
        const std::optional<double> cost = r.opt_f64(3);
        const std::optional<double> sell = r.opt_f64(4);
        // A sale shows its selling price and a purchase its cost, even if that leaves the cell
        // blank. Other types take the selling price unless it is missing or zero, then the cost: a
        // selling price of 0 with a cost of 12.5 gives 12.5.
        std::optional<double> price;
        if (type == QLatin1String("sale"))
            price = sell;
        else if (type == QLatin1String("purchase"))
            price = cost;
        else
            price = sell && *sell != 0.0 ? sell : cost;
        // Thirteen texts in the view's column order, which is not the order of the query: the
        // time, read at 13, comes first. A quantity of 5 becomes "+5", -3 stays "-3" and 0 stays
        // "0". A price that is missing or zero is left blank.
        texts.push_back({r.text(13), labels.value(type), r.text(5), r.text(6),
            quantity > 0 ? QStringLiteral("+%1").arg(quantity) : QString::number(quantity),
            price && *price != 0.0 ? format_amount(*price) : QString(), r.text(7), r.text(8), r.text(9), r.text(10),
            r.text(11), r.text(12), r.i64(14) ? QStringLiteral("📷") : QString()});
        numbers.push_back(quantity);
    }
    model.replace(std::move(texts), std::move(numbers));
    return model.rowCount();
}

// The result goes through DoNotOptimize so that the compiler can't drop the work. Whatever the
// caller sets up before run() stays out of the time.
template <typename F> void run(benchmark::State &state, F &&f)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(f());
}

// Both halves carry the same name, the floor with " [raw SQL]" added, and the same unit. They are
// registered one after the other, so they also run next to each other.
void register_pair(
    const char *name, std::function<void(benchmark::State &)> ours, std::function<void(benchmark::State &)> raw)
{
    benchmark::RegisterBenchmark(name, ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(name) + " [raw SQL]").c_str(), raw)->Unit(benchmark::kMillisecond);
}

// Returns a window whose first load is over: wait_for_async lets the rows arrive, and
// processEvents then handles the events still queued. Without both, that work would leak into the
// first timed pass. The fixed size keeps the visible area the same from run to run.
std::unique_ptr<StockView> shown_stock_view()
{
    auto view = std::make_unique<StockView>(*env->repos);
    view->resize(1200, 800);
    view->show();
    wait_for_async();
    QCoreApplication::processEvents();
    return view;
}

// Settled in the same way and at the same size as the stock window, with the view's starting
// filters.
std::unique_ptr<HistoryView> shown_history_view()
{
    auto view = std::make_unique<HistoryView>(*env->repos);
    view->resize(1200, 800);
    view->show();
    wait_for_async();
    QCoreApplication::processEvents();
    return view;
}

// The one placeholder takes the customer's id, which raw_history_load binds.
constexpr char CUSTOMER_SALES[] = "WHERE t.customer_id = ? AND t.txn_type = 'sale'";

// Both ends count, so 29 days back makes 30 calendar days: on 30 March the range starts on 1 March
// at 00:00:00. Comparing as text works because the dates are zero-padded with the year first.
std::string thirty_days_where()
{
    const QDate today = QDate::currentDate();
    return "WHERE t.txn_at >= '" + today.addDays(-29).toString("yyyy-MM-dd").toStdString()
        + " 00:00:00' AND t.txn_at <= '" + today.toString("yyyy-MM-dd").toStdString() + " 23:59:59'";
}

// Selects by the entry's stored data, not by its label. findData returns -1 if nothing matches,
// which leaves the box with no selection. A change can start a reload, so callers wait for it
// before they measure or compare.
void choose(QComboBox *combo, const QVariant &data)
{
    combo->setCurrentIndex(combo->findData(data));
}

// Each body builds its own view or floor outside run(), so construction is not timed. The bodies
// capture nothing and read env when they run, not when they are registered.
void register_all()
{
    using benchmark::State;
    register_pair(
        "StockView refresh: all warehouses",
        [](State &s) {
            auto view = shown_stock_view();
            run(s, [&] {
                view->refresh_data();
                wait_for_async();  // until the rows are shown
                return view->model()->rowCount();
            });
        },
        [](State &s) {
            // Nine columns, with the quantity at index 6.
            FloorScreen floor(9, 6);
            run(s, [&] { return raw_stock_load(floor.model, std::nullopt); });
        });
    register_pair(
        "StockView refresh: warehouse 1",
        [](State &s) {
            auto view = shown_stock_view();
            choose(view->warehouse_filter(), env->warehouse_id);
            // Lets the reload set off by the new choice finish, so that the first timed refresh
            // does not overlap with it.
            wait_for_async();
            run(s, [&] {
                view->refresh_data();
                wait_for_async();  // until the rows are shown
                return view->model()->rowCount();
            });
        },
        [](State &s) {
            FloorScreen floor(9, 6);
            run(s, [&] { return raw_stock_load(floor.model, env->warehouse_id); });
        });
    register_pair(
        "StockView filter change",
        [](State &s) {
            auto view = shown_stock_view();
            int n = 0;
            run(s, [&] {
                // n is raised first, so pass 1 filters for "a-1", pass 2 for "b-2" and so on. The
                // pattern changes on every pass; repeating one would not measure a filter change.
                view->proxy()->setFilterFixedString(++n % 2 ? QStringLiteral("a-1") : QStringLiteral("b-2"));
                return view->proxy()->rowCount();
            });
        },
        [](State &s) {
            FloorScreen floor(9, 6);
            // Loaded once before the loop: from here on the floor times the proxy alone, not the
            // SQL.
            raw_stock_load(floor.model, std::nullopt);
            int n = 0;
            run(s, [&] {
                floor.proxy.setFilterFixedString(++n % 2 ? QStringLiteral("a-1") : QStringLiteral("b-2"));
                return floor.proxy.rowCount();
            });
        });
    register_pair(
        "StockView sort on 目前庫存",
        [](State &s) {
            auto view = shown_stock_view();
            int n = 0;
            run(s, [&] {
                // The direction flips on every pass, because a proxy asked for the order it
                // already has can return without sorting.
                view->proxy()->sort(StockTableModel::STOCK, ++n % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
                return view->proxy()->rowCount();
            });
        },
        [](State &s) {
            FloorScreen floor(9, 6);
            raw_stock_load(floor.model, std::nullopt);
            int n = 0;
            run(s, [&] {
                // Column 6 of the floor's texts is the quantity, the counterpart of STOCK in the
                // view's model.
                floor.proxy.sort(6, ++n % 2 ? Qt::AscendingOrder : Qt::DescendingOrder);
                return floor.proxy.rowCount();
            });
        });

    register_pair(
        "HistoryView load: recent",
        [](State &s) {
            auto view = shown_history_view();
            run(s, [&] {
                view->refresh_data();
                wait_for_async();  // until the rows are shown
                return view->model()->rowCount();
            });
        },
        [](State &s) {
            // Thirteen columns, with the quantity at index 4.
            FloorScreen floor(13, 4);
            TextModel &model = floor.model;
            // The cap comes from the view's own constant, so the two stay alike if it is changed.
            run(s, [&] { return painted(raw_history_load(model, "", std::nullopt, HistoryView::RECENT_LIMIT)); });
        });
    register_pair(
        "HistoryView load: 30 days (capped)",
        [](State &s) {
            auto view = shown_history_view();
            // This is the data value behind the entry; the floor writes the same range out by hand
            // in thirty_days_where().
            choose(view->range_combo(), QStringLiteral("30d"));
            wait_for_async();
            run(s, [&] {
                view->refresh_data();
                wait_for_async();  // until the rows are shown
                return view->model()->rowCount();
            });
        },
        [](State &s) {
            FloorScreen floor(13, 4);
            TextModel &model = floor.model;
            // Built once, outside the timed loop, and kept alive here because the loads borrow its
            // characters.
            const std::string where = thirty_days_where();
            run(s,
                [&] { return painted(raw_history_load(model, where.c_str(), std::nullopt, HistoryView::MAX_ROWS)); });
        });
    register_pair(
        "HistoryView load: largest customer",
        [](State &s) {
            auto view = shown_history_view();
            choose(view->customer_combo(), env->customer_id);
            wait_for_async();
            run(s, [&] {
                view->refresh_data();
                wait_for_async();  // until the rows are shown
                return view->model()->rowCount();
            });
        },
        [](State &s) {
            FloorScreen floor(13, 4);
            TextModel &model = floor.model;
            // No cap: the floor reads every sale of this customer.
            run(s, [&] { return painted(raw_history_load(model, CUSTOMER_SALES, env->customer_id, 0)); });
        });
}

// Runs before anything is timed and throws at the first difference, which ends the program with
// status 1. A ratio means something only if both sides produce the same rows.
void check_same_results()
{
    auto expect = [](bool same, const char *what) {
        if (!same)
            throw std::runtime_error(std::string("ours and the floor differ: ") + what);
    };
    TextModel model;
    // Just the row counts are compared: the floor sorts this list by name alone, so items that
    // share a name have no fixed order.
    expect(env->repos->stock.list_all().size() == raw_stock_load(model, std::nullopt), "stock list_all");
    const QList<WarehouseStockRow> rows = env->repos->stock.list_by_warehouse(env->warehouse_id);
    raw_stock_load(model, env->warehouse_id);
    expect(rows.size() == model.rowCount(), "list_by_warehouse rows");
    for (int n = 0; n < rows.size(); ++n) {
        // Here the order is fixed by name and id, so rows are matched one to one. Text 1 of a
        // floor row is the SKU.
        if (rows[n].sku != model.texts[size_t(n)].at(1) || rows[n].quantity != model.numbers[size_t(n)])
            throw std::runtime_error("ours and the floor differ: list_by_warehouse order");
    }
    // Each history case: the view's texts, cell for cell, in the floor's order.
    model.columns = 13;
    // One view serves the three cases in turn, so a filter chosen for one case is still set in the
    // next.
    auto view = shown_history_view();
    const auto same_texts = [&](const char *what) {
        const TransactionTableModel *ours = view->model();
        // Equal counts are checked before any cell is read, which keeps the row index inside the
        // floor's texts. Zero rows count as a failure, since two empty tables would agree without
        // proving anything.
        expect(ours->rowCount() == model.rowCount() && ours->rowCount() > 0, what);
        for (int row = 0; row < ours->rowCount(); ++row) {
            for (int column = 0; column < 13; ++column) {
                expect(ours->index(row, column).data().toString() == model.texts[size_t(row)].at(column), what);
            }
        }
    };
    raw_history_load(model, "", std::nullopt, HistoryView::RECENT_LIMIT);
    same_texts("history recent");
    choose(view->range_combo(), QStringLiteral("30d"));
    wait_for_async();
    raw_history_load(model, thirty_days_where().c_str(), std::nullopt, HistoryView::MAX_ROWS);
    same_texts("history 30 days");
    choose(view->customer_combo(), env->customer_id);
    wait_for_async();
    // The view's range is still on 30 days, while the floor has no date condition. The two match
    // only if the view lists all sales of the chosen customer.
    raw_history_load(model, CUSTOMER_SALES, env->customer_id, 0);
    same_texts("history customer");
}

}  // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform when built; offscreen lets
    // the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QString schema = QStringLiteral(TOLVANE_BENCH_SCHEMA);
        Env e;
        e.shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), schema);
        if (e.shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        e.db = get_connection(e.shop.path);
        e.repos = std::make_unique<Repositories>(*e.db);
        // Set as soon as the connection and repositories exist, since the check and the benchmarks
        // reach them through this pointer.
        env = &e;
        // Largest means the most sale rows, not the highest turnover. The statement is declared
        // after e, so it is destroyed before the connection closes.
        RawStatement busiest(e.raw(),
            "SELECT customer_id FROM inventory_transactions WHERE txn_type = 'sale' AND customer_id IS NOT NULL"
            " GROUP BY customer_id ORDER BY COUNT(*) DESC LIMIT 1");
        // Without a customer there would be nothing to load in the largest-customer case, so the
        // run stops here.
        if (!busiest.step())
            throw std::runtime_error("the shop has no customer sales");
        e.customer_id = busiest.i64(0);
        // Replaces the initial 1 with the shop's default warehouse, which both sides of the
        // warehouse case then use.
        e.warehouse_id = e.repos->warehouse.default_id();
        std::printf("largest customer #%lld, warehouse #%lld\n", static_cast<long long>(e.customer_id),
            static_cast<long long>(e.warehouse_id));

        check_same_results();
        register_all();
        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // Printed after the whole run, because a ratio needs the times of both halves of a pair.
        reporter.print_ratios();
        benchmark::Shutdown();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_stock_views: %s\n", error.what());
        return 1;
    }
    return 0;
}
