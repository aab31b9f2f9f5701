/*
 * Turns the links of laid out pages into objects that mouse events can find, press and follow.
 * Each handler looks the point up through FindAt, which also remembers the hit in lastHit_ for
 * placing the tool tip. A press is kept in pressed_ until the release, and Draw reads it to show
 * feedback in between. Both are plain pointers to objects that objects_ owns, so Refresh clears
 * them when those objects are dropped. The handlers return a cursor number, 0 for a release that
 * was taken, or -1 when no link takes the event.
 */
#include "app/annotations/gui_link_annotation_manager.h"

#include <algorithm>
#include <cmath>

#include "app/annotations/gui_link_annotation.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "common/strings/string_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_action.h"
#include "engine/document/structure/pdf_action_kinds.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/link_annotation.h"

GUILinkAnnotationManager::~GUILinkAnnotationManager() = default;

// Objects go straight to the end of objects_, not through AddAnnotation, so overlapping links keep
// the order of the page's list and loading leaves no undo steps.
void GUILinkAnnotationManager::LoadAnnotations(PageManager& pages, BaseDocumentView& view) {
    Core::Document* document = view.GetEngineDocument();
    if (document == nullptr)
        return;
    ShowLaidOutPages(pages, *document,
                     [this, &view](Core::Page& page, const std::shared_ptr<PageView>& pageView) {
                         for (const std::shared_ptr<Core::LinkAnnotation>& link :
                              page.GetAnnotationsManager().GetLinks()) {
                             try {
                                 objects_.push_back(std::make_shared<GUILinkAnnotation>(
                                     link, &page, pageView, &view));
                             } catch (const Core::CCore_Exception&) {
                                 // A link that cannot be shown is left out; the others are.
                             }
                         }
                     });
}

// A miss leaves lastHit_ alone, so it can name a link the pointer has since left. Only after a
// successful call is it sure to be the link under the point.
GUIAnnotation* GUILinkAnnotationManager::FindAt(const Math::Point& pagePoint, int32_t pageIndex) {
    GUIAnnotation* found = GUIAnnotationsManager::FindAt(pagePoint, pageIndex);
    if (found != nullptr)
        lastHit_ = found;
    return found;
}

int32_t GUILinkAnnotationManager::OnLButtonDown(const Math::Point& pagePoint, int32_t pageIndex) {
    GUIAnnotation* link = FindAt(pagePoint, pageIndex);
    if (link == nullptr || link == pressed_)
        return -1;
    pressed_ = link;
    return kPressedCursor;
}

int32_t GUILinkAnnotationManager::OnLButtonUp(const Math::Point& pagePoint, int32_t pageIndex) {
    auto* pressed = dynamic_cast<GUILinkAnnotation*>(pressed_);
    // Cleared before the early returns and before any action runs, so a release ends the press
    // whatever happens next.
    pressed_ = nullptr;
    // The null test comes first because FindAt gives null on a miss, which would equal a null
    // pressed.
    if (pressed == nullptr || FindAt(pagePoint, pageIndex) != pressed)
        return -1;
    BaseDocumentView* view = pressed->GetDocumentView();
    // An owning copy: the engine link survives even if its own action drops the GUI object. After
    // the run, pressed is not used again.
    const std::shared_ptr<Core::LinkAnnotation> link = pressed->GetLink();
    if (view == nullptr || link == nullptr)
        return 0;
    const std::shared_ptr<Core::PDFActionTree>& actions = link->GetActionTree();
    if (actions != nullptr && actions->GetRootAction() != nullptr) {
        // The tree is held while it runs: an action may change the link.
        const std::shared_ptr<Core::PDFActionTree> running = actions;
        view->RunActions(*running);
    } else if (const std::shared_ptr<Core::CPDF_Destination> destination = link->GetDestination()) {
        view->GoToDestination(*destination);
    }
    if (auto* documentView = dynamic_cast<DocumentView*>(view))
        documentView->UpdateView();
    return 0;
}

int32_t GUILinkAnnotationManager::OnMouseMove(const Math::Point& pagePoint, int32_t pageIndex,
                                              bool buttonHeld) {
    // With the button held, the cursor tells whether a release here would follow the link. Off the
    // pressed link it is kLinkCursor, even over empty page, and never -1.
    if (buttonHeld) {
        GUIAnnotation* under = FindAt(pagePoint, pageIndex);
        return under != nullptr && under == pressed_ ? kPressedCursor : kLinkCursor;
    }
    auto* link = dynamic_cast<GUILinkAnnotation*>(FindAt(pagePoint, pageIndex));
    if (link == nullptr)
        return -1;
    auto* view = dynamic_cast<DocumentView*>(link->GetDocumentView());
    const std::shared_ptr<Core::LinkAnnotation> engine = link->GetLink();
    if (view == nullptr || engine == nullptr || engine->GetActionTree() == nullptr)
        return kLinkCursor;
    const std::shared_ptr<Core::PDFAction> first = engine->GetActionTree()->GetRootAction();
    // Only the root action is looked at, and a tip already shown is left as it is while the
    // pointer moves on.
    if (first == nullptr || first->GetKind() != Core::kActionURI || view->GetToolTip().IsShown())
        return kLinkCursor;
    const auto* uri = dynamic_cast<const Core::PDFActionURI*>(first.get());
    if (uri == nullptr)
        return kLinkCursor;
    Math::Point device;
    view->PageToClient(device, pagePoint, pageIndex);
    // Truncation goes toward zero: 10.9 becomes 10 and -0.5 becomes 0.
    const POINT point{static_cast<int32_t>(std::trunc(device.x)),
                      static_cast<int32_t>(std::trunc(device.y))};
    // GetLastHitRect gives this link's box, since the FindAt above has just set lastHit_.
    view->ShowToolTip(GetLastHitRect(), point, u"", StringHelpers::FromUtf8(uri->GetURI()));
    return kLinkCursor;
}

void GUILinkAnnotationManager::Refresh(bool dropObjects) {
    if (dropObjects) {
        pressed_ = nullptr;
        lastHit_ = nullptr;
    }
    GUIAnnotationsManager::Refresh(dropObjects);
}

void GUILinkAnnotationManager::Draw(Graphics::Surface& surface) {
    // The base draws first because the pressed feedback inverts what already lies on the surface.
    GUIAnnotationsManager::Draw(surface);
    if (auto* pressed = dynamic_cast<GUILinkAnnotation*>(pressed_)) {
        if (pressed->IsVisible() && !pressed->IsDeleted())
            pressed->DrawPressed(surface);
    }
}

bool GUILinkAnnotationManager::AddAnnotation(std::shared_ptr<GUIAnnotation> object) {
    if (!GUIAnnotationsManager::AddAnnotation(std::move(object)))
        return false;
    // The base appends; the newest link goes first, so that it is found first.
    objects_.splice(objects_.begin(), objects_, std::prev(objects_.end()));
    return true;
}

RECT GUILinkAnnotationManager::GetLastHitRect() const {
    if (lastHit_ == nullptr)
        return RECT{0, 0, 0, 0};
    const Math::Rectangle device = lastHit_->GetDeviceRect();
    // Screen orientation, as the tip's test of the point expects.
    const Math::Rectangle rect(
        std::min(device.left, device.right), std::min(device.top, device.bottom),
        std::max(device.left, device.right), std::max(device.top, device.bottom));
    return rect.ToRECT();
}

void GUILinkAnnotationManager::EditCurrent() {
    if (current_ == nullptr)
        return;
    // The cast yields null both for an object without a view and for a view of another kind;
    // neither does anything.
    if (auto* view = dynamic_cast<DocumentView*>(current_->GetDocumentView()))
        view->EditLink(*current_);
}
