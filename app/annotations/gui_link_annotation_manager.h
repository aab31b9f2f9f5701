#pragma once

#include <memory>

#include "app/annotations/gui_annotations_manager.h"

namespace Core {
class LinkAnnotation;
}

// Links: the one kind besides form fields that reacts to the mouse. A press on a link makes
// it the pressed link; the release on that same link follows it through the view (its action
// list, or its destination as a go-to action). The links are found on their page at each
// press: none is drawn yet.
class GUILinkAnnotationManager : public GUIAnnotationsManager {
public:
    // The pointing hand over a link.
    static constexpr int32_t kLinkCursor = 7;

    void LoadAnnotations(PageManager&, BaseDocumentView&) override {}
    int32_t OnLButtonDown(const Math::Point& pagePoint, int32_t pageIndex) override;
    int32_t OnLButtonUp(const Math::Point& pagePoint, int32_t pageIndex) override;
    int32_t OnMouseMove(const Math::Point&, int32_t, bool) override { return -1; }
    int32_t HoverCursor(const Math::Point& pagePoint, int32_t pageIndex) override;
    void Refresh(bool dropObjects) override;

    GUIAnnotation* PressedLink() const noexcept { return pressed_; }
    void SetPressedLink(GUIAnnotation* link) noexcept { pressed_ = link; }

    // The topmost visible link of the page at the page point; null for none.
    std::shared_ptr<Core::LinkAnnotation> LinkAt(const Math::Point& pagePoint,
                                                 int32_t pageIndex) const;

private:
    void Follow(Core::LinkAnnotation& link);

    GUIAnnotation* pressed_ = nullptr;
};
