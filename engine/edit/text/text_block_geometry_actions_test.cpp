/*
 * Runs the geometry actions against a prepared text document and checks the block after each Apply
 * and Revert. The tests cover the width that a relayout remembers, the side on which one-sided
 * relayouts act, the round trips of move, turn and width, and the wait for the content lock. The
 * page's modified flag is cleared before a relayout, so that a set flag afterwards proves that the
 * layout ran.
 */
#include "engine/edit/text/text_block_geometry_actions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/document/model/test_text_pages.h"
#include "engine/text/blocks/text_block.h"
#include "tests/support/polling.h"

namespace Core {
namespace {

class TextBlockGeometryTest : public Testing::TextPagesTest {
protected:
    Page& Page0() { return At(0, 0, 0, 0, 0, 0).GetPage(); }
    // Looked up on each call, so the checks read the block's present state.
    TextBlock& Block0() { return Page0().GetTextBlock(0); }
};

TEST_F(TextBlockGeometryTest, AWidenedRelayoutRestoresTheEarlierWidthNextTime) {
    Block0().SetWidth(20);
    UpdateTextBlockAction relayout(false, At(0, 0, 0, 0, 0, 0));
    Page0().SetModified(false);
    relayout.Apply(*document);
    // "ab|cde " is wider than 20: the layout widened the block and remembers 20.
    EXPECT_GT(Block0().GetSize().width, 33.0f);
    EXPECT_FLOAT_EQ(relayout.GetSavedWidth(), 20.0f);
    EXPECT_TRUE(Page0().IsModified());
    const ActionLocation centre = relayout.GetEndLocation();
    EXPECT_EQ(centre.pageIndex, 0);
    EXPECT_FLOAT_EQ(centre.point.x, Block0().TransformPoint(Block0().GetBounds().Center()).x);
    // Without the wide paragraph the next relayout gives the block its width of 20 back.
    Block0().RemoveParagraph(0);
    // With false as the first argument both sides lay out, so Revert serves here simply as the
    // next relayout.
    relayout.Revert(*document);
    EXPECT_FLOAT_EQ(Block0().GetSize().width, 20.0f);
    EXPECT_FLOAT_EQ(relayout.GetSavedWidth(), -1.0f);
    // Nothing is waiting to be restored now, so this relayout starts from the current width and
    // leaves it at 20.
    relayout.Apply(*document);
    EXPECT_FLOAT_EQ(Block0().GetSize().width, 20.0f);
}

TEST_F(TextBlockGeometryTest, OneSidedRelayoutsLayOutOnOneSideOnly) {
    UpdateTextBlockAction onRevert(true, At(0, 1, 0, 0, 0, 0));
    Page0().SetModified(false);
    onRevert.Apply(*document);
    EXPECT_FALSE(Page0().IsModified());
    // The centre is still at its initial value, which shows that the skipped side did not touch
    // the block.
    EXPECT_EQ(onRevert.GetEndLocation().point, Math::Point(0, 0));
    onRevert.Revert(*document);
    EXPECT_TRUE(Page0().IsModified());

    UpdateTextBlockActionInv onApply(true, At(0, 1, 0, 0, 0, 0));
    Page0().SetModified(false);
    onApply.Apply(*document);
    EXPECT_TRUE(Page0().IsModified());
    // The block it laid out is gone: Revert does not look for it.
    Page0().RemoveTextBlock(1);
    EXPECT_NO_THROW(onApply.Revert(*document));
    // Building a location for the removed block is fine; the exception comes only when Revert
    // resolves it.
    UpdateTextBlockActionInv both(false, At(0, 1, 0, 0, 0, 0));
    EXPECT_THROW(both.Revert(*document), std::out_of_range);
}

TEST_F(TextBlockGeometryTest, MovesRotationsAndWidthsGoAndComeBack) {
    const Math::Point origin = Block0().GetOrigin();
    MoveTextBlockAction move(repository, 0, 0, Math::Point(100, 500));
    move.Apply(*document);
    EXPECT_EQ(Block0().GetOrigin(), Math::Point(100, 500));
    const Math::Point moved = move.GetEndLocation().point;
    move.Revert(*document);
    EXPECT_EQ(Block0().GetOrigin(), origin);
    // Both getters report the block's current centre, so after Revert even the start location
    // differs from the point taken while the block was moved.
    EXPECT_NE(move.GetStartLocation().point, moved);
    move.Apply(*document);
    EXPECT_EQ(move.GetEndLocation().point, moved);
    // Apply leaves the action pointing backward, as the next step for it is Revert.
    EXPECT_FALSE(move.IsForward());

    RotateTextBlockAction rotate(repository, 0, 1, 30);
    rotate.Apply(*document);
    EXPECT_FLOAT_EQ(Page0().GetTextBlock(1).GetAngle(), 30);
    rotate.Revert(*document);
    EXPECT_FLOAT_EQ(Page0().GetTextBlock(1).GetAngle(), 0);
    ChangeTextBlockRotate turn(repository, 0, 1, 90);
    turn.Apply(*document);
    EXPECT_FLOAT_EQ(Page0().GetTextBlock(1).GetAngle(), 90);
    turn.Revert(*document);
    EXPECT_FLOAT_EQ(Page0().GetTextBlock(1).GetAngle(), 0);

    const float width = Block0().GetSize().width;
    const std::vector<float> indents = Block0().GetRightIndents();
    ChangeTextBlockWidth plain(repository, 0, 0, 300, false);
    // Without the indent adjustment the constructor does not read the block, so there are no old
    // indents to report.
    EXPECT_TRUE(plain.GetOldRightIndents().empty());
    plain.Apply(*document);
    EXPECT_FLOAT_EQ(Block0().GetSize().width, 300);
    EXPECT_EQ(Block0().GetRightIndents(), indents);
    plain.Revert(*document);
    EXPECT_FLOAT_EQ(Block0().GetSize().width, width);
    ChangeTextBlockWidth fitted(repository, 0, 0, 20, true);
    EXPECT_EQ(fitted.GetOldRightIndents().size(), 2u);
    EXPECT_EQ(fitted.GetNewRightIndents().size(), 2u);
    fitted.Apply(*document);
    EXPECT_EQ(Block0().GetRightIndents(), fitted.GetNewRightIndents());
    fitted.Revert(*document);
    EXPECT_EQ(Block0().GetRightIndents(), indents);
    // The lookup for the indents happens in the constructor, so a block index of 5 fails before
    // any Apply.
    EXPECT_THROW(ChangeTextBlockWidth(repository, 0, 5, 20, true), std::out_of_range);
}

TEST_F(TextBlockGeometryTest, ARelayoutWaitsForTheContentLock) {
    Block0().SetWidth(20);
    UpdateTextBlockAction relayout(false, At(0, 0, 0, 0, 0, 0));
    std::atomic<bool> done{false};
    // Taken before the thread starts, so the relayout cannot slip through ahead of it.
    std::unique_lock held(Page0().GetContentLock());
    Polling::TracedThread editor([&] {
        relayout.Apply(*document);
        done = true;
    });
    ASSERT_TRUE(editor.Blocks());
    EXPECT_FALSE(done.load());
    // Reading the block here does not race with the editor, as this thread holds the lock; the
    // width of 20 shows that the layout has not begun.
    EXPECT_FLOAT_EQ(Block0().GetSize().width, 20.0f);
    // Must come before Join: the editor needs this lock to finish, and joining while holding it
    // would leave both threads waiting for each other.
    held.unlock();
    editor.Join();
    EXPECT_GT(Block0().GetSize().width, 33.0f);
}

}  // namespace
}  // namespace Core
