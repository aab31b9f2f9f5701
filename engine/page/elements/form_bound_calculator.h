#pragma once

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/page/elements/page_element_visitor.h"

namespace Core {

class PageElement;
class ShadingImage;
class XObjectForm;

// Measures what a form's content paints: the union of the boxes of its images, paths, text
// objects and shadings, nested forms measured by their own content, searched through
// marked-content groups. A shading without a box of its own fills its clip within the form's box.
class FormBoundCalculator : public PageElementVisitor {
public:
    FormBoundCalculator() = default;

    // Visits the form's content and stores the painted extent, within the form's box, mapped
    // by the form's matrix and then `matrix`, in `out`; true when anything was found there.
    bool ComputeFormBounds(const XObjectForm& form, const Math::Matrix& matrix,
                           Math::Rectangle& out);
    const Math::Rectangle& GetBounds() const noexcept { return bounds; }

    // The children by their kind codes, so that every painting kind adds its box: images,
    // inline images, paths, shadings and text objects; images of forms through their content;
    // sequences and marked-content groups are searched; runs add nothing (a text object is
    // measured as a whole), nor do marked points.
    void VisitSequence(PageElementSequence& element) override;
    void VisitRasterImage(RasterImage& element) override;
    void VisitInlineImage(InlineImage& element) override;
    void VisitTextObject(TextObject& element) override;
    void VisitPhrase(CPhrase& element) override;

    bool first = true;
    Math::Rectangle bounds;

private:
    void Add(const Math::Rectangle& box);
    void AddElement(const PageElement& element);
    void AddShading(const ShadingImage& element);
    // Forms inside forms stop at this depth.
    int32_t depth_ = 0;
    // The box of the form being measured, while its content is visited.
    const Math::Rectangle* formBox_ = nullptr;
};

}  // namespace Core
