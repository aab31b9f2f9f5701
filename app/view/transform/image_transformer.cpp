/*
 * Turns mouse drags on a page image into edits of its placement matrix, or, in crop mode, of its
 * crop preview. A drag works on ownMatrix_, the frame's own matrix; the release compares that with
 * the image's current matrix and builds an action when they differ. The action is applied first
 * and then offered to the header/footer manager. If the manager declines, the image frame puts the
 * action in the undo history, while the crop frame drops it and marks the page changed.
 */
#include "app/view/transform/image_transformer.h"

#include <algorithm>
#include <memory>

#include "app/commands/actions/action_registry.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/actions/clipping_action.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/render/graphics/surface_state_guard.h"

namespace {

constexpr uint32_t kImageFrameColor = 0xFF0000u;
constexpr uint32_t kCropFrameColor = 0x102F0000u;
// The whole image's outline around a crop frame: red at alpha 0x64.
constexpr uint32_t kImageOutlineColor = 0x64FF0000u;

}  // namespace

ImageTransformer::ImageTransformer(Core::Document& document, int32_t pageIndex,
                                   Core::GraphicsObject& image, bool rotateHandles)
    : AnchoredObjectsTransformer(&document, pageIndex, image.params.ctm), image_(&image) {
    frameColor_ = kImageFrameColor;
    AddMatrixAnchors(rotateHandles);
}

ImageTransformer::~ImageTransformer() {
    if (IsActive()) {
        RefreshImageCommands();
    }
}

void ImageTransformer::RefreshImageCommands() {
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateAction(2574);  // Retain as Header
    registry.UpdateAction(2414);  // Create Link
    registry.UpdateActions(2239);
    registry.UpdateActions(2234);
}

// The base class sets the state first, so the commands are refreshed against the new one, on
// deactivation too.
void ImageTransformer::SetActive(bool active) {
    AnchoredObjectsTransformer::SetActive(active);
    RefreshImageCommands();
}

// Handles win over the interior. The interior is tested against the image's placement, not against
// the frame.
int32_t ImageTransformer::HitTest(const Math::Point& point) {
    const int32_t cursor = AnchoredObjectsTransformer::HitTest(point);
    if (cursor != TransformCursor::kNone) {
        return cursor;
    }
    return InsideUnitSquare(point, image_->params.ctm) ? TransformCursor::kMove
                                                       : TransformCursor::kNone;
}

Math::Point ImageTransformer::GetCenter() const {
    Math::Point centre(0.5f, 0.5f);
    image_->params.ctm.TransformPoint(centre);
    return centre;
}

// The action is passed by reference so that the manager can take it over; after false the caller
// still owns it and must record or drop it.
bool ImageTransformer::OfferToHeaders(std::unique_ptr<Core::RollableAction>& action) {
    Core::CoreColontitleMng* headers = document_->GetColontitleManager();
    return headers != nullptr && headers->AddElementAction(image_, action, false);
}

void ImageTransformer::MarkPageChanged() {
    if (Core::Page* page = document_->GetPage(GetPageIndex())) {
        page->SetModified(true);
        page->ResetRendering();
    }
}

// The base class goes first because it may still correct ownMatrix_, for instance to bring an
// image dropped off the page back to it. A click leaves both matrices equal and records nothing.
void ImageTransformer::OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) {
    AnchoredObjectsTransformer::OnMouseUp(point, pageBox);
    const Math::Matrix placement = image_->params.ctm;
    if (!(ownMatrix_ != placement)) {
        return;
    }
    auto matrixAction = std::make_unique<Core::MatrixObjectAction>(*image_, GetPageIndex());
    matrixAction->SetMatrices(placement, ownMatrix_);
    std::unique_ptr<Core::RollableAction> action = std::move(matrixAction);
    if (const std::shared_ptr<Core::CClipping>& clipping = image_->params.clipping;
        clipping != nullptr && !clipping->GetObjects().empty()) {
        // The clip moves, scales and turns with the image; the image gets a clipping of its own,
        // so that elements sharing the old one keep it.
        auto compound = std::make_unique<Core::MultipleAction>();
        compound->Add(std::move(action));
        // The left factor acts first: old page position to unit square, then to the new position.
        // For an image 100 wide at x 100 stretched to 150, a clip edge at x 200 becomes 1 and then
        // 250.
        compound->Add(std::make_unique<Core::ClippingReplaceAction>(
            *image_, clipping->Transformed(placement.GetInverted() * ownMatrix_), GetPageIndex()));
        action = std::move(compound);
    }
    // Whoever receives the action below gets it already applied.
    action->Apply(*document_);
    UpdateAnchors();
    if (!OfferToHeaders(action)) {
        document_->GetUndoHistory().Add(std::move(action));
        MarkPageChanged();
    }
}

void ImageTransformer::Paint(Graphics::Surface& surface) {
    // The scope ends before the frame is painted, so the guard has restored the surface's
    // transform by then and the frame lies over the clip areas.
    if (const std::shared_ptr<Core::CClipping>& clipping = image_->params.clipping;
        clipping != nullptr && !clipping->GetObjects().empty()) {
        // Where the image is clipped, drawn in page space.
        const Graphics::SurfaceStateGuard guard(surface);
        surface.Transform() = GetViewMatrix() * surface.GetTransform();
        Core::DrawContext context(&surface, Math::Rectangle(), true);
        clipping->DrawAreas(&context);
    }
    AnchoredObjectsTransformer::Paint(surface);
}

// Expresses the frame in the image's unit square, y upward, and cuts it to 0..1. A 100 by 50 frame
// at (400, 175) over a 100 by 100 image at (400, 100) spans y 0.75 to 1.25, cut to 0.75 to 1.
Math::Rectangle ImageTransformer::ClippedUnitBox() const {
    const Math::Matrix frame = ownMatrix_ * image_->params.ctm.GetInverted();
    Math::Rectangle box = UnitOutline(frame).GetBoundingRectangle();
    box.Intersect(Math::Rectangle(0.0f, 1.0f, 1.0f, 0.0f));
    return box;
}

Math::Matrix ImageTransformer::GetCropMatrix() const {
    const Math::Rectangle box = ClippedUnitBox();
    Math::Matrix kept;
    // Scale before shift, both in unit space: a box with y 0.75 to 1 is scaled to 25 % in height,
    // then raised by 0.75.
    kept.ScalePercentXY((box.right - box.left) * 100.0f, (box.top - box.bottom) * 100.0f, false);
    kept.Translate(box.left, box.bottom, false);
    return kept * image_->params.ctm;
}

Math::Rectangle ImageTransformer::GetCropRectangle() const {
    const Math::Rectangle box = ClippedUnitBox();
    // Flips y, so top and bottom are measured from the image's top edge: 0.75 to 1 becomes top 0,
    // bottom 0.25.
    return {box.left, 1.0f - box.top, box.right, 1.0f - box.bottom};
}

CropTransformer::CropTransformer(Core::Document& document, int32_t pageIndex,
                                 Core::GraphicsObject& image)
    : ImageTransformer(document, pageIndex, image, false) {
    frameColor_ = kCropFrameColor;
    // Keeps the present crop clip and starts the preview matrix at the image's placement.
    image.SetCrop(image.GetCropClip(), ownMatrix_);
}

CropTransformer::~CropTransformer() {
    image_->ResetCrop();
}

// Passes over ImageTransformer's test, since here the interior is the frame, which may have left
// the image's placement.
int32_t CropTransformer::HitTest(const Math::Point& point) {
    const int32_t cursor = AnchoredObjectsTransformer::HitTest(point);
    if (cursor != TransformCursor::kNone) {
        return cursor;
    }
    return InsideUnitSquare(point, ownMatrix_) ? TransformCursor::kMove : TransformCursor::kNone;
}

Math::Point CropTransformer::GetCenter() const {
    Math::Point centre(0.5f, 0.5f);
    image_->GetCropMatrix().TransformPoint(centre);
    return centre;
}

// ImageTransformer's release is bypassed: it would move the image itself to the frame.
void CropTransformer::OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) {
    // The handle stays chosen until the next press chooses again.
    MatrixTransformer::OnMouseUp(point, pageBox);
    // Without a crop clip the frame is compared with the placement, afterwards with the last
    // preview, so a click never counts as a change.
    const Math::Matrix reference =
        image_->GetCropClip() != nullptr ? image_->GetCropMatrix() : image_->params.ctm;
    if (!(ownMatrix_ != reference)) {
        return;
    }
    UpdateAnchors();
    auto cropAction = std::make_unique<Core::MatrixCropAction>(*image_, GetPageIndex());
    cropAction->SetMatrices(reference, ownMatrix_);
    cropAction->Apply(*document_);
    // Only the preview changes; the view records the crop when crop mode ends.
    std::unique_ptr<Core::RollableAction> action = std::move(cropAction);
    if (!OfferToHeaders(action)) {
        MarkPageChanged();
    }
    // No history entry is added here to tell the document of the change, so it is told directly.
    document_->SetModified();
}

void CropTransformer::Paint(Graphics::Surface& surface) {
    AnchoredObjectsTransformer::Paint(surface);
    Math::Tetragon outline = UnitOutline(image_->params.ctm);
    // The corners are already in view coordinates from here on, hence the identity matrix passed
    // to DrawPolygon.
    GetViewMatrix().TransformTetragon(outline);
    const Graphics::SurfaceStateGuard guard(surface);
    surface.SetAntialiasing(true);
    surface.DrawPolygon(outline.corners, surface.CreatePen(kImageOutlineColor, 1.0f),
                        Math::Matrix());
}
