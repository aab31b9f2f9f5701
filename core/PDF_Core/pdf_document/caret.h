#pragma once

#include <cstdint>

namespace Core {

class Document;

// The text caret of a document and its selection, as far as the document itself uses them: it
// detaches the caret after loading and resets the selection before its page list changes. The
// caret's text-block position and selected items are the editing layer's.
class CCaret {
public:
    explicit CCaret(Document& document) : document_(document) {}
    CCaret(const CCaret&) = delete;
    CCaret& operator=(const CCaret&) = delete;

    // Clears the selection and takes the caret out of its text block.
    void Detach();
    // Clears the selected items; the selection collapses to the caret.
    void ResetSelection();

    Document& GetDocument() const noexcept { return document_; }
    // The page of the text block the caret stands in; -1 when it is detached.
    int32_t GetPageIndex() const noexcept { return pageIndex_; }
    bool IsAttached() const noexcept { return pageIndex_ >= 0; }
    // Selected items, 0 when the selection is collapsed.
    int32_t GetSelectionCount() const noexcept { return selectionCount_; }

private:
    Document& document_;
    int32_t pageIndex_ = -1;
    int32_t selectionCount_ = 0;
};

}  // namespace Core
