#pragma once

#include "elements/page_element_visitor.h"

namespace Core {
class Page;
}

// Whether a page's content holds any text: a walk over its elements that stops at the first
// text run. Runs inside marked content and inside forms placed on the page count; a text
// object without runs does not.
class TextExistingChecker : public Core::PageElementVisitor {
public:
    // Under the page content's lock, released also when the walk throws.
    bool HasText(Core::Page& page);

    void VisitRasterImage(Core::RasterImage& element) override;
    void VisitTextObject(Core::TextObject& element) override;
    void VisitPhrase(Core::CPhrase& element) override;
    void VisitSequence(Core::PageElementSequence& element) override;

private:
    bool found_ = false;
};
