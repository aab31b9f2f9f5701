// The program's own converters of pictures and plain text into PDF, run in process on the
// empty template as opening such a file runs them: a 4000 x 3000 photograph-like JPEG and the
// same picture as PNG, each on a page of its own size, beside `img2pdf` on the same files; and
// text files of 150, 1,000 and 10,000 lines typed onto their pages (69 lines a page, the time
// per page as "ms_per_page"), beside `paps` and `enscript`, each piped into `ps2pdf`. The peers
// are timed as processes under `/usr/bin/time -v` (img2pdf on the PNG and paps once: they take
// long); their peak memory and ours (the process's) are reported as "peak_MB".

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/document/model/document_helpers.h"
#include "bench/bench_programs.h"
#include "bench/ratio_reporter.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;

constexpr int kLinesPerPage = 69;

// This process's peak memory in megabytes.
double OwnPeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The samples, made once into bench-data: a picture of smooth shades and fine noise (what a
// photograph compresses like), as JPEG and PNG, and lines of prose ("lines-N.txt").
fs::path Sample(const std::string& name) {
    const fs::path folder = BenchPrograms::DataFolder() / "file-conversion";
    fs::create_directories(folder);
    const fs::path png = folder / "photo.png";
    if (!fs::exists(png)) {
        BenchPrograms::RunChecked({"convert", "-size", "4000x3000", "-seed", "7",
                                   "gradient:navy-orange", "(", "+clone", "+noise", "Gaussian", ")",
                                   "-compose", "blend", "-define", "compose:args=20", "-composite",
                                   png.string()});
    }
    const fs::path jpeg = folder / "photo.jpg";
    if (!fs::exists(jpeg)) {
        BenchPrograms::RunChecked({"convert", png.string(), "-quality", "85", jpeg.string()});
    }
    for (const int lines : {150, 1000, 10000}) {
        const fs::path text = folder / ("lines-" + std::to_string(lines) + ".txt");
        if (!fs::exists(text)) {
            std::ofstream out(text);
            for (int line = 1; line <= lines; ++line) {
                out << "Line " << line
                    << " of the plain text sample, a sentence of ordinary words to set.\n";
            }
        }
    }
    return folder / name;
}

fs::path Output(const std::string& name) {
    return BenchPrograms::DataFolder() / "file-conversion" / name;
}

void BM_OwnPictureToPdf(benchmark::State& state, const std::string& name) {
    const fs::path source = Sample(name);
    const fs::path target = Output("ours-" + name + ".pdf");
    for (auto _ : state) {
        if (!DocumentHelpers::ConvertImageToPdf(source, target)) {
            state.SkipWithError("the picture was not converted");
            return;
        }
    }
    state.counters["peak_MB"] = OwnPeakMegabytes();
    state.counters["out_KB"] = static_cast<double>(fs::file_size(target)) / 1024.0;
}

std::string TextName(const benchmark::State& state) {
    return "lines-" + std::to_string(state.range(0)) + ".txt";
}

void BM_OwnTextToPdf(benchmark::State& state) {
    const fs::path source = Sample(TextName(state));
    const fs::path target = Output("ours-" + TextName(state) + ".pdf");
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool converted = DocumentHelpers::ConvertTextToPdf(source, target);
        const double taken =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!converted) {
            state.SkipWithError("the text was not converted");
            return;
        }
        state.SetIterationTime(taken);
        seconds += taken;
    }
    const int64_t pages = (state.range(0) + kLinesPerPage - 1) / kLinesPerPage;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["ms_per_page"] =
        seconds * 1000.0 / static_cast<double>(state.iterations() * pages);
    state.counters["peak_MB"] = OwnPeakMegabytes();
    state.counters["out_KB"] = static_cast<double>(fs::file_size(target)) / 1024.0;
}

// A peer's command, timed as a process.
void Peer(benchmark::State& state, const std::vector<std::string>& command, const fs::path& made) {
    Measure measure;
    double peak = 0.0;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(command, Output("time.txt"), measure)) {
            state.SkipWithError((command.front() + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
        peak = std::max(peak, measure.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
    state.counters["out_KB"] = static_cast<double>(fs::file_size(made)) / 1024.0;
}

void BM_Img2pdf(benchmark::State& state, const std::string& name) {
    const fs::path made = Output("img2pdf-" + name + ".pdf");
    Peer(state, {"img2pdf", Sample(name).string(), "-o", made.string()}, made);
}

// paps and enscript set the text as PostScript and ps2pdf makes that PDF: the two in one pipe.
void BM_PapsPs2pdf(benchmark::State& state) {
    const fs::path made = Output("paps-" + TextName(state) + ".pdf");
    Peer(state,
         {"sh", "-c", "paps \"$0\" | ps2pdf - \"$1\"", Sample(TextName(state)).string(),
          made.string()},
         made);
}

void BM_EnscriptPs2pdf(benchmark::State& state) {
    const fs::path made = Output("enscript-" + TextName(state) + ".pdf");
    Peer(state,
         {"sh", "-c", "enscript -q -B -p - \"$0\" | ps2pdf - \"$1\"",
          Sample(TextName(state)).string(), made.string()},
         made);
}

BENCHMARK_CAPTURE(BM_OwnPictureToPdf, png, std::string("photo.png"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Img2pdf, png, std::string("photo.png"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_OwnPictureToPdf, jpeg, std::string("photo.jpg"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Img2pdf, jpeg, std::string("photo.jpg"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_OwnTextToPdf)
    ->Arg(150)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_PapsPs2pdf)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_EnscriptPs2pdf)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchPrograms::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nTime of the other tool / time of ours (above 1: ours is faster):\n");
    reporter.PrintRatio("BM_OwnPictureToPdf/png/real_time",
                        "BM_Img2pdf/png/iterations:1/manual_time");
    reporter.PrintRatio("BM_OwnPictureToPdf/jpeg/real_time",
                        "BM_Img2pdf/jpeg/iterations:5/manual_time");
    reporter.PrintRatio("BM_OwnTextToPdf/10000/manual_time",
                        "BM_PapsPs2pdf/10000/iterations:1/manual_time");
    reporter.PrintRatio("BM_OwnTextToPdf/10000/manual_time",
                        "BM_EnscriptPs2pdf/10000/iterations:3/manual_time");
    benchmark::Shutdown();
    return 0;
}
