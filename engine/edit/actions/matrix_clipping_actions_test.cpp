/*
 * Checks the actions that change an element's matrix, crop or clipping on one small page parsed
 * from PDF syntax. The tests call Apply and Revert directly, without an undo history, and compare
 * the element's state after either step. Clips are compared by pointer, so a restored clip has to
 * be the same object and not an equal copy. Use counts are checked beside them, as they must rise
 * and fall with a clip's place in a clipping. One test runs an action on a second thread to see it
 * wait for the page's content lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/edit/actions/clipping_action.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "tests/support/polling.h"

namespace Core {
namespace {

using Math::Matrix;

// A page whose content is a clipped inline image (element 0) and a path (element 1).
class MatrixClippingActionsTest : public Testing::DocumentTest {
protected:
    void SetUp() override {
        // The clip rectangle is set before cm, so it is in page space, while cm places the image
        // 100 wide and 50 high at (10, 20). Q ends both before the path is drawn. The tests rely
        // on this order of the two elements.
        document_ = Open({
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>"},
            {4, Testing::PdfBuilder::Stream("",
                                            "q 0 0 50 50 re W n 100 0 0 50 10 20 cm BI /W 1 "
                                            "/H 1 /BPC 8 /CS /G ID a\nEI Q 0 0 5 5 re f")},
        });
        page_ = document_->GetPageRepository().Find(0);
        page_->Load();
        // The tests index elements 0 and 1 without checking, so a page that parsed differently has
        // to stop here.
        ASSERT_EQ(page_->GetContent().size(), 2u);
    }

    GraphicsObject& Element(size_t index) {
        // The reference form of dynamic_cast throws std::bad_cast for an element of another type,
        // so a wrong index fails the test instead of giving a null pointer.
        return dynamic_cast<GraphicsObject&>(*page_->GetContent().GetChild(index));
    }
    static std::shared_ptr<CClip_Object> NewClip() {
        return std::make_shared<CVector_Clip_Object>(
            std::make_shared<VectorImage>(GraphicsParameters()));
    }

    std::unique_ptr<Testing::TestDocument> document_;
    Page* page_ = nullptr;
};

// Nothing is applied here: the locations come from the two matrices alone. The centre (0.5, 0.5)
// through 100 0 0 50 10 20 is (50 + 10, 25 + 20) = (60, 45), and the second matrix adds 20 to
// both. The crop action uses the same point, while the clipping action takes the centre of its
// bounds, where 5 * 100 + 10 = 510 and 10 * 50 + 20 = 520.
TEST_F(MatrixClippingActionsTest, MatrixLocationsAreTheCentresThroughEitherMatrix) {
    GraphicsObject& image = Element(0);
    const Matrix before = Matrix::MatrixFromCoefficients(100, 0, 0, 50, 10, 20);
    const Matrix after = Matrix::MatrixFromCoefficients(100, 0, 0, 50, 30, 40);
    struct Case {
        std::unique_ptr<MatrixObjectAction> action;
        Math::Point start;
        Math::Point end;
    } cases[] = {
        {std::make_unique<MatrixObjectAction>(image, 0), {60, 45}, {80, 65}},
        // The bounds' centre (5, 10) through the matrices.
        {std::make_unique<MatrixClippingAction>(image, 0, Math::Rectangle(0, 20, 10, 0)),
         {510, 520},
         {530, 540}},
        {std::make_unique<MatrixCropAction>(image, 0), {60, 45}, {80, 65}},
    };
    for (Case& c : cases) {
        // Needed before the locations are read, since both matrices are the identity until then.
        c.action->SetMatrices(before, after);
        EXPECT_EQ(c.action->GetStartLocation().pageIndex, 0);
        EXPECT_FLOAT_EQ(c.action->GetStartLocation().point.x, c.start.x);
        EXPECT_FLOAT_EQ(c.action->GetStartLocation().point.y, c.start.y);
        EXPECT_FLOAT_EQ(c.action->GetEndLocation().point.x, c.end.x);
        EXPECT_FLOAT_EQ(c.action->GetEndLocation().point.y, c.end.y);
    }
}

TEST_F(MatrixClippingActionsTest, MatrixAndCropActionsSetAndRestoreTheirMatrices) {
    GraphicsObject& image = Element(0);
    const Matrix before = image.params.ctm;
    const Matrix after = Matrix::MatrixFromCoefficients(50, 0, 0, 25, 30, 40);
    MatrixObjectAction move(image, 0);
    move.SetMatrices(before, after);
    move.Apply(*document_);
    EXPECT_EQ(image.params.ctm, after);
    EXPECT_TRUE(page_->IsModified());
    move.Revert(*document_);
    EXPECT_EQ(image.params.ctm, before);

    // Maps the unit square to 0.25 to 0.75 on both axes, the middle half of the image.
    const Matrix crop = Matrix::MatrixFromCoefficients(0.5f, 0, 0, 0.5f, 0.25f, 0.25f);
    MatrixCropAction cropping(image, 0);
    cropping.SetMatrices(Matrix(), crop);
    cropping.Apply(*document_);
    EXPECT_EQ(image.GetCropMatrix(), crop);
    ASSERT_NE(image.GetCropClip(), nullptr);
    // The crop goes to its own matrix, so the placement must still be the one the move's Revert
    // restored.
    EXPECT_EQ(image.params.ctm, before);
    cropping.Revert(*document_);
    EXPECT_EQ(image.GetCropMatrix(), Matrix());
}

TEST_F(MatrixClippingActionsTest, AnActionWaitsForThePageContentLock) {
    GraphicsObject& image = Element(0);
    MatrixObjectAction move(image, 0);
    const Matrix after = Matrix::MatrixFromCoefficients(1, 0, 0, 1, 7, 7);
    move.SetMatrices(image.params.ctm, after);
    std::atomic<bool> done{false};
    std::unique_ptr<Polling::TracedThread> editor;
    {
        // Holding the lock here makes the Apply on the other thread wait. It has to be taken
        // before the thread starts, or Apply could finish first.
        std::unique_lock held(page_->GetContentLock());
        editor = std::make_unique<Polling::TracedThread>([&] {
            move.Apply(*document_);
            done = true;
        });
        ASSERT_TRUE(editor->Blocks());
        EXPECT_FALSE(done.load());
    }
    // The join stands outside the block because the editor can finish only once the lock is
    // released; joining while it is held would never return. The thread uses move and done by
    // reference, so it must end before they do.
    editor->Join();
    EXPECT_TRUE(done.load());
    EXPECT_EQ(image.params.ctm, after);
}

TEST_F(MatrixClippingActionsTest, AddingAClipToAnElementWithoutClippingMakesOne) {
    GraphicsObject& path = Element(1);
    // Drops the clipping so that Apply has to create one before it can add the clip.
    path.params.clipping.reset();
    const std::shared_ptr<CClip_Object> clip = NewClip();
    ClippingAction add(true, path, clip, 0, Math::Rectangle(0, 10, 10, 0));
    add.Apply(*document_);
    ASSERT_NE(path.params.clipping, nullptr);
    ASSERT_EQ(path.params.clipping->GetObjects().size(), 1u);
    EXPECT_EQ(path.params.clipping->GetObjects()[0], clip);
    EXPECT_EQ(clip->GetUseCount(), 1);
    EXPECT_FLOAT_EQ(add.GetStartLocation().point.x, 5);
    add.Revert(*document_);
    // The undo takes out the clip but leaves the new clipping in place, empty rather than null.
    EXPECT_TRUE(path.params.clipping->GetObjects().empty());
    EXPECT_EQ(clip->GetUseCount(), 0);
}

TEST_F(MatrixClippingActionsTest, RemovingAClipNoLongerThereChangesNothingAndTheRevertAddsIt) {
    GraphicsObject& image = Element(0);
    ASSERT_NE(image.params.clipping, nullptr);
    const size_t count = image.params.clipping->GetObjects().size();
    const std::shared_ptr<CClip_Object> absent = NewClip();
    ClippingAction remove(false, image, absent, 0, {});
    remove.Apply(*document_);
    EXPECT_EQ(image.params.clipping->GetObjects().size(), count);
    // The Revert adds the clip even though Apply found nothing to remove, so the clipping ends
    // with one clip more than it began with. The new clip goes to the end of the list.
    remove.Revert(*document_);
    ASSERT_EQ(image.params.clipping->GetObjects().size(), count + 1);
    EXPECT_EQ(image.params.clipping->GetObjects().back(), absent);
}

TEST_F(MatrixClippingActionsTest, AClipObjectReplaceAppliedTwiceRestoresClippingAndCounters) {
    GraphicsObject& image = Element(0);
    const std::shared_ptr<CClip_Object> original = image.params.clipping->GetObjects().at(0);
    // Read from the parsed clip rather than assumed, so the checks below depend only on the change
    // of one down and one up again.
    const int32_t originalUses = original->GetUseCount();
    const std::shared_ptr<CClip_Object> incoming = NewClip();
    ClippingObjectReplaceAction replace(image, original, incoming, 0);
    replace.Apply(*document_);
    EXPECT_EQ(image.params.clipping->GetObjects().at(0), incoming);
    EXPECT_EQ(original->GetUseCount(), originalUses - 1);
    EXPECT_EQ(incoming->GetUseCount(), 1);
    replace.Revert(*document_);
    EXPECT_EQ(image.params.clipping->GetObjects().at(0), original);
    EXPECT_EQ(original->GetUseCount(), originalUses);
    EXPECT_EQ(incoming->GetUseCount(), 0);
}

TEST_F(MatrixClippingActionsTest, ClippingReplaceExchangesBackAndForth) {
    GraphicsObject& image = Element(0);
    const std::shared_ptr<CClipping> before = image.params.clipping;
    // An empty clipping is enough, since the action exchanges the whole pointer and the clips
    // inside do not matter.
    auto other = std::make_shared<CClipping>();
    ClippingReplaceAction replace(image, other, 0);
    replace.Apply(*document_);
    EXPECT_EQ(image.params.clipping, other);
    replace.Revert(*document_);
    EXPECT_EQ(image.params.clipping, before);
}

TEST_F(MatrixClippingActionsTest, AClipEditCopiesASharedClippingAndASharedClipFirst) {
    GraphicsObject& image = Element(0);
    const std::shared_ptr<CClipping> shared = image.params.clipping;
    const std::shared_ptr<CClip_Object> clip = shared->GetObjects().at(0);
    // Another element's state shares the clipping.
    GraphicsParameters other = image.params;
    MultipleAction edits;
    const std::shared_ptr<CClip_Object> edited = PrepareClipEdit(*document_, image, clip, 0, edits);
    // Two steps are recorded, one for the clipping and one for the clip, because both were shared.
    // PrepareClipEdit has already carried them out: the element changes with no Apply called here,
    // and the list serves the undo.
    EXPECT_EQ(edits.GetCount(), 2u);
    EXPECT_NE(image.params.clipping, shared);
    EXPECT_NE(edited, clip);
    EXPECT_EQ(image.params.clipping->GetObjects().at(0), edited);
    // The other state still sees the old clip, which is the purpose of copying before an edit.
    EXPECT_EQ(other.clipping->GetObjects().at(0), clip);
    EXPECT_EQ(edited->GetUseCount(), 1);
    edits.Revert(*document_);
    EXPECT_EQ(image.params.clipping, shared);
    EXPECT_EQ(image.params.clipping->GetObjects().at(0), clip);

    // A clipping of its own with a clip of its own is edited as it is.
    GraphicsObject& path = Element(1);
    path.params.clipping = std::make_shared<CClipping>();
    const std::shared_ptr<CClip_Object> own = NewClip();
    // The local pointer to this clip does not count as sharing: below, the same clip comes back
    // and no step is recorded.
    path.params.clipping->AddClipObject(own);
    MultipleAction none;
    EXPECT_EQ(PrepareClipEdit(*document_, path, own, 0, none), own);
    EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
}  // namespace Core
