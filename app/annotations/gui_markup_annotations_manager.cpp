/*
 * Wraps the engine's markup annotations in view objects and keeps those objects in a list for
 * showing, activating and hit testing. Markups already on a page come in through LoadAnnotations
 * and Adopt, while a newly made one goes through AddNew, which also puts it on the engine page.
 * Both paths filter by the manager's type list and then call CreateObject, which the managers at
 * the end override to choose the concrete class. The view's active state is remembered, so that
 * objects adopted later start out with the same state as those already listed.
 */
#include "app/annotations/gui_markup_annotations_manager.h"

#include <algorithm>

#include "app/annotations/gui_ink_annotation.h"
#include "app/annotations/gui_square_annotation.h"
#include "app/annotations/gui_stamp_annotation.h"
#include "app/annotations/gui_text_annotation.h"
#include "app/annotations/gui_text_markup_annotation.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/markup_annotation.h"

bool GUIMarkupAnnotationsManager::Handles(int32_t type) const {
    return std::find(types_.begin(), types_.end(), type) != types_.end();
}

void GUIMarkupAnnotationsManager::LoadAnnotations(PageManager& pages, BaseDocumentView& view) {
    Core::Document* document = view.GetEngineDocument();
    if (document == nullptr)
        return;
    // The result of Adopt is ignored, so a markup of another type, or one that fails to build, is
    // skipped and the loop goes on.
    ShowLaidOutPages(pages, *document,
                     [this, &view](Core::Page& page, const std::shared_ptr<PageView>& pageView) {
                         // A copy: making an object may reach the engine page's lists.
                         const std::vector<std::shared_ptr<Core::MarkupAnnotation>> markups =
                             page.GetAnnotationsManager().GetMarkups();
                         for (const std::shared_ptr<Core::MarkupAnnotation>& markup : markups)
                             Adopt(markup, &page, pageView, view);
                     });
}

GUIMarkupAnnotation* GUIMarkupAnnotationsManager::Adopt(
    const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
    std::shared_ptr<PageView> pageView, BaseDocumentView& view) {
    // The null test must come first, since the type is read from the annotation.
    if (annotation == nullptr || !Handles(annotation->GetType()))
        return nullptr;
    try {
        std::shared_ptr<GUIMarkupAnnotation> object =
            CreateObject(annotation, page, std::move(pageView), view);
        if (object == nullptr)
            return nullptr;
        object->SetViewActive(viewActive_);
        // The object goes straight into the list and the engine page is not touched, because
        // LoadAnnotations passes markups the page already holds.
        objects_.push_back(object);
        return object.get();
    } catch (const Core::CCore_Exception&) {
        // An annotation that cannot be shown is left out; the others are.
        return nullptr;
    }
}

// Returns a borrowed pointer, or null when the type is not handled, the object cannot be made or
// AddAnnotation refuses it.
GUIMarkupAnnotation* GUIMarkupAnnotationsManager::AddNew(
    const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page& page,
    std::shared_ptr<PageView> pageView, BaseDocumentView& view) {
    if (annotation == nullptr || !Handles(annotation->GetType()))
        return nullptr;
    annotation->KeepPopupOn(page.GetCropBox());
    std::shared_ptr<GUIMarkupAnnotation> object;
    try {
        object = CreateObject(annotation, &page, std::move(pageView), view);
    } catch (const Core::CCore_Exception&) {
        return nullptr;
    }
    // This test comes before AddMarkup, so an object without a document view leaves the page's
    // markup list unchanged.
    if (object == nullptr || object->GetDocumentView() == nullptr)
        return nullptr;
    page.GetAnnotationsManager().AddMarkup(annotation);
    object->SetNew(true);
    object->SetViewActive(true);
    // The raw pointer is taken before the move, which leaves the shared pointer empty.
    GUIMarkupAnnotation* added = object.get();
    if (!AddAnnotation(std::move(object)))
        return nullptr;
    return added;
}

void GUIMarkupAnnotationsManager::SetViewActive(bool active) {
    // Stored as well as passed on, because Adopt reads it for objects made after this call.
    viewActive_ = active;
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        if (auto* markup = dynamic_cast<GUIMarkupAnnotation*>(object.get()))
            markup->SetViewActive(active);
    }
}

void GUIMarkupAnnotationsManager::ToggleCurrentPopup() {
    // With no current annotation the cast of a null pointer gives null, so nothing happens.
    if (auto* markup = dynamic_cast<GUIMarkupAnnotation*>(current_))
        markup->TogglePopup();
}

std::shared_ptr<GUIMarkupAnnotation> GUITextAnnotationsManager::CreateObject(
    const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page*,
    std::shared_ptr<PageView> pageView, BaseDocumentView& view) {
    return std::make_shared<GUITextAnnotation>(annotation, std::move(pageView), &view);
}

std::shared_ptr<GUIMarkupAnnotation> GUITextMarkupAnnotationsManager::CreateObject(
    const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
    std::shared_ptr<PageView> pageView, BaseDocumentView& view) {
    return std::make_shared<GUITextMarkupAnnotation>(annotation, page, std::move(pageView), &view);
}

std::shared_ptr<GUIMarkupAnnotation> GUIStampAnnotationsManager::CreateObject(
    const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
    std::shared_ptr<PageView> pageView, BaseDocumentView& view) {
    return std::make_shared<GUIStampAnnotation>(annotation, page, std::move(pageView), &view);
}

std::shared_ptr<GUIMarkupAnnotation> GUIInkAnnotationsManager::CreateObject(
    const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
    std::shared_ptr<PageView> pageView, BaseDocumentView& view) {
    return std::make_shared<GUIInkAnnotation>(annotation, page, std::move(pageView), &view);
}

std::shared_ptr<GUIMarkupAnnotation> GUIShapeAnnotationsManager::CreateObject(
    const std::shared_ptr<Core::MarkupAnnotation>& annotation, Core::Page* page,
    std::shared_ptr<PageView> pageView, BaseDocumentView& view) {
    // One class serves every type this manager handles; FindAtOfType tells them apart by the
    // engine annotation's type.
    return std::make_shared<GUISquareAnnotation>(annotation, page, std::move(pageView), &view);
}

// Returns the first match in list order, so if objects 2 and 5 both qualify under the point,
// object 2 is returned. Hidden and deleted objects are passed over, and null means no match.
GUIAnnotation* GUIShapeAnnotationsManager::FindAtOfType(const Math::Point& pagePoint,
                                                        int32_t pageIndex, int32_t type) {
    for (const std::shared_ptr<GUIAnnotation>& object : objects_) {
        if (object->IsVisible() && !object->IsDeleted() && object->HitTest(pagePoint) &&
            object->GetPageIndex() == pageIndex && object->GetAnnotation() != nullptr &&
            object->GetAnnotation()->GetType() == type)
            return object.get();
    }
    return nullptr;
}
