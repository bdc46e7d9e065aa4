// The partner profile and the merge preview on the synthetic shop, each beside
// a floor that runs the same queries by hand through the sqlite3 C API. The
// ratio of each pair is printed at the end; the aim is at most 1.5.

#include "ledger_shop.h"
#include "ratio_reporter.h"
#include "raw_txn.h"

#include "db/connection.h"
#include "db/repository/repositories.h"
#include "models/enums.h"
#include "services/customer_profile.h"
#include "ui/partners/partner_profile_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace tolvane;
using bench::raw_txn;
using bench::RAW_TXN_COLUMNS;
using bench::RawStatement;

namespace {

// customer and supplier start empty and are filled last, because busiest() itself reads through
// env. repos follows db so that it is destroyed before the connection.
struct Env {
    bench::Shop shop;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    Partner customer;
    Partner supplier;
    sqlite3 *raw() const { return db->getHandle(); }
};

Env *env = nullptr;

// The where text must hold exactly one placeholder, which takes the partner id. The newest-first
// order matters beyond display: first_item_ids cuts the list from the front, so another order
// would pick other items and change the sum.
QList<InventoryTransaction> raw_txns(const char *where, qint64 partner_id)
{
    RawStatement r(env->raw(), (std::string(RAW_TXN_COLUMNS) + where + " ORDER BY txn_at DESC, id DESC").c_str());
    r.bind(1, partner_id);
    QList<InventoryTransaction> rows;
    while (r.step())
        rows.append(raw_txn(r));
    return rows;
}

// The names of the rows a history table shows, one point read each.
qint64 raw_item_names(const QList<qint64> &ids)
{
    // Returns the summed name lengths as a check value. A missing item adds nothing, and an id
    // that occurs twice is read twice, as on the repository side.
    qint64 length = 0;
    for (const qint64 id : ids) {
        RawStatement r(env->raw(),
            "SELECT id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,"
            " sale_warranty_days, track_serial, note, is_active, created_at, updated_at FROM items WHERE id = ?");
        r.bind(1, id);
        if (r.step())
            length += r.text(2).size();
    }
    return length;
}

// Takes the item ids of the first HISTORY_MAX_ROWS rows in their given order, without removing
// duplicates. Both sides use it, so they look up the same names. A shorter or empty list is taken
// whole.
template <class Rows> QList<qint64> first_item_ids(const Rows &rows)
{
    QList<qint64> ids;
    for (const auto &row : rows) {
        if (ids.size() >= HISTORY_MAX_ROWS)
            break;
        ids.append(row.item_id);
    }
    return ids;
}

// Folds the profile into one number that ours_customer_profile must reproduce: spend cut to whole
// units, plus the number of work orders, plus the name lengths. Two pieces at 30.5 and one order
// with labor 20.25 give 81.25, cut to 81, plus 1 order, so 82 before the names.
qint64 raw_customer_profile(qint64 customer_id)
{
    const QList<InventoryTransaction> sales = raw_txns("WHERE customer_id = ? AND txn_type = 'sale'", customer_id);
    RawStatement orders(env->raw(),
        "SELECT id, order_no, customer_id, device, fault, status, labor_cost, imei, warranty_days,"
        " warranty_start, note, created_at, updated_at FROM work_orders WHERE customer_id = ?"
        " ORDER BY created_at DESC, id DESC");
    orders.bind(1, customer_id);
    double labor = 0;
    qint64 order_count = 0;
    while (orders.step()) {
        labor += orders.f64(6);
        ++order_count;
    }
    double parts = 0;
    // Sales carry a negative quantity, so the sign is turned: -2 at 30.5 adds 61. A sale without a
    // price adds nothing to the spend, though its item name is still read if it is among the first
    // rows.
    for (const InventoryTransaction &sale : sales) {
        if (sale.unit_sell_price)
            parts += double(-sale.quantity) * *sale.unit_sell_price;
    }
    return qint64(parts + labor) + order_count + raw_item_names(first_item_ids(sales));
}

// The check value here is the number of purchases plus the name lengths; prices do not enter it.
qint64 raw_supplier_profile(qint64 supplier_id)
{
    const QList<InventoryTransaction> purchases
        = raw_txns("WHERE supplier_id = ? AND txn_type = 'purchase'", supplier_id);
    return purchases.size() + raw_item_names(first_item_ids(purchases));
}

// Takes the same three parts as the floor, but leaves the spend and the order count to
// summarize_customer. The partner must have an id, and the items of the listed sales must exist,
// since both are dereferenced directly.
qint64 ours_customer_profile(const Partner &customer)
{
    const QList<InventoryTransaction> sales = env->repos->txn.list_sales_by_customer(*customer.id);
    const QList<WorkOrder> orders = env->repos->work_order.list_by_customer(*customer.id);
    const CustomerStats stats = summarize_customer(sales, orders);
    qint64 length = 0;
    for (const qint64 id : first_item_ids(sales))
        length += env->repos->item.get(id)->name.size();
    return qint64(stats.total_spend) + stats.work_order_count + length;
}

qint64 ours_supplier_profile(const Partner &supplier)
{
    const QList<InventoryTransaction> purchases = env->repos->txn.list_purchases_by_supplier(*supplier.id);
    qint64 length = 0;
    for (const qint64 id : first_item_ids(purchases))
        length += env->repos->item.get(id)->name.size();
    return purchases.size() + length;
}

// Adds up the rows that name the partner in any of five columns; one that is both supplier and
// customer is counted in both roles. If reference_count comes to cover another column, it belongs
// in this list too, or the check at start-up fails as soon as that column holds the customer.
qint64 raw_reference_count(qint64 partner_id)
{
    qint64 total = 0;
    for (const char *sql : {"SELECT COUNT(*) FROM items WHERE default_supplier_id = ?",
             "SELECT COUNT(*) FROM inventory_transactions WHERE supplier_id = ?",
             "SELECT COUNT(*) FROM inventory_transactions WHERE customer_id = ?",
             "SELECT COUNT(*) FROM work_orders WHERE customer_id = ?",
             "SELECT COUNT(*) FROM serial_units WHERE customer_id = ?"}) {
        RawStatement r(env->raw(), sql);
        r.bind(1, partner_id);
        // COUNT(*) yields a row even when nothing matches, so the result of step() is not tested.
        r.step();
        total += r.i64(0);
    }
    return total;
}

// The busiest partner of a role by ledger rows of the given column.
Partner busiest(const char *sql)
{
    // The first column of the query must be a partner id. No row means that the shop has no such
    // sale or purchase, and the exception ends the program before any timing.
    RawStatement r(env->raw(), sql);
    if (!r.step())
        throw std::runtime_error("the shop has no such partner");
    return *env->repos->partner.get(r.i64(0));
}

template <typename F> void run(benchmark::State &state, F &&f)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(f());
}

// Takes complete benchmark bodies instead of a query, because the page pair needs set-up outside
// its timed loop.
void register_pair(
    const char *name, std::function<void(benchmark::State &)> ours, std::function<void(benchmark::State &)> raw)
{
    benchmark::RegisterBenchmark(name, ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(name) + " [raw SQL]").c_str(), raw)->Unit(benchmark::kMillisecond);
}

void register_all()
{
    using benchmark::State;
    // The lambdas capture nothing and read env when they run, so they see the partners stored
    // there at that time.
    register_pair(
        "Profile data: busiest customer", [](State &s) { run(s, [] { return ours_customer_profile(env->customer); }); },
        [](State &s) { run(s, [] { return raw_customer_profile(*env->customer.id); }); });
    register_pair(
        "Profile data: busiest supplier", [](State &s) { run(s, [] { return ours_supplier_profile(env->supplier); }); },
        [](State &s) { run(s, [] { return raw_supplier_profile(*env->supplier.id); }); });
    // The page itself, built offscreen, against the same floor.
    register_pair(
        "Profile page: busiest customer",
        [](State &s) {
            // Built once per benchmark call and before the loop, so construction is not timed.
            // Each iteration shows the same partner again on the same page, and the returned body
            // keeps the result in use. As the floor is that of the data pair, the higher ratio
            // here shows what building the page adds.
            PartnerProfileView page(*env->repos);
            run(s, [&page] {
                page.show_partner(env->customer);
                return page.body();
            });
        },
        [](State &s) { run(s, [] { return raw_customer_profile(*env->customer.id); }); });
    register_pair(
        "Merge preview: reference_count (busiest customer)",
        [](State &s) { run(s, [] { return env->repos->partner.reference_count(*env->customer.id); }); },
        [](State &s) { run(s, [] { return raw_reference_count(*env->customer.id); }); });
    register_pair(
        "Merge preview: reference_count (busiest supplier)",
        [](State &s) { run(s, [] { return env->repos->partner.reference_count(*env->supplier.id); }); },
        [](State &s) { run(s, [] { return raw_reference_count(*env->supplier.id); }); });
}

void check_same_results()
{
    // Turns a mismatch into an exception that names the failing read; main prints it and returns
    // 1.
    auto expect = [](bool same, const char *what) {
        if (!same)
            throw std::runtime_error(std::string("ours and the floor differ: ") + what);
    };
    // Compares the folded sums, not row by row; the spend has been cut to whole units on both
    // sides by then.
    expect(ours_customer_profile(env->customer) == raw_customer_profile(*env->customer.id), "customer profile");
    expect(ours_supplier_profile(env->supplier) == raw_supplier_profile(*env->supplier.id), "supplier profile");
    expect(env->repos->partner.reference_count(*env->customer.id) == raw_reference_count(*env->customer.id),
        "reference_count");
}

}  // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which chooses its platform plugin when constructed.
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
        if (const QByteArray sql = qgetenv("TOLVANE_BENCH_SQL"); !sql.isEmpty())
            e.db->exec(sql.constData());
        e.repos = std::make_unique<Repositories>(*e.db);
        // Must stand before the two busiest() calls, which read through env.
        env = &e;
        // Groups the sales by customer and keeps the largest group. Between customers with equal
        // counts SQLite may return either; both sides then still measure the same one.
        e.customer = busiest("SELECT customer_id FROM inventory_transactions WHERE txn_type = 'sale'"
                             " AND customer_id IS NOT NULL GROUP BY customer_id ORDER BY COUNT(*) DESC LIMIT 1");
        e.supplier = busiest("SELECT supplier_id FROM inventory_transactions WHERE txn_type = 'purchase'"
                             " AND supplier_id IS NOT NULL GROUP BY supplier_id ORDER BY COUNT(*) DESC LIMIT 1");
        std::printf("busiest customer #%lld, busiest supplier #%lld\n", static_cast<long long>(*e.customer.id),
            static_cast<long long>(*e.supplier.id));

        // Runs before registration, so timings are taken only after the checked results agree.
        check_same_results();
        register_all();
        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print_ratios();
        benchmark::Shutdown();
        // Cleared while e still exists, so the pointer does not outlive the object.
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_partners: %s\n", error.what());
        return 1;
    }
    return 0;
}
