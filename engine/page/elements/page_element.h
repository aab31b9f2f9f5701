#pragma once

#include <cstdint>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/page/elements/draw_context.h"

namespace Core {

class ContentWriteContext;
class EditablePageElementVisitor;
class OutputBuffer;
class PageElementVisitor;
class PageResources;
class PDFFile;

// One element of page content: something painted or a marked-content mark. Points and
// rectangles are in the space of the content that holds the element (page space for page
// content, form space in a form).
class PageElement {
public:
    // The kind codes of GetType.
    enum Kind : int32_t {
        kSequence = 0,
        kPhrase = 1,
        kTextObject = 2,
        kMarkedPoint = 3,
        kMarkedPointWithProperties = 4,
        kMarkedSequence = 5,
        kMarkedSequenceWithProperties = 6,
        kVectorImage = 7,
        kInlineImage = 8,
        kRasterImage = 9,
        kShadingImage = 10,
        // Content that optional content hides (HiddenContent).
        kHiddenContent = 11,
    };

    PageElement() = default;
    virtual ~PageElement() = default;
    PageElement(const PageElement&) = delete;
    PageElement& operator=(const PageElement&) = delete;

    // Whether the element, or one inside it, lies under the point; the element hit goes to
    // `hit`. The base answers false.
    virtual bool HitTest(const Math::Point& point, PageElement*& hit);
    // Appends the element's content-stream operators, the graphics state first.
    virtual void WriteContent(OutputBuffer& out, PageResources& resources,
                              ContentWriteContext& context, PDFFile& file) = 0;
    // Paints the element; stops wherever it finds the flag set.
    virtual void Draw(DrawContext* context, const CancelFlag& cancel) = 0;
    // Marks the selected element on the surface; the base draws nothing.
    virtual void DrawSelection(DrawContext* context);
    virtual Math::Rectangle GetBoundingBox() const = 0;
    virtual int32_t GetType() const = 0;
    // The visitor operation of the element's kind.
    virtual void Accept(EditablePageElementVisitor& visitor) = 0;
    virtual void Accept(PageElementVisitor& visitor) = 0;
};

}  // namespace Core
