// Ledger readers and the sale write on a large synthetic shop, each beside a
// baseline that computes the same result with hand-written SQL through the
// sqlite3 C API, in the same run. After the runs the ratio of each pair is
// printed; the aim is at most 1.5 for every reader.

#include "ledger_shop.h"
#include "ratio_reporter.h"
#include "raw_txn.h"

#include "db/connection.h"
#include "db/repository/stock_repository.h"
#include "db/repository/transaction_repository.h"
#include "db/repository/unit_of_work.h"
#include "models/enums.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

using namespace tolvane;

namespace {

// What both sides of every pair share. raw() hands out the handle of the connection the
// repositories also use, so connection settings and cache state are common to both. The
// repositories are declared after db and are therefore destroyed before the connection they were
// built on.
struct Env {
    bench::Shop shop;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<StockRepository> stock;
    std::unique_ptr<TransactionRepository> txn;
    QString range_start;
    QString range_end;
    sqlite3 *raw() const { return db->getHandle(); }
};

// Points at the Env inside main's try block. The captureless benchmark lambdas reach the shop
// through it when they run, so it has to stay set until the last benchmark has finished.
Env *env = nullptr;

using bench::raw_txn;
using bench::RAW_TXN_COLUMNS;
using bench::RawStatement;

// Fills StockLevel by position: both stock queries must select id, sku, name, spec, unit,
// location, category, reorder point and quantity in exactly this order.
StockLevel raw_stock_level(const RawStatement &r)
{
    return {
        r.i64(0), r.text(1), r.text(2), r.opt_text(3), r.text(4), r.opt_text(5), r.opt_i64(6), int(r.i64(7)), r.i64(8)};
}

QList<StockLevel> raw_list_all()
{
    // The subquery sums the ledger once per active item, and COALESCE turns the NULL of an item
    // without ledger rows into 0. The id breaks ties between equal names, because the check
    // compares the lists in order.
    RawStatement r(env->raw(),
        "SELECT i.id, i.sku, i.name, i.spec, i.unit, i.location, i.category_id, i.reorder_point,"
        " COALESCE((SELECT SUM(t.quantity) FROM inventory_transactions AS t WHERE t.item_id = i.id), 0)"
        " FROM items AS i WHERE i.is_active = 1 ORDER BY i.name, i.id");
    QList<StockLevel> rows;
    while (r.step())
        rows.append(raw_stock_level(r));
    return rows;
}

QList<StockLevel> raw_list_low_stock()
{
    // The inner query names the sum q so that the outer one can filter and sort by it. With a
    // reorder point of 5, a quantity of 5 is listed and 6 is not; an item with reorder point 0 is
    // left out even when its stock is 0.
    RawStatement r(env->raw(),
        "SELECT * FROM (SELECT i.id, i.sku, i.name, i.spec, i.unit, i.location, i.category_id, i.reorder_point,"
        "  COALESCE((SELECT SUM(t.quantity) FROM inventory_transactions AS t WHERE t.item_id = i.id), 0) AS q"
        "  FROM items AS i WHERE i.is_active = 1 AND i.reorder_point > 0)"
        " WHERE q <= reorder_point ORDER BY q, id");
    QList<StockLevel> rows;
    while (r.step())
        rows.append(raw_stock_level(r));
    return rows;
}

// Sums the ledger per item first and joins the items after.
QList<WarehouseStockRow> raw_list_by_warehouse(qint64 warehouse_id)
{
    // An item without a ledger row in this warehouse is missing from the result, while one whose
    // rows cancel out is listed with 0.
    RawStatement r(env->raw(),
        "SELECT i.id, i.sku, i.name, s.q FROM"
        " (SELECT item_id, SUM(quantity) AS q FROM inventory_transactions WHERE warehouse_id = ? GROUP BY item_id)"
        " AS s JOIN items AS i ON i.id = s.item_id WHERE i.is_active = 1 ORDER BY i.name, i.id");
    r.bind(1, warehouse_id);
    QList<WarehouseStockRow> rows;
    while (r.step())
        rows.append({r.i64(0), r.text(1), r.text(2), r.i64(3)});
    return rows;
}

qint64 raw_quantity_of(qint64 item_id)
{
    RawStatement r(env->raw(), "SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions WHERE item_id = ?");
    // An aggregate without GROUP BY yields exactly one row even when nothing matches, so there is
    // no empty case to test after the step.
    r.bind(1, item_id).step();
    return r.i64(0);
}

QList<InventoryTransaction> raw_history(const QString &start, const QString &end)
{
    RawStatement r(env->raw(),
        (std::string(RAW_TXN_COLUMNS) + "WHERE txn_at BETWEEN ? AND ? ORDER BY txn_at DESC, id DESC").c_str());
    // Both days are inclusive: the bare dates are widened to the first and last second of the day.
    // The bounds are compared as text, which follows time order only while txn_at is stored in
    // this same format.
    r.bind(1, start + " 00:00:00").bind(2, end + " 23:59:59");
    QList<InventoryTransaction> rows;
    while (r.step())
        rows.append(raw_txn(r));
    return rows;
}

QMap<qint64, double> raw_average_unit_costs()
{
    // Average weighted by quantity: 10 pieces at 2.0 and 30 at 4.0 give 140 / 40 = 3.5. Purchases
    // without a cost count in neither sum, and an item with no other purchases gets no entry in
    // the map.
    RawStatement r(env->raw(),
        "SELECT item_id, SUM(unit_cost * quantity) / SUM(quantity) FROM inventory_transactions"
        " WHERE txn_type = 'purchase' AND unit_cost IS NOT NULL GROUP BY item_id");
    QMap<qint64, double> costs;
    while (r.step())
        costs.insert(r.i64(0), r.f64(1));
    return costs;
}

GrossMargin raw_gross_margin_total()
{
    // Sales are stored with negative quantities, hence the minus signs: a row of -3 sold at 10.0
    // with a unit cost of 6.0 adds 30 to revenue and 18 to cost, a margin of 12. A missing cost
    // counts as 0. TOTAL returns 0.0 where SUM would return NULL for no rows.
    RawStatement r(env->raw(),
        "SELECT TOTAL(-quantity * unit_sell_price), TOTAL(-quantity * COALESCE(cogs_unit, 0))"
        " FROM inventory_transactions WHERE txn_type = 'sale'");
    r.step();
    return {r.f64(0), r.f64(1), r.f64(0) - r.f64(1)};
}

// The recent purchases by hand: the newest purchase rows along the time index
// until 30 distinct items (and their moment's ties) are seen, then one
// point read per item.
QList<RecentPurchasedItem> raw_recent_purchased_items(int limit)
{
    std::vector<std::pair<qint64, std::optional<QString>>> seen;
    std::set<qint64> ids;
    {
        // The unary plus keeps SQLite from using an index on txn_type, leaving it free to walk the
        // time index backwards so that the loop can stop early instead of sorting every purchase.
        RawStatement r(env->raw(),
            "SELECT item_id, txn_at FROM inventory_transactions WHERE +txn_type = 'purchase' ORDER BY txn_at DESC");
        std::optional<QString> boundary;
        while (r.step()) {
            const std::optional<QString> at = r.opt_text(1);
            // Once limit items are found, only rows of the same moment as the last one are still
            // read. With limit 2 and items A at 12:00, B and C at 11:00 and D at 10:00, C is still
            // collected and the loop ends at D.
            if (int(seen.size()) >= limit && at != boundary)
                break;
            // Rows arrive newest first, so the first row of an item carries its latest purchase;
            // older ones are skipped.
            if (!ids.insert(r.i64(0)).second)
                continue;
            seen.emplace_back(r.i64(0), at);
            if (int(seen.size()) == limit)
                boundary = at;
        }
    }
    // Newest first, and the higher item id first within one moment. Rows of one moment arrive in
    // no promised order, so without this the choice among ties could differ from run to run. A
    // missing time compares lowest and goes last.
    std::stable_sort(seen.begin(), seen.end(),
        [](const auto &a, const auto &b) { return a.second != b.second ? b.second < a.second : a.first > b.first; });
    QList<RecentPurchasedItem> rows;
    RawStatement r(env->raw(),
        "SELECT i.sku, i.name, i.category_id, c.name FROM items AS i"
        " LEFT JOIN categories AS c ON c.id = i.category_id WHERE i.id = ?");
    for (const auto &[item_id, at] : seen) {
        // Ties can leave more than limit entries in seen, so the cut is made here, after sorting.
        // It counts rows actually added: an id without an items row does not use up a place.
        if (int(rows.size()) >= limit)
            break;
        // SQLite refuses a new binding on a statement that has been stepped and not reset.
        r.reset();
        r.bind(1, item_id);
        if (r.step())
            rows.append({item_id, r.text(0), r.text(1), r.opt_i64(2), r.opt_text(3), at.value_or(QString())});
    }
    return rows;
}

// The sale write by hand: replay the item's rows, pick the default warehouse,
// insert, read the row back. Rolled back like the measured write.
double raw_record_sale(qint64 item_id)
{
    sqlite3 *db = env->raw();
    // Takes the write lock at the start, so the replay and the insert see one state of the ledger.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // q is the running quantity and a the moving average cost. The average depends on the order of
    // the rows, hence the sort by time and then id below.
    double q = 0.0, a = 0.0;
    {
        RawStatement r(db,
            "SELECT id, txn_type, quantity, unit_cost FROM inventory_transactions"
            " WHERE item_id = ? ORDER BY txn_at, id");
        r.bind(1, item_id);
        while (r.step()) {
            // A transfer changes neither the quantity nor the average over all warehouses.
            if (txn_type_from_text(r.text(1)) == TxnType::TRANSFER)
                continue;
            const double n = double(r.i64(2));
            if (n > 0) {
                // Incoming stock without a cost enters at the current average and so leaves it
                // unchanged. Otherwise the two are weighted: 10 on hand at 2.0 plus 30 at 4.0 give
                // (20 + 120) / 40 = 3.5.
                const double cost = r.null(3) ? a : r.f64(3);
                if (q + n > 0)
                    a = (q * a + n * cost) / (q + n);
                q += n;
            } else {
                // Outgoing stock leaves the average alone, and the quantity stops at 0: taking 5
                // from 3 leaves 0, not -2. The next costed receipt then sets the average by
                // itself.
                q = std::max(0.0, q + n);
            }
        }
    }
    qint64 warehouse = 0;
    {
        // The warehouse flagged as default comes first; without a flag the lowest id is taken.
        RawStatement r(db, "SELECT id FROM warehouses ORDER BY is_default DESC, id LIMIT 1");
        r.step();
        warehouse = r.i64(0);
    }
    {
        RawStatement r(db,
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost, unit_sell_price,"
            " cogs_unit, supplier_id, reference_no, work_order_id, customer_id, reason, operator,"
            " warehouse_id) VALUES (?, 'sale', -1, NULL, 99.0, ?, NULL, NULL, NULL, NULL, NULL, NULL, ?)");
        // The replayed average becomes the cost of the sold unit; the quantity of -1 and the price
        // of 99.0 are fixed in the SQL and match the arguments in repo_record_sale.
        r.bind(1, item_id).bind(2, a).bind(3, warehouse).step();
    }
    InventoryTransaction stored;
    {
        // Reads the new row by its rowid on the same connection, while the transaction is still
        // open.
        RawStatement r(db, (std::string(RAW_TXN_COLUMNS) + "WHERE id = ?").c_str());
        r.bind(1, qint64(sqlite3_last_insert_rowid(db))).step();
        stored = raw_txn(r);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // -1 stands for a row stored without a cost. The check compares this value with the
    // repository's by ==, so a change to the arithmetic above must still give exactly the same
    // double.
    return stored.cogs_unit.value_or(-1);
}

double repo_record_sale(qint64 item_id)
{
    UnitOfWork work(*env->db);  // never committed: every iteration sells from the same ledger
    return env->txn->record_sale(item_id, 1, {.unit_sell_price = 99.0}).cogs_unit.value_or(-1);
}

// Items for the point reads, the same sequence on both sides.
qint64 nth_item(std::int64_t n)
{
    // For n from 0 up the result stays within 1 to ITEMS, starting at 1 and moving on by 7919
    // modulo ITEMS, so that successive reads do not simply follow the id order. It relies on the
    // shop numbering its items from 1.
    return 1 + (n * 7919) % bench::ITEMS;
}

// Destroying the returned value falls inside the timed loop too, on both sides alike.
template <typename F> void run(benchmark::State &state, F &&f)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(f());
}

// The two names differ only in the suffix, which is what ties a baseline to its reader in the
// report; both use the same time unit.
void register_pair(const char *name, benchmark::TimeUnit unit, std::function<void(benchmark::State &)> ours,
    std::function<void(benchmark::State &)> raw)
{
    benchmark::RegisterBenchmark(name, ours)->Unit(unit);
    benchmark::RegisterBenchmark((std::string(name) + " [raw SQL]").c_str(), raw)->Unit(unit);
}

void register_all()
{
    using benchmark::State;
    // Copied into the lambdas by value, since they run only after this function has returned.
    const qint64 hot = env->shop.hot_item;
    register_pair(
        "StockRepository.list_all", benchmark::kMillisecond,
        [](State &s) { run(s, [] { return env->stock->list_all(); }); }, [](State &s) { run(s, raw_list_all); });
    register_pair(
        "StockRepository.list_low_stock", benchmark::kMillisecond,
        [](State &s) { run(s, [] { return env->stock->list_low_stock(); }); },
        [](State &s) { run(s, raw_list_low_stock); });
    register_pair(
        "StockRepository.quantity_of", benchmark::kMicrosecond,
        [](State &s) {
            // Starts again at 0 whenever the library calls the function, so both sides walk the
            // same items from the beginning.
            std::int64_t n = 0;
            run(s, [&] { return env->stock->quantity_of(nth_item(n++)); });
        },
        [](State &s) {
            std::int64_t n = 0;
            run(s, [&] { return raw_quantity_of(nth_item(n++)); });
        });
    register_pair(
        "StockRepository.list_by_warehouse (main)", benchmark::kMillisecond,
        [](State &s) { run(s, [] { return env->stock->list_by_warehouse(1); }); },
        [](State &s) { run(s, [] { return raw_list_by_warehouse(1); }); });
    register_pair(
        "TransactionRepository.list_by_date_range (30 days)", benchmark::kMillisecond,
        [](State &s) { run(s, [] { return env->txn->list_by_date_range(env->range_start, env->range_end); }); },
        [](State &s) { run(s, [] { return raw_history(env->range_start, env->range_end); }); });
    register_pair(
        "TransactionRepository.average_unit_costs", benchmark::kMillisecond,
        [](State &s) { run(s, [] { return env->txn->average_unit_costs(); }); },
        [](State &s) { run(s, raw_average_unit_costs); });
    register_pair(
        "TransactionRepository.gross_margin_total", benchmark::kMillisecond,
        [](State &s) { run(s, [] { return env->txn->gross_margin_total(); }); },
        [](State &s) { run(s, raw_gross_margin_total); });
    register_pair(
        "TransactionRepository.recent_purchased_items (30)", benchmark::kMillisecond,
        [](State &s) { run(s, [] { return env->txn->recent_purchased_items(30); }); },
        [](State &s) { run(s, [] { return raw_recent_purchased_items(30); }); });
    register_pair(
        "TransactionRepository.record_sale (10,000-row replay)", benchmark::kMillisecond,
        [hot](State &s) { run(s, [hot] { return repo_record_sale(hot); }); },
        [hot](State &s) { run(s, [hot] { return raw_record_sale(hot); }); });
}

// Both sides must compute the same thing, or the ratio means nothing.
void check_same_results()
{
    // The exception ends in main's handler, so a mismatch exits with status 1 before anything is
    // measured.
    auto expect = [](bool same, const char *what) {
        if (!same)
            throw std::runtime_error(std::string("repository and baseline differ: ") + what);
    };
    expect(env->stock->list_all() == raw_list_all(), "list_all");
    expect(env->stock->list_low_stock() == raw_list_low_stock(), "list_low_stock");
    expect(env->stock->list_by_warehouse(1) == raw_list_by_warehouse(1), "list_by_warehouse");
    for (int n = 0; n < 100; ++n)
        expect(env->stock->quantity_of(nth_item(n)) == raw_quantity_of(nth_item(n)), "quantity_of");
    expect(
        env->txn->list_by_date_range(env->range_start, env->range_end) == raw_history(env->range_start, env->range_end),
        "list_by_date_range");
    expect(env->txn->average_unit_costs() == raw_average_unit_costs(), "average_unit_costs");
    expect(env->txn->gross_margin_total() == raw_gross_margin_total(), "gross_margin_total");
    expect(env->txn->recent_purchased_items(30) == raw_recent_purchased_items(30), "recent_purchased_items");
    // Two equally short lists would pass the comparison above; this makes sure the full 30 items
    // are measured.
    expect(env->txn->recent_purchased_items(30).size() == 30, "recent_purchased_items size");
    expect(repo_record_sale(env->shop.hot_item) == raw_record_sale(env->shop.hot_item), "record_sale");
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to exist before applicationDirPath() is asked where the shop lies.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QString schema = QStringLiteral(TOLVANE_BENCH_SCHEMA);
        Env e;
        e.shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), schema);
        if (e.shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        e.db = get_connection(e.shop.path);
        // For trying an index or a connection setting before changing the schema (what it
        // changes stays in the cached shop; delete the file to start clean):
        // TOLVANE_BENCH_SQL="CREATE INDEX IF NOT EXISTS ...; PRAGMA cache_size = -65536"
        if (const QByteArray sql = qgetenv("TOLVANE_BENCH_SQL"); !sql.isEmpty())
            e.db->exec(sql.constData());
        // Created after the optional SQL has run, so the repositories start on the schema and
        // settings it leaves behind.
        e.stock = std::make_unique<StockRepository>(*e.db);
        e.txn = std::make_unique<TransactionRepository>(*e.db);
        const QDate last = QDate::fromString(e.shop.last_day, Qt::ISODate);
        // Both ends count, so 29 days back makes 30 days: a last day of 30 January starts the
        // range on 1 January.
        e.range_start = last.addDays(-29).toString(Qt::ISODate);
        e.range_end = e.shop.last_day;
        env = &e;

        // Comes after env is set, which it reads, and before the runs, so no ratio is printed for
        // results that differ.
        check_same_results();
        register_all();
        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print_ratios();
        benchmark::Shutdown();
        // Cleared before e goes out of scope at the end of the block.
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_ledger: %s\n", error.what());
        return 1;
    }
    return 0;
}
