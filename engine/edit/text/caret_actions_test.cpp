/*
 * Checks that caret steps undo and redo together with the edit they surround, and that they cope
 * with a detached caret. Selections are built through the real caret, and their effect is judged
 * by counting flagged symbols over the whole repository, so a mark left behind on another page
 * would show too.
 */
#include "engine/edit/text/caret_actions.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/document/model/test_text_pages.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"

namespace Core {
namespace {

using Testing::Show;

class CaretActionsTest : public Testing::TextPagesTest {
protected:
    // The caret belongs to the fixture's document, so the actions and the assertions work on the
    // same object.
    CCaret& Caret() { return document->GetCaret(); }
    int Flagged() {
        int flagged = 0;
        // Walks symbol by symbol to the end of the last page, without regard to the caret's own
        // idea of its range.
        for (TextLocation at = TextLocation::Begin(repository); !at.IsEnd(); at.NextSymbol())
            flagged += at.GetSymbol().IsSelected() ? 1 : 0;
        return flagged;
    }
};

TEST_F(CaretActionsTest, ACommandsCaretAndSelectionUndoAndRedoWithIt) {
    CCaret& caret = Caret();
    caret.HasText();
    caret.MoveTo(At(0, 0, 0, 0, 0, 0));
    // With extension on, the second move leaves the anchor at symbol 0 and takes the caret to
    // symbol 1; both ends count, hence 2 flagged symbols.
    caret.SetExtendSelection(true);
    caret.MoveTo(At(0, 0, 0, 0, 1, 0));
    caret.SetExtendSelection(false);
    ASSERT_EQ(Flagged(), 2);

    // The command's frame: before state, unmark, edit, caret moved, position, mark.
    const CaretState before = caret.GetState();
    auto command = std::make_unique<MultipleAction>();
    auto unmark = std::make_unique<CaretSelectionAction>(caret, false);
    // Each caret step is applied by hand before it is added, because the history receives a
    // command that has already been carried out.
    unmark->Apply(*document);
    EXPECT_EQ(Flagged(), 0);
    command->Add(std::move(unmark));
    // Stands in for the text edit, so the test covers the caret steps alone.
    command->Add(std::make_unique<DummyAction>(true, 0));
    caret.MoveTo(At(0, 0, 0, 1, 0, 0));
    const CaretState after = caret.GetState();
    command->Add(std::make_unique<CaretPositionAction>(caret, before, after));
    auto mark = std::make_unique<CaretSelectionAction>(caret, true);
    mark->Apply(*document);
    command->Add(std::move(mark));
    UndoHistory history;
    history.Add(std::move(command));

    // Undo: the new selection unmarked, the caret back, the old selection marked again.
    history.Undo(*document);
    // Anchor and caret both return, so the restored range again covers the two symbols that the
    // last step marks.
    EXPECT_EQ(Show(caret.GetAnchor()), "(0 0 0 0 0 0)");
    EXPECT_EQ(Show(caret.GetCaret()), "(0 0 0 0 1 0)");
    EXPECT_EQ(Flagged(), 2);
    // Redo: the old selection unmarked, the caret after the edit, and its character's centre.
    const ActionLocation redone = history.Redo(*document);
    // The caret moved without extension after the edit, so the final mark step finds no range to
    // flag.
    EXPECT_EQ(Flagged(), 0);
    EXPECT_EQ(Show(caret.GetCaret()), "(0 0 0 1 0 0)");
    const TextLocation f = At(0, 0, 0, 1, 0, 0);
    const Math::Point centre =
        f.GetTextBlock().TransformPoint(f.GetSymbol().GetGlyphBox().Center());
    EXPECT_EQ(redone.pageIndex, 0);
    EXPECT_FLOAT_EQ(redone.point.x, centre.x);
    EXPECT_FLOAT_EQ(redone.point.y, centre.y);
}

TEST_F(CaretActionsTest, SelectionActionsBothWaysAndOnADetachedCaret) {
    CCaret& caret = Caret();
    CaretSelectionAction detached(caret, true);
    // The caret has no place yet, so RecordCaret returns early and the location keeps its initial
    // NoPage and undefined point.
    detached.Apply(*document);
    EXPECT_EQ(Flagged(), 0);
    EXPECT_EQ(detached.GetEndLocation().pageIndex, NoPage);
    EXPECT_FALSE(detached.GetEndLocation().HasPoint());

    caret.HasText();
    caret.MoveTo(At(1, 0, 0, 0, 0, 0));
    caret.SetExtendSelection(true);
    caret.MoveTo(At(1, 0, 0, 0, 1, 0));
    CaretSelectionAction unmark(caret, false);
    unmark.Apply(*document);
    EXPECT_EQ(Flagged(), 0);
    EXPECT_EQ(unmark.GetStartLocation().pageIndex, 1);
    // Reverting an unmark marks: !false is passed on, and the same two symbols are flagged again.
    unmark.Revert(*document);
    EXPECT_EQ(Flagged(), 2);
}

TEST_F(CaretActionsTest, AResetDetachesBothWaysAndLeavesNoMark) {
    CCaret& caret = Caret();
    caret.HasText();
    caret.MoveTo(At(0, 0, 0, 0, 0, 0));
    caret.SetExtendSelection(true);
    caret.MoveTo(At(0, 0, 1, 0, 0, 0));
    ResetCaretAction reset;
    reset.Apply(*document);
    EXPECT_EQ(caret.GetRepository(), nullptr);
    EXPECT_EQ(Flagged(), 0);
    // Apply has detached the caret, so it gets a new selection here to give Revert something to
    // clear.
    caret.HasText();
    caret.SelectPages(0, 0);
    reset.Revert(*document);
    EXPECT_EQ(caret.GetRepository(), nullptr);
    EXPECT_EQ(Flagged(), 0);
    EXPECT_FALSE(reset.IsForward());
}

}  // namespace
}  // namespace Core
