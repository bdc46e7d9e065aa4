// The entry screens on the large synthetic shop, offscreen, each beside the
// repository work it cannot avoid:
// - outbound: its reload (about 10,000 open work orders, the customers, the
//   item picker), aim 2x; its resolution of the item with 10,000 ledger rows,
//   aim 1.5x;
// - purchase: its reload (both completers over 50,000 items), aim 3x; a
//   submit of 20 staged restocks inside an outer unit of work that is never
//   committed, against 20 commits and one reload, aim 1.3x.

#include "ledger_shop.h"
#include "ratio_reporter.h"

#include "db/connection.h"
#include "db/entries/purchase_entry.h"
#include "db/init_db.h"
#include "db/repository/repositories.h"
#include "db/repository/unit_of_work.h"
#include "ui/kit/async.h"
#include "ui/stock_entry/batch_staging.h"
#include "ui/stock_entry/outbound_view.h"
#include "ui/stock_entry/purchase_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tolvane;

namespace {

struct Env {
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    std::unique_ptr<OutboundView> outbound;
    std::unique_ptr<PurchaseView> purchase;
    QString hot_sku;
    QStringList restock_skus;
};

Env *env = nullptr;

void outbound_refresh(benchmark::State &state)
{
    for (auto _ : state) {
        env->outbound->refresh_data();
        wait_for_async();  // the item picker's rows
    }
}

void outbound_refresh_floor(benchmark::State &state)
{
    Repositories &repos = *env->repos;
    for (auto _ : state) {
        benchmark::DoNotOptimize(repos.work_order.list_all({WorkOrderStatus::OPEN, WorkOrderStatus::REPAIRING}));
        benchmark::DoNotOptimize(repos.partner.list_all(QString::fromLatin1(ROLE_CUSTOMER), true));
        benchmark::DoNotOptimize(repos.item.list_all(false));
    }
}

void outbound_resolve(benchmark::State &state)
{
    auto *sku = env->outbound->findChild<QLineEdit *>(QStringLiteral("skuEdit"));
    for (auto _ : state) {
        sku->setText(env->hot_sku);
        Q_EMIT sku->editingFinished();
    }
}

void outbound_resolve_floor(benchmark::State &state)
{
    Repositories &repos = *env->repos;
    const qint64 warehouse = repos.warehouse.default_id();
    for (auto _ : state) {
        const std::optional<Item> item = repos.item.get_by_sku(env->hot_sku);
        benchmark::DoNotOptimize(repos.stock.quantity_at(*item->id, warehouse));
        benchmark::DoNotOptimize(repos.txn.latest_suggested_sell_price(*item->id));
    }
}

void purchase_refresh(benchmark::State &state)
{
    for (auto _ : state) {
        env->purchase->refresh_data();
        wait_for_async();  // both item lists
    }
}

void purchase_refresh_floor(benchmark::State &state)
{
    Repositories &repos = *env->repos;
    for (auto _ : state) {
        benchmark::DoNotOptimize(repos.item.list_all(false));
        benchmark::DoNotOptimize(repos.category.list_all());
        benchmark::DoNotOptimize(repos.partner.list_all(QString::fromLatin1(ROLE_SUPPLIER)));
    }
}

// Stages one restock per SKU through the form, as a user scanning them would.
void stage_restocks()
{
    auto *sku = env->purchase->findChild<QLineEdit *>(QStringLiteral("skuEdit"));
    for (const QString &code : env->restock_skus) {
        sku->setText(code);
        Q_EMIT sku->editingFinished();
        if (!env->purchase->staging().add_current())
            throw std::runtime_error("a restock could not be staged");
    }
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
        if (env->purchase->staging().count() != 0)
            throw std::runtime_error("a restock failed to commit");
    }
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
        UnitOfWork outer = env->repos->unit_of_work();
        for (const PurchaseEntry &entry : entries)
            commit_purchase(*env->repos, entry);
        env->purchase->refresh_data();
    }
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
