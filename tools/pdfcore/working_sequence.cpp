/*
 * Flattens a page's element tree into one list and splits its entries by type: paths are deleted
 * with the list, the rest merely let go. Collect and the destructor must agree on that split.
 */
#include "tools/pdfcore/working_sequence.h"

#include <memory>

#include "elements/vector_image.h"

namespace PdfcoreTool {

WorkingSequence::WorkingSequence(const Core::PageElementSequence& content) {
    Collect(content);
}

WorkingSequence::BorrowingSequence::~BorrowingSequence() {
    // The paths (copies, and the parts detection made of them) are the sequence's own; the
    // rest belongs to the page and is only let go.
    while (!empty()) {
        std::unique_ptr<Core::PageElement> element = Release(size() - 1);
        // An owned element of another type put in here would leak, and a borrowed path would be
        // deleted twice.
        if (element->GetType() != Core::PageElement::kVectorImage)
            static_cast<void>(element.release());
    }
}

void WorkingSequence::Collect(const Core::PageElementSequence& sequence) {
    for (const std::unique_ptr<Core::PageElement>& child : sequence.GetChildren()) {
        switch (child->GetType()) {
            case Core::PageElement::kSequence:
            case Core::PageElement::kMarkedSequence:
            case Core::PageElement::kMarkedSequenceWithProperties:
                // A group adds only its children, at its own place: A, group(B, C), D becomes A,
                // B, C, D.
                Collect(static_cast<const Core::PageElementSequence&>(*child));
                break;
            case Core::PageElement::kPhrase:
                break;
            case Core::PageElement::kVectorImage:
                elements_.Append(static_cast<const Core::VectorImage&>(*child).Clone());
                break;
            default:
                // Types that come after kShadingImage in the enumeration are left out.
                if (child->GetType() <= Core::PageElement::kShadingImage)
                    elements_.Append(std::unique_ptr<Core::PageElement>(child.get()));
                break;
        }
    }
}

}  // namespace PdfcoreTool
