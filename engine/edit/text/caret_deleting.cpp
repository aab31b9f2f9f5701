// The caret's deleting commands: Backspace, Delete and the removal of a selection, one
// undoable entry each. Removing a word's space joins the word with the next one, across a
// paragraph or block end first; the end of a page's text never joins with the next page.
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/update_page_action.h"
#include "engine/edit/text/caret_actions.h"
#include "engine/edit/text/run_format_actions.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_model_actions.h"
#include "engine/edit/text/text_model_move_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"

namespace Core {

namespace {

// Builds another place on the same page; the page and repository come from the given location.
TextLocation At(const TextLocation& location, int32_t block, int32_t paragraph, int32_t word,
                int32_t part, int32_t symbol) {
    return TextLocation(location.GetRepository(),
                        {location.GetPageField(), block, paragraph, word, part, symbol});
}

bool IsFirstOfPage(const TextLocation& location) {
    return location.IsPageStart();
}

}  // namespace

// Expects the caret on a letter, not on a word's space. A part with a single symbol goes along
// with it, so no empty part stays behind, and the caret's unchanged indexes then name whatever
// followed.
std::unique_ptr<MultipleAction> CCaret::DeleteSymbolAtCaret() {
    auto edit = std::make_unique<MultipleAction>();
    const WordPart& part = caret_.GetWordPart();
    const TextLocation at = caret_;
    if (part.GetSymbolCount() == 1) {
        edit->Add(std::make_unique<SymbolAction>(at));
        edit->Add(std::make_unique<WordPartAction>(at));
    } else {
        edit->Add(std::make_unique<SymbolAction>(at));
        // Without its last symbol the part no longer has the caret's index, so the caret moves to
        // the start of the next one. On the "e" of "cde", 2 + 1 equals 3, and the caret goes to
        // part + 1, symbol 0, which may be the word's space.
        if (static_cast<size_t>(at.GetSymbolIndex()) + 1 == part.GetSymbolCount()) {
            caret_ = At(at, at.GetBlockIndex(), at.GetParagraphIndex(), at.GetWordIndex(),
                        at.GetPartIndex() + 1, 0);
            anchor_ = caret_;
        }
    }
    edit->Apply(document_);
    return edit;
}

// Expects the caret on a space with more text after it on the page. It works from the outside in:
// the next block's paragraphs join this block, the next paragraph's words join this paragraph,
// then the next word's parts join this word. Deleting the end of "abcde fg" before a block "hi"
// moves "hi" to paragraph 1, then to word 2, and leaves "abcde fghi".
std::unique_ptr<MultipleAction> CCaret::JoinWithNext() {
    auto edit = std::make_unique<MultipleAction>();
    const TextLocation at = caret_;
    TextLocation next = at;
    next.NextSymbol();
    const int32_t b = at.GetBlockIndex();
    const int32_t q = at.GetParagraphIndex();
    const int32_t w = at.GetWordIndex();
    // Each step is applied at once: the next one's counts and places follow from it.
    const auto step = [&](std::unique_ptr<RollableAction> action) {
        action->Apply(document_);
        edit->Add(std::move(action));
    };
    try {
        if (next.GetBlockIndex() != b) {
            step(std::make_unique<UpdateTextBlockAction>(true, next));
            const float angle = at.GetTextBlock().GetAngle();
            if (next.GetTextBlock().GetAngle() != angle)
                step(std::make_unique<ChangeTextBlockRotate>(
                    next.GetRepository(), next.GetPageIndex(), next.GetBlockIndex(), angle));
            const auto paragraphs = static_cast<int32_t>(next.GetTextBlock().GetParagraphCount());
            step(
                std::make_unique<MoveParagraphAction>(next, At(at, b, q + 1, 0, 0, 0), paragraphs));
            // The block is removed once its paragraphs have left it, and `next` is then aimed at
            // their new place, as its old one is gone.
            step(std::make_unique<TextBlockAction>(next));
            next = At(at, b, q + 1, 0, 0, 0);
        }
        if (next.GetParagraphIndex() != q) {
            const auto words = static_cast<int32_t>(next.GetParagraph().GetWordCount());
            step(std::make_unique<MoveWordAction>(next, At(at, b, q, w + 1, 0, 0), words));
            step(std::make_unique<ParagraphAction>(next));
            next = At(at, b, q, w + 1, 0, 0);
        }
        // The joined word is followed by what followed the second word, so the caret's space takes
        // over that word's space before the word is removed.
        step(std::make_unique<ChangeSpaceAction>(at, next.GetWord().GetSpace()));
        const auto parts = static_cast<int32_t>(next.GetWord().GetPartCount());
        // The space is not counted among the parts, so this is the index right behind the word's
        // own letters.
        const auto own = static_cast<int32_t>(at.GetWord().GetPartCount());
        step(std::make_unique<MoveWordPartAction>(At(at, b, q, w + 1, 0, 0),
                                                  At(at, b, q, w, own, 0), parts));
        step(std::make_unique<WordAction>(At(at, b, q, w + 1, 0, 0)));
    } catch (...) {
        // A step that fails was not yet added, so this takes back just the steps that were
        // completed.
        edit->Revert(document_);
        throw;
    }
    return edit;
}

// Removes the one symbol at the caret and leaves the caret before what follows. DeleteSelection
// repeats it, so each call must use up exactly one symbol step.
std::unique_ptr<MultipleAction> CCaret::DeleteForward() {
    if (!caret_.IsAtSpace())
        return DeleteSymbolAtCaret();
    TextLocation next = caret_;
    next.NextSymbol();
    const bool pageEnd = caret_.IsAtPageEnd();
    // At both the start and the end of the page's text there is just one empty word, so its
    // paragraph and block go too. The caret leaves first, since its place is about to vanish.
    if (pageEnd && IsFirstOfPage(caret_)) {
        auto edit = std::make_unique<MultipleAction>();
        edit->Add(std::make_unique<WordAction>(caret_));
        edit->Add(std::make_unique<ParagraphAction>(caret_));
        edit->Add(std::make_unique<TextBlockAction>(caret_));
        caret_ = anchor_ = next;
        edit->Apply(document_);
        return edit;
    }
    if (!pageEnd)
        return JoinWithNext();
    // Nothing is removed at the end of a page's text, but the caret still steps to the next page,
    // which uses up one of DeleteSelection's steps.
    caret_ = next;
    return std::make_unique<MultipleAction>();
}

std::unique_ptr<MultipleAction> CCaret::DeleteSelection() {
    const auto [start, end] = GetSelectionRange();
    auto edit = std::make_unique<MultipleAction>();
    caret_ = anchor_ = start;
    // Counted before the first removal, because the end location loses its meaning as text in
    // front of it goes. From "b" to "e" in "abcde" makes three steps, each deleting at the same
    // place.
    const int32_t steps = end.Distance(start);
    try {
        for (int32_t i = 0; i < steps; ++i)
            edit->Add(DeleteForward());
    } catch (...) {
        edit->Revert(document_);
        throw;
    }
    return edit;
}

std::unique_ptr<MultipleAction> CCaret::UpdateSelectedPages() {
    const auto [start, end] = GetSelectionRange();
    const int32_t count = end.GetPageCount();
    // An end behind the last page falls back to that page: with 4 pages, 4 becomes 3. An end at
    // the very start of a later page touches nothing there, so a selection from page 1 to the
    // start of page 2 updates page 1 alone.
    int32_t last = end.GetPageField() == count ? count - 1 : end.GetPageField();
    if (end.GetPageField() < count && end.IsPageStart() && last > start.GetPageField())
        --last;
    auto edit = std::make_unique<MultipleAction>();
    for (int32_t page = start.GetPageField(); page <= last; ++page)
        edit->Add(std::make_unique<UpdatePageAction>(page, repository_));
    edit->Apply(document_);
    return edit;
}

// Runs `remove` with the selection switched off and then leaves a collapsed caret. The actions
// have all been applied when the frame is returned, so the order in which they are added matters
// for undo and redo only.
std::unique_ptr<MultipleAction> CCaret::DeleteFrame(
    const CaretState& before, const std::function<std::unique_ptr<MultipleAction>()>& remove) {
    auto off = std::make_unique<CaretSelectionAction>(*this, false);
    off->Apply(document_);
    std::unique_ptr<MultipleAction> removed;
    try {
        removed = remove();
    } catch (...) {
        // The caret's state comes back first, so that the selection is switched on again over its
        // original range.
        SetState(before);
        off->Revert(document_);
        throw;
    }
    const CaretState after{repository_, caret_, caret_};
    auto position = std::make_unique<CaretPositionAction>(*this, before, after);
    position->Apply(document_);
    auto on = std::make_unique<CaretSelectionAction>(*this, true);
    on->Apply(document_);
    auto frame = std::make_unique<MultipleAction>();
    frame->Add(std::move(off));
    frame->Add(std::move(position));
    frame->Add(std::move(removed));
    frame->Add(std::move(on));
    return frame;
}

void CCaret::DeleteCharacter(bool backward) {
    const CaretState before{repository_, caret_, caret_};
    auto entry = std::make_unique<FIFOMultipleAction>();
    entry->Add(DeleteFrame(before, [&] {
        // Backspace is a step back followed by a forward delete: with the caret on "c" in "abc" it
        // steps to "b" and removes it. The step is taken in here, after `before` was saved, so
        // undo returns to the place before it.
        if (backward) {
            caret_.PreviousSymbol();
            anchor_ = caret_;
        }
        return DeleteForward();
    }));
    // Removing the last block of the document can leave the caret at the end, where there is no
    // block to lay out.
    if (!caret_.IsEnd()) {
        auto update = std::make_unique<UpdateTextBlockAction>(false, caret_);
        update->Apply(document_);
        entry->Add(std::move(update));
    }
    document_.GetUndoHistory().Add(std::move(entry));
}

void CCaret::DeleteSelectionCommand() {
    const CaretState before{repository_, anchor_, caret_};
    // Has to come before the removal, which collapses the selection that tells which pages are
    // concerned.
    std::unique_ptr<MultipleAction> pages = UpdateSelectedPages();
    std::unique_ptr<MultipleAction> frame =
        DeleteFrame(before, [this] { return DeleteSelection(); });
    auto update = std::make_unique<UpdateTextBlockAction>(false, caret_);
    update->Apply(document_);
    auto entry = std::make_unique<FIFOMultipleAction>();
    entry->Add(std::move(frame));
    entry->Add(std::move(pages));
    entry->Add(std::move(update));
    entry->SetPageIndex(GetCaretPageIndex());
    document_.GetUndoHistory().Add(std::move(entry));
}

// Does nothing at the start of a page's text, so text is not pulled over to the page before.
void CCaret::BackspaceKey() {
    if (IsSearching() || TouchesReadOnlyText())
        return;
    ClearSearchResults();
    if (HasSelection())
        DeleteSelectionCommand();
    else if (!caret_.IsPageStart())
        DeleteCharacter(true);
}

// At the end of a page's text there is nothing to delete, unless that is also its start: then the
// page holds one empty word, and DeleteForward removes its block.
void CCaret::DeleteKey() {
    if (IsSearching() || TouchesReadOnlyText())
        return;
    ClearSearchResults();
    if (HasSelection())
        DeleteSelectionCommand();
    else if (!caret_.IsAtPageEnd() || caret_.IsPageStart())
        DeleteCharacter(false);
}

}  // namespace Core
