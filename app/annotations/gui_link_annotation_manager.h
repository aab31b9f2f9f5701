#pragma once

#include "app/annotations/gui_annotations_manager.h"

// Links: the one kind besides form fields that reacts to the mouse, once links are placed.
class GUILinkAnnotationManager : public GUIAnnotationsManager {
public:
    void LoadAnnotations(PageManager&, BaseDocumentView&) override {}
    int32_t OnLButtonDown(const Math::Point&, int32_t) override { return -1; }
    int32_t OnLButtonUp(const Math::Point&, int32_t) override { return -1; }
    int32_t OnMouseMove(const Math::Point&, int32_t, bool) override { return -1; }

    GUIAnnotation* PressedLink() const noexcept { return pressed_; }
    void SetPressedLink(GUIAnnotation* link) noexcept { pressed_ = link; }

private:
    GUIAnnotation* pressed_ = nullptr;
};
