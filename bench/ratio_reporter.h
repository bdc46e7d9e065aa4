#pragma once

// Console output as usual, plus the ratio of each pair at the end: a
// benchmark "X" and its floor "X [raw SQL]" (or any other floor suffix
// given) are printed side by side.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tolvane::bench {

// Console output as usual, plus the ratio of each pair at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median stands for the pair.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && !_medians.count(run.run_name.str()))
                _times[run.run_name.str()] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                _medians.insert(run.run_name.str());
                _times[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
    }

    explicit RatioReporter(std::string floor_suffix = " [raw SQL]")
        : _suffixes {std::move(floor_suffix)}
    {
    }
    // Several kinds of floor in one run, such as raw SQL and a reference sort.
    explicit RatioReporter(std::vector<std::string> floor_suffixes)
        : _suffixes(std::move(floor_suffixes))
    {
    }

    void print_ratios() const
    {
        std::printf("\n%-55s %12s %12s %7s\n", "benchmark", "ours", "floor", "ratio");
        for (const auto &[name, ours] : _times) {
            for (const std::string &suffix : _suffixes) {
                const auto raw = _times.find(name + suffix);
                if (raw == _times.end())
                    continue;
                std::printf("%-55s %12.3f %12.3f %6.2fx\n", name.c_str(), ours, raw->second, ours / raw->second);
            }
        }
        std::printf("(times per call in the unit of each benchmark above)\n");
    }

private:
    std::map<std::string, double> _times;
    std::set<std::string> _medians;
    std::vector<std::string> _suffixes;
};

}  // namespace tolvane::bench
