// The caret's block commands: a new text block, a selection split out into blocks of its own,
// the blocks a selection touches merged into one, and the steps that cut ranges into blocks
// and remove runs of blocks.
#include <algorithm>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/edit/text/caret_actions.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_block_merge_actions.h"
#include "engine/edit/text/text_model_actions.h"
#include "engine/edit/text/text_model_move_actions.h"
#include "engine/edit/text/text_scale_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"

namespace Core {

namespace {

// Applies first and adds afterwards, so an action whose Apply throws never enters the compound,
// and Undoing reverts just the steps that completed.
void Step(Document& document, MultipleAction& compound, std::unique_ptr<RollableAction> action) {
    action->Apply(document);
    compound.Add(std::move(action));
}

// Names the first position of another block on the same page. The block need not exist yet:
// SplitTextBlockWith uses this to name the place where it is about to insert one.
TextLocation WithBlock(const TextLocation& location, int32_t block) {
    return TextLocation(location.GetRepository(), {location.GetPageField(), block, 0, 0, 0, 0});
}

// The first position of the block after the location's (the next page's first block after a
// page's last one).
TextLocation NextBlockStart(const TextLocation& location) {
    TextLocation next = location.GetBlockStart();
    next.NextBlock();
    return next;
}

// The symbol's glyph box in block space.
Math::Rectangle BoxAt(const TextLocation& location) {
    return location.GetSymbol().GetGlyphBox();
}

// Maps 0..255 channels to 0..1. Zero alpha counts as no colour set and gives black; any other
// alpha is dropped. Equal channels become a gray, so (51, 51, 51) gives gray 0.2, while (255, 0,
// 0) gives RGB 1, 0, 0.
std::shared_ptr<Color> FillColor(const FontAttributes::Color& color) {
    if (color.a == 0)
        return Color::MakeGray(0.0f);
    if (color.r == color.g && color.g == color.b)
        return Color::MakeGray(static_cast<float>(color.r) / 255.0f);
    return Color::MakeRgb(static_cast<float>(color.r) / 255.0f,
                          static_cast<float>(color.g) / 255.0f,
                          static_cast<float>(color.b) / 255.0f);
}

// Applied so far, taken back when a later step fails.
std::unique_ptr<MultipleAction> Undoing(Document& document,
                                        const std::function<void(MultipleAction&)>& steps) {
    // The compound is filled while the steps run, so at a throw it holds what was done up to then.
    // Reverting it before rethrowing lets callers treat the whole edit as all or nothing.
    auto edit = std::make_unique<MultipleAction>();
    try {
        steps(*edit);
    } catch (...) {
        edit->Revert(document);
        throw;
    }
    return edit;
}

// The font as a new block can take it: itself unless it is a subset, whose program has only the
// glyphs of the text it was made for, so that a letter typed into the block would go missing;
// for a subset, its installed face. None when the system has no such face.
std::shared_ptr<FontResource> Installed(Repository& fonts,
                                        const std::shared_ptr<FontResource>& font) {
    // A null font comes back as null, which InstalledFontFor takes as "none usable" and goes on to
    // the next candidate.
    if (font == nullptr || !fonts.IsSubset(*font))
        return font;
    return fonts.GetInstalledFont(font->GetName().name, font->GetStyle());
}

// The font of a new block at the point: the one asked for when the block can take it (see
// Installed); else that of the text of the page nearest the point that has one; else the
// default font.
std::shared_ptr<FontResource> InstalledFontFor(Page& page, Repository& fonts,
                                               const Math::Point& point,
                                               const std::shared_ptr<FontResource>& asked) {
    if (std::shared_ptr<FontResource> font = Installed(fonts, asked))
        return font;
    std::vector<std::pair<float, const TextBlock*>> near;
    {
        // The list holds plain pointers to the page's blocks, so the lock is kept through the sort
        // and the font search, not just while the list is filled.
        std::lock_guard content(page.GetContentLock());
        for (size_t i = 0; i < page.GetTextBlockCount(); ++i) {
            const TextBlock& block = page.GetTextBlock(i);
            const Math::Rectangle box = block.GetBoundingBox();
            // The edges are ordered first because a box may have left above right or bottom above
            // top.
            const float left = std::min(box.left, box.right);
            const float right = std::max(box.left, box.right);
            const float bottom = std::min(box.bottom, box.top);
            const float top = std::max(box.bottom, box.top);
            // The distance along one axis is zero inside the box and otherwise the gap to the
            // nearer edge. For a box from 100 to 200, x = 250 gives max(-150, 0, 50) = 50 and x =
            // 150 gives max(-50, 0, -50) = 0. The squared sum is enough for ordering, so no root
            // is taken.
            const float dx = std::max({left - point.x, 0.0f, point.x - right});
            const float dy = std::max({bottom - point.y, 0.0f, point.y - top});
            near.emplace_back(dx * dx + dy * dy, &block);
        }
        // Stable, so blocks at equal distance, such as several that contain the point, keep their
        // page order.
        std::stable_sort(near.begin(), near.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Many runs share a font; remembering the ones tried avoids asking for the same installed
        // face again.
        std::set<const FontResource*> tried;
        for (const auto& [distance, block] : near) {
            for (const CPhrase* run : block->GetPhrases()) {
                const std::shared_ptr<FontResource>& used = run->GetTextState().font.font;
                if (used == nullptr || !tried.insert(used.get()).second)
                    continue;
                if (std::shared_ptr<FontResource> font = Installed(fonts, used))
                    return font;
            }
        }
    }
    return fonts.GetDefaultFont();
}

}  // namespace

// Adds an empty block at the point and leaves the caret in it. The text object and font are
// prepared first, then block, paragraph and word are made as undoable steps. Returns the entry
// without recording it in the history, or null while a search runs or without a repository; a page
// that cannot be found throws.
std::unique_ptr<RollableAction> CCaret::CreateTextBlock(PageRepository* repository,
                                                        int32_t pageIndex, const Math::Point& point,
                                                        const FontAttributes& attributes) {
    if (IsSearching() || repository == nullptr)
        return nullptr;
    ClearSearchResults();
    Page* found = repository->GetLoadedPage(pageIndex);
    if (found == nullptr)
        throw std::out_of_range("invalid vector<T> subscript");
    Page& page = *found;
    // The blocks must be built before they are counted, because the new one is appended: on a page
    // with 3 blocks it gets index 3.
    page.BuildTextBlocks();
    const auto rotation = static_cast<float>(page.GetRotate());
    const TextLocation at(repository,
                          {pageIndex, static_cast<int32_t>(page.GetTextBlockCount()), 0, 0, 0, 0});
    // The new block's text object stays in the content whatever happens to the block.
    TextObject* object = nullptr;
    {
        std::lock_guard content(page.GetContentLock());
        auto made = std::make_unique<TextObject>(nullptr);
        // The raw pointer is taken before ownership passes to the page's content; the word step
        // below needs it.
        object = made.get();
        page.GetContent().Append(std::move(made));
    }
    TextState state;
    // An empty family or a mixed style names no single font, so state.font stays unset and
    // InstalledFontFor starts from the neighbouring text instead.
    if (!attributes.family.name.empty() && attributes.style != kStyleMixed)
        state.font = page.GetResources().AddFont(attributes.family, attributes.style);
    if (Repository* fonts = document_.GetRepository()) {
        std::shared_ptr<FontResource> font =
            InstalledFontFor(page, *fonts, point, state.font.IsValid() ? state.font.font : nullptr);
        // A font that is already the chosen one keeps the resource name it got from AddFont. For
        // another font the name has to be fetched first, since the line after that moves the
        // pointer away.
        if (font != state.font.font) {
            std::string name = page.GetResources().AddResource(font);
            state.font = CCore_Font(std::move(font), std::move(name));
        }
    }
    // A size of zero or less falls back to 14.
    state.font.size = attributes.size > 0.0f ? attributes.size : 14.0f;
    GraphicsParameters graphics;
    graphics.fillColor = FillColor(attributes.color);
    graphics.ctm.Rotate(rotation, true);

    // The block's origin in its own space, turned with the page: the block starts at the point.
    const Math::Point origin =
        TextBlock(Math::Point(0, 0), 0.0f, rotation, false).InverseTransformPoint(point);

    return SelectionFrame(
        [&]() -> std::unique_ptr<RollableAction> {
            auto edit = Undoing(document_, [&](MultipleAction& steps) {
                // The order matters: the paragraph needs the block and the word needs the
                // paragraph, and all three are made at the same location.
                Step(document_, steps,
                     std::make_unique<TextBlockAction>(at, origin, 10.0f, rotation, false));
                Step(document_, steps,
                     std::make_unique<ParagraphAction>(
                         at, Paragraph(origin, 0, 0, 0, 0, LineSpacing::kMultiple, 1.0f,
                                       Paragraph::kLeft)));
                Step(document_, steps,
                     std::make_unique<WordAction>(at, object, 0, state, graphics, 0.0f));
            });
            {
                // The content lock was released after the text object was appended, so the layout
                // takes it afresh.
                std::lock_guard content(page.GetContentLock());
                at.GetTextBlock().Layout();
            }
            page.ResetRendering();
            // The caret is set only now, when the location has a block, a paragraph and a word
            // behind it.
            repository_ = repository;
            anchor_ = caret_ = at;
            return edit;
        },
        false);
}

void CCaret::CreateTextBlockCommand(PageRepository* repository, int32_t pageIndex,
                                    const Math::Point& point) {
    std::unique_ptr<RollableAction> entry =
        CreateTextBlock(repository, pageIndex, point, typingAttributes_);
    // Null means that nothing was created, so the history gets no empty entry.
    if (entry == nullptr)
        return;
    document_.GetUndoHistory().Add(std::move(entry));
    // What is typed into the block goes on in its font, which may be another one than the
    // attributes named (one the system has).
    if (caret_.IsValid() && !caret_.IsEnd()) {
        // Only family and style are taken over; size and colour for further typing stay as they
        // were set.
        const FontAttributes block = AttributesOf(*caret_.GetPhrase());
        typingAttributes_.family = block.family;
        typingAttributes_.style = block.style;
    }
}

std::unique_ptr<FIFOMultipleAction> CCaret::SplitTextBlock(TextLocation& location,
                                                           const Math::Point& origin, float width) {
    return SplitTextBlockWith(location, origin, width, ParagraphIndents{});
}

// Moves everything from the location to the end of its block into a new block directly after it,
// with the given origin and width. On success the location names the start of the new block. The
// caret serves as a working position for the paragraph split and gets its former state back on
// success and on failure alike.
std::unique_ptr<FIFOMultipleAction> CCaret::SplitTextBlockWith(TextLocation& location,
                                                               const Math::Point& origin,
                                                               float width,
                                                               const ParagraphIndents& indents) {
    // A copy, because location is overwritten once the text has moved, while the source block
    // still has to be updated afterwards.
    const TextLocation at = location;
    const CaretState before = GetState();
    std::unique_ptr<MultipleAction> edit;
    try {
        edit = Undoing(document_, [&](MultipleAction& steps) {
            const TextBlock& block = at.GetTextBlock();
            // The new block takes over angle and mirroring, so the moved text keeps its
            // orientation.
            const float angle = block.GetAngle();
            const bool mirrored = block.IsMirrored();
            TextLocation cut = at;
            // Only whole paragraphs are moved, so a cut inside one first splits it at the caret;
            // the caret then stands at the new paragraph, which receives the indents. At a
            // paragraph start the indents go unused.
            if (!cut.IsParagraphStart()) {
                anchor_ = caret_ = cut;
                steps.Add(SplitAtCaret(true));
                cut = caret_;
                Step(document_, steps, std::make_unique<ParagraphIndentsAction>(cut, indents));
            }
            const TextLocation target = WithBlock(cut, cut.GetBlockIndex() + 1);
            // Counted after the paragraph split, so the new paragraph is included. With 5
            // paragraphs and the cut at index 2, 5 - 2 = 3 move.
            const auto paragraphs = static_cast<int32_t>(cut.GetTextBlock().GetParagraphCount());
            Step(document_, steps,
                 std::make_unique<TextBlockAction>(target, origin, width, angle, mirrored));
            Step(document_, steps,
                 std::make_unique<MoveParagraphAction>(cut, target,
                                                       paragraphs - cut.GetParagraphIndex()));
            location = target;
        });
    } catch (...) {
        SetState(before);
        throw;
    }
    SetState(before);
    auto result = std::make_unique<FIFOMultipleAction>();
    result->Add(std::move(edit));
    // Both blocks are updated once the text has moved: at lies in the shortened source block,
    // location in the new one.
    Step(document_, *result, std::make_unique<UpdateTextBlockAction>(false, at));
    Step(document_, *result, std::make_unique<UpdateTextBlockActionInv>(true, location));
    return result;
}

// Splits without moving the text sideways: the new block keeps the old left edge and full width,
// and its top is the top of the symbol at the cut.
std::unique_ptr<FIFOMultipleAction> CCaret::SplitTextBlockAt(TextLocation& location) {
    const TextBlock& block = location.GetTextBlock();
    const Math::Rectangle box = BoxAt(location);
    const Math::Point origin(block.GetOrigin().x, box.top);
    const float width = block.GetSize().width;
    ParagraphIndents indents;
    // Only a cut inside a paragraph needs a first-line indent. With the block's origin at x = 50,
    // a left indent of 10 and the symbol at x = 120, it is 120 - 50 - 10 = 60, which puts the
    // symbol at 120 again.
    if (!location.IsParagraphStart()) {
        const Paragraph& paragraph = location.GetParagraph();
        // The moved text's first line keeps its place across the page.
        indents = ParagraphIndents{0.0f, paragraph.GetLeftIndent(), paragraph.GetRightIndent(),
                                   box.left - block.GetOrigin().x - paragraph.GetLeftIndent()};
    }
    return SplitTextBlockWith(location, origin, width, indents);
}

// Cuts the text so that the range from start up to end consists of whole blocks, and moves both
// locations along with the cuts. The caret is attached to the document's pages for the duration
// and has no repository afterwards, whether the cuts succeed or throw.
std::unique_ptr<MultipleAction> CCaret::SplitBlocksAroundRange(TextLocation& start,
                                                               TextLocation& end) {
    repository_ = &document_.GetPageRepository();
    std::unique_ptr<MultipleAction> edit;
    try {
        edit = Undoing(document_, [&](MultipleAction& steps) {
            if (!start.IsBlockStart()) {
                // The length is taken before the cut because end may lie in the part that moves.
                // If start is symbol 4 and end symbol 9 of one block, n is 5, and after the cut
                // end is found again 5 positions into the new block.
                const int32_t n = end.Distance(start);
                steps.Add(SplitTextBlockAt(start));
                end = start.Advanced(n);
            }
            // An end on the block's last position moves on to the next block's start, where no
            // second cut is needed.
            if (!end.IsEnd() && end.IsAtBlockEnd())
                end.NextSymbol();
            if (!end.IsEnd() && !end.IsBlockStart())
                steps.Add(SplitTextBlockAt(end));
        });
    } catch (...) {
        repository_ = nullptr;
        throw;
    }
    repository_ = nullptr;
    return edit;
}

// Splits one block into up to three: the text before the selection, the selection and the text
// after it. Pieces that share a line are placed side by side with fitted widths, others keep the
// full width and start at their own line's top. Here end is the position after the selection, and
// both locations are updated to where the selection lies afterwards.
std::unique_ptr<MultipleAction> CCaret::SplitBlockAroundSelection(TextLocation& start,
                                                                  TextLocation& end) {
    // An end on the last position becomes the next block's start, which equals be below and so
    // counts as "nothing after the selection".
    if (end.IsAtBlockEnd())
        end.NextSymbol();
    const TextLocation bs = start.GetBlockStart();
    const TextLocation be = end.IsBlockStart() ? end : NextBlockStart(end);
    // The cut follows the visual lines, which a block read from the page has not got until
    // its first layout.
    std::unique_ptr<RollableAction> layout;
    // One paragraph that has words but no line starts is enough to lay out the whole block. The
    // layout joins the compound as its first step, so it is undone with the rest.
    for (const Paragraph& paragraph : bs.GetTextBlock().GetParagraphs()) {
        if (paragraph.GetWordCount() > 0 && paragraph.GetLineStarts().empty()) {
            layout = std::make_unique<UpdateTextBlockAction>(false, bs);
            layout->Apply(document_);
            break;
        }
    }
    const TextBlock& block = bs.GetTextBlock();
    const float w = block.GetSize().width;
    const Math::Point o = block.GetOrigin();
    // The last position in the block itself; when end has already passed into the next block, one
    // step back returns to it.
    const TextLocation lastOfBlock = end.IsBlockStart() ? end.Retreated(1) : end.BlockEnd();
    const auto sameLine = [](const TextLocation& a, const TextLocation& b) {
        return a.IsSameBlock(b) && a.SameLine(b);
    };
    return Undoing(document_, [&](MultipleAction& steps) {
        if (layout != nullptr)
            steps.Add(std::move(layout));
        // Text remains on both sides of the selection, so two cuts make three blocks.
        if (start.NotEqual(bs) && end.NotEqual(be)) {
            // Boxes, widths and origins are all worked out before the first step, because the
            // steps change the block they are read from.
            const Math::Rectangle startBox = BoxAt(start);
            const Math::Rectangle endBox = BoxAt(end);
            float w1 = w;
            float w2 = w;
            float w3 = w;
            Math::Point o2(o.x, startBox.top);
            Math::Point o3(o.x, endBox.top);
            // A piece is narrowed only if it fits on one line, tested with its first and last
            // symbols. Take origin x 50, width 300, start at x 120, end at x 200 and the last
            // symbol's right edge at 260, all on one line: w1 = 70, w2 = 80 placed at 120, and w3
            // = 60 placed at 200.
            if (sameLine(bs, start.Retreated(1)))
                w1 = startBox.left - o.x;
            if (sameLine(start, end.Retreated(1))) {
                o2 = Math::Point(startBox.left, startBox.top);
                w2 = endBox.left - startBox.left;
            }
            if (sameLine(end, lastOfBlock)) {
                o3 = Math::Point(endBox.left, endBox.top);
                w3 = BoxAt(lastOfBlock).right - endBox.left;
            }
            steps.Add(std::make_unique<UpdateTextBlockAction>(true, bs));
            // The scale step takes a factor, not a width: in the example above 70 / 300. It is
            // exactly 1 when the first piece spans several lines.
            Step(document_, steps, std::make_unique<TextBlockScaleAction>(bs, w1 / w));
            // The first cut moves the selection into a new block, so end is found again by its
            // distance from start before the second cut uses it.
            const int32_t n = end.Distance(start);
            steps.Add(SplitTextBlock(start, o2, w2));
            end = start.Advanced(n);
            steps.Add(SplitTextBlock(end, o3, w3));
            // Relates the wanted width to the one the block has by now, not to the width it was
            // created with.
            Step(document_, steps,
                 std::make_unique<TextBlockScaleAction>(start,
                                                        w2 / start.GetTextBlock().GetSize().width));
            return;
        }
        // One cut at most remains. With text before the selection the cut is at start and the
        // selection becomes the second block; otherwise it is at end and the selection stays in
        // the first.
        const bool cutAtStart = start.NotEqual(bs);
        TextLocation& cut = cutAtStart ? start : end;
        // The selection covers the whole block, so nothing is cut, and the compound holds at most
        // the layout step.
        if (!cutAtStart && end.Equal(be))
            return;
        const Math::Rectangle cutBox = BoxAt(cut);
        float w1 = w;
        float w2 = w;
        Math::Point o2(o.x, cutBox.top);
        if (sameLine(bs, cut.Retreated(1)))
            w1 = cutBox.left - o.x;
        if (sameLine(cut, lastOfBlock)) {
            o2 = Math::Point(cutBox.left, cutBox.top);
            w2 = BoxAt(lastOfBlock).right - cutBox.left;
        }
        const int32_t n = end.Distance(start);
        steps.Add(SplitTextBlock(cut, o2, w2));
        // A cut at start shifts end as well. A cut at end needs no correction, because cut refers
        // to end and the split has already updated it.
        if (cutAtStart)
            end = start.Advanced(n);
        Step(document_, steps,
             std::make_unique<TextBlockScaleAction>(bs, w1 / bs.GetTextBlock().GetSize().width));
    });
}

// The locations s and e are shared by the callbacks: the split updates them, and the last callback
// reads them to build the new selection, so it depends on running after the split.
void CCaret::SplitTextBlockCommand() {
    if (!CanSplitTextBlock())
        return;
    const std::pair<TextLocation, TextLocation> range = GetSelectionRange();
    TextLocation s = range.first;
    TextLocation e = range.second;
    document_.GetUndoHistory().Add(SelectionFrame(
        [&] {
            std::unique_ptr<MultipleAction> split = SplitBlockAroundSelection(s, e);
            // After the split e is the position behind the selection; one step back makes it the
            // last selected symbol, which the caret state needs.
            e.PreviousSymbol();
            return split;
        },
        true,
        [&] {
            return CaretState{repository_, s, e};
        }));
}

bool CCaret::CanSplitTextBlock() const {
    if (!HasSelection() || TouchesReadOnlyText())
        return false;
    const std::pair<TextLocation, TextLocation> range = GetSelectionRange();
    if (!range.first.IsSameBlock(range.second))
        return false;
    // A selection from the block's first position to its last leaves nothing to split off.
    return !(range.first.IsBlockStart() && range.second.IsAtBlockEnd());
}

// Joins every block the selection touches, from the one holding its start, and then selects the
// merged block from its first position to its end.
void CCaret::MergeTextBlocksCommand() {
    if (!CanMergeTextBlocks())
        return;
    const std::pair<TextLocation, TextLocation> range = GetSelectionRange();
    const TextLocation q = range.first.GetBlockStart();
    TextLocation r = range.second;
    // Turns r into the first block after the run; an end that already stands at a block start is
    // taken as that block.
    if (!r.IsBlockStart())
        r = NextBlockStart(r);
    // A page start means the run reached the page's last block, so r's index belongs to another
    // page and the block count is used instead. With blocks 2 to 4 selected out of 5, last is 5
    // and count 3; out of 8, r is block 5 and gives the same count.
    const int32_t last = r.IsPageStart() ? q.GetBlockCount() : r.GetBlockIndex();
    const int32_t count = last - q.GetBlockIndex();
    document_.GetUndoHistory().Add(SelectionFrame(
        [&] {
            auto merge = std::make_unique<MergeTextBlocksAction>(q, count);
            merge->Apply(document_);
            return merge;
        },
        true,
        [&] {
            return CaretState{repository_, q, q.BlockEnd()};
        }));
}

bool CCaret::CanMergeTextBlocks() const {
    if (!HasSelection() || TouchesReadOnlyText())
        return false;
    const std::pair<TextLocation, TextLocation> range = GetSelectionRange();
    // Merging needs at least two blocks, and they must be on one page because the count is made
    // from indexes within it.
    return range.first.IsSamePage(range.second) && !range.first.IsSameBlock(range.second);
}

bool CCaret::IsSelectionOnOnePage() const {
    if (repository_ == nullptr)
        return false;
    std::pair<TextLocation, TextLocation> range = GetSelectionRange();
    // The range's end lies behind the selection. One that stops with the page's last symbol would
    // have its end on the next page, so the end is stepped back before the pages are compared.
    range.second.PreviousSymbol();
    return range.first.IsSamePage(range.second);
}

// Removes the blocks from the one holding from up to, but not including, the one holding to, and
// returns the steps already applied. The range may reach the end of the text, where counting
// stops.
std::unique_ptr<MultipleAction> CCaret::RemoveTextBlocks(const TextLocation& from,
                                                         const TextLocation& to) {
    int32_t count = 0;
    // Counted before anything is removed, because removals shift the block indexes that to is
    // compared by.
    for (TextLocation at = from.GetBlockStart();
         !at.IsEnd() && !(at.IsSamePage(to) && at.GetBlockIndex() == to.GetBlockIndex());
         at.NextBlock())
        ++count;
    std::unique_ptr<MultipleAction> edit = Undoing(document_, [&](MultipleAction& steps) {
        // The same location is used each time, relying on the next block moving into the freed
        // place: with from in block 2 and to in block 5, block 2 is removed three times.
        for (int32_t i = 0; i < count; ++i)
            Step(document_, steps, std::make_unique<RemoveTextBlocksAction>(from));
    });
    // Without a removal the page's rendering is left as it is.
    if (count > 0) {
        if (Page* page = document_.GetPage(from.GetPageIndex()))
            page->ResetRendering();
    }
    return edit;
}

}  // namespace Core
