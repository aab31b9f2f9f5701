/*
 * Turns mouse input over one selected image into edits of the clips attached to it. Press chooses
 * between two modes: a grabbed clip, held by transformer_, which then gets the moves and the
 * release, or a band in window coordinates, which Release turns into a new clip through
 * CreateClip. Move and Release tell the modes apart by whether transformer_ is set. Adding and
 * deleting a clip go through Record, which hands the change to the header and footer manager or to
 * the undo history. SelectImage has to name an image first, as Press without one does nothing.
 */
#include "app/view/document_views/clipping_mng.h"

#include <algorithm>
#include <utility>

#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/clipping_transformer.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/actions/clipping_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/clip_object.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/render/graphics/surface.h"

namespace {

constexpr int32_t kMoveCursor = 1;
constexpr int32_t kCrossCursor = 3;

// A clip's box with both sides apart: one of zero width or height is never grabbed.
bool Spans(const Math::Rectangle& box) {
    // The comparison is exact: a box from x 10 to x 10 fails however tall it is, while one whose
    // sides are swapped still passes.
    return box.left != box.right && box.bottom != box.top;
}

// The unit square on the rectangle's box, page space.
Math::Matrix FrameOf(const Math::Rectangle& bounds) {
    Math::Rectangle box = bounds;
    box.Normalize();
    // Page y grows upwards, so the height is top minus bottom. A box with left 100, bottom 200,
    // right 300 and top 250 gives a scale of 200 by 50 and an offset of (100, 200): (0, 0) lands
    // on its lower left corner and (1, 1) on (300, 250).
    return Math::Matrix::MatrixFromCoefficients(box.right - box.left, 0.0f, 0.0f,
                                                box.top - box.bottom, box.left, box.bottom);
}

}  // namespace

ClippingMng::ClippingMng() = default;

ClippingMng::~ClippingMng() = default;

void ClippingMng::SelectImage(int32_t pageIndex, Core::GraphicsObject* image) {
    // The frame was built for the former image, so it goes along with it. The image is a plain
    // pointer, not owned here: it must stay alive until another is selected or Clear is called.
    transformer_.reset();
    image_ = image;
    pageIndex_ = image != nullptr ? pageIndex : -1;
}

void ClippingMng::Clear() {
    transformer_.reset();
    Reset();
    image_ = nullptr;
    pageIndex_ = -1;
}

int32_t ClippingMng::Press(const POINT& window, const Math::Point& pagePoint,
                           Core::Document& document, BaseDocumentView& view) {
    if (image_ == nullptr)
        return -1;
    // A hit code of -1 is a miss. The grabbed frame is asked first, so it wins over another clip
    // under the same point.
    if (transformer_ && transformer_->HitTest(pagePoint) != -1) {
        transformer_->OnMouseDown(pagePoint, true);
        return CursorKind(pagePoint);
    }
    // Elsewhere the grabbed clip is let go.
    transformer_.reset();
    if (const std::shared_ptr<Core::CClipping>& clipping = image_->params.clipping) {
        for (const std::shared_ptr<Core::CClip_Object>& clip : clipping->GetObjects()) {
            const Math::Rectangle box = clip->GetBoundingBox();
            if (!Spans(box) || !box.Contains(pagePoint))
                continue;
            // Grab sets transformer_, so this same press can also start the drag, with no second
            // click.
            Grab(document, clip, box, view);
            transformer_->OnMouseDown(pagePoint, true);
            return CursorKind(pagePoint);
        }
    }
    Begin(window, -1);
    return kCrossCursor;
}

void ClippingMng::Move(const Math::Point& pagePoint, const POINT& window, int32_t maxX,
                       int32_t maxY, bool button) {
    if (transformer_) {
        if (button && transformer_->IsDragging())
            transformer_->OnMouseMove(pagePoint);
        // A grabbed clip shuts the band out even when no drag is under way: Press leaves
        // transformer_ set only where it began no band.
        return;
    }
    if (button)
        Update(window, maxX, maxY);
}

void ClippingMng::Release(const POINT& window, const Math::Point& pagePoint, int32_t maxX,
                          int32_t maxY, Core::Document& document, BaseDocumentView& view) {
    if (transformer_) {
        if (transformer_->IsDragging()) {
            // The page may be gone; the release is then handled with a box of zeros.
            Core::Page* page = document.GetPage(pageIndex_);
            const Math::Rectangle pageBox =
                page != nullptr ? page->GetCropBox() : Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
            transformer_->OnMouseUp(pagePoint, pageBox);
            RefreshViewMatrix(view);
        }
        return;
    }
    if (End(window, maxX, maxY))
        CreateClip(document, view);
}

int32_t ClippingMng::CursorKind(const Math::Point& pagePoint) const {
    if (transformer_) {
        // The frame's own code comes first, so that the plain move cursor does not replace it over
        // the grabbed clip.
        const int32_t code = transformer_->HitTest(pagePoint);
        if (code != -1)
            return code;
    }
    if (image_ == nullptr || image_->params.clipping == nullptr)
        return kCrossCursor;
    for (const std::shared_ptr<Core::CClip_Object>& clip : image_->params.clipping->GetObjects()) {
        if (clip->GetBoundingBox().Contains(pagePoint))
            return kMoveCursor;
    }
    return kCrossCursor;
}

bool ClippingMng::DeleteGrabbed(Core::Document& document) {
    if (!transformer_ || image_ == nullptr || transformer_->GetClipObject() == nullptr)
        return false;
    // This shared pointer keeps the clip alive while it is taken off the image and its frame is
    // destroyed.
    const std::shared_ptr<Core::CClip_Object> clip = transformer_->GetClipObject();
    Record(document, std::make_unique<Core::ClippingAction>(false, *image_, clip, pageIndex_,
                                                            clip->GetBoundingBox()));
    transformer_.reset();
    return true;
}

void ClippingMng::Draw(Graphics::Surface& surface, PageManager&) {
    if (transformer_)
        transformer_->Paint(surface);
    if (IsActive()) {
        // The identity matrix, as the band's rectangle is already in window coordinates.
        surface.FillDrawRectangle(GetRectangle(), surface.CreatePen(kPenColour, 1.0f),
                                  surface.CreateBrush(kBrushColour), Math::Matrix());
    }
}

void ClippingMng::RefreshViewMatrix(BaseDocumentView& view) {
    const std::shared_ptr<PageView> pageView = view.GetPageManager().PageViewOfPage(pageIndex_);
    // With no view of the page the last matrix stays in use.
    if (!pageView)
        return;
    viewMatrix_ = view.GetPageViewMatrix(*pageView);
    if (transformer_) {
        transformer_->SetViewMatrix(viewMatrix_);
        transformer_->UpdateAnchors();
    }
}

void ClippingMng::Grab(Core::Document& document, std::shared_ptr<Core::CClip_Object> clip,
                       const Math::Rectangle& bounds, BaseDocumentView& view) {
    clipMatrix_ = FrameOf(bounds);
    // The order matters: RefreshViewMatrix reaches only a frame that exists, and the frame is made
    // active once it has both its clip and its view matrix.
    transformer_ =
        std::make_unique<ClippingTransformer>(document, pageIndex_, clipMatrix_, *image_);
    transformer_->SetClipObject(std::move(clip));
    RefreshViewMatrix(view);
    transformer_->SetActive(true);
}

void ClippingMng::CreateClip(Core::Document& document, BaseDocumentView& view) {
    const Math::Rectangle& band = GetRectangle();
    // Both sides must be longer than 1, so a plain click adds nothing, and neither does a band of
    // 40 by 1.
    if (image_ == nullptr || band.Width() <= 1.0f || band.Height() <= 1.0f)
        return;
    Math::Point first;
    Math::Point second;
    view.ClientToPage(first, Math::Point(band.left, band.top), pageIndex_);
    view.ClientToPage(second, Math::Point(band.right, band.bottom), pageIndex_);
    // Window y and page y run in opposite directions, so the corners are sorted again: page points
    // (50, 700) and (150, 600) give left 50, top 700, right 150 and bottom 600, hence a path of
    // 100 by 100 starting at (50, 600).
    Math::Rectangle area(std::min(first.x, second.x), std::max(first.y, second.y),
                         std::max(first.x, second.x), std::min(first.y, second.y));
    Core::Page* page = document.GetPage(pageIndex_);
    // Overlapping the crop box is enough; the area is not cut down to it.
    if (page == nullptr || area.IsEmpty() || !area.Intersects(page->GetCropBox()))
        return;
    auto path = std::make_shared<Core::VectorImage>(Core::GraphicsParameters());
    path->AddRect(area.left, area.bottom, area.right - area.left, area.top - area.bottom);
    path->SetClip(true);
    auto clip = std::make_shared<Core::CVector_Clip_Object>(std::move(path));
    // True adds the clip, where DeleteGrabbed passes false to remove it.
    Record(document, std::make_unique<Core::ClippingAction>(true, *image_, clip, pageIndex_, area));
    // The new clip is grabbed at once, ready to be moved.
    Grab(document, clip, clip->GetBoundingBox(), view);
}

void ClippingMng::Record(Core::Document& document, std::unique_ptr<Core::RollableAction> action) {
    Core::CoreColontitleMng* headers = document.GetColontitleManager();
    // Once the manager accepts the action, nothing more is done here. When it declines, the action
    // must still be intact, because it is applied next.
    if (headers != nullptr && headers->AddElementAction(image_, action, true))
        return;
    // Applied before it is moved into the history, since the move leaves this pointer null.
    action->Apply(document);
    document.GetUndoHistory().Add(std::move(action));
    if (Core::Page* page = document.GetPage(pageIndex_)) {
        page->SetModified(true);
        page->ResetRendering();
    }
}
