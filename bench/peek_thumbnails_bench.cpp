// The thumbnails a file manager asks for: vorla-peekhost -s 256 for each file of a folder of
// 100 mixed PDF documents (Ghostscript's coloured pages, the bash manual set by groff, a
// LibreOffice Calc sheet of ruled cells, the manual with its pages turned), beside
// pdftoppm -singlefile -scale-to 256 -png of the same files; one process per file, as the
// thumbnail services start them. Time for the folder and the largest peak memory of a run
// (ratios below 1 mean vorla-peekhost is faster).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;

const std::string kPeekHost =
    std::string(VORLA_BINARY_DIR) + "/integrations/file_manager/peek_host/vorla-peekhost";
constexpr int kFiles = 100;

// The folder of samples, made once into bench-data; empty, with the reason, when it cannot be.
fs::path SampleFolder(std::string& error) {
    const fs::path folder = BenchPrograms::DataFolder() / "peek-thumbnails";
    if (fs::exists(folder / ("file-" + std::to_string(kFiles - 1) + ".pdf")))
        return folder;
    std::vector<std::string> kinds;
    Core::Testing::ScratchFolder scratch;
    try {
        const fs::path ps =
            scratch.Write("pages.ps",
                          "%!PS\n/Helvetica findfont 48 scalefont setfont\n1 1 4 {\n/n exch def\n"
                          "<< /PageSize [595 842] >> setpagedevice\n0.2 0.5 0.9 setrgbcolor 60 "
                          "n 120 mul 80 add 300 100 rectfill\n0 setgray 100 700 moveto (Page ) "
                          "show n 3 string cvs show showpage\n} for\n");
        const fs::path pages = scratch / "pages.pdf";
        BenchPrograms::RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                   "-sDEVICE=pdfwrite", "-sOutputFile=" + pages.string(),
                                   ps.string()});
        kinds.push_back(pages.string());
        const std::string manual = BenchPrograms::BashManual(error);
        if (manual.empty())
            return {};
        kinds.push_back(manual);
        const std::string calc =
            BenchPrograms::RuledCalcSample("workbook-calc-5000.pdf", 625, error);
        if (calc.empty())
            return {};
        kinds.push_back(calc);
        const fs::path turned = scratch / "turned.pdf";
        BenchPrograms::RunChecked({"qpdf", "--rotate=+90", manual, turned.string()});
        kinds.push_back(turned.string());
    } catch (const std::exception& e) {
        error = std::string("cannot make the samples: ") + e.what();
        return {};
    }
    fs::create_directories(folder);
    for (int i = 0; i < kFiles; ++i)
        fs::copy_file(kinds[static_cast<size_t>(i) % kinds.size()],
                      folder / ("file-" + std::to_string(i) + ".pdf"),
                      fs::copy_options::overwrite_existing);
    return folder;
}

void RunFolder(
    benchmark::State& state, const std::string& name,
    const std::function<std::vector<std::string>(const fs::path&, const fs::path&)>& command) {
    std::string error;
    const fs::path folder = SampleFolder(error);
    if (folder.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure total;
    for (auto _ : state) {
        total = Measure{};
        for (int i = 0; i < kFiles; ++i) {
            const fs::path file = folder / ("file-" + std::to_string(i) + ".pdf");
            Measure one;
            if (!BenchPrograms::RunTimed(command(file, scratch / ("thumb-" + std::to_string(i))),
                                         scratch / "time.txt", one)) {
                state.SkipWithError((name + " failed on " + file.string()).c_str());
                return;
            }
            total.seconds += one.seconds;
            total.peakMegabytes = std::max(total.peakMegabytes, one.peakMegabytes);
        }
        state.SetIterationTime(total.seconds);
    }
    Measures()[name] = total;
    state.counters["files"] = kFiles;
    state.counters["peak_MB"] = total.peakMegabytes;
    const auto other = Measures().find("pdftoppm");
    if (name != "pdftoppm" && other != Measures().end() && other->second.seconds > 0)
        state.counters["time_vs_pdftoppm"] = total.seconds / other->second.seconds;
}

void BM_ThumbnailsPdftoppm(benchmark::State& state) {
    RunFolder(state, "pdftoppm", [](const fs::path& file, const fs::path& stem) {
        return std::vector<std::string>{"pdftoppm", "-singlefile", "-scale-to",  "256",
                                        "-png",     file.string(), stem.string()};
    });
}
void BM_ThumbnailsPeekHost(benchmark::State& state) {
    RunFolder(state, "vorla-peekhost", [](const fs::path& file, const fs::path& stem) {
        return std::vector<std::string>{kPeekHost, "-s", "256", file.string(),
                                        stem.string() + ".png"};
    });
}
BENCHMARK(BM_ThumbnailsPdftoppm)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailsPeekHost)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
