/*
 * Keeps the on-screen annotations of one kind in a single list and does the work that the concrete
 * managers share. A layout pass needs two steps in order: ShowLaidOutPages settles which objects
 * are visible and has missing ones made, then UpdatePageViews hands page records to the visible
 * objects that wait for one. Painting, hit tests and the selection filter the same list by
 * visibility and deletion, because a deleted object stays in it. Additions and deletions go into
 * the engine document's undo history with a callback that refreshes the pane listing that kind.
 */
#include "app/annotations/gui_annotations_manager.h"

#include <algorithm>
#include <vector>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_link_annotation.h"
#include "app/annotations/gui_markup_annotation.h"
#include "app/annotations/gui_signature_widget_annotation.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/document/controller/signatures_view.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/actions/annotation_actions.h"
#include "engine/forms/annotation.h"

GUIAnnotationsManager::GUIAnnotationsManager() = default;

GUIAnnotationsManager::~GUIAnnotationsManager() {
    objects_.clear();
}

void GUIAnnotationsManager::Refresh(bool dropObjects) {
    if (dropObjects) {
        objects_.clear();
        // current_ is a bare pointer to an object that objects_ owns, so it is reset together with
        // the list; otherwise it could dangle.
        current_ = nullptr;
        return;
    }
    for (const std::shared_ptr<GUIAnnotation>& object : objects_)
        object->SetPlacementPending(true);
}

// The page manager keeps the position of the walk itself, so the pages are collected before any
// work is done on them. A callback that starts its own walk then cannot disturb the caller's loop.
std::list<std::shared_ptr<PageView>> GUIAnnotationsManager::LaidOutPages(PageManager& pages) {
    std::list<std::shared_ptr<PageView>> laidOut;
    for (std::shared_ptr<PageView> pageView = pages.FirstPageView(); pageView;
         pageView = pages.NextPageView())
        laidOut.push_back(std::move(pageView));
    return laidOut;
}

void GUIAnnotationsManager::ShowLaidOutPages(PageManager& pages, Core::Document& document,
                                             const PageMaker& make) {
    // Hiding comes first so that pages which left the layout stay out of sight. With objects on
    // pages 2 and 3 and pages 3 and 4 laid out, page 2's objects stay hidden, page 3's come back
    // and page 4 goes to make.
    HideAll();
    for (const std::shared_ptr<PageView>& pageView : LaidOutPages(pages)) {
        const int32_t pageIndex = pageView->PageIndex();
        if (pageIndex < 0 || pageIndex >= document.GetPageCount())
            continue;
        Core::Page* page = document.GetPage(pageIndex);
        // ShowPage does the revealing as a side effect; its true result means the objects exist
        // already, and calling make again would duplicate them. A page that has no object of this
        // kind reaches make on every pass.
        if (page == nullptr || ShowPage(pageIndex))
            continue;
        make(*page, pageView);
    }
}

void GUIAnnotationsManager::UpdatePageViews(PageManager& pages) {
    std::vector<int32_t> visited;
    for (const std::shared_ptr<PageView>& pageView : LaidOutPages(pages)) {
        const int32_t pageIndex = pageView->PageIndex();
        visited.push_back(pageIndex);
        for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
            // A hidden object is passed over here even when its placement is pending.
            if (object->IsVisible() && object->IsPlacementPending() &&
                object->GetPageIndex() == pageIndex)
                object->SetPageView(pageView);
        }
    }
    // This pass ignores visibility and the pending flag. With pages 4 and 5 laid out, an object of
    // page 2 gets a record for page 2 with an empty rectangle, so it keeps no position from an
    // earlier layout.
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        const int32_t pageIndex = object->GetPageIndex();
        if (std::find(visited.begin(), visited.end(), pageIndex) == visited.end())
            object->SetPageView(std::make_shared<PageInfo>(pageIndex, Math::Rectangle()));
    }
}

void GUIAnnotationsManager::Draw(Graphics::Surface& surface) {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        if (object->IsVisible() && !object->IsDeleted())
            object->Draw(surface);
    }
}

bool GUIAnnotationsManager::AddAnnotation(std::shared_ptr<GUIAnnotation> object) {
    if (object == nullptr || object->GetDocumentView() == nullptr)
        return false;
    BaseDocumentView& view = *object->GetDocumentView();
    // Taken before the move, which leaves the parameter empty; the reference stays valid because
    // the list now owns the object.
    GUIAnnotation& added = *object;
    objects_.push_back(std::move(object));
    std::function<void()> refresh = MakePaneRefresh(view, added);
    Core::Document* document = view.GetEngineDocument();
    // Without an engine document or annotation the object is still kept and the result is still
    // true, but no undo step is recorded.
    if (document != nullptr && added.GetAnnotation() != nullptr) {
        document->GetUndoHistory().Add(std::make_unique<Core::CAdd_Annotation_Action>(
            false, added.GetPageIndex(), *added.GetAnnotation(), std::move(refresh)));
        if (Core::Page* page = added.GetPage())
            page->SetModified(true);
    }
    return true;
}

GUIAnnotation* GUIAnnotationsManager::FindAt(const Math::Point& pagePoint, int32_t pageIndex) {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        // The page index has to match before HitTest, since the point is given in that page's own
        // coordinates. The returned pointer is borrowed from the list.
        if (object->IsVisible() && !object->IsDeleted() && object->GetPageIndex() == pageIndex &&
            object->HitTest(pagePoint))
            return object.get();
    }
    return nullptr;
}

GUIAnnotation* GUIAnnotationsManager::GetSelected() const {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        if (object->IsVisible() && !object->IsDeleted() && object->IsSelected())
            return object.get();
    }
    return nullptr;
}

void GUIAnnotationsManager::ClearSelection() {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_)
        object->SetSelected(false);
}

GUIAnnotation* GUIAnnotationsManager::FindByAnnotation(
    const std::shared_ptr<Core::Annotation>& annotation) const {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        // Compares identity, not content, and also finds hidden or deleted objects.
        if (object->GetAnnotation() == annotation)
            return object.get();
    }
    return nullptr;
}

bool GUIAnnotationsManager::ShowPage(int32_t pageIndex) {
    bool any = false;
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        // The loop goes on after a match because all of the page's objects must be shown. Deleted
        // ones count too, so a page whose only object was deleted is not made again.
        if (object->GetPageIndex() == pageIndex) {
            object->SetVisible(true);
            any = true;
        }
    }
    return any;
}

void GUIAnnotationsManager::HideAll() {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_)
        object->SetVisible(false);
}

std::function<void()> GUIAnnotationsManager::MakePaneRefresh(BaseDocumentView& view,
                                                             GUIAnnotation& object) {
    // The callbacks hold the pane by shared pointer and neither the view nor the object, so they
    // can be called after either has gone.
    const std::shared_ptr<DocumentController> controller = view.GetDocument();
    if (controller == nullptr)
        return {};
    // Links refresh the links pane, comments the comments list, signature widgets the
    // signatures pane.
    if (dynamic_cast<GUILinkAnnotation*>(&object) != nullptr) {
        if (const std::shared_ptr<LinksView> pane = controller->GetLinksView())
            return [pane] { pane->Refresh(); };
    }
    if (dynamic_cast<GUIMarkupAnnotation*>(&object) != nullptr) {
        if (const std::shared_ptr<CommentsListView> pane = controller->GetCommentsListView())
            return [pane] { pane->Refresh(); };
    }
    if (dynamic_cast<GUISignatureWidgetAnnotation*>(&object) != nullptr) {
        if (const std::shared_ptr<SignaturesView> pane = controller->GetSignaturesView())
            return [pane] { pane->Refresh(); };
    }
    return {};
}

bool GUIAnnotationsManager::DeleteAnnotation(GUIAnnotation* object) {
    if (object == nullptr || object->GetDocumentView() == nullptr)
        return false;
    BaseDocumentView& view = *object->GetDocumentView();
    Core::Document* document = view.GetEngineDocument();
    const std::shared_ptr<Core::Annotation> annotation = object->GetAnnotation();
    // Delete stands last in the condition: it changes the annotation, so it runs only once the
    // other requirements are met.
    if (document == nullptr || annotation == nullptr || !object->Delete())
        return false;
    document->GetUndoHistory().Add(std::make_unique<Core::CDelete_Annotation_Action>(
        false, object->GetPageIndex(), *annotation, MakePaneRefresh(view, *object)));
    if (Core::Page* page = object->GetPage())
        page->SetModified(true);
    // The active transformer may still be working on the deleted object, so it is cleared before
    // the repaint is requested.
    if (auto* documentView = dynamic_cast<DocumentView*>(&view))
        documentView->SetActiveTransformer(nullptr);
    view.Invalidate();
    return true;
}

bool GUIAnnotationsManager::DeleteSelected() {
    // One object goes per call. GetSelected skips deleted objects, so a further call takes the
    // next selected one.
    GUIAnnotation* selected = GetSelected();
    return selected != nullptr && DeleteAnnotation(selected);
}

bool GUIAnnotationsManager::DeleteCurrent() {
    // The current object must still be one of the list's: a kind may have dropped it since.
    const bool listed = std::any_of(objects_.begin(), objects_.end(), [this](const auto& object) {
        return object.get() == current_;
    });
    // The listed test must come before the first dereference, because current_ may point to an
    // object that no longer exists.
    if (current_ == nullptr || !listed || current_->GetDocumentView() == nullptr ||
        current_->GetDocumentView()->GetEngineDocument() == nullptr)
        return false;
    if (!DeleteAnnotation(current_))
        return false;
    // Reached only after a successful deletion; a refused one leaves the object current.
    current_ = nullptr;
    return true;
}

Core::AnnotationsManager* GUIAnnotationsManager::PageAnnotations(int32_t pageIndex) const {
    // Calling an empty std::function throws, hence the test; callers get null as they do for an
    // absent page.
    return host_.pageAnnotations ? host_.pageAnnotations(pageIndex) : nullptr;
}

void GUIAnnotationsManager::RunActions(Core::PDFActionTree& actions) const {
    if (host_.runActions)
        host_.runActions(actions);
}
