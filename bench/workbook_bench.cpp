// pdfcore workbook on a LibreOffice Calc PDF of 5,000 numeric cells in ruled sheets, beside
// pdftotext -layout of the same file (no tool of the system writes tables into a spreadsheet);
// pdfcore excel on a 19-page Calc PDF of 5,000 numeric cells with --no-office (the workbook
// XML) and through LibreOffice (.xlsx), beside pdftotext -layout of that file and beside
// soffice --convert-to xlsx of the same workbook XML (the save alone; LibreOffice's own PDF
// import makes drawings, not sheets). Each run once under /usr/bin/time -v: time, peak memory
// (of our process only: the office instance runs apart) and the styles the workbook registered
// (ratios below 1 mean pdfcore is faster).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;
using BenchPrograms::RunTimed;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// 625 rows of 8 ruled numeric cells, about 13 pages, made once.
std::string CalcSample(std::string& error) {
    return BenchPrograms::RuledCalcSample("workbook-calc-5000.pdf", 625, error);
}

void RunTool(
    benchmark::State& state, const std::string& name,
    const std::function<std::vector<std::string>(const std::string&, const fs::path&)>& command) {
    std::string error;
    const std::string pdf = CalcSample(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!RunTimed(command(pdf, scratch.Path()), scratch / "time.txt", measure,
                      scratch / "out.txt")) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    if (name != "pdfcore")
        return;
    // "worksheets N styles M"
    std::istringstream printed(Core::Testing::ScratchFolder::Read(scratch / "out.txt"));
    std::string word;
    double sheets = 0;
    double styles = 0;
    printed >> word >> sheets >> word >> styles;
    state.counters["worksheets"] = sheets;
    state.counters["styles"] = styles;
    const auto other = Measures().find("pdftotext");
    if (other != Measures().end() && other->second.seconds > 0)
        state.counters["time_vs_pdftotext"] = measure.seconds / other->second.seconds;
}

void BM_CalcPdftotextLayout(benchmark::State& state) {
    RunTool(state, "pdftotext", [](const std::string& pdf, const fs::path&) {
        return std::vector<std::string>{"pdftotext", "-layout", pdf, "/dev/null"};
    });
}
void BM_CalcPdfcoreWorkbook(benchmark::State& state) {
    RunTool(state, "pdfcore", [](const std::string& pdf, const fs::path& scratch) {
        return std::vector<std::string>{kPdfcore, "workbook", pdf, (scratch / "book.xml").string()};
    });
}

// 1,000 rows of 5 ruled numeric cells: 19 pages.
std::string ExcelSample(std::string& error) {
    return BenchPrograms::RuledCalcSample("excel-calc-5000.pdf", 1000, error, 5);
}

// The office instance of these runs lives in a runtime folder of the benchmark's own; pdfcore
// excel ends it after each save (it holds no document), so every run starts one.
void UseOwnRuntimeFolder() {
    static const Core::Testing::ScratchFolder folder;
    static const bool set = [] {
        fs::create_directories(folder / "run");
        fs::permissions(folder / "run", fs::perms::owner_all);
        return ::setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1) == 0;
    }();
    (void)set;
}

// The workbook XML of the sample as pdfcore excel --no-office wrote it, kept in bench-data.
fs::path ExcelWorkbookXml() {
    return BenchPrograms::DataFolder() / "excel-calc-5000.xml";
}

void RunExcel(
    benchmark::State& state, const std::string& name,
    const std::function<std::vector<std::string>(const std::string&, const fs::path&)>& command) {
    std::string error;
    const std::string pdf = ExcelSample(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    UseOwnRuntimeFolder();
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!RunTimed(command(pdf, scratch.Path()), scratch / "time.txt", measure,
                      scratch / "out.txt")) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    if (name == "excel --no-office")
        fs::copy_file(scratch / "book.xlsx", ExcelWorkbookXml(),
                      fs::copy_options::overwrite_existing);
    for (const char* peer : {"excel pdftotext", "excel soffice save"}) {
        const auto other = Measures().find(peer);
        if (name != peer && other != Measures().end() && other->second.seconds > 0)
            state.counters[std::string("time_vs_") +
                           (std::string(peer) == "excel pdftotext" ? "pdftotext" : "save")] =
                measure.seconds / other->second.seconds;
    }
}

void BM_ExcelPdftotextLayout(benchmark::State& state) {
    RunExcel(state, "excel pdftotext", [](const std::string& pdf, const fs::path&) {
        return std::vector<std::string>{"pdftotext", "-layout", pdf, "/dev/null"};
    });
}
void BM_PdfcoreExcelNoOffice(benchmark::State& state) {
    RunExcel(state, "excel --no-office", [](const std::string& pdf, const fs::path& scratch) {
        return std::vector<std::string>{kPdfcore, "excel", pdf, (scratch / "book.xlsx").string(),
                                        "--no-office"};
    });
}
void BM_SofficeSavesTheWorkbookXml(benchmark::State& state) {
    if (!fs::exists(ExcelWorkbookXml())) {
        state.SkipWithError("no workbook XML of pdfcore excel --no-office");
        return;
    }
    RunExcel(state, "excel soffice save", [](const std::string&, const fs::path& scratch) {
        return std::vector<std::string>{
            "soffice",
            "-env:UserInstallation=file://" + (scratch / "profile").string(),
            "--headless",
            "--infilter=MS Excel 2003 XML",
            "--convert-to",
            "xlsx",
            "--outdir",
            (scratch / "out").string(),
            ExcelWorkbookXml().string()};
    });
}
void BM_PdfcoreExcelThroughLibreOffice(benchmark::State& state) {
    RunExcel(state, "excel LibreOffice", [](const std::string& pdf, const fs::path& scratch) {
        return std::vector<std::string>{kPdfcore, "excel", pdf, (scratch / "book.xlsx").string()};
    });
}

BENCHMARK(BM_CalcPdftotextLayout)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcPdfcoreWorkbook)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelPdftotextLayout)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfcoreExcelNoOffice)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SofficeSavesTheWorkbookXml)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfcoreExcelThroughLibreOffice)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
