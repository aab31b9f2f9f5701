// Opening, copying, saving and drawing large real files, and starting with no work, beside other
// tools. The samples are the bash manual (set by groff, made PDF by Ghostscript) joined by qpdf to
// 615, 2,460 and 9,840 pages, and the same files with object streams (qpdf
// --object-streams=generate), and its first 40 pages. Each command runs under /usr/bin/time -v
// (once, or the best of several runs where it takes milliseconds): wall time and peak memory;
// pdfcore's runs report both as ratios to the other tools' runs on the same file (below 1: pdfcore
// does better), and the render of page 1 of each larger file as a ratio to the smallest of its
// kind. Each of pdfcore's runs states its aim.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using BenchPrograms::Measure;
using BenchPrograms::Measures;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
constexpr int kPageCounts[] = {615, 2460, 9840};
constexpr int kShortFile = 40;

// The manual joined to the pages, with object streams or without.
std::string Sample(int pages, bool objectStreams, std::string& error) {
    const std::string name = "open-bash-" + std::to_string(pages) + (objectStreams ? "-os" : "");
    return BenchPrograms::ManualSample(
        name + ".pdf", error,
        [pages, objectStreams](const std::string& manual, const fs::path& made,
                               const fs::path& scratch) {
            // Enough copies for the pages, then exactly the pages.
            const fs::path count = scratch / "count.txt";
            BenchPrograms::RunChecked({"qpdf", "--show-npages", manual}, count);
            const int each = std::max(1, std::stoi(Core::Testing::ScratchFolder::Read(count)));
            const fs::path joined = scratch / "joined.pdf";
            std::vector<std::string> join = {"qpdf", "--empty", "--pages"};
            for (int copy = 0; copy * each < pages; ++copy) {
                join.push_back(manual);
                join.push_back("1-z");
            }
            join.push_back("--");
            join.push_back(joined.string());
            BenchPrograms::RunChecked(join);
            std::vector<std::string> cut = {"qpdf"};
            if (objectStreams) {
                cut.push_back("--object-streams=generate");
            }
            for (const std::string& argument :
                 {std::string("--empty"), std::string("--pages"), joined.string(),
                  "1-" + std::to_string(pages), std::string("--"), made.string()}) {
                cut.push_back(argument);
            }
            BenchPrograms::RunChecked(cut);
        });
}

// One tool's command on a sample; `out` is a file it may write.
using Command = std::vector<std::string> (*)(const std::string& pdf, const std::string& out);

struct Tool {
    const char* name;
    Command command;
    // Whose figures pdfcore's are compared with: the tools of the same work.
    std::vector<const char*> references;
    // What pdfcore's figures should reach, stated beside them.
    const char* aim = "";
    // Runs on a file of many pages, of which the best is the figure: work of a few tens of
    // milliseconds (drawing one page) scatters on a loaded machine as much as a start does.
    int runs = 1;
};

void Reports(benchmark::State& state, const std::string& key, const Measure& measure,
             const std::string& sampleKey, const std::vector<const char*>& references) {
    state.counters["peak_MB"] = measure.peakMegabytes;
    for (const char* other : references) {
        const auto found = Measures().find(sampleKey + other);
        if (found != Measures().end() && found->second.seconds > 0 &&
            found->second.peakMegabytes > 0) {
            state.counters[std::string("time_vs_") + other] =
                measure.seconds / found->second.seconds;
            state.counters[std::string("memory_vs_") + other] =
                measure.peakMegabytes / found->second.peakMegabytes;
        }
    }
    Measures()[key] = measure;
}

// The tool's command once on the sample (none: the command takes no file).
void RunTool(benchmark::State& state, const Tool& tool, int pages, bool objectStreams) {
    std::string pdf;
    if (pages > 0) {
        std::string error;
        pdf = Sample(pages, objectStreams, error);
        if (pdf.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    Core::Testing::ScratchFolder scratch;
    const std::string out = (scratch / "out").string();
    Measure measure;
    // A start with no work, or the work on a short file, lasts milliseconds, within the noise
    // of a loaded machine: the best of many runs is its figure.
    const int runs = pages == 0 ? 25 : pages <= kShortFile ? 9 : tool.runs;
    for (auto _ : state) {
        Measure best;
        for (int run = 0; run < runs; ++run) {
            if (!BenchPrograms::RunTimed(tool.command(pdf, out), scratch / "time.txt", measure)) {
                state.SkipWithError((std::string(tool.name) + " failed").c_str());
                return;
            }
            if (run == 0 || measure.seconds < best.seconds) {
                best = measure;
            }
        }
        measure = best;
        state.SetIterationTime(measure.seconds);
    }
    const std::string sample = std::to_string(pages) + (objectStreams ? "-os/" : "/");
    Reports(state, sample + tool.name, measure, sample, tool.references);
    if (*tool.aim != '\0') {
        state.SetLabel(std::string("aim: ") + tool.aim);
    }
    // Drawing one page should not grow with the file.
    if (std::string(tool.name) == "pdfcore render" && pages != kPageCounts[0]) {
        const auto smallest = Measures().find(std::to_string(kPageCounts[0]) +
                                              (objectStreams ? "-os/" : "/") + tool.name);
        if (smallest != Measures().end() && smallest->second.seconds > 0) {
            state.counters["time_vs_615_pages"] = measure.seconds / smallest->second.seconds;
        }
    }
}

const Tool kCopyTools[] = {
    {"mutool clean",
     [](const std::string& pdf, const std::string& out) {
         return std::vector<std::string>{"mutool", "clean", pdf, out + ".pdf"};
     },
     {}},
    {"qpdf",
     [](const std::string& pdf, const std::string& out) {
         return std::vector<std::string>{"qpdf", pdf, out + ".pdf"};
     },
     {}},
    {"pdfcore copy",
     [](const std::string& pdf, const std::string& out) {
         return std::vector<std::string>{kPdfcore, "copy", pdf, out + ".pdf"};
     },
     {"mutool clean", "qpdf"}},
    {"pdfcore save",
     [](const std::string& pdf, const std::string& out) {
         return std::vector<std::string>{kPdfcore, "save", pdf, out + ".pdf"};
     },
     {"mutool clean", "qpdf"},
     "time_vs_mutool clean <= 1.2 (the save waits for its file to reach the disk)"},
};

const Tool kRenderTools[] = {
    {"mutool draw",
     [](const std::string& pdf, const std::string& out) {
         return std::vector<std::string>{"mutool", "draw",       "-q", "-r", "72",
                                         "-o",     out + ".png", pdf,  "1"};
     },
     {},
     "",
     5},
    {"pdfcore render",
     [](const std::string& pdf, const std::string& out) {
         return std::vector<std::string>{kPdfcore, "render", pdf, "1", "72", out + ".png"};
     },
     {"mutool draw"},
     "time_vs_mutool draw <= 1.2 and time_vs_615_pages <= 1.1",
     5},
};

const Tool kStartTools[] = {
    {"mutool -v",
     [](const std::string&, const std::string&) {
         return std::vector<std::string>{"mutool", "-v"};
     },
     {}},
    {"pdftoppm -v",
     [](const std::string&, const std::string&) {
         return std::vector<std::string>{"pdftoppm", "-v"};
     },
     {}},
    {"pdfcore version",
     [](const std::string&, const std::string&) {
         return std::vector<std::string>{kPdfcore, "version"};
     },
     {"mutool -v", "pdftoppm -v"},
     "time_vs_mutool -v <= 1.2, without the script engine, the session bus or the office "
     "client"},
};

// The references of each work before pdfcore, so that pdfcore's runs can report the ratios.
const int registered = [] {
    auto add = [](const std::string& name, const Tool& tool, int pages, bool objectStreams) {
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&tool, pages, objectStreams](benchmark::State& state) {
                                         RunTool(state, tool, pages, objectStreams);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    };
    for (const Tool& tool : kStartTools) {
        add(std::string("BM_Start/") + tool.name, tool, 0, false);
    }
    // A short file, where starting the program is much of the work.
    for (const Tool& tool : kCopyTools) {
        add("BM_Copy/" + std::to_string(kShortFile) + "_pages/" + tool.name, tool, kShortFile,
            false);
    }
    for (const bool objectStreams : {false, true}) {
        for (const int pages : kPageCounts) {
            const std::string sample =
                std::to_string(pages) + (objectStreams ? "_pages_object_streams" : "_pages");
            for (const Tool& tool : kCopyTools) {
                add("BM_Copy/" + sample + "/" + tool.name, tool, pages, objectStreams);
            }
        }
    }
    for (const bool objectStreams : {false, true}) {
        for (const int pages : kPageCounts) {
            const std::string sample =
                std::to_string(pages) + (objectStreams ? "_pages_object_streams" : "_pages");
            for (const Tool& tool : kRenderTools) {
                add("BM_RenderFirstPage/" + sample + "/" + tool.name, tool, pages, objectStreams);
            }
        }
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
