// The comments of the document view under the Edit tool: a press selects one and shows its
// properties, and its frame is drawn.

#include <algorithm>

#include "app/annotations/gui_markup_annotation.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/markup_selection.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/forms/markup_annotation.h"
#include "engine/render/graphics/surface.h"

// Finds the comment under a press, selects it in its own manager and can then open or close its
// popup. The press is turned into page coordinates and offered to the managers in reverse of the
// order MarkupManagers gives them; the first hit goes to SelectMarkup. ToggleMarkupPopupAt starts
// with the same press, so toggling a popup also moves the selection and fills the properties pane.
// Frames are drawn separately, from what the managers hold as selected.
bool DocumentView::SelectMarkupAt(const POINT& point) {
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (pageView == nullptr || !pageView->IsPlaced())
        return false;
    Math::Point pagePoint;
    ClientToPage(pagePoint, client, *pageView);
    // The last drawn lies on top: it is found first.
    std::array<GUIMarkupAnnotationsManager*, 5> managers = MarkupManagers();
    for (auto manager = managers.rbegin(); manager != managers.rend(); ++manager) {
        GUIAnnotation* found = (*manager)->FindAt(pagePoint, pageView->PageIndex());
        if (found == nullptr)
            continue;
        SelectMarkup(*this, *found);
        return true;
    }
    return false;
}

// The caller knows only the annotation, so its manager is found by comparing addresses with the
// objects each manager holds. An annotation held by none of them changes nothing.
void SelectMarkup(DocumentView& view, GUIAnnotation& markup) {
    for (GUIMarkupAnnotationsManager* manager : view.MarkupManagers()) {
        const auto& objects = manager->GetObjects();
        if (std::none_of(objects.begin(), objects.end(),
                         [&markup](const auto& object) { return object.get() == &markup; }))
            continue;
        manager->ClearSelection();
        markup.SetSelected(true);
        manager->SetCurrent(&markup);
        if (const std::shared_ptr<DocumentController> controller = view.GetDocument())
            controller->GetPropertiesView()->ShowAnnotation(&markup);
        view.Invalidate();
        return;
    }
}

bool ToggleMarkupPopupAt(DocumentView& view, const POINT& point) {
    // The order matters: with comments hidden the test stops before SelectMarkupAt, which would
    // otherwise change the selection.
    if (view.AreCommentsHidden() || !view.SelectMarkupAt(point))
        return false;
    for (GUIMarkupAnnotationsManager* manager : view.MarkupManagers()) {
        if (auto* markup = dynamic_cast<GUIMarkupAnnotation*>(manager->GetCurrent());
            markup != nullptr && markup->IsSelected()) {
            markup->TogglePopup();
            return true;
        }
    }
    return false;
}

void DocumentView::DrawSelectedMarkupFrame(Graphics::Surface& surface) {
    // Only stamps, ink and shapes are asked here; a selected annotation of another manager gets no
    // frame from this method.
    for (GUIMarkupAnnotationsManager* manager :
         {static_cast<GUIMarkupAnnotationsManager*>(&GetStampAnnotations()),
          static_cast<GUIMarkupAnnotationsManager*>(&GetInkAnnotations()),
          static_cast<GUIMarkupAnnotationsManager*>(&GetShapeAnnotations())}) {
        if (const GUIAnnotation* selected = manager->GetSelected())
            DrawSelectionFrame(surface, *selected);
    }
}
