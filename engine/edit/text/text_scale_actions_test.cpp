/*
 * Checks that the scale and indent actions on text change what they should, leave the rest alone
 * and restore the first state on Revert. A test picks its target with At, keeps a reference or
 * pointer into the live text, then runs Apply and Revert directly on the fixture's document, with
 * no history between. Starting values are copied before the first Apply, because the live objects
 * change under the references.
 */
#include "engine/edit/text/text_scale_actions.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/document/model/test_text_pages.h"
#include "engine/page/elements/phrase.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {
namespace {

using TextScaleActionsTest = Testing::TextPagesTest;

// The spacing a paragraph starts with and the one it must have after a scale by 2.
struct SpacingCase {
    LineSpacing before;
    LineSpacing after;
};

// Only a kExact value is a length that scales, 14 * 2 = 28; the other rows must come back from
// Apply unchanged.
TEST_F(TextScaleActionsTest, AParagraphScalesItsIndentsAndOnlyAnExactSpacing) {
    const SpacingCase cases[] = {
        {{LineSpacing::kMultiple, 1.5f}, {LineSpacing::kMultiple, 1.5f}},
        {{LineSpacing::kExact, 14.0f}, {LineSpacing::kExact, 28.0f}},
        {{7, 3.0f}, {7, 3.0f}},
    };
    const TextLocation location = At(0, 0, 0, 0, 0, 0);
    Paragraph& paragraph = location.GetParagraph();
    // Four different values, one of them negative, so that swapped fields or a lost sign would
    // show: -10 becomes -20.
    const ParagraphIndents indents{4.0f, 6.0f, 8.0f, -10.0f};
    for (const SpacingCase& c : cases) {
        // The cases share one paragraph, so each sets its full starting state again.
        paragraph.SetIndents(indents);
        paragraph.SetLineSpacing(c.before);
        ParagraphScaleAction action(location, 2.0f);
        action.Apply(*document);
        EXPECT_EQ(paragraph.GetIndents(), (ParagraphIndents{8.0f, 12.0f, 16.0f, -20.0f}));
        EXPECT_EQ(paragraph.GetLineSpacing(), c.after);
        action.Revert(*document);
        EXPECT_EQ(paragraph.GetIndents(), indents);
        EXPECT_EQ(paragraph.GetLineSpacing(), c.before);
    }
}

TEST_F(TextScaleActionsTest, ABlockWidthHalvesAndComesBackExactly) {
    const TextLocation location = At(1, 0, 0, 0, 0, 0);
    TextBlock& block = location.GetTextBlock();
    block.SetWidth(300.0f);
    TextBlockScaleAction action(location, 0.5f);
    action.Apply(*document);
    EXPECT_EQ(block.GetSize().width, 150.0f);
    block.SetWidth(170.0f);  // what a layout in between may do
    // Revert must restore the remembered 300; dividing the current 170 by 0.5 would give 340.
    action.Revert(*document);
    EXPECT_EQ(block.GetSize().width, 300.0f);
    action.Apply(*document);
    EXPECT_EQ(block.GetSize().width, 150.0f);
}

TEST_F(TextScaleActionsTest, AtTheSpaceTheSpacesRunScalesNotTheLastParts) {
    const TextLocation cde = At(0, 0, 0, 0, 1, 0);
    Word& word = cde.GetWord();
    word.GetSpace().SetRise(2.0f);
    word.GetSpace().SetSpacing(3.0f);
    CPhrase* space = word.GetSpace().GetPhrase();
    const Math::Matrix spaceMatrix = space->params.ctm;
    const Math::Matrix partMatrix = cde.GetPhrase()->params.ctm;
    // The fifth index is one past the part that cde names, and there the action takes the word's
    // space as its target.
    WordPartScaleAction action(At(0, 0, 0, 0, 2, 0), 2.0f);
    action.Apply(*document);
    // The run starts at size 12, so factor 2 gives 24 here and factor 0.5 gives 6 for the part
    // below.
    EXPECT_NEAR(space->GetFontSize(), 24.0f, 1e-4);
    EXPECT_FLOAT_EQ(word.GetSpace().GetRise(), 4.0f);
    EXPECT_FLOAT_EQ(word.GetSpace().GetSpacing(), 6.0f);
    // The run grows about its own origin.
    EXPECT_FLOAT_EQ(space->params.ctm.e(), spaceMatrix.e());
    EXPECT_FLOAT_EQ(space->params.ctm.f(), spaceMatrix.f());
    EXPECT_EQ(cde.GetPhrase()->params.ctm, partMatrix);
    action.Revert(*document);
    EXPECT_EQ(space->params.ctm, spaceMatrix);
    EXPECT_FLOAT_EQ(word.GetSpace().GetRise(), 2.0f);
    EXPECT_FLOAT_EQ(word.GetSpace().GetSpacing(), 3.0f);

    WordPartScaleAction part(cde, 0.5f);
    part.Apply(*document);
    EXPECT_NEAR(cde.GetPhrase()->GetFontSize(), 6.0f, 1e-4);
    part.Revert(*document);
    EXPECT_EQ(cde.GetPhrase()->params.ctm, partMatrix);
    // Construction and Apply are both inside the macro, so the test does not fix which of them
    // rejects the index.
    EXPECT_THROW(WordPartScaleAction(At(0, 0, 0, 0, 3, 0), 2.0f).Apply(*document),
                 std::out_of_range);
}

TEST_F(TextScaleActionsTest, IndentsAlternateBetweenTheTwoSets) {
    const TextLocation location = At(0, 0, 1, 0, 0, 0);
    Paragraph& paragraph = location.GetParagraph();
    const ParagraphIndents before = paragraph.GetIndents();
    const ParagraphIndents given{1.0f, 2.0f, 3.0f, 4.0f};
    ParagraphIndentsAction action(location, given);
    // After Apply the action reports the indents it replaced. The second round shows that Revert
    // leaves it ready to apply the given set again.
    for (int i = 0; i < 2; ++i) {
        action.Apply(*document);
        EXPECT_EQ(paragraph.GetIndents(), given);
        EXPECT_EQ(action.GetIndents(), before);
        action.Revert(*document);
        EXPECT_EQ(paragraph.GetIndents(), before);
    }
    EXPECT_THROW(ParagraphIndentsAction(At(0, 0, 4, 0, 0, 0), given).Apply(*document),
                 std::out_of_range);
}

}  // namespace
}  // namespace Core
