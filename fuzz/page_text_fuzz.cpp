// Arbitrary bytes as the content of a page with standard fonts, a Type 3 font whose matrix
// flips its glyphs and form XObjects with text (one drawing the other, one drawing itself): its
// text is grouped and built into page text blocks, the forms read too, the same content into
// cell blocks and into one merged block. Nothing may crash; every run a block shows must be a
// run of the content or of the copies of the forms' text, shown once.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/tables/merged_text_block.h"
#include "engine/analysis/tables/text_block_builder.h"
#include "engine/analysis/tables/text_element_extractor.h"
#include "engine/document/model/engine_resource_factory.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "fuzz/fuzz_object_file.h"
#include "fuzz/fuzz_page_resources.h"
#include "fuzz/fuzz_page_runs.h"

namespace {

// The length counts the data alone, without the line break before endstream. The 34 bytes of the
// glyph procedure below, with an empty dictionary text, give /Length 34.
std::string Stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

const std::filesystem::path& ResourcesFile() {
    // Written on the first call and reused for every later input in the process.
    static const std::filesystem::path path = [] {
        std::string widths = "[40";
        // The array needs one width for each code from 32 to 97, 66 in all: 40 for the space, 64
        // zeros for 33 to 96, and 70 for the letter a. The font matrix turns 70 into 0.84 of the
        // font size.
        for (int code = 33; code < 97; ++code)
            widths += " 0";
        widths += " 70]";
        // The references go by position in this list: the resources are object 1, the fonts 2 to
        // 4, the forms 5 and 6, the glyph procedure 7. An entry put in between shifts the later
        // numbers, and the references must follow. Object 6 draws itself, so whatever reads the
        // forms has to end that recursion on its own.
        return FuzzInput::WriteObjectFile(
            "page-text-fuzz",
            {"<< /Font << /F1 2 0 R /F2 3 0 R /F3 4 0 R >> /XObject << /Fm1 5 0 R /Fm2 6 0 R >> "
             ">>",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
             "<< /Type /Font /Subtype /Type3 /FontBBox [0 -20 80 90] /FontMatrix [0.012 0 0 "
             "-0.012 0 0] /CharProcs << /a 7 0 R /space 7 0 R >> /Encoding << /Differences [32 "
             "/space 97 /a] >> /FirstChar 32 /LastChar 97 /Widths " +
                 widths + " >>",
             Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 50] /Matrix [1 0 0 1 10 20] "
                    "/Resources << /Font << /F1 2 0 R >> /XObject << /Fm2 6 0 R >> >>",
                    "BT /F1 9 Tf 0 10 Td (in the form) Tj ET q 0.5 0 0 0.5 0 0 cm /Fm2 Do Q"),
             Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 50] /Resources << /Font << /F2 "
                    "3 0 R >> /XObject << /Fm2 6 0 R >> >>",
                    "BT /F2 8 Tf (nested) Tj ET /Fm2 Do"),
             Stream("", "70 0 0 -20 80 90 d1 0 0 80 70 re f")});
    }();
    return path;
}

// Gathers the runs that blocks may show and checks the blocks against them. The set of shown runs
// starts empty on each call, so a run counts as repeated only within one list of blocks.
void CheckBlocks(Core::PageElementSequence& sequence, const std::vector<Core::TextBlock>& blocks,
                 const std::vector<std::unique_ptr<Core::TextObject>>& formTexts = {}) {
    FuzzInput::RunCollector collector;
    sequence.Accept(collector);
    // Copies of the forms' text are not elements of the sequence; without this a block showing one
    // would seem to hold a foreign run.
    for (const std::unique_ptr<Core::TextObject>& text : formTexts)
        text->Accept(collector);
    std::set<const Core::CPhrase*> shown;
    FuzzInput::CheckShownRuns(blocks, collector.runs, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput::FuzzPageResources pageResources(ResourcesFile());
    Core::PageResources& resources = pageResources.Resources();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    Core::PageElementSequence page;
    FuzzInput::LoadContent(bytes, resources, page);
    Core::TextGroupMap group;
    // Owns the copies that the blocks may point to, so it has to outlive their check.
    std::vector<std::unique_ptr<Core::TextObject>> formTexts;
    Core::TextElementExtractor extractor(&group, &formTexts);
    page.Accept(extractor);
    std::vector<Core::TextBlock> blocks;
    float last = 0.0f;
    Core::BuildPageTextBlocks(group, blocks, [&last](float percent) {
        // Written as a negated range so that NaN fails as well. The small allowance above 100
        // takes up float rounding.
        if (!(percent >= 0.0f && percent <= 100.0f + 1e-3f))
            std::abort();
        last = percent;
    });
    CheckBlocks(page, blocks, formTexts);

    Core::PageElementSequence cells;
    // The same bytes are loaded afresh, so the cell builder starts from runs that the page builder
    // has not touched.
    FuzzInput::LoadContent(bytes, resources, cells);
    Core::TextGroupMap cellGroup;
    // This extractor gets no list for form copies, which is why the check below passes none.
    Core::TextElementExtractor cellExtractor(&cellGroup);
    cells.Accept(cellExtractor);
    std::vector<Core::TextBlock> cellBlocks;
    float done = 0.0f;
    // Every group adds to the same list, which is checked once after the last, so a run shown by
    // two groups is caught too.
    for (auto& [key, pool] : cellGroup)
        Core::BuildCellTextBlocks(key, pool, cellBlocks, {}, 10.0f, done);
    CheckBlocks(cells, cellBlocks);

    FuzzInput::RunCollector collector;
    cells.Accept(collector);
    std::vector<Core::CPhrase*> runs;
    // Runs without glyphs are left out, and the merged block is built only if some run remains.
    // Its text is read to exercise that path but compared with nothing.
    for (Core::CPhrase* run : collector.list) {
        if (!run->GetChars().empty())
            runs.push_back(run);
    }
    if (!runs.empty())
        (void)Core::BuildMergedTextBlock(runs).GetText();
    return 0;
}
