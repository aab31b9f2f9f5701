// After an edit made a block wrap onto more lines: the following lines of its paragraph, which
// files give as blocks of their own, join it so that the paragraph wraps as one.
#include "engine/edit/text/line_rewrap.h"

#include <cmath>
#include <optional>

#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_block_merge_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"

namespace Core {

namespace {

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

}  // namespace

BlockBefore BlockBefore::Of(const TextLocation& at) {
    BlockBefore before;
    if (!at.IsValid() || at.IsEnd())
        return before;
    before.start = BlockAt(at, at.GetBlockIndex());
    const TextBlock& block = before.start.GetTextBlock();
    before.lines = LineCount(block);
    before.bounds = block.GetBounds();
    before.single =
        block.GetParagraphCount() == 1 && block.GetAngle() == 0.0f && !block.IsMirrored();
    return before;
}

std::unique_ptr<MultipleAction> RewrapFollowingLines(CCaret& caret, Document& document,
                                                     const std::vector<BlockBefore>& touched) {
    CaretState state = caret.GetState();
    TextLocation& anchor = state.anchor;
    TextLocation& position = state.caret;
    auto merges = std::make_unique<MultipleAction>();
    // From the last block up, so that a merge leaves the indexes of the blocks above alone.
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
        if (!it->single)
            continue;
        const TextLocation& start = it->start;
        Page& page = start.GetPage();
        const auto index = static_cast<size_t>(start.GetBlockIndex());
        if (index >= page.GetTextBlockCount() || LineCount(page.GetTextBlock(index)) <= it->lines)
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
                    TextPosition moved = at.GetPosition();
                    moved.block -= following;
                    return moved;
                }());
        };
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

}  // namespace Core
