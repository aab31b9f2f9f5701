/*
 * Moves a run of text blocks from a page into a header or footer set and back. Apply saves the
 * blocks, copies each run still found in its text object, removes the original through a child
 * action, then hands the copies to the set. Revert puts blocks and runs back and empties its own
 * lists, which makes the next Apply possible. Both work under the page's content lock and reset
 * the rendering once it is released.
 */
#include "engine/document/model/colontitle_text_action.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/document/model/colontitle.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/phrase_action.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {

ColontitleTextAction::ColontitleTextAction(int32_t pageIndex, int32_t firstBlock,
                                           int32_t blockCount, Colontitle* colontitle)
    : firstBlock_(firstBlock), blockCount_(blockCount), colontitle_(colontitle) {
    pageIndex_ = pageIndex;
}

ColontitleTextAction::~ColontitleTextAction() = default;

void ColontitleTextAction::Apply(Document& document) {
    Page* page = pageIndex_ >= 0 ? document.GetPage(pageIndex_) : nullptr;
    // Children left from an earlier Apply mean it has not been undone, so a second Apply in a row
    // does nothing.
    if (page == nullptr || !actions_.empty() || firstBlock_ < 0)
        return;
    {
        std::lock_guard content(page->GetContentLock());
        page->BuildTextBlocks();
        const auto count = static_cast<int32_t>(page->GetTextBlockCount());
        // A count past the end is cut: first 0 and count 5 on a page of two blocks give last 2.
        const int32_t last = std::min(firstBlock_ + blockCount_, count);
        std::vector<std::unique_ptr<CPhrase>> copies;
        for (int32_t b = firstBlock_; b < last; ++b)
            savedBlocks_.push_back(page->GetTextBlock(static_cast<size_t>(b)));
        for (const TextBlock& block : savedBlocks_) {
            for (CPhrase* run : block.GetPhrases()) {
                TextObject* object = run->GetTextObject();
                // The index is looked up anew for each run because removals shift the later ones:
                // runs at 1 and 2 of one object are both removed at index 1.
                const int index = object != nullptr ? object->IndexOf(run) : -1;
                if (index < 0)
                    continue;
                copies.push_back(std::make_unique<CPhrase>(*run));
                phraseCopies_.push_back(copies.back().get());
                auto removal = std::make_unique<PhraseAction>(object, index);
                removal->SetPageIndex(pageIndex_);
                removal->Apply(document);
                Add(std::move(removal));
            }
        }
        // The same index is removed each time, as the next block slides into it.
        for (int32_t b = firstBlock_; b < last; ++b)
            page->RemoveTextBlock(static_cast<size_t>(firstBlock_));
        if (colontitle_ != nullptr)
            colontitle_->AddPhrases(std::move(copies));
        else
            phraseCopies_.clear();
    }
    page->ResetRendering();
}

void ColontitleTextAction::Revert(Document& document) {
    Page* page = pageIndex_ >= 0 ? document.GetPage(pageIndex_) : nullptr;
    if (page == nullptr)
        return;
    {
        std::lock_guard content(page->GetContentLock());
        // Ascending order makes each index valid, since the blocks before it are already back.
        for (size_t i = 0; i < savedBlocks_.size(); ++i)
            page->InsertTextBlock(static_cast<size_t>(firstBlock_) + i, savedBlocks_[i]);
        if (colontitle_ != nullptr) {
            colontitle_->ClearTextBlocks();
            colontitle_->ClearPhrases();
        }
        // The runs go back in the reverse order they left, each at its index.
        for (size_t i = actions_.size(); i-- > 0;)
            actions_[i]->Revert(document);
        actions_.clear();
        savedBlocks_.clear();
        phraseCopies_.clear();
        page->MarkContentEdited();
    }
    page->ResetRendering();
}

}  // namespace Core
