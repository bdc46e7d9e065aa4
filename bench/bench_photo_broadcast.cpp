// What one data-change broadcast costs with every screen of the main window
// built on the benchmark shop: a phone pairing sends one per received photo.
// The floor is the same window with no screen but the first.
#include "db/connection.h"
#include "db/repository/repositories.h"
#include "ledger_shop.h"
#include "private_data.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/theme.h"
#include "ui/shell/main_window.h"
#include "ui/shell/navigation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace tolvane;

struct Env {
    std::unique_ptr<SQLite::Database> db;
    std::unique_ptr<Repositories> repos;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<ThemeManager> theme;
};
Env *env = nullptr;

// Hidden screens only mark themselves stale; the one on show reloads at once,
// so each route is measured as the one on show.
void broadcast(benchmark::State &state, bool build_all)
{
    MainWindow window(*env->repos, *env->theme, *env->settings);
    window.show();
    if (build_all)
        for (const NavEntry &entry : nav_entries())
            window.navigate_to(entry.key);
    const NavEntry &shown = nav_entries().at(size_t(state.range(0)));
    window.navigate_to(shown.key);
    state.SetLabel(shown.key.toStdString());
    QCoreApplication::processEvents();
    for (auto _ : state) {
        Q_EMIT data_bus().changed();
        QCoreApplication::processEvents();
    }
}

void BM_BroadcastAllScreensBuilt(benchmark::State &state)
{
    broadcast(state, true);
}
BENCHMARK(BM_BroadcastAllScreensBuilt)
    ->DenseRange(0, int(nav_entries().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BroadcastAllScreensBuiltFloor(benchmark::State &state)
{
    broadcast(state, false);
}
BENCHMARK(BM_BroadcastAllScreensBuiltFloor)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bench::PrivateData data;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QString schema = QStringLiteral(TOLVANE_BENCH_SCHEMA);
        Env e;
        const bench::Shop shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), schema);
        if (shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        e.db = get_connection(shop.path);
        e.repos = std::make_unique<Repositories>(*e.db);
        e.settings = std::make_unique<QSettings>();
        e.theme = std::make_unique<ThemeManager>(&app, e.settings.get());
        env = &e;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_photo_broadcast: %s\n", error.what());
        return 1;
    }
    return 0;
}
