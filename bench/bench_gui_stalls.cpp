// How long the GUI thread stops answering while the main window is used on
// the benchmark shop: the window opens offscreen, every route of the sidebar
// is visited once in order, then the theme is switched there and back. A
// 10 ms timer on the GUI thread records every gap between its ticks; for each
// step the program prints the longest gap and the time until the step's data
// is on the screen (the last background load delivered). On a list route it
// then announces a data change (as a submit elsewhere does), sorts by a
// column header and types a filter, each a step of its own. Not a Google
// Benchmark: each step happens once, as a user would do it.
//
//   bench_gui_stalls [--routes key,key,...]

#include "ledger_shop.h"
#include "private_data.h"

#include "config.h"
#include "db/connection.h"
#include "db/repository/repositories.h"
#include "ui/kit/async.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/theme.h"
#include "ui/shell/main_window.h"
#include "ui/shell/nav_keys.h"
#include "ui/shell/navigation.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/tables.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tolvane;

namespace {

constexpr int TICK_MS = 10;
constexpr qint64 STALL_GOAL_MS = 200;
// A step is over once no background load has been in flight for this long.
constexpr qint64 QUIET_MS = 300;
constexpr qint64 STEP_LIMIT_MS = 120'000;

// Ticks every 10 ms on the GUI thread and keeps the longest gap since reset().
class GapMonitor : public QObject {
public:
    GapMonitor()
    {
        _clock.start();
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(TICK_MS);
        connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
        _timer.start();
    }
    void tick()
    {
        const qint64 now = _clock.elapsed();
        _longest = std::max(_longest, now - _last);
        _last = now;
    }
    void reset()
    {
        _last = _clock.elapsed();
        _longest = 0;
    }
    // The gap still open counts too: a step that ends inside a stall.
    qint64 longest() const { return std::max(_longest, _clock.elapsed() - _last); }

private:
    QElapsedTimer _clock;
    QTimer _timer;
    qint64 _last = 0;
    qint64 _longest = 0;
};

struct Step {
    std::string name;
    qint64 longest_gap_ms = 0;
    qint64 shown_ms = 0;  // until the data of the step is on the screen
    bool settled = true;
};

// Runs action, then the event loop until the background loads it started
// have delivered and stayed quiet; the data counts as shown at the last
// moment a load was still in flight (or when action returned, without one).
Step measure(GapMonitor &gaps, const std::string &name, const std::function<void()> &action)
{
    Step step {name};
    QElapsedTimer clock;
    gaps.reset();
    clock.start();
    action();
    qint64 last_busy = clock.elapsed();
    while (true) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 now = clock.elapsed();
        if (!wait_for_async(0))  // a zero timeout only asks whether a load is in flight
            last_busy = now;
        if (now - last_busy >= QUIET_MS)
            break;
        if (now >= STEP_LIMIT_MS) {
            step.settled = false;
            break;
        }
    }
    step.shown_ms = last_busy;
    step.longest_gap_ms = gaps.longest();
    return step;
}

QStringList requested_routes(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--routes")
            return QString::fromLocal8Bit(argv[i + 1]).split(u',', Qt::SkipEmptyParts);
    }
    return {};
}

// On a list screen: a data change while it is shown, a sort by the second
// column's header (then back), and a filter typed into its search bar.
void measure_list_steps(GapMonitor &gaps, std::vector<Step> &steps, const QString &key, QWidget *screen)
{
    auto *table = screen ? screen->findChild<GridTableView *>() : nullptr;
    auto *search = screen ? screen->findChild<SearchBar *>() : nullptr;
    if (!table || !search)
        return;
    const std::string name = key.toStdString();
    table->selectRow(1);  // a refresh keeps it
    steps.push_back(measure(gaps, name + ": data change", [] { Q_EMIT data_bus().changed(); }));
    QHeaderView *header = table->horizontalHeader();
    const int column = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    steps.push_back(measure(gaps, name + ": sort by header", [&] { table->sortByColumn(1, Qt::AscendingOrder); }));
    steps.push_back(measure(gaps, name + ": sort back", [&] { table->sortByColumn(column, order); }));
    // The debounce is the search bar's own wait, not a stall.
    steps.push_back(measure(gaps, name + ": filter typed", [&] { search->line_edit()->setText(QStringLiteral("1")); }));
    steps.push_back(measure(gaps, name + ": filter cleared", [&] { search->line_edit()->clear(); }));
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bench::PrivateData data;
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tolvane"));
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    try {
        const bench::Shop shop
            = bench::ensure_shop(QCoreApplication::applicationDirPath(), QStringLiteral(TOLVANE_BENCH_SCHEMA));
        if (shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        const std::unique_ptr<SQLite::Database> connection = get_connection(shop.path);
        Repositories repositories(*connection);
        QSettings settings;
        settings.setValue(HAS_LAUNCHED_KEY, true);  // a later start: the window opens on the dashboard
        // Today's backup is taken (an empty stand-in): the closing cycle has
        // nothing to copy, and the shop is not where the data folder says.
        QDir().mkpath(config::backup_dir());
        QFile(
            QDir(config::backup_dir())
                .filePath(QDateTime::currentDateTime().toString(QStringLiteral("'inventory-'yyyyMMdd-HHmmss'-0.db'"))))
            .open(QIODevice::WriteOnly);
        ThemeManager theme(&application, &settings);
        GapMonitor gaps;
        std::vector<Step> steps;

        auto window = std::make_unique<MainWindow>(repositories, theme, settings);
        window->resize(1280, 800);
        steps.push_back(measure(gaps, "start (first window, dashboard figures)", [&] { window->show(); }));

        QStringList routes = requested_routes(argc, argv);
        if (routes.isEmpty()) {
            for (const NavEntry &entry : window->entries())
                routes << entry.key;
        }
        for (const QString &key : routes) {
            steps.push_back(measure(gaps, "route " + key.toStdString(), [&] { window->navigate_to(key); }));
            if (key == NAV_STOCK || key == NAV_WORK_ORDER)
                measure_list_steps(gaps, steps, key, window->current_screen());
        }
        steps.push_back(measure(gaps, "theme toggle", [&] { theme.toggle(); }));
        steps.push_back(measure(gaps, "theme toggle back", [&] { theme.toggle(); }));
        // As the user closes it: the window goes at once, the event loop runs
        // on (the desktop sees any gap); the widgets go once it has ended.
        steps.push_back(measure(gaps, "close (until the window is hidden)", [&] { window->close(); }));
        const Step teardown = measure(gaps, "", [&] { window.reset(); });

        std::printf("\n%-45s %14s %14s\n", "step", "longest gap ms", "data shown ms");
        qint64 worst = 0;
        for (const Step &step : steps) {
            worst = std::max(worst, step.longest_gap_ms);
            std::printf("%-45s %14lld %14lld%s%s\n", step.name.c_str(), static_cast<long long>(step.longest_gap_ms),
                static_cast<long long>(step.shown_ms), step.longest_gap_ms > STALL_GOAL_MS ? "  over 0.2 s" : "",
                step.settled ? "" : "  (still loading)");
        }
        std::printf("\nlongest gap of a %d ms GUI-thread timer anywhere: %lld ms (goal: at most %lld ms)\n", TICK_MS,
            static_cast<long long>(worst), static_cast<long long>(STALL_GOAL_MS));
        // Not counted: no window is left and the event loop has ended.
        std::printf(
            "widget teardown once the window is gone: %lld ms\n", static_cast<long long>(teardown.longest_gap_ms));
        shut_down_async();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_gui_stalls: %s\n", error.what());
        return 1;
    }
    return 0;
}
