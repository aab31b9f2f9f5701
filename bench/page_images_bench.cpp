// Save As pages as images and the recent-document picture, timed on the bash manual repeated to
// 600 pages: `pdfcore images` (every page at 96 dpi into PNG files, as Save As writes them)
// beside `pdftoppm -r 96 -png` and `mutool draw -r 96`, and `pdfcore thumbnail` (the first page
// fitted into 200 x 150) beside `pdftoppm -f 1 -l 1 -scale-to 200 -png`. Each program runs once
// under `/usr/bin/time -v`: the counters give its peak memory, and pdfcore's runs report their
// time and memory as ratios to the others' (below 1 means pdfcore is faster or smaller). The
// program makes its thumbnails in its own process: the same document opened and its picture
// written there, without a program's start, is timed too (best of five; the peak memory is
// this process's).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/measure_counters.h"
#include "engine/document/model/document.h"
#include "engine/document/model/recent_thumbnail.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::CompareWith;
using BenchPrograms::Measure;
using BenchPrograms::Measures;
using BenchPrograms::RunTimed;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

using Command =
    std::function<std::vector<std::string>(const std::string& pdf, const fs::path& out)>;

void RunWith(benchmark::State& state, const std::string& name, const Command& command,
             const std::vector<std::string>& others, int pages) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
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
    }
    Measures()[name] = measure;
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = measure.peakMegabytes;
    state.counters["ms_per_page"] = measure.seconds * 1000.0 / pages;
    for (const std::string& other : others) {
        CompareWith(state, measure, other);
    }
}

void BM_PdftoppmPages96(benchmark::State& state) {
    RunWith(
        state, "pdftoppm",
        [](const std::string& pdf, const fs::path& out) {
            return std::vector<std::string>{"pdftoppm", "-r", "96",
                                            "-png",     pdf,  (out / "page").string()};
        },
        {}, 600);
}
void BM_MutoolPages96(benchmark::State& state) {
    RunWith(
        state, "mutool",
        [](const std::string& pdf, const fs::path& out) {
            return std::vector<std::string>{
                "mutool", "draw", "-q", "-r", "96", "-o", (out / "page-%d.png").string(), pdf};
        },
        {}, 600);
}
void BM_PdfcoreImages(benchmark::State& state) {
    RunWith(
        state, "pdfcore",
        [](const std::string& pdf, const fs::path& out) {
            return std::vector<std::string>{kPdfcore, "images", pdf, (out / "manual.png").string()};
        },
        {"pdftoppm", "mutool"}, 600);
}
void BM_PdftoppmThumbnail(benchmark::State& state) {
    RunWith(
        state, "pdftoppm-thumbnail",
        [](const std::string& pdf, const fs::path& out) {
            return std::vector<std::string>{
                "pdftoppm",  "-f",  "1",    "-l", "1",
                "-scale-to", "200", "-png", pdf,  (out / "first").string()};
        },
        {}, 1);
}
void BM_PdfcoreThumbnail(benchmark::State& state) {
    RunWith(
        state, "pdfcore-thumbnail",
        [](const std::string& pdf, const fs::path& out) {
            return std::vector<std::string>{kPdfcore, "thumbnail", pdf,
                                            (out / "first.png").string()};
        },
        {"pdftoppm-thumbnail"}, 1);
}

class BenchDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

void BM_ThumbnailInProcess(benchmark::State& state) {
    std::string error;
    const std::string pdf = BenchPrograms::ManualOf600Pages(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure best;
    best.seconds = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            BenchDocument document;
            if (!document.Load(pdf, {}) ||
                !Core::RecentThumbnail::Write(document, scratch / "first.png", error)) {
                state.SkipWithError(("thumbnail failed: " + error).c_str());
                return;
            }
            document.StopPageWorkers();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best.seconds = std::min(best.seconds, seconds);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    best.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["best_ms"] = best.seconds * 1000.0;
    state.counters["peak_MB"] = best.peakMegabytes;
    CompareWith(state, best, "pdftoppm-thumbnail");
}

// The references first, so that pdfcore's runs can report the ratios.
BENCHMARK(BM_PdftoppmPages96)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MutoolPages96)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PdfcoreImages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PdftoppmThumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PdfcoreThumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ThumbnailInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
