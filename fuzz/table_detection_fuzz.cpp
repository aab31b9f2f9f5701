// Arbitrary bytes as the content of a page with a standard font: the elements go through table
// detection's extraction and, as the converters call it (table geometry present, fewer than
// 1500 wrappers), through detection itself: layers, groups, grids, tables, anchors and the
// paths it adds. Nothing may crash or hang; every anchor must be one of the page's elements.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/tables/objects_for_table_extractor.h"
#include "engine/analysis/tables/table_detection.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/document/model/engine_resource_factory.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "fuzz/fuzz_object_file.h"

namespace {

const std::filesystem::path& ResourcesFile() {
    static const std::filesystem::path path = [] {
        const std::vector<std::string> objects = {
            "<< /Font << /F1 2 0 R >> >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            // The file reader looks for the header in the first kilobyte it reads whole.
            "(" + std::string(1100, 'x') + ")",
        };
        return FuzzInput::WriteObjectFile("table-detection-fuzz", objects);
    }();
    return path;
}

void CheckAnchor(const Core::Table& table, const std::set<const Core::PageElement*>& elements) {
    if (table.GetSource() != nullptr && !elements.contains(table.GetSource())) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Core::PDFFile file;
    static const bool loaded = [] {
        file.Load(ResourcesFile());
        return true;
    }();
    (void)loaded;
    Core::Repository repository(file, Core::MakeEngineResourceFactory());
    Core::PageResources resources(&repository);
    resources.Load(
        static_cast<Core::PDFObjectDictionary*>(file.LoadObjByRef(Core::PDFObjectReference(1, 0))));
    Core::PageElementSequence sequence;
    Core::PDFObjectStream stream{std::string_view(reinterpret_cast<const char*>(data), size)};
    stream.SetDataState(Core::StreamDataState::Decoded);
    stream.SetReleasable(false);
    try {
        sequence.LoadContentStream(&stream, resources);
    } catch (const std::runtime_error&) {
    }

    std::vector<Core::TextGroupMap> groups;
    Core::ElementWrapperList wrappers;
    std::vector<std::unique_ptr<Core::PageElement>> ownedParts;
    int32_t vectorWrappers = 0;
    Core::ObjectsForTableExtractor extractor(&groups, &wrappers, &ownedParts, &vectorWrappers);
    extractor.VisitSequence(sequence);
    if (vectorWrappers == 0 || wrappers.size() >= Core::kMaxTableDetectionObjects) {
        return 0;
    }
    std::set<const Core::PageElement*> elements;
    for (const auto& wrapper : wrappers) {
        if (const auto* vector = dynamic_cast<const Core::VectorImageWrapper*>(wrapper.get())) {
            elements.insert(vector->element);
        }
    }
    Core::TableList tables;
    try {
        Core::DetectTables(wrappers, tables, sequence, groups);
    } catch (const std::out_of_range&) {
        // Detection reports container misuse as std::out_of_range, as it is meant to; what was
        // appended stays valid.
    }
    for (const auto& table : tables) {
        CheckAnchor(*table, elements);
        Core::TableList nested;
        Core::CollectNestedTables(*table, nested);
        for (const auto& inner : nested) {
            CheckAnchor(*inner, elements);
        }
        std::vector<Core::Cell*> cells;
        table->CollectCells(cells);
        if (cells.empty()) {
            std::abort();
        }
    }
    return 0;
}
