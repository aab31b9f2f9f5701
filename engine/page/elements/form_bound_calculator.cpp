/*
 * Walks a form's content, unites the boxes of what it paints, cuts the union to the form's box and
 * maps it through the matrices. ComputeFormBounds sets formBox_ for the walk, VisitSequence sends
 * each child on by its kind, and the boxes found end up in Add. Nothing here resets the union, so
 * a calculator measures one form, and a nested form gets a calculator of its own.
 */
#include "engine/page/elements/form_bound_calculator.h"

#include "engine/page/elements/clipping.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/shading_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"

namespace Core {

void FormBoundCalculator::Add(const Math::Rectangle& box) {
    // The first box replaces the default rectangle, so the result does not depend on how Unite
    // treats an empty one.
    if (first) {
        bounds = box;
        first = false;
    } else {
        bounds.Unite(box);
    }
}

void FormBoundCalculator::AddElement(const PageElement& element) {
    Add(element.GetBoundingBox());
}

void FormBoundCalculator::VisitSequence(PageElementSequence& element) {
    for (const std::unique_ptr<PageElement>& child : element.GetChildren()) {
        // The casts below are unchecked: the kind a child reports must match its class.
        switch (child->GetType()) {
            case PageElement::kSequence:
            case PageElement::kMarkedSequence:
            case PageElement::kMarkedSequenceWithProperties:
                VisitSequence(static_cast<PageElementSequence&>(*child));
                break;
            case PageElement::kRasterImage:
                VisitRasterImage(static_cast<RasterImage&>(*child));
                break;
            case PageElement::kShadingImage:
                AddShading(static_cast<const ShadingImage&>(*child));
                break;
            case PageElement::kVectorImage:
            case PageElement::kInlineImage:
            case PageElement::kTextObject:
                AddElement(*child);
                break;
            default:
                break;
        }
    }
}

void FormBoundCalculator::AddShading(const ShadingImage& element) {
    Math::Rectangle box = element.GetBoundingBox();
    if (!box.IsEmpty()) {
        Add(box);
        return;
    }
    // A shading of no extent of its own paints the whole clip: the clip path in force, within
    // the form's box (slide makers draw their bars and balls so, one "sh" to a form).
    const Math::Rectangle clip = element.params.clipping != nullptr
                                     ? element.params.clipping->GetBoundingBox()
                                     : Math::Rectangle();
    // Without a form's box the clip alone gives the extent; with neither, the shading adds
    // nothing.
    if (formBox_ == nullptr || formBox_->IsEmpty()) {
        if (!clip.IsEmpty())
            Add(clip);
        return;
    }
    box = *formBox_;
    // An empty clip box sets no limit, but a clip that misses the form's box leaves nothing
    // painted. A form from 0 to 100 and a clip from 50 to 150 give 50 to 100.
    if (!clip.IsEmpty() && !box.Intersect(clip))
        return;
    Add(box);
}

void FormBoundCalculator::VisitRasterImage(RasterImage& element) {
    const std::shared_ptr<XObject>& object = element.GetXObject();
    if (object != nullptr && object->GetSubtype() == XObject::kForm) {
        // Ends the recursion when forms contain each other; a form met at the limit adds no box.
        if (depth_ >= DrawContext::kMaxNesting)
            return;
        FormBoundCalculator nested;
        nested.depth_ = depth_ + 1;
        Math::Rectangle box;
        // The image's CTM brings the nested box into the space of the content being walked, where
        // it can be united with its siblings.
        if (nested.ComputeFormBounds(static_cast<const XObjectForm&>(*object), element.params.ctm,
                                     box))
            Add(box);
        return;
    }
    AddElement(element);
}

void FormBoundCalculator::VisitInlineImage(InlineImage& element) {
    AddElement(element);
}

void FormBoundCalculator::VisitTextObject(TextObject& element) {
    AddElement(element);
}

void FormBoundCalculator::VisitPhrase(CPhrase&) {}

bool FormBoundCalculator::ComputeFormBounds(const XObjectForm& form, const Math::Matrix& matrix,
                                            Math::Rectangle& out) {
    formBox_ = &form.GetBBox();
    if (form.content != nullptr)
        VisitSequence(*form.content);
    formBox_ = nullptr;
    // Nothing is painted beyond the form's box: a slide placed as a form keeps content far
    // beyond its edges for later slides.
    if (!first && !form.GetBBox().IsEmpty() && !bounds.Intersect(form.GetBBox()))
        return false;
    // Through the corners, so that a rotated form gets its true extent.
    Math::Tetragon corners(bounds);
    (form.matrix * matrix).TransformTetragon(corners);
    // Written even when nothing was found, so the caller must go by the result and not by the
    // rectangle.
    out = corners.GetBoundingRectangle();
    return !first;
}

}  // namespace Core
