// Peak memory of the converters on long documents, beside pdftohtml -c -s -q: pdfcore html, word
// --no-office and excel --no-office on the memoir manual (615 pages set by TeX), its first 100
// pages and four copies joined by qpdf (2,460 pages), each command once under /usr/bin/time -v.
// A converter holds what the document as a whole needs, not what every page left: from 615 to
// 2,460 pages its peak grows by less than half (growth_vs_615 below 1.5), where a page's leftovers
// would make it four times as much. The figures of the run are printed as one table at its end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const std::string kManual = "/usr/share/doc/texlive-doc/latex/memoir/memman.pdf";
constexpr int kManualPages = 615;
constexpr int kPageCounts[] = {100, kManualPages, 4 * kManualPages};
constexpr double kGrowthAim = 1.5;

// The manual cut to its first pages, as it is, or joined four times; made once in bench-data.
std::string Sample(int pages, std::string& error) {
    if (!fs::exists(kManual)) {
        error = "the memoir manual is not installed (texlive-latex-recommended-doc)";
        return {};
    }
    if (pages == kManualPages)
        return kManual;
    const fs::path made =
        BenchPrograms::DataFolder() / ("memman-" + std::to_string(pages) + ".pdf");
    if (fs::exists(made))
        return made.string();
    std::vector<std::string> command = {"qpdf", "--empty", "--pages"};
    if (pages < kManualPages) {
        command.insert(command.end(), {kManual, "1-" + std::to_string(pages)});
    } else {
        for (int copy = 0; copy * kManualPages < pages; ++copy)
            command.push_back(kManual);
    }
    const fs::path partial = made.string() + ".part";
    command.insert(command.end(), {"--", partial.string()});
    try {
        BenchPrograms::RunChecked(command);
        fs::rename(partial, made);
    } catch (const std::exception& e) {
        error = std::string("cannot make the sample: ") + e.what();
        return {};
    }
    return made.string();
}

struct Tool {
    // The benchmark's name, and the command as a user types it.
    const char* id;
    const char* name;
    std::vector<std::string> (*command)(const std::string& pdf, const fs::path& out);
};

const Tool kTools[] = {
    {"pdftohtml", "pdftohtml -c -s -q",
     [](const std::string& pdf, const fs::path& out) {
         return std::vector<std::string>{"pdftohtml", "-c", "-s",
                                         "-q",        pdf,  (out / "manual").string()};
     }},
    {"pdfcore_html", "pdfcore html",
     [](const std::string& pdf, const fs::path& out) {
         return std::vector<std::string>{kPdfcore, "html", pdf, (out / "site").string()};
     }},
    {"pdfcore_word", "pdfcore word --no-office",
     [](const std::string& pdf, const fs::path& out) {
         return std::vector<std::string>{kPdfcore, "word", pdf, (out / "manual.docx").string(),
                                         "--no-office"};
     }},
    {"pdfcore_excel", "pdfcore excel --no-office",
     [](const std::string& pdf, const fs::path& out) {
         return std::vector<std::string>{kPdfcore, "excel", pdf, (out / "manual.xml").string(),
                                         "--no-office"};
     }},
};

// Peak megabytes by tool and page count, of this run.
std::map<std::string, std::map<int, double>>& Peaks() {
    static std::map<std::string, std::map<int, double>> peaks;
    return peaks;
}

void RunTool(benchmark::State& state, const Tool& tool, int pages) {
    std::string error;
    const std::string pdf = Sample(pages, error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const fs::path out = scratch / "out";
    Measure measure;
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        if (!BenchPrograms::RunTimed(tool.command(pdf, out), scratch / "time.txt", measure,
                                     scratch / "printed.txt")) {
            state.SkipWithError((std::string(tool.name) + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    const bool ours = std::string(tool.id) != "pdftohtml";
    Peaks()[tool.id][pages] = measure.peakMegabytes;
    state.counters["peak_MB"] = measure.peakMegabytes;
    const auto& reference = Peaks()["pdftohtml"];
    if (const auto found = reference.find(pages);
        ours && found != reference.end() && found->second > 0)
        state.counters["memory_vs_pdftohtml"] = measure.peakMegabytes / found->second;
    const auto& own = Peaks()[tool.id];
    if (const auto base = own.find(kManualPages);
        pages > kManualPages && base != own.end() && base->second > 0) {
        const double growth = measure.peakMegabytes / base->second;
        state.counters["growth_vs_615"] = growth;
        if (ours)
            state.SetLabel(growth < kGrowthAim ? "aim met: growth_vs_615 < 1.5"
                                               : "AIM MISSED: growth_vs_615 >= 1.5");
    }
}

// Every figure of the run, a row a tool.
void PrintTable() {
    std::printf("\n%-28s", "peak MB (/usr/bin/time)");
    for (const int pages : kPageCounts)
        std::printf("%8d pages", pages);
    std::printf("  2,460 / 615\n");
    for (const Tool& tool : kTools) {
        const auto& row = Peaks()[tool.id];
        std::printf("%-28s", tool.name);
        for (const int pages : kPageCounts) {
            const auto found = row.find(pages);
            if (found == row.end())
                std::printf("%14s", "-");
            else
                std::printf("%14.1f", found->second);
        }
        const auto small = row.find(kManualPages);
        const auto large = row.find(4 * kManualPages);
        if (small != row.end() && large != row.end() && small->second > 0)
            std::printf("%13.2fx", large->second / small->second);
        std::printf("\n");
    }
    std::fflush(stdout);
}

void Register() {
    // Each size in turn, pdftohtml first, so that every run of ours has its reference.
    for (const int pages : kPageCounts) {
        for (const Tool& tool : kTools) {
            benchmark::RegisterBenchmark(
                (std::string(tool.id) + "/" + std::to_string(pages)).c_str(),
                [&tool, pages](benchmark::State& state) { RunTool(state, tool, pages); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintTable();
    benchmark::Shutdown();
    return 0;
}
