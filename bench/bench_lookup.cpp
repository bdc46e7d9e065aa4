// The scan lookup's reads for one item (the hot item with 10,000 ledger rows,
// and 1,000 SKUs spread over the shop) through the repositories, beside the
// same reads in hand-written SQL. The aim is a ratio of at most 1.5 and the
// hot item within 100 ms: every read goes through an index per item, none
// walks the item's movement rows.

#include "ledger_shop.h"
#include "ratio_reporter.h"
#include "raw_txn.h"

#include "db/connection.h"
#include "db/init_db.h"
#include "db/repository/price_history.h"
#include "db/repository/repositories.h"
#include "models/enums.h"

#include <QCoreApplication>
#include <QSet>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

using namespace tolvane;
using bench::raw_txn;
using bench::RAW_TXN_COLUMNS;
using bench::RawStatement;

namespace {

// Both sides use this limit, and check_same_results also demands exactly this many movements for
// the hot item, so a limit above that item's row count stops the program before timing.
constexpr int HISTORY_LIMIT = 10;
constexpr int PRICE_LINE = 4;
// Serves as the length of env->skus and as the modulus that picks from it, so the two stay in step
// and the index stays in range.
constexpr int SAMPLE_SKUS = 1'000;

// What the screen takes from its reads, to check both sides agree.
struct Shown {
    // Stays 0 when the SKU is unknown; both sides then return an otherwise empty Shown, and a miss
    // on both compares equal.
    qint64 item_id = 0;
    QString name;
    QString category;
    int photos = 0;
    QList<qint64> suppliers;
    QStringList supplier_names;
    // Photos, prices and warehouses are kept as row counts, so for these the comparison is about
    // how many rows came back.
    int cost_prices = 0;
    int sell_prices = 0;
    qint64 quantity = 0;
    QList<WarehouseQuantity> split;
    int warehouses = 0;
    QList<qint64> movements;
    int with_photos = 0;
    // Compares member by member, and lists element by element: the same suppliers or movements in
    // another order count as a difference, which is why the SQL in raw() has to sort as the
    // repositories do.
    bool operator==(const Shown &) const = default;
};

// The repositories are built on *db, so db is declared first: members are destroyed in reverse
// order and repos goes before the connection it uses.
struct Env {
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    QString hot_sku;
    QStringList skus;
    sqlite3 *raw() const { return db->getHandle(); }
};

// Points at a local of main. It has to be set before ours() or raw() is called, and stays set
// until the benchmarks have run.
Env *env = nullptr;

// The reads of LookupView showing an item, in its order.
Shown ours(const QString &sku)
{
    Repositories &repos = *env->repos;
    Shown shown;
    const std::optional<Item> item = repos.item.get_by_sku(sku);
    if (!item)
        return shown;
    const qint64 id = *item->id;
    shown.item_id = id;
    shown.name = item->name;
    // An item without a category, or with one whose row is gone, leaves the name empty; raw() does
    // the same.
    if (item->category_id) {
        if (const std::optional<Category> category = repos.category.get(*item->category_id))
            shown.category = category->name;
    }
    shown.photos = int(repos.attachment.list_by_item(id).size());
    // One partner read per supplier. A missing partner still adds an empty name, so
    // supplier_names[i] keeps belonging to suppliers[i].
    for (const ItemSupplier &supplier : repos.txn.suppliers_for_item(id)) {
        shown.suppliers << supplier.supplier_id;
        const std::optional<Partner> partner = repos.partner.get(supplier.supplier_id);
        shown.supplier_names << (partner ? partner->name : QString());
    }
    shown.cost_prices = int(repos.txn.recent_cost_prices(id, PRICE_LINE).size());
    shown.sell_prices = int(repos.txn.recent_sell_prices(id, PRICE_LINE).size());
    shown.quantity = repos.stock.quantity_of(id);
    shown.split = repos.stock.stock_by_warehouse(id);
    // The warehouse list is read when the stock lies in two or more warehouses; otherwise the
    // count stays 0. raw() repeats this condition so that both sides run the same reads for an
    // item.
    if (shown.split.size() >= 2)
        shown.warehouses = int(repos.warehouse.list_all().size());
    for (const InventoryTransaction &txn : repos.txn.list_by_item(id, HISTORY_LIMIT))
        shown.movements << *txn.id;
    // This read takes no item id: it covers the transactions with attachments in the whole shop,
    // so its cost follows the attachments table and not the item.
    shown.with_photos = int(repos.attachment.transaction_ids_with_attachments().size());
    return shown;
}

// Fills the same Shown as ours() with one hand-written statement per read, in the same order. Each
// statement sits in its own block or loop pass and ends before the next begins. A read added to or
// dropped from ours() has to change here too, or the ratio compares unequal work.
Shown raw(const QString &sku)
{
    sqlite3 *db = env->raw();
    Shown shown;
    // Declared outside the block because the statement and the Item end with it, while the
    // category is read afterwards.
    std::optional<qint64> category_id;
    {
        RawStatement r(db,
            "SELECT id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,"
            " sale_warranty_days, track_serial, note, is_active, created_at, updated_at FROM items WHERE sku = ?");
        if (!r.bind(1, sku).step())
            return shown;
        // Builds the whole model though three of its fields are used, so the floor also pays for
        // converting a row. Column numbers start at 0 while bind positions start at 1, and the id,
        // column 0, comes late because the values follow the field order of Item.
        Item item {r.text(1), r.text(2), r.opt_text(3), r.opt_i64(4), r.opt_i64(5), r.text(6), r.opt_text(7),
            int(r.i64(8)), int(r.i64(9)), r.i64(10) != 0, r.opt_text(11), r.i64(12) != 0, r.i64(0), r.opt_text(13),
            r.opt_text(14)};
        shown.item_id = *item.id;
        shown.name = item.name;
        category_id = item.category_id;
    }
    const qint64 id = shown.item_id;
    if (category_id) {
        RawStatement r(db, "SELECT id, name, code, created_at FROM categories WHERE id = ?");
        if (r.bind(1, *category_id).step())
            shown.category = r.text(1);
    }
    {
        // Steps through the rows instead of asking for COUNT(*), since ours() also fetches the
        // list to take its size.
        RawStatement r(db,
            "SELECT id, work_order_id, inventory_transaction_id, item_id, file_path, caption, created_at"
            " FROM attachments WHERE item_id = ? ORDER BY created_at, id");
        r.bind(1, id);
        while (r.step())
            ++shown.photos;
    }
    {
        // Finds the latest purchase per supplier. The row number restarts for each supplier with
        // the newest purchase as 1, and rn = 1 keeps that row. With supplier 7 buying on 1 and 3
        // May and supplier 9 on 2 May, the result is 7 (3 May), then 9 (2 May). The id settles
        // equal times, and substr keeps the first ten characters of the time.
        RawStatement r(db,
            "SELECT supplier_id, substr(txn_at, 1, 10), unit_cost FROM ("
            "  SELECT supplier_id, txn_at, unit_cost, id,"
            "         ROW_NUMBER() OVER (PARTITION BY supplier_id ORDER BY txn_at DESC, id DESC) AS rn"
            "  FROM inventory_transactions WHERE item_id = ? AND txn_type = 'purchase' AND supplier_id IS NOT NULL)"
            " WHERE rn = 1 ORDER BY txn_at DESC, id DESC");
        r.bind(1, id);
        while (r.step()) {
            const ItemSupplier supplier {r.i64(0), r.text(1), r.opt_f64(2)};
            shown.suppliers << supplier.supplier_id;
        }
    }
    for (qint64 supplier : shown.suppliers) {
        RawStatement r(db,
            "SELECT id, name, is_supplier, is_customer, code, tax_id, contact, phone, email, address, note,"
            " is_active, created_at, updated_at FROM partners WHERE id = ?");
        if (!r.bind(1, supplier).step()) {
            // Keeps the names aligned with the suppliers, as ours() does for a partner that is not
            // found.
            shown.supplier_names << QString();
            continue;
        }
        const Partner partner {r.text(1), r.i64(2) != 0, r.i64(3) != 0, r.opt_text(4), r.opt_text(5), r.opt_text(6),
            r.opt_text(7), r.opt_text(8), r.opt_text(9), r.opt_text(10), r.i64(11) != 0, r.i64(0), r.opt_text(12),
            r.opt_text(13)};
        shown.supplier_names << partner.name;
    }
    // A column name cannot be a bound parameter, so it is joined into the SQL; it comes from these
    // two literals, while the item id and the limit are bound.
    for (const char *column : {"unit_cost", "unit_sell_price"}) {
        const std::string sql = std::string("SELECT txn_at, ") + column
            + " FROM inventory_transactions WHERE item_id = ? AND txn_type = 'purchase' AND " + column
            + " IS NOT NULL ORDER BY txn_at DESC, id DESC LIMIT ?";
        RawStatement r(db, sql.c_str());
        r.bind(1, id).bind(2, qint64(PRICE_LINE));
        // The character at index 5 tells the columns apart: 'c' in unit_cost, 's' in
        // unit_sell_price. Another column in the loop would need a different test.
        int &count = column[5] == 'c' ? shown.cost_prices : shown.sell_prices;
        QList<PricePoint> prices;
        while (r.step())
            prices.append({r.text(0), r.f64(1)});
        count = int(prices.size());
    }
    {
        // SUM over no rows is NULL, which COALESCE turns into 0. An aggregate without GROUP BY
        // yields one row even then, so the result of step() needs no test.
        RawStatement r(db, "SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions WHERE item_id = ?");
        r.bind(1, id).step();
        shown.quantity = r.i64(0);
    }
    {
        // A warehouse whose movements cancel out, say +5 and -5, is dropped by HAVING. Movements
        // without a warehouse count in the quantity above but not here, so the split need not add
        // up to it.
        RawStatement r(db,
            "SELECT warehouse_id, SUM(quantity) AS qty FROM inventory_transactions"
            " WHERE item_id = ? AND warehouse_id IS NOT NULL GROUP BY warehouse_id HAVING qty <> 0"
            " ORDER BY warehouse_id");
        r.bind(1, id);
        while (r.step())
            shown.split << WarehouseQuantity {r.i64(0), r.i64(1)};
    }
    if (shown.split.size() >= 2) {
        RawStatement r(db, "SELECT id, name FROM warehouses ORDER BY is_default DESC, name, id");
        while (r.step())
            ++shown.warehouses;
    }
    {
        // The joined string lives until the end of this declaration, long enough for the statement
        // to be prepared from it.
        RawStatement r(
            db, (std::string(RAW_TXN_COLUMNS) + "WHERE item_id = ? ORDER BY txn_at DESC, id DESC LIMIT ?").c_str());
        r.bind(1, id).bind(2, qint64(HISTORY_LIMIT));
        while (r.step()) {
            const InventoryTransaction t = raw_txn(r);
            shown.movements << *t.id;
        }
    }
    {
        // DISTINCT makes a transaction with three photos count once, so the set ends up with as
        // many ids as there are rows.
        RawStatement r(
            db, "SELECT DISTINCT inventory_transaction_id FROM attachments WHERE inventory_transaction_id IS NOT NULL");
        QSet<qint64> ids;
        while (r.step())
            ids.insert(r.i64(0));
        shown.with_photos = int(ids.size());
    }
    return shown;
}

void check_same_results()
{
    // The size test catches what equality cannot: two empty results are equal too, but would mean
    // that the hot item has no history to measure.
    if (ours(env->hot_sku) != raw(env->hot_sku) || ours(env->hot_sku).movements.size() != HISTORY_LIMIT)
        throw std::runtime_error("repository and baseline differ for the hot item");
    for (const QString &sku : env->skus) {
        if (ours(sku) != raw(sku))
            throw std::runtime_error("repository and baseline differ for " + sku.toStdString());
    }
}

// Registers the two sides under one name, the second with " [raw SQL]" added. Nothing is timed
// here; the functions run later, from RunSpecifiedBenchmarks.
void register_pair(const char *name, std::function<Shown(const QString &)> ours_fn,
    std::function<Shown(const QString &)> raw_fn, std::function<const QString &(std::int64_t)> sku)
{
    // Both lambdas capture by copy, because the benchmarks run after register_pair has returned
    // and its parameters are gone.
    auto body = [sku](std::function<Shown(const QString &)> fn) {
        return [fn, sku](benchmark::State &state) {
            // Starts from 0 at each call of the benchmark, so both sides walk the SKUs in the same
            // order.
            std::int64_t n = 0;
            for (auto _ : state)
                benchmark::DoNotOptimize(fn(sku(n++)));
        };
    };
    benchmark::RegisterBenchmark(name, body(ours_fn))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(name) + " [raw SQL]").c_str(), body(raw_fn))
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QString schema = QStringLiteral(TOLVANE_BENCH_SCHEMA);
        const bench::Shop shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), schema);
        if (shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        // As at start-up: indexes the schema names are created when missing.
        initialize_database(shop.path, schema);
        // Lives inside the try block, so env is set to null before this object goes out of scope
        // on the normal path.
        Env e;
        e.db = get_connection(shop.path);
        e.repos = std::make_unique<Repositories>(*e.db);
        e.hot_sku = e.repos->item.get(shop.hot_item)->sku;
        // The fixed seed gives the same SKUs on each run over the same shop, which keeps runs
        // comparable.
        std::mt19937_64 rng(20261226);
        // The remainder is 0 to ITEMS - 1, so adding 1 gives ids 1 to ITEMS. The result is
        // dereferenced directly, so these ids must exist. An id can be drawn twice.
        for (int n = 0; n < SAMPLE_SKUS; ++n)
            e.skus << e.repos->item.get(1 + qint64(rng() % bench::ITEMS))->sku;
        env = &e;

        // Comes before registration: a difference throws, and the program ends with 1 without
        // timing anything.
        check_same_results();
        register_pair(
            "LookupView reads (hot item)", ours, raw, [](std::int64_t) -> const QString & { return env->hot_sku; });
        // The index wraps, so iteration 1,000 reads SKU 0 again. The return type must be spelled
        // out: without it the lambda would return a copy, and the caller's reference would outlive
        // it.
        register_pair("LookupView reads (1,000 SKUs)", ours, raw,
            [](std::int64_t n) -> const QString & { return env->skus.at(int(n % SAMPLE_SKUS)); });
        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print_ratios();
        benchmark::Shutdown();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_lookup: %s\n", error.what());
        return 1;
    }
    return 0;
}
