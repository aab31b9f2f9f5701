// The program's window on large documents beside mupdf's viewer: from the start of each
// program to its first page drawn (black text inside the middle of its window, read back with
// ImageMagick's import), and the resident memory then, over a 615-page manual with 9,384 links
// and the same merged sixteen times by qpdf (9,840 pages, 150,144 links whose named
// destinations the merge dropped), the memory after a hundred Page Downs through the manual,
// and after a hundred Finds of a word on one late page of it ("inoperative", page 541), each
// followed by Home, in one window. Runs are interleaved pairs; the table gives their medians.
// Both programs get a home of their own. Without a display it runs itself again under the
// tests' private X server.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/gui_bench_main.h"
#include "bench/program_windows.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace ProgramWindows;

const fs::path kManual = "/usr/share/doc/texlive-doc/latex/memoir/memman.pdf";
constexpr int kPairs = 5;
constexpr int kMerged = 16;

// The manual merged from distinct copies, so that every page keeps objects of its own.
const fs::path& MergedManual() {
    static const fs::path merged = [] {
        const fs::path out = Scratch() / "manual-x16.pdf";
        std::vector<std::string> command = {"qpdf", "--empty", "--pages"};
        for (int i = 0; i < kMerged; ++i) {
            const fs::path copy = Scratch() / ("copy-" + std::to_string(i) + ".pdf");
            fs::copy_file(kManual, copy, fs::copy_options::overwrite_existing);
            command.push_back(copy.string());
        }
        command.push_back("--");
        command.push_back(out.string());
        BenchPrograms::RunChecked(command);
        return out;
    }();
    return merged;
}

using BenchPrograms::Median;

void OpenBesideMupdf(benchmark::State& state, const fs::path& file) {
    const std::vector<std::string> ours = {std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf",
                                           file.string()};
    const std::vector<std::string> theirs = {"mupdf", file.string()};
    for (auto _ : state) {
        std::vector<double> ourTimes, theirTimes, ourMemory, theirMemory;
        for (int pair = 0; pair < kPairs; ++pair) {
            Sample a, b;
            if (!Measure(ours, {"--pid", "{pid}"}, a) ||
                !Measure(theirs, {"--class", "MuPDF"}, b)) {
                state.SkipWithError("a program drew no page");
                return;
            }
            ourTimes.push_back(a.seconds);
            ourMemory.push_back(a.mebibytes);
            theirTimes.push_back(b.seconds);
            theirMemory.push_back(b.mebibytes);
        }
        state.SetIterationTime(Median(ourTimes));
        state.counters["ours_s"] = Median(ourTimes);
        state.counters["mupdf_s"] = Median(theirTimes);
        state.counters["ratio"] = Median(ourTimes) / Median(theirTimes);
        state.counters["ours_MiB"] = Median(ourMemory);
        state.counters["mupdf_MiB"] = Median(theirMemory);
    }
}

void BM_Open615PageManual(benchmark::State& state) {
    OpenBesideMupdf(state, kManual);
}
BENCHMARK(BM_Open615PageManual)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Open9840PageMerge(benchmark::State& state) {
    OpenBesideMupdf(state, MergedManual());
}
BENCHMARK(BM_Open9840PageMerge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Resident memory of interleaved runs, ours and mupdf's, after the first step of a use and after
// the last.
struct GrowthRuns {
    std::vector<double> ourFirst, ourAfter, theirFirst, theirAfter;
};

// Their medians and how much each program grew, as the row's counters.
void ReportGrowth(benchmark::State& state, const GrowthRuns& runs) {
    state.counters["ours_first_MiB"] = Median(runs.ourFirst);
    state.counters["ours_after100_MiB"] = Median(runs.ourAfter);
    state.counters["ours_growth"] = Median(runs.ourAfter) / Median(runs.ourFirst);
    state.counters["mupdf_first_MiB"] = Median(runs.theirFirst);
    state.counters["mupdf_after100_MiB"] = Median(runs.theirAfter);
    state.counters["mupdf_growth"] = Median(runs.theirAfter) / Median(runs.theirFirst);
}

// The program's resident memory once its first page is drawn and after `pages` Page Downs, each
// waited for until the window shows something else (or a few seconds pass: a page may look like
// the one before).
bool PageThrough(const std::vector<std::string>& command, const std::vector<std::string>& search,
                 int pages, double& first, double& after, int& changed) {
    Sample sample;
    const Started started = StartAndDraw(command, search, sample);
    if (!started.drawn) {
        Stop(started);
        return false;
    }
    // Keys go to the focused window through the X test extension: sent to a window directly,
    // the toolkit ignores them. A click in the middle of the page gives it the focus.
    BenchPrograms::Run({"xdotool", "windowactivate", "--sync", started.window},
                       Scratch() / "activate.txt");
    const auto [width, height] = WindowSize(started.window);
    BenchPrograms::Run({"xdotool", "mousemove", "--window", started.window,
                        std::to_string(width / 2), std::to_string(height / 2), "click", "1"},
                       Scratch() / "click.txt");
    first = ResidentMiB(started.pid);
    changed += PageDowns(started, pages);
    after = ResidentMiB(started.pid);
    Stop(started);
    return true;
}

// Memory after the first page and after a hundred Page Downs through the manual, ours beside
// mupdf's viewer, medians of interleaved pairs.
void BM_MemoryAfter100PagesOfManual(benchmark::State& state) {
    constexpr int kPages = 100;
    constexpr int kPagingPairs = 3;
    const std::vector<std::string> ours = {std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf",
                                           kManual.string()};
    const std::vector<std::string> theirs = {"mupdf", kManual.string()};
    for (auto _ : state) {
        GrowthRuns runs;
        // Page Downs after which the window showed something else, over all runs.
        int ourChanges = 0, theirChanges = 0;
        for (int pair = 0; pair < kPagingPairs; ++pair) {
            double a = 0, b = 0, c = 0, d = 0;
            if (!PageThrough(ours, {"--pid", "{pid}"}, kPages, a, b, ourChanges) ||
                !PageThrough(theirs, {"--class", "MuPDF"}, kPages, c, d, theirChanges)) {
                state.SkipWithError("a program drew no page");
                return;
            }
            runs.ourFirst.push_back(a);
            runs.ourAfter.push_back(b);
            runs.theirFirst.push_back(c);
            runs.theirAfter.push_back(d);
        }
        state.SetIterationTime(1.0);
        ReportGrowth(state, runs);
        state.counters["ours_pages_changed"] = ourChanges / kPagingPairs;
        state.counters["mupdf_pages_changed"] = theirChanges / kPagingPairs;
    }
}
BENCHMARK(BM_MemoryAfter100PagesOfManual)->UseManualTime()->Iterations(1);

struct FindCycles {
    double first = 0.0;  // MiB after the first Find and Home
    double after = 0.0;  // MiB after the last
    double peak = 0.0;   // MiB at most, a search under way included
    int shown = 0;       // cycles whose hit and first page the window showed as in the first
};

// The program's resident memory after one Find of `word` and Home, and after `cycles` of them in
// all, in one window. Gives what went wrong, empty when nothing did.
std::string FindAndHome(const std::vector<std::string>& command,
                        const std::vector<std::string>& search, const FindSteps& steps,
                        const std::string& word, int cycles, FindCycles& result) {
    Sample sample;
    const Started started = StartAndDraw(command, search, sample);
    std::string problem = started.drawn ? "" : "drew no page";
    if (problem.empty()) {
        BenchPrograms::Run({"xdotool", "windowactivate", "--sync", started.window},
                           Scratch() / "activate.txt");
    }
    const Pictures opened = {Shown(started.window)};
    Pictures hit, home;
    for (int cycle = 0; problem.empty() && cycle < cycles; ++cycle) {
        if (!steps.find(started, word)) {
            problem = "shows no find box";
            break;
        }
        const bool found = ShowsWithin(started.window, cycle == 0 ? opened : home, hit);
        if (!steps.home(started)) {
            problem = "shows no background beside the page";
            break;
        }
        const bool back = ShowsWithin(started.window, hit, home);
        // The first cycle sets what the others must show.
        if (cycle == 0 && !found)
            problem = "showed no hit";
        else if (cycle == 0 && !back)
            problem = "did not show its first page again";
        result.shown += found && back ? 1 : 0;
        if (cycle == 0)
            result.first = ResidentMiB(started.pid);
        // A program that ended on the way (not yet waited for) has no memory left to read.
        if (ResidentMiB(started.pid) <= 0.0)
            problem = "ended in cycle " + std::to_string(cycle + 1);
    }
    result.after = ResidentMiB(started.pid);
    result.peak = ResidentMiB(started.pid, "VmHWM:");
    Stop(started);
    return problem;
}

// Memory after the first Find of a rare word of the manual and Home, and after a hundred of
// them, ours beside mupdf's viewer, medians of interleaved pairs.
void BM_MemoryAfter100FindsInManual(benchmark::State& state) {
    constexpr int kCycles = 100;
    constexpr int kFindPairs = 3;
    const std::string word = "inoperative";
    const std::vector<std::string> ours = {std::string(VORLA_BINARY_DIR) + "/app/vorla-pdf",
                                           kManual.string()};
    const std::vector<std::string> theirs = {"mupdf", kManual.string()};
    for (auto _ : state) {
        GrowthRuns runs;
        int ourShown = 0, theirShown = 0;
        std::vector<double> ourPeaks, theirPeaks;
        for (int pair = 0, attempts = 0; pair < kFindPairs; ++pair) {
            FindCycles a, b;
            std::string problem =
                FindAndHome(ours, {"--pid", "{pid}"}, OurFindSteps(), word, kCycles, a);
            if (!problem.empty()) {
                problem = "ours " + problem;
            } else if (problem = FindAndHome(theirs, {"--class", "MuPDF"}, MupdfFindSteps(), word,
                                             kCycles, b);
                       !problem.empty()) {
                problem = "mupdf " + problem;
            }
            // Another user's clean-up on a shared machine may end a program by its name: the
            // pair runs again, a few times at most.
            if (problem.find(" ended in cycle ") != std::string::npos && ++attempts < 4) {
                std::fprintf(stderr, "window_open_bench: %s, the pair runs again\n",
                             problem.c_str());
                --pair;
                continue;
            }
            if (!problem.empty()) {
                // What the screen showed, kept beyond the scratch folder, for the reason.
                const fs::path shot = fs::temp_directory_path() / "window_open_bench-failed.png";
                BenchPrograms::Run({"import", "-window", "root", shot.string()});
                std::fprintf(stderr, "window_open_bench: the screen then: %s\n", shot.c_str());
                state.SkipWithError(problem.c_str());
                return;
            }
            // Each pair as it ends: a long row.
            std::fprintf(stderr,
                         "window_open_bench: Find cycles, pair %d: ours %.1f -> %.1f MiB (peak "
                         "%.1f, %d of %d shown), mupdf %.1f -> %.1f MiB (peak %.1f, %d shown)\n",
                         pair + 1, a.first, a.after, a.peak, a.shown, kCycles, b.first, b.after,
                         b.peak, b.shown);
            runs.ourFirst.push_back(a.first);
            runs.ourAfter.push_back(a.after);
            runs.theirFirst.push_back(b.first);
            runs.theirAfter.push_back(b.after);
            ourPeaks.push_back(a.peak);
            theirPeaks.push_back(b.peak);
            ourShown += a.shown;
            theirShown += b.shown;
        }
        state.SetIterationTime(1.0);
        ReportGrowth(state, runs);
        state.counters["ours_peak_MiB"] = Median(ourPeaks);
        state.counters["mupdf_peak_MiB"] = Median(theirPeaks);
        state.counters["ours_cycles_shown"] = ourShown / kFindPairs;
        state.counters["mupdf_cycles_shown"] = theirShown / kFindPairs;
    }
    state.SetLabel("aim: ours_growth <= 1.3");
}
BENCHMARK(BM_MemoryAfter100FindsInManual)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!fs::exists(kManual)) {
        std::fprintf(stderr, "window_open_bench: %s is not installed\n", kManual.c_str());
        return 0;
    }
    return GuiBench::RunBenchmarks(argc, argv, "window_open_bench", VORLA_SOURCE_DIR);
}
