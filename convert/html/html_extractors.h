#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "convert/html/html_images.h"
#include "convert/html/html_objects.h"
#include "convert/html/html_page_element_extractor.h"
#include "convert/html/html_table_extractor.h"
#include "convert/html/html_text_extractor.h"
#include "convert/page_context.h"
#include "engine/base/geometry/matrix.h"

namespace Core {
class Page;
class TextBlock;
}  // namespace Core

namespace Converter::HtmlConverter {

using ObjectList = std::vector<std::shared_ptr<ExtractedObject>>;

// The extractors of one HTML job and the collection of a page's objects in drawing order, the
// order in which the browser stacks them: text, then tables, then the pictures of images,
// groups, paths and shadings; the first object at a key keeps it.
class Extractors {
public:
    using ObjectMap = std::map<int32_t, std::shared_ptr<ExtractedObject>>;
    using TextMap = std::set<const Core::TextBlock*>;
    using HeaderFooterPair = Preprocessing::PageElementExtractor::HeaderFooterPair;

    Extractors(float unitFactor, std::shared_ptr<PageElementExtractor> pageElements,
               std::shared_ptr<TextExtractor> text, std::shared_ptr<RasterImageExtractor> raster,
               std::shared_ptr<VectorImageExtractor> vector,
               std::shared_ptr<ComplexImageExtractor> complex,
               std::shared_ptr<TableExtractor> tables,
               std::shared_ptr<ShadingImageExtractor> shadings);

    // Inches from the page's upper left corner as it is shown, y downward.
    Math::Matrix GetPageTransform(Core::Page& page, float zoom) const;
    // The page's own objects; the caller holds the page's content lock.
    ObjectList CollectPageObjects(PageData& page, const Math::Matrix& transform);
    // The objects of the headers, footers and backgrounds drawn on `page`: each pair's elements
    // and the text of its page, read under that page's content lock.
    ObjectList CollectHeaderFooterObjects(Core::Page& page,
                                          const std::vector<HeaderFooterPair>& pairs,
                                          const Math::Matrix& transform);
    ObjectList CollectObjects(const Preprocessing::ExtractionResult& result, const TextMap& texts,
                              const Math::Matrix& transform, Core::Page& page);

    void AddTextObjects(const Preprocessing::ExtractionResult& result, const TextMap& texts,
                        const Math::Matrix& transform, int32_t rotation, ObjectMap& objects);
    void AddTableObjects(const Preprocessing::ExtractionResult& result,
                         const Math::Matrix& transform, int32_t rotation, ObjectMap& objects);
    void AddRasterImages(const Preprocessing::ExtractionResult& result,
                         const Math::Matrix& transform, int32_t rotation, ObjectMap& objects);
    void AddComplexImages(const Preprocessing::ExtractionResult& result,
                          const Math::Matrix& transform, int32_t rotation, ObjectMap& objects);
    void AddVectorImages(const Preprocessing::ExtractionResult& result,
                         const Math::Matrix& transform, int32_t rotation, ObjectMap& objects);
    void AddShadingImages(const Preprocessing::ExtractionResult& result,
                          const Math::Matrix& transform, Core::Page& page, ObjectMap& objects);
    static void MapTextItems(const std::vector<Core::TextBlock>& blocks, TextMap& texts);

    float GetUnitFactor() const noexcept { return unitFactor_; }

private:
    float unitFactor_;
    std::shared_ptr<PageElementExtractor> pageElements_;
    std::shared_ptr<TextExtractor> text_;
    std::shared_ptr<RasterImageExtractor> raster_;
    std::shared_ptr<VectorImageExtractor> vector_;
    std::shared_ptr<ComplexImageExtractor> complex_;
    std::shared_ptr<TableExtractor> tables_;
    std::shared_ptr<ShadingImageExtractor> shadings_;
};

}  // namespace Converter::HtmlConverter
