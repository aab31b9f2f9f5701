// The first page of a 615-page manual (a real document, set by TeX) beside the first page of the
// same manual merged sixteen times by qpdf (9,840 pages of distinct objects): drawn with
// `pdfcore render` and read with `pdfcore text`, beside `mutool draw` of the same page. Opening a
// file for one page should not grow with its page count, so each row gives the time of the large
// file over the small one. Runs are interleaved (small, large, small, large...) and each figure
// is the median of its runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_programs.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Median;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const fs::path kManual = "/usr/share/doc/texlive-doc/latex/memoir/memman.pdf";
constexpr int kMerged = 16;
constexpr int kPairs = 15;

// The manual merged from distinct copies, so that every page keeps objects of its own; made
// once in the build's bench-data folder. Empty when the manual is not installed.
const fs::path& MergedManual() {
    static const fs::path merged = []() -> fs::path {
        if (!fs::exists(kManual)) {
            return {};
        }
        const fs::path out = BenchPrograms::DataFolder() / "first-page-manual-x16.pdf";
        if (fs::exists(out)) {
            return out;
        }
        const fs::path copies = BenchPrograms::DataFolder() / "first-page-copies";
        fs::create_directories(copies);
        std::vector<std::string> command = {"qpdf", "--empty", "--pages"};
        for (int i = 0; i < kMerged; ++i) {
            const fs::path copy = copies / ("copy-" + std::to_string(i) + ".pdf");
            fs::copy_file(kManual, copy, fs::copy_options::overwrite_existing);
            command.push_back(copy.string());
        }
        const fs::path temporary = out.string() + ".tmp";
        command.push_back("--");
        command.push_back(temporary.string());
        BenchPrograms::RunChecked(command);
        fs::rename(temporary, out);
        fs::remove_all(copies);
        return out;
    }();
    return merged;
}

using Command = std::vector<std::string> (*)(const std::string& pdf, const std::string& out);

void FirstPage(benchmark::State& state, Command command) {
    const fs::path& large = MergedManual();
    if (large.empty()) {
        state.SkipWithError("the manual is not installed");
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const std::string out = (scratch / "out").string();
    for (auto _ : state) {
        std::vector<double> small, big;
        for (int pair = 0; pair < kPairs; ++pair) {
            for (const bool isLarge : {false, true}) {
                Measure measure;
                const std::string pdf = isLarge ? large.string() : kManual.string();
                if (!BenchPrograms::RunTimed(command(pdf, out), scratch / "time.txt", measure,
                                             scratch / "stdout.txt")) {
                    state.SkipWithError("the command failed");
                    return;
                }
                (isLarge ? big : small).push_back(measure.seconds);
            }
        }
        state.SetIterationTime(Median(big));
        state.counters["615_pages_ms"] = Median(small) * 1000.0;
        state.counters["9840_pages_ms"] = Median(big) * 1000.0;
        state.counters["time_vs_615_pages"] = Median(big) / Median(small);
    }
}

void BM_FirstPageMutoolDraw(benchmark::State& state) {
    FirstPage(state, [](const std::string& pdf, const std::string& out) {
        return std::vector<std::string>{"mutool", "draw",       "-q", "-r", "72",
                                        "-o",     out + ".png", pdf,  "1"};
    });
    state.SetLabel("the peer's growth, for reference");
}

void BM_FirstPagePdfcoreRender(benchmark::State& state) {
    FirstPage(state, [](const std::string& pdf, const std::string& out) {
        return std::vector<std::string>{kPdfcore, "render", pdf, "1", "72", out + ".png"};
    });
    state.SetLabel("aim: time_vs_615_pages <= 1.1");
}

void BM_FirstPagePdfcoreText(benchmark::State& state) {
    FirstPage(state, [](const std::string& pdf, const std::string&) {
        return std::vector<std::string>{kPdfcore, "text", pdf, "1"};
    });
    state.SetLabel("aim: time_vs_615_pages <= 1.1");
}

BENCHMARK(BM_FirstPageMutoolDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstPagePdfcoreRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstPagePdfcoreText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
