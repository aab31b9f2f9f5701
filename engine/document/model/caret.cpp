/*
 * Keeps a text selection as two locations, anchor and caret, in one attached PageRepository, and
 * mirrors it in a selected flag on each symbol between them. The movement commands work out a
 * target and pass it to MoveTo, which updates the flags, both ends, the find positions and the
 * typing attributes. A range runs from the earlier to the later location and excludes the upper
 * one, and the end location of the repository means "not placed". The flags live in the text
 * itself, so they have to be cleared while the old ends are still known, before a new repository
 * is attached or the ends are moved.
 */
#include "engine/document/model/caret.h"

#include <algorithm>
#include <stdexcept>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/render/colour/color.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"

namespace Core {

namespace {

// Answers one of its arguments by reference, as Later does, so the result is valid only as long as
// they are.
const TextLocation& Earlier(const TextLocation& a, const TextLocation& b) {
    return b.Less(a) ? b : a;
}

const TextLocation& Later(const TextLocation& a, const TextLocation& b) {
    return a.Less(b) ? b : a;
}

}  // namespace

// The find positions start at the end location, the same mark that Attach uses for an unplaced
// caret. The typing attributes are black 14-point text until SetAnchor reaches a real symbol.
CCaret::CCaret(Document& document) : document_(document) {
    findCursor_ = TextLocation::End(&document.GetPageRepository());
    findOrigin_ = findCursor_;
    typingAttributes_.family = FontFamilyHandle{"Times New Roman", kFamilyKindTrueType};
    typingAttributes_.style = 0;
    typingAttributes_.size = 14.0f;
    typingAttributes_.color = FontAttributes::Color{0, 0, 0, 255};
}

CCaret::~CCaret() {
    // A running search reads the members below: it ends before they go.
    Wait();
}

void CCaret::Attach(PageRepository* repository) {
    if (repository_ == repository)
        return;
    // Forgets the old range without clearing its flags, so PlaceAt and SelectPages unmark first.
    // Attaching the same repository again returns above and keeps the selection.
    anchor_ = caret_ = TextLocation::End(repository);
    repository_ = repository;
}

const TextLocation& CCaret::ActiveAnchor() const {
    // With findBackward_ set, the reverse pair is the selection in force; marking and the state
    // questions go through these two accessors to get the right one.
    return findBackward_ ? reverseAnchor_.base : anchor_;
}

const TextLocation& CCaret::ActiveCaret() const {
    return findBackward_ ? reverseCaret_.base : caret_;
}

void CCaret::Detach() {
    try {
        MarkSelection(false);
    } catch (const std::out_of_range&) {
        // The text the selection stood in is gone (rebuilt or unloaded): its flags went with it.
    }
    // The locations keep their old values. The next Attach resets them, because a null repository_
    // differs from whichever one it is given.
    repository_ = nullptr;
}

// Clears the flags only; unlike Detach it stays attached and leaves both ends where they are.
void CCaret::ResetSelection() {
    try {
        MarkSelection(false);
    } catch (const std::out_of_range&) {
        // As in Detach: nothing of the old text is left to unmark.
    }
}

bool CCaret::IsAttachedTo(const PageRepository* repository) const noexcept {
    // A caret that is attached to nothing yet counts as attached to whichever repository is asked
    // about.
    return repository_ == nullptr || repository_ == repository;
}

bool CCaret::HasSelection() const {
    if (repository_ == nullptr)
        return false;
    return ActiveAnchor().NotEqual(ActiveCaret());
}

bool CCaret::IsPlaced() const {
    if (repository_ == nullptr)
        return false;
    return ActiveCaret().NotEqual(TextLocation::End(repository_));
}

std::pair<TextLocation, TextLocation> CCaret::GetSelectionRange() const {
    return {Earlier(anchor_, caret_), Later(anchor_, caret_)};
}

// `from` is a copy and serves as the cursor. When it is not before `to` nothing happens, which
// MoveTo relies on for empty ranges.
void CCaret::Mark(TextLocation from, const TextLocation& to, bool selected) {
    while (from.Less(to) && !from.IsEnd()) {
        from.GetSymbol().SetSelected(selected);
        from.NextSymbol();
    }
}

void CCaret::MarkSelection(bool selected) {
    if (repository_ == nullptr)
        return;
    const TextLocation& a = ActiveAnchor();
    const TextLocation& c = ActiveCaret();
    Mark(Earlier(a, c), Later(a, c), selected);
}

bool CCaret::HasText() {
    // A mere question can attach the caret here, which also places both ends at the end location.
    if (repository_ == nullptr)
        Attach(&document_.GetPageRepository());
    return TextLocation::Begin(repository_).NotEqual(TextLocation::End(repository_));
}

void CCaret::MoveTo(const TextLocation& target) {
    const TextLocation end = TextLocation::End(repository_);
    // An end that is not placed yet takes the target, so extending from an unplaced caret gives an
    // empty selection there instead of one reaching to the end of the text.
    TextLocation a = anchor_.Equal(end) ? target : anchor_;
    TextLocation c = caret_.Equal(end) ? target : caret_;
    if (!extendSelection_) {
        // Works on the member ends, which still hold the old range at this point; after SetAnchor
        // below the old flags could no longer be found.
        MarkSelection(false);
        a = c = target;
    } else {
        // Only the flags that change are rewritten; every range excludes its upper bound.
        const TextLocation oldStart = Earlier(a, c);
        // Example with anchor 5, caret 10 and target 2: the old range is 5 to 10, the new one 2 to
        // 5. The start moved down, so 2 to 5 is marked; the end moved down, so 5 to 10 is
        // unmarked. The Earlier and Later calls below keep the two pieces from overlapping when
        // the caret crosses the anchor.
        const TextLocation oldEnd = Later(a, c);
        const TextLocation newStart = Earlier(a, target);
        const TextLocation newEnd = Later(a, target);
        if (oldStart.Less(newStart))
            Mark(oldStart, Earlier(newStart, oldEnd), false);
        else if (newStart.Less(oldStart))
            Mark(newStart, Earlier(oldStart, newEnd), true);
        if (oldEnd.Less(newEnd))
            Mark(Later(oldEnd, newStart), newEnd, true);
        else if (newEnd.Less(oldEnd))
            Mark(Later(newEnd, oldStart), oldEnd, false);
        c = target;
    }
    // Also refreshes the typing attributes from the anchor's text.
    SetAnchor(a);
    caret_ = findCursor_ = findOrigin_ = c;
}

void CCaret::MoveLeft() {
    // Nothing precedes the first symbol, so the caret stays and a selection is kept as well.
    if (caret_.Equal(TextLocation::Begin(repository_)))
        return;
    TextLocation target = caret_;
    target.PreviousSymbol();
    MoveTo(target);
}

void CCaret::MoveRight() {
    TextLocation target = caret_;
    target.NextSymbol();
    // The end location means "not placed", so the caret stops at the last symbol rather than
    // moving onto it.
    if (!target.IsEnd())
        MoveTo(target);
}

void CCaret::MoveUp() {
    const TextLocation target = caret_.LineAbove();
    if (!target.IsEnd())
        MoveTo(target);
}

void CCaret::MoveDown() {
    const TextLocation target = caret_.LineBelow();
    if (!target.IsEnd())
        MoveTo(target);
}

void CCaret::MoveWordLeft() {
    if (caret_.Equal(TextLocation::Begin(repository_)))
        return;
    MoveTo(caret_.WordStart());
}

void CCaret::MoveWordRight() {
    TextLocation target = caret_.NextWordStart();
    // After the last word there is no next start; one step back from the end gives the last
    // symbol, where the caret may stand.
    if (target.IsEnd())
        target.PreviousSymbol();
    MoveTo(target);
}

void CCaret::MoveLineStart() {
    MoveTo(caret_.LineStart());
}

void CCaret::MoveLineEnd() {
    MoveTo(caret_.LineEnd());
}

void CCaret::MoveBlockStart() {
    MoveTo(caret_.GetBlockStart());
}

void CCaret::MoveBlockEnd() {
    MoveTo(caret_.BlockEnd());
}

void CCaret::MovePageStart() {
    MoveTo(caret_.GetPageStart());
}

void CCaret::MovePageEnd() {
    MoveTo(caret_.PageEnd());
}

FontAttributes CCaret::AttributesOf(const CPhrase& run) {
    FontAttributes attributes;
    const std::shared_ptr<FontResource>& font = run.GetTextState().font.font;
    if (font != nullptr) {
        attributes.family = font->GetName();
        attributes.style = font->GetStyle();
    }
    attributes.size = run.GetFontSize();
    const std::shared_ptr<Color>& color = run.params.fillColor;
    // A run without a fill colour counts as black.
    attributes.SetRgb(color != nullptr ? color->ToRGB(0) : 0);
    return attributes;
}

FontAttributes CCaret::AttributesAt(const TextLocation& location) const {
    // Typing after a letter continues its formatting; at a paragraph's start there is none
    // before, so the run at the location gives it.
    if (!location.IsParagraphStart() && (location.IsPartStart() || location.IsAtSpace()))
        return AttributesOf(*location.Retreated(1).GetPhrase());
    return AttributesOf(*location.GetPhrase());
}

void CCaret::SetAnchor(const TextLocation& location) {
    anchor_ = location;
    // There is no run to read at the end or at an invalid location, so the previous attributes
    // stay in use.
    if (location.IsValid() && !location.IsEnd())
        typingAttributes_ = AttributesAt(location);
}

void CCaret::SetReverseAnchor(const TextLocation& location) {
    reverseAnchor_.base = location;
    if (location.IsValid() && !location.IsEnd())
        typingAttributes_ = AttributesAt(location);
}

void CCaret::CollapseSelection() {
    // Has to come before SetAnchor, which makes the range empty and would leave nothing to unmark.
    MarkSelection(false);
    SetAnchor(caret_);
}

void CCaret::SelectBlock() {
    // These are copies, so `second` still holds the old upper end after SetAnchor has changed
    // anchor_. The old flags need no clearing, because the range only grows outwards to the
    // block's bounds.
    const auto [first, second] = GetSelectionRange();
    SetAnchor(first.GetBlockStart());
    caret_ = second.BlockEnd();
    findCursor_ = findOrigin_ = caret_;
    MarkSelection(true);
}

void CCaret::SelectWord() {
    TextLocation start = anchor_;
    if (!caret_.IsWordStart()) {
        start = caret_;
        // Position 0, 0 within the same word is its first symbol. With the caret already at a word
        // start, the anchor is kept as the beginning of the selection instead.
        start.SetPosition({caret_.GetPageField(), caret_.GetBlockIndex(),
                           caret_.GetParagraphIndex(), caret_.GetWordIndex(), 0, 0});
    }
    if (start.IsEnd())
        start = caret_;
    SetAnchor(start);
    // The space of the caret's word: the word's letters are selected without it.
    TextLocation end = caret_.NextWordStart();
    // Example: with the caret on the b of "ab cd", the start is a, the next word starts at c, and
    // one step back is the space. As the upper bound is excluded, just a and b are marked.
    end.PreviousSymbol();
    caret_ = end;
    findCursor_ = findOrigin_ = caret_;
    MarkSelection(true);
}

void CCaret::SelectPages(int32_t firstPage, int32_t lastPage) {
    // Clears the flags through the old repository, before Attach replaces both ends.
    MarkSelection(false);
    Attach(&document_.GetPageRepository());
    // Set directly and not through SetAnchor, so selecting pages leaves the typing attributes
    // alone.
    anchor_ = TextLocation::PageStart(repository_, firstPage);
    caret_ = TextLocation::PageEnd(repository_, lastPage);
    Mark(anchor_, caret_, true);
    findCursor_ = findOrigin_ = caret_;
}

void CCaret::PlaceAt(PageRepository* repository, int32_t pageIndex, const CPhrase* run,
                     const Math::Point& point) {
    // With another repository both ends become unplaced, so MoveTo cannot extend a selection from
    // one repository into the other.
    if (repository != repository_) {
        MarkSelection(false);
        Attach(repository);
    }
    const TextLocation found = TextLocation::FromElement(repository_, pageIndex, run, point);
    // A point that hits no text drops the selection and detaches the caret.
    if (found.IsEnd()) {
        Detach();
        return;
    }
    MoveTo(found);
}

int32_t CCaret::GetCaretPageIndex() const {
    const TextLocation& caret = ActiveCaret();
    const int32_t page = caret.GetPageField();
    // The end location has the page count as its page field: in a document of 3 pages it is 3, and
    // the last page, 2, is answered.
    return page == caret.GetPageCount() ? page - 1 : page;
}

Math::Segment CCaret::GetCaretSegment() const {
    const TextLocation& caret = ActiveCaret();
    const TextBlock& block = caret.GetTextBlock();
    const Math::Tetragon corners = block.GetCorners(caret.GetSymbol().GetGlyphBox());
    // Corners: left-bottom, left-top, right-top, right-bottom.
    return Math::Segment(corners.Corner(1), corners.Corner(0));
}

CPhrase* CCaret::GetAnchorRun() const {
    return anchor_.GetPhrase();
}

bool CCaret::IsCollapsedAtBlockEnd() const {
    return repository_ != nullptr && anchor_.Equal(caret_) && !caret_.IsEnd() &&
           caret_.IsAtSpace() && caret_.IsAtBlockEnd();
}

bool CCaret::IsSelectedAt(int32_t pageIndex, const Math::Point& point) const {
    if (repository_ == nullptr)
        return false;
    const TextLocation found = TextLocation::FromPoint(repository_, pageIndex, point);
    // Reads the symbol's flag instead of comparing locations, so the answer is right only while
    // flags and range agree.
    return !found.IsEnd() && found.GetSymbol().IsSelected();
}

void CCaret::GetSelectionRectangles(int32_t pageIndex, Math::Rectangle& bounds,
                                    std::vector<Math::Tetragon>& rectangles) const {
    // Cleared before the early returns, while `bounds` is left untouched by them. For a collapsed
    // selection on this page `bounds` is the box of the symbol at the caret and the list stays
    // empty.
    rectangles.clear();
    if (repository_ == nullptr)
        return;
    auto [s, e] = GetSelectionRange();
    if (pageIndex < s.GetPageField() || pageIndex > e.GetPageField())
        return;
    // A page without text inside the selection has nothing to highlight.
    if (TextLocation::PageStart(repository_, pageIndex).GetBlockCount() == 0)
        return;
    // Cuts the selection to the page asked for: with a selection from page 1 to page 3, page 2
    // runs from its own start to its own end.
    if (s.GetPageField() < pageIndex)
        s = TextLocation::PageStart(repository_, pageIndex);
    if (e.GetPageField() > pageIndex)
        e = TextLocation::PageEnd(repository_, pageIndex);
    if (s.IsEnd())
        return;
    const auto pageBox = [](const TextLocation& at) {
        return at.GetTextBlock().GetCorners(at.GetSymbol().GetGlyphBox());
    };
    // Starts from a real box, because growing an empty rectangle at 0, 0 would pull the bounds to
    // the origin.
    bounds = pageBox(s).GetBoundingRectangle();
    for (TextLocation at = s; at.Less(e) && !at.IsEnd(); at.NextSymbol()) {
        const Math::Tetragon quad = pageBox(at);
        rectangles.push_back(quad);
        const Math::Rectangle box = quad.GetBoundingRectangle();
        bounds.left = std::min(bounds.left, box.left);
        bounds.bottom = std::min(bounds.bottom, box.bottom);
        bounds.right = std::max(bounds.right, box.right);
        bounds.top = std::max(bounds.top, box.top);
    }
}

std::vector<int32_t> CCaret::GetSelectedBlocks(int32_t pageIndex) const {
    std::vector<int32_t> blocks;
    if (repository_ == nullptr)
        return blocks;
    const auto [s, e] = GetSelectionRange();
    int32_t current = s.GetBlockIndex();
    // Done before the loop, so a collapsed selection still reports the block the caret stands in.
    if (s.GetPageField() == pageIndex)
        blocks.push_back(current);
    for (TextLocation at = s; at.Less(e) && !at.IsEnd(); at.NextSymbol()) {
        if (at.GetPageField() == pageIndex && at.GetBlockIndex() != current) {
            current = at.GetBlockIndex();
            blocks.push_back(current);
        }
    }
    return blocks;
}

bool CCaret::TouchesReadOnlyText() const {
    if (!IsPlaced())
        return false;
    const auto [s, e] = GetSelectionRange();
    return TouchesReadOnlyText(s, e);
}

bool CCaret::TouchesReadOnlyText(TextLocation from, TextLocation to) {
    // The ends may come in either order.
    if (to.Less(from))
        std::swap(from, to);
    if (from.IsEnd())
        return false;
    // Block by block from the block of the earlier end up to the block of the later one.
    for (TextLocation at = from.GetBlockStart();
         !at.IsEnd() && (at.IsSameBlock(from) || at.Less(to));) {
        // The block of the earlier end is tested even when both ends are equal. A later block that
        // starts exactly at `to` is not, since none of its symbols lie in the range.
        if (at.GetTextBlock().IsReadOnly())
            return true;
        at.NextBlock();
        if (!at.IsEnd())
            at = at.GetBlockStart();
    }
    return false;
}

FontAttributes CCaret::GetFontAttributes() const {
    // Without a selection the answer is what newly typed text would get.
    if (!IsPlaced() || !HasSelection())
        return typingAttributes_;
    const TextLocation& a = ActiveAnchor();
    const TextLocation& c = ActiveCaret();
    TextLocation s = Earlier(a, c);
    TextLocation e = Later(a, c);
    FontAttributes attributes = AttributesOf(*s.GetPhrase());
    // Both ends lie in one part, so there is no second run to merge.
    if (s.IsSamePart(e))
        return attributes;
    if (!e.IsPartStart()) {
        e.NextPosition();
        e.SetPosition({e.GetPageField(), e.GetBlockIndex(), e.GetParagraphIndex(), e.GetWordIndex(),
                       e.GetPartIndex(), 0});
    }
    // Part by part from the start's part up to the end's.
    for (TextLocation at = s; at.Less(e) && !at.IsEnd() && !attributes.IsFullyMixed();) {
        // Spaces are passed over, so their formatting alone does not make the result mixed. The
        // loop also ends once the attributes are fully mixed, as further runs could add nothing.
        if (!at.IsAtSpace())
            attributes.Merge(AttributesOf(*at.GetPhrase()));
        // Goes back to the first symbol of the part, so each step leaves from the same place even
        // when the selection began in the middle of one.
        at.SetPosition({at.GetPageField(), at.GetBlockIndex(), at.GetParagraphIndex(),
                        at.GetWordIndex(), at.GetPartIndex(), 0});
        at.NextPosition();
    }
    return attributes;
}

}  // namespace Core
