// Arbitrary bytes as the content of a page with a standard font: the elements are walked by
// table detection's extraction (paths classified and cut, text grouped into stores) and by the
// text walker, and every wrapper is measured and tested against its neighbours. Nothing may
// crash; the wrappers must stand for elements that are still alive.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/tables/objects_for_table_extractor.h"
#include "engine/analysis/tables/text_element_extractor.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/document/model/engine_resource_factory.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "fuzz/fuzz_object_file.h"
#include "fuzz/fuzz_page_resources.h"

namespace {

const std::filesystem::path& ResourcesFile() {
    static const std::filesystem::path path = [] {
        const std::vector<std::string> objects = {
            "<< /Font << /F1 2 0 R /F2 3 0 R >> >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
        };
        return FuzzInput::WriteObjectFile("table-extraction-fuzz", objects);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput::FuzzPageResources pageResources(ResourcesFile());
    Core::PageResources& resources = pageResources.Resources();
    Core::PageElementSequence sequence;
    Core::PDFObjectStream stream{std::string_view(reinterpret_cast<const char*>(data), size)};
    stream.SetDataState(Core::StreamDataState::Decoded);
    stream.SetReleasable(false);
    try {
        sequence.LoadContentStream(&stream, resources);
    } catch (const std::runtime_error&) {
    }

    Core::TextGroupMap text;
    Core::TextElementExtractor textWalker(&text);
    sequence.Accept(textWalker);

    std::vector<Core::TextGroupMap> groups;
    Core::ElementWrapperList wrappers;
    std::vector<std::unique_ptr<Core::PageElement>> ownedParts;
    int32_t vectorWrappers = 0;
    Core::ObjectsForTableExtractor extractor(&groups, &wrappers, &ownedParts, &vectorWrappers);
    extractor.VisitSequence(sequence);

    int32_t counted = 0;
    std::map<int32_t, Math::Rectangle> bounds;
    const std::set<const Core::VectorImage*> excluded;
    for (size_t i = 0; i < wrappers.size(); ++i) {
        const Core::ElementWrapper& wrapper = *wrappers[i];
        wrapper.StoreBounds(bounds, excluded);
        if (const auto* vector = dynamic_cast<const Core::VectorImageWrapper*>(&wrapper)) {
            ++counted;
            (void)vector->GetPointCount();
        }
        // Neighbours only: crafted pages may hold many wrappers.
        for (size_t j = i; j < std::min(wrappers.size(), i + 8); ++j) {
            if (wrapper.Intersects(*wrappers[j]) != wrappers[j]->Intersects(wrapper))
                std::abort();
        }
    }
    if (counted != vectorWrappers || groups.empty())
        std::abort();
    for (const Core::TextGroupMap& group : groups) {
        for (const auto& [key, pool] : group) {
            for (const auto& store : pool) {
                if (store->IsEmpty())
                    std::abort();
                (void)store->GetTextBounds();
            }
        }
    }
    return 0;
}
