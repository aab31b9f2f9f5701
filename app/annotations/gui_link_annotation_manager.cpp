#include "app/annotations/gui_link_annotation_manager.h"

#include "app/annotations/gui_link_annotation.h"
#include "document/pdf_action_tree.h"
#include "document/pdf_destination.h"
#include "forms/annotations_manager.h"
#include "forms/link_annotation.h"

std::shared_ptr<Core::LinkAnnotation> GUILinkAnnotationManager::LinkAt(const Math::Point& pagePoint,
                                                                       int32_t pageIndex) const {
    Core::AnnotationsManager* annotations = PageAnnotations(pageIndex);
    if (annotations == nullptr)
        return nullptr;
    const auto& links = annotations->GetLinks();
    // The last drawn is on top.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        if (*it != nullptr && (*it)->IsVisible() && (*it)->GetRect().Contains(pagePoint))
            return *it;
    }
    return nullptr;
}

int32_t GUILinkAnnotationManager::OnLButtonDown(const Math::Point& pagePoint, int32_t pageIndex) {
    pressed_ = nullptr;
    objects_.clear();
    std::shared_ptr<Core::LinkAnnotation> link = LinkAt(pagePoint, pageIndex);
    if (link == nullptr)
        return -1;
    objects_.push_back(std::make_shared<GUILinkAnnotation>(std::move(link), pageIndex));
    pressed_ = objects_.back().get();
    return kLinkCursor;
}

int32_t GUILinkAnnotationManager::OnLButtonUp(const Math::Point& pagePoint, int32_t pageIndex) {
    auto* pressed = dynamic_cast<GUILinkAnnotation*>(pressed_);
    pressed_ = nullptr;
    if (pressed == nullptr || pressed->GetPageIndex() != pageIndex)
        return -1;
    const std::shared_ptr<Core::LinkAnnotation> link = pressed->GetLink();
    if (link == nullptr || LinkAt(pagePoint, pageIndex) != link)
        return -1;
    Follow(*link);
    return kLinkCursor;
}

int32_t GUILinkAnnotationManager::HoverCursor(const Math::Point& pagePoint, int32_t pageIndex) {
    return LinkAt(pagePoint, pageIndex) != nullptr ? kLinkCursor : -1;
}

void GUILinkAnnotationManager::Refresh(bool dropObjects) {
    if (dropObjects)
        pressed_ = nullptr;
    GUIAnnotationsManager::Refresh(dropObjects);
}

void GUILinkAnnotationManager::Follow(Core::LinkAnnotation& link) {
    const std::shared_ptr<Core::PDFActionTree>& actions = link.GetActionTree();
    if (actions != nullptr && actions->GetRootAction() != nullptr) {
        RunActions(*actions);
        return;
    }
    // A link with only a destination goes there as a go-to action would.
    if (link.GetDestination() == nullptr)
        return;
    Core::PDFActionTree goTo(link.GetCatalog());
    goTo.AddGoTo(std::make_unique<Core::CPDF_Destination>(*link.GetDestination()));
    RunActions(goTo);
}
