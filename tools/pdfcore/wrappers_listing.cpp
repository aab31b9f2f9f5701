/*
 * Shows what table detection's extraction makes of a page, as text. A subclass of the extractor
 * runs the normal visits and notes which path or text object each new wrapper came from, keyed by
 * the wrapper's address. The printing then joins three sources by that address: the wrapper list,
 * these notes, and the text group maps turned round to give a key per store. The whole visit must
 * be over before anything is printed.
 */
#include "tools/pdfcore/wrappers_listing.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "convert/working_sequence.h"
#include "engine/analysis/tables/objects_for_table_extractor.h"
#include "engine/analysis/tables/page_element_wrapper.h"
#include "engine/analysis/tables/phrases_store_wrapper.h"
#include "engine/analysis/tables/vector_image_checker.h"
#include "engine/analysis/tables/vector_image_wrapper.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "tools/pdfcore/document_support.h"
#include "tools/pdfcore/tool_support.h"

namespace PdfcoreTool {
namespace {

std::string Box(const Math::Rectangle& box) {
    return "[" + FloatText(box.left) + " " + FloatText(box.bottom) + " " + FloatText(box.right) +
           " " + FloatText(box.top) + "]";
}

std::string Key(const Core::TextGroupKey& key) {
    return "angle " + FloatText(key.angle) + " skew " + FloatText(key.skew) + " mirrored " +
           (key.mirrored ? "1" : "0");
}

std::string StoreText(const Core::PhrasesStoreWrapper& store) {
    std::u16string text;
    // The runs are joined in the store's order with nothing between them, so "ab" and "cd" give
    // "abcd".
    for (const Core::CPhrase* run : store.GetPhrases())
        text += run->GetText();
    return "\"" + Utf8(text) + "\"";
}

// Where each wrapper came from: the path it was made of (numbered in the page's drawing order)
// with that path's outcome, or the text object of a store.
struct Origin {
    int32_t path = -1;
    int32_t outcome = 0;
};

// The extraction, noting the source of the wrappers it makes.
class ListingExtractor final : public Core::ObjectsForTableExtractor {
public:
    ListingExtractor(std::vector<Core::TextGroupMap>* groups, Core::ElementWrapperList* wrappers,
                     std::vector<std::unique_ptr<Core::PageElement>>* ownedParts,
                     int32_t* vectorWrapperCount)
        : ObjectsForTableExtractor(groups, wrappers, ownedParts, vectorWrapperCount),
          wrappers_(*wrappers) {}

    // Wrappers the base visit appends are found by comparing the list's size before and after:
    // with 3 before and 5 after, entries 3 and 4 belong to this path. This holds as long as the
    // base only adds at the end.
    void VisitVectorImage(Core::VectorImage& element) override {
        const int32_t outcome = static_cast<int32_t>(Core::VectorImageChecker(element).Classify());
        const size_t before = wrappers_.size();
        ObjectsForTableExtractor::VisitVectorImage(element);
        for (size_t i = before; i < wrappers_.size(); ++i)
            origins[wrappers_[i].get()] = {paths_, outcome};
        // Counted even when the path made no wrapper, so the numbers printed may have gaps but
        // still give the path's place in the visiting order.
        ++paths_;
    }
    void VisitTextObject(Core::TextObject& element) override {
        const size_t before = wrappers_.size();
        ObjectsForTableExtractor::VisitTextObject(element);
        for (size_t i = before; i < wrappers_.size(); ++i)
            textObjects[wrappers_[i].get()] = texts_;
        ++texts_;
    }

    std::map<const Core::ElementWrapper*, Origin> origins;
    std::map<const Core::ElementWrapper*, int32_t> textObjects;

private:
    // The same list the base class fills, so it must outlive the extractor.
    Core::ElementWrapperList& wrappers_;
    int32_t paths_ = 0;
    int32_t texts_ = 0;
};

std::string Geometry(const Core::VectorImageGeometry& geometry) {
    return "segments " + std::to_string(geometry.segments.size()) + " rectangles " +
           std::to_string(geometry.rectangles.size()) + " points " +
           std::to_string(geometry.points.size()) + " stroke-boxes " +
           std::to_string(geometry.strokeBoxes.size());
}

}  // namespace

void PrintWrappers(const Core::PageElementSequence& content, const Math::Rectangle& pageBox,
                   std::ostream& out) {
    // Declared before the wrappers and so destroyed after them; the listing below still reads
    // elements through the wrappers.
    Converter::WorkingSequence working;
    Converter::CollectPageElements(content, working);
    std::vector<Core::TextGroupMap> groups;
    Core::ElementWrapperList wrappers;
    std::vector<std::unique_ptr<Core::PageElement>> ownedParts;
    int32_t vectorWrappers = 0;
    ListingExtractor extractor(&groups, &wrappers, &ownedParts, &vectorWrappers);
    extractor.SetPageBox(pageBox);
    extractor.VisitSequence(working);

    // The maps lead from key to stores, while the listing needs the key of a given store. Were a
    // store in several maps, the last one's key would be printed.
    std::map<const Core::ElementWrapper*, Core::TextGroupKey> keys;
    for (const Core::TextGroupMap& group : groups) {
        for (const auto& [key, pool] : group) {
            for (const auto& store : pool)
                keys[store.get()] = key;
        }
    }
    for (const auto& wrapper : wrappers) {
        out << "wrapper " << wrapper->id;
        // Looked up with find, so a wrapper that came from no path prints neither number and adds
        // no entry with path -1.
        if (const auto it = extractor.origins.find(wrapper.get()); it != extractor.origins.end())
            out << " path " << it->second.path << " outcome " << it->second.outcome;
        if (const auto* vector = dynamic_cast<const Core::VectorImageWrapper*>(wrapper.get())) {
            out << " table " << Box(vector->GetBoundingBox()) << " " << Geometry(vector->geometry);
        } else if (const auto* store =
                       dynamic_cast<const Core::PhrasesStoreWrapper*>(wrapper.get())) {
            out << " text " << extractor.textObjects[wrapper.get()] << " "
                << Box(store->GetBoundingBox()) << " " << Key(keys[wrapper.get()]) << " "
                << StoreText(*store);
        } else {
            // The cast is unchecked: whatever is neither of the two kinds above is taken for a
            // PageElementWrapper, so a new kind of wrapper needs its own branch before this one. A
            // path can thus be listed as "table" with its geometry counts or as "element" with its
            // box alone.
            const auto& element = static_cast<const Core::PageElementWrapper&>(*wrapper);
            out << (element.element->GetType() == Core::PageElement::kVectorImage ? " element "
                                                                                  : " image ")
                << Box(element.GetBoundingBox());
        }
        out << "\n";
    }
    out << "vector wrappers " << vectorWrappers << "\n";
    for (size_t i = 0; i < groups.size(); ++i) {
        out << "map " << i << "\n";
        // The ids are those of the wrapper lines above, so a pool holding stores 4 and 7 ends in
        // "2 stores: 4 7". A map without keys still prints its "map" line, which keeps the
        // numbering in step with the groups.
        for (const auto& [key, pool] : groups[i]) {
            out << "  " << Key(key) << ": " << pool.size() << " stores:";
            for (const auto& store : pool)
                out << " " << store->id;
            out << "\n";
        }
    }
}

}  // namespace PdfcoreTool
