/*
 * Finds the selected images and text ranges of a sample page at the same places on other pages,
 * then captures them into one Colontitle as a single undo entry. CaptureColontitle drives the
 * order: Init, FindOnPage for the pages, Begin, ProcessNext until it returns false, then Finish.
 * The search fills results_, which ProcessNext walks with cursor_. From Begin on, changes are
 * applied at once and gathered in group_, which Finish hands to the undo history and Abandon
 * reverts.
 */
#include "engine/analysis/header_capture/colontitle_capture.h"

#include <algorithm>
#include <mutex>

#include "engine/analysis/element_match/element_equality.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_action_wrapper.h"
#include "engine/document/model/colontitle_actions.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/colontitle_text_action.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/image_action.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/edit/text/caret_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"

namespace Core {

ColontitleCapture::ColontitleCapture(Document& document) : document_(document) {}

ColontitleCapture::~ColontitleCapture() = default;

// The elements are borrowed and must outlive the search. Results, cursor and group are not touched
// here, so an earlier capture has to be closed by Finish, Abandon or Reset first.
void ColontitleCapture::Init(int32_t sampleIndex, std::vector<PageElement*> elements,
                             std::vector<TextRange> ranges) {
    sampleIndex_ = sampleIndex;
    elements_ = std::move(elements);
    ranges_ = std::move(ranges);
}

// All or nothing: a page adds one entry to results_ when everything selected is found on it, and
// none otherwise.
bool ColontitleCapture::FindOnPage(int32_t pageIndex) {
    Page* page = document_.GetPageRepository().GetLoadedPage(pageIndex);
    if (page == nullptr)
        return false;
    PageResult result;
    result.page = page;
    result.pageIndex = pageIndex;
    {
        std::lock_guard content(page->GetContentLock());
        for (const PageElement* selected : elements_) {
            std::pair<PageElement*, PageElementSequence*> found{nullptr, nullptr};
            if (!FindElement(*selected, page->GetContent(), found))
                return false;
            result.found.push_back(found);
        }
    }
    for (const TextRange& sample : ranges_) {
        // Done inside the loop, so a capture of images alone asks for no text blocks.
        page->BuildTextBlocks();
        TextRange found;
        if (page->GetTextBlockCount() == 0 || !FindTextRange(pageIndex, *page, sample, found))
            return false;
        result.ranges.push_back(found);
    }
    // Later ranges first: taking one out leaves the locations of those before it as they were.
    std::sort(result.ranges.begin(), result.ranges.end(),
              [](const TextRange& a, const TextRange& b) { return b.start.Less(a.start); });
    results_.push_back(std::move(result));
    return true;
}

// Searches depth first and stops at the first match. It also gives the sequence that directly
// holds the match, which may be a nested one, because the actions in ProcessNext take that holder.
bool ColontitleCapture::FindElement(const PageElement& selected, PageElementSequence& sequence,
                                    std::pair<PageElement*, PageElementSequence*>& found) {
    for (const std::unique_ptr<PageElement>& child : sequence.GetChildren()) {
        const int32_t type = child->GetType();
        if (type == PageElement::kSequence || type == PageElement::kMarkedSequence ||
            type == PageElement::kMarkedSequenceWithProperties) {
            if (FindElement(selected, static_cast<PageElementSequence&>(*child), found))
                return true;
        }
        // The child has to go second: IsSameImagePlacement asks its second argument whether it is
        // a form.
        if (IsSameImagePlacement(selected, *child)) {
            found = {child.get(), &sequence};
            return true;
        }
    }
    return false;
}

// Tries the symbols of the page in turn as a start and gives the range from the match up to, but
// not including, p. Glyph boxes are part of the comparison, so the range found stands at the
// sample's place on the page. An empty sample matches at once with an empty range.
bool ColontitleCapture::FindTextRange(int32_t pageIndex, Page& /*page*/, const TextRange& sample,
                                      TextRange& found) {
    PageRepository* pages = &document_.GetPageRepository();
    const TextLocation pageEnd = TextLocation::PageEnd(pages, pageIndex);
    for (TextLocation start = TextLocation::PageStart(pages, pageIndex); start.Less(pageEnd);
         start.NextSymbol()) {
        TextLocation s = sample.start;
        TextLocation p = start;
        bool equal = true;
        while (s.Less(sample.end)) {
            // The page ends inside the comparison: no later start can hold the range either.
            if (!p.Less(pageEnd))
                return false;
            if (!CharactersEqual(s, p)) {
                equal = false;
                break;
            }
            s.NextSymbol();
            p.NextSymbol();
        }
        if (equal) {
            found = {start, p};
            return true;
        }
    }
    return false;
}

// Compares glyph codes rather than text, and boxes exactly, without the 0.01 allowed for images. A
// symbol without a phrase matches nothing, so a range that holds one is not found. The clipping
// compared is the run's own, not that of its text object.
bool ColontitleCapture::CharactersEqual(const TextLocation& a, const TextLocation& b) {
    const TextBlock& blockA = a.GetTextBlock();
    const TextBlock& blockB = b.GetTextBlock();
    if (blockA.GetAngle() != blockB.GetAngle() || blockA.IsMirrored() != blockB.IsMirrored())
        return false;
    const TextChar charA = a.GetSymbol();
    const TextChar charB = b.GetSymbol();
    const CPhrase* runA = charA.GetPhrase();
    const CPhrase* runB = charB.GetPhrase();
    if (runA == nullptr || runB == nullptr)
        return false;
    if (runA->GetGlyph(charA.GetIndex()).code != runB->GetGlyph(charB.GetIndex()).code)
        return false;
    const Math::Rectangle boxA = charA.GetGlyphBox();
    const Math::Rectangle boxB = charB.GetGlyphBox();
    return boxA.left == boxB.left && boxA.top == boxB.top && boxA.right == boxB.right &&
           boxA.bottom == boxB.bottom && IsSamePhraseStyle(*runA, *runB) &&
           IsSameClipping(runA->params.clipping, runB->params.clipping);
}

void ColontitleCapture::FilterResults(int32_t kind) {
    if (kind != EvenPages && kind != OddPages)
        return;
    std::erase_if(results_, [&](const PageResult& result) {
        return ColontitlePageCode(result.pageIndex) != kind;
    });
}

void ColontitleCapture::Begin(int32_t kind, CoreColontitleMng& manager) {
    if (kind != AllPages)
        FilterResults(kind);
    document_.GetCaret().Detach();
    group_ = std::make_unique<MultipleAction>();
    auto colontitle = std::make_unique<Colontitle>(kind, document_.CreateColontitlePage(nullptr));
    // Taken before ownership moves to the create action; colontitle_ stays a borrowed pointer for
    // the later steps.
    colontitle_ = colontitle.get();
    auto create = std::make_unique<CreateColontitleAction>(
        true, static_cast<int32_t>(manager.GetColontitles().size()), std::move(colontitle), nullptr,
        manager);
    // Applied first and added after, as in the steps that follow, so that a later action works on
    // the document as this one leaves it.
    create->Apply(document_);
    group_->Add(std::make_unique<ResetCaretAction>());
    group_->Add(std::move(create));
    cursor_ = 0;
}

// Turns a range into whole blocks and fails if it starts or ends inside one. With first = 2, an
// end at the start of block 4 gives 4 - 2 = 2 blocks, an end at the close of block 4 gives 4 + 1 -
// 2 = 3, and an end on another page gives the rest of this page's blocks. An end equal to the
// start gives 0 and is refused.
bool ColontitleCapture::BlocksOf(const TextRange& range, int32_t& first, int32_t& count) {
    if (!range.start.IsBlockStart())
        return false;
    first = range.start.GetBlockIndex();
    const TextLocation& end = range.end;
    if (end.IsSamePage(range.start) && !end.IsEnd()) {
        if (end.IsBlockStart())
            count = end.GetBlockIndex() - first;
        else if (end.IsAtBlockEnd())
            count = end.GetBlockIndex() + 1 - first;
        else
            return false;
    } else {
        count = range.start.GetBlockCount() - first;
    }
    return count > 0;
}

// Handles one page per call and tells whether more remain: three results return true, true, false,
// the third page being done by the call that returns false. Before Begin it does nothing.
bool ColontitleCapture::ProcessNext() {
    if (cursor_ >= results_.size() || group_ == nullptr)
        return false;
    PageResult& result = results_[cursor_];
    // Only the sample page's actions are given the Colontitle, so the content goes into it once
    // and not again from the pages that repeat it.
    const bool sample = result.pageIndex == sampleIndex_;
    for (const auto& [element, holder] : result.found) {
        std::unique_ptr<RollableAction> action;
        if (sample)
            action = std::make_unique<ColontitleAddImageAction>(result.pageIndex, *holder, *element,
                                                                *colontitle_);
        else
            action = std::make_unique<ImageAction>(
                result.pageIndex, *holder, *element,
                *document_.GetPageRepository().Find(result.pageIndex));
        action->Apply(document_);
        group_->Add(std::move(action));
    }
    // Taken by value, so moving the end below leaves the stored result as it was.
    for (TextRange range : result.ranges) {
        // A header set in one text object with other text (a running head and its page
        // number) shares their block: cut the range into blocks of its own first. The cut
        // after it goes before the next word, not at the space between, which would pull
        // that word back to the header's end.
        if (range.end.IsAtSpace() && !range.end.IsAtBlockEnd())
            range.end.NextSymbol();
        std::unique_ptr<MultipleAction> split =
            document_.GetCaret().SplitBlocksAroundRange(range.start, range.end);
        if (split != nullptr && !split->IsEmpty())
            group_->Add(std::move(split));
        int32_t first = 0;
        int32_t count = 0;
        if (!BlocksOf(range, first, count))
            continue;
        auto action = std::make_unique<ColontitleTextAction>(result.pageIndex, first, count,
                                                             sample ? colontitle_ : nullptr);
        action->Apply(document_);
        group_->Add(std::move(action));
    }
    result.page->MarkContentEdited();
    ++cursor_;
    return cursor_ < results_.size();
}

void ColontitleCapture::Finish(CoreColontitleMng& manager) {
    if (group_ == nullptr)
        return;
    // Comes after the last page, when the text actions have run; a capture of images alone skips
    // it.
    if (!ranges_.empty()) {
        auto blocks = std::make_unique<CreateColontitleTextBlocksAction>(*colontitle_);
        blocks->Apply(document_);
        group_->Add(std::move(blocks));
    }
    group_->Add(std::make_unique<ResetCaretAction>());
    // The whole capture becomes one entry. group_ and colontitle_ are passed on before Reset
    // clears them.
    document_.GetUndoHistory().Add(
        std::make_unique<ColontitleActionWrapper>(std::move(group_), manager, colontitle_));
    Reset();
}

void ColontitleCapture::Abandon() {
    // Has to come before Reset, which destroys group_ and by itself reverts nothing.
    if (group_ != nullptr)
        group_->Revert(document_);
    Reset();
}

void ColontitleCapture::Reset() {
    colontitle_ = nullptr;
    group_.reset();
    // No page has index -1, so none counts as the sample until the next Init.
    sampleIndex_ = -1;
    results_.clear();
    cursor_ = 0;
    elements_.clear();
    ranges_.clear();
}

// Returns 0 if a page of the sample's parity lacks something, else the kind captured. With sample
// 3 of 6 pages, 1, 3 and 5 must match; then 0, 2 and 4 are tried, and a miss at 2 ends the search
// with the kind of the sample's parity. Page 0, already in results_, is then dropped by
// FilterResults in Begin.
int32_t CaptureColontitle(ColontitleCapture& capture, CoreColontitleMng& manager,
                          int32_t sampleIndex, std::vector<PageElement*> elements,
                          std::vector<ColontitleCapture::TextRange> ranges) {
    capture.Init(sampleIndex, std::move(elements), std::move(ranges));
    const int32_t count = manager.GetDocument().GetPageCount();
    for (int32_t index = sampleIndex % 2; index < count; index += 2) {
        if (!capture.FindOnPage(index)) {
            capture.Reset();
            return 0;
        }
    }
    int32_t kind = AllPages;
    // In a document of one page this loop has no index to try, and kind stays AllPages.
    for (int32_t index = 1 - sampleIndex % 2; index < count; index += 2) {
        if (!capture.FindOnPage(index)) {
            kind = ColontitlePageCode(sampleIndex);
            break;
        }
    }
    // Reached once the search has succeeded, so a failed capture returns before the manager is
    // changed.
    manager.ClearActive();
    capture.Begin(kind, manager);
    while (capture.ProcessNext()) {
    }
    capture.Finish(manager);
    return kind;
}

}  // namespace Core
