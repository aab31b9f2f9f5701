// Headers and footers found again in a long file: `pdfcore headers` parses every page of a
// 500-page file whose pages each end with a header artifact and a footer artifact on the even
// page numbers (saved through the header and footer manager), beside `pdftotext FILE
// /dev/null` of the same file, each once under /usr/bin/time -v: wall time and peak memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/measure_counters.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_object_stream.h"
#include "engine/syntax/parser/save_context.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::CompareWith;
using BenchPrograms::Measure;
using BenchPrograms::Measures;

// Times two command-line programs on one generated PDF and reports their wall time and peak
// memory. The first benchmark to run makes the file, before its timing loop, and later ones find
// it in the data folder. Making it takes two stages: PostScript turned into plain pages, then the
// engine loading them, inserting a header and a footer and saving. The runs share the table behind
// Measures(), through which pdfcore's run is set against pdftotext's.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

class PlainDocument final : public Core::Document {
public:
    // Answers without asking anyone, so that a benchmark run does not wait for input.
    bool RequestPassword() override { return true; }
};

// The 500 pages of body text by Ghostscript, then a header and a footer saved into them.
std::string HeadedFile(std::string& error) {
    const fs::path pdf = BenchPrograms::DataFolder() / "headed-500.pdf";
    // Existence is the whole test: after a change to the code below, the old file must be deleted
    // by hand to get a new one.
    if (fs::exists(pdf))
        return pdf.string();
    Core::Testing::ScratchFolder scratch;
    const fs::path ps = scratch / "pages.ps";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ps2pdf reads it. Lines run from y = 700 down to 700 - 40 * 15 = 100, which leaves y = 760
    // and y = 30 free for the header and footer.
    std::ofstream(ps) << "%!PS\n/Helvetica findfont 11 scalefont setfont\n"
                         "1 1 500 { /n exch def 0 1 40 { /l exch def 72 700 l 15 mul sub moveto "
                         "(line of the body of page ) show n 4 string cvs show } for showpage } "
                         "for\n";
    const fs::path plain = scratch / "plain.pdf";
    try {
        BenchPrograms::RunChecked({"ps2pdf", ps.string(), plain.string()});
    } catch (const std::exception& e) {
        error = std::string("cannot make the pages: ") + e.what();
        return {};
    }
    PlainDocument document;
    if (!document.Load(plain, {})) {
        error = "cannot open the pages";
        return {};
    }
    auto owned = std::make_unique<Core::CoreColontitleMng>(document);
    // Taken before the pointer is moved into the document, because `owned` is empty afterwards.
    Core::CoreColontitleMng& manager = *owned;
    document.SetColontitleManager(std::move(owned));
    Core::PageResources resources(document.GetRepository());
    // The returned name is written into the content below, so the font must be in these resources
    // before the content is loaded against them.
    const std::string font = resources.AddResource(document.GetRepository()->GetHelveticaFont());
    for (auto [text, kind, y] : {std::tuple{"The running head of the sample", Core::AllPages, 760},
                                 std::tuple{"An even page footer", Core::EvenPages, 30}}) {
        // The text goes between the parentheses unescaped, so it must hold no backslash or
        // unbalanced parenthesis.
        const std::string content =
            "BT /" + font + " 10 Tf 72 " + std::to_string(y) + " Td (" + text + ") Tj ET";
        Core::PageElementSequence sequence;
        Core::PDFObjectStream stream{std::string_view(content)};
        stream.SetDataState(Core::StreamDataState::Decoded);
        stream.SetReleasable(false);
        sequence.LoadContentStream(&stream, resources);
        auto colontitle =
            std::make_unique<Core::Colontitle>(kind, document.CreateColontitlePage(nullptr));
        std::vector<std::unique_ptr<Core::CPhrase>> runs;
        // The content has one BT block with one Tj, so child 0 is the text object and its run 0
        // the whole text. The cast is unchecked and relies on that. The colontitle gets a phrase
        // of its own, since the sequence ends with this turn of the loop.
        runs.push_back(std::make_unique<Core::CPhrase>(
            *static_cast<Core::TextObject&>(*sequence.GetChild(0)).GetRuns()[0]));
        colontitle->AddPhrases(std::move(runs));
        manager.InsertColontitle(std::move(colontitle));
    }
    manager.MarkAllPagesChanged();
    const fs::path made = scratch / "headed.pdf";
    SaveContext context;
    if (document.SaveAs(made, false, true, context, {}) != Core::kSaved) {
        error = "cannot save the headed file";
        return {};
    }
    // Copied only after a successful save, so a failed one leaves nothing under the name that
    // later runs take as finished.
    fs::copy_file(made, pdf, fs::copy_options::overwrite_existing);
    return pdf.string();
}

void RunTool(benchmark::State& state, const std::string& name,
             const std::vector<std::string>& command) {
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure, scratch / "out.txt")) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        // The time is the one measured for the child process, which is why the benchmarks are
        // registered with UseManualTime.
        state.SetIterationTime(measure.seconds);
    }
    Measures()[name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    if (name == "pdfcore") {
        CompareWith(state, measure, "pdftotext");
    }
}

void BM_HeadedFilePdftotext(benchmark::State& state) {
    std::string error;
    const std::string pdf = HeadedFile(error);
    // An empty path means the file could not be made, and `error` then says why.
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunTool(state, "pdftotext", {"pdftotext", pdf, "/dev/null"});
}

void BM_HeadedFilePdfcoreHeaders(benchmark::State& state) {
    std::string error;
    const std::string pdf = HeadedFile(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunTool(state, "pdfcore", {kPdfcore, "headers", pdf});
}

}  // namespace

// The reference first, so that pdfcore's run can report the ratios.
BENCHMARK(BM_HeadedFilePdftotext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HeadedFilePdfcoreHeaders)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
