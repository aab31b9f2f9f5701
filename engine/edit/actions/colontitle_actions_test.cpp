/*
 * Tests the actions on header and footer sets: the wrapper that turns an inner action's page into
 * the set's pages, the manager that records actions, and the actions that create or remove sets
 * and move elements in and out of them. SetUp builds six pages sharing one content stream and
 * gives the document a manager, which the tests reach through a raw pointer. Ownership is the main
 * thread: a set or element belongs either to its list or to the action that took it out, and
 * changes hands on Apply and Revert.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_action_wrapper.h"
#include "engine/document/model/colontitle_actions.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/rotate_page_action.h"
#include "engine/document/model/test_document.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"

namespace Core {
namespace {

// An action that only reports a location of its own.
class PlacedAction final : public RollableAction {
public:
    PlacedAction(int32_t pageIndex, Math::Point point)
        : RollableAction(true, pageIndex), point_(point) {}
    void Apply(Document&) override { ++applied; }
    void Revert(Document&) override { --applied; }
    ActionLocation GetStartLocation() const override { return {pageIndex_, point_}; }
    // The balance of applies and reverts: 1 after an Apply, 0 again after its Revert.
    int applied = 0;

private:
    Math::Point point_;
};

// Six pages, the first with two paths; the document's header and footer manager.
class ColontitleActionsTest : public Testing::DocumentTest {
protected:
    // The second path is drawn through the matrix 10 0 0 10 5 5, so its unit square covers 5 to 15
    // on both axes. A test below relies on that.
    void SetUp() override {
        std::map<uint32_t, std::string> objects = {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2,
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] /Count 6 "
             "/MediaBox [0 0 200 100] >>"},
            {9, Testing::PdfBuilder::Stream("", "0 0 1 1 re f 10 0 0 10 5 5 cm 0 0 1 1 re f")},
        };
        for (uint32_t page = 3; page <= 8; ++page)
            objects[page] = "<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>";
        document_ = Open(objects);
        // The document owns the manager, so manager_ is valid only while document_ lives.
        document_->SetColontitleManager(std::make_unique<CoreColontitleMng>(*document_));
        manager_ = document_->GetColontitleManager();
    }

    std::unique_ptr<Colontitle> NewSet(int32_t kind) {
        return std::make_unique<Colontitle>(kind, document_->CreateColontitlePage(nullptr));
    }
    Colontitle& AddSet(int32_t kind) {
        manager_->InsertColontitle(NewSet(kind));
        return *manager_->GetColontitles().back();
    }
    // Reads the flags and clears them in the same pass, so each call reports only what changed
    // since the last one. Some tests call it just to clear them.
    std::vector<bool> ModifiedPages() {
        std::vector<bool> modified;
        for (int32_t i = 0; i < document_->GetPageCount(); ++i) {
            Page* page = document_->GetPageRepository().Find(i);
            modified.push_back(page->IsModified());
            page->SetModified(false);
        }
        return modified;
    }

    std::unique_ptr<Testing::TestDocument> document_;
    CoreColontitleMng* manager_ = nullptr;
};

TEST_F(ColontitleActionsTest, AWrappedLocationNamesTheSetsPages) {
    // Even page numbers have odd indices: pages 2, 4 and 6 are 1, 3 and 5, hence the crossed
    // names. An unknown kind such as 7 gives no page, and an inner NoPage stays NoPage, while
    // another negative index like -2 is still replaced by the set's pages.
    struct Case {
        int32_t kind;
        int32_t innerPage;
        int32_t expected;
    } cases[] = {
        {AllPages, 4, ColontitleAllPages},
        {EvenPages, 4, ColontitleOddIndexPages},
        {OddPages, 4, ColontitleEvenIndexPages},
        {7, 4, NoPage},
        {EvenPages, NoPage, NoPage},
        {OddPages, -2, ColontitleEvenIndexPages},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Colontitle> owned = NewSet(c.kind);
        Colontitle& set = *owned;
        ColontitleActionWrapper wrapper(
            std::make_unique<PlacedAction>(c.innerPage, Math::Point{3, 4}), *manager_, &set);
        EXPECT_EQ(wrapper.GetStartLocation().pageIndex, c.expected) << c.kind << " " << c.innerPage;
        EXPECT_FLOAT_EQ(wrapper.GetStartLocation().point.x, 3);
        EXPECT_EQ(wrapper.GetEndLocation().pageIndex, c.expected);
    }
    // Without a set, the wrapper speaks for all pages.
    ColontitleActionWrapper whole(std::make_unique<PlacedAction>(2, Math::Point{}), *manager_,
                                  nullptr);
    EXPECT_EQ(whole.GetStartLocation().pageIndex, ColontitleAllPages);
}

TEST_F(ColontitleActionsTest, TheWrapperRefreshesTheSetsPagesAndEveryPageForARotation) {
    // The variable is named after the indices: the even pages are at 1, 3 and 5, the ones flagged
    // below.
    Colontitle& odd = AddSet(EvenPages);
    ModifiedPages();
    ColontitleActionWrapper edit(std::make_unique<PlacedAction>(0, Math::Point{}), *manager_, &odd);
    edit.Apply(*document_);
    EXPECT_EQ(ModifiedPages(), (std::vector<bool>{false, true, false, true, false, true}));
    edit.Revert(*document_);
    EXPECT_EQ(ModifiedPages(), (std::vector<bool>{false, true, false, true, false, true}));

    // Index 2 is not among the set's pages, so the flags on all six pages come from the wrapper's
    // handling of a rotation, not from the set.
    ColontitleActionWrapper rotation(std::make_unique<CRotate_Page_Action>(true, 2, 90), *manager_,
                                     &odd);
    rotation.Apply(*document_);
    EXPECT_EQ(document_->GetPageRepository().Find(2)->GetRotate(), 90);
    // Clears what Apply flagged, so that the next reading shows the effect of Revert alone.
    ModifiedPages();
    rotation.Revert(*document_);
    EXPECT_EQ(document_->GetPageRepository().Find(2)->GetRotate(), 0);
    EXPECT_EQ(ModifiedPages(), std::vector<bool>(6, true));
}

TEST_F(ColontitleActionsTest, TheManagerRecordsOnlyWhileItHoldsASet) {
    std::unique_ptr<RollableAction> action = std::make_unique<PlacedAction>(0, Math::Point{});
    // Kept because the unique_ptr is emptied once the manager accepts the action; the object
    // itself lives on in the history.
    auto* placed = static_cast<PlacedAction*>(action.get());
    // A refused action stays with the caller: the pointer is still set and the history is empty.
    EXPECT_FALSE(manager_->AddAction(action, true));
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(document_->GetUndoHistory().HasActions());

    AddSet(AllPages);
    auto path = document_->GetPageRepository().Find(0);
    path->Load();
    // An element no set holds is left to the caller.
    EXPECT_FALSE(manager_->AddElementAction(path->GetContent().GetChild(0), action, true));
    EXPECT_TRUE(manager_->AddAction(action, true));
    // An accepted action has been taken over and applied once, and the undo below brings the count
    // back to 0.
    EXPECT_EQ(action, nullptr);
    EXPECT_EQ(placed->applied, 1);
    UndoHistory& history = document_->GetUndoHistory();
    EXPECT_EQ(history.GetCount(), 1u);
    EXPECT_EQ(history.Undo(*document_).pageIndex, ColontitleAllPages);
    EXPECT_EQ(placed->applied, 0);
}

TEST_F(ColontitleActionsTest, ASetCreatedPastTheEndIsAppendedAndBelongsToTheActionWhenUndone) {
    AddSet(AllPages);
    AddSet(EvenPages);
    const auto list = [&] { return manager_->GetColontitles(); };
    auto created = NewSet(OddPages);
    // Both raw pointers are taken before ownership moves, to compare the set and to ask the action
    // after it has gone to the history.
    Colontitle* set = created.get();
    auto action =
        std::make_unique<CreateColontitleAction>(true, 5, std::move(created), nullptr, *manager_);
    CreateColontitleAction* creation = action.get();
    // Position 5 is past the two sets in the list, so the new one lands at index 2 and the action
    // no longer owns it.
    creation->Apply(*document_);
    ASSERT_EQ(list().size(), 3u);
    EXPECT_EQ(list().back(), set);
    EXPECT_FALSE(creation->OwnsColontitle());
    UndoHistory& history = document_->GetUndoHistory();
    history.Add(std::move(action));
    history.Undo(*document_);
    EXPECT_EQ(list().size(), 2u);
    EXPECT_TRUE(creation->OwnsColontitle());
    // Clearing the history deletes the undone set with its action (the sanitizer run checks it
    // is freed).
    history.Clear();
    // The action and the undone set are gone by now, so creation and set must not be used from
    // here on.
    EXPECT_EQ(list().size(), 2u);

    // A negative position inserts nothing.
    CreateColontitleAction nowhere(true, -1, NewSet(AllPages), nullptr, *manager_);
    nowhere.Apply(*document_);
    EXPECT_EQ(list().size(), 2u);

    // The removal of a set of the list.
    Colontitle* first = list().front();
    // With forward false the action is given a set already in the list instead of a new one. Apply
    // takes it out and into the action's ownership; Revert returns the same object to position 0.
    CreateColontitleAction removal(false, 0, nullptr, first, *manager_);
    removal.Apply(*document_);
    EXPECT_EQ(list().size(), 1u);
    EXPECT_TRUE(removal.OwnsColontitle());
    removal.Revert(*document_);
    EXPECT_EQ(list().front(), first);
}

TEST_F(ColontitleActionsTest, ImagesMoveBetweenThePageAndTheSetAndWithinIt) {
    Colontitle& set = AddSet(AllPages);
    Page& page = *document_->GetPageRepository().Find(0);
    page.Load();
    ASSERT_EQ(page.GetContent().size(), 2u);
    PageElement* first = page.GetContent().GetChild(0);
    PageElement* second = page.GetContent().GetChild(1);

    // The index is read from the page when the action is built, here 1, and tells Revert where to
    // put the element back.
    ColontitleAddImageAction add(0, page.GetContent(), *second, set);
    EXPECT_EQ(add.GetIndex(), 1);
    add.Apply(*document_);
    EXPECT_EQ(page.GetContent().size(), 1u);
    EXPECT_EQ(set.IndexOf(second), 0u);
    add.Revert(*document_);
    EXPECT_EQ(page.GetContent().GetChild(1), second);
    EXPECT_FALSE(set.Contains(second));
    add.Apply(*document_);
    // Added second, so the set now holds second at 0 and first at 1, which the move below needs.
    ColontitleAddImageAction addFirst(0, page.GetContent(), *first, set);
    addFirst.Apply(*document_);
    ASSERT_EQ(set.GetElementCount(), 2u);

    // The flag true moves the element one place later, from 0 to 1, and Revert brings it back to
    // 0.
    ColontitleMoveImageAction later(set, *second, true);
    later.Apply(*document_);
    EXPECT_EQ(set.IndexOf(second), 1u);
    // The image's centre: (0.5, 0.5) through 10 0 0 10 5 5.
    EXPECT_EQ(later.GetStartLocation().pageIndex, -10);
    EXPECT_FLOAT_EQ(later.GetStartLocation().point.x, 10);
    later.Revert(*document_);
    EXPECT_EQ(set.IndexOf(second), 0u);

    // The last argument is the element's position in the set. While deleted, the element belongs
    // to the action; Revert gives it back to the set at 0.
    ColontitleDelImageAction deletion(set, *second, 0);
    deletion.Apply(*document_);
    EXPECT_TRUE(deletion.OwnsElement());
    EXPECT_FALSE(set.Contains(second));
    EXPECT_EQ(deletion.GetStartLocation().pageIndex, -2);
    deletion.Revert(*document_);
    EXPECT_FALSE(deletion.OwnsElement());
    EXPECT_EQ(set.IndexOf(second), 0u);
}

TEST_F(ColontitleActionsTest, BuildingTheTextBlocksOfASetHasNothingToTakeBack) {
    // The set is never put into the manager, so it stays owned by the test.
    const std::unique_ptr<Colontitle> owned = NewSet(AllPages);
    Colontitle& set = *owned;
    // Its own page holds the text object first.
    EXPECT_EQ(set.GetPage().GetContent().GetChild(0)->GetType(), PageElement::kTextObject);
    CreateColontitleTextBlocksAction blocks(set);
    blocks.Apply(*document_);
    EXPECT_TRUE(set.GetPage().AreTextBlocksBuilt());
}

}  // namespace
}  // namespace Core
