// Arbitrary bytes as the content of a page with standard fonts: its text is grouped and built
// into page text blocks, the same content into cell blocks and into one merged block. Nothing
// may crash; every run a block shows must be a run of the content, shown once.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "elements/page_element_sequence.h"
#include "elements/phrase.h"
#include "elements/text_object.h"
#include "fuzz/fuzz_object_file.h"
#include "fuzz/fuzz_page_resources.h"
#include "fuzz/fuzz_page_runs.h"
#include "objects/pdf_objects.h"
#include "parser/pdf_file.h"
#include "pdf_document/engine_resource_factory.h"
#include "resources/page_resources.h"
#include "resources/repository.h"
#include "tables/merged_text_block.h"
#include "tables/text_block_builder.h"
#include "tables/text_element_extractor.h"

namespace {

const std::filesystem::path& ResourcesFile() {
    static const std::filesystem::path path = FuzzInput::WriteObjectFile(
        "page-text-fuzz", {"<< /Font << /F1 2 0 R /F2 3 0 R >> >>",
                           "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                           "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
    return path;
}

void CheckBlocks(Core::PageElementSequence& sequence, const std::vector<Core::TextBlock>& blocks) {
    FuzzInput::RunCollector collector;
    sequence.Accept(collector);
    std::set<const Core::CPhrase*> shown;
    FuzzInput::CheckShownRuns(blocks, collector.runs, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Core::PDFFile& file = FuzzInput::ResourcesFileOf(ResourcesFile());
    FuzzInput::FuzzPageResources pageResources(file);
    Core::PageResources& resources = pageResources.Resources();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    Core::PageElementSequence page;
    FuzzInput::LoadContent(bytes, resources, page);
    Core::TextGroupMap group;
    Core::TextElementExtractor extractor(&group);
    page.Accept(extractor);
    std::vector<Core::TextBlock> blocks;
    float last = 0.0f;
    Core::BuildPageTextBlocks(group, blocks, [&last](float percent) {
        if (!(percent >= 0.0f && percent <= 100.0f + 1e-3f))
            std::abort();
        last = percent;
    });
    CheckBlocks(page, blocks);

    Core::PageElementSequence cells;
    FuzzInput::LoadContent(bytes, resources, cells);
    Core::TextGroupMap cellGroup;
    Core::TextElementExtractor cellExtractor(&cellGroup);
    cells.Accept(cellExtractor);
    std::vector<Core::TextBlock> cellBlocks;
    float done = 0.0f;
    for (auto& [key, pool] : cellGroup)
        Core::BuildCellTextBlocks(key, pool, cellBlocks, {}, 10.0f, done);
    CheckBlocks(cells, cellBlocks);

    FuzzInput::RunCollector collector;
    cells.Accept(collector);
    std::vector<Core::CPhrase*> runs;
    for (Core::CPhrase* run : collector.list) {
        if (!run->GetChars().empty())
            runs.push_back(run);
    }
    if (!runs.empty())
        (void)Core::BuildMergedTextBlock(runs).GetText();
    return 0;
}
