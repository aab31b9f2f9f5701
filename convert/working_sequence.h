#pragma once

#include <memory>
#include <vector>

#include "engine/page/elements/page_element_sequence.h"

namespace Core {
class Page;
}

namespace Converter {

// Page elements that extraction made and whose owner is the caller of the page pipeline.
using OwnedParts = std::vector<std::unique_ptr<Core::PageElement>>;

// The working copy of a page's elements that table recognition rewrites: the elements of the
// page in drawing order, marked-content groups flattened, every path a copy of its own (and so
// is every part extraction puts in place of one) and every other element the page's, borrowed.
// The page's content must outlive it.
class WorkingSequence final : public Core::PageElementSequence {
public:
    WorkingSequence() = default;
    // Lets the borrowed elements go, also when the copy was not completed.
    ~WorkingSequence() override;
    WorkingSequence(const WorkingSequence&) = delete;
    WorkingSequence& operator=(const WorkingSequence&) = delete;

    // Destroys the paths, lets every other element go and leaves the sequence empty; the
    // elements it holds for the caller go too.
    void ReleaseElements() noexcept;
    // Appends an element the sequence keeps until its elements are released (the text shown
    // in form fields).
    void AppendHeld(std::unique_ptr<Core::PageElement> element);

private:
    std::vector<std::unique_ptr<Core::PageElement>> held_;
};

// Appends the content's elements: sequences and marked-content groups are entered (and not
// added themselves), runs outside a text object are left out, paths are copied, a form that
// holds text is given as its picture without the text and the text after it (field_texts.h),
// text objects, marked points, images, other forms and shadings are borrowed, anything else
// is left out. The caller holds the page's content lock.
void CollectPageElements(const Core::PageElementSequence& content, WorkingSequence& elements);
// The same for the page, under its content lock, followed by what its form fields show (their
// pictures and text), as the page draws them over its content.
void CollectPageElements(Core::Page& page, WorkingSequence& elements);
// Empties the working sequence, then destroys the parts extraction left to the caller (the
// list itself stays).
void ReleasePageElements(WorkingSequence& elements, OwnedParts& ownedParts) noexcept;

}  // namespace Converter
