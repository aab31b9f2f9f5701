/*
 * Turns one page into a list of objects in ascending key order, ready to be exported one after
 * another. CollectPageObjects has the page's elements extracted, gathers the free text blocks and
 * passes both to CollectObjects. There the Add methods fill one shared map, keyed by place in the
 * drawing order, and the map is emptied into the list. Because emplace leaves a taken key alone,
 * the order of the Add calls decides which object wins.
 */
#include "convert/excel/excel_extractors.h"

#include <stdexcept>

#include "convert/excel/table_numbers.h"
#include "convert/preprocessing/page_transform.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/text/blocks/text_block.h"

namespace Converter::ExcelConverter {

// The pointers are used later without a null test, so the caller has to hand over existing
// extractors.
Extractors::Extractors(float unitFactor, std::shared_ptr<PageElementExtractor> pageElements,
                       std::shared_ptr<TextExtractor> text,
                       std::shared_ptr<RasterImageExtractor> raster,
                       std::shared_ptr<VectorImageExtractor> vector,
                       std::shared_ptr<ComplexImageExtractor> complex,
                       std::shared_ptr<TableExtractor> tables,
                       std::shared_ptr<ShadingImageExtractor> shadings)
    : unitFactor_(unitFactor),
      pageElements_(std::move(pageElements)),
      text_(std::move(text)),
      raster_(std::move(raster)),
      vector_(std::move(vector)),
      complex_(std::move(complex)),
      tables_(std::move(tables)),
      shadings_(std::move(shadings)) {}

Math::Matrix Extractors::GetPageTransform(Core::Page& page, float zoom) const {
    return Preprocessing::GetPageTransform(page, unitFactor_, zoom);
}

std::vector<std::shared_ptr<ExtractedObject>> Extractors::CollectPageObjects(
    PageData& page, const Math::Matrix& transform, Common::FileLocker& locker) {
    // Extract has to come before GetResult, which is read below for this page's elements.
    pageElements_->Extract(page);
    TextMap texts;
    // The set holds addresses into page.freeText, so that vector must not grow or shrink until the
    // objects are collected.
    MapTextItems(page.freeText, texts);
    return CollectObjects(pageElements_->GetResult(), texts, transform, *page.page, locker);
}

std::vector<std::shared_ptr<ExtractedObject>> Extractors::CollectObjects(
    const Preprocessing::ExtractionResult& result, const TextMap& texts,
    const Math::Matrix& transform, Core::Page& page, Common::FileLocker& locker) {
    ObjectMap objects;
    const int32_t rotation = page.GetRotate();
    // Text goes first: if a text range and a table both have key 7, the table's emplace does
    // nothing and the text stays.
    AddTextObjects(result, texts, transform, rotation, objects);
    AddTableObjects(result, transform, rotation, objects);
    AddRasterImages(result, transform, rotation, locker, objects);
    AddComplexImages(result, transform, rotation, locker, objects);
    AddVectorImages(result, transform, rotation, objects);
    AddShadingImages(result, transform, page, locker, objects);
    std::vector<std::shared_ptr<ExtractedObject>> list;
    list.reserve(objects.size());
    // A map walks its keys upward, so objects added at 9, 2 and 5 leave as 2, 5, 9. Moving them
    // out leaves null pointers in a map that ends with this call.
    for (auto& entry : objects)
        list.push_back(std::move(entry.second));
    return list;
}

void Extractors::AddTextObjects(const Preprocessing::ExtractionResult& result, const TextMap& texts,
                                const Math::Matrix& transform, int32_t rotation,
                                ObjectMap& objects) {
    // The set is sorted by address, not by place on the page. The order comes from range.orderKey
    // instead; which block is visited first matters just when two ranges carry the same key.
    for (const Core::TextBlock* block : texts) {
        // Declared outside the try so that the handler covers the splitting alone: an out_of_range
        // thrown by text_->Extract still leaves this method.
        std::vector<Preprocessing::TextRange> ranges;
        try {
            ranges = Preprocessing::SplitTextRanges(*block, result);
        } catch (const std::out_of_range&) {
            // A block without runs, or with one the page's drawing did not reach, has no place.
            continue;
        }
        for (const Preprocessing::TextRange& range : ranges) {
            // A null object takes no key, so a later kind may still fill it.
            if (auto object = text_->Extract(range, transform, rotation))
                objects.emplace(range.orderKey, std::move(object));
        }
    }
}

void Extractors::AddTableObjects(const Preprocessing::ExtractionResult& result,
                                 const Math::Matrix& transform, int32_t rotation,
                                 ObjectMap& objects) {
    for (const auto& [key, table] : result.tables) {
        std::shared_ptr<TableObject> object =
            tables_->CreateTableObject(*table, transform, rotation);
        // Done before the move below, after which object can no longer be relied on to hold the
        // table.
        ReadTableNumbers(*object);
        objects.emplace(key, std::move(object));
    }
}

void Extractors::AddRasterImages(const Preprocessing::ExtractionResult& result,
                                 const Math::Matrix& transform, int32_t rotation,
                                 Common::FileLocker& locker, ObjectMap& objects) {
    for (const auto& [key, element] : result.rasterImages) {
        if (auto object = raster_->Extract(*element, transform, rotation, locker))
            objects.emplace(key, std::move(object));
    }
}

void Extractors::AddComplexImages(const Preprocessing::ExtractionResult& result,
                                  const Math::Matrix& transform, int32_t rotation,
                                  Common::FileLocker& locker, ObjectMap& objects) {
    for (const auto& [key, group] : result.complexImages) {
        std::vector<Core::GraphicsObject*> elements;
        // The keys inside a group are dropped, as the whole group is placed at the group's own
        // key.
        for (const auto& entry : group.elements)
            elements.push_back(entry.second);
        if (auto object = complex_->Extract(elements, transform, rotation, locker))
            objects.emplace(key, std::move(object));
    }
}

void Extractors::AddVectorImages(const Preprocessing::ExtractionResult& result,
                                 const Math::Matrix& transform, int32_t rotation,
                                 ObjectMap& objects) {
    for (const auto& [key, element] : result.vectorImages) {
        if (auto object = vector_->Extract(*element, transform, rotation))
            objects.emplace(key, std::move(object));
    }
}

void Extractors::AddShadingImages(const Preprocessing::ExtractionResult& result,
                                  const Math::Matrix& transform, Core::Page& page,
                                  Common::FileLocker& locker, ObjectMap& objects) {
    // Shadings get the page itself where the other kinds get its rotation.
    for (const auto& [key, shading] : result.shadings) {
        if (auto object = shadings_->Extract(*shading, transform, page, locker))
            objects.emplace(key, std::move(object));
    }
}

void Extractors::MapTextItems(const std::vector<Core::TextBlock>& blocks, TextMap& texts) {
    for (const Core::TextBlock& block : blocks)
        texts.insert(&block);
}

}  // namespace Converter::ExcelConverter
