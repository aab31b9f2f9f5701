/*
 * Checks the undo history and the compound actions through probe actions that write each apply,
 * revert and delete into a journal. Tests compare that journal as a whole, so it proves the order
 * of calls as well as that they happened. It is cleared just before the step under test, to drop
 * the entries of the preparation. Other probes and a listener record the stepping flag, the
 * position and the save mark while the history works.
 */
#include "engine/edit/undo/undo_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/document/model/test_document.h"
#include "engine/edit/undo/multiple_action.h"

namespace Core {
namespace {

using Testing::UnusedDocument;

// Records what happens to it in a shared journal and reports fixed locations.
class ProbeAction final : public RollableAction {
public:
    ProbeAction(std::string name, std::vector<std::string>& journal, int32_t page = 0,
                bool failOnRevert = false, bool failOnApply = false)
        : RollableAction(true, page),
          name_(std::move(name)),
          journal_(journal),
          failOnRevert_(failOnRevert),
          failOnApply_(failOnApply) {}
    // Deletion is recorded too, so the journal must outlive every probe.
    ~ProbeAction() override { journal_.push_back("delete " + name_); }

    void Apply(Document&) override {
        // Recorded before the throw, so a failing call still appears in the journal.
        journal_.push_back("apply " + name_);
        if (failOnApply_) {
            throw std::runtime_error("apply failed");
        }
    }
    void Revert(Document&) override {
        journal_.push_back("revert " + name_);
        if (failOnRevert_) {
            throw std::runtime_error("revert failed");
        }
    }
    // Start and end points differ, so a test can tell which of the two the history answered.
    ActionLocation GetStartLocation() const override { return {pageIndex_, {1.0f, 2.0f}}; }
    ActionLocation GetEndLocation() const override { return {pageIndex_, {3.0f, 4.0f}}; }

private:
    std::string name_;
    std::vector<std::string>& journal_;
    bool failOnRevert_;
    bool failOnApply_;
};

class UndoHistoryTest : public ::testing::Test {
protected:
    // Makes a probe that does not fail; tests that need a failure construct ProbeAction
    // themselves.
    std::unique_ptr<ProbeAction> Probe(const std::string& name, int32_t page = 0) {
        return std::make_unique<ProbeAction>(name, journal_, page);
    }

    // A fixture member, so it outlives the histories and compounds that are local to a test body.
    std::vector<std::string> journal_;
};

TEST_F(UndoHistoryTest, NewHistoryHasNothingToUndoOrRedo) {
    UndoHistory history;
    EXPECT_FALSE(history.HasActions());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    for (const ActionLocation& location :
         {history.Undo(UnusedDocument()), history.Redo(UnusedDocument())}) {
        EXPECT_EQ(location.pageIndex, NoPage);
        EXPECT_FALSE(location.HasPoint());
    }
    EXPECT_EQ(history.GetPosition(), -1);
    EXPECT_EQ(history.GetNewestIndex(), -1);
}

// Position 1 after two adds is the index of B, the last applied action, not the count.
TEST_F(UndoHistoryTest, AddNeverAppliesAndUndoRedoMoveThePosition) {
    UndoHistory history;
    history.Add(Probe("A", 2));
    history.Add(Probe("B", 5));
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(history.GetPosition(), 1);
    EXPECT_FALSE(history.CanRedo());

    // Undo answers the start location of the reverted action, redo the end location.
    ActionLocation undone = history.Undo(UnusedDocument());
    EXPECT_EQ(undone.pageIndex, 5);
    EXPECT_EQ(undone.point, (Math::Point{1.0f, 2.0f}));
    ActionLocation redone = history.Redo(UnusedDocument());
    EXPECT_EQ(redone.pageIndex, 5);
    EXPECT_EQ(redone.point, (Math::Point{3.0f, 4.0f}));
    EXPECT_EQ(journal_, (std::vector<std::string>{"revert B", "apply B"}));
}

TEST_F(UndoHistoryTest, AddAfterUndoingEverythingDeletesTheWholeTailNewestFirst) {
    UndoHistory history;
    history.Add(Probe("A"));
    history.Add(Probe("B"));
    history.Undo(UnusedDocument());
    history.Undo(UnusedDocument());
    EXPECT_EQ(history.GetPosition(), -1);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.CanRedo());

    // Drops the two revert entries, leaving only what Add deletes.
    journal_.clear();
    history.Add(Probe("C"));
    EXPECT_EQ(journal_, (std::vector<std::string>{"delete B", "delete A"}));
    EXPECT_EQ(history.GetCount(), 1u);
    // C takes index 0, which A had: the position goes from -1 to 0 and becomes the newest index.
    EXPECT_EQ(history.GetPosition(), 0);
    EXPECT_EQ(history.GetNewestIndex(), 0);
}

TEST_F(UndoHistoryTest, AddAfterOneUndoKeepsTheAppliedActions) {
    UndoHistory history;
    history.Add(Probe("A"));
    history.Add(Probe("B"));
    history.Undo(UnusedDocument());
    journal_.clear();
    // A is at position 0 and B is the whole tail, so only B is deleted and C takes its index 1.
    history.Add(Probe("C"));
    EXPECT_EQ(journal_, (std::vector<std::string>{"delete B"}));
    EXPECT_EQ(history.GetPosition(), 1);
    EXPECT_EQ(history.GetNewestIndex(), 1);
    EXPECT_FALSE(history.CanRedo());
    journal_.clear();
    history.Undo(UnusedDocument());
    history.Undo(UnusedDocument());
    EXPECT_EQ(journal_, (std::vector<std::string>{"revert C", "revert A"}));
}

TEST_F(UndoHistoryTest, ClearDeletesAppliedAndUndoneActionsInListOrder) {
    UndoHistory history;
    history.Add(Probe("A"));
    history.Add(Probe("B"));
    history.Add(Probe("C"));
    // Puts C on the redo side, to show that Clear deletes the tail as well and keeps to list
    // order.
    history.Undo(UnusedDocument());
    journal_.clear();
    history.Clear();
    EXPECT_EQ(journal_, (std::vector<std::string>{"delete A", "delete B", "delete C"}));
    EXPECT_FALSE(history.HasActions());
    EXPECT_EQ(history.GetPosition(), -1);
    EXPECT_EQ(history.GetNewestIndex(), -1);
}

// The position moves only after Revert returns, so B at index 1 remains the next action to undo.
TEST_F(UndoHistoryTest, FailingRevertLeavesThePositionOnTheAction) {
    UndoHistory history;
    history.Add(Probe("A"));
    history.Add(std::make_unique<ProbeAction>("B", journal_, 0, true));
    EXPECT_THROW(history.Undo(UnusedDocument()), std::runtime_error);
    EXPECT_EQ(history.GetPosition(), 1);
}

// The start page tells the kinds apart: the plain compound asks its first child, page 1, and the
// FIFO one its last, page 3. Both take the end from the last child.
TEST_F(UndoHistoryTest, CompoundsApplyInOrderAndRevertByKind) {
    struct Case {
        bool fifo;
        std::vector<std::string> revert;
        int32_t startPage;
    };
    for (const Case& c : {Case{false, {"revert Z", "revert Y", "revert X"}, 1},
                          Case{true, {"revert X", "revert Y", "revert Z"}, 3}}) {
        // The compound of the round before wrote its delete entries when it went out of scope.
        journal_.clear();
        std::unique_ptr<MultipleAction> compound =
            c.fifo ? std::make_unique<FIFOMultipleAction>() : std::make_unique<MultipleAction>();
        compound->Add(Probe("X", 1));
        compound->Add(Probe("Y", 2));
        compound->Add(Probe("Z", 3));
        compound->Apply(UnusedDocument());
        EXPECT_EQ(journal_, (std::vector<std::string>{"apply X", "apply Y", "apply Z"}));
        journal_.clear();
        compound->Revert(UnusedDocument());
        EXPECT_EQ(journal_, c.revert) << "fifo " << c.fifo;
        EXPECT_EQ(compound->GetStartLocation().pageIndex, c.startPage);
        EXPECT_EQ(compound->GetEndLocation().pageIndex, 3);
        EXPECT_EQ(compound->GetEndLocation().point, (Math::Point{3.0f, 4.0f}));
    }
}

// Only Apply has a rollback. When Y throws in Revert, Z stays reverted and X is not reached.
TEST_F(UndoHistoryTest, CompoundStopsAtTheFailingChild) {
    MultipleAction compound;
    compound.Add(Probe("X"));
    compound.Add(std::make_unique<ProbeAction>("Y", journal_, 0, true));
    compound.Add(Probe("Z"));
    EXPECT_THROW(compound.Revert(UnusedDocument()), std::runtime_error);
    EXPECT_EQ(journal_, (std::vector<std::string>{"revert Z", "revert Y"}));
}

// Z records its apply and then throws, so two children count as applied and only X and Y are
// reverted, in the order of the compound's kind.
TEST_F(UndoHistoryTest, ARedoThatThrowsPartWayIsTakenBackAndStaysOnTheRedoSide) {
    for (bool fifo : {false, true}) {
        journal_.clear();
        std::unique_ptr<MultipleAction> compound =
            fifo ? std::make_unique<FIFOMultipleAction>() : std::make_unique<MultipleAction>();
        compound->Add(Probe("X"));
        compound->Add(Probe("Y"));
        compound->Add(std::make_unique<ProbeAction>("Z", journal_, 0, false, true));
        UndoHistory history;
        history.Add(Probe("A"));
        history.Add(std::move(compound));
        // Add takes the compound as already applied, so this undo is what puts it on the redo
        // side.
        history.Undo(UnusedDocument());
        journal_.clear();
        EXPECT_THROW(history.Redo(UnusedDocument()), std::runtime_error);
        const std::vector<std::string> expected =
            fifo
                ? std::vector<std::string>{"apply X", "apply Y", "apply Z", "revert X", "revert Y"}
                : std::vector<std::string>{"apply X", "apply Y", "apply Z", "revert Y", "revert X"};
        EXPECT_EQ(journal_, expected) << "fifo " << fifo;
        // Still the index of A: the exception left Redo before the position moved.
        EXPECT_EQ(history.GetPosition(), 0);
        EXPECT_TRUE(history.CanRedo());
    }
}

TEST_F(UndoHistoryTest, TheSaveMarkFollowsUndoAndRedoAndIsLostPastAnUndoneSave) {
    UndoHistory history;
    // Position and mark both start at -1, so a new history counts as saved.
    EXPECT_TRUE(history.IsAtSaveMark());
    history.Add(Probe("A"));
    EXPECT_FALSE(history.IsAtSaveMark());
    history.Add(Probe("B"));
    history.MarkSaved();
    EXPECT_TRUE(history.IsAtSaveMark());
    history.Undo(UnusedDocument());
    EXPECT_FALSE(history.IsAtSaveMark());
    history.Redo(UnusedDocument());
    EXPECT_TRUE(history.IsAtSaveMark());
    // Saved after A: redoing B leaves the saved state too.
    history.Undo(UnusedDocument());
    // The mark moves back to 0, and the redo then takes the position to 1, away from it.
    history.MarkSaved();
    history.Redo(UnusedDocument());
    EXPECT_FALSE(history.IsAtSaveMark());
    // A new action where B was: no position is the saved state any more.
    history.Undo(UnusedDocument());
    history.Undo(UnusedDocument());
    // The position is -1 and the mark 0, so Add gives up the mark. Otherwise C, which now has
    // index 0, would pass for the saved state.
    history.Add(Probe("C"));
    history.Undo(UnusedDocument());
    EXPECT_FALSE(history.IsAtSaveMark());
    history.Clear();
    // Clear sets the mark to -1 again, which also ends the lost state.
    EXPECT_TRUE(history.IsAtSaveMark());
}

// An action's own changes, made while the history undoes or redoes it, are told apart from the
// changes made beside the history: the history says it is stepping exactly then, also after an
// action that throws.
class SteppingProbe final : public RollableAction {
public:
    // Refers to the history that will own the probe, to read its stepping flag from inside Apply
    // and Revert.
    SteppingProbe(const UndoHistory& history, std::vector<std::string>& seen, bool failApply)
        : RollableAction(true, 0), history_(history), seen_(seen), failApply_(failApply) {}
    void Apply(Document&) override {
        Note("apply");
        if (failApply_)
            throw std::runtime_error("apply failed");
    }
    void Revert(Document&) override { Note("revert"); }
    ActionLocation GetStartLocation() const override { return {}; }
    ActionLocation GetEndLocation() const override { return {}; }

private:
    // Adds the flag as it is at the moment of the call, so the test sees it from within the step.
    void Note(const std::string& what) {
        seen_.push_back(what + (history_.IsStepping() ? " stepping" : " outside"));
    }
    const UndoHistory& history_;
    std::vector<std::string>& seen_;
    bool failApply_;
};

TEST_F(UndoHistoryTest, ItIsSteppingOnlyWhileUndoOrRedoRunsAnAction) {
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "redo throws" : "redo succeeds");
        UndoHistory history;
        std::vector<std::string> seen;
        history.Add(std::make_unique<SteppingProbe>(history, seen, fail));
        EXPECT_FALSE(history.IsStepping());
        // The undo is needed first, because only an undone action can be redone.
        history.Undo(UnusedDocument());
        EXPECT_FALSE(history.IsStepping());
        if (fail)
            EXPECT_THROW(history.Redo(UnusedDocument()), std::runtime_error);
        else
            history.Redo(UnusedDocument());
        // The flag must be down after a throw as well, which the guard's destructor sees to.
        EXPECT_FALSE(history.IsStepping());
        // The same in both rounds, because Apply notes the flag before it throws.
        EXPECT_EQ(seen, (std::vector<std::string>{"revert stepping", "apply stepping"}));
    }
}

// Whoever shows the changed state hears of every change, whatever code made it, as the
// position is after it; nothing when the history goes.
TEST_F(UndoHistoryTest, TheListenerHearsOfEveryChangeAfterItIsMade) {
    // Declared outside the block, so the listener could still write to it while the history is
    // destroyed.
    std::vector<std::string> heard;
    {
        UndoHistory history;
        history.SetChangeListener([&] {
            // Reads the history from inside the call, which shows that position and mark are
            // already updated by then.
            heard.push_back(std::to_string(history.GetPosition()) +
                            (history.IsAtSaveMark() ? " saved" : ""));
        });
        history.Add(Probe("A"));
        history.Add(Probe("B"));
        history.MarkSaved();
        history.Undo(UnusedDocument());
        history.Redo(UnusedDocument());
        // Nothing to undo or redo changes nothing.
        history.Redo(UnusedDocument());
        // The second redo found position 1 equal to the newest index and returned before telling
        // the listener, so this call makes the sixth entry and not the seventh.
        history.Clear();
        EXPECT_EQ(heard,
                  (std::vector<std::string>{"0", "1", "1 saved", "0", "1 saved", "-1 saved"}));
        // Gives the destructor an action to delete, so the silence checked below is not just that
        // of an empty history.
        history.Add(Probe("C"));
        heard.clear();
    }
    EXPECT_TRUE(heard.empty());
}

TEST_F(UndoHistoryTest, EmptyCompoundReportsItsOwnPage) {
    for (bool fifo : {false, true}) {
        std::unique_ptr<MultipleAction> compound =
            fifo ? std::make_unique<FIFOMultipleAction>() : std::make_unique<MultipleAction>();
        EXPECT_TRUE(compound->IsEmpty());
        EXPECT_EQ(compound->GetStartLocation().pageIndex, NoPage);
        // With no children the base class answers, and it reads the page index at the time of the
        // call.
        compound->SetPageIndex(7);
        EXPECT_EQ(compound->GetStartLocation().pageIndex, 7);
        EXPECT_EQ(compound->GetEndLocation().pageIndex, 7);
        EXPECT_FALSE(compound->GetEndLocation().HasPoint());
    }
}

// One differing coordinate is enough for a real point. Floats near 9999 lie about 0.001 apart, so
// these values are the closest neighbours on either side.
TEST_F(UndoHistoryTest, OnlyTheExactUndefinedPointIsUndefined) {
    EXPECT_FALSE((ActionLocation{0, {-9999.0f, -9999.0f}}.HasPoint()));
    EXPECT_TRUE((ActionLocation{0, {-9999.0f, -9998.999f}}.HasPoint()));
    EXPECT_TRUE((ActionLocation{0, {-9999.001f, -9999.0f}}.HasPoint()));
    // The dummy inherits the base constructor and locations, so it reports the page it was given
    // although it changes nothing.
    DummyAction dummy(true, 4);
    dummy.Apply(UnusedDocument());
    EXPECT_EQ(dummy.GetStartLocation().pageIndex, 4);
    EXPECT_FALSE(dummy.GetStartLocation().HasPoint());
}

}  // namespace
}  // namespace Core
