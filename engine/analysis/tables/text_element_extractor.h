#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/analysis/tables/element_wrapper.h"
#include "engine/analysis/tables/text_group_map.h"
#include "engine/base/geometry/matrix.h"
#include "engine/page/elements/page_element_visitor.h"

namespace Core {

class GraphicsParameters;
class SoftMask;
class TextObject;
class XObjectForm;

// Walks a page's elements for its text alone: every text object, also inside marked content,
// is grouped into stores of one map (all with id 0).
//
// Given a list to keep them in, it reads the text of form XObjects too: each text object of a
// form (and of the forms inside it) is copied, its runs placed on the page through the forms'
// matrices as they are drawn, and the copy grouped. The copies are for reading only (text,
// search, copy, conversion); the forms' content stays as it is, and the page's own text
// objects are the ones that editing changes.
class TextElementExtractor : public ElementsExtractor, public PageElementVisitor {
public:
    // Nested forms deeper than this are not read.
    static constexpr int kMaxFormDepth = 8;

    explicit TextElementExtractor(TextGroupMap* group,
                                  std::vector<std::unique_ptr<TextObject>>* formTexts = nullptr)
        : group_(group), formTexts_(formTexts) {}

    // The grouping has filed the store in the map already.
    void Add(std::shared_ptr<ElementWrapper>) override {}
    void VisitTextObject(TextObject& element) override;
    void VisitRasterImage(RasterImage& element) override;
    // The text of the soft mask the element is drawn through is read too (a heading drawn as
    // a shading through the shape of its letters, as TikZ fades text), as the peers read it.
    void VisitShadingImage(ShadingImage& element) override;
    void VisitInlineImage(InlineImage& element) override;
    void VisitVectorImage(VectorImage& element) override;

private:
    void ReadMaskText(const GraphicsParameters& params);
    // The form's text objects, drawn under the CTM.
    void ReadForm(const XObjectForm& form, const Math::Matrix& ctm);

    TextGroupMap* group_;
    std::vector<std::unique_ptr<TextObject>>* formTexts_;
    // Form space to page space of the form being read; the forms being read.
    Math::Matrix toPage_;
    int depth_ = 0;
    std::unordered_set<const XObjectForm*> reading_;
    std::unordered_set<const SoftMask*> masks_;
};

}  // namespace Core
