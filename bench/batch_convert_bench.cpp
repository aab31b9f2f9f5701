// "Batch Convert to PDF" over 20 files (10 plain text files of 150 lines, 10 pictures of
// 1200 x 900) into a folder of their own: the batch dialog's run on its worker, as Start runs
// it (a temporary folder per file, the program's converter, the copy to the folder), beside
// `soffice --headless --convert-to pdf` converting the same 20 files in one call (a private
// profile, made once before the timing). Then the same over 20 Word files (.docx, made once by
// LibreOffice headless from texts of 150 lines), which the run hands to the conversion service:
// the user's office instance prints each to the virtual printer of a private CUPS server, the
// service passes the job to the engine server, which writes the PDF. soffice is timed as a
// process under `/usr/bin/time -v`; its peak memory and ours (the program's process, without
// the office instance and the engine server it drives) are reported as "peak_MB". The
// benchmark runs itself again under a private session bus, and without a display under the
// tests' private X server.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/batch_dialog.h"
#include "bench/bench_programs.h"
#include "bench/gui_bench.h"
#include "bench/gui_bench_main.h"
#include "bench/ratio_reporter.h"
#include "tests/jobspooler/conversion_road.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using std::chrono::steady_clock;

constexpr int kTextFiles = 10;
constexpr int kPictures = 10;
constexpr int kWordFiles = 20;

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

void RunBatch(benchmark::State& state, const std::vector<fs::path>& sources) {
    std::vector<std::u16string> files;
    for (const fs::path& source : sources) {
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

void RunSoffice(benchmark::State& state, const std::vector<fs::path>& sources) {
    const fs::path profile = Folder() / "profile";
    std::vector<std::string> command = {
        "soffice",    "-env:UserInstallation=file://" + profile.string(),
        "--headless", "--convert-to",
        "pdf",        "--outdir"};
    command.push_back(FreshOutput("soffice").string());
    for (const fs::path& source : sources) {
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
    if (made != sources.size()) {
        state.SkipWithError("soffice did not convert every file");
    }
    state.counters["peak_MB"] = peak;
}

// The 20 Word files, made once from texts by one call of LibreOffice headless.
const std::vector<fs::path>& WordSources() {
    static const std::vector<fs::path> sources = [] {
        std::vector<fs::path> paths;
        const fs::path in = Folder() / "in-docx";
        fs::create_directories(in);
        std::vector<std::string> command = {
            "soffice",    "-env:UserInstallation=file://" + (Folder() / "profile").string(),
            "--headless", "--convert-to",
            "docx",       "--outdir",
            in.string()};
        bool missing = false;
        for (int file = 0; file < kWordFiles; ++file) {
            const fs::path docx = in / ("report-" + std::to_string(file) + ".docx");
            paths.push_back(docx);
            if (fs::exists(docx))
                continue;
            missing = true;
            const fs::path text = Folder() / ("report-" + std::to_string(file) + ".txt");
            std::ofstream out(text);
            for (int line = 1; line <= 150; ++line) {
                out << "Report " << file << ", line " << line
                    << ": a sentence of ordinary words in a word processor file.\n";
            }
            command.push_back(text.string());
        }
        if (missing)
            BenchPrograms::RunChecked(command);
        return paths;
    }();
    return sources;
}

std::optional<ConversionRoad>& Road() {
    static std::optional<ConversionRoad> road;
    return road;
}

void BM_BatchRun(benchmark::State& state) {
    RunBatch(state, Sources());
}

void BM_SofficeConvertToPdf(benchmark::State& state) {
    RunSoffice(state, Sources());
}

void BM_BatchRunWordFiles(benchmark::State& state) {
    const std::vector<fs::path>& sources = WordSources();
    // The service ends after five idle seconds: it is started again when it has.
    if (!Road() || !Road()->StartService()) {
        state.SkipWithError("the conversion service did not start");
        return;
    }
    RunBatch(state, sources);
}

void BM_SofficeWordFilesToPdf(benchmark::State& state) {
    RunSoffice(state, WordSources());
}

BENCHMARK(BM_BatchRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SofficeConvertToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BatchRunWordFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SofficeWordFilesToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // The display first (its script drops the caller's session bus), then a private session bus
    // for the conversion service inside it: the benchmark runs itself again under each.
    if (std::getenv("DISPLAY") == nullptr)
        return GuiBench::RunBenchmarks(argc, argv, "batch_convert_bench", VORLA_SOURCE_DIR);
    if (std::getenv("VORLA_BENCH_PRIVATE_BUS") == nullptr) {
        ::setenv("VORLA_BENCH_PRIVATE_BUS", "1", 1);
        std::vector<char*> again = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
        for (int i = 0; i < argc; ++i)
            again.push_back(argv[i]);
        again.push_back(nullptr);
        ::execvp(again[0], again.data());
        std::perror("dbus-run-session");
        return 1;
    }
    Core::Testing::ScratchFolder scratch;
    Road().emplace(scratch.Path(), VORLA_BINARY_DIR);
    BenchPrograms::RatioReporter reporter;
    const int result = GuiBench::RunBenchmarks(
        argc, argv, "batch_convert_bench", VORLA_SOURCE_DIR, &reporter, [&reporter] {
            std::printf("\nTime of soffice / time of the batch run (above 1: ours is faster):\n");
            reporter.PrintRatio("BM_BatchRun/iterations:3/manual_time",
                                "BM_SofficeConvertToPdf/iterations:3/manual_time");
            reporter.PrintRatio("BM_BatchRunWordFiles/iterations:2/manual_time",
                                "BM_SofficeWordFilesToPdf/iterations:2/manual_time");
        });
    Road().reset();
    return result;
}
