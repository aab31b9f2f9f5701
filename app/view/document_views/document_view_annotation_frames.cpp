// The Edit tool's press on an annotation: the annotation becomes its manager's current one and
// gets the frame that moves and resizes it.

#include <memory>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_ink_annotation.h"
#include "app/annotations/gui_link_annotation_manager.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_square_annotation.h"
#include "app/annotations/gui_stamp_annotation.h"
#include "app/annotations/gui_text_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/markup_selection.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/annotation_transformer.h"

namespace {

// The permission kinds asked before a frame is put on an annotation.
constexpr uint32_t kModifyContent = 8;
constexpr uint32_t kEditNotes = 16;
constexpr uint32_t kEditStamps = 22;
constexpr uint32_t kEditShapes = 23;
constexpr uint32_t kEditInk = 25;

// Builds the frame class that matches a row of the press table below. The default branch serves
// kWidget, so a new kind added without its own case would get a widget frame.
std::unique_ptr<Transformer> FrameOfKind(int32_t kind, int32_t pageIndex, GUIAnnotation& found) {
    switch (kind) {
        case Transformer::kTextAnnotation:
            return std::make_unique<TextAnnotationTransformer>(pageIndex, found);
        case Transformer::kLink:
            return std::make_unique<LinkAnnotationsTransformer>(pageIndex, found);
        case Transformer::kStamp:
            return std::make_unique<StampAnnotationsTransformer>(pageIndex, found);
        case Transformer::kInk:
            return std::make_unique<InkAnnotationsTransformer>(pageIndex, found);
        case Transformer::kShape:
            return std::make_unique<ShapeAnnotationsTransformer>(pageIndex, found);
        default:
            return std::make_unique<WidgetAnnotationsTransformer>(pageIndex, found);
    }
}

}  // namespace

// Tries the managers one after another and lets the first hit decide the press. The result is -1
// both for a miss and for a refused permission, so a caller has to read found to tell them apart:
// false means nothing lies under the point, true means an annotation was hit. After a granted hit
// the result is whatever starting the drag returns.
int32_t DocumentView::PressAnnotationFrame(const PageView& pageView, const Math::Point& pagePoint,
                                           bool& found) {
    // One row ties a manager to the permission asked for its annotations and to the frame they
    // get, so the three must be changed together.
    struct Candidate {
        GUIAnnotationsManager* manager;
        uint32_t permission;
        int32_t kind;
    };
    // The order of the rows is the priority where annotations overlap. At a point on both a stamp
    // and a shape, the third row answers with permission 22 and the shape in the fifth row is
    // never looked up.
    const Candidate candidates[] = {
        {&GetTextAnnotations(), kEditNotes, Transformer::kTextAnnotation},
        {&GetLinkAnnotations(), kModifyContent, Transformer::kLink},
        {&GetStampAnnotations(), kEditStamps, Transformer::kStamp},
        {&GetInkAnnotations(), kEditInk, Transformer::kInk},
        {&GetShapeAnnotations(), kEditShapes, Transformer::kShape},
        {&GetWidgetAnnotations(), kModifyContent, Transformer::kWidget},
    };
    const int32_t pageIndex = pageView.PageIndex();
    found = false;
    for (const Candidate& candidate : candidates) {
        // Hidden comments take links out of the search as well; only the widget row is still
        // tried, so form fields keep answering.
        if (commentsHidden_ && candidate.kind != Transformer::kWidget)
            continue;
        GUIAnnotation* annotation = candidate.manager->FindAt(pagePoint, pageIndex);
        if (annotation == nullptr)
            continue;
        // Set before the permission is asked, so that a refusal still counts as a hit. The refusal
        // also ends the search: an annotation of a later row under the same point is not offered
        // instead.
        found = true;
        if (!AskPermission(candidate.permission))
            return -1;
        if (candidate.kind == Transformer::kLink) {
            EditLink(*annotation);
        } else if (candidate.kind == Transformer::kWidget) {
            EditWidget(*annotation);
        } else {
            SelectMarkup(*this, *annotation);
        }
        // The frame has to be in activeTransformer_ before the drag starts, because the call below
        // is given only the point.
        activeTransformer_ = FrameOfKind(candidate.kind, pageIndex, *annotation);
        // Activating the frame shows the annotation in the properties pane.
        return BeginNewTransformerDrag(pagePoint);
    }
    return -1;
}

// Looks up stamps, then ink, then shapes, and returns the move cursor on a hit. On -1 nothing
// changes: an active frame stays in place, and a miss leaves activeTransformer_ as it was.
int32_t DocumentView::PickAnnotationTransformer(const Math::Point& pagePoint, int32_t pageIndex) {
    if (activeTransformer_ && activeTransformer_->IsActive())
        return -1;
    // An inactive frame: it shows what a press would select and goes with the next move.
    if (GUIAnnotation* stamp = GetStampAnnotations().FindAt(pagePoint, pageIndex))
        activeTransformer_ = std::make_unique<StampAnnotationsTransformer>(pageIndex, *stamp);
    else if (GUIAnnotation* ink = GetInkAnnotations().FindAt(pagePoint, pageIndex))
        activeTransformer_ = std::make_unique<InkAnnotationsTransformer>(pageIndex, *ink);
    else if (GUIAnnotation* shape = GetShapeAnnotations().FindAt(pagePoint, pageIndex))
        activeTransformer_ = std::make_unique<ShapeAnnotationsTransformer>(pageIndex, *shape);
    else
        return -1;
    Invalidate();
    return TransformCursor::kMove;
}

// Frames a widget without a press: the page comes from the widget itself, and the frame is made
// active directly instead of through a drag.
void DocumentView::FrameWidget(GUIAnnotation& widget) {
    EditWidget(widget);
    activeTransformer_ =
        std::make_unique<WidgetAnnotationsTransformer>(widget.GetPageIndex(), widget);
    activeTransformer_->SetActive(true);
    UpdateTools();
    Invalidate();
}

// Chooses the frame by the object's runtime type, since no manager or kind is passed in. The
// pointer form of dynamic_cast gives null on a mismatch, so each test simply falls through to the
// next.
void DocumentView::FrameMarkup(GUIAnnotation& markup, int32_t pageIndex, bool active) {
    std::unique_ptr<Transformer> frame;
    if (dynamic_cast<GUITextAnnotation*>(&markup) != nullptr)
        frame = std::make_unique<TextAnnotationTransformer>(pageIndex, markup);
    else if (dynamic_cast<GUIStampAnnotation*>(&markup) != nullptr)
        frame = std::make_unique<StampAnnotationsTransformer>(pageIndex, markup);
    else if (dynamic_cast<GUIInkAnnotation*>(&markup) != nullptr)
        frame = std::make_unique<InkAnnotationsTransformer>(pageIndex, markup);
    else if (dynamic_cast<GUISquareAnnotation*>(&markup) != nullptr)
        frame = std::make_unique<ShapeAnnotationsTransformer>(pageIndex, markup);
    else {
        frame = std::make_unique<AnnotationTransformer>(pageIndex, markup);
        // Markup of any other type gets the base frame, and that stays inactive even when the
        // caller passes true. PickAnnotationTransformer may therefore replace it as soon as a
        // stamp, ink or shape is under the point.
        active = false;
    }
    // The frame it replaces lets go of its annotation first: the comment is selected after.
    activeTransformer_ = std::move(frame);
    activeTransformer_->SetActive(active);
    SelectMarkup(*this, markup);
    UpdateTools();
    Invalidate();
}
