// Arbitrary bytes as the content of a page with standard fonts, through the converters' page
// tables as the Word converter runs them: the working copy of the elements, extraction,
// detection, the cells' text and its clean-up. Nothing may crash or hang; every run the cells
// and the free text show must be a run of the content, shown once.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "convert/page_tables.h"
#include "convert/word_cell_text_param_analyser.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "fuzz/fuzz_object_file.h"
#include "fuzz/fuzz_page_resources.h"
#include "fuzz/fuzz_page_runs.h"

namespace {

const std::filesystem::path& ResourcesFile() {
    static const std::filesystem::path path = FuzzInput::WriteObjectFile(
        "page-tables-fuzz", {"<< /Font << /F1 2 0 R /F2 3 0 R >> >>",
                             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                             "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"});
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput::FuzzPageResources pageResources(ResourcesFile());
    Core::PageElementSequence page;
    FuzzInput::LoadContent(std::string_view(reinterpret_cast<const char*>(data), size),
                           pageResources.Resources(), page);

    Converter::PageContext context;
    Converter::OwnedParts parts;
    Converter::CollectPageElements(page, context.elements);
    auto analyser = std::make_shared<Converter::WordConverter::CellTextParamAnalyser>();
    analyser->SetPageRotation(static_cast<int32_t>(size % 4) * 90);
    try {
        Converter::ExtractPageTables(context, parts, analyser, {});
    } catch (const std::out_of_range&) {
        // Container misuse is reported as such; nothing half made is looked at.
        return 0;
    }
    FuzzInput::RunCollector collector;
    page.Accept(collector);
    std::set<const Core::CPhrase*> shown;
    for (const Converter::TableEntry& entry : context.tables) {
        if (!entry.table->HasText())
            std::abort();
        std::vector<Core::Cell*> cells;
        entry.table->CollectCells(cells);
        for (const Core::Cell* cell : cells)
            FuzzInput::CheckShownRuns(cell->textBlocks, collector.runs, shown);
    }
    FuzzInput::CheckShownRuns(context.freeText, collector.runs, shown);
    Converter::ReleasePageElements(context.elements, parts);
    return 0;
}
