/*
 * Checks the size ladder and the run format actions on a small page of text, where the first word
 * has a part at 10 pt, a part "cde" at 12 pt and a space at 12 pt. Most tests note the state of a
 * run, apply an action, look at the run and revert it. Glyph records, fonts and colours are often
 * compared by pointer, which shows that undo brings back the same objects and not equal copies.
 * The last two tests use a second thread to check that the edits respect the page's content lock.
 */
#include "engine/edit/text/run_format_actions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/test_text_pages.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_scale_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"
#include "tests/support/polling.h"

namespace Core {
namespace {

// One step on the ladder: the size before, the direction and the size expected.
struct LadderCase {
    float size;
    bool increase;
    float next;
};

TEST(NextFontSizeTest, ClimbsAndDescendsTheLadder) {
    // Covers each branch and both turning points, 10 and 72, in both directions. Sizes between the
    // rungs are included: 71 goes up to 73, past 72, and 80 goes down to 70. All values are exact
    // in a float, so they can be compared with EXPECT_EQ.
    const LadderCase cases[] = {
        {9, true, 10},   {10, true, 12},   {10, false, 9},  {11, false, 9},
        {71, true, 73},  {72, true, 82},   {72, false, 70}, {80, false, 70},
        {1.5, false, 1}, {0.5, true, 1.5}, {1, false, 1},   {100, true, 110},
    };
    for (const LadderCase& c : cases)
        EXPECT_EQ(NextFontSize(c.size, c.increase), c.next)
            << c.size << (c.increase ? " up" : " down");
}

class RunFormatActionsTest : public Testing::TextPagesTest {
protected:
    // The glyph records a run shows, by identity.
    static std::vector<const PhraseGlyph*> Records(const CPhrase& run) {
        // The pointers are only compared. A run encoded anew gives other addresses even when its
        // text and codes are the same.
        std::vector<const PhraseGlyph*> records;
        for (const auto& glyph : run.GetChars())
            records.push_back(glyph.get());
        return records;
    }
    static std::string Codes(const CPhrase& run) {
        // Joins the code bytes of the glyphs, so a two-byte code would add two characters.
        std::string codes;
        for (const auto& glyph : run.GetChars())
            codes += glyph->code;
        return codes;
    }
};

TEST_F(RunFormatActionsTest, AGreyRequestMakesGrayAndTouchesNeitherFontNorSize) {
    const TextLocation ab = At(0, 0, 0, 0, 0, 0);
    CPhrase* run = ab.GetPhrase();
    const std::shared_ptr<FontResource> font = run->GetTextState().font.font;
    const std::vector<const PhraseGlyph*> glyphs = Records(*run);
    const std::shared_ptr<Color> red = run->params.fillColor;
    FontAttributes request;
    // Alpha is 0xFF, so the colour counts as set, and the three equal components of 0x80 must come
    // out as the single gray value 128/255.
    request.SetColor(0xFF808080u);
    ChangeFontAction action(ab, request);
    ASSERT_NE(action.GetColor(), nullptr);
    EXPECT_EQ(action.GetColor()->GetComponents(), std::vector<float>{128.0f / 255.0f});
    // Null, null and -1 are what the action holds for a part of the format that was not requested,
    // and Exchange skips those parts.
    EXPECT_EQ(action.GetFont(), nullptr);
    EXPECT_EQ(action.GetGlyphs(), nullptr);
    EXPECT_EQ(action.GetSize(), -1.0f);
    action.Apply(*document);
    EXPECT_EQ(run->params.fillColor->GetComponents().size(), 1u);
    EXPECT_EQ(run->GetTextState().font.font, font);
    EXPECT_EQ(Records(*run), glyphs);
    EXPECT_FLOAT_EQ(run->GetFontSize(), 10.0f);
    action.Revert(*document);
    // Compares pointers: the run must have its former colour object again.
    EXPECT_EQ(run->params.fillColor, red);
}

// With nothing requested, the exchange skips all its branches, yet the direction flag must still
// turn with each call.
TEST_F(RunFormatActionsTest, AnEmptyRequestChangesNothing) {
    const TextLocation cde = At(0, 0, 0, 0, 1, 0);
    CPhrase* run = cde.GetPhrase();
    const CCore_Font font = run->GetTextState().font;
    const std::vector<const PhraseGlyph*> glyphs = Records(*run);
    const std::shared_ptr<Color> fill = run->params.fillColor;
    const Math::Matrix ctm = run->params.ctm;
    FontAttributes request;
    ChangeFontAction action(cde, request);
    // Two rounds, so that a change that shows only on a second Apply is caught as well. The matrix
    // is compared exactly afterwards.
    for (int i = 0; i < 2; ++i) {
        action.Apply(*document);
        EXPECT_FALSE(action.IsForward());
        action.Revert(*document);
        EXPECT_TRUE(action.IsForward());
    }
    EXPECT_EQ(run->GetTextState().font, font);
    EXPECT_EQ(Records(*run), glyphs);
    EXPECT_EQ(run->params.fillColor, fill);
    EXPECT_EQ(run->params.ctm, ctm);
}

TEST_F(RunFormatActionsTest, FontUndoRedoShowReencodedThenTheSameEarlierRecords) {
    const TextLocation cde = At(0, 0, 0, 0, 1, 0);
    CPhrase* run = cde.GetPhrase();
    const std::vector<const PhraseGlyph*> earlier = Records(*run);
    const std::shared_ptr<FontResource> helvetica = run->GetTextState().font.font;
    FontAttributes request;
    request.family = FontFamilyHandle{"Times New Roman", kFamilyKindTrueType};
    request.style = kStyleBold;
    request.size = 20.0f;
    request.SetColor(0xFF0000FFu);  // red, as r | g << 8 | b << 16 | a << 24
    ChangeFontAction action(cde, request);
    ASSERT_NE(action.GetFont(), nullptr);
    ASSERT_NE(action.GetGlyphs(), nullptr);
    // The addresses are taken before Apply, because the exchange moves these records into the run
    // and leaves the run's earlier ones in the action.
    std::vector<const PhraseGlyph*> reencoded;
    for (const auto& glyph : *action.GetGlyphs())
        reencoded.push_back(glyph.get());
    ASSERT_EQ(reencoded.size(), 3u);
    const std::shared_ptr<FontResource> serif = action.GetFont()->font;
    EXPECT_NE(serif, helvetica);
    // The new font is entered into the page's resources under the name the run will use.
    EXPECT_EQ(cde.GetPage().GetResources().GetName(serif.get()), action.GetFont()->name);

    action.Apply(*document);
    EXPECT_EQ(Records(*run), reencoded);
    EXPECT_EQ(run->GetTextState().font.font, serif);
    EXPECT_EQ(run->GetText(), u"cde");
    EXPECT_NEAR(run->GetFontSize(), 20.0f, 1e-4);
    // The mask drops the top byte. ToRGB has red in the high byte of the remaining three, the
    // reverse of the request's order, so the requested 0x0000FF reads as 0xFF0000 here.
    EXPECT_EQ(run->params.fillColor->ToRGB(0) & 0xFFFFFFu, 0xFF0000u);
    action.Revert(*document);
    EXPECT_EQ(Records(*run), earlier);
    EXPECT_EQ(run->GetTextState().font.font, helvetica);
    EXPECT_EQ(Codes(*run), "cde");
    EXPECT_NEAR(run->GetFontSize(), 12.0f, 1e-4);
    EXPECT_EQ(run->params.fillColor->ToRGB(0) & 0xFFFFFFu, 0x0000FFu);
    // A redo must show the records encoded when the action was built, not a fresh encoding.
    action.Apply(*document);
    EXPECT_EQ(Records(*run), reencoded);
    EXPECT_EQ(run->GetTextState().font.font, serif);
}

// The refusal comes from the constructor, so there is no action to revert and the run must be just
// as it was.
TEST_F(RunFormatActionsTest, ACharacterTheNewFontCannotEncodeRefusesWith87) {
    const TextLocation ab = At(0, 0, 0, 0, 0, 0);
    CPhrase* run = ab.GetPhrase();
    const FontFamilyHandle helvetica = run->GetFontInfo().name;
    FontAttributes request;
    request.family = helvetica;
    request.style = kStyleRegular;
    // A run of "A" changes.
    EXPECT_NO_THROW(ChangeFontAction(ab, request));

    // A glyph with a two-byte code, made by hand to get a character into the run that the
    // requested font lacks. Its Unicode value is set as well, since that is what the constructor
    // asks the font about.
    auto zhe = std::make_unique<PhraseGlyph>(run->GetTextState(), std::string("\x04\x16", 2));
    zhe->unicode = u'\u0416';
    ab.GetWordPart().InsertSymbol(0, std::move(zhe));
    // Noted after the insertion, so that the comparison below shows only what the refused
    // constructor did.
    const std::vector<const PhraseGlyph*> glyphs = Records(*run);
    const CCore_Font font = run->GetTextState().font;
    // A try block instead of EXPECT_THROW, so that the code of the exception can be read.
    try {
        ChangeFontAction refused(ab, request);
        FAIL() << "a single-byte font took U+0416";
    } catch (const AbsentProperSystemFontException& error) {
        EXPECT_EQ(error.GetCode(), 87);
    }
    EXPECT_EQ(Records(*run), glyphs);
    EXPECT_EQ(run->GetTextState().font, font);
}

TEST_F(RunFormatActionsTest, SizeStepsAtTheSpaceOrThePart) {
    // The first word has two parts, 0 and 1, so part index 2 means its space, and index 3 is
    // already out of range.
    const TextLocation space = At(0, 0, 0, 0, 2, 0);
    const TextLocation cde = At(0, 0, 0, 0, 1, 0);
    IncreaseFontSizeAction grow(space, true);
    EXPECT_FLOAT_EQ(grow.GetOldSize(), 12.0f);
    EXPECT_FLOAT_EQ(grow.GetNewSize(), 14.0f);
    grow.Apply(*document);
    EXPECT_NEAR(cde.GetWord().GetSpace().GetPhrase()->GetFontSize(), 14.0f, 1e-4);
    // The space has a run of its own; the part before it must keep its size.
    EXPECT_NEAR(cde.GetPhrase()->GetFontSize(), 12.0f, 1e-4);
    grow.Revert(*document);
    EXPECT_NEAR(cde.GetWord().GetSpace().GetPhrase()->GetFontSize(), 12.0f, 1e-4);
    IncreaseFontSizeAction shrink(At(0, 0, 0, 0, 0, 0), false);
    EXPECT_FLOAT_EQ(shrink.GetNewSize(), 9.0f);
    EXPECT_THROW(IncreaseFontSizeAction(At(0, 0, 0, 0, 3, 0), true), std::out_of_range);
}

TEST_F(RunFormatActionsTest, ASpaceTakesAnotherRunsFormatAndGivesItBack) {
    const TextLocation cde = At(0, 0, 0, 0, 1, 0);
    // This pointer is used after Apply and Revert too, which works because the action rewrites the
    // space's run in place.
    CPhrase* space = cde.GetWord().GetSpace().GetPhrase();
    const CPhrase* fg = At(0, 0, 0, 1, 0, 0).GetPhrase();
    const std::shared_ptr<Color> green = space->params.fillColor;
    const float before = space->GetWidth();
    ChangeSpaceAction action(cde, At(0, 0, 0, 1, 0, 0).GetWordPart());
    action.Apply(*document);
    // Still one glyph: the old one was taken out before the new one went in.
    ASSERT_EQ(space->GetChars().size(), 1u);
    EXPECT_EQ(space->GetChars()[0]->code, " ");
    EXPECT_EQ(space->params.fillColor, fg->params.fillColor);
    EXPECT_FLOAT_EQ(space->GetTextState().font.size, fg->GetTextState().font.size);
    // 10 pt now, not 12: the advance follows the new text state.
    EXPECT_NEAR(space->GetWidth(), before * 10.0f / 12.0f, 1e-3);
    action.Revert(*document);
    ASSERT_EQ(space->GetChars().size(), 1u);
    // The saved graphics parameters share the colour object, so the pointer itself comes back.
    EXPECT_EQ(space->params.fillColor, green);
    EXPECT_NEAR(space->GetWidth(), before, 1e-4);
    // No page: nothing happens.
    ChangeSpaceAction nowhere(At(9, 0, 0, 0, 0, 0), fg->GetTextState(), fg->params, 0.0f);
    EXPECT_NO_THROW(nowhere.Apply(*document));
}

// The test holds the lock itself and applies the action on another thread, which must wait until
// the lock is released.
TEST_F(RunFormatActionsTest, AFormatChangeWaitsForTheContentLock) {
    const TextLocation ab = At(0, 0, 0, 0, 0, 0);
    FontAttributes request;
    request.size = 30.0f;
    ChangeFontAction action(ab, request);
    // Atomic because this thread reads it while the other may still be running.
    std::atomic<bool> applied{false};
    std::unique_lock held(ab.GetPage().GetContentLock());
    Polling::TracedThread editor([&] {
        action.Apply(*document);
        applied = true;
    });
    ASSERT_TRUE(editor.Blocks());
    EXPECT_FALSE(applied.load());
    // The run can be read here without a race, as this thread holds the lock and the editor is
    // waiting for it.
    EXPECT_NEAR(ab.GetPhrase()->GetFontSize(), 10.0f, 1e-4);
    held.unlock();
    // Joined before the run is read again, so that the change is complete by then.
    editor.Join();
    EXPECT_NEAR(ab.GetPhrase()->GetFontSize(), 30.0f, 1e-4);
}

// Relayouts, format and scale edits applied and reverted over and over while another thread
// draws the page: the content lock keeps the drawing off half-changed runs (run under the
// sanitizers).
TEST_F(RunFormatActionsTest, EditsRunCleanWhileAnotherThreadDrawsThePage) {
    const TextLocation cde = At(0, 0, 0, 0, 1, 0);
    FontAttributes request;
    request.size = 16.0f;
    request.SetColor(0xFF00FF00u);
    // The two format changes stand between two block updates, so in either direction one update
    // runs before them and one after.
    auto edit = std::make_unique<MultipleAction>();
    edit->Add(std::make_unique<UpdateTextBlockAction>(true, cde));
    edit->Add(std::make_unique<ChangeFontAction>(cde, request));
    edit->Add(std::make_unique<IncreaseFontSizeAction>(At(0, 0, 0, 1, 0, 0), true));
    edit->Add(std::make_unique<UpdateTextBlockAction>(false, cde));
    // Built while the page is still unedited, with the block's origin at that moment, though it is
    // applied on top of the other edit.
    std::unique_ptr<MultipleAction> scale =
        MakeTextBlockScaleEdit(cde, cde.GetTextBlock().GetOrigin(), 1.5f);
    std::atomic<bool> done{false};
    std::thread drawer([&] {
        Graphics::CairoImage image(60, 60, Graphics::kImageFormatArgb32);
        Graphics::CairoSurface surface(image);
        // Draws without a pause until told to stop, so that drawing and editing overlap at many
        // different points.
        while (!done.load())
            document->Draw(0, surface, 20, 0, Math::Matrix());
    });
    // The edits are nested: the scale is reverted before the edit beneath it, so each round ends
    // where it began.
    for (int i = 0; i < 40; ++i) {
        edit->Apply(*document);
        scale->Apply(*document);
        scale->Revert(*document);
        edit->Revert(*document);
    }
    // Must be set before the join, or the drawing loop would never end.
    done = true;
    drawer.join();
    EXPECT_EQ(cde.GetPhrase()->GetText(), u"cde");
    // A rounding error left behind by each round would add up over the 40 rounds; the size must
    // still be within 1e-4 of 12.
    EXPECT_NEAR(cde.GetPhrase()->GetFontSize(), 12.0f, 1e-4);
}

}  // namespace
}  // namespace Core
