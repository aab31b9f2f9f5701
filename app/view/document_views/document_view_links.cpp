// The links of the document view under the Edit tool: a press selects one, its frame is drawn,
// Delete removes it as an undo step; and the view's side of following one.

#include <algorithm>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_link_annotation_manager.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/render/graphics/pen.h"
#include "engine/render/graphics/surface.h"

namespace {

// Selects links and form fields for the Edit tool and draws the frame round a selected annotation.
// Selecting clears the manager's old selection, marks the new annotation, makes it current and, if
// the view has a controller, shows it in the properties pane before a repaint is asked for. The
// frame drawing takes an annotation of whatever kind, so the markup code uses it as well.
constexpr int32_t kNavigationGroup = 2226;
// The selection frame: blue, one pixel, dashed.
constexpr uint32_t kFrameColour = 0xFF1E5AC8;

}  // namespace

void DocumentView::UpdateView() {
    Invalidate();
    UpdateNavigationControls();
    ActionRegistry::Instance().UpdateActions(kNavigationGroup);
}

void DocumentView::EditLink(GUIAnnotation& link) {
    GUILinkAnnotationManager& links = GetLinkAnnotations();
    links.ClearSelection();
    link.SetSelected(true);
    links.SetCurrent(&link);
    if (const std::shared_ptr<DocumentController> controller = GetDocument())
        controller->GetPropertiesView()->ShowAnnotation(&link);
    Invalidate();
}

void DocumentView::EditWidget(GUIAnnotation& widget) {
    GUIWidgetAnnotationsManager& widgets = GetWidgetAnnotations();
    widgets.ClearSelection();
    widgets.SetCurrent(&widget);
    widget.SetSelected(true);
    if (const std::shared_ptr<DocumentController> controller = GetDocument())
        controller->GetPropertiesView()->ShowAnnotation(&widget);
    Invalidate();
}

void DocumentView::DrawSelectedLinkFrame(Graphics::Surface& surface) {
    if (const GUIAnnotation* selected = GetLinkAnnotations().GetSelected())
        DrawSelectionFrame(surface, *selected);
}

void DocumentView::DrawSelectionFrame(Graphics::Surface& surface, const GUIAnnotation& selected) {
    // Screen orientation: top above bottom.
    const Math::Rectangle device = selected.GetDeviceRect();
    // Each pair of edges is put in order, since the device rectangle may come in flipped: top 300
    // and bottom 120 become top 120 and bottom 300.
    const Math::Rectangle frame(
        std::min(device.left, device.right), std::min(device.top, device.bottom),
        std::max(device.left, device.right), std::max(device.top, device.bottom));
    const Graphics::PenPtr pen = surface.CreatePen(kFrameColour, 1.0f);
    pen->SetDashPattern({2.0f, 2.0f});
    surface.SaveState();
    // The frame is already in device coordinates, so the surface's transform is set to identity
    // first; otherwise it would be applied a second time. The save above and the restore below
    // give the caller its own transform back.
    surface.Transform() = Math::Matrix();
    surface.ApplyTransform();
    surface.DrawRectangle(frame, pen, Math::Matrix());
    surface.RestoreState();
}
