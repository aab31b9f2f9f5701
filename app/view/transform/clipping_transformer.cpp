/*
 * Moves and resizes the path that clips a graphics object, through a frame of anchors, and records
 * a finished drag as one undoable action. The base class changes the frame's matrix as the pointer
 * moves; the first moves also replace shared clip data with private copies, kept pending. The
 * release carries the frame's total change over to the path's matrix and bundles it with those
 * copies.
 */
#include "app/view/transform/clipping_transformer.h"

#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/actions/clipping_action.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"

namespace {

constexpr uint32_t kClippingFrameColor = 0x01A00A0Au;

}  // namespace

ClippingTransformer::ClippingTransformer(Core::Document& document, int32_t pageIndex,
                                         const Math::Matrix& frame, Core::GraphicsObject& owner)
    : AnchoredObjectsTransformer(&document, pageIndex, frame), clipOwner_(&owner) {
    frameColor_ = kClippingFrameColor;
    AddMatrixAnchors(true);
}

ClippingTransformer::~ClippingTransformer() {
    if (pendingCopy_ != nullptr) {
        try {
            // A copy is still pending when no release took it over, or when the release found
            // nothing to change. It is taken back here, since no undo step covers it.
            pendingCopy_->Revert(*document_);
        } catch (...) {
            // A destructor must not throw; the copies then stay as they are.
        }
    }
}

void ClippingTransformer::SetClipObject(std::shared_ptr<Core::CClip_Object> clipObject) {
    clipObject_ = std::move(clipObject);
}

int32_t ClippingTransformer::HitTest(const Math::Point& point) {
    const int32_t cursor = AnchoredObjectsTransformer::HitTest(point);
    if (cursor != TransformCursor::kNone) {
        return cursor;
    }
    // The base class answers first, so a handle wins over the inside of the frame where they
    // overlap.
    return InsideUnitSquare(point, ownMatrix_) ? TransformCursor::kMove : TransformCursor::kNone;
}

Math::Point ClippingTransformer::GetCenter() const {
    Math::Point centre(0.5f, 0.5f);
    ownMatrix_.TransformPoint(centre);
    return centre;
}

void ClippingTransformer::OnMouseMove(const Math::Point& point) {
    AnchoredObjectsTransformer::OnMouseMove(point);
    // Once a copy is pending, later moves must not copy again. If nothing was shared, no copy is
    // kept and the next move simply asks again.
    if (pendingCopy_ != nullptr || clipObject_ == nullptr) {
        return;
    }
    // A shared clip list and a clip object that another list holds each get a copy; when both
    // are shared both copies are kept, the list's first.
    auto copies = std::make_unique<Core::MultipleAction>();
    clipObject_ =
        Core::PrepareClipEdit(*document_, *clipOwner_, clipObject_, GetPageIndex(), *copies);
    if (!copies->IsEmpty()) {
        pendingCopy_ = std::move(copies);
    }
}

void ClippingTransformer::OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) {
    AnchoredObjectsTransformer::OnMouseUp(point, pageBox);
    auto* clip = dynamic_cast<Core::CVector_Clip_Object*>(clipObject_.get());
    if (clip == nullptr || clip->GetKind() != Core::CClip_Object::kPath ||
        clip->GetPath() == nullptr) {
        return;
    }
    Core::VectorImage& path = *clip->GetPath();
    // Taken before the new matrix is applied, so the action knows the extent the path had.
    const Math::Rectangle box = path.GetBoundingBox();
    const Math::Matrix oldMatrix = path.params.ctm;
    // The frame's change during the drag, in page space.
    const Math::Matrix delta = GetDragStartMatrix().GetInverted() * ownMatrix_;
    // The delta takes a page point back to the unit square and out through the present frame. If a
    // frame from 72 grows from 200 to 250 wide, x = 272 becomes 1 and then 322.
    const Math::Matrix newMatrix = oldMatrix * delta;
    if (!(newMatrix != oldMatrix)) {
        return;
    }
    UpdateAnchors();
    auto compound = std::make_unique<Core::MultipleAction>();
    if (pendingCopy_ != nullptr) {
        compound->Add(std::move(pendingCopy_));
    }
    auto matrixAction = std::make_unique<Core::MatrixClippingAction>(path, GetPageIndex(), box);
    matrixAction->SetMatrices(oldMatrix, newMatrix);
    // Only the matrix change is applied; the copies took effect during the drag.
    matrixAction->Apply(*document_);
    compound->Add(std::move(matrixAction));
    std::unique_ptr<Core::RollableAction> action = std::move(compound);
    Core::CoreColontitleMng* headers = document_->GetColontitleManager();
    // The action is passed by reference because it is still needed when the headers decline it: it
    // then goes into the document's own history, and the page is marked modified and drawn afresh.
    if (headers == nullptr || !headers->AddElementAction(clipOwner_, action, false)) {
        document_->GetUndoHistory().Add(std::move(action));
        if (Core::Page* page = document_->GetPage(GetPageIndex())) {
            page->SetModified(true);
            page->ResetRendering();
        }
    }
}
