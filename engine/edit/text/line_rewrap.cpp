// After an edit made a block wrap onto more lines or reach lower: the block takes its column's
// room and line spacing, the following lines of its paragraph, which files give as blocks of
// their own, join it so that the paragraph wraps as one, and the text below moves out of its
// way.
#include "engine/edit/text/line_rewrap.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_block_merge_actions.h"
#include "engine/edit/text/text_scale_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"

namespace Core {

namespace {

// Lines of one column are compared over this many lines at most, each way.
constexpr size_t kColumnLines = 200;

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

bool IsUpright(const TextBlock& block) {
    return block.GetAngle() == 0.0f && !block.IsMirrored();
}

// Where the block's text stands: the union of its words' boxes. Its bounds reach lower by the
// room its line spacing leaves under the last line.
Math::Rectangle Extent(const TextBlock& block) {
    std::optional<Math::Rectangle> extent;
    for (const Paragraph& paragraph : block.GetParagraphs()) {
        for (const Word& word : paragraph.GetWords()) {
            if (word.GetPartCount() == 0)
                continue;
            const Math::Rectangle box = word.GetBounds();
            if (!extent) {
                extent = box;
                continue;
            }
            extent->left = std::min(extent->left, box.left);
            extent->right = std::max(extent->right, box.right);
            extent->bottom = std::min(extent->bottom, box.bottom);
            extent->top = std::max(extent->top, box.top);
        }
    }
    return extent ? *extent : block.GetBounds();
}

bool HoldsOnlySpaces(const TextBlock& block) {
    const std::u16string text = block.GetText();
    return std::all_of(text.begin(), text.end(),
                       [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; });
}

// The highest ascent less the lowest descent of the words of the first line.
float FirstLineHeight(const TextBlock& block) {
    if (block.GetParagraphCount() == 0)
        return 0.0f;
    const Paragraph& paragraph = block.GetParagraph(0);
    if (paragraph.GetWordCount() == 0)
        return 0.0f;
    const std::vector<int32_t>& starts = paragraph.GetLineStarts();
    const size_t end =
        starts.size() > 1 ? static_cast<size_t>(starts[1]) : paragraph.GetWordCount();
    float ascent = paragraph.GetWord(0).GetAscent();
    float descent = paragraph.GetWord(0).GetDescent();
    for (size_t i = 1; i < end && i < paragraph.GetWordCount(); ++i) {
        ascent = std::max(ascent, paragraph.GetWord(i).GetAscent());
        descent = std::min(descent, paragraph.GetWord(i).GetDescent());
    }
    return ascent - descent;
}

float Height(const Math::Rectangle& box) {
    return box.top - box.bottom;
}

// A block of one upright line, as files give the lines of a paragraph.
bool IsLine(const TextBlock& block) {
    return block.GetParagraphCount() == 1 && LineCount(block) == 1 && IsUpright(block);
}

// The raised and lowered letters of a logo or a superscript reach beyond the line's box but are
// not its size: the line is measured by its runs as set on its baseline.
std::optional<LineBody> BodyOf(const TextBlock& block) {
    if (block.GetParagraphCount() == 0)
        return std::nullopt;
    const Paragraph& paragraph = block.GetParagraph(0);
    const std::vector<int32_t>& starts = paragraph.GetLineStarts();
    const size_t end =
        std::min(starts.size() > 1 ? static_cast<size_t>(starts[1]) : paragraph.GetWordCount(),
                 paragraph.GetWordCount());
    std::optional<LineBody> body;
    for (size_t i = 0; i < end; ++i) {
        for (const WordPart& part : paragraph.GetWord(i).GetParts()) {
            const CPhrase* run = part.GetPhrase();
            if (run == nullptr)
                continue;
            if (!body)
                body = LineBody{run->GetOrigin().y - part.GetRise(), 0.0f, 0.0f};
            body->height = std::max(body->height, run->GetAscent() - run->GetDescent());
            body->size = std::max(body->size, run->GetFontSize());
        }
    }
    if (body && body->height <= 0.0f)
        return std::nullopt;
    return body;
}

// A line of the page as its blocks give it: consecutive blocks of one upright line each on
// one height (their tops within a quarter of a line), side by side. An edit that was saved
// leaves pieces of a line, a space or a word, as blocks of their own.
struct Line {
    size_t first = 0;
    size_t last = 0;
    Math::Rectangle extent;
    // None for a block of several lines.
    std::optional<LineBody> body;
};

// Whether the line stands right under `above`, the next line of one column: of one size (within
// a sixth), its baseline from half to a little more than twice that size lower. The boxes of
// fonts that measure their glyphs by their bounding box are taller than the lines are apart.
bool StandsUnder(const Line& line, const Line& above) {
    if (!line.body || !above.body)
        return false;
    const float height = above.body->height;
    const float pitch = above.body->baseline - line.body->baseline;
    return std::fabs(line.body->height - height) <= height / 6.0f && pitch >= 0.5f * height &&
           pitch <= 2.2f * height;
}

// The distance from the baseline of `above` to that of `line`.
float Pitch(const Line& above, const Line& line) {
    return above.body->baseline - line.body->baseline;
}

bool OnOneHeight(const Math::Rectangle& a, const Math::Rectangle& b) {
    const float height = Height(a);
    return std::fabs(a.top - b.top) <= 0.25f * height &&
           std::fabs(Height(b) - height) <= height / 6.0f;
}

// The line of the block `seed`, whose text stood at `extent`, with the pieces of it in the
// blocks beside it: the blocks next to it in the page's order on its height, as far as they
// reach one another across (within a line's height), not text of another column beside it.
Line LineAround(Page& page, size_t seed, const Math::Rectangle& extent,
                const std::optional<LineBody>& body) {
    const size_t count = page.GetTextBlockCount();
    std::vector<std::pair<size_t, Math::Rectangle>> near{{seed, extent}};
    const auto take = [&](size_t index) {
        const TextBlock& block = page.GetTextBlock(index);
        if (!IsLine(block))
            return false;
        const Math::Rectangle box = Extent(block);
        if (!OnOneHeight(extent, box))
            return false;
        near.emplace_back(index, box);
        return true;
    };
    for (size_t index = seed; index > 0 && take(index - 1);)
        --index;
    for (size_t index = seed + 1; index < count && take(index);)
        ++index;
    // The blocks that reach the seed across, one after the other from left to right.
    std::sort(near.begin(), near.end(),
              [](const auto& a, const auto& b) { return a.second.left < b.second.left; });
    const float gap = Height(extent);
    std::vector<size_t> reached;
    float right = 0.0f;
    bool hasSeed = false;
    for (const auto& [index, box] : near) {
        if (!reached.empty() && box.left > right + gap) {
            if (hasSeed)
                break;
            reached.clear();
        }
        right = reached.empty() ? box.right : std::max(right, box.right);
        reached.push_back(index);
        hasSeed = hasSeed || index == seed;
    }
    const auto in = [&](size_t index) {
        return std::find(reached.begin(), reached.end(), index) != reached.end();
    };
    Line line{seed, seed, extent, body};
    while (line.first > 0 && in(line.first - 1))
        --line.first;
    while (in(line.last + 1))
        ++line.last;
    for (size_t index = line.first; index <= line.last; ++index) {
        if (index == seed)
            continue;
        const Math::Rectangle piece = Extent(page.GetTextBlock(index));
        line.extent.left = std::min(line.extent.left, piece.left);
        line.extent.right = std::max(line.extent.right, piece.right);
        line.extent.top = std::max(line.extent.top, piece.top);
        line.extent.bottom = std::min(line.extent.bottom, piece.bottom);
    }
    return line;
}

// The line of the block at the index with its pieces; none when the block is no line.
std::optional<Line> LineAt(Page& page, size_t index) {
    const TextBlock& block = page.GetTextBlock(index);
    if (!IsLine(block))
        return std::nullopt;
    return LineAround(page, index, Extent(block), BodyOf(block));
}

// The lines after `from` that go on from `own`, right below the one before: the first may
// start further left (`own` is then the indented first line of its paragraph), the others
// start where it does. With `right`, up to and including the first line that stops short of
// that right edge, which ends the paragraph.
std::vector<Line> LinesBelow(Page& page, const Line& from, std::optional<float> right) {
    std::vector<Line> lines;
    Line above = from;
    for (size_t index = from.last + 1;
         index < page.GetTextBlockCount() && lines.size() < kColumnLines;) {
        const std::optional<Line> line = LineAt(page, index);
        if (!line || !StandsUnder(*line, above))
            break;
        const float shift = above.extent.left - line->extent.left;
        if (lines.empty() ? shift < -1.0f || shift > 3.0f * Height(from.extent)
                          : std::fabs(shift) > 1.0f)
            break;
        lines.push_back(*line);
        // A line that ends well before the others ends the paragraph.
        if (right && line->extent.right < *right - 0.15f * (*right - line->extent.left))
            break;
        above = *line;
        index = line->last + 1;
    }
    return lines;
}

// The room of the column the block's lines belong to: the right edge its lines reach and the
// distance from one line to the next, from the lines of one block each (or of pieces) above and
// below it that start where it starts (the first line of a paragraph may start further right).
struct Column {
    float right = 0.0f;
    std::optional<float> pitch;
};

Column ColumnOf(Page& page, const Line& own) {
    Column column;
    column.right = own.extent.right;
    const std::vector<Line> next = LinesBelow(page, own, std::nullopt);
    // Up: while the line above stands right over the one below; an indented line is the first
    // of its paragraph and the last one looked at. A line indented from the next is a first
    // line itself: what stands above it (a heading, another paragraph) is not of its column.
    const bool opens = !next.empty() && own.extent.left > next.front().extent.left + 1.0f;
    Line below = own;
    for (size_t first = opens ? 0 : own.first, seen = 0; first > 0 && seen < kColumnLines; ++seen) {
        const std::optional<Line> line = LineAt(page, first - 1);
        if (!line || !StandsUnder(below, *line) || line->extent.left < own.extent.left - 1.0f)
            break;
        if (!column.pitch)
            column.pitch = Pitch(*line, below);
        column.right = std::max(column.right, line->extent.right);
        if (line->extent.left > own.extent.left + 1.0f)
            break;
        below = *line;
        first = line->first;
    }
    // Down: the lines that go on from it.
    for (const Line& line : next) {
        if (!column.pitch)
            column.pitch = Pitch(own, line);
        column.right = std::max(column.right, line.extent.right);
    }
    return column;
}

// The room of a line of no column (a heading): the right edge of the text column it starts (the
// text below or above it that starts where it starts, or a little further right), and on a page
// of one column the page's margin, as wide as the one at its left. Never beyond the page, nor
// over text that stands beside it on its height.
float RoomOfLoneLine(Page& page, const Line& own) {
    const Math::Rectangle crop = page.GetCropBox();
    const float pageLeft = std::min(crop.left, crop.right);
    const float pageRight = std::max(crop.left, crop.right);
    const float height = Height(own.extent);
    float right = own.extent.right;
    float limit = pageRight;
    std::vector<Math::Rectangle> others;
    for (size_t i = 0; i < page.GetTextBlockCount(); ++i) {
        if (i >= own.first && i <= own.last)
            continue;
        const TextBlock& block = page.GetTextBlock(i);
        if (!IsUpright(block) || HoldsOnlySpaces(block))
            continue;
        const Math::Rectangle box = Extent(block);
        const float shared =
            std::min(box.top, own.extent.top) - std::max(box.bottom, own.extent.bottom);
        if (shared > 0.5f * std::min(height, Height(box))) {
            if (box.left >= own.extent.right - 1.0f)
                limit = std::min(limit, box.left - height);
            continue;
        }
        others.push_back(box);
        if (box.left >= own.extent.left - 1.0f && box.left <= own.extent.left + 3.0f * height)
            right = std::max(right, box.right);
    }
    // Text that starts right of the column is another column's.
    const bool oneColumn = std::none_of(others.begin(), others.end(),
                                        [&](const auto& box) { return box.left > right; });
    if (oneColumn)
        right = std::max(right, pageRight - (own.extent.left - pageLeft));
    return std::max(own.extent.right, std::min(right, limit));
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

// Applies the action and keeps it in the compound.
void Step(Document& document, MultipleAction& compound, std::unique_ptr<RollableAction> action) {
    action->Apply(document);
    compound.Add(std::move(action));
}

// The line spacing that sets the block's lines `pitch` apart from baseline to baseline, as its
// column has them, for lines of the body's size: exactly, while no run of the block is set in
// a bigger size (a logo's raised and lowered letters are not); a block holding a bigger size has
// its lines set in proportion to their height, so that a bigger line gets its room.
std::optional<LineSpacing> SpacingFor(const std::optional<float>& pitch, const LineBody& body,
                                      const TextBlock& block) {
    if (!pitch || body.height <= 0.0f || *pitch < 0.5f * body.height || *pitch > 4.0f * body.height)
        return std::nullopt;
    float biggest = 0.0f;
    for (const Paragraph& paragraph : block.GetParagraphs()) {
        for (const Word& word : paragraph.GetWords()) {
            for (const WordPart& part : word.GetParts()) {
                if (const CPhrase* run = part.GetPhrase())
                    biggest = std::max(biggest, run->GetFontSize());
            }
        }
    }
    if (biggest <= body.size * (1.0f + 1.0f / 6.0f))
        return LineSpacing{LineSpacing::kExact, *pitch};
    return LineSpacing{LineSpacing::kMultiple, *pitch / body.height};
}

// The text blocks below a block that reaches lower now than it did, from `oldTop` to
// `oldBottom`: the blocks of its column (overlapping it across) from the block's old bottom
// down, as long as each follows the one above at less than `flowGap`; and where the first text
// under them, or the page's edge, stands.
struct Flow {
    std::vector<size_t> blocks;
    float lowest = 0.0f;
    float next = 0.0f;
};

bool Across(const Math::Rectangle& a, const Math::Rectangle& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > 1.0f;
}

// The left edge of the text that stands right of the column's edge `right`, beside the block's
// text from its top down to `bottom`: the next column's. None when nothing stands there.
std::optional<float> NextColumnLeft(Page& page, size_t own, float right, float top, float bottom) {
    std::optional<float> left;
    for (size_t i = 0; i < page.GetTextBlockCount(); ++i) {
        const TextBlock& block = page.GetTextBlock(i);
        if (i == own || !IsUpright(block) || HoldsOnlySpaces(block))
            continue;
        const Math::Rectangle box = Extent(block);
        if (box.left >= right - 0.5f && box.bottom < top && box.top > bottom)
            left = std::min(left.value_or(box.left), box.left);
    }
    return left;
}

// With `beside`, the left edge of the next column: text under the column that reaches over to
// it (a footer across the columns, a figure) is not of the column and ends what moves.
Flow FlowBelow(Page& page, const std::vector<size_t>& own, const Math::Rectangle& extent,
               float oldTop, float oldBottom, float flowGap, std::optional<float> beside) {
    struct Candidate {
        size_t index;
        Math::Rectangle extent;
    };
    std::vector<Candidate> below;
    for (size_t i = 0; i < page.GetTextBlockCount(); ++i) {
        if (std::find(own.begin(), own.end(), i) != own.end())
            continue;
        const TextBlock& block = page.GetTextBlock(i);
        if (!IsUpright(block))
            continue;
        const Math::Rectangle box = Extent(block);
        // Below it: lower than its top by more than half a line, and starting no more than
        // half a line above where it ended (boxes of one column may overlap a little). Whether
        // it is of the column is told below, against the span of what moves: a short line under
        // a wider one moves with it, though it does not reach under the grown block.
        const float half = 0.5f * Height(box);
        if (box.top < oldTop - half && box.top <= oldBottom + half)
            below.push_back({i, box});
    }
    std::sort(below.begin(), below.end(),
              [](const Candidate& a, const Candidate& b) { return a.extent.top > b.extent.top; });
    Flow flow;
    const Math::Rectangle crop = page.GetCropBox();
    flow.next = std::min(crop.bottom, crop.top);
    float reached = oldBottom;
    Math::Rectangle span = extent;
    for (const Candidate& candidate : below) {
        if (!Across(candidate.extent, span))
            continue;
        if (reached - candidate.extent.top > flowGap ||
            (beside && candidate.extent.right > *beside)) {
            flow.next = candidate.extent.top;
            break;
        }
        flow.blocks.push_back(candidate.index);
        reached = std::min(reached, candidate.extent.bottom);
        span.left = std::min(span.left, candidate.extent.left);
        span.right = std::max(span.right, candidate.extent.right);
    }
    flow.lowest = reached;
    return flow;
}

// The block at the index laid out again at the width.
void Relayout(Document& document, MultipleAction& steps, const TextLocation& start, float width) {
    PageRepository* repository = start.GetRepository();
    Step(document, steps,
         std::make_unique<ChangeTextBlockWidth>(repository, start.GetPageIndex(),
                                                start.GetBlockIndex(), width, false));
    Step(document, steps, std::make_unique<UpdateTextBlockAction>(false, start));
}

// The narrowest width, up to `widest`, at which the block's text reaches no lower than
// `bottom`; none when even the widest does. Tried on the block itself, which is left at its
// width as it was (its runs where the last try put them: the caller lays it out again).
std::optional<float> WidthKeepingBottom(Page& page, size_t index, float widest, float bottom) {
    std::lock_guard content(page.GetContentLock());
    TextBlock& block = page.GetTextBlock(index);
    const float width = block.GetSize().width;
    const auto reaches = [&](float trial) {
        block.SetWidth(trial);
        block.Layout();
        return Extent(block).bottom >= bottom - 0.01f;
    };
    std::optional<float> found;
    if (widest > width && reaches(widest)) {
        float low = width;
        float high = widest;
        for (int i = 0; i < 40 && high - low > 0.5f; ++i) {
            const float middle = (low + high) / 2.0f;
            (reaches(middle) ? high : low) = middle;
        }
        found = high;
    }
    block.SetWidth(width);
    return found;
}

}  // namespace

BlockBefore BlockBefore::Of(const TextLocation& at) {
    BlockBefore before;
    if (!at.IsValid() || at.IsEnd())
        return before;
    before.start = BlockAt(at, at.GetBlockIndex());
    const TextBlock& block = before.start.GetTextBlock();
    before.lines = LineCount(block);
    before.extent = Extent(block);
    before.lineHeight = FirstLineHeight(block);
    before.body = BodyOf(block);
    before.upright = IsUpright(block);
    before.single = block.GetParagraphCount() == 1 && before.upright;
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
        if (!it->upright)
            continue;
        const TextLocation& start = it->start;
        Page& page = start.GetPage();
        size_t index = static_cast<size_t>(start.GetBlockIndex());
        if (index >= page.GetTextBlockCount())
            continue;
        // The block's line as it stood, with the pieces of it in blocks beside it.
        const Line own = it->lines == 1 ? LineAround(page, index, it->extent, it->body)
                                        : Line{index, index, it->extent, std::nullopt};
        const Column column = ColumnOf(page, own);
        // Where the text of the block and of the lines it takes in reached before.
        float oldBottom = it->extent.bottom;
        auto merge = std::make_unique<MultipleAction>();
        // A space typed in a font without a space glyph takes the room of a word space.
        if (it->single) {
            auto spaces = std::make_unique<WordSpacesAction>(start);
            spaces->Apply(document);
            if (spaces->GetWidened() > 0) {
                merge->Add(std::move(spaces));
                Step(document, *merge, std::make_unique<UpdateTextBlockAction>(false, start));
            }
        }
        if (it->single && LineCount(page.GetTextBlock(index)) > it->lines) {
            // The lines of a column wrap at its right edge; a block wider already keeps its own.
            const float width = page.GetTextBlock(index).GetSize().width;
            // A block of several lines keeps the spacing it has.
            const bool spaced = it->lines == 1;
            const LineBody body = it->body.value_or(LineBody{0.0f, it->lineHeight, 0.0f});
            // A line that stopped short of the column's edge ended its paragraph: the lines
            // below it are the next one's.
            const bool ends =
                own.extent.right < column.right - 0.15f * (column.right - own.extent.left);
            const std::vector<Line> lines =
                ends ? std::vector<Line>() : LinesBelow(page, own, column.right);
            // Pieces of the block's own line in blocks beside it. One after the block goes on
            // after it, as far as the edit moved the block's end. A space that a save wrote
            // apart from the words around it stays where it stood while the edit moved those
            // words, out of their order: it goes (the words keep the spaces they have). Letters
            // within the block's line keep the lines apart.
            std::vector<size_t> spaces;
            std::vector<size_t> after;
            bool lettered = false;
            for (size_t i = own.first; i <= own.last; ++i) {
                if (i == index)
                    continue;
                const TextBlock& piece = page.GetTextBlock(i);
                const Math::Rectangle box = Extent(piece);
                if (box.right <= it->extent.left + 1.0f)
                    continue;
                if (box.left >= it->extent.right - 1.0f)
                    after.push_back(i);
                else if (HoldsOnlySpaces(piece))
                    spaces.push_back(i);
                else
                    lettered = true;
            }
            const auto first = static_cast<int32_t>(own.first);
            auto last = static_cast<int32_t>(lines.empty() ? own.last : lines.back().last);
            if (last > first && !lettered) {
                for (auto piece = spaces.rbegin(); piece != spaces.rend(); ++piece) {
                    const auto removed = static_cast<int32_t>(*piece);
                    Step(document, *merge,
                         std::make_unique<RemoveTextBlocksAction>(BlockAt(start, removed)));
                    for (TextLocation* location : {&anchor, &position}) {
                        if (location->IsValid() && location->IsSamePage(start) &&
                            location->GetBlockIndex() >= removed)
                            *location = location->GetBlockIndex() == removed
                                            ? BlockAt(start, removed)
                                            : TextLocation(location->GetRepository(), [&] {
                                                  TextPosition moved = location->GetPosition();
                                                  moved.block -= 1;
                                                  return moved;
                                              }());
                    }
                    if (*piece < index)
                        --index;
                    for (size_t& later : after)
                        later -= later > *piece ? 1 : 0;
                    --last;
                }
                if (!lines.empty())
                    oldBottom = lines.back().extent.bottom;
                const float left = lines.empty() ? own.extent.left : lines.front().extent.left;
                // An indented first line keeps its indent in the joined paragraph.
                const float indent = own.extent.left - left;
                const int32_t joined = last - first;
                const std::optional<int32_t> anchorOffset = OffsetIn(anchor, first, last);
                const std::optional<int32_t> caretOffset = OffsetIn(position, first, last);
                // The grown block on one line first, so that its runs read before the next
                // line's when the lines are joined; then one paragraph of the column's width.
                // Undone in the opposite order.
                Relayout(document, *merge, BlockAt(start, static_cast<int32_t>(index)), kOneLine);
                const float reach = Extent(page.GetTextBlock(index)).right - it->extent.right;
                for (const size_t later : after) {
                    if (reach > 0.0f)
                        Step(document, *merge,
                             std::make_unique<ShiftTextBlockAction>(
                                 start.GetRepository(), start.GetPageIndex(),
                                 static_cast<int32_t>(later), Math::Point(reach, 0.0f)));
                }
                const TextLocation at = BlockAt(start, first);
                Step(document, *merge,
                     std::make_unique<MergeTextBlocksAction>(at, joined + 1,
                                                             MergeTextBlocksAction::Order::kWords));
                Step(document, *merge, std::make_unique<WordSpacesAction>(at));
                if (const std::optional<LineSpacing> spacing =
                        spaced ? SpacingFor(column.pitch, body, page.GetTextBlock(first))
                               : std::nullopt)
                    Step(document, *merge,
                         std::make_unique<ParagraphLineSpacingAction>(at, *spacing));
                if (indent > 0.5f)
                    Step(document, *merge,
                         std::make_unique<ParagraphIndentsAction>(
                             at, ParagraphIndents{0.0f, 0.0f, 0.0f, indent}));
                Relayout(document, *merge, at,
                         std::max(width + std::max(indent, 0.0f), column.right - left));
                const auto shift = [&](TextLocation& location,
                                       const std::optional<int32_t>& offset) {
                    if (offset)
                        location = at.Advanced(*offset);
                    else if (location.IsValid() && location.IsSamePage(start) &&
                             location.GetBlockIndex() > last)
                        location = TextLocation(location.GetRepository(), [&] {
                            TextPosition moved = location.GetPosition();
                            moved.block -= joined;
                            return moved;
                        }());
                };
                shift(anchor, anchorOffset);
                shift(position, caretOffset);
                index = own.first;
            } else {
                // The last line of a paragraph, or a line alone: it wraps at the column's edge.
                // A line of no column takes the common leading of its size, 1.2 times it.
                const std::optional<float> pitch =
                    column.pitch || body.size <= 0.0f
                        ? column.pitch
                        : std::optional<float>(std::max(1.2f * body.size, body.height));
                if (const std::optional<LineSpacing> spacing =
                        spaced ? SpacingFor(pitch, body, page.GetTextBlock(index)) : std::nullopt)
                    Step(document, *merge,
                         std::make_unique<ParagraphLineSpacingAction>(start, *spacing));
                // A line of no column has the room of the page's text.
                const float right = column.pitch ? column.right : RoomOfLoneLine(page, own);
                Relayout(document, *merge, start, std::max(width, right - it->extent.left));
            }
        }
        // Text that reaches lower now pushes the text below it down, where the page has room.
        const Math::Rectangle grown = Extent(page.GetTextBlock(index));
        const float drop = oldBottom - grown.bottom;
        if (drop > 0.01f) {
            const float lineHeight = it->lineHeight > 0.0f ? it->lineHeight : Height(it->extent);
            const float flowGap = 2.5f * column.pitch.value_or(1.2f * lineHeight);
            const std::optional<float> beside =
                column.pitch ? NextColumnLeft(page, index, column.right, grown.top, oldBottom)
                             : std::nullopt;
            // The column's lines move down into the room under its last line, above the text
            // that spans the columns; without such room, what moves takes that text along
            // where the page has room for all of it.
            Flow flow = FlowBelow(page, {index}, grown, it->extent.top, oldBottom, flowGap, beside);
            if (beside && !(flow.lowest - drop >= flow.next))
                flow = FlowBelow(page, {index}, grown, it->extent.top, oldBottom, flowGap,
                                 std::nullopt);
            const auto moveDown = [&](const Flow& lines) {
                for (const size_t moved : lines.blocks)
                    Step(document, *merge,
                         std::make_unique<ShiftTextBlockAction>(
                             start.GetRepository(), start.GetPageIndex(),
                             static_cast<int32_t>(moved), Math::Point(0.0f, -drop)));
            };
            if (!flow.blocks.empty() && flow.lowest - drop >= flow.next) {
                moveDown(flow);
            } else if (!flow.blocks.empty()) {
                // No room below: the lines stay within the room they had, longer, beyond the
                // column's edge and, when even the page is too narrow for them, beyond it; but
                // never over the next column, a line's height off it.
                const float widest =
                    beside ? *beside - std::max(lineHeight, 0.0f) - grown.left : kOneLine;
                if (const std::optional<float> width =
                        WidthKeepingBottom(page, index, widest, oldBottom))
                    Relayout(document, *merge, BlockAt(start, static_cast<int32_t>(index)), *width);
                else
                    // The column's width is kept and all that follows moves down all the
                    // same, past the page's room: text runs off the page rather than over text.
                    moveDown(flow);
            }
        }
        if (!merge->IsEmpty())
            merges->Add(std::move(merge));
    }
    caret.SetState(state);
    return merges;
}

}  // namespace Core
