/*
 * Tests how the caret gives font, size and colour to text: over a selection, over given ranges and
 * with nothing selected. Places are named by six numbers (page, block, paragraph, word, part,
 * symbol), and the parts a command leaves are mostly compared as strings of text and colour.
 * Several cases also check the caret's two ends, since cutting a part renumbers those behind it,
 * and the undo history. The last case lets a command fail halfway and expects text, page content,
 * history and selection as before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/test_text_pages.h"
#include "engine/edit/text/run_format_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/resources/page_resources.h"
#include "engine/render/colour/color.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {
namespace {

using Testing::Show;

FontAttributes Red() {
    FontAttributes red;
    red.SetRgb(0xFF0000);
    return red;
}

class CaretFormattingTest : public Testing::TextPagesTest {
protected:
    // The page's content stream as a save would write it now.
    std::string Content(int32_t page) {
        Page& model = At(page, 0, 0, 0, 0, 0).GetPage();
        std::lock_guard lock(model.GetContentLock());
        PageResources resources(document->GetRepository());
        ContentWriteContext context;
        CMemory_Output_Buffer out;
        model.GetContent().WriteContent(out, resources, context, document->GetFile());
        return out.GetString();
    }
    CCaret& Caret() { return document->GetCaret(); }
    UndoHistory& History() { return document->GetUndoHistory(); }
    // Each part's text and fill colour as 0xRRGGBB, "text:rrggbb" joined by spaces.
    std::string Parts(const TextLocation& word) {
        std::string shown;
        // The space that closes a word is not among its parts, so it does not show here; tests
        // read its colour through its own location.
        for (const WordPart& part : word.GetWord().GetParts()) {
            const CPhrase& run = *part.GetPhrase();
            std::string text;
            for (const auto& glyph : run.GetChars())
                text += static_cast<char>(glyph->unicode);
            char colour[8];
            // The mask keeps the value to six hex digits, which fit the buffer with their
            // terminator.
            std::snprintf(colour, sizeof colour, "%06x",
                          CCaret::AttributesOf(run).GetRgb() & 0xFFFFFF);
            shown += (shown.empty() ? "" : " ") + text + ":" + colour;
        }
        return shown;
    }
};

// The selection covers just the "d" of "cde". Cutting on both sides of it leaves "c", "d" and "e"
// as parts 1, 2 and 3, so the anchor goes from part 1, symbol 1 to the start of part 2, and the
// caret to the start of part 3.
TEST_F(CaretFormattingTest, AColourOverTheMiddleOfAPartSplitsItTwiceAndUndoesAsOne) {
    Select(At(0, 0, 0, 0, 1, 1), At(0, 0, 0, 0, 1, 2));
    Caret().SetFontAttributes(Red());
    EXPECT_EQ(Parts(At(0, 0, 0, 0, 0, 0)), "ab:ff0000 c:0000ff d:ff0000 e:0000ff");
    EXPECT_EQ(Show(Caret().GetAnchor()), "(0 0 0 0 2 0)");
    EXPECT_EQ(Show(Caret().GetCaret()), "(0 0 0 0 3 0)");
    EXPECT_TRUE(At(0, 0, 0, 0, 2, 0).GetSymbol().IsSelected());
    EXPECT_FALSE(At(0, 0, 0, 0, 3, 0).GetSymbol().IsSelected());
    ASSERT_EQ(History().GetCount(), 1u);
    // One undo has to join the three pieces again as well as put the anchor back inside the
    // rejoined part.
    History().Undo(*document);
    EXPECT_EQ(Parts(At(0, 0, 0, 0, 0, 0)), "ab:ff0000 cde:0000ff");
    EXPECT_EQ(Show(Caret().GetAnchor()), "(0 0 0 0 1 1)");
    History().Redo(*document);
    EXPECT_EQ(Parts(At(0, 0, 0, 0, 0, 0)), "ab:ff0000 c:0000ff d:ff0000 e:0000ff");
}

// "fg" is part 0 of its word, so part 1, symbol 0 is the place of the space behind it.
TEST_F(CaretFormattingTest, ASelectionEndingAtAParagraphEndTakesItsClosingSpace) {
    Select(At(0, 0, 0, 1, 0, 0), At(0, 0, 0, 1, 1, 0));
    Caret().SetFontAttributes(Red());
    EXPECT_EQ(Parts(At(0, 0, 0, 1, 0, 0)), "fg:ff0000");
    EXPECT_EQ(CCaret::AttributesOf(*At(0, 0, 0, 1, 1, 0).GetPhrase()).GetRgb(), 0xFF0000u);
}

TEST_F(CaretFormattingTest, ARangeOverTwoBlocksGetsOneRelayoutPerBlock) {
    Caret().HasText();
    std::unique_ptr<MultipleAction> edit =
        Caret().ApplyFontAttributes(Red(), repository, At(0, 0, 1, 0, 0, 0), At(0, 1, 0, 0, 1, 0));
    // No cut was needed: one compound per block, each its changes and a relayout.
    EXPECT_EQ(edit->GetCount(), 2u);
    EXPECT_EQ(Parts(At(0, 0, 1, 0, 0, 0)), "hi:ff0000");
    EXPECT_EQ(Parts(At(0, 1, 0, 0, 0, 0)), "jk:ff0000");
}

TEST_F(CaretFormattingTest, AReversedRangeFormatsAlikeAndKeepsItsOrderInTheCaret) {
    Caret().HasText();
    // Drops "lm:" and keeps the six digits of the colour before the change.
    const std::string plain = Parts(At(3, 0, 0, 0, 0, 0)).substr(3);
    // The first location lies behind the second in the text. Each word is cut after its first
    // letter, and both ends move to the start of the new part 1: the anchor to "o", the caret to
    // "m".
    Caret().ApplyFontAttributes(Red(), repository, At(3, 0, 0, 1, 0, 1), At(3, 0, 0, 0, 0, 1));
    EXPECT_EQ(Parts(At(3, 0, 0, 0, 0, 0)), "l:" + plain + " m:ff0000");
    EXPECT_EQ(Parts(At(3, 0, 0, 1, 0, 0)), "n:ff0000 o:" + plain);
    EXPECT_EQ(Show(Caret().GetAnchor()), "(3 0 0 1 1 0)");
    EXPECT_EQ(Show(Caret().GetCaret()), "(3 0 0 0 1 0)");
}

TEST_F(CaretFormattingTest, WithoutASelectionOnlyTheTypingAttributesChange) {
    Caret().HasText();
    const std::string before = Parts(At(3, 0, 0, 1, 0, 0));
    Caret().MoveTo(At(3, 0, 0, 0, 0, 1));
    FontAttributes size;
    size.size = 20.0f;
    // Between two letters of a word there is no text to change, so the size waits for the next
    // letters typed and nothing is recorded.
    Caret().SetFontAttributes(size);
    EXPECT_EQ(History().GetCount(), 0u);
    EXPECT_EQ(Caret().GetTypingAttributes().size, 20.0f);
    // At the very end of a block: one recorded change of its closing space.
    Caret().MoveTo(At(3, 0, 0, 1, 1, 0));
    Caret().SetFontAttributes(Red());
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_EQ(CCaret::AttributesOf(*At(3, 0, 0, 1, 1, 0).GetPhrase()).GetRgb(), 0xFF0000u);
    EXPECT_EQ(Parts(At(3, 0, 0, 1, 0, 0)), before);
}

TEST_F(CaretFormattingTest, ShrinkingStopsAtRunsOfOnePoint) {
    CPhrase& lm = *At(3, 0, 0, 0, 0, 0).GetPhrase();
    // Set on the run directly and not through the caret, so the undo below meets the shrinking as
    // the latest entry.
    RunSizeExchange().Set(lm, 1.0f);
    Select(At(3, 0, 0, 0, 0, 0), At(3, 0, 0, 1, 1, 0));
    Caret().ChangeFontSize(false);
    EXPECT_FLOAT_EQ(CCaret::AttributesOf(lm).size, 1.0f);
    EXPECT_FLOAT_EQ(CCaret::AttributesOf(*At(3, 0, 0, 1, 0, 0).GetPhrase()).size, 9.0f);
    History().Undo(*document);
    EXPECT_FLOAT_EQ(CCaret::AttributesOf(*At(3, 0, 0, 1, 0, 0).GetPhrase()).size, 10.0f);
    // From 10 points one step up adds 2, while the step down above took off 1.
    Caret().ChangeFontSizeOfRanges(repository, {{At(3, 0, 0, 1, 0, 0), At(3, 0, 0, 1, 1, 0)}},
                                   true);
    EXPECT_FLOAT_EQ(CCaret::AttributesOf(*At(3, 0, 0, 1, 0, 0).GetPhrase()).size, 12.0f);
}

// The first range, given back to front, takes in "b" and "cd", which differ in size and colour:
// the size comes back as -1 and the colour with alpha 0. The second covers "cd" alone and gives
// its real values.
TEST_F(CaretFormattingTest, TheAttributesOfRangesMixWhatDiffers) {
    Caret().HasText();
    const FontAttributes both =
        Caret().GetFontAttributesOfRanges({{At(0, 0, 0, 0, 1, 2), At(0, 0, 0, 0, 0, 1)}});
    EXPECT_EQ(both.size, -1.0f);
    EXPECT_EQ(both.color.a, 0);
    EXPECT_FALSE(both.family.name.empty());
    const FontAttributes one =
        Caret().GetFontAttributesOfRanges({{At(0, 0, 0, 0, 1, 0), At(0, 0, 0, 0, 1, 2)}});
    EXPECT_EQ(one.size, 12.0f);
    EXPECT_EQ(one.GetRgb(), 0x0000FFu);
}

TEST_F(CaretFormattingTest, AFailingFormatOverTwoBlocksLeavesTextHistoryAndCaretAsTheyWere) {
    // A character the font cannot encode in the second block.
    CPhrase& jk = *At(0, 1, 0, 0, 0, 0).GetPhrase();
    // The run becomes "j", this glyph and "k", so a selection that ends at symbol 2 takes the
    // glyph in.
    auto zhe = std::make_unique<PhraseGlyph>(jk.GetTextState(), std::string("\x04\x16", 2));
    zhe->unicode = u'\u0416';
    At(0, 1, 0, 0, 0, 0).GetWordPart().InsertSymbol(1, std::move(zhe));
    Select(At(0, 0, 0, 0, 1, 1), At(0, 1, 0, 0, 0, 2));
    // Read after the glyph went in, so the later comparison shows only what the failed format left
    // behind.
    const std::string content = Content(0);
    FontAttributes helvetica;
    helvetica.family = At(0, 0, 0, 0, 0, 0).GetPhrase()->GetFontInfo().name;
    helvetica.style = kStyleRegular;
    helvetica.SetRgb(0x00FF00);
    EXPECT_THROW(Caret().SetFontAttributes(helvetica), AbsentProperSystemFontException);
    EXPECT_EQ(History().GetCount(), 0u);
    EXPECT_EQ(Content(0), content);
    EXPECT_EQ(Parts(At(0, 0, 0, 0, 0, 0)), "ab:ff0000 cde:0000ff");
    EXPECT_EQ(Show(Caret().GetAnchor()), "(0 0 0 0 1 1)");
    EXPECT_EQ(Show(Caret().GetCaret()), "(0 1 0 0 0 2)");
    EXPECT_TRUE(At(0, 0, 0, 0, 1, 1).GetSymbol().IsSelected());
    // "hi" lay inside the selection and "ab" before it, so equal fonts mean that "hi" has its old
    // one.
    EXPECT_EQ(At(0, 0, 0, 0, 0, 0).GetPhrase()->GetTextState().font,
              At(0, 0, 1, 0, 0, 0).GetPhrase()->GetTextState().font);
}

}  // namespace
}  // namespace Core
