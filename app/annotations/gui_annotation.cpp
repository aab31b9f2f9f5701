/*
 * Joins an engine annotation to the view and page view that show it, and answers for its
 * placement, colour, visibility and editability. Drawing and device rectangles both go through the
 * page view's matrix, so they agree on where the annotation lies. Edits write to the engine
 * annotation first, then pass through one routine that flags page and document, updates the save
 * command and may invalidate the view. The annotation, page, view and page view may each be null,
 * and the methods then fall back to a neutral answer.
 */
#include "app/annotations/gui_annotation.h"

#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/edit_view.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/annotation.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/surface.h"

namespace {

// Modification of the document's contents, asked without telling a refusal.
constexpr uint32_t kModifyContents = 8;
constexpr int32_t kEditMode = 3;
constexpr uint32_t kSaveCommand = 57603;

}  // namespace

GUIAnnotation::GUIAnnotation(std::shared_ptr<Core::Annotation> annotation)
    : annotation_(std::move(annotation)) {}

GUIAnnotation::~GUIAnnotation() {
    changed.disconnect_all_slots();
}

std::shared_ptr<Properties> GUIAnnotation::GetProperties() {
    return std::make_shared<Properties>();
}

// Reads the matrix as an upright box: e and f give the corner, a and d the width and height, with
// the edges included. With e = 100 and a = 50, x from 100 to 150 hits. The b and c terms are
// ignored, and a negative a or d matches no point.
bool GUIAnnotation::HitTest(const Math::Point& pagePoint) const {
    if (annotation_ == nullptr)
        return false;
    const Math::Matrix& m = annotation_->GetMatrix();
    return m.e() <= pagePoint.x && pagePoint.x <= m.e() + m.a() && m.f() <= pagePoint.y &&
           pagePoint.y <= m.f() + m.d();
}

// False means nothing was drawn and the surface is untouched, since every check comes before
// SaveState.
bool GUIAnnotation::DrawAppearance(Graphics::Surface& surface) {
    if (annotation_ == nullptr)
        return false;
    const std::shared_ptr<Core::RasterImage> appearance = annotation_->GetAppearance();
    if (appearance == nullptr || appearance->GetXObject() == nullptr)
        return false;
    // The placement divides by the form box's size: an empty box leaves the border to draw.
    const Math::Rectangle box = appearance->GetXObject()->GetBoundingBox();
    if (box.IsEmpty())
        return false;
    surface.SaveState();
    surface.Transform() = GetDeviceMatrix();
    surface.ApplyTransform();
    Core::DrawContext context(&surface, Math::Rectangle(), false);
    // The engine places the form box onto the rectangle; visibility is the manager's choice.
    annotation_->DrawAppearance(context, false);
    surface.RestoreState();
    return true;
}

void GUIAnnotation::SetColor(uint32_t color) {
    if (annotation_ == nullptr)
        return;
    annotation_->SetColor(static_cast<int32_t>(color & 0xFFFFFF));
    // Flagging comes before the signal, so slots already find the new colour set and the page
    // marked.
    MarkEdited(true);
    changed();
}

void GUIAnnotation::MarkEdited(bool invalidate) {
    MarkChanged(invalidate, true);
}

void GUIAnnotation::MarkRecordedEdit(bool invalidate) {
    MarkChanged(invalidate, false);
}

// The page is flagged even without a view, but the document is reached only through the view. A
// recorded edit passes besideHistory as false and leaves the document's own flag alone here.
void GUIAnnotation::MarkChanged(bool invalidate, bool besideHistory) {
    if (page_ != nullptr)
        page_->SetModified(true);
    if (view_ == nullptr)
        return;
    if (Core::Document* document = view_->GetEngineDocument(); document != nullptr && besideHistory)
        document->SetModified();
    // Save follows the document's changed state.
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    if (invalidate)
        view_->Invalidate();
}

uint32_t GUIAnnotation::GetColor() const {
    if (annotation_ == nullptr || annotation_->GetColor() == nullptr)
        return 0;
    const uint32_t v = annotation_->GetColor()->ToRGB(0);
    // Swaps the first and third colour bytes and keeps the middle one: 0x112233 becomes 0x332211.
    return ((v >> 16) & 0xFF) | ((v & 0xFF) << 16) | (v & 0xFF00);
}

int32_t GUIAnnotation::GetPageIndex() const {
    return pageView_ != nullptr ? pageView_->PageIndex() : -1;
}

// Without an annotation the visible_ flag alone decides, whereas IsAnnotationVisible answers
// false.
bool GUIAnnotation::IsVisible() const noexcept {
    return visible_ && (annotation_ == nullptr || !annotation_->IsHiddenByOptionalContent());
}

bool GUIAnnotation::IsAnnotationVisible() const {
    return annotation_ != nullptr && annotation_->IsVisible();
}

bool GUIAnnotation::IsDeleted() const {
    return annotation_ != nullptr && annotation_->IsDeleted();
}

Math::Rectangle GUIAnnotation::GetRect() const {
    return annotation_ != nullptr ? annotation_->GetRect() : Math::Rectangle();
}

Math::Matrix GUIAnnotation::GetAnnotationMatrix() const {
    return annotation_ != nullptr ? annotation_->GetMatrix() : Math::Matrix();
}

// An unplaced page gives the all-zero matrix, which collapses every rectangle to a point at the
// origin.
Math::Matrix GUIAnnotation::GetDeviceMatrix() const {
    if (view_ == nullptr || pageView_ == nullptr || !pageView_->IsPlaced())
        return Math::Matrix::MatrixFromCoefficients(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    return view_->GetPageViewMatrix(*pageView_);
}

Math::Rectangle GUIAnnotation::GetDeviceRect() const {
    Math::Rectangle rect = GetRect();
    GetDeviceMatrix().TransformRectangle(rect);
    return rect;
}

// Any missing link, a refused permission or a view that is not an EditView in kEditMode counts as
// read-only.
bool GUIAnnotation::IsReadOnly() const {
    if (view_ == nullptr || view_->GetEngineDocument() == nullptr)
        return true;
    const std::shared_ptr<DocumentController> controller = view_->GetDocument();
    if (controller == nullptr || !controller->GetPermissions().IsAllowed(kModifyContents, false))
        return true;
    const auto* editing = dynamic_cast<const EditView*>(view_);
    return editing == nullptr || editing->GetEditMode() != kEditMode;
}
