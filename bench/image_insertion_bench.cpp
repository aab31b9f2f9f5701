// A 6000 x 4000 PNG put onto a Letter page as Insert Image does it (the picture read, its
// element made, the undoable insertion recorded) and the file saved, beside libtiff's tiff2pdf
// writing the same picture (as a TIFF, made once) into a Flate-compressed PDF of its own: wall
// time, and peak memory ("peak_MB": this process's for ours, /usr/bin/time's for tiff2pdf).
// Ours should be at least as fast. (ImageMagick writes no PDF here: Debian's security policy
// turns its PDF coder off.)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/view/document_views/image_insertion.h"
#include "bench/bench_programs.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/raster_image.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class BenchDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// The picture (a colour gradient with noise, so that it compresses as a photograph does) and
// the blank page, made once into bench-data.
fs::path Picture() {
    const fs::path png = BenchPrograms::DataFolder() / "insert-6000x4000.png";
    if (!fs::exists(png))
        BenchPrograms::RunChecked({"convert", "-size", "6000x4000", "gradient:#2050c0-#e0a030",
                                   "-attenuate", "0.3", "+noise", "Uniform", "-depth", "8",
                                   png.string()});
    return png;
}

fs::path BlankPage() {
    const fs::path pdf = BenchPrograms::DataFolder() / "insert-blank.pdf";
    if (!fs::exists(pdf)) {
        Core::Testing::ScratchFolder scratch;
        const fs::path ps = scratch / "blank.ps";
        std::ofstream(ps) << "%!PS\n<< /PageSize [612 792] >> setpagedevice showpage\n";
        BenchPrograms::RunChecked({"ps2pdf", ps.string(), pdf.string()});
    }
    return pdf;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_InsertImageAndSave(benchmark::State& state) {
    const fs::path png = Picture();
    const fs::path blank = BlankPage();
    Core::Testing::ScratchFolder scratch;
    for (auto _ : state) {
        BenchDocument document;
        if (!document.Load(blank, {})) {
            state.SkipWithError("cannot open the blank page");
            return;
        }
        Core::Page* page = document.GetPage(0);
        if (page == nullptr) {
            state.SkipWithError("no page");
            return;
        }
        RecordImageInsertion(document, *page, 0, CreateImageElementFromFile(png, *page), nullptr);
        SaveContext context;
        if (document.SaveAs(scratch / "inserted.pdf", false, false, context, {}) != Core::kSaved) {
            state.SkipWithError("cannot save");
            return;
        }
    }
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_Tiff2Pdf(benchmark::State& state) {
    const fs::path tiff = BenchPrograms::DataFolder() / "insert-6000x4000.tif";
    if (!fs::exists(tiff))
        BenchPrograms::RunChecked({"convert", Picture().string(), "-depth", "8", tiff.string()});
    Core::Testing::ScratchFolder scratch;
    BenchPrograms::Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(
                {"tiff2pdf", "-z", "-o", (scratch / "ref.pdf").string(), tiff.string()},
                scratch / "time.txt", measure)) {
            state.SkipWithError("tiff2pdf failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    state.counters["peak_MB"] = measure.peakMegabytes;
}

BENCHMARK(BM_InsertImageAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tiff2Pdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
