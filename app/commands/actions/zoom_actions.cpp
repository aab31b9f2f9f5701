/*
 * Steps the active view's zoom up or down, one class serving both directions through larger_. The
 * view picks the next zoom; this code reads it back, passes it to AfterExecute and decides whether
 * a further step remains. Update applies the same test when the zoom was changed elsewhere.
 */
#include "app/commands/actions/zoom_actions.h"

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_params.h"
#include "app/view/document_views/document_view.h"

namespace {

constexpr float kLargestZoom = 6400.0f;
constexpr float kSmallestZoom = 25.0f;

}  // namespace

ZoomStepAction::ZoomStepAction(bool larger) : larger_(larger) {
    // The zoom box, the other step, the fits and the page box follow the new zoom.
    AddDependent(2216, 2573);
    AddDependent(2216, larger_ ? 2325 : 2324);
    AddDependent(2229, 2328);
    AddDependent(2229, 2326);
    AddDependent(2229, 2327);
    AddDependent(2229, 1937);
    AddDependent(2226, 2314);
}

bool ZoomStepAction::CanStep(float zoom) const {
    // Both limits are exclusive: at exactly 6400 zooming in is disabled, and at exactly 25 zooming
    // out is.
    return larger_ ? zoom < kLargestZoom : zoom > kSmallestZoom;
}

void ZoomStepAction::Execute(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    if (view == nullptr) {
        return;
    }
    view->SetAnnotationManagersActive(false);
    if (larger_) {
        view->ZoomIn();
    } else {
        view->ZoomOut();
    }
    view->UpdateCaretPosition();
    view->RefreshTransformer();
    AfterExecute(Params<float>(view->GetZoom()));
    // Tested on the zoom after the step, so reaching a limit disables the command at once.
    SetEnabled(CanStep(view->GetZoom()));
}

void ZoomStepAction::Update(const ActionParams&) {
    DocumentView* view = GetActiveDocumentView();
    SetEnabled(view != nullptr && CanStep(view->GetZoom()));
}
