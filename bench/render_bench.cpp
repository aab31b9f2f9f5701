// Drawing pages of a large real file at 150 dpi into PNG files: the first 20 pages of the bash
// manual (set by groff, turned into PDF by Ghostscript) with `pdfcore render`, beside `mutool
// draw -r 150` and `pdftoppm -r 150 -png` on the same pages, in colour and in grey (pdfcore writes
// a page without colour as a grey PNG). Each program runs once under `/usr/bin/time -v`; the
// counters give its peak memory and the size of the PNG files, and the ours/theirs time ratios
// are reported with pdfcore's run (below 1 means pdfcore is faster), with the aim stated. The
// grey pairs then set pdfcore's grey PNGs beside mutool's in interleaved runs, with medians.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/measure_counters.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::CompareWith;
using BenchPrograms::Measure;
using BenchPrograms::Median;
using BenchPrograms::RunTimed;

constexpr int kPages = 20;
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// The 20 pages, made once per build folder and kept in its bench-data; empty when they cannot
// be made.
std::string Sample(std::string& error) {
    return BenchPrograms::ManualSample(
        "render-bash-manual-20.pdf", error,
        [](const std::string& manual, const fs::path& made, const fs::path&) {
            BenchPrograms::RunChecked({"qpdf", "--empty", "--pages", manual,
                                       "1-" + std::to_string(kPages), "--", made.string()});
        });
}

using BenchPrograms::Measures;

// The command that draws every page of the file into PNG files in the folder.
using Command =
    std::function<std::vector<std::string>(const std::string& pdf, const fs::path& out)>;

void RenderWith(benchmark::State& state, const std::string& name, const Command& command) {
    std::string error;
    const std::string pdf = Sample(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        const fs::path out = scratch / ("out-" + std::to_string(state.iterations()));
        fs::create_directories(out);
        if (!RunTimed(command(pdf, out), scratch / "time.txt", measure)) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
        uintmax_t bytes = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            bytes += entry.file_size();
        }
        state.counters["png_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    }
    Measures()[name] = measure;
    state.counters["pages"] = kPages;
    state.counters["peak_MB"] = measure.peakMegabytes;
    state.counters["ms_per_page"] = measure.seconds * 1000.0 / kPages;
    if (name == "pdfcore") {
        for (const char* other : {"mutool", "pdftoppm", "mutool grey", "pdftoppm grey"}) {
            CompareWith(state, measure, other);
        }
        state.SetLabel(
            "aim: time_vs_mutool grey <= 1 (the same PNG kind), files no larger than mutool "
            "grey's");
    }
}

void BM_MutoolDraw150(benchmark::State& state) {
    RenderWith(state, "mutool", [](const std::string& pdf, const fs::path& out) {
        return std::vector<std::string>{
            "mutool", "draw", "-q", "-r", "150", "-o", (out / "page-%d.png").string(), pdf};
    });
}
void BM_Pdftoppm150(benchmark::State& state) {
    RenderWith(state, "pdftoppm", [](const std::string& pdf, const fs::path& out) {
        return std::vector<std::string>{"pdftoppm", "-r", "150",
                                        "-png",     pdf,  (out / "page").string()};
    });
}
void BM_MutoolDrawGrey150(benchmark::State& state) {
    RenderWith(state, "mutool grey", [](const std::string& pdf, const fs::path& out) {
        return std::vector<std::string>{
            "mutool", "draw", "-q", "-r", "150", "-c", "gray", "-o", (out / "page-%d.png").string(),
            pdf};
    });
}
void BM_PdftoppmGrey150(benchmark::State& state) {
    RenderWith(state, "pdftoppm grey", [](const std::string& pdf, const fs::path& out) {
        return std::vector<std::string>{
            "pdftoppm", "-r", "150", "-gray", "-png", pdf, (out / "page").string()};
    });
}
void BM_PdfcoreRender150(benchmark::State& state) {
    RenderWith(state, "pdfcore", [](const std::string& pdf, const fs::path& out) {
        return std::vector<std::string>{kPdfcore, "render", pdf, "all", "150", out.string()};
    });
}

// pdfcore's grey PNGs beside `mutool draw -c gray` at the same resolution: pairs of runs, the
// two programs taking turns so that both see the same state of the machine, and the medians of
// their times and of the bytes they wrote.
void BM_GreyPairs150(benchmark::State& state) {
    std::string error;
    const std::string pdf = Sample(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    constexpr int kPairs = 7;
    Core::Testing::ScratchFolder scratch;
    const auto runInto = [&scratch](const std::vector<std::string>& command, const fs::path& out,
                                    double& seconds, double& megabytes) {
        Measure measure;
        if (!RunTimed(command, scratch / "time.txt", measure)) {
            return false;
        }
        uintmax_t bytes = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            bytes += entry.file_size();
        }
        seconds = measure.seconds;
        megabytes = static_cast<double>(bytes) / (1024.0 * 1024.0);
        return true;
    };
    for (auto _ : state) {
        std::vector<double> ourTimes, theirTimes, ourSizes, theirSizes;
        for (int pair = 0; pair < kPairs; ++pair) {
            const fs::path theirs = scratch / ("mutool-" + std::to_string(pair));
            const fs::path ours = scratch / ("pdfcore-" + std::to_string(pair));
            fs::create_directories(theirs);
            fs::create_directories(ours);
            double seconds = 0, megabytes = 0;
            if (!runInto({"mutool", "draw", "-q", "-r", "150", "-c", "gray", "-o",
                          (theirs / "page-%d.png").string(), pdf},
                         theirs, seconds, megabytes)) {
                state.SkipWithError("mutool failed");
                return;
            }
            theirTimes.push_back(seconds);
            theirSizes.push_back(megabytes);
            if (!runInto({kPdfcore, "render", pdf, "all", "150", ours.string()}, ours, seconds,
                         megabytes)) {
                state.SkipWithError("pdfcore failed");
                return;
            }
            ourTimes.push_back(seconds);
            ourSizes.push_back(megabytes);
            fs::remove_all(theirs);
            fs::remove_all(ours);
        }
        state.SetIterationTime(Median(ourTimes));
        state.counters["ours_s"] = Median(ourTimes);
        state.counters["mutool_s"] = Median(theirTimes);
        state.counters["time_ratio"] = Median(ourTimes) / Median(theirTimes);
        state.counters["ours_MB"] = Median(ourSizes);
        state.counters["mutool_MB"] = Median(theirSizes);
        state.counters["size_ratio"] = Median(ourSizes) / Median(theirSizes);
    }
    state.counters["pages"] = kPages;
    state.SetLabel("aim: time_ratio <= 1 and size_ratio <= 1");
}

// The references first, so that pdfcore's run can report the ratios.
BENCHMARK(BM_MutoolDraw150)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Pdftoppm150)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MutoolDrawGrey150)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PdftoppmGrey150)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PdfcoreRender150)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GreyPairs150)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
