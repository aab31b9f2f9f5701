#pragma once

#include "elements/page_element_sequence.h"

namespace PdfcoreTool {

// The working copy of a page's elements that table detection rewrites, made as the converters
// make it: the elements of the page in drawing order, marked-content groups flattened, every
// path a copy of its own and every other element the page's, borrowed. Text runs met outside
// a text object are left out. Hold the page's content lock while it lives.
class WorkingSequence {
public:
    explicit WorkingSequence(const Core::PageElementSequence& content);
    WorkingSequence(const WorkingSequence&) = delete;
    WorkingSequence& operator=(const WorkingSequence&) = delete;

    Core::PageElementSequence& Elements() noexcept { return elements_; }

private:
    // Lets the borrowed elements go when it ends, also when the copy was not completed.
    class BorrowingSequence final : public Core::PageElementSequence {
    public:
        BorrowingSequence() = default;
        ~BorrowingSequence() override;
    };

    void Collect(const Core::PageElementSequence& sequence);

    BorrowingSequence elements_;
};

}  // namespace PdfcoreTool
