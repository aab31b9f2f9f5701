/*
 * Drives the document's caret over the fixture's text pages and checks where it lands and what it
 * selects. Locations show as six indices, the page first, the block second and the symbol last.
 * The tests click to place the caret, then move it; the extend switch decides whether a move
 * stretches the selection from the anchor or collapses it. Results are read back as the two ends,
 * as selection flags kept on the symbols themselves, as rectangles, or as drawn pixels. A
 * selection stops before the symbol at its later end, which the expected counts rely on.
 */
#include "engine/document/model/caret.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/document/model/test_text_pages.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/text/blocks/text_char.h"

namespace Core {
namespace {

using Testing::Show;

// The caret belongs to the fixture's document, so the helpers and the test bodies act on the same
// one, and its selection flags are left in the same pages that At() reads.
class CaretTest : public Testing::TextPagesTest {
protected:
    CCaret& Caret() { return document->GetCaret(); }

    // Onto the symbol at the location, through a click on the middle of its left half.
    void Click(const TextLocation& location) {
        const Math::Rectangle box = location.GetSymbol().GetGlyphBox();
        Caret().PlaceAt(repository, location.GetPageField(), location.GetPhrase(),
                        Math::Point(box.left + box.Width() * 0.25f, box.Center().y));
    }
    // The flagged glyphs of every run of the pages' text.
    int Flagged() {
        // Walks the whole repository, not just the selected range, so a flag left behind on
        // another page or by an earlier selection would also change the count. Spaces count as
        // symbols here.
        int flagged = 0;
        for (TextLocation at = TextLocation::Begin(repository); !at.IsEnd(); at.NextSymbol())
            flagged += at.GetSymbol().IsSelected() ? 1 : 0;
        return flagged;
    }
};

TEST_F(CaretTest, ANewCaretIsDetachedUntilItIsPlaced) {
    CCaret& caret = Caret();
    EXPECT_FALSE(caret.HasSelection());
    EXPECT_FALSE(caret.IsPlaced());
    // Being attached to a repository and being placed in its text are separate states: a new caret
    // already has the first but not the second.
    EXPECT_TRUE(caret.IsAttachedTo(repository));
    EXPECT_EQ(caret.GetTypingAttributes().family.name, "Times New Roman");
    EXPECT_EQ(caret.GetTypingAttributes().family.kind, 1);
    EXPECT_FLOAT_EQ(caret.GetTypingAttributes().size, 14.0f);
    EXPECT_EQ(caret.GetTypingAttributes().color.a, 255);
    EXPECT_TRUE(caret.HasText());
    EXPECT_EQ(caret.GetRepository(), repository);
    // Asked again because the getters above must not place the caret as a side effect.
    EXPECT_FALSE(caret.IsPlaced());
    Click(At(0, 0, 0, 0, 1, 1));
    EXPECT_TRUE(caret.IsPlaced());
    EXPECT_EQ(Show(caret.GetCaret()), "(0 0 0 0 1 1)");
    EXPECT_EQ(Show(caret.GetAnchor()), "(0 0 0 0 1 1)");
    EXPECT_FALSE(caret.IsAttachedTo(nullptr));
}

TEST_F(CaretTest, AnExtendedSelectionFlagsExactlyTheSymbolsBetweenItsEnds) {
    CCaret& caret = Caret();
    Click(At(0, 0, 0, 0, 0, 0));
    caret.SetExtendSelection(true);
    caret.MoveRight();
    caret.MoveRight();
    caret.MoveRight();
    caret.MoveLeft();
    // Three steps right and one left end on (0 0 0 0 1 0), so the flags cover the two symbols
    // before it and the third step's flag has been taken back.
    EXPECT_EQ(Flagged(), 2);
    EXPECT_TRUE(At(0, 0, 0, 0, 0, 1).GetSymbol().IsSelected());
    EXPECT_FALSE(At(0, 0, 0, 0, 1, 0).GetSymbol().IsSelected());
    // Back over the anchor: the selection turns round it.
    caret.MoveLeft();
    caret.MoveLeft();
    caret.MoveLeft();
    // Two steps bring the caret back onto the anchor at the start of the text and the third has
    // nowhere to go, so the selection is empty.
    EXPECT_EQ(Flagged(), 0);
    caret.MoveTo(At(0, 0, 1, 0, 0, 0));
    // Extending is still on, so the jump selects from the anchor: five letters, the space at (0 0
    // 0 0 2 0) and three more symbols before the target make 9.
    EXPECT_EQ(Flagged(), 9);
    EXPECT_TRUE(caret.HasSelection());
    caret.SetExtendSelection(false);
    caret.MoveRight();
    EXPECT_EQ(Flagged(), 0);
    EXPECT_FALSE(caret.HasSelection());
    caret.SetExtendSelection(true);
    caret.MoveRight();
    // Collapsing clears the flags by itself, without a move and while extending is still on.
    caret.CollapseSelection();
    EXPECT_EQ(Flagged(), 0);
    EXPECT_FALSE(caret.HasSelection());
}

TEST_F(CaretTest, MovesStopAtTheEndsOfTheText) {
    CCaret& caret = Caret();
    Click(At(0, 0, 0, 0, 0, 0));
    caret.MoveLeft();
    caret.MoveWordLeft();
    EXPECT_EQ(Show(caret.GetCaret()), "(0 0 0 0 0 0)");
    caret.MoveTo(At(3, 0, 0, 1, 0, 0));
    caret.MoveWordRight();
    // The last place the caret can take is on the final symbol, not after it, so the further moves
    // right and down leave it there.
    EXPECT_EQ(Show(caret.GetCaret()), "(3 0 0 1 1 0)");
    caret.MoveRight();
    EXPECT_EQ(Show(caret.GetCaret()), "(3 0 0 1 1 0)");
    caret.MoveDown();
    EXPECT_EQ(Show(caret.GetCaret()), "(3 0 0 1 1 0)");

    // Every row starts from its own location, so the order of rows doesn't matter. Moving down
    // keeps the symbol index, (0 0 0 0 0 1) to (0 0 0 1 0 1); moving up from the first line stays
    // put; moving right from the last symbol of page 0 crosses to page 1.
    const struct {
        void (CCaret::*move)();
        TextLocation from;
        const char* to;
    } moves[] = {
        {&CCaret::MoveWordLeft, At(0, 0, 0, 1, 0, 1), "(0 0 0 1 0 0)"},
        {&CCaret::MoveWordRight, At(0, 0, 0, 0, 1, 1), "(0 0 0 1 0 0)"},
        {&CCaret::MoveLineStart, At(0, 0, 0, 0, 1, 1), "(0 0 0 0 0 0)"},
        {&CCaret::MoveLineEnd, At(0, 0, 0, 0, 0, 1), "(0 0 0 0 2 0)"},
        {&CCaret::MoveBlockStart, At(0, 0, 1, 0, 0, 1), "(0 0 0 0 0 0)"},
        {&CCaret::MoveBlockEnd, At(0, 0, 0, 0, 0, 1), "(0 0 1 0 1 0)"},
        {&CCaret::MovePageStart, At(0, 1, 0, 0, 0, 1), "(0 0 0 0 0 0)"},
        {&CCaret::MovePageEnd, At(0, 0, 0, 0, 0, 1), "(0 1 0 0 1 0)"},
        {&CCaret::MoveDown, At(0, 0, 0, 0, 0, 1), "(0 0 0 1 0 1)"},
        {&CCaret::MoveUp, At(0, 0, 0, 0, 0, 1), "(0 0 0 0 0 1)"},
        {&CCaret::MoveRight, At(0, 1, 0, 0, 1, 0), "(1 0 0 0 0 0)"},
    };
    for (const auto& move : moves) {
        caret.MoveTo(move.from);
        (caret.*move.move)();
        EXPECT_EQ(Show(caret.GetCaret()), move.to) << Show(move.from);
        // The find cursor has to follow the caret after every kind of move.
        EXPECT_EQ(Show(caret.GetFindCursor()), move.to);
    }
}

TEST_F(CaretTest, BlockWordAndPageSelections) {
    CCaret& caret = Caret();
    Click(At(0, 1, 0, 0, 1, 0));
    caret.SetExtendSelection(true);
    caret.MoveTo(At(0, 0, 0, 1, 0, 1));
    caret.SetExtendSelection(false);
    // The selection made backwards from block 1 into block 0 outlasts the switch being turned off,
    // since only a later move would collapse it. The call widens it to both whole blocks and puts
    // the anchor at the earlier end.
    caret.SelectBlock();
    EXPECT_EQ(Show(caret.GetAnchor()), "(0 0 0 0 0 0)");
    EXPECT_EQ(Show(caret.GetCaret()), "(0 1 0 0 1 0)");
    EXPECT_EQ(Flagged(), 14);
    EXPECT_EQ(caret.GetSelectedBlocks(0), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(caret.GetSelectedBlocks(1).empty());

    caret.MoveTo(At(0, 0, 0, 0, 1, 1));
    EXPECT_EQ(Flagged(), 0);
    caret.SelectWord();
    EXPECT_EQ(Show(caret.GetAnchor()), "(0 0 0 0 0 0)");
    EXPECT_EQ(Show(caret.GetCaret()), "(0 0 0 0 2 0)");
    EXPECT_EQ(Flagged(), 5);

    caret.SelectPages(1, 3);
    EXPECT_EQ(Show(caret.GetAnchor()), "(1 0 0 0 0 0)");
    EXPECT_EQ(Show(caret.GetCaret()), "(3 0 0 1 1 0)");
    // The page range includes both its ends. Three flags fall on page 1, its last space among
    // them, and five on page 3.
    EXPECT_EQ(Flagged(), 8);
    Math::Rectangle bounds(1, 2, 3, 4);
    // Starts with three entries to show that a page without selection empties the list, while the
    // bounds passed in keep their values.
    std::vector<Math::Tetragon> rectangles(3);
    caret.GetSelectionRectangles(0, bounds, rectangles);
    EXPECT_TRUE(rectangles.empty());
    EXPECT_EQ(bounds, Math::Rectangle(1, 2, 3, 4));
    // Page 1 ends at its last space, which the rectangles leave out as every end.
    caret.GetSelectionRectangles(1, bounds, rectangles);
    ASSERT_EQ(rectangles.size(), 2u);
    const Math::Rectangle p = At(1, 0, 0, 0, 0, 0).GetSymbol().GetGlyphBox();
    const Math::Rectangle q = At(1, 0, 0, 0, 0, 1).GetSymbol().GetGlyphBox();
    EXPECT_EQ(rectangles[0].GetBoundingRectangle(), p);
    EXPECT_FLOAT_EQ(bounds.left, p.left);
    EXPECT_FLOAT_EQ(bounds.right, q.right);
    caret.GetSelectionRectangles(3, bounds, rectangles);
    EXPECT_EQ(rectangles.size(), 5u);
    caret.GetSelectionRectangles(2, bounds, rectangles);
    EXPECT_TRUE(rectangles.empty());
}

TEST_F(CaretTest, TypingAttributesComeFromTheTextAtTheClick) {
    CCaret& caret = Caret();
    // Inside "cde" (blue, 12 pt): the symbol after the caret.
    Click(At(0, 0, 0, 0, 1, 1));
    EXPECT_EQ(caret.GetTypingAttributes().GetRgb(), 0x0000FFu);
    EXPECT_FLOAT_EQ(caret.GetTypingAttributes().size, 12.0f);
    EXPECT_EQ(caret.GetTypingAttributes().family.name, "Helvetica");
    // At the word's (green) space: its last letter's.
    Click(At(0, 0, 0, 0, 2, 0));
    EXPECT_EQ(Show(caret.GetCaret()), "(0 0 0 0 2 0)");
    EXPECT_EQ(caret.GetTypingAttributes().GetRgb(), 0x0000FFu);
    // At the start of a part: the letter before, in red at 10 pt.
    Click(At(0, 0, 0, 0, 1, 0));
    EXPECT_EQ(caret.GetTypingAttributes().GetRgb(), 0xFF0000u);
    EXPECT_FLOAT_EQ(caret.GetTypingAttributes().size, 10.0f);
    // A selection over both parts has their font in common and nothing else.
    caret.MoveTo(At(0, 0, 0, 0, 0, 0));
    // Switched on only after the move, so that the move drops the old selection and sets the
    // anchor at the start of the text.
    caret.SetExtendSelection(true);
    caret.MoveTo(At(0, 0, 0, 0, 1, 2));
    const FontAttributes common = caret.GetFontAttributes();
    EXPECT_EQ(common.family.name, "Helvetica");
    // Zero alpha and a size of -1 mark attributes that differ within the selection.
    EXPECT_EQ(common.color.a, 0);
    EXPECT_FLOAT_EQ(common.size, -1.0f);
    caret.MoveTo(At(0, 0, 0, 0, 1, 0));
    // The blue symbol at the caret is outside the selection, leaving only the two red letters to
    // decide the colour.
    EXPECT_EQ(caret.GetFontAttributes().GetRgb(), 0xFF0000u);
}

TEST_F(CaretTest, BadLocationsAndMissedLookups) {
    CCaret& caret = Caret();
    Click(At(0, 1, 0, 0, 1, 0));
    // The blocks changed under the caret: its location no longer fits, and it stays.
    At(0, 0, 0, 0, 0, 0).GetPage().RemoveTextBlock(1);
    // Block index 1 no longer exists on the page, so the lookup throws before the caret is
    // changed.
    EXPECT_THROW(caret.MoveRight(), std::out_of_range);
    EXPECT_EQ(Show(caret.GetCaret()), "(0 1 0 0 1 0)");
    caret.Detach();
    EXPECT_EQ(caret.GetRepository(), nullptr);
    // A run that no word of the page holds: the caret detaches.
    Click(At(0, 0, 0, 0, 0, 0));
    // The run comes from page 1 but is looked up on page 0.
    caret.PlaceAt(repository, 0, At(1, 0, 0, 0, 0, 0).GetPhrase(), Math::Point(72, 700));
    EXPECT_EQ(caret.GetRepository(), nullptr);
    EXPECT_FALSE(caret.IsPlaced());
}

TEST_F(CaretTest, TheCaretSegmentAndTheSelectionUnderAPoint) {
    CCaret& caret = Caret();
    Click(At(0, 0, 0, 0, 1, 0));
    const Math::Rectangle c = At(0, 0, 0, 0, 1, 0).GetSymbol().GetGlyphBox();
    const Math::Segment segment = caret.GetCaretSegment();
    EXPECT_FLOAT_EQ(segment.start.x, c.left);
    EXPECT_FLOAT_EQ(segment.start.y, c.top);
    EXPECT_FLOAT_EQ(segment.end.y, c.bottom);
    // This moves the caret to the word's end, so the segment had to be read first.
    caret.SelectWord();
    EXPECT_TRUE(caret.IsSelectedAt(0, c.Center()));
    const Math::Rectangle f = At(0, 0, 0, 1, 0, 0).GetSymbol().GetGlyphBox();
    EXPECT_FALSE(caret.IsSelectedAt(0, f.Center()));
    EXPECT_FALSE(caret.IsSelectedAt(0, Math::Point(10, 10)));
    EXPECT_EQ(caret.GetAnchorRun(), At(0, 0, 0, 0, 0, 0).GetPhrase());
    // With extending off the move also drops the word selection; the check below needs both an
    // empty selection and a caret on the block's last symbol.
    caret.MoveTo(At(0, 1, 0, 0, 1, 0));
    EXPECT_TRUE(caret.IsCollapsedAtBlockEnd());
}

TEST_F(CaretTest, ThePageDrawsTheSelectionOverTheSelectedGlyphsOnly) {
    CCaret& caret = Caret();
    Click(At(0, 0, 0, 0, 0, 0));
    caret.SelectWord();
    Page& page = At(0, 0, 0, 0, 0, 0).GetPage();
    Graphics::CairoImage image(900, 1100, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    surface.Clear(0xFFFFFFFFu);
    ASSERT_TRUE(page.PrepareRaster(surface, 100, 0, Math::Rectangle(0, 0, 900, 1100)));
    // Only the selection is drawn on the white surface, not the text, so a pixel that isn't white
    // can only come from the selection.
    page.DrawSelection(surface, Math::Rectangle(0, 0, 900, 1100));
    const float perUnit = static_cast<float>(0.013889) * 96.0f;
    const auto pixel = [&](const Math::Point& point) {
        const int x = static_cast<int>(point.x * perUnit);
        // Page y grows upwards and image rows grow downwards, hence the flip. At about 1.3333
        // pixels per unit, y = 700 gives 92 units from the top, or row 122.
        const int y = static_cast<int>((792.0f - point.y) * perUnit);
        const Graphics::LockedBits bits = image.LockBits(false);
        uint32_t value = 0;
        // The first member of the locked bits is the bytes per row and the second the start of the
        // pixels, four bytes each. The value is copied out before the bits are unlocked.
        std::memcpy(&value, bits.second + static_cast<size_t>(bits.first) * y + 4 * x, 4);
        image.UnlockBits();
        return value;
    };
    for (const TextLocation& selected : {At(0, 0, 0, 0, 0, 0), At(0, 0, 0, 0, 1, 2)})
        EXPECT_NE(pixel(selected.GetSymbol().GetGlyphBox().Center()), 0xFFFFFFFFu);
    // The space at the selection's end and the first symbol of the next line are the nearest ones
    // that must stay unpainted.
    for (const TextLocation& other : {At(0, 0, 0, 0, 2, 0), At(0, 0, 0, 1, 0, 0)})
        EXPECT_EQ(pixel(other.GetSymbol().GetGlyphBox().Center()), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace Core
