// Comparing two versions of a long document: a 200-page report set by groff (-ms) and made PDF
// by Ghostscript, and the same with every 40th word changed before typesetting and its picture
// moved from the left margin to the right. `pdfcore compare` against `comparepdf
// --compare=text` and `--compare=appearance`, each once under /usr/bin/time -v: time, peak
// memory, and pdfcore's time and memory as ratios to comparepdf's (below 1: pdfcore does
// better). comparepdf stops at the first page that differs, so the report is also compared
// with itself, where every tool reads every page.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/measure_counters.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A small picture: a 16 x 16 grey ramp in an EPS file.
std::string Picture() {
    std::ostringstream eps;
    eps << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n"
        << "gsave 72 72 scale 16 16 8 [16 0 0 -16 0 16] <";
    for (int i = 0; i < 256; ++i) {
        static const char* digits = "0123456789abcdef";
        eps << digits[i & 15] << digits[(i >> 4) & 15];
    }
    eps << "> image grestore\n%%EOF\n";
    return eps.str();
}

// The groff source: sections of paragraphs of words drawn from a fixed list; `changed` replaces
// every 40th word, `pictureAt` is the picture's side ("-L" or "-R").
std::string Report(bool changed, const std::string& picture, const std::string& side) {
    static const char* words[] = {
        "the",    "report",  "shows", "how",     "many",     "orchards", "were",    "measured",
        "during", "seasons", "and",   "which",   "figures",  "compare",  "between", "north",
        "south",  "regions", "while", "several", "teams",    "counted",  "crates",  "of",
        "apples", "pears",   "plums", "under",   "changing", "weather",  "over",    "years"};
    std::mt19937 random(7);
    std::ostringstream roff;
    roff << ".TL\nA long report\n.PSPIC " << side << " " << picture << " 1i 1i\n";
    int count = 0;
    for (int section = 1; section <= 340; ++section) {
        roff << ".NH\nSection " << section << "\n";
        for (int paragraph = 0; paragraph < 5; ++paragraph) {
            roff << ".PP\n";
            for (int w = 0; w < 90; ++w) {
                ++count;
                if (changed && count % 40 == 0)
                    roff << "CHANGED";
                else
                    roff << words[random() % std::size(words)];
                roff << (w % 12 == 11 ? "\n" : " ");
            }
            roff << ".\n";
        }
    }
    return roff.str();
}

// The two versions, made once per build folder and kept in its bench-data; empty when they
// cannot be made.
std::vector<std::string> Versions(std::string& error) {
    const fs::path folder = fs::path(VORLA_BINARY_DIR) / "bench-data";
    fs::create_directories(folder);
    const fs::path older = folder / "compare-report-older.pdf";
    const fs::path newer = folder / "compare-report-newer.pdf";
    if (fs::exists(older) && fs::exists(newer))
        return {older.string(), newer.string()};
    Core::Testing::ScratchFolder scratch;
    const fs::path picture = scratch.Write("picture.eps", Picture());
    try {
        for (const auto& [target, changed] : {std::pair{older, false}, std::pair{newer, true}}) {
            const fs::path source = scratch.Write(
                "report.ms", Report(changed, picture.string(), changed ? "-R" : "-L"));
            const fs::path ps = scratch / "report.ps";
            BenchPrograms::RunChecked({"groff", "-ms", "-Tps", "-U", source.string()}, ps);
            const fs::path whole = scratch / "whole.pdf";
            BenchPrograms::RunChecked({"ps2pdf", ps.string(), whole.string()});
            BenchPrograms::RunChecked(
                {"qpdf", "--empty", "--pages", whole.string(), "1-200", "--", target.string()});
            if (!fs::exists(target))
                throw std::runtime_error("the report has fewer than 200 pages");
        }
    } catch (const std::exception& e) {
        error = std::string("cannot make the report: ") + e.what();
        fs::remove(older);
        fs::remove(newer);
        return {};
    }
    return {older.string(), newer.string()};
}

using BenchPrograms::CompareWith;
using BenchPrograms::Measure;

std::map<std::string, Measure>& Measures() {
    static std::map<std::string, Measure> measures;
    return measures;
}

void CompareWith(benchmark::State& state, const std::string& name, const std::string& mode,
                 bool itself) {
    std::string error;
    std::vector<std::string> files = Versions(error);
    if (files.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (itself)
        files[1] = files[0];
    const std::string key = (itself ? "itself-" : "changed-") + std::string(name);
    Core::Testing::ScratchFolder scratch;
    std::vector<std::string> command;
    // comparepdf answers 13 (or 10) when the files differ.
    std::vector<int> accepted = {0};
    if (name == "pdfcore") {
        command = {kPdfcore, "compare", files[0], files[1], (scratch / "result.pdf").string()};
    } else {
        command = {"comparepdf", "--compare=" + mode, "--verbose=0", files[0], files[1]};
        accepted = {0, 10, 13};
    }
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure, scratch / "out.txt",
                                     accepted)) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[key + mode] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    if (name == "pdfcore") {
        std::ifstream out(scratch / "out.txt");
        for (std::string line; std::getline(out, line);) {
            if (line.rfind("marks: ", 0) == 0)
                state.counters["marks"] = std::stod(line.substr(7));
        }
        for (const char* other : {"comparepdftext", "comparepdfappearance"}) {
            CompareWith(state, measure, other,
                        (itself ? "itself-" : "changed-") + std::string(other));
        }
    }
}

void BM_CompareReportComparepdfText(benchmark::State& state) {
    CompareWith(state, "comparepdf", "text", false);
}
void BM_CompareReportComparepdfAppearance(benchmark::State& state) {
    CompareWith(state, "comparepdf", "appearance", false);
}
void BM_CompareReportPdfcore(benchmark::State& state) {
    CompareWith(state, "pdfcore", "", false);
}
void BM_CompareReportWithItselfComparepdfText(benchmark::State& state) {
    CompareWith(state, "comparepdf", "text", true);
}
void BM_CompareReportWithItselfComparepdfAppearance(benchmark::State& state) {
    CompareWith(state, "comparepdf", "appearance", true);
}
void BM_CompareReportWithItselfPdfcore(benchmark::State& state) {
    CompareWith(state, "pdfcore", "", true);
}

// The tools run first, so that pdfcore's ratios can be given.
#define COMPARE_BENCHMARK(name) \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
COMPARE_BENCHMARK(BM_CompareReportComparepdfText);
COMPARE_BENCHMARK(BM_CompareReportComparepdfAppearance);
COMPARE_BENCHMARK(BM_CompareReportPdfcore);
COMPARE_BENCHMARK(BM_CompareReportWithItselfComparepdfText);
COMPARE_BENCHMARK(BM_CompareReportWithItselfComparepdfAppearance);
COMPARE_BENCHMARK(BM_CompareReportWithItselfPdfcore);

}  // namespace

BENCHMARK_MAIN();
