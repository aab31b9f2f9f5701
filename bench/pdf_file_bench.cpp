// The file reader on a large file side by side with other tools: loading every indirect object
// (with and without its stream data) in this process, `pdfcore objects`, `pdfcore copy` and
// `pdfcore save` (the engine document loaded and saved) as programs, and qpdf and mutool doing
// comparable whole-file work. The file is made once from long manual pages (man -Tps, then
// Ghostscript), merged several times over by qpdf and rewritten with object streams, so that most
// objects sit in object streams as in the files of modern producers.
//
// At the end the ratios of the other tools' times to ours are printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/large_sample.h"
#include "bench/ratio_reporter.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Run;
using BenchPrograms::RunChecked;
using LargeSample::Folder;
using LargeSample::LargeFile;

// Loads the file and every object of its table; with data, every stream's data decoded too.
size_t ReadEverything(const fs::path& path, bool withData) {
    Core::PDFFile file;
    file.Load(path);
    std::vector<std::pair<uint32_t, uint16_t>> numbers;
    file.GetXrefTable()->ForEachEntry([&numbers](uint32_t number, const Core::XrefEntry& entry) {
        if (entry.type == 1 || entry.type == 2) {
            numbers.emplace_back(number, entry.type == 1 ? entry.generation : 0);
        }
    });
    size_t loaded = 0;
    for (const auto& [number, generation] : numbers) {
        Core::PDFObject* object = file.LoadObjByRef(Core::PDFObjectReference(number, generation));
        loaded += object != Core::PDFFile::NullObject();
        if (withData && object->GetType() == Core::EPOT_Stream) {
            auto& stream = static_cast<Core::PDFObjectStream&>(*object);
            file.LoadStreamData(stream);
            stream.FreeData();
        }
    }
    return loaded;
}

void InProcess(benchmark::State& state, bool withData) {
    const fs::path& path = LargeFile();
    if (path.empty()) {
        state.SkipWithError("the sample file cannot be made here");
        return;
    }
    size_t objects = 0;
    for (auto _ : state) {
        objects = ReadEverything(path, withData);
        benchmark::DoNotOptimize(objects);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(path)));
}

void BM_ReaderObjects(benchmark::State& state) {
    InProcess(state, false);
}
void BM_ReaderObjectsWithStreamData(benchmark::State& state) {
    InProcess(state, true);
}

// One program run on the sample file per iteration; "{in}" and "{out}" stand for the file and
// an output file.
void Program(benchmark::State& state, std::vector<std::string> arguments) {
    const fs::path& path = LargeFile();
    if (path.empty()) {
        state.SkipWithError("the sample file cannot be made here");
        return;
    }
    const fs::path output = Folder() / "reader-output.pdf";
    for (std::string& argument : arguments) {
        if (argument == "{in}") {
            argument = path.string();
        } else if (argument == "{out}") {
            argument = output.string();
        }
    }
    for (auto _ : state) {
        if (Run(arguments) > 3) {
            state.SkipWithError((arguments[0] + " failed").c_str());
            return;
        }
    }
}

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

BENCHMARK(BM_ReaderObjects)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaderObjectsWithStreamData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Program, pdfcore_objects, {kPdfcore, "objects", "{in}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, pdfcore_copy, {kPdfcore, "copy", "{in}", "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, pdfcore_save, {kPdfcore, "save", "{in}", "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, qpdf_check, {"qpdf", "--check", "{in}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, qpdf_rewrite, {"qpdf", "{in}", "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, mutool_clean, {"mutool", "clean", "{in}", "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, mutool_clean_decompressed, {"mutool", "clean", "-d", "{in}", "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, mutool_show_all, {"mutool", "show", "{in}", "grep"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps the real time per iteration of every run for the ratios.

void PrintRatio(const BenchPrograms::RatioReporter& times, const std::string& ours,
                const std::string& theirs, const char* what) {
    const double a = times.Seconds(ours);
    const double b = times.Seconds(theirs);
    if (a > 0.0 && b > 0.0) {
        std::printf("  %-44s %6.2fx  (%s)\n", theirs.c_str(), b / a, what);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchPrograms::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string ours = "Program/pdfcore_objects/real_time";
    std::printf(
        "\nTime of the other tool / time of `pdfcore objects` (above 1: pdfcore is faster):\n");
    PrintRatio(reporter, ours, "Program/qpdf_check/real_time", "reads and decodes every object");
    PrintRatio(reporter, ours, "Program/qpdf_rewrite/real_time",
               "reads every object, writes the file");
    PrintRatio(reporter, ours, "Program/mutool_clean_decompressed/real_time",
               "reads and decodes every object, writes the file");
    PrintRatio(reporter, ours, "Program/mutool_clean/real_time",
               "reads every object, writes the file, no decoding");
    PrintRatio(reporter, ours, "Program/mutool_show_all/real_time",
               "prints every object, no stream data");
    const std::string copy = "Program/pdfcore_copy/real_time";
    std::printf(
        "\nTime of the other tool / time of `pdfcore copy` (above 1: pdfcore is faster):\n");
    PrintRatio(reporter, copy, "Program/qpdf_rewrite/real_time", "qpdf in out");
    PrintRatio(reporter, copy, "Program/mutool_clean/real_time", "mutool clean in out");
    const std::string save = "Program/pdfcore_save/real_time";
    std::printf(
        "\nTime of the other tool / time of `pdfcore save` (above 1: pdfcore is faster; the save "
        "also loads the document structure and waits for its file to reach the disk):\n");
    PrintRatio(reporter, save, "Program/qpdf_rewrite/real_time", "qpdf in out");
    PrintRatio(reporter, save, "Program/mutool_clean/real_time", "mutool clean in out");
    benchmark::Shutdown();
    return 0;
}
