// The work-order list and dialog on the synthetic shop, each beside a floor
// that runs the same reads by hand through the sqlite3 C API; the list's
// floor shows its texts in a bare model under a plain proxy, in the same
// grid table. The ratio of each pair is printed at the end; the aim is at
// most 1.5.

#include "floor_screen.h"
#include "ledger_shop.h"
#include "ratio_reporter.h"
#include "raw_statement.h"

#include "db/connection.h"
#include "db/repository/repositories.h"
#include "models/enums.h"
#include "services/warranty.h"
#include "ui/kit/async.h"
#include "ui/kit/labels.h"
#include "ui/repairs/work_order_dialog.h"
#include "ui/repairs/work_order_view.h"
#include "ui/widgets/tables.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QHash>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tolvane;
using bench::RawStatement;

namespace {

// Shared by the benchmarks and their floors, which thus read through one and the same connection.
// repos is declared after db and so is destroyed before the connection it was built on. raw()
// lends out the handle; db still owns it.
struct Env {
    bench::Shop shop;
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    qint64 five_part_order = 0;
    sqlite3 *raw() const { return db->getHandle(); }
};

// Points at main's local Env and owns nothing. It is set before the check and the registration,
// and cleared once the benchmarks have run.
Env *env = nullptr;

// What the list shows in its first order (number, descending): the shown
// columns read in one query, each turned into its text. The warranty text is
// the expiry and its status today.
std::vector<QStringList> raw_list_rows(const QDate &today)
{
    // The labels are looked up once per load and not once per row.
    QHash<QString, QString> status_labels;
    for (const WorkOrderStatus status : WORK_ORDER_STATUSES)
        status_labels.insert(to_text(status), work_order_status_label(status));
    const QString dash = QStringLiteral("—");
    // The is_customer test belongs to the join condition. In a WHERE clause it would drop the
    // orders whose customer is missing; here they stay, with a null name that is shown as a dash.
    RawStatement orders(env->raw(),
        "SELECT w.order_no, p.name, w.device, w.fault, w.status, w.warranty_start, w.warranty_days, w.created_at,"
        " w.updated_at FROM work_orders w LEFT JOIN partners p ON p.id = w.customer_id AND p.is_customer = 1"
        " ORDER BY w.order_no DESC");
    std::vector<QStringList> rows;
    while (orders.step()) {
        // An empty text becomes a dash. The customer's name below is treated differently: only
        // null gives a dash, and an empty name stays empty.
        const auto or_dash = [&](int column) {
            const QString text = orders.text(column);
            return text.isEmpty() ? dash : text;
        };
        QString warranty = dash;
        // Without an expiry date the dash stays. Otherwise the text is the ISO date followed by
        // the status label in full-width brackets.
        if (const std::optional<QDate> expiry = warranty_expiry_date(orders.opt_text(5), int(orders.i64(6))))
            warranty = expiry->toString(Qt::ISODate) + u'（' + warranty_status_label(warranty_status(*expiry, today))
                + u'）';
        // Nine columns are read but eight texts result, because warranty start and days merge into
        // one. The order must match the view's columns, since check_same_results compares cell by
        // cell.
        rows.push_back({orders.text(0), orders.null(1) ? dash : orders.text(1), or_dash(2), or_dash(3),
            status_labels.value(orders.text(4)), warranty, or_dash(7), or_dash(8)});
    }
    return rows;
}

// Every row the list shows, every column, top to bottom.
std::vector<QStringList> shown_rows(const QAbstractItemModel &shown)
{
    std::vector<QStringList> rows;
    for (int row = 0; row < shown.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < shown.columnCount(); ++column)
            texts << shown.index(row, column).data().toString();
        rows.push_back(texts);
    }
    return rows;
}

// The parts card's reads: issued quantities, the purchase mean of those
// items, and each item.
QList<IssuedPart> raw_issued_parts(qint64 order_id)
{
    // Sales are stored as negative quantities, so the sum is negated: rows of -2 and -3 give 5
    // issued. Sorting ties by item_id fixes the order, which the comparison with issued_parts
    // depends on.
    RawStatement issued(env->raw(),
        "SELECT item_id, -SUM(quantity) AS issued FROM inventory_transactions"
        " WHERE work_order_id = ? AND txn_type = 'sale' GROUP BY item_id ORDER BY issued DESC, item_id");
    issued.bind(1, order_id);
    // A mean weighted by quantity: 10 pieces at 100 and 30 at 120 give 4600 / 40 = 115. Purchases
    // without a cost are left out of both sums.
    RawStatement cost(env->raw(),
        "SELECT SUM(unit_cost * quantity) / SUM(quantity) FROM inventory_transactions"
        " WHERE item_id = ? AND txn_type = 'purchase' AND unit_cost IS NOT NULL");
    RawStatement item(env->raw(),
        "SELECT id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,"
        " sale_warranty_days, track_serial, note, is_active, created_at, updated_at FROM items WHERE id = ?");
    QList<IssuedPart> parts;
    while (issued.step()) {
        IssuedPart part;
        part.item_id = issued.i64(0);
        part.quantity = issued.i64(1);
        // The two inner statements are prepared once and reused for each part. SQLite refuses to
        // bind to a statement that has been stepped and not reset, so the reset comes first.
        cost.reset();
        cost.bind(1, part.item_id);
        // A sum without GROUP BY yields a row even when nothing matches, so the null test is what
        // detects an item with no priced purchase; its unit_cost is then left unset.
        if (cost.step() && !cost.null(0))
            part.unit_cost = cost.f64(0);
        item.reset();
        item.bind(1, part.item_id);
        if (item.step()) {
            // Every selected column is copied, because the floor should do the same reading as
            // ours and the results are compared as whole parts.
            Item i;
            i.id = item.i64(0);
            i.sku = item.text(1);
            i.name = item.text(2);
            i.spec = item.opt_text(3);
            i.category_id = item.opt_i64(4);
            i.default_supplier_id = item.opt_i64(5);
            i.unit = item.text(6);
            i.location = item.opt_text(7);
            i.reorder_point = int(item.i64(8));
            i.sale_warranty_days = int(item.i64(9));
            i.track_serial = item.i64(10) != 0;
            i.note = item.opt_text(11);
            i.is_active = item.i64(12) != 0;
            i.created_at = item.opt_text(13);
            i.updated_at = item.opt_text(14);
            part.item = i;
        }
        parts.append(part);
    }
    return parts;
}

// Times f alone: whatever the caller sets up beforehand is not measured, and the result is handed
// to DoNotOptimize so the call cannot be dropped.
template <class F> void run(benchmark::State &state, F &&f)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(f());
}

// A floor carries its partner's name plus one of these suffixes. main passes the same two to the
// RatioReporter, so a new suffix has to be added there as well.
constexpr char RAW_FLOOR[] = " [raw SQL]";
constexpr char SORT_FLOOR[] = " [sort by 工單號]";

void register_pair(const char *name, std::function<void(benchmark::State &)> ours,
    std::function<void(benchmark::State &)> floor, const char *floor_suffix = RAW_FLOOR)
{
    benchmark::RegisterBenchmark(name, ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(name) + floor_suffix).c_str(), floor)->Unit(benchmark::kMillisecond);
}

// Sorts the shown list by one column, in alternating directions so every
// round really reorders.
void sort_rounds(benchmark::State &state, int column)
{
    WorkOrderView view(*env->repos);
    view.resize(1200, 800);
    view.show();
    // The rows must have arrived before the loop starts, or the first rounds would sort an
    // incomplete list.
    wait_for_async();
    bool ascending = true;
    for (auto _ : state) {
        view.table()->sortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        benchmark::DoNotOptimize(view.proxy()->index(0, column).data());
    }
}

void register_all()
{
    using benchmark::State;
    register_pair(
        "WorkOrderView.refresh_data (20,000 orders)",
        [](State &s) {
            WorkOrderView view(*env->repos);
            view.resize(1200, 800);
            view.show();
            run(s, [&view] {
                view.refresh_data();
                wait_for_async();  // until the rows are shown
                return view.model()->rowCount();
            });
        },
        [](State &s) {
            // Read in the shown order, so the floor's proxy need not sort.
            bench::FloorScreen floor(WorkOrderTableModel::COLUMN_COUNT, -1, false);
            run(s, [&floor] {
                // The empty number list is fine only because the screen was made with number
                // column -1, so data() never looks into it.
                floor.model.replace(raw_list_rows(QDate::currentDate()), {});
                return bench::painted(floor.model.rowCount());
            });
        });
    // Both sides run the same function on the same view; the ratio shows what sorting by warranty
    // costs over sorting by order number.
    register_pair(
        "Sort by 保固到期", [](State &s) { sort_rounds(s, WorkOrderTableModel::WARRANTY); },
        [](State &s) { sort_rounds(s, WorkOrderTableModel::ORDER_NO); }, SORT_FLOOR);
    register_pair(
        "Open a stored order: its 5 parts",
        [](State &s) { run(s, [] { return issued_parts(*env->repos, env->five_part_order); }); },
        [](State &s) { run(s, [] { return raw_issued_parts(env->five_part_order); }); });
    // The whole dialog, widgets included, for reference; it has no floor.
    benchmark::RegisterBenchmark("WorkOrderDialog: open a stored order with 5 parts", [](State &s) {
        // Read once, outside the loop. The dialog is local to an iteration, so its construction
        // and its destruction are both timed.
        const WorkOrder order = *env->repos->work_order.get(env->five_part_order);
        for (auto _ : s) {
            WorkOrderDialog dialog(*env->repos, order);
            benchmark::DoNotOptimize(dialog.parts_table());
        }
    })->Unit(benchmark::kMillisecond);
}

// A ratio means something only if both sides deliver the same data, so this runs before any timing
// and throws on a difference, which ends the program with 1.
void check_same_results()
{
    auto expect = [](bool same, const char *what) {
        if (!same)
            throw std::runtime_error(std::string("ours and the floor differ: ") + what);
    };
    WorkOrderView view(*env->repos);
    view.show();
    wait_for_async();
    const std::vector<QStringList> floor = raw_list_rows(QDate::currentDate());
    // The list must also hold rows, since two empty lists would agree.
    expect(!floor.empty() && shown_rows(*view.proxy()) == floor, "the work-order list");
    expect(issued_parts(*env->repos, env->five_part_order) == raw_issued_parts(env->five_part_order), "issued parts");
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QString schema = QStringLiteral(TOLVANE_BENCH_SCHEMA);
        Env e;
        // The shop is cached beside the executable, so later runs reuse it.
        e.shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), schema);
        if (e.shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        e.db = get_connection(e.shop.path);
        if (const QByteArray sql = qgetenv("TOLVANE_BENCH_SQL"); !sql.isEmpty())
            e.db->exec(sql.constData());
        e.repos = std::make_unique<Repositories>(*e.db);
        env = &e;
        // Picks an order whose sales cover exactly five different items, however many rows they
        // take.
        RawStatement pick(e.raw(),
            "SELECT work_order_id FROM inventory_transactions WHERE txn_type = 'sale' AND work_order_id IS NOT NULL"
            " GROUP BY work_order_id HAVING COUNT(DISTINCT item_id) = 5 LIMIT 1");
        if (!pick.step())
            throw std::runtime_error("no work order with 5 parts in the shop");
        e.five_part_order = pick.i64(0);
        std::printf("work order with 5 parts: #%lld\n", static_cast<long long>(e.five_part_order));

        check_same_results();
        register_all();
        bench::RatioReporter reporter(std::vector<std::string> {RAW_FLOOR, SORT_FLOOR});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // Comes after the run because a ratio needs the times of both partners.
        reporter.print_ratios();
        benchmark::Shutdown();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_work_orders: %s\n", error.what());
        return 1;
    }
    return 0;
}
