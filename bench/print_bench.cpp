// The print job's work for the 600-page file printed into a PDF file, as the worker does it
// (every page placed, fitted and drawn on the sheets of one Cairo PDF document), beside
// `pdftocairo -pdf` of the same file, which also redraws every page through Cairo. Peak memory
// is the counter "peak_MB" (of this process; of the children for pdftocairo).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/document/model/pdf_document.h"
#include "app/print/print_manager.h"
#include "bench/bench_programs.h"
#include "bench/large_sample.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/file_info.h"
#include "platform/printing/printer_device.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::RunChecked;

double PeakMegabytes(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

using LargeSample::SixHundredPages;

// The engine as the program starts it: without its colour management grey text converts to no
// colour at all.
class Engine {
public:
    Engine() { Core::PDFCore::Initialize(nullptr, "1", u"Vorla PDF"); }
    ~Engine() { Core::PDFCore::Shutdown(); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
};

void BM_PrintToFile(benchmark::State& state) {
    const Engine engine;
    PDFDocument document;
    if (!document.Load(SixHundredPages(), Core::FileInfoDefaults{})) {
        state.SkipWithError("the file did not open");
        return;
    }
    const fs::path out = LargeSample::Folder() / "print-ours.pdf";
    for (auto _ : state) {
        Platform::DeviceMode mode;
        mode.paperWidth = 2159;
        mode.paperLength = 2794;
        Platform::PrinterDevice device(mode);
        if (!device.StartDoc("print-600.pdf", out)) {
            state.SkipWithError("the file could not be made");
            break;
        }
        for (int32_t index = 0; index < document.GetPageCount(); ++index) {
            if (!PrintManager::PrintPage(index, document, device, 1, true, false, false)) {
                state.SkipWithError("a page did not print");
                break;
            }
        }
        if (!device.EndDoc())
            state.SkipWithError("the document did not finish");
    }
    document.StopPageWorkers();
    state.counters["peak_MB"] = PeakMegabytes(RUSAGE_SELF);
}

void BM_PdftocairoPdf(benchmark::State& state) {
    const fs::path out = LargeSample::Folder() / "print-pdftocairo.pdf";
    for (auto _ : state)
        RunChecked({"pdftocairo", "-pdf", SixHundredPages().string(), out.string()});
    state.counters["peak_MB"] = PeakMegabytes(RUSAGE_CHILDREN);
}

BENCHMARK(BM_PrintToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PdftocairoPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
