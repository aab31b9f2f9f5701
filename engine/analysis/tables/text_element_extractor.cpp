/*
 * Gathers a page's text into one group map, going down into forms and soft masks when there is a
 * list for the copies. ReadForm sets the matrix and depth and sends the form's content back
 * through the same visit methods, so nested forms recurse. The depth tells the page's own text,
 * grouped as it is, from form text, which is copied first.
 */
#include "engine/analysis/tables/text_element_extractor.h"

#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/shading_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/soft_mask.h"

namespace Core {

void TextElementExtractor::VisitTextObject(TextObject& element) {
    if (depth_ == 0) {
        GroupTextObject(*this, element, *group_, 0);
        return;
    }
    // Depth is above 0 only inside ReadForm, whose callers have checked that formTexts_ is set.
    auto copy = std::make_unique<TextObject>(element.GetClipping());
    copy->SetReadOnly(true);
    for (const std::unique_ptr<CPhrase>& run : element.GetRuns()) {
        auto placed = std::make_unique<CPhrase>(*run);
        placed->SetTextObject(copy.get());
        placed->params.ctm = run->params.ctm * toPage_;
        // The geometry is refreshed after the matrix changes, and both before grouping, which
        // needs page positions.
        placed->RefreshGeometry();
        copy->Append(std::move(placed));
    }
    GroupTextObject(*this, *copy, *group_, 0);
    // Moving the pointer leaves the copy at its address, so the list keeps alive what was grouped.
    formTexts_->push_back(std::move(copy));
}

void TextElementExtractor::VisitRasterImage(RasterImage& element) {
    ReadMaskText(element.params);
    if (formTexts_ == nullptr || depth_ >= kMaxFormDepth)
        return;
    const auto* form = dynamic_cast<const XObjectForm*>(element.GetXObject().get());
    if (form != nullptr)
        ReadForm(*form, element.params.ctm);
}

void TextElementExtractor::VisitShadingImage(ShadingImage& element) {
    ReadMaskText(element.params);
}

void TextElementExtractor::VisitInlineImage(InlineImage& element) {
    ReadMaskText(element.params);
}

void TextElementExtractor::VisitVectorImage(VectorImage& element) {
    ReadMaskText(element.params);
}

void TextElementExtractor::ReadMaskText(const GraphicsParameters& params) {
    if (formTexts_ == nullptr || depth_ >= kMaxFormDepth || params.softMask == nullptr)
        return;
    // Each mask once, however many elements are drawn through it.
    const SoftMask& mask = *params.softMask;
    const auto* form = dynamic_cast<const XObjectForm*>(mask.group.get());
    // Masks stay in the set for good, whereas a form drawn twice is read at both places.
    if (form != nullptr && masks_.insert(&mask).second)
        ReadForm(*form, mask.matrix);
}

void TextElementExtractor::ReadForm(const XObjectForm& form, const Math::Matrix& ctm) {
    // A form already being read is refused, which ends a form that draws itself.
    if (form.GetContent() == nullptr || !reading_.insert(&form).second)
        return;
    // Drawn as the form's matrix, then the CTM at the Do.
    const Math::Matrix outer = toPage_;
    toPage_ = form.matrix * ctm;
    // A form drawn 10 to the right inside one drawn 100 to the right lands at 110.
    if (depth_ > 0)
        toPage_ = toPage_ * outer;
    ++depth_;
    try {
        form.GetContent()->Accept(*this);
    } catch (...) {
        // Without this, later page text would be taken for form text.
        --depth_;
        toPage_ = outer;
        reading_.erase(&form);
        throw;
    }
    --depth_;
    toPage_ = outer;
    reading_.erase(&form);
}

}  // namespace Core
