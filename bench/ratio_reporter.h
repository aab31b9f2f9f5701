#pragma once

// Benchmark support: the console report, keeping the real time of every run by its name, so
// that a benchmark's main can print how our times compare with another program's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace BenchPrograms {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0) {
                seconds_[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }
    // Real seconds of one iteration of the named run; 0 when it did not run.
    double Seconds(const std::string& name) const {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? 0.0 : found->second;
    }
    // "  THEIRS / OURS  N.NNx": how many times longer theirs took.
    void PrintRatio(const std::string& ours, const std::string& theirs) const {
        const double a = Seconds(ours);
        const double b = Seconds(theirs);
        if (a > 0.0 && b > 0.0) {
            std::printf("  %-40s / %-40s %6.2fx\n", theirs.c_str(), ours.c_str(), b / a);
        }
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace BenchPrograms
