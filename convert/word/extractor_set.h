#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "convert/page_context.h"
#include "convert/word/extracted_object.h"
#include "convert/word/page_element_extractors.h"
#include "convert/word/table_extractor.h"
#include "convert/word/text_extractor.h"
#include "engine/base/geometry/matrix.h"

namespace Common {
class FileLocker;
}

namespace Core {
class Page;
class TextBlock;
}  // namespace Core

namespace Converter::WordConverter {

// The extractors of one Word conversion and the making of a page's object list: the page's
// elements, or those of the headers, footers and backgrounds that apply to it, collected and
// numbered in drawing order, then texts, tables, images, image groups, drawings and shadings
// each turned into objects, which stand in the order of their numbers (equal numbers in that
// order of kinds).
class ExtractorSet {
public:
    using ObjectList = std::vector<std::shared_ptr<ExtractedObject>>;
    using ColontitlePairs = std::vector<Preprocessing::PageElementExtractor::HeaderFooterPair>;

    ExtractorSet(std::shared_ptr<PageElementExtractor> elements,
                 std::shared_ptr<TextExtractor> text, std::shared_ptr<RasterImageExtractor> raster,
                 std::shared_ptr<VectorImageExtractor> vector,
                 std::shared_ptr<ComplexImageExtractor> complex,
                 std::shared_ptr<TableExtractor> tables,
                 std::shared_ptr<ShadingImageExtractor> shadings);
    // The conversion's set over the document, its text extractor reading the fonts.
    static std::unique_ptr<ExtractorSet> Create(Core::Document* document,
                                                std::shared_ptr<FontMapper> fonts);

    // The headers, footers and backgrounds of the document that apply to the page (of the
    // zero-based index), each with the pages of its content.
    static ColontitlePairs SelectColontitles(Core::Document& document, int32_t pageIndex);

    // Centimetres from the shown page's upper left corner, y downward, times the page scale.
    Math::Matrix GetPageMatrix(Core::Page& page, float scale) const;

    ObjectList ExtractPage(PageData& item, const Math::Matrix& page, Common::FileLocker& locker);
    ObjectList ExtractColontitles(Core::Page& page, const ColontitlePairs& pairs,
                                  const Math::Matrix& matrix, Common::FileLocker& locker);
    ObjectList RunExtractors(const Preprocessing::ExtractionResult& result,
                             const std::vector<const Core::TextBlock*>& blocks,
                             const Math::Matrix& matrix, Core::Page& page,
                             Common::FileLocker& locker);

    float GetCmPerPoint() const noexcept { return cmPerPoint_; }
    const std::shared_ptr<PageElementExtractor>& GetPageElementExtractor() const noexcept {
        return elements_;
    }

private:
    using ObjectMap = std::multimap<int32_t, std::shared_ptr<ExtractedObject>>;

    void ExtractTexts(const Preprocessing::ExtractionResult& result,
                      const std::vector<const Core::TextBlock*>& blocks, const Math::Matrix& matrix,
                      int32_t rotation, Common::FileLocker& locker, ObjectMap& objects);

    float cmPerPoint_ = 0.0352777f;
    std::shared_ptr<PageElementExtractor> elements_;
    std::shared_ptr<TextExtractor> text_;
    std::shared_ptr<RasterImageExtractor> raster_;
    std::shared_ptr<VectorImageExtractor> vector_;
    std::shared_ptr<ComplexImageExtractor> complex_;
    std::shared_ptr<TableExtractor> tables_;
    std::shared_ptr<ShadingImageExtractor> shadings_;
};

}  // namespace Converter::WordConverter
