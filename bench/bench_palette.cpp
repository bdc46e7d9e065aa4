// One keystroke of the quick search on the synthetic shop: every provider of
// build_palette_commands, beside a floor that only reads the same rows by hand
// through the sqlite3 C API (item search, all partners, all work orders, the
// exact serial). The ratio of each pair is printed at the end; the aim is at
// most 1.5.

#include "ledger_shop.h"
#include "ratio_reporter.h"
#include "raw_statement.h"

#include "db/connection.h"
#include "db/repository/repositories.h"
#include "ui/shell/palette_commands.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace tolvane;
using bench::RawStatement;

namespace {

// Both sides work on this one connection: ours() through repos, raw() through the handle of db.
// repos is declared after db so that it is destroyed first.
struct Env {
    bench::Shop shop;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    sqlite3 *raw() const { return db->getHandle(); }
};

// The benchmark callbacks carry just the query text and reach the database through this pointer,
// so main sets it before the first call of ours().
Env *env = nullptr;

const QString ONE_CHARACTER = QStringLiteral("1");
const QString SIX_CHARACTERS = QStringLiteral("iPhone");

// Builds the full command list for one query and returns its length. The last two callbacks do
// nothing, so no page is opened while measuring.
qsizetype ours(const QString &query)
{
    const PaletteContext context {*env->repos, nav_entries(), [](const NavEntry &entry) { return nav_label(entry); },
        [](const QString &) {},
        [](const QString &, const std::function<void(QWidget *)> &) {
        }};
    return build_palette_commands(query, context).size();
}

// Every column of every row, as the repositories read them.
qsizetype read_all(RawStatement &r, int columns)
{
    // Adds up text lengths, with NULL as 0: cells "ab", NULL and "cde" give 5. The sum gives the
    // reads a result that is used. The column count must match the SELECT list of the statement
    // passed in.
    qsizetype cells = 0;
    while (r.step()) {
        for (int c = 0; c < columns; ++c)
            cells += r.null(c) ? 0 : r.text(c).size();
    }
    return cells;
}

// Runs four statements and returns the characters read. ours() returns a number of commands, so
// the two results are not comparable; the pair is matched by the rows it reads, not by its return
// value.
qsizetype raw(const QString &query)
{
    qsizetype total = 0;
    {
        // ?1 stands twice but is bound once. The doubled backslash is C++ escaping, and SQLite
        // sees a single one as the escape character.
        RawStatement r(env->raw(),
            "SELECT id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,"
            " sale_warranty_days, track_serial, note, is_active, created_at, updated_at FROM items"
            " WHERE is_active = 1 AND (sku LIKE ?1 ESCAPE '\\' OR name LIKE ?1 ESCAPE '\\')"
            " ORDER BY name, id LIMIT 6");
        // The query goes between the wildcards as it is, which suits the two fixed texts because
        // neither contains %, _ or a backslash. With a leading %, SQLite cannot use an index to
        // narrow the LIKE.
        r.bind(1, QStringLiteral("%") + query + QStringLiteral("%"));
        total += read_all(r, 15);
    }
    {
        // Neither this read nor the work orders below depend on the query, so their cost is the
        // same for both texts and grows with the tables.
        RawStatement r(env->raw(),
            "SELECT id, name, is_supplier, is_customer, code, tax_id, contact, phone, email, address, note,"
            " is_active, created_at, updated_at FROM partners ORDER BY name, id");
        total += read_all(r, 14);
    }
    {
        RawStatement r(env->raw(),
            "SELECT id, order_no, customer_id, device, fault, status, labor_cost, imei, warranty_days,"
            " warranty_start, note, created_at, updated_at FROM work_orders ORDER BY created_at DESC, id DESC");
        total += read_all(r, 13);
    }
    {
        RawStatement r(env->raw(),
            "SELECT id, item_id, serial_no, status, purchase_txn_id, sale_txn_id, customer_id, sold_at,"
            " received_at, note FROM serial_units WHERE serial_no = ?");
        // The serial is compared with the whole query, without wildcards.
        r.bind(1, query);
        total += read_all(r, 10);
    }
    return total;
}

// DoNotOptimize keeps the compiler from dropping a call whose result is otherwise unused.
template <typename F> void run(benchmark::State &state, F &&f)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(f());
}

void register_pair(const char *name, const QString &query)
{
    // The query is captured by value because the benchmark runs after this function has returned.
    // The inner lambda may use a reference, since it ends within the call.
    benchmark::RegisterBenchmark(name, [query](benchmark::State &s) {
        run(s, [&] { return ours(query); });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(name) + " [raw SQL]").c_str(), [query](benchmark::State &s) {
        run(s, [&] { return raw(query); });
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin on construction; offscreen
    // lets the program run without a display.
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
        env = &e;
        // Shows how many commands each query yields, so that an empty result is noticed. It also
        // runs ours() once per query before timing, and an exception here ends the program with 1.
        std::printf("candidates: \"%s\" %lld, \"%s\" %lld\n", qPrintable(ONE_CHARACTER),
            static_cast<long long>(ours(ONE_CHARACTER)), qPrintable(SIX_CHARACTERS),
            static_cast<long long>(ours(SIX_CHARACTERS)));

        register_pair("build_palette_commands (1 character)", ONE_CHARACTER);
        register_pair("build_palette_commands (6 characters)", SIX_CHARACTERS);
        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print_ratios();
        benchmark::Shutdown();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_palette: %s\n", error.what());
        return 1;
    }
    return 0;
}
