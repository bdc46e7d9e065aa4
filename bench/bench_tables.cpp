// Paging and sorting a list page of 10,000 records: the pager hides rows of
// the view, so every page switch, sort and filter touches the whole list.
#include "ui/widgets/record_list.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QApplication>
#include <QEvent>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tolvane;

struct BenchRecord {
    QString sku;
    QString name;
    QString location;
    int quantity = 0;
    bool is_active = true;
};

constexpr int ROWS = 10'000;

// The fields depend on i alone, so each call returns the same list and separate runs can be
// compared.
std::vector<BenchRecord> records()
{
    std::vector<BenchRecord> out;
    out.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        // 7919 shares no factor with 10,000, so the SKU numbers cover 0 to 9,999 without a repeat
        // and out of order: i = 1 gives SKU-07919, and i = 2 gives 15838 % 10000, or SKU-05838.
        // Sorting by SKU therefore has real work to do.
        out.push_back({QStringLiteral("SKU-%1").arg((i * 7919) % ROWS, 5, 10, QChar('0')),
            QStringLiteral("零件 %1").arg(i), QStringLiteral("A-%1").arg(i % 40), i % 500, i % 5 != 0});
    }
    return out;
}

std::unique_ptr<RecordListPanel<BenchRecord>> make_panel(int rows_per_page)
{
    // Stored before the panel is built, under the same "bench" prefix that settings_key passes to
    // it below, so the value is already there when the panel reads its settings.
    QSettings().setValue(QStringLiteral("bench/rows_per_page"), rows_per_page);
    std::vector<RecordColumn<BenchRecord>> columns {
        {"sku", "SKU",
            [](const BenchRecord &r) {
                return r.sku;
            }},
        {"name", "品名",
            [](const BenchRecord &r) {
                return r.name;
            }},
        {"status", "狀態",
            [](const BenchRecord &r) {
                return r.is_active ? QStringLiteral("啟用") : QStringLiteral("停用");
            }},
        {"location", "位置",
            [](const BenchRecord &r) {
                return r.location;
            }},
        {"quantity", "數量",
            [](const BenchRecord &r) {
                return QString::number(r.quantity);
            }},
    };
    // status_column is an index into the columns above: if the status column moves, the 2 has to
    // move with it.
    auto panel = std::make_unique<RecordListPanel<BenchRecord>>(
        std::move(columns), RecordListOptions {.settings_key = "bench", .status_column = 2});
    panel->resize(1000, 700);
    panel->show();
    panel->set_rows(records());
    // Showing and filling the panel leaves events and queued calls behind. They are drained here,
    // before a caller starts its timed loop, so the first iteration does not pay for them.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return panel;
}

void BM_LoadRecords(benchmark::State &state)
{
    auto panel = make_panel(50);
    // Built once ahead of the loop, so that making 10,000 records' strings is not part of the
    // measured load.
    const std::vector<BenchRecord> data = records();
    for (auto _ : state)
        panel->set_rows(data);
}
BENCHMARK(BM_LoadRecords)->Unit(benchmark::kMillisecond);

void BM_NextPage(benchmark::State &state)
{
    auto panel = make_panel(static_cast<int>(state.range(0)));
    TablePager *pager = panel->pager();
    for (auto _ : state) {
        // Steps forward and wraps to the first page: with 200 pages, page 199 gives next = 200,
        // which is not below 200, so the pager goes to 0.
        const int next = pager->current_page() + 1;
        pager->go_to_page(next < pager->page_count() ? next : 0);
        // repaint() paints at once, where update() would only queue the work and let it fall
        // outside this iteration.
        panel->table()->viewport()->repaint();
    }
}
BENCHMARK(BM_NextPage)->Arg(50)->Arg(200)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State &state)
{
    auto panel = make_panel(50);
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        panel->table()->sortByColumn(static_cast<int>(state.range(0)), order);
        // The direction flips each round because a list already sorted the same way would leave
        // little or nothing to reorder.
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        panel->table()->viewport()->repaint();
    }
}
BENCHMARK(BM_SortByColumn)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// Narrowing to about a quarter of the rows, scattered over the list, and back.
void BM_FilterText(benchmark::State &state)
{
    auto panel = make_panel(static_cast<int>(state.range(0)));
    bool narrow = true;
    for (auto _ : state) {
        // Of the 40 locations, A-1 and A-10 to A-19 contain this text: 11 of 40, or 2,750 of the
        // 10,000 rows. The empty string on the next round lets them all back in, so the reported
        // time averages narrowing and widening.
        panel->proxy()->setFilterFixedString(narrow ? QStringLiteral("A-1") : QString());
        narrow = !narrow;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the pager cuts the page here
        panel->table()->viewport()->repaint();
    }
}
BENCHMARK(BM_FilterText)->Arg(50)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ExportRows(benchmark::State &state)
{
    auto panel = make_panel(50);
    for (auto _ : state) {
        QList<QStringList> rows = model_row_texts(panel->proxy());
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ExportRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Widgets need a QApplication; keep the bench off the screen and out of
    // the user's settings.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings_dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
    QApplication app(argc, argv);
    // The QSettings() in make_panel takes its location from these two names, so they have to be
    // set before the first panel is made.
    QApplication::setOrganizationName(QStringLiteral("TolvaneBench"));
    QApplication::setApplicationName(QStringLiteral("TolvaneBench"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
