#include "app/annotations/gui_widget_annotations_manager.h"

#include "app/annotations/gui_widget_annotation.h"
#include "document/pdf_action_tree.h"
#include "forms/annotations_manager.h"
#include "forms/widget_annotation.h"

std::shared_ptr<Core::WidgetAnnotation> GUIWidgetAnnotationsManager::WidgetAt(
    const Math::Point& pagePoint, int32_t pageIndex) const {
    Core::AnnotationsManager* annotations = PageAnnotations(pageIndex);
    if (annotations == nullptr)
        return nullptr;
    const auto& widgets = annotations->GetWidgets();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        if (*it != nullptr && (*it)->IsVisible() && (*it)->GetRect().Contains(pagePoint))
            return *it;
    }
    return nullptr;
}

int32_t GUIWidgetAnnotationsManager::OnLButtonDown(const Math::Point& pagePoint,
                                                   int32_t pageIndex) {
    pressed_ = nullptr;
    std::shared_ptr<Core::WidgetAnnotation> widget = WidgetAt(pagePoint, pageIndex);
    if (widget == nullptr)
        return -1;
    // The pressed widget stays in the list until the next press or a refresh drops it.
    for (auto it = objects_.begin(); it != objects_.end();) {
        if (it->get() != focused_)
            it = objects_.erase(it);
        else
            ++it;
    }
    objects_.push_back(std::make_shared<GUIWidgetAnnotation>(std::move(widget)));
    pressed_ = objects_.back().get();
    pressedPage_ = pageIndex;
    return kWidgetCursor;
}

int32_t GUIWidgetAnnotationsManager::OnLButtonUp(const Math::Point& pagePoint, int32_t pageIndex) {
    auto* pressed = dynamic_cast<GUIWidgetAnnotation*>(pressed_);
    pressed_ = nullptr;
    if (pressed == nullptr)
        return -1;
    const std::shared_ptr<Core::WidgetAnnotation> widget = pressed->GetWidget();
    if (pageIndex != pressedPage_ || widget == nullptr || WidgetAt(pagePoint, pageIndex) != widget)
        return kWidgetCursor;
    const std::shared_ptr<Core::PDFActionTree>& actions = widget->GetAction();
    if (actions != nullptr && actions->GetRootAction() != nullptr)
        RunActions(*actions);
    return kWidgetCursor;
}

int32_t GUIWidgetAnnotationsManager::OnMouseMove(const Math::Point& pagePoint, int32_t pageIndex,
                                                 bool buttonHeld) {
    // A press on a widget keeps the mouse until its release.
    if (buttonHeld && pressed_ != nullptr)
        return kWidgetCursor;
    return buttonHeld ? -1 : HoverCursor(pagePoint, pageIndex);
}

int32_t GUIWidgetAnnotationsManager::HoverCursor(const Math::Point& pagePoint, int32_t pageIndex) {
    return WidgetAt(pagePoint, pageIndex) != nullptr ? kWidgetCursor : -1;
}

void GUIWidgetAnnotationsManager::Refresh(bool dropObjects) {
    if (dropObjects) {
        pressed_ = nullptr;
        focused_ = nullptr;
    }
    GUIAnnotationsManager::Refresh(dropObjects);
}
