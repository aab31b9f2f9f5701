#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "convert/page_context.h"
#include "convert/preprocessing/text_range.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/page/elements/page_element_visitor.h"

namespace Core {
class GraphicsObject;
class Page;
class ShadingImage;
class Table;
}  // namespace Core

namespace Converter::Preprocessing {

// Elements of the page by their place in the drawing order.
using ElementGroup = std::map<int32_t, Core::GraphicsObject*>;

// Elements of one area, drawn together as one picture.
struct ComplexImageGroup {
    ElementGroup elements;
    // In page space.
    Math::Rectangle rectangle;
    // The earliest of its elements.
    int32_t orderKey = 0;
};

// What the converters make of a page, each element under its place in the drawing order (its
// order key). The first element filed under a key keeps it.
struct ExtractionResult {
    std::map<const Core::CPhrase*, int32_t> phraseOrder;
    std::map<int32_t, ComplexImageGroup> complexImages;
    std::map<int32_t, Core::GraphicsObject*> rasterImages;
    std::map<int32_t, Core::GraphicsObject*> vectorImages;
    std::map<int32_t, std::shared_ptr<Core::Table>> tables;
    std::map<int32_t, Core::ShadingImage*> shadings;
};

// Numbers every shading, image, path and run of a page in drawing order and files them for
// the converters: runs by address (a text object later stands where its earliest run was
// drawn), each recognised table at its anchor path, shadings alone, and images and paths in
// runs of consecutive elements, which each converter's ResolveGroups turns into single
// pictures, single paths and areas drawn as one. Paths with a blend mode or a clip go with the
// images; plain paths form runs of their own. One extractor serves a whole job: every
// extraction starts afresh. The elements filed are borrowed from the content visited.
class PageElementExtractor : public Core::PageElementVisitor {
public:
    // A list of page elements that a header, footer or background draws, and the page of its
    // content (may be null).
    using HeaderFooterPair = std::pair<Core::Page*, std::vector<Core::GraphicsObject*>>;

    // Groups up to these sizes are resolved whole.
    static constexpr uint32_t kMixedGroupLimit = 10;
    static constexpr uint32_t kVectorGroupLimit = 100;
    // Grown by this on every side, elements whose boxes meet form one area.
    static constexpr double kClusterMargin = 2.0;

    PageElementExtractor() = default;
    virtual ~PageElementExtractor() = default;
    PageElementExtractor(const PageElementExtractor&) = delete;
    PageElementExtractor& operator=(const PageElementExtractor&) = delete;

    // The page's collected elements, under its content lock.
    void Extract(PageData& page);
    // The header, footer and background content of a page: each pair's elements, then its
    // page's content under that page's lock.
    virtual void ExtractHeaderFooter(const std::vector<HeaderFooterPair>& pairs);

    const ExtractionResult& GetResult() const noexcept { return result_; }
    ExtractionResult& GetResult() noexcept { return result_; }
    // The runs of images and marked paths, and of plain paths, as the hook sees them.
    const std::vector<ElementGroup>& GetMixedGroups() const noexcept { return mixedGroups_; }
    const std::vector<ElementGroup>& GetVectorGroups() const noexcept { return vectorGroups_; }

    void VisitShadingImage(Core::ShadingImage& element) override;
    void VisitRasterImage(Core::RasterImage& element) override;
    void VisitInlineImage(Core::InlineImage& element) override;
    void VisitVectorImage(Core::VectorImage& element) override;
    void VisitTextObject(Core::TextObject& element) override;
    void VisitPhrase(Core::CPhrase& element) override;

    // Groups of up to `limit` elements go to the handler whole; a larger one is cut into areas
    // of elements whose grown boxes meet, and an area larger than the limit is drawn as one.
    void ResolveGroupList(std::vector<ElementGroup>& groups, uint32_t limit,
                          const std::function<void(ElementGroup&)>& handler);
    // A group with a blend mode is drawn as one; otherwise clipped paths alone each, the other
    // paths and images singly.
    void ResolveMixedGroup(ElementGroup& group);
    void CollectVectorGroup(ElementGroup& group);

    // The areas of the group: each element's box grown by the margin, merged while any two
    // meet, keyed by their earliest element.
    static std::map<int32_t, ComplexImageGroup> ClusterGroup(const ElementGroup& group);

protected:
    // Called once at the end of each extraction, with every group non-empty.
    virtual void ResolveGroups() = 0;

    std::vector<ElementGroup>& MixedGroups() noexcept { return mixedGroups_; }
    std::vector<ElementGroup>& VectorGroups() noexcept { return vectorGroups_; }

private:
    void Reset();
    int32_t TakeKey() { return orderCounter_++; }
    static void CloseGroup(std::vector<ElementGroup>& groups);
    static void DropEmptyLast(std::vector<ElementGroup>& groups);
    // Whether the path draws a recognised table; files the table at its anchor.
    bool IsTablePath(const Core::VectorImage& element, int32_t key);
    void EndExtraction();

    int32_t orderCounter_ = 0;
    ExtractionResult result_;
    std::vector<ElementGroup> mixedGroups_;
    std::vector<ElementGroup> vectorGroups_;
    PageData* pageData_ = nullptr;
};

// The block as one range at its earliest-drawn run; std::out_of_range when one of its runs
// has no order key.
std::vector<TextRange> SplitTextRanges(const Core::TextBlock& block,
                                       const ExtractionResult& result);
// Cuts ranges where the text leaves a wide gap: past half the last glyph's width of the run
// before, or, after a word, past one and a half times the first glyph's width of the next.
void SplitAtGaps(std::vector<TextRange>& ranges, const ExtractionResult& result);

}  // namespace Converter::Preprocessing
