// "Batch Convert to PDF" over 20 files (10 plain text files of 150 lines, 10 pictures of
// 1200 x 900) into a folder of their own: the batch dialog's run on its worker, as Start runs
// it (a temporary folder per file, the program's converter, the copy to the folder), beside
// `soffice --headless --convert-to pdf` converting the same 20 files in one call (a private
// profile, made once before the timing). soffice is timed as a process under
// `/usr/bin/time -v`; its peak memory and ours (the process's) are reported as "peak_MB".
// Without a display the program runs itself again under the tests' private X server.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/batch_dialog.h"
#include "bench/bench_programs.h"
#include "bench/gui_bench.h"
#include "bench/gui_bench_main.h"
#include "bench/ratio_reporter.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using std::chrono::steady_clock;

constexpr int kTextFiles = 10;
constexpr int kPictures = 10;

fs::path Folder() {
    const fs::path folder = BenchPrograms::DataFolder() / "batch-convert";
    fs::create_directories(folder / "in");
    return folder;
}

// The 20 sources, made once, texts and pictures taking turns.
const std::vector<fs::path>& Sources() {
    static const std::vector<fs::path> sources = [] {
        std::vector<fs::path> paths;
        const fs::path in = Folder() / "in";
        for (int file = 0; file < std::max(kTextFiles, kPictures); ++file) {
            const fs::path text = in / ("notes-" + std::to_string(file) + ".txt");
            if (file < kTextFiles && !fs::exists(text)) {
                std::ofstream out(text);
                for (int line = 1; line <= 150; ++line) {
                    out << "File " << file << ", line " << line
                        << ": a sentence of ordinary words in a plain text file.\n";
                }
            }
            const fs::path picture = in / ("picture-" + std::to_string(file) + ".png");
            if (file < kPictures && !fs::exists(picture)) {
                BenchPrograms::RunChecked({"convert", "-size", "1200x900", "-seed",
                                           std::to_string(file), "plasma:", picture.string()});
            }
            if (file < kTextFiles) {
                paths.push_back(text);
            }
            if (file < kPictures) {
                paths.push_back(picture);
            }
        }
        return paths;
    }();
    return sources;
}

// An empty output folder.
fs::path FreshOutput(const std::string& name) {
    const fs::path out = Folder() / name;
    fs::remove_all(out);
    fs::create_directories(out);
    return out;
}

void BM_BatchRun(benchmark::State& state) {
    std::vector<std::u16string> files;
    for (const fs::path& source : Sources()) {
        files.push_back(source.u16string());
    }
    for (auto _ : state) {
        const fs::path out = FreshOutput("ours");
        BatchDialog dialog(nullptr);
        dialog.SetOutputMode(BatchDialog::kFolderMode);
        dialog.SetSpecificFolder(out.u16string());
        dialog.SetRunFiles(files);
        const auto start = steady_clock::now();
        if (!dialog.StartRun(nullptr, nullptr)) {
            state.SkipWithError("the run did not start");
            return;
        }
        // The run posts to the GUI thread only to ask; it asks nothing here.
        GuiBench::PumpUntil([&] { return !dialog.IsRunning(); }, std::chrono::seconds(600));
        dialog.Wait();
        state.SetIterationTime(std::chrono::duration<double>(steady_clock::now() - start).count());
        if (dialog.GetCreatedFiles().size() != files.size()) {
            state.SkipWithError("not every file was converted");
            return;
        }
    }
    state.counters["peak_MB"] = GuiBench::PeakMegabytes();
}

void BM_SofficeConvertToPdf(benchmark::State& state) {
    const fs::path profile = Folder() / "profile";
    std::vector<std::string> command = {
        "soffice",    "-env:UserInstallation=file://" + profile.string(),
        "--headless", "--convert-to",
        "pdf",        "--outdir"};
    command.push_back(FreshOutput("soffice").string());
    for (const fs::path& source : Sources()) {
        command.push_back(source.string());
    }
    // The profile is made by the first start, which is not timed.
    if (!fs::exists(profile)) {
        BenchPrograms::RunChecked(command);
    }
    Measure measure;
    double peak = 0.0;
    for (auto _ : state) {
        FreshOutput("soffice");
        if (!BenchPrograms::RunTimed(command, Folder() / "time.txt", measure)) {
            state.SkipWithError("soffice failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
        peak = std::max(peak, measure.peakMegabytes);
    }
    size_t made = 0;
    for (const auto& entry : fs::directory_iterator(Folder() / "soffice")) {
        made += entry.path().extension() == ".pdf" ? 1 : 0;
    }
    if (made != Sources().size()) {
        state.SkipWithError("soffice did not convert every file");
    }
    state.counters["peak_MB"] = peak;
}

BENCHMARK(BM_BatchRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SofficeConvertToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    BenchPrograms::RatioReporter reporter;
    return GuiBench::RunBenchmarks(
        argc, argv, "batch_convert_bench", VORLA_SOURCE_DIR, &reporter, [&reporter] {
            std::printf("\nTime of soffice / time of the batch run (above 1: ours is faster):\n");
            reporter.PrintRatio("BM_BatchRun/iterations:3/manual_time",
                                "BM_SofficeConvertToPdf/iterations:3/manual_time");
        });
}
