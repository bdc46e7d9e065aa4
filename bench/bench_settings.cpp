// The settings screen's reload, run after every data change, with the
// categories tab in sight (only the tab in sight reloads), and the SKU preview,
// run per keystroke, on the large synthetic shop, each beside hand-
// written SQL that reads the same rows through the sqlite3 C API.

#include "ledger_shop.h"
#include "ratio_reporter.h"
#include "raw_statement.h"

#include "db/connection.h"
#include "db/repository/repositories.h"
#include "ui/settings/settings_view.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace tolvane;

namespace {

struct Env {
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repositories;
    std::unique_ptr<SettingsView> view;
    sqlite3 *raw() const { return db->getHandle(); }
};

Env *env = nullptr;

using Raw = bench::RawStatement;

bool raw_exists(const char *sql, qint64 id)
{
    Raw query(env->raw(), sql);
    query.bind(1, id);
    return query.step() && query.i64(0) != 0;
}

// The rows the screen's reload reads: categories with a use check each,
// warehouses with a ledger check each and the three remembered-value lists.
// The SKU preview's range is measured on its own below.
qint64 raw_reload()
{
    qint64 n = 0;
    {
        Raw categories(env->raw(), "SELECT id, name, code, created_at FROM categories ORDER BY name, id");
        while (categories.step())
            n += raw_exists("SELECT EXISTS (SELECT 1 FROM items WHERE category_id = ?)", categories.i64(0));
    }
    {
        Raw warehouses(env->raw(), "SELECT id, name, is_active, is_default, created_at FROM warehouses ORDER BY id");
        while (warehouses.step())
            n += raw_exists(
                "SELECT EXISTS (SELECT 1 FROM inventory_transactions WHERE warehouse_id = ?)", warehouses.i64(0));
    }
    for (const char *field : {"unit", "location", "operator"}) {
        Raw values(env->raw(), "SELECT value FROM field_options WHERE field = ? ORDER BY id DESC");
        values.bind(1, QString::fromLatin1(field));
        while (values.step())
            ++n;
    }
    return n;
}

qint64 raw_sku_range()
{
    Raw range(env->raw(), "SELECT sku FROM items WHERE sku >= ? AND sku < ?");
    range.bind(1, QStringLiteral("SKU")).bind(2, QString(QStringLiteral("SKU") + QString::fromUcs4(U"\U0010FFFF")));
    qint64 highest = 0;
    while (range.step()) {
        highest = std::max<qint64>(highest, QStringView(range.text(0)).sliced(3).toLongLong());
    }
    return highest;
}

template <class Fn> void run(benchmark::State &state, Fn &&fn)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(fn());
}

void register_all()
{
    using benchmark::State;
    benchmark::RegisterBenchmark("SettingsView.refresh_data", [](State &s) {
        run(s, [] {
            env->view->refresh_data();
            // The old rows go with deleteLater, as they would between two
            // refreshes in the running program.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return 0;
        });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SettingsView.refresh_data [raw SQL]", [](State &s) {
        run(s, [] { return raw_reload(); });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ItemRepository.next_auto_sku(SKU, sequential)", [](State &s) {
        run(s, [] { return env->repositories->item.next_auto_sku(QStringLiteral("SKU"), true); });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ItemRepository.next_auto_sku(SKU, sequential) [raw SQL]", [](State &s) {
        run(s, raw_sku_range);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        // The SKU policy is read from the settings store: keep it away from the user's.
        QTemporaryDir settings_dir;
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("TolvaneBench"));
        QSettings().setValue(QStringLiteral("sku/mode"), QStringLiteral("sequence"));
        QSettings().setValue(QStringLiteral("sku/prefix"), QStringLiteral("SKU"));

        const QString schema = QStringLiteral(TOLVANE_BENCH_SCHEMA);
        const bench::Shop shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), schema);
        if (shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        Env e;
        e.db = get_connection(shop.path);
        e.repositories = std::make_unique<Repositories>(*e.db);
        e.view = std::make_unique<SettingsView>(*e.repositories);
        // The largest tab in sight: the others reload only when shown.
        e.view->resize(1200, 900);
        e.view->show();
        for (int i = 0; i < e.view->tabs()->count(); ++i) {
            if (e.view->tabs()->tabText(i) == QStringLiteral("分類"))
                e.view->tabs()->setCurrentIndex(i);
        }
        QCoreApplication::processEvents();
        env = &e;

        if (e.repositories->item.next_auto_sku(QStringLiteral("SKU"), true).mid(3).toLongLong() != raw_sku_range() + 1)
            throw std::runtime_error("repository and baseline differ: next_auto_sku");
        register_all();
        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print_ratios();
        benchmark::Shutdown();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_settings: %s\n", error.what());
        return 1;
    }
    return 0;
}
