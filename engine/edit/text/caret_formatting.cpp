// The caret's formatting commands: the font, style, size and colour of selected text, and the
// grow-font and shrink-font steps, per word part, with one relayout per block.
#include <algorithm>

#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/text/caret_actions.h"
#include "engine/edit/text/line_rewrap.h"
#include "engine/edit/text/run_format_actions.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word_part.h"

namespace Core {

namespace {

TextLocation PartStart(const TextLocation& at) {
    TextPosition position = at.GetPosition();
    position.symbol = 0;
    return TextLocation(at.GetRepository(), position);
}

}  // namespace

// Runs `step` with the selection switched off and returns the applied change framed by the caret's
// states before and after; adding it to the history is left to the caller. Without `after`, the
// caret's state as the step leaves it is used.
std::unique_ptr<MultipleAction> CCaret::SelectionFrame(
    const std::function<std::unique_ptr<RollableAction>()>& step, bool stepFirst,
    const std::function<CaretState()>& after) {
    const CaretState before = GetState();
    auto off = std::make_unique<CaretSelectionAction>(*this, false);
    off->Apply(document_);
    std::unique_ptr<RollableAction> change;
    std::unique_ptr<CaretPositionAction> position;
    try {
        change = step();
        position =
            std::make_unique<CaretPositionAction>(*this, before, after ? after() : GetState());
        position->Apply(document_);
        auto on = std::make_unique<CaretSelectionAction>(*this, true);
        on->Apply(document_);
        auto frame = std::make_unique<MultipleAction>();
        frame->Add(std::move(off));
        // The step has run already; this chooses just its place relative to the caret position
        // when the frame is undone or redone.
        if (stepFirst) {
            frame->Add(std::move(change));
            frame->Add(std::move(position));
        } else {
            frame->Add(std::move(position));
            frame->Add(std::move(change));
        }
        frame->Add(std::move(on));
        frame->SetPageIndex(GetCaretPageIndex());
        return frame;
    } catch (...) {
        // Takes things back in reverse: the change, the caret, then the selection. A null `change`
        // means that the step itself threw, and it must have undone its own work, as FormatRange
        // does.
        if (change != nullptr)
            change->Revert(document_);
        SetState(before);
        off->Revert(document_);
        throw;
    }
}

// Calls `make` for each word part in the range and returns the result already applied. Parts cut
// by either end are split first, so `make` deals with whole parts. The ends may come in either
// order.
std::unique_ptr<MultipleAction> CCaret::FormatRange(
    const TextLocation& from, const TextLocation& to,
    const std::function<std::unique_ptr<RollableAction>(const TextLocation&)>& make) {
    const bool swapped = to.Less(from);
    TextLocation a = swapped ? to : from;
    TextLocation b = swapped ? from : to;
    anchor_ = a;
    caret_ = b;
    auto result = std::make_unique<MultipleAction>();
    try {
        if (!a.IsPartStart()) {
            // The cut at `a` shifts `b` when both lie in one word. With `a` at symbol 1 and `b` at
            // symbol 3 of part 0, `b` becomes symbol 2 of part 1. When `b` is in a later part of
            // the word, its part number alone grows by one; in another word it stays.
            TextPosition moved = b.GetPosition();
            if (a.IsSamePart(b)) {
                moved.part += 1;
                moved.symbol -= a.GetSymbolIndex();
            } else if (a.IsSameWord(b)) {
                moved.part += 1;
            }
            b.SetPosition(moved);
            result->Add(SplitWordPart(a));
            anchor_ = a;
            caret_ = b;
        }
        // Cut after `a`, since this split lies behind `a` and leaves its place as it was.
        if (!b.IsPartStart()) {
            result->Add(SplitWordPart(b));
            caret_ = b;
        }
        // A selection made backwards keeps its direction, with the caret at the front.
        if (swapped)
            std::swap(anchor_, caret_);
        // The space that ends a paragraph is formatted as well, so text typed there later matches.
        // Anchor and caret were set before, so the selection does not grow. It also makes an empty
        // range at a block's end cover that one space.
        if (b.IsAtParagraphEnd())
            b.NextSymbol();
        // One relayout per block, after the changes of that block.
        auto group = std::make_unique<MultipleAction>();
        TextLocation groupAt = a;
        // A block is recorded before its formatting is applied, so that the rewrap at the end can
        // compare it with the result.
        std::vector<BlockBefore> touched{BlockBefore::Of(a)};
        // Applies the collected changes of one block and then its layout, in that order on undoing
        // too, as the layout has to follow the text it measures.
        const auto close = [&] {
            auto block = std::make_unique<FIFOMultipleAction>();
            block->Add(std::move(group));
            block->Add(std::make_unique<UpdateTextBlockAction>(false, groupAt));
            block->Apply(document_);
            result->Add(std::move(block));
            group = std::make_unique<MultipleAction>();
        };
        // The changes are collected here and not yet applied, so the walk goes over a block that
        // stays as it was until it is left behind.
        for (TextLocation at = a; at.Less(b) && !at.IsEnd(); at.NextPosition()) {
            if (!at.IsSameBlock(groupAt)) {
                close();
                groupAt = PartStart(at);
                touched.push_back(BlockBefore::Of(groupAt));
            }
            // `make` may return null to leave a part as it is.
            if (std::unique_ptr<RollableAction> action = make(at))
                group->Add(std::move(action));
        }
        // The last block has no successor to close it, so it is closed here.
        close();
        if (std::unique_ptr<MultipleAction> rewrap =
                RewrapFollowingLines(*this, document_, touched);
            !rewrap->IsEmpty())
            result->Add(std::move(rewrap));
    } catch (...) {
        result->Revert(document_);
        throw;
    }
    return result;
}

std::unique_ptr<MultipleAction> CCaret::ApplyFontAttributes(const FontAttributes& attributes,
                                                            PageRepository* repository,
                                                            const TextLocation& from,
                                                            const TextLocation& to) {
    (void)repository;
    return FormatRange(from, to, [&](const TextLocation& at) {
        return std::make_unique<ChangeFontAction>(at, attributes);
    });
}

std::unique_ptr<MultipleAction> CCaret::ChangeFontSizeInRange(PageRepository* repository,
                                                              bool increase,
                                                              const TextLocation& from,
                                                              const TextLocation& to) {
    (void)repository;
    return FormatRange(from, to, [&](const TextLocation& at) -> std::unique_ptr<RollableAction> {
        // Shrinking skips parts of size 1 or less, while larger parts in the same range still
        // shrink; growing has no limit here.
        if (!increase && !(AttributesOf(*at.GetPhrase()).size > 1.0f))
            return nullptr;
        return std::make_unique<IncreaseFontSizeAction>(at, increase);
    });
}

// Takes over just the fields that are set: an empty family name, a mixed style, a size of 0 and a
// colour with zero alpha each mean "leave as it is". A call with size 20 alone thus changes the
// size and nothing else. The typing attributes change even when the text may not be touched.
void CCaret::SetFontAttributes(const FontAttributes& attributes) {
    if (!attributes.family.name.empty())
        typingAttributes_.family = attributes.family;
    if (attributes.style != kStyleMixed)
        typingAttributes_.style = attributes.style;
    if (attributes.size > 0.0f)
        typingAttributes_.size = attributes.size;
    if (attributes.color.a != 0)
        typingAttributes_.color = attributes.color;
    if (!IsPlaced() || IsSearching() || TouchesReadOnlyText())
        return;
    ClearSearchResults();
    if (HasSelection()) {
        // Copies, so that the range does not depend on anchor_ and caret_, which FormatRange
        // rewrites as it works.
        const TextLocation from = anchor_;
        const TextLocation to = caret_;
        document_.GetUndoHistory().Add(SelectionFrame(
            [&] { return ApplyFontAttributes(attributes, repository_, from, to); }, false));
    } else if (IsCollapsedAtBlockEnd()) {
        // The range is empty, but FormatRange widens it by the space that ends the block, which
        // then carries the new font.
        const TextLocation at = caret_;
        document_.GetUndoHistory().Add(ApplyFontAttributes(attributes, repository_, at, at));
    }
}

// Works on a selection alone and leaves the typing attributes as they are.
void CCaret::ChangeFontSize(bool increase) {
    if (!HasSelection() || TouchesReadOnlyText())
        return;
    const TextLocation from = anchor_;
    const TextLocation to = caret_;
    document_.GetUndoHistory().Add(SelectionFrame(
        [&] { return ChangeFontSizeInRange(repository_, increase, from, to); }, false));
}

namespace {

// One entry of the range steps, all taken back when one fails; the caret as it was then.
template <class Step>
std::unique_ptr<MultipleAction> OverRanges(CCaret& caret, Document& document,
                                           const std::vector<CCaret::Range>& ranges, Step step) {
    // Saved first because the steps move the caret while they format.
    const CaretState before = caret.GetState();
    auto entry = std::make_unique<MultipleAction>();
    try {
        for (const CCaret::Range& range : ranges)
            entry->Add(step(range));
    } catch (...) {
        entry->Revert(document);
        caret.SetState(before);
        throw;
    }
    // Needs at least one range, which the callers check before they get here.
    const TextLocation& last = ranges.back().second;
    const int32_t page = last.GetPageField();
    // An end behind the last page is counted to that page: with 4 pages, 4 becomes 3.
    entry->SetPageIndex(page == last.GetPageCount() ? page - 1 : page);
    return entry;
}

// One range that touches read-only text is enough to stop the command for all ranges, so no part
// of it is applied.
bool AnyReadOnly(const std::vector<CCaret::Range>& ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [](const CCaret::Range& range) {
        return CCaret::TouchesReadOnlyText(range.first, range.second);
    });
}

}  // namespace

// Formats the given ranges as one undo entry; unlike SetFontAttributes it leaves the typing
// attributes alone.
void CCaret::SetFontAttributesOfRanges(const FontAttributes& attributes, PageRepository* repository,
                                       const std::vector<Range>& ranges) {
    if (IsSearching() || ranges.empty() || AnyReadOnly(ranges))
        return;
    ClearSearchResults();
    document_.GetUndoHistory().Add(OverRanges(*this, document_, ranges, [&](const Range& range) {
        return ApplyFontAttributes(attributes, repository, range.first, range.second);
    }));
}

void CCaret::ChangeFontSizeOfRanges(PageRepository* repository, const std::vector<Range>& ranges,
                                    bool increase) {
    if (ranges.empty() || AnyReadOnly(ranges))
        return;
    document_.GetUndoHistory().Add(OverRanges(*this, document_, ranges, [&](const Range& range) {
        return ChangeFontSizeInRange(repository, increase, range.first, range.second);
    }));
}

// Gives the attributes the ranges have in common, judged by whole word parts; without ranges the
// result is a default one.
FontAttributes CCaret::GetFontAttributesOfRanges(const std::vector<Range>& ranges) const {
    FontAttributes result;
    if (ranges.empty())
        return result;
    const Range& first = ranges.front();
    // Starts from a real part, so that the merging compares parts with one another and not with
    // the default values. For a range given backwards that is its second location.
    result =
        AttributesOf(*(first.second.Less(first.first) ? first.second : first.first).GetPhrase());
    for (const Range& range : ranges) {
        const bool swapped = range.second.Less(range.first);
        TextLocation p = swapped ? range.second : range.first;
        TextLocation q = swapped ? range.first : range.second;
        // A part that the end cuts is counted in: an end at symbol 1 moves to the start of that
        // part and then one step past it.
        if (!q.IsPartStart()) {
            q = PartStart(q);
            q.NextPosition();
        }
        if (p.IsSamePart(q))
            continue;
        for (; !p.IsSamePart(q) && !p.IsEnd(); p.NextPosition()) {
            result.Merge(AttributesOf(*p.GetPhrase()));
            // Once every attribute is mixed, further parts cannot change the result, which spares
            // the walk over a long selection.
            if (result.IsFullyMixed())
                return result;
            p = PartStart(p);
        }
    }
    return result;
}

}  // namespace Core
