// The caret's formatting commands: the font, style, size and colour of selected text, and the
// grow-font and shrink-font steps, per word part, with one relayout per block.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/text/caret_actions.h"
#include "engine/edit/text/run_format_actions.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_block_merge_actions.h"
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

TextLocation BlockAt(const TextLocation& at, int32_t block) {
    TextPosition position = at.GetPosition();
    position.block = block;
    position.paragraph = position.word = position.part = position.symbol = 0;
    return TextLocation(at.GetRepository(), position);
}

size_t LineCount(const TextBlock& block) {
    size_t lines = 0;
    for (const Paragraph& paragraph : block.GetParagraphs())
        lines += paragraph.GetLineStarts().size();
    return lines;
}

// A block of the page as it stood before a format changed it: one upright paragraph, and where.
struct BlockBefore {
    TextLocation start;
    size_t lines = 0;
    Math::Rectangle bounds;
    bool single = false;
};

BlockBefore Measure(const TextLocation& at) {
    const TextLocation start = BlockAt(at, at.GetBlockIndex());
    const TextBlock& block = start.GetTextBlock();
    return {start, LineCount(block), block.GetBounds(),
            block.GetParagraphCount() == 1 && block.GetAngle() == 0.0f && !block.IsMirrored()};
}

// The blocks after `first` that go on its paragraph: one upright line each, each starting
// where the one before starts and right below it (a gap of at most half a line), up to and
// including the first line that stops short of the paragraph's right edge.
int32_t FollowingLines(Page& page, size_t first, const Math::Rectangle& firstBounds) {
    int32_t count = 0;
    Math::Rectangle above = firstBounds;
    const float right = firstBounds.right;
    for (size_t index = first + 1; index < page.GetTextBlockCount(); ++index) {
        const TextBlock& block = page.GetTextBlock(index);
        const Math::Rectangle bounds = block.GetBounds();
        const float height = above.top - above.bottom;
        const float gap = above.bottom - bounds.top;
        if (block.GetParagraphCount() != 1 || LineCount(block) != 1 || block.GetAngle() != 0.0f ||
            block.IsMirrored() || std::fabs(bounds.left - above.left) > 1.0f ||
            gap < -0.1f * height || gap > 0.5f * height)
            break;
        ++count;
        // A line that ends well before the others ends the paragraph.
        if (bounds.right < right - 0.15f * (right - firstBounds.left))
            break;
        above = bounds;
    }
    return count;
}

// The location's offset in positions from the block start, when it lies in the blocks from
// `first` to `last`.
std::optional<int32_t> OffsetIn(const TextLocation& at, int32_t first, int32_t last) {
    if (!at.IsValid() || at.GetBlockIndex() < first || at.GetBlockIndex() > last)
        return std::nullopt;
    int32_t offset = 0;
    for (TextLocation walk = BlockAt(at, first); walk.Less(at) && !walk.IsEnd(); walk.NextSymbol())
        ++offset;
    return offset;
}

// A width no line of a page reaches.
constexpr float kOneLine = 100000.0f;

// After a format made lines of blocks wrap: each block that now has more lines than before
// and is followed by the other lines of its paragraph (one block per line, as files give them)
// becomes one paragraph with them again, so that the words pushed off a line go on at the start
// of the next line instead of being drawn over it. The caret's anchor and position follow.
std::unique_ptr<MultipleAction> RewrapFollowingLines(CCaret& caret, Document& document,
                                                     const std::vector<BlockBefore>& touched) {
    CaretState state = caret.GetState();
    TextLocation& anchor = state.anchor;
    TextLocation& position = state.caret;
    auto merges = std::make_unique<MultipleAction>();
    // From the last block up, so that a merge leaves the indexes of the blocks above alone.
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
        const TextLocation& start = it->start;
        Page& page = start.GetPage();
        const auto index = static_cast<size_t>(start.GetBlockIndex());
        if (!it->single || index >= page.GetTextBlockCount() ||
            LineCount(page.GetTextBlock(index)) <= it->lines)
            continue;
        const int32_t following = FollowingLines(page, index, it->bounds);
        if (following == 0)
            continue;
        const int32_t first = start.GetBlockIndex();
        const int32_t last = first + following;
        const std::optional<int32_t> anchorOffset = OffsetIn(anchor, first, last);
        const std::optional<int32_t> caretOffset = OffsetIn(position, first, last);
        const auto shift = [&](TextLocation& at, const std::optional<int32_t>& offset) {
            if (offset)
                at = BlockAt(start, first).Advanced(*offset);
            else if (at.IsValid() && at.IsSamePage(start) && at.GetBlockIndex() > last)
                at = TextLocation(at.GetRepository(), [&] {
                    TextPosition position = at.GetPosition();
                    position.block -= following;
                    return position;
                }());
        };
        // One paragraph again, as wide as the line that grew was.
        // The grown block on one line first, so that its runs read before the next line's
        // when the lines are joined; then one paragraph as wide as the line that grew was.
        // Undone in the opposite order.
        PageRepository* repository = start.GetRepository();
        const int32_t pageIndex = start.GetPageIndex();
        const float width = it->bounds.right - it->bounds.left;
        auto merge = std::make_unique<MultipleAction>();
        merge->Add(
            std::make_unique<ChangeTextBlockWidth>(repository, pageIndex, first, kOneLine, false));
        merge->Add(std::make_unique<UpdateTextBlockAction>(false, start));
        merge->Add(std::make_unique<MergeTextBlocksAction>(start, following + 1));
        merge->Add(
            std::make_unique<ChangeTextBlockWidth>(repository, pageIndex, first, width, false));
        merge->Add(std::make_unique<UpdateTextBlockAction>(false, start));
        merge->Apply(document);
        merges->Add(std::move(merge));
        shift(anchor, anchorOffset);
        shift(position, caretOffset);
    }
    caret.SetState(state);
    return merges;
}

}  // namespace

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
        if (change != nullptr)
            change->Revert(document_);
        SetState(before);
        off->Revert(document_);
        throw;
    }
}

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
        if (!b.IsPartStart()) {
            result->Add(SplitWordPart(b));
            caret_ = b;
        }
        if (swapped)
            std::swap(anchor_, caret_);
        if (b.IsAtParagraphEnd())
            b.NextSymbol();
        // One relayout per block, after the changes of that block.
        auto group = std::make_unique<MultipleAction>();
        TextLocation groupAt = a;
        std::vector<BlockBefore> touched{Measure(a)};
        const auto close = [&] {
            auto block = std::make_unique<FIFOMultipleAction>();
            block->Add(std::move(group));
            block->Add(std::make_unique<UpdateTextBlockAction>(false, groupAt));
            block->Apply(document_);
            result->Add(std::move(block));
            group = std::make_unique<MultipleAction>();
        };
        for (TextLocation at = a; at.Less(b) && !at.IsEnd(); at.NextPosition()) {
            if (!at.IsSameBlock(groupAt)) {
                close();
                groupAt = PartStart(at);
                touched.push_back(Measure(groupAt));
            }
            if (std::unique_ptr<RollableAction> action = make(at))
                group->Add(std::move(action));
        }
        close();
        result->Add(RewrapFollowingLines(*this, document_, touched));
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
        if (!increase && !(AttributesOf(*at.GetPhrase()).size > 1.0f))
            return nullptr;
        return std::make_unique<IncreaseFontSizeAction>(at, increase);
    });
}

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
        const TextLocation from = anchor_;
        const TextLocation to = caret_;
        document_.GetUndoHistory().Add(SelectionFrame(
            [&] { return ApplyFontAttributes(attributes, repository_, from, to); }, false));
    } else if (IsCollapsedAtBlockEnd()) {
        const TextLocation at = caret_;
        document_.GetUndoHistory().Add(ApplyFontAttributes(attributes, repository_, at, at));
    }
}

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
    const TextLocation& last = ranges.back().second;
    const int32_t page = last.GetPageField();
    entry->SetPageIndex(page == last.GetPageCount() ? page - 1 : page);
    return entry;
}

bool AnyReadOnly(const std::vector<CCaret::Range>& ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [](const CCaret::Range& range) {
        return CCaret::TouchesReadOnlyText(range.first, range.second);
    });
}

}  // namespace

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

FontAttributes CCaret::GetFontAttributesOfRanges(const std::vector<Range>& ranges) const {
    FontAttributes result;
    if (ranges.empty())
        return result;
    const Range& first = ranges.front();
    result =
        AttributesOf(*(first.second.Less(first.first) ? first.second : first.first).GetPhrase());
    for (const Range& range : ranges) {
        const bool swapped = range.second.Less(range.first);
        TextLocation p = swapped ? range.second : range.first;
        TextLocation q = swapped ? range.first : range.second;
        if (!q.IsPartStart()) {
            q = PartStart(q);
            q.NextPosition();
        }
        if (p.IsSamePart(q))
            continue;
        for (; !p.IsSamePart(q) && !p.IsEnd(); p.NextPosition()) {
            result.Merge(AttributesOf(*p.GetPhrase()));
            if (result.IsFullyMixed())
                return result;
            p = PartStart(p);
        }
    }
    return result;
}

}  // namespace Core
