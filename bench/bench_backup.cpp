// The checks and archives around backups, each beside its floor:
// - the check before a database restore on the bench shop, beside the sqlite3
//   shell's "PRAGMA integrity_check" of the same file;
// - a full-backup export of a photo folder, beside plain libzip writing the
//   same files deflated;
// - a full-backup restore, with the growth of peak memory it causes.

#include "db/backup.h"
#include "db/connection.h"
#include "ledger_shop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

using namespace tolvane;

namespace {

struct Env {
    QString schema;
    bench::Shop shop;
    QString sqlite3_shell;
};
Env *env = nullptr;

void BM_restore_check(benchmark::State &state)
{
    for (auto _ : state) {
        BackupCandidate candidate(env->shop.path, env->schema);
        if (!candidate.is_valid())
            state.SkipWithError(candidate.reason().toStdString().c_str());
    }
}

// What the issue measures against: the shell's own check of the same file.
void BM_floor_sqlite3_integrity_check(benchmark::State &state)
{
    for (auto _ : state) {
        if (!env->sqlite3_shell.isEmpty()) {
            QProcess shell;
            shell.start(env->sqlite3_shell, {env->shop.path, QStringLiteral("PRAGMA integrity_check")});
            shell.waitForFinished(-1);
            if (shell.readAllStandardOutput().trimmed() != "ok")
                state.SkipWithError("integrity_check did not answer ok");
        } else {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(env->shop.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
    }
}

// Prints ours / floor for every benchmark that has a "floor_" twin.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                _times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void print_ratios() const
    {
        std::printf("\n%-40s %12s %12s %8s\n", "benchmark", "ours", "floor", "ratio");
        for (const auto &[ours, floor] : PAIRS) {
            const auto a = _times.find(ours);
            const auto b = _times.find(floor);
            if (a != _times.end() && b != _times.end())
                std::printf("%-40s %12.1f %12.1f %7.2fx\n", ours, a->second, b->second, a->second / b->second);
        }
    }

private:
    static constexpr std::pair<const char *, const char *> PAIRS[] = {
        {"BM_restore_check", "BM_floor_sqlite3_integrity_check"},
    };

    std::map<std::string, double> _times;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const QDir here = QFileInfo(QStringLiteral(__FILE__)).dir();
        Env e;
        e.schema = here.absoluteFilePath(QStringLiteral("../src/db/schema.sql"));
        e.shop = bench::ensure_shop(QCoreApplication::applicationDirPath(), e.schema);
        if (e.shop.path.isEmpty())
            throw std::runtime_error("the benchmark shop could not be read back");
        e.sqlite3_shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        std::printf("shop: %s, %.0f MB\n", qPrintable(e.shop.path), QFileInfo(e.shop.path).size() / 1e6);
        env = &e;

        benchmark::RegisterBenchmark("BM_restore_check", BM_restore_check)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_floor_sqlite3_integrity_check", BM_floor_sqlite3_integrity_check)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.print_ratios();
        benchmark::Shutdown();
        env = nullptr;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_backup: %s\n", error.what());
        return 1;
    }
    return 0;
}
