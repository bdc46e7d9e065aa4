/*
 * Hands out a ready SQLite database and builds it when no current one is cached. ensure_shop looks
 * for a version in the table bench_meta; if it matches, the file is kept and its schema and ledger
 * summary are brought up to date. Otherwise generate fills a new file under a temporary name,
 * which is then renamed and read back through the same version test. Rows go through Insert, whose
 * columns fall back to NULL after each run, and the ledger loop carries a running stock and
 * average cost per item to fill in later rows. bench_meta is written last in the transaction, so a
 * file that has it is complete.
 */
#pragma once

// Builds the synthetic shop of the ledger benchmark: a large workshop's five
// years in one SQLite file, made with the program's own schema. Generation
// runs through the sqlite3 C API in one transaction with prepared statements
// and the ledger indexes built after the rows; the result is cached in the
// build folder and rebuilt only when missing or made by another generator
// version.

#include "db/connection.h"
#include "db/init_db.h"
#include "db/ledger_summary.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvane::bench {

inline constexpr int SHOP_VERSION = 3;  // bump when the data below changes
inline constexpr int CATEGORIES = 200;
inline constexpr int PARTNERS = 300;  // 100 suppliers, 150 customers, 50 both
inline constexpr int ITEMS = 50'000;
inline constexpr int WORK_ORDERS = 20'000;
inline constexpr int WAREHOUSES = 3;
inline constexpr qint64 LEDGER_ROWS = 2'000'000;
inline constexpr int YEARS = 5;
inline constexpr int HOT_ROWS = 10'000;  // ledger rows of the one item the write benchmark sells

// An empty path means that no shop with the current version could be read; callers have to test
// for it.
struct Shop {
    QString path;
    qint64 hot_item = 0;
    QString last_day;  // YYYY-MM-DD of the newest ledger row
};

namespace detail {

// Accepts the three codes that mean success for the calls used here: OK, DONE after a finished
// step, and ROW. The message comes from the connection, so check must be called before another
// call on it replaces the error.
inline void check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

inline void exec(sqlite3 *db, const std::string &sql)
{
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// One prepared insert, reused for every row of its table.
class Insert {
public:
    Insert(sqlite3 *db, const char *sql)
        : _db(db)
    {
        // If preparing fails, SQLite leaves _stmt null, so nothing leaks although the destructor
        // does not run after a throw.
        check(db, sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr), sql);
    }
    ~Insert() { sqlite3_finalize(_stmt); }
    // A copy would finalize the same statement twice.
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    Insert &text(int i, const std::string &v)
    {
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text at once, so
        // temporaries such as "PO-" + std::to_string(written) may be gone before run().
        sqlite3_bind_text(_stmt, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &integer(int i, qint64 v)
    {
        sqlite3_bind_int64(_stmt, i, v);
        return *this;
    }
    Insert &real(int i, double v)
    {
        sqlite3_bind_double(_stmt, i, v);
        return *this;
    }
    Insert &null(int i)
    {
        sqlite3_bind_null(_stmt, i);
        return *this;
    }
    void run()
    {
        check(_db, sqlite3_step(_stmt), "insert");
        sqlite3_reset(_stmt);
        // A reset keeps the bound values. Clearing them makes any column that the next row does
        // not set NULL, which generate relies on for optional costs, suppliers and references.
        sqlite3_clear_bindings(_stmt);
    }

private:
    // Borrowed. An Insert has to be destroyed before the connection is closed, because
    // sqlite3_close refuses while statements are open.
    sqlite3 *_db;
    sqlite3_stmt *_stmt = nullptr;
};

// Local wall-clock seconds (since 1970, no zone) to "YYYY-MM-DD HH:MM:SS".
inline std::string local_text(qint64 seconds)
{
    // Holds for zero and later only: below zero, division and remainder would round towards zero
    // and give a wrong day.
    qint64 days = seconds / 86400;
    const int secs = int(seconds % 86400);
    // Civil date from a day count (Howard Hinnant's algorithm).
    days += 719468;
    // The day count now starts at 1 March of year 0, in eras of 400 years or 146,097 days. For
    // 1970-01-01, 719468 gives era 4 and day 135,080 of it, then year 369, day 306 and month index
    // 10, which becomes 1 January.
    const qint64 era = days / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Years run from March here, so January and February belong to the next calendar year: 369 +
    // 1600 + 1 = 1970.
    const qint64 y = qint64(yoe) + era * 400 + (m <= 2);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(y), m, d, secs / 3600,
        secs / 60 % 60, secs % 60);
    return buf;
}

inline std::string code6(std::mt19937_64 &rng)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string code;
    for (int i = 0; i < 6; ++i)
        code += alphabet[rng() % 36];
    return code;
}

// Returns an empty string when the table or the key is missing. A file without bench_meta thus
// fails the version test like an outdated one.
inline std::string meta(sqlite3 *db, const char *key)
{
    sqlite3_stmt *stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, "SELECT value FROM bench_meta WHERE key = ?", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return value;
}

inline void generate(const QString &path, const QString &schema_path)
{
    initialize_database(path, schema_path);  // the program's own schema, version stamp included

    sqlite3 *db = nullptr;
    check(db, sqlite3_open(path.toUtf8().constData(), &db), "open");
    // Closes the connection on an exception too. It is declared before the Inserts, so they are
    // destroyed, and their statements finalized, first.
    struct Closer {
        sqlite3 *db;
        ~Closer() { sqlite3_close(db); }
    } closer {db};

    // A file still being built needs no journal: an interrupted build is thrown away.
    exec(db, "PRAGMA journal_mode = OFF");
    exec(db, "PRAGMA synchronous = OFF");
    // A negative cache size counts KiB, so this is 256 MiB.
    exec(db, "PRAGMA cache_size = -262144");
    exec(db, "BEGIN");

    // The ledger indexes are built once after the rows: far faster than keeping them up per row.
    std::vector<std::string> ledger_indexes;
    {
        sqlite3_stmt *stmt = nullptr;
        // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no SQL text and cannot
        // be dropped, so they are left out.
        check(db,
            sqlite3_prepare_v2(db,
                "SELECT name, sql FROM sqlite_master WHERE type = 'index'"
                " AND tbl_name = 'inventory_transactions' AND sql IS NOT NULL",
                -1, &stmt, nullptr),
            "indexes");
        // The names are collected first and the query is finalized before the drops, because an
        // index cannot be dropped while a SELECT is still running.
        std::vector<std::string> names;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            ledger_indexes.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        }
        sqlite3_finalize(stmt);
        for (const std::string &name : names)
            exec(db, "DROP INDEX \"" + name + "\"");
    }

    // The fixed seed repeats the same draws in every build. Dates still follow the clock. One draw
    // added, removed or moved changes everything after it.
    std::mt19937_64 rng(20240501);
    // Both ends are included: uniform(1, 5) takes the remainder by 5 and adds 1. hi must not be
    // below lo.
    auto uniform = [&](qint64 lo, qint64 hi) {
        return lo + qint64(rng() % quint64(hi - lo + 1));
    };
    auto chance = [&](int percent) {
        return int(rng() % 100) < percent;
    };

    {
        Insert cat(db, "INSERT INTO categories (id, name, code) VALUES (?, ?, ?)");
        for (int c = 1; c <= CATEGORIES; ++c) {
            char name[32], code[16];
            std::snprintf(name, sizeof name, "分類 %03d", c);
            std::snprintf(code, sizeof code, "C%03d", c);
            cat.integer(1, c).text(2, name).text(3, code).run();
        }
    }
    std::vector<qint64> suppliers, customers;
    {
        Insert partner(db,
            "INSERT INTO partners (id, name, is_supplier, is_customer, code, phone)"
            " VALUES (?, ?, ?, ?, ?, ?)");
        for (int p = 1; p <= PARTNERS; ++p) {
            // Gives 150 suppliers (1 to 100 and 251 to 300) and 200 customers (101 to 300); the
            // last 50 are both. Pure customers get no code, so theirs stays NULL.
            const bool is_supplier = p <= 100 || p > 250;
            const bool is_customer = p > 100;
            char name[32], code[16], phone[16];
            std::snprintf(name, sizeof name, "夥伴 %03d", p);
            std::snprintf(code, sizeof code, "S%03d", p);
            std::snprintf(phone, sizeof phone, "09%08d", p * 7919);
            partner.integer(1, p).text(2, name).integer(3, is_supplier).integer(4, is_customer);
            if (is_supplier)
                partner.text(5, code);
            partner.text(6, phone).run();
            if (is_supplier)
                suppliers.push_back(p);
            if (is_customer)
                customers.push_back(p);
        }
    }
    {
        // Two warehouses are added without ids, while the ids 1 to 3 are used below: this counts
        // on the schema having put one in already.
        Insert wh(db, "INSERT INTO warehouses (name) VALUES (?)");
        wh.text(1, "後倉").run();
        wh.text(1, "外勤車").run();
    }
    const std::array<qint64, WAREHOUSES> warehouses {1, 2, 3};

    // Items: names unrelated to ids, so ordering by name really sorts.
    std::vector<double> base_cost(ITEMS + 1);
    {
        Insert item(db,
            "INSERT INTO items (id, sku, name, spec, category_id, default_supplier_id, unit, location,"
            " reorder_point, is_active) VALUES (?, ?, ?, ?, ?, ?, '個', ?, ?, ?)");
        static const char *kinds[] = {"螢幕", "電池", "排線", "鏡頭", "背蓋", "尾插", "喇叭", "按鍵"};
        for (int i = 1; i <= ITEMS; ++i) {
            const bool hot = i == ITEMS;
            char sku[32], name[64], spec[32], location[16];
            std::snprintf(sku, sizeof sku, hot ? "BENCH-HOT" : "SKU%06d", i);
            // Item 1 becomes "按鍵 07919" and item 2 "喇叭 15838". 7919 shares no factor with 100,000,
            // so the numbers do not repeat among the 50,000 items.
            std::snprintf(name, sizeof name, "%s %05d", kinds[(i * 31) % 8], int((qint64(i) * 7919) % 100000));
            std::snprintf(spec, sizeof spec, "規格 %d", i % 97);
            std::snprintf(location, sizeof location, "A-%02d", i % 60);
            base_cost[i] = double(uniform(10, 3000));
            item.integer(1, i).text(2, sku).text(3, name).text(4, spec).integer(5, uniform(1, CATEGORIES));
            item.integer(6, suppliers[rng() % suppliers.size()]).text(7, location);
            // About a third of the items have no reorder point. One in twenty is inactive, but the
            // hot item is kept active.
            item.integer(8, chance(35) ? 0 : uniform(1, 20)).integer(9, hot || !chance(5)).run();
        }
    }
    {
        Insert order(db,
            "INSERT INTO work_orders (id, order_no, customer_id, device, fault, status, labor_cost,"
            " warranty_days, warranty_start) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // "closed" stands twice, so about half of the orders are closed and a quarter are in each
        // other state.
        static const char *statuses[] = {"open", "repairing", "closed", "closed"};
        static const int warranty_days[] = {30, 90, 180, 365};
        const QDateTime today = QDateTime::currentDateTime();
        // Adding the offset gives wall-clock seconds, which local_text expects: at UTC+8 that is
        // 28,800 more.
        const qint64 now_local = today.toSecsSinceEpoch() + today.offsetFromUtc();
        for (int w = 1; w <= WORK_ORDERS; ++w) {
            char no[32];
            std::snprintf(no, sizeof no, "WO%06d", w);
            order.integer(1, w).text(2, no).integer(3, customers[rng() % customers.size()]);
            order.text(4, "iPhone 13").text(5, "螢幕破裂").text(6, statuses[rng() % 4]);
            order.real(7, double(uniform(0, 30) * 100));
            // Two orders in five carry a warranty that started within the last two years,
            // so the list shows active, soon and expired ones.
            if (chance(40)) {
                order.integer(8, warranty_days[rng() % 4]);
                order.text(9, local_text(now_local - uniform(0, 730) * 86400).substr(0, 10));
            } else {
                // The start date is not bound and so is stored as NULL.
                order.integer(8, 0);
            }
            order.run();
        }
    }

    // The ledger, oldest first, evenly over the years up to now.
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 end = now.toSecsSinceEpoch() + now.offsetFromUtc();
    const qint64 start = end - qint64(YEARS) * 365 * 86400;
    // 1,825 days are 157,680,000 seconds; over 2,000,000 rows that makes one row every 78.84
    // seconds.
    const double step = double(end - start) / double(LEDGER_ROWS);

    // Popularity: a few items move a lot, most little (density ~ 1/x^(1/3)), in shuffled id order.
    // The last item is the hot one and gets only its own rows.
    std::vector<qint64> by_rank(ITEMS - 1);
    for (int i = 0; i < ITEMS - 1; ++i)
        by_rank[i] = i + 1;
    std::shuffle(by_rank.begin(), by_rank.end(), rng);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const qint64 hot_item = ITEMS;

    // Stock and average cost per item id over all warehouses together, kept up to date as rows are
    // written.
    std::vector<double> qty(ITEMS + 1, 0.0), avg(ITEMS + 1, 0.0);
    Insert row(db,
        "INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost, unit_sell_price,"
        " cogs_unit, supplier_id, reference_no, work_order_id, customer_id, reason, operator, txn_at,"
        " created_at, warehouse_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    static const char *operators[] = {"小林", "阿明", "Amy"};
    qint64 written = 0;
    qint64 hot_written = 0;
    const qint64 hot_every = LEDGER_ROWS / HOT_ROWS;
    while (written < LEDGER_ROWS) {
        const std::string at = local_text(start + qint64(double(written) * step));
        // The hot item is due once every 200 rows, beginning with row 0. The test is >= because a
        // transfer writes two rows and can step over the exact number, from 199 to 201 for
        // instance.
        const bool hot = hot_written < HOT_ROWS && written >= hot_written * hot_every;
        // Raising the draw to 1.5 favours low ranks: 0.5 becomes about 0.354, so half of the draws
        // land on the first 35% of the items. min() keeps the index within by_rank should the
        // product reach the end.
        const qint64 item
            = hot ? hot_item : by_rank[std::min<qint64>(ITEMS - 2, qint64((ITEMS - 1) * std::pow(unit(rng), 1.5)))];
        // Of 100 values, 0 to 29 are purchases, 30 to 79 sales, 80 to 87 adjustments, 88 to 91
        // scrap and the rest transfers. Where a transfer is not allowed, its values fall through
        // to scrap.
        const int kind = int(rng() % 100);
        // Warehouse 1 gets 70% of the movements, warehouse 2 about 20% and warehouse 3 about 10%.
        const qint64 wh = warehouses[chance(70) ? 0 : (chance(66) ? 1 : 2)];
        const char *op = operators[rng() % 3];
        auto common = [&](const char *type, qint64 quantity) {
            row.integer(1, item).text(2, type).integer(3, quantity).text(12, op).text(13, at).text(14, at);
        };
        // The hot item is excluded so that it gains one row per turn. The last condition keeps the
        // pair from exceeding LEDGER_ROWS, so the total is exact.
        if (kind >= 92 && !hot && written + 2 <= LEDGER_ROWS) {
            // A transfer: two rows, one reference, no cost.
            const qint64 moved = uniform(1, 5);
            // Ids start at 1 and indexes at 0, so wh % 3 picks the next warehouse: 1 goes to 2,
            // and 3 goes back to 1. The two ends are never the same. Both rows cancel out, so qty
            // and avg need no update.
            const qint64 to = warehouses[(wh % WAREHOUSES)];
            const std::string ref = "TRF-" + code6(rng);
            common("transfer", -moved);
            row.text(8, ref).text(11, "倉庫調撥").integer(15, wh).run();
            common("transfer", moved);
            row.text(8, ref).text(11, "倉庫調撥").integer(15, to).run();
            written += 2;
            continue;
        }
        if (kind < 30) {
            const qint64 n = uniform(1, 50);
            common("purchase", n);
            const double cost = std::round(base_cost[item] * (0.8 + 0.4 * unit(rng)));
            const bool has_cost = !chance(5);
            if (has_cost)
                row.real(4, cost);
            if (!chance(15))
                row.real(5, std::round(base_cost[item] * 1.6));
            if (chance(85))
                row.integer(7, suppliers[rng() % suppliers.size()]);
            if (chance(50))
                row.text(8, "PO-" + std::to_string(written));
            // A purchase without a cost counts at the present average and so leaves it unchanged.
            const double c = has_cost ? cost : avg[item];
            if (qty[item] + double(n) > 0)
                avg[item] = (qty[item] * avg[item] + double(n) * c) / (qty[item] + double(n));
            qty[item] += double(n);
        } else {
            qint64 delta;
            const char *type;
            if (kind < 80) {
                type = "sale";
                delta = -uniform(1, 5);
            } else if (kind < 88) {
                type = "adjust";
                delta = chance(50) ? uniform(1, 3) : -uniform(1, 3);
            } else {
                type = "scrap";
                delta = -uniform(1, 2);
            }
            common(type, delta);
            if (delta < 0) {
                // Outgoing goods are valued at the average of that moment, and removing them does
                // not change it.
                row.real(6, avg[item]);
                // The running stock stops at zero: 2 in stock less 4 sold leaves 0. The next
                // priced purchase then sets the average to its own cost.
                qty[item] = std::max(0.0, qty[item] + double(delta));
            } else {
                qty[item] += double(delta);
            }
            // "sale" and "scrap" share their first letter, so the second one decides.
            if (type[0] == 's' && type[1] == 'a') {
                if (!chance(10))
                    row.real(5, std::round(base_cost[item] * 1.5));
                // A fifth of the sales belong to a work order, which comes to about nine rows per
                // order. These are the parts that the work-order benchmark reads.
                if (chance(20))
                    row.integer(9, uniform(1, WORK_ORDERS));
                if (chance(60))
                    row.integer(10, customers[rng() % customers.size()]);
            } else if (type[0] == 's') {
                row.text(11, "破損");
            } else {
                row.text(11, "盤點");
            }
        }
        row.integer(15, wh).run();
        ++written;
        if (hot)
            ++hot_written;
    }

    // Replays the saved CREATE INDEX statements, so the finished file has the schema's own indexes
    // again.
    for (const std::string &sql : ledger_indexes)
        exec(db, sql);
    exec(db, "CREATE TABLE bench_meta (key TEXT PRIMARY KEY, value TEXT)");
    exec(db,
        "INSERT INTO bench_meta VALUES ('version', '" + std::to_string(SHOP_VERSION) + "'), ('hot_item', '"
            + std::to_string(hot_item) + "'), ('last_day', '" + local_text(end).substr(0, 10) + "')");
    exec(db, "COMMIT");
    // No ANALYZE: the program never runs it, so the planner must do without statistics here too.
    exec(db, "PRAGMA journal_mode = WAL");
}

}  // namespace detail

// The cached shop under cache_dir, generated first when missing or stale.
inline Shop ensure_shop(const QString &cache_dir, const QString &schema_path)
{
    configure_sqlite();  // before the first open below, as the program does
    const QString path = QDir(cache_dir).filePath(QStringLiteral("bench_ledger_shop.db"));
    // Returns a Shop with an empty path if the file cannot be opened or its version differs.
    auto read = [&]() -> Shop {
        sqlite3 *db = nullptr;
        Shop shop;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && detail::meta(db, "version") == std::to_string(SHOP_VERSION)) {
            shop.path = path;
            shop.hot_item = std::stoll(detail::meta(db, "hot_item"));
            shop.last_day = QString::fromStdString(detail::meta(db, "last_day"));
        }
        // Also needed after a failed open, which can still leave a handle to release.
        sqlite3_close(db);
        return shop;
    };
    if (QFile::exists(path)) {
        Shop cached = read();
        if (!cached.path.isEmpty()) {
            // Brings schema changes made since the shop was built (a new index, say) into it.
            initialize_database(path, schema_path);
            // And its ledger summary, as the program's first start builds it.
            auto db = get_connection(path);
            if (check_ledger_summary(*db) != SummaryState::CURRENT) {
                QElapsedTimer timer;
                timer.start();
                const LedgerSummary summary = compute_ledger_summary(*db);
                // restart() returns the time so far and starts again from zero, so the later
                // elapsed() covers only forgetting and storing.
                const qint64 computed = timer.restart();
                forget_ledger_summary(*db);
                if (!store_ledger_summary(*db, summary))
                    throw std::runtime_error("the ledger summary could not be stored");
                std::fprintf(stderr, "Ledger summary rebuilt: computed in %lld ms, stored in %lld ms\n",
                    static_cast<long long>(computed), static_cast<long long>(timer.elapsed()));
            }
            return cached;
        }
    }
    // Built under another name and moved into place, so an interrupted run leaves no half shop.
    const QString building = path + QStringLiteral(".building");
    // The old shop has to go because QFile::rename does not overwrite. Its -wal and -shm files go
    // too, since SQLite finds them by name and would take them as belonging to the new file.
    for (const QString &p : {path, building})
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(p + QLatin1String(suffix));
    std::fprintf(stderr, "Generating the benchmark shop (%d items, %lld ledger rows)...\n", ITEMS,
        static_cast<long long>(LEDGER_ROWS));
    QElapsedTimer timer;
    timer.start();
    detail::generate(building, schema_path);
    // generate has closed its connection by now, so the data is in the main file, and only that
    // file is moved.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(building + QLatin1String(suffix));
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot move the generated shop into place");
    std::fprintf(stderr, "Generated in %.1f s: %s\n", double(timer.elapsed()) / 1000.0, qPrintable(path));
    return read();
}

}  // namespace tolvane::bench
