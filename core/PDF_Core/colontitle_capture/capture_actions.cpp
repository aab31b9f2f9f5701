/*
 * Moves text blocks out of a page's content and back again. Apply saves each block, copies its
 * runs, takes the originals out of their text objects and only then removes the blocks; Revert
 * undoes this from the two saved lists. Both work under a page content lock and mark the edit at
 * the end.
 */
#include "colontitle_capture/capture_actions.h"

#include <algorithm>
#include <mutex>

#include "elements/page_element_sequence.h"
#include "elements/phrase.h"
#include "elements/text_object.h"
#include "pdf_document/colontitle.h"
#include "pdf_document/page_content_lock.h"

namespace Core {

ColontitleTextAction::ColontitleTextAction(int32_t pageIndex, int32_t firstBlock,
                                           int32_t blockCount, Colontitle* colontitle)
    : RollableAction(true, pageIndex),
      firstBlock_(firstBlock),
      blockCount_(blockCount),
      colontitle_(colontitle) {}

ColontitleTextAction::~ColontitleTextAction() = default;

// Does nothing while runs from an earlier call are still held. The range is cut to the blocks the
// page has: first 2 and count 5 on a page of 4 gives blocks 2 and 3.
void ColontitleTextAction::Apply(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    Page* page = lock.GetPage();
    if (page == nullptr || !taken_.empty())
        return;
    page->BuildTextBlocks();
    const auto count = static_cast<int32_t>(page->GetTextBlockCount());
    const int32_t last = std::min(firstBlock_ + blockCount_, count);
    std::vector<std::unique_ptr<CPhrase>> copies;
    for (int32_t b = firstBlock_; b < last; ++b) {
        const TextBlock& block = page->GetTextBlock(static_cast<size_t>(b));
        savedBlocks_.push_back(block);
        for (CPhrase* run : block.GetPhrases()) {
            copies.push_back(std::make_unique<CPhrase>(*run));
            TextObject* text = run->GetTextObject();
            if (text == nullptr)
                continue;
            // The index is read while the run is still in place, since Revert needs it.
            TakenRun taken{text, text->IndexOf(run), nullptr};
            text->Remove(run, taken.run);
            if (taken.run != nullptr)
                taken_.push_back(std::move(taken));
        }
    }
    // Removing a block moves the later ones down, so the same index is removed each time.
    for (int32_t b = firstBlock_; b < last; ++b)
        page->RemoveTextBlock(static_cast<size_t>(firstBlock_));
    if (colontitle_ != nullptr)
        colontitle_->AddPhrases(std::move(copies));
    lock.MarkEdited();
}

// Neighbouring runs at 3 and 4 both leave from index 3; inserting the second at 3 and then the
// first at 3 restores their order.
void ColontitleTextAction::Revert(Document& document) {
    const PageContentLock lock(document, pageIndex_);
    Page* page = lock.GetPage();
    if (page == nullptr)
        return;
    if (colontitle_ != nullptr) {
        colontitle_->ClearTextBlocks();
        colontitle_->ClearPhrases();
    }
    // The runs go back in the reverse order they left, each at its index.
    for (auto taken = taken_.rbegin(); taken != taken_.rend(); ++taken)
        taken->textObject->Insert(taken->index, std::move(taken->run));
    // Emptied so that Apply can run again.
    taken_.clear();
    for (size_t i = 0; i < savedBlocks_.size(); ++i)
        page->InsertTextBlock(static_cast<size_t>(firstBlock_) + i, savedBlocks_[i]);
    savedBlocks_.clear();
    lock.MarkEdited();
}

}  // namespace Core
