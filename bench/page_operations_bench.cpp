// Page operations of the engine document on a generated file of many pages that share a font
// and an image and carry link annotations pointing back to their page and to other pages:
// copying every page into another document, copying one page's object graph, making a page a
// form XObject and moving pages; and, as programs, `pdfcore insert` beside `qpdf --pages`
// doing the same merge.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "engine/document/model/document.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/clone_map.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/syntax/parser/test_pdf_builder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Run;

constexpr int kPages = 300;
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

class BenchDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

fs::path Folder() {
    return fs::path(VORLA_BINARY_DIR) / "bench-data";
}

// Objects: 1 catalog, 2 pages node, 3 font, 4 image; page i is 10 + 3i, its content 11 + 3i and
// its annotation 12 + 3i (a link to the next page, with /P back to its own).
std::string SourceFile(int pages) {
    Core::Testing::PdfBuilder pdf;
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        kids += std::to_string(10 + 3 * i) + " 0 R ";
    }
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                      " /MediaBox [0 0 612 792] >>");
    pdf.Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.Object(4, Core::Testing::PdfBuilder::Stream(
                      "/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceGray"
                      " /BitsPerComponent 8",
                      std::string(256, '\x80')));
    for (int i = 0; i < pages; ++i) {
        const int page = 10 + 3 * i;
        const int next = 10 + 3 * ((i + 1) % pages);
        pdf.Object(page, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                             " 0 R /Resources << /Font << /F1 3 0 R >> /XObject << /Im1 4 0 R >>"
                             " >> /Annots [" +
                             std::to_string(page + 2) + " 0 R] >>");
        std::string content;
        for (int line = 0; line < 40; ++line) {
            content += "BT /F1 10 Tf 72 " + std::to_string(700 - 15 * line) + " Td (Page " +
                       std::to_string(i) + " line " + std::to_string(line) + ") Tj ET\n";
        }
        content += "q 16 0 0 16 500 700 cm /Im1 Do Q\n";
        pdf.Object(page + 1, Core::Testing::PdfBuilder::Stream("", content));
        pdf.Object(page + 2, "<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] /P " +
                                 std::to_string(page) + " 0 R /Dest [" + std::to_string(next) +
                                 " 0 R /Fit] >>");
    }
    const int64_t xref =
        pdf.Xref(pdf.Objects(), "/Size " + std::to_string(10 + 3 * pages) + " /Root 1 0 R");
    return pdf.Finish(xref);
}

fs::path WriteOnce(const std::string& name, int pages) {
    const fs::path path = Folder() / name;
    if (!fs::exists(path)) {
        fs::create_directories(Folder());
        std::ofstream(path, std::ios::binary) << SourceFile(pages);
    }
    return path;
}

const fs::path& Source() {
    static const fs::path path = WriteOnce("pages-source.pdf", kPages);
    return path;
}

const fs::path& Target() {
    static const fs::path path = WriteOnce("pages-target.pdf", 1);
    return path;
}

std::unique_ptr<BenchDocument> Open(const fs::path& path) {
    auto document = std::make_unique<BenchDocument>();
    if (!document->Load(path, {})) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return document;
}

std::vector<uint32_t> AllPages() {
    std::vector<uint32_t> pages(kPages);
    for (int i = 0; i < kPages; ++i) {
        pages[i] = static_cast<uint32_t>(i);
    }
    return pages;
}

// Every source page into a one-page document; the target is opened afresh outside the timing.
void BM_InsertPages(benchmark::State& state) {
    auto source = Open(Source());
    const std::vector<uint32_t> pages = AllPages();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = Open(Target());
        Core::InsertPageContext progress;
        state.ResumeTiming();
        target->InsertPages(*source, 0, pages, progress);
        benchmark::DoNotOptimize(target->GetPageCount());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}

// One page's graph with a fresh clone map each time: page, content, annotation, resources and
// the pages it links to (the whole document, as nothing is mapped to Null here).
void BM_CloneOnePageGraph(benchmark::State& state) {
    auto source = Open(Source());
    auto target = Open(Target());
    const Core::PDFObjectReference page =
        source->GetPageRepository().Find(0)->GetPdfPage()->GetOwnReference();
    for (auto _ : state) {
        Core::CloneMap map;
        benchmark::DoNotOptimize(target->CloneExternalObject(*source, page, map));
        benchmark::DoNotOptimize(map.size());
    }
}

void BM_FormXObjectFromPage(benchmark::State& state) {
    auto source = Open(Source());
    auto target = Open(Target());
    int32_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target->CreateFormXObjectFromPage(*source, index));
        index = (index + 1) % kPages;
    }
}

// Moves of the first page to the end and back, over the whole page list and tree.
void BM_MovePage(benchmark::State& state) {
    auto document = Open(Source());
    for (auto _ : state) {
        document->MovePage(0, kPages - 1);
        document->MovePage(kPages - 1, -1);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// A whole program run; {src}, {dst} and {out} are replaced by the files.
void Program(benchmark::State& state, std::vector<std::string> arguments) {
    const fs::path out = Folder() / "pages-out.pdf";
    for (std::string& argument : arguments) {
        if (argument == "{src}") {
            argument = Source().string();
        } else if (argument == "{dst}") {
            argument = Target().string();
        } else if (argument == "{out}") {
            argument = out.string();
        }
    }
    for (auto _ : state) {
        if (Run(arguments) > 3) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}

BENCHMARK(BM_InsertPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneOnePageGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormXObjectFromPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovePage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Program, pdfcore_insert,
                  {kPdfcore, "insert", "{dst}", "{src}", "1-" + std::to_string(kPages), "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, qpdf_pages,
                  {"qpdf", "{dst}", "--pages", "{dst}", "{src}", "--", "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
