#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/document/page_actions/delete_page_action.h"
#include "app/document/page_actions/move_page_action.h"
#include "app/document/page_actions/page_actions_view.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/model/test_page_tags.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/syntax/parser/save_context.h"

namespace {

using Core::Testing::FlatPageObjects;
using Core::Testing::PageTags;
using Tags = std::vector<std::string>;

// Records the refreshes the actions ask for.
class RecordingView final : public PageActionsView {
public:
    void SetAnnotationManagersActive(bool active) override {
        calls.push_back(active ? "managers on" : "managers off");
    }
    void MarkHeaderFooterPagesDirty() override { calls.push_back("headers"); }

    std::vector<std::string> calls;
};

class PageActionsTest : public Core::Testing::DocumentTest {
protected:
    void SetUp() override { document = Open(FlatPageObjects(6)); }

    Tags Order() { return PageTags(*document); }

    std::unique_ptr<Core::Testing::TestDocument> document;
    RecordingView view;
};

TEST_F(PageActionsTest, ADeletedPageComesBackInItsPlace) {
    for (int32_t index : {0, 2, 5}) {
        SCOPED_TRACE(index);
        const Tags before = Order();
        CDelete_Page_Action deletion(false, index, &view);
        deletion.Apply(*document);
        ASSERT_NE(deletion.GetHeldPage(), nullptr);
        EXPECT_EQ(document->GetPageCount(), 5);
        Tags without = before;
        without.erase(without.begin() + index);
        EXPECT_EQ(Order(), without);
        deletion.Revert(*document);
        EXPECT_EQ(deletion.GetHeldPage(), nullptr);
        EXPECT_EQ(Order(), before);
        deletion.Apply(*document);
        EXPECT_EQ(Order(), without);
        deletion.Revert(*document);
    }
    // Each step switched the managers on and redid the headers and footers.
    EXPECT_EQ(view.calls.size(), 3u * 4u * 2u);
    EXPECT_EQ(view.calls[0], "managers on");
    EXPECT_EQ(view.calls[1], "headers");
}

TEST_F(PageActionsTest, TheInsertionFormPutsBackWhatItsRevertTookOut) {
    CDelete_Page_Action insertion(true, 3, nullptr);
    insertion.Revert(*document);
    EXPECT_EQ(Order(), (Tags{"p0", "p1", "p2", "p4", "p5"}));
    insertion.Apply(*document);
    EXPECT_EQ(Order(), (Tags{"p0", "p1", "p2", "p3", "p4", "p5"}));
    // Nothing held: a second insertion would have no page to put back.
    EXPECT_THROW(insertion.Apply(*document), std::logic_error);
    EXPECT_EQ(document->GetPageCount(), 6);
}

TEST_F(PageActionsTest, DeletionsOfTheHistoryAreUndoneInReverseAndDroppedPagesGo) {
    // The delete command: from the highest index down, in a compound undone in reverse, inside
    // the command's outer compound.
    auto deletions = std::make_unique<Core::MultipleAction>();
    for (int32_t index : {4, 2, 0})
        deletions->Add(std::make_unique<CDelete_Page_Action>(false, index, &view));
    deletions->Apply(*document);
    auto command = std::make_unique<Core::FIFOMultipleAction>();
    command->Add(std::move(deletions));
    Core::UndoHistory& history = document->GetUndoHistory();
    history.Add(std::move(command));
    EXPECT_EQ(Order(), (Tags{"p1", "p3", "p5"}));
    history.Undo(*document);
    EXPECT_EQ(Order(), (Tags{"p0", "p1", "p2", "p3", "p4", "p5"}));
    history.Redo(*document);
    EXPECT_EQ(Order(), (Tags{"p1", "p3", "p5"}));
    // Cleared while the pages are out: the actions destroy them with their page objects, and the
    // rest of the document saves as it is.
    history.Clear();
    const auto saved = scratch_ / "after-clear.pdf";
    SaveContext context;
    ASSERT_EQ(document->SaveCopy(saved, false, false, context, {}), Core::kSaved);
    Core::Testing::TestDocument reopened;
    ASSERT_TRUE(reopened.Load(saved, {}));
    EXPECT_EQ(PageTags(reopened), (Tags{"p1", "p3", "p5"}));
}

// A page that writes its name into a log when it goes; a page the history holds adds the
// page count its document still has then.
class LoggedPage final : public Core::Page {
public:
    LoggedPage(Core::Page& over, std::string name, std::vector<std::string>& log)
        : Page(over.GetPdfPage(), over.GetDocument()), name_(std::move(name)), log_(log) {}
    ~LoggedPage() override {
        std::string entry = name_;
        if (held)
            entry += " of " + std::to_string(GetDocument()->GetPageCount());
        log_.push_back(entry);
    }

    bool held = false;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Puts a logged page in place of the document's page at the index.
LoggedPage& LogPage(Core::Document& document, int32_t index, const std::string& name,
                    std::vector<std::string>& log) {
    std::unique_ptr<Core::Page> plain = document.RemovePage(index);
    auto logged = std::make_unique<LoggedPage>(*plain, name, log);
    LoggedPage& page = *logged;
    document.InsertPage(std::move(logged), index - 1);
    return page;
}

TEST_F(PageActionsTest, ADocumentClosedWithDeletedPagesInItsHistoryDestroysThemFirst) {
    std::vector<std::string> log;
    LogPage(*document, 0, "p0", log);
    LogPage(*document, 1, "p1", log).held = true;
    LogPage(*document, 3, "p3", log).held = true;
    ASSERT_EQ(Order(), (Tags{"p0", "p1", "p2", "p3", "p4", "p5"}));
    for (int32_t index : {3, 1}) {
        auto deletion = std::make_unique<CDelete_Page_Action>(false, index, &view);
        deletion->Apply(*document);
        document->GetUndoHistory().Add(std::move(deletion));
    }
    ASSERT_EQ(Order(), (Tags{"p0", "p2", "p4", "p5"}));
    ASSERT_TRUE(log.empty());
    // The held pages go while the document still has its four pages; a page of the document
    // goes with the page list, after them.
    document.reset();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(std::set<std::string>(log.begin(), log.begin() + 2),
              (std::set<std::string>{"p1 of 4", "p3 of 4"}));
    EXPECT_EQ(log[2], "p0");
}

TEST_F(PageActionsTest, MovesGoAndComeBackExactly) {
    struct Case {
        int32_t from;
        int32_t target;
        Tags moved;
    };
    const Case cases[] = {
        // After the page at 2: the page ends at 3; back, the page at 3 goes after index 5.
        {5, 2, {"p0", "p1", "p2", "p5", "p3", "p4"}},
        // The first to the last and back.
        {0, 5, {"p1", "p2", "p3", "p4", "p5", "p0"}},
        // The last to the front.
        {5, -1, {"p5", "p0", "p1", "p2", "p3", "p4"}},
        {1, 3, {"p0", "p2", "p3", "p1", "p4", "p5"}},
        // After the page before it: no move either way.
        {3, 2, {"p0", "p1", "p2", "p3", "p4", "p5"}},
    };
    const Tags original = Order();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.target));
        CMove_Page_Action move(true, c.from, c.target, &view);
        EXPECT_EQ(move.IsMovedUp(), c.target < c.from);
        move.Apply(*document);
        EXPECT_EQ(Order(), c.moved);
        move.Revert(*document);
        EXPECT_EQ(Order(), original);
        move.Apply(*document);
        EXPECT_EQ(Order(), c.moved);

        // The inverse form: its Apply is the forward Revert and its Revert the forward Apply.
        CMove_Page_Action inverse(false, c.from, c.target, nullptr);
        inverse.Apply(*document);
        EXPECT_EQ(Order(), original);
        inverse.Revert(*document);
        EXPECT_EQ(Order(), c.moved);
        inverse.Apply(*document);
    }
    EXPECT_EQ(view.calls.size(), std::size(cases) * 3u * 2u);
}

TEST_F(PageActionsTest, AMoveOrDeletionOutsideThePagesChangesNothing) {
    CMove_Page_Action beyond(true, 1, 6, &view);
    EXPECT_THROW(beyond.Apply(*document), std::out_of_range);
    CDelete_Page_Action missing(false, 6, &view);
    EXPECT_THROW(missing.Apply(*document), std::out_of_range);
    EXPECT_EQ(missing.GetHeldPage(), nullptr);
    EXPECT_EQ(Order(), (Tags{"p0", "p1", "p2", "p3", "p4", "p5"}));
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
