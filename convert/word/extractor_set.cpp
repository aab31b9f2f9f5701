/*
 * Turns the content of a page, or the headers and footers that apply to it, into one list of Word
 * objects in drawing order. Both entry points first let the page element extractor sort the
 * elements into kinds, then gather pointers to the text blocks and hand both to RunExtractors.
 * There each kind goes through its own extractor into a multimap keyed by drawing order, which is
 * finally flattened into the list. The element extractor is shared state: its result belongs to
 * the latest extraction, so it is read straight after that call.
 */
#include "convert/word/extractor_set.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <unordered_set>

#include "convert/preprocessing/page_transform.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::WordConverter {

ExtractorSet::ExtractorSet(std::shared_ptr<PageElementExtractor> elements,
                           std::shared_ptr<TextExtractor> text,
                           std::shared_ptr<RasterImageExtractor> raster,
                           std::shared_ptr<VectorImageExtractor> vector,
                           std::shared_ptr<ComplexImageExtractor> complex,
                           std::shared_ptr<TableExtractor> tables,
                           std::shared_ptr<ShadingImageExtractor> shadings)
    : elements_(std::move(elements)),
      text_(std::move(text)),
      raster_(std::move(raster)),
      vector_(std::move(vector)),
      complex_(std::move(complex)),
      tables_(std::move(tables)),
      shadings_(std::move(shadings)) {}

std::unique_ptr<ExtractorSet> ExtractorSet::Create(Core::Document* document,
                                                   std::shared_ptr<FontMapper> fonts) {
    // The table extractor gets this same text extractor, so text in cells and free text go through
    // one font mapper.
    auto text = std::make_shared<TextExtractor>(std::move(fonts));
    return std::make_unique<ExtractorSet>(
        std::make_shared<PageElementExtractor>(), text,
        std::make_shared<RasterImageExtractor>(document), std::make_shared<VectorImageExtractor>(),
        std::make_shared<ComplexImageExtractor>(), std::make_shared<TableExtractor>(text),
        std::make_shared<ShadingImageExtractor>());
}

// Gives one pair for each content page of each set that applies. A set with two pages and three
// graphics objects gives two pairs, each with all three objects; a set without pages gives none,
// whatever elements it has. A document without a colontitle manager gives an empty list.
ExtractorSet::ColontitlePairs ExtractorSet::SelectColontitles(Core::Document& document,
                                                              int32_t pageIndex) {
    ColontitlePairs pairs;
    Core::CoreColontitleMng* manager = document.GetColontitleManager();
    if (manager == nullptr)
        return pairs;
    // A set applies when it is meant for all pages or when its kind equals this page's code;
    // several sets can apply to one page.
    const int32_t selector = Core::ColontitlePageCode(pageIndex);
    for (Core::Colontitle* set : manager->GetColontitles()) {
        if (set->GetKind() != Core::AllPages && set->GetKind() != selector)
            continue;
        std::vector<Core::GraphicsObject*> elements;
        for (Core::PageElement* element : set->GetElements()) {
            // Elements that are not graphics objects fail the cast and are left out of the pairs.
            if (auto* graphic = dynamic_cast<Core::GraphicsObject*>(element))
                elements.push_back(graphic);
        }
        for (Core::Page* content : set->GetPages())
            pairs.emplace_back(content, elements);
    }
    return pairs;
}

// With the factor 0.0352777, a length of 72 points becomes about 2.54 cm at scale 1.
Math::Matrix ExtractorSet::GetPageMatrix(Core::Page& page, float scale) const {
    return Preprocessing::GetPageTransform(page, cmPerPoint_, scale);
}

ExtractorSet::ObjectList ExtractorSet::ExtractPage(PageData& item, const Math::Matrix& page,
                                                   Common::FileLocker& locker) {
    elements_->Extract(item);
    // These pointers lead into item.freeText, which must stay unchanged until RunExtractors
    // returns.
    std::vector<const Core::TextBlock*> blocks;
    for (const Core::TextBlock& block : item.freeText)
        blocks.push_back(&block);
    return RunExtractors(elements_->GetResult(), blocks, page, *item.page, locker);
}

// The content comes from other pages, but the matrix and the rotation are those of the page being
// converted, since that is where the objects will stand.
ExtractorSet::ObjectList ExtractorSet::ExtractColontitles(Core::Page& page,
                                                          const ColontitlePairs& pairs,
                                                          const Math::Matrix& matrix,
                                                          Common::FileLocker& locker) {
    elements_->ExtractHeaderFooter(pairs);
    std::vector<const Core::TextBlock*> blocks;
    for (const auto& [content, elements] : pairs) {
        // Text blocks are not built here: a content page whose blocks are not built yet adds no
        // text, though its pair has already gone to the element extractor.
        if (content == nullptr || !content->AreTextBlocksBuilt())
            continue;
        for (const Core::TextBlock& block : content->GetTextBlocks())
            blocks.push_back(&block);
    }
    return RunExtractors(elements_->GetResult(), blocks, matrix, page, locker);
}

void ExtractorSet::ExtractTexts(const Preprocessing::ExtractionResult& result,
                                const std::vector<const Core::TextBlock*>& blocks,
                                const Math::Matrix& matrix, int32_t rotation,
                                Common::FileLocker& locker, ObjectMap& objects) {
    // A delimiter TeX sets in pieces is one picture, and the pieces leave the lines of text
    // they were read with (a matrix's rows beside its parentheses).
    std::unordered_set<const Core::CPhrase*> pieces;
    // All stacks are collected before the blocks are walked, so a piece leaves its line whichever
    // block holds it.
    for (const std::vector<Core::CPhrase*>& stack : TallGlyphExtractor::FindStacks(blocks)) {
        // The picture takes the place of its earliest drawn piece: pieces numbered 14, 12 and 13
        // give key 12. Pieces without a number do not count, and INT32_MAX left over means that no
        // piece had one.
        int32_t key = INT32_MAX;
        for (Core::CPhrase* run : stack) {
            pieces.insert(run);
            const auto order = result.phraseOrder.find(run);
            if (order != result.phraseOrder.end())
                key = std::min(key, order->second);
        }
        if (key == INT32_MAX)
            continue;
        if (auto picture = TallGlyphExtractor().Extract(stack, matrix, rotation, locker))
            objects.emplace(key, std::move(picture));
    }
    for (const Core::TextBlock* block : blocks) {
        std::vector<Preprocessing::TextRange> ranges;
        // Only out_of_range skips a block; another exception leaves the whole extraction.
        try {
            ranges = Preprocessing::SplitTextRanges(*block, result);
        } catch (const std::out_of_range&) {
            // A block without runs, or with one the drawing did not reach, has no place.
            continue;
        }
        for (const Preprocessing::TextRange& whole : ranges) {
            // Taking the pieces out can leave several ranges or none, and each one left is placed
            // by its own order key.
            for (const Preprocessing::TextRange& range :
                 TallGlyphExtractor::WithoutRuns(whole, pieces, result)) {
                // A range taken here is not written as text as well, even when no picture comes of
                // it.
                if (TallGlyphExtractor::Takes(range)) {
                    if (auto picture =
                            TallGlyphExtractor().Extract(range, matrix, rotation, locker))
                        objects.emplace(range.orderKey, std::move(picture));
                    continue;
                }
                objects.emplace(range.orderKey, text_->Extract(range, matrix, rotation));
            }
        }
    }
}

ExtractorSet::ObjectList ExtractorSet::RunExtractors(
    const Preprocessing::ExtractionResult& result,
    const std::vector<const Core::TextBlock*>& blocks, const Math::Matrix& matrix, Core::Page& page,
    Common::FileLocker& locker) {
    // A multimap keeps objects with equal keys in the order they were put in, so the sequence of
    // the steps below decides ties. Text at 3, a table at 3 and an image at 1 come out as image,
    // text, table. Moving a step changes which object follows which.
    ObjectMap objects;
    const int32_t rotation = page.GetRotate();
    // An extractor may return null for an element it makes nothing of; such results are dropped
    // here so that they do not reach the list.
    const auto keep = [&objects](int32_t key, std::shared_ptr<ExtractedObject> object) {
        if (object != nullptr)
            objects.emplace(key, std::move(object));
    };
    ExtractTexts(result, blocks, matrix, rotation, locker, objects);
    for (const auto& [key, table] : result.tables)
        keep(key, tables_->Extract(*table, matrix, rotation));
    for (const auto& [key, element] : result.rasterImages)
        keep(key, raster_->Extract(*element, matrix, rotation, locker));
    // A group becomes a single object under the group's own key; its members are passed on in the
    // order the group holds them.
    for (const auto& [key, group] : result.complexImages) {
        std::vector<Core::GraphicsObject*> elements;
        for (const auto& entry : group.elements)
            elements.push_back(entry.second);
        keep(key, complex_->Extract(elements, matrix, rotation, locker));
    }
    for (const auto& [key, element] : result.vectorImages)
        keep(key, vector_->Extract(*element, matrix, rotation));
    for (const auto& [key, shading] : result.shadings)
        keep(key, shadings_->Extract(*shading, matrix, page, locker));
    ObjectList list;
    list.reserve(objects.size());
    // The map is walked by ascending key, which gives the drawing order; its pointers are moved
    // out because it is discarded afterwards.
    for (auto& entry : objects)
        list.push_back(std::move(entry.second));
    return list;
}

}  // namespace Converter::WordConverter
