// Building the element trees of every page of a large real file (the bash manual set by groff
// and turned into PDF by Ghostscript, about 90 pages): each page loaded (its content parsed into
// elements over its resources) and unloaded again. Beside it, as the reference figure, `mutool
// draw -F trace` over the same file, which parses every page and reports each operation.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;

class BenchDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// Made once per build folder and kept in its bench-data; empty when it cannot be made.
std::string BashManual(std::string& error) {
    const fs::path folder = fs::path(VORLA_BINARY_DIR) / "bench-data";
    fs::create_directories(folder);
    const fs::path pdf = folder / "content-bash-manual.pdf";
    if (!fs::exists(pdf)) {
        Core::Testing::ScratchFolder scratch;
        const auto manual = CodecInterop::RunTool(scratch, {"man", "-Tps", "bash"});
        const auto ps = scratch.Write("bash.ps", manual.out);
        const fs::path made = scratch / "bash.pdf";
        const auto converted =
            CodecInterop::RunTool(scratch, {"ps2pdf", ps.string(), made.string()});
        if (manual.exitCode != 0 || converted.exitCode != 0) {
            error = "cannot make the sample: " + manual.err + converted.err;
            return {};
        }
        fs::copy_file(made, pdf, fs::copy_options::overwrite_existing);
    }
    return pdf.string();
}

void BM_BuildPageElements(benchmark::State& state) {
    std::string error;
    const std::string pdf = BashManual(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    BenchDocument document;
    if (!document.Load(pdf, Core::FileInfoDefaults{})) {
        state.SkipWithError("the sample does not open");
        return;
    }
    const int32_t pages = document.GetPageCount();
    int64_t elements = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < pages; ++i) {
            Core::Page* page = document.GetPageRepository().Find(i);
            page->Load();
            elements += static_cast<int64_t>(page->GetContent().size());
            page->Unload(false);
        }
    }
    benchmark::DoNotOptimize(elements);
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_BuildPageElements)->Unit(benchmark::kMillisecond);

void BM_MutoolTraceReference(benchmark::State& state) {
    std::string error;
    const std::string pdf = BashManual(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    for (auto _ : state) {
        const auto result = CodecInterop::RunTool(
            scratch, {"mutool", "draw", "-F", "trace", "-o", "/dev/null", pdf});
        if (result.exitCode != 0) {
            state.SkipWithError("mutool failed");
            return;
        }
    }
}
BENCHMARK(BM_MutoolTraceReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
