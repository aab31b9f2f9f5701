/*
 * Defines the extractors an Excel job works with and the class that runs them over a page.
 * Extractors is built with shared pointers; the matrix from GetPageTransform can be handed to
 * CollectPageObjects, which fills a map through the Add methods and returns its values. The
 * picture extractors yield null, and the Add methods put no null picture into the map. The getters
 * give out the held extractors themselves, not copies, so a change made through them is seen by
 * the next collection.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "convert/excel/excel_objects.h"
#include "convert/excel/excel_page_element_extractor.h"
#include "convert/excel/excel_table_extractor.h"
#include "convert/excel/excel_text_extractor.h"
#include "convert/page_context.h"
#include "engine/base/geometry/matrix.h"

namespace Common {
// A declaration is enough here, since these types appear just as references and pointers; code
// that calls into them needs their own headers.
class FileLocker;
}

namespace Core {
class GraphicsObject;
class Page;
class ShadingImage;
class TextBlock;
}  // namespace Core

namespace Converter::ExcelConverter {

// A workbook holds no pictures: the image extractors of the Excel job make nothing.
class RasterImageExtractor {
public:
    // Not virtual: a derived class handed in through the shared pointer would still yield null
    // from here. AddRasterImages tests for that null before it takes a key.
    std::shared_ptr<ExtractedObject> Extract(Core::GraphicsObject&, const Math::Matrix&, int32_t,
                                             Common::FileLocker&) const {
        return nullptr;
    }
};
class VectorImageExtractor {
public:
    std::shared_ptr<ExtractedObject> Extract(Core::GraphicsObject&, const Math::Matrix&,
                                             int32_t) const {
        return nullptr;
    }
};
class ComplexImageExtractor {
public:
    // Receives a whole group in one call, because a group can become one object at most.
    std::shared_ptr<ExtractedObject> Extract(const std::vector<Core::GraphicsObject*>&,
                                             const Math::Matrix&, int32_t,
                                             Common::FileLocker&) const {
        return nullptr;
    }
};
class ShadingImageExtractor {
public:
    std::shared_ptr<ExtractedObject> Extract(Core::ShadingImage&, const Math::Matrix&, Core::Page&,
                                             Common::FileLocker&) const {
        return nullptr;
    }
};

// The extractors of one Excel job and the collection of a page's objects in drawing order:
// text, then tables, then the (empty) pictures, the first object at a key keeping it.
class Extractors {
public:
    using ObjectMap = std::map<int32_t, std::shared_ptr<ExtractedObject>>;
    using TextMap = std::set<const Core::TextBlock*>;

    Extractors(float unitFactor, std::shared_ptr<PageElementExtractor> pageElements,
               std::shared_ptr<TextExtractor> text, std::shared_ptr<RasterImageExtractor> raster,
               std::shared_ptr<VectorImageExtractor> vector,
               std::shared_ptr<ComplexImageExtractor> complex,
               std::shared_ptr<TableExtractor> tables,
               std::shared_ptr<ShadingImageExtractor> shadings);

    // Centimetres from the page's upper left corner as it is shown, y downward.
    Math::Matrix GetPageTransform(Core::Page& page, float zoom) const;
    // The page's objects in drawing order.
    std::vector<std::shared_ptr<ExtractedObject>> CollectPageObjects(PageData& page,
                                                                     const Math::Matrix& transform,
                                                                     Common::FileLocker& locker);
    // Works on results already at hand: it does not run the page element extractor, and texts may
    // hold blocks from elsewhere than page.freeText. The result, transform and page have to belong
    // together.
    std::vector<std::shared_ptr<ExtractedObject>> CollectObjects(
        const Preprocessing::ExtractionResult& result, const TextMap& texts,
        const Math::Matrix& transform, Core::Page& page, Common::FileLocker& locker);

    // One block may give several objects, one for each range, placed at the range's own key.
    void AddTextObjects(const Preprocessing::ExtractionResult& result, const TextMap& texts,
                        const Math::Matrix& transform, int32_t rotation, ObjectMap& objects);
    // Tables are stored without the null test the other kinds have, so CreateTableObject has to
    // return an object.
    void AddTableObjects(const Preprocessing::ExtractionResult& result,
                         const Math::Matrix& transform, int32_t rotation, ObjectMap& objects);
    void AddRasterImages(const Preprocessing::ExtractionResult& result,
                         const Math::Matrix& transform, int32_t rotation,
                         Common::FileLocker& locker, ObjectMap& objects);
    void AddComplexImages(const Preprocessing::ExtractionResult& result,
                          const Math::Matrix& transform, int32_t rotation,
                          Common::FileLocker& locker, ObjectMap& objects);
    void AddVectorImages(const Preprocessing::ExtractionResult& result,
                         const Math::Matrix& transform, int32_t rotation, ObjectMap& objects);
    void AddShadingImages(const Preprocessing::ExtractionResult& result,
                          const Math::Matrix& transform, Core::Page& page,
                          Common::FileLocker& locker, ObjectMap& objects);
    // Adds to texts without clearing it, so the blocks of several vectors can be gathered; those
    // vectors must outlive the use of the set.
    static void MapTextItems(const std::vector<Core::TextBlock>& blocks, TextMap& texts);

    float GetUnitFactor() const noexcept { return unitFactor_; }
    // Returned by reference, without taking a new share: copy the pointer to keep the extractor
    // beyond this object's life.
    const std::shared_ptr<PageElementExtractor>& GetPageElementExtractor() const noexcept {
        return pageElements_;
    }
    const std::shared_ptr<TextExtractor>& GetTextExtractor() const noexcept { return text_; }
    const std::shared_ptr<TableExtractor>& GetTableExtractor() const noexcept { return tables_; }

private:
    float unitFactor_;
    // Carries the elements found between the two calls in CollectPageObjects, so one Extractors
    // object handles one page at a time.
    std::shared_ptr<PageElementExtractor> pageElements_;
    std::shared_ptr<TextExtractor> text_;
    std::shared_ptr<RasterImageExtractor> raster_;
    std::shared_ptr<VectorImageExtractor> vector_;
    std::shared_ptr<ComplexImageExtractor> complex_;
    std::shared_ptr<TableExtractor> tables_;
    std::shared_ptr<ShadingImageExtractor> shadings_;
};

}  // namespace Converter::ExcelConverter
