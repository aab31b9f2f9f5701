/*
 * Lets the user move and resize annotations with the mouse and keeps the frame, the engine
 * annotation and the undo history in step. A press remembers the starting rectangle or matrix,
 * each mouse move writes the new rectangle to the annotation at once, and the release records one
 * undoable move if the rectangle changed. Ordinary annotations and form widgets share the anchored
 * frame, while text notes only move. The GUI annotation is held weakly and may vanish during the
 * transformer's life, so it is looked up and tested for null at each use.
 */
#include "app/view/transform/annotation_transformer.h"

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/matrix_anchor.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/actions/annotation_actions.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotation.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/render/graphics/surface.h"
#include "engine/render/graphics/surface_state_guard.h"

namespace {

Core::Document* EngineDocumentOf(const GUIAnnotation& annotation) {
    BaseDocumentView* view = annotation.GetDocumentView();
    return view != nullptr ? view->GetEngineDocument() : nullptr;
}

Math::Matrix EngineMatrixOf(const GUIAnnotation& annotation) {
    const std::shared_ptr<Core::Annotation> engine = annotation.GetAnnotation();
    return engine != nullptr ? engine->GetMatrix() : Math::Matrix();
}

// Maps (0.5, 0.5), the middle of the unit square, through the annotation's matrix. Without an
// engine annotation the unmapped point is returned.
Math::Point CentreOf(const std::shared_ptr<Core::Annotation>& engine) {
    Math::Point centre(0.5f, 0.5f);
    if (engine != nullptr)
        engine->GetMatrix().TransformPoint(centre);
    return centre;
}

// The properties pane of the annotation's document: null without a view or a controller.
std::shared_ptr<PropertiesView> PropertiesOf(const GUIAnnotation& annotation) {
    BaseDocumentView* view = annotation.GetDocumentView();
    if (view == nullptr || annotation.GetPageView() == nullptr)
        return nullptr;
    const std::shared_ptr<DocumentController> controller = view->GetDocument();
    return controller != nullptr ? controller->GetPropertiesView() : nullptr;
}

// One undoable move of `engine` from `oldRect` to where it is now, and the marks that make the
// next save write it.
void RecordMove(Core::Document& document, int32_t pageIndex, Core::Page* page,
                Core::Annotation& engine, const Math::Rectangle& oldRect) {
    // The annotation must already have its new rectangle here, as the action is given only the old
    // one besides the annotation itself.
    document.GetUndoHistory().Add(
        std::make_unique<Core::CMove_Annotation_Action>(false, pageIndex, oldRect, engine));
    if (page != nullptr) {
        page->SetModified(true);
        page->GetAnnotationsManager().SetChanged(true);
    }
}

}  // namespace

// The annotation must be owned by a shared_ptr: otherwise weak_from_this gives an empty pointer,
// GetAnnotation returns null and the frame changes nothing.
AnnotationTransformer::AnnotationTransformer(int32_t pageIndex, GUIAnnotation& annotation)
    : AnchoredObjectsTransformer(EngineDocumentOf(annotation), pageIndex,
                                 EngineMatrixOf(annotation)),
      annotation_(annotation.weak_from_this()),
      engine_(annotation.GetAnnotation()) {
    frameColor_ = 0xFF0000u;
    AddMatrixAnchors(false);
    if (engine_ != nullptr)
        pressRect_ = engine_->GetRect();
}

AnnotationTransformer::~AnnotationTransformer() {
    GUIAnnotation* annotation = GetAnnotation();
    if (annotation == nullptr)
        return;
    // Deselects in every case, but empties the properties pane only for an active frame, since
    // SetActive is what filled it.
    annotation->SetSelected(false);
    if (IsActive())
        if (const std::shared_ptr<PropertiesView> properties = PropertiesOf(*annotation))
            properties->ShowAnnotation(nullptr, false);
}

GUIAnnotation* AnnotationTransformer::GetAnnotation() const {
    // The locked shared_ptr ends with this statement, so the result does not keep the annotation
    // alive. Ask again for each use instead of storing it.
    return annotation_.lock().get();
}

// Takes over a matrix that was changed from elsewhere, such as by an undo, so that the anchors sit
// on the annotation. During a drag the frame leads and the annotation follows, so nothing is
// copied back then. Paint and HitTest call it before they use the anchors.
void AnnotationTransformer::FollowAnnotation() {
    if (IsDragging() || engine_ == nullptr || GetAnnotation() == nullptr ||
        !(engine_->GetMatrix() != ownMatrix_))
        return;
    ownMatrix_ = engine_->GetMatrix();
    UpdateAnchors();
}

void AnnotationTransformer::Paint(Graphics::Surface& surface) {
    FollowAnnotation();
    AnchoredObjectsTransformer::Paint(surface);
}

int32_t AnnotationTransformer::HitTest(const Math::Point& point) {
    FollowAnnotation();
    // The handles are asked first because they may lie over the annotation's inside, which would
    // otherwise answer kMove and make them impossible to grab.
    const int32_t handle = AnchoredObjectsTransformer::HitTest(point);
    if (handle != TransformCursor::kNone)
        return handle;
    if (engine_ == nullptr)
        return TransformCursor::kNone;
    return InsideUnitSquare(point, engine_->GetMatrix()) ? TransformCursor::kMove
                                                         : TransformCursor::kNone;
}

void AnnotationTransformer::OnMouseDown(const Math::Point& point, bool) {
    if (GUIAnnotation* annotation = GetAnnotation())
        annotation->SetSelected(true);
    // Taken before the drag begins, as the mouse moves overwrite the engine's rectangle and
    // OnMouseUp needs the old one for the undo.
    if (engine_ != nullptr)
        pressRect_ = engine_->GetRect();
    // The caller's flag is ignored; the base is always given true.
    AnchoredObjectsTransformer::OnMouseDown(point, true);
}

void AnnotationTransformer::OnMouseMove(const Math::Point& point) {
    AnchoredObjectsTransformer::OnMouseMove(point);
    // A virtual call, so a widget writes its rectangle in its own way. No undo entry is made until
    // the release.
    ApplyToAnnotation();
}

Math::Rectangle AnnotationTransformer::FrameRectangle() const {
    // The annotation takes an upright rectangle, so the frame is reduced to the bounding box of
    // its outline.
    return UnitOutline(ownMatrix_).GetBoundingRectangle();
}

void AnnotationTransformer::ApplyToAnnotation() {
    if (engine_ == nullptr || GetAnnotation() == nullptr)
        return;
    const Math::Rectangle frame = FrameRectangle();
    // Both sides must exceed the minimum, otherwise the annotation keeps the last rectangle it
    // accepted while the frame goes on following the pointer.
    if (frame.Width() > kMinimumExtent && frame.Height() > kMinimumExtent)
        engine_->SetRect(frame);
}

void AnnotationTransformer::OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) {
    AnchoredObjectsTransformer::OnMouseUp(point, pageBox);
    GUIAnnotation* annotation = GetAnnotation();
    // A click without a drag leaves the outline as it was and ends here, with no undo entry and no
    // modified mark.
    if (UnitOutline(GetDragStartMatrix()).GetBoundingRectangle() == FrameRectangle() ||
        annotation == nullptr || annotation->GetPage() == nullptr || engine_ == nullptr)
        return;
    ApplyToAnnotation();
    // A frame squeezed below the minimum shows the annotation where it stayed.
    ownMatrix_ = engine_->GetMatrix();
    // The anchors were placed for the dragged frame and must be rebuilt after its matrix is
    // replaced.
    UpdateAnchors();
    // The rectangle of the press, not of the frame's start: a frame left below the minimum by
    // an earlier drag would otherwise undo to a rectangle the annotation never had.
    if (engine_->GetRect() == pressRect_ || document_ == nullptr)
        return;
    RecordMove(*document_, GetPageIndex(), annotation->GetPage(), *engine_, pressRect_);
}

Math::Point AnnotationTransformer::GetCenter() const {
    return CentreOf(engine_);
}

void AnnotationTransformer::SetActive(bool active) {
    Transformer::SetActive(active);
    GUIAnnotation* annotation = GetAnnotation();
    if (annotation == nullptr)
        return;
    // Selection follows the active state both ways, but deactivating leaves the properties pane
    // alone; the destructor empties it only if the frame is still active.
    annotation->SetSelected(active);
    if (!active)
        return;
    // Showing the annotation brings the properties pane up.
    if (const std::shared_ptr<PropertiesView> properties = PropertiesOf(*annotation))
        properties->ShowAnnotation(annotation, true);
}

WidgetAnnotationsTransformer::WidgetAnnotationsTransformer(int32_t pageIndex, GUIAnnotation& widget)
    : AnnotationTransformer(pageIndex, widget) {
    // A widget with no appearance gets one built as soon as it is framed; an existing one is left
    // as it is.
    if (auto* gui = dynamic_cast<GUIWidgetAnnotation*>(&widget))
        if (const std::shared_ptr<Core::WidgetAnnotation>& engine = gui->GetWidget();
            engine != nullptr && engine->GetAppearance() == nullptr)
            engine->UpdateAppearance();
}

void WidgetAnnotationsTransformer::ApplyToAnnotation() {
    // Goes through the GUI widget instead of the engine annotation, and without the minimum extent
    // test of the base method.
    if (auto* widget = dynamic_cast<GUIWidgetAnnotation*>(GetAnnotation()))
        widget->SetRect(FrameRectangle());
}

void WidgetAnnotationsTransformer::Paint(Graphics::Surface& surface) {
    AnnotationTransformer::Paint(surface);
    auto* widget = dynamic_cast<GUIWidgetAnnotation*>(GetAnnotation());
    if (widget == nullptr || widget->GetWidget() == nullptr || widget->GetDocumentView() == nullptr)
        return;
    // The other widgets of the same form field are outlined too, so that the user sees which ones
    // belong together. A widget without a field has none to show.
    const std::shared_ptr<Core::FormField> field = widget->GetWidget()->GetFormField();
    if (field == nullptr)
        return;
    GUIWidgetAnnotationsManager& widgets = widget->GetDocumentView()->GetWidgetAnnotations();
    const Graphics::PenPtr pen = surface.CreatePen(kSiblingOutlineColour, 1.0f);
    for (const std::shared_ptr<Core::WidgetAnnotation>& sibling : field->GetWidgets()) {
        if (sibling == nullptr || sibling == widget->GetWidget())
            continue;
        GUIWidgetAnnotation* other = widgets.FindWidget(sibling.get());
        // A widget whose page is not laid out has no place on the screen.
        if (other == nullptr || !other->IsVisible() || other->IsDeleted() ||
            other->GetPageView() == nullptr || !other->GetPageView()->IsPlaced())
            continue;
        Math::Tetragon outline = UnitOutline(sibling->GetMatrix());
        // The corners are turned into device coordinates here, which is why the polygon is then
        // drawn with a default matrix.
        other->GetDeviceMatrix().TransformTetragon(outline);
        const Graphics::SurfaceStateGuard guard(surface);
        surface.SetHighQualityInterpolation(true);
        surface.SetAntialiasing(true);
        surface.DrawPolygon(outline.corners, pen, Math::Matrix());
    }
}

// The base receives the address of ownMatrix_ and works on that member directly. OnMouseDown loads
// it from the engine before each drag, so no value is needed here.
TextAnnotationTransformer::TextAnnotationTransformer(int32_t pageIndex, GUIAnnotation& note)
    : MatrixTransformer(pageIndex, &ownMatrix_),
      annotation_(note.weak_from_this()),
      engine_(note.GetAnnotation()) {
    note.SetSelected(true);
}

TextAnnotationTransformer::~TextAnnotationTransformer() {
    if (GUIAnnotation* note = GetAnnotation())
        note->SetSelected(false);
}

GUIAnnotation* TextAnnotationTransformer::GetAnnotation() const {
    return annotation_.lock().get();
}

Math::Rectangle TextAnnotationTransformer::NoteRectangle(const Math::Matrix& matrix) {
    // The corners go in as left, top, right, bottom, with the top at f + d. With a = d = 20, e =
    // 180 and f = 440 the result is (180, 460, 200, 440). The b and c terms are not used, so the
    // matrix is taken as unrotated.
    return Math::Rectangle(matrix.e(), matrix.f() + matrix.d(), matrix.e() + matrix.a(),
                           matrix.f());
}

int32_t TextAnnotationTransformer::HitTest(const Math::Point& point) {
    if (engine_ == nullptr)
        return TransformCursor::kNone;
    // A note offers no handles: a point is either inside it and moves it, or misses.
    return AnchoredObjectsTransformer::InsideUnitSquare(point, engine_->GetMatrix())
               ? TransformCursor::kMove
               : TransformCursor::kNone;
}

void TextAnnotationTransformer::OnMouseDown(const Math::Point& point, bool grabHandle) {
    // Must precede the base call, so that the drag starts from where the note is now and not from
    // where an earlier drag or an undo left the matrix.
    if (engine_ != nullptr)
        ownMatrix_ = engine_->GetMatrix();
    if (GUIAnnotation* note = GetAnnotation())
        note->SetSelected(true);
    MatrixTransformer::OnMouseDown(point, grabHandle);
}

void TextAnnotationTransformer::WriteRectangle() {
    if (engine_ != nullptr && GetAnnotation() != nullptr)
        engine_->SetRect(NoteRectangle(ownMatrix_));
}

void TextAnnotationTransformer::OnMouseMove(const Math::Point& point) {
    MatrixTransformer::OnMouseMove(point);
    WriteRectangle();
}

void TextAnnotationTransformer::OnMouseUp(const Math::Point& point,
                                          const Math::Rectangle& pageBox) {
    MatrixTransformer::OnMouseUp(point, pageBox);
    // Taken from the matrix of the drag's start, because the mouse moves have already written
    // newer rectangles to the engine. If the final rectangle equals it, nothing is recorded.
    const Math::Rectangle oldRect = NoteRectangle(GetDragStartMatrix());
    WriteRectangle();
    GUIAnnotation* note = GetAnnotation();
    if (note == nullptr || engine_ == nullptr || engine_->GetRect() == oldRect ||
        note->GetPageView() == nullptr)
        return;
    // Marked as the frames of the other kinds are, so that the next save writes the move.
    if (Core::Document* document = EngineDocumentOf(*note))
        RecordMove(*document, GetPageIndex(), note->GetPage(), *engine_, oldRect);
}

Math::Point TextAnnotationTransformer::GetCenter() const {
    return CentreOf(engine_);
}
