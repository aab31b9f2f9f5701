// The default font entered into a new document, as every page that shows text without a usable
// font and every new stamp does: from the description and CMap parses kept for the process, and
// the first time, when the installed file is read, walked and its CMaps parsed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/fonts/font_resource.h"
#include "engine/fonts/parsed_cmap_cache.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace {

// A blank one-page file.
std::string BlankFile(const Core::Testing::ScratchFolder& scratch) {
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] >>");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 4 /Root 1 0 R");
    return scratch.Write("blank.pdf", pdf.Finish(xref)).string();
}

void EmbedDefault(benchmark::State& state, bool firstTime) {
    Core::Testing::ScratchFolder scratch;
    const std::string path = BlankFile(scratch);
    for (auto _ : state) {
        if (firstTime) {
            state.PauseTiming();
            Core::ParsedCMapCache::Instance().Clear();
            state.ResumeTiming();
        }
        Core::PDFFile file;
        file.Load(path);
        Core::Repository repository(file);
        std::shared_ptr<Core::FontResource> font = repository.GetDefaultFont();
        if (font == nullptr || font->GetToUnicode() == nullptr)
            state.SkipWithError("the default font is no embedded installed font");
        benchmark::DoNotOptimize(font);
    }
}

void BM_DefaultFontIntoANewDocument(benchmark::State& state) {
    EmbedDefault(state, false);
}
BENCHMARK(BM_DefaultFontIntoANewDocument)->Unit(benchmark::kMillisecond);

void BM_DefaultFontIntoANewDocumentFirstTime(benchmark::State& state) {
    EmbedDefault(state, true);
}
BENCHMARK(BM_DefaultFontIntoANewDocumentFirstTime)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
