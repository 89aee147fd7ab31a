#pragma once
// The benchmarks' closing table: each measurement next to its floor from the same run, as the
// median of its repetitions with their spread (smallest to largest), and the ratio of the medians;
// under it, the same of each counter a measurement sets (the parts of its time).
// Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true so that a busy
// moment of the machine falls on a measurement and its floor alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

struct Row {
    std::string label;
    std::string measured; // "BM_Name/args" as Google Benchmark names the run
    std::string floor;
    double target = 0; // the ratio aimed at; 0 for none
};

class Reporter : public benchmark::ConsoleReporter {
public:
    explicit Reporter(std::vector<Row> rows)
        : m_rows(std::move(rows)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[nameOf(run)].push_back(run.GetAdjustedRealTime());
                for (const auto& [counter, value] : run.counters)
                    m_counters[nameOf(run)][counter].push_back(value.value);
            }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-24s %12s %17s %12s %17s %7s %7s\n", "measurement", "median", "spread", "floor", "spread",
                    "ratio", "target");
        for (const Row& row : m_rows) {
            const std::vector<double> time = sorted(row.measured);
            const std::vector<double> floor = sorted(row.floor);
            if (time.empty() || floor.empty())
                continue;
            std::printf("%-24s %12.3f %8.3f-%-8.3f %12.3f %8.3f-%-8.3f %7.2f", row.label.c_str(), median(time),
                        time.front(), time.back(), median(floor), floor.front(), floor.back(),
                        median(time) / median(floor));
            if (row.target > 0)
                std::printf(" %7.2f", row.target);
            std::printf("\n");
            const auto counters = m_counters.find(row.measured);
            if (counters == m_counters.end())
                continue;
            for (auto [counter, values] : counters->second) {
                std::sort(values.begin(), values.end());
                std::printf("  %-22s %12.3f %8.3f-%-8.3f\n", counter.c_str(), median(values), values.front(),
                            values.back());
            }
        }
        std::fflush(stdout);
    }

    // The median of a measurement's repetitions; 0 when it did not run.
    double median(const std::string& name) const {
        const std::vector<double> times = sorted(name);
        return times.empty() ? 0 : median(times);
    }

private:
    static std::string nameOf(const Run& run) {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
    }
    std::vector<double> sorted(const std::string& name) const {
        const auto it = m_times.find(name);
        if (it == m_times.end())
            return {};
        std::vector<double> times = it->second;
        std::sort(times.begin(), times.end());
        return times;
    }
    static double median(const std::vector<double>& times) {
        const std::size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    std::vector<Row> m_rows;
    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, std::map<std::string, std::vector<double>>> m_counters;
};

} // namespace benchratio
