#pragma once

#include <memory>

#include "app/annotations/gui_annotations_manager.h"
#include "engine/base/geometry/win_structs.h"

// The view's links. It makes the objects of the pages laid out (reusing them when a page comes
// back), draws them and the pressed one inverted, follows a link when the button goes down and
// up on it (its actions, else its destination), and shows a web link's address while the
// pointer rests on it. A link added by the user goes to the front, so it wins over older links
// that it overlaps.
class GUILinkAnnotationManager : public GUIAnnotationsManager {
public:
    // The pointing hand over a link, the grabbing hand while one is pressed.
    static constexpr int32_t kLinkCursor = 7;
    static constexpr int32_t kPressedCursor = 6;

    ~GUILinkAnnotationManager() override;

    void LoadAnnotations(PageManager& pages, BaseDocumentView& view) override;
    int32_t OnLButtonDown(const Math::Point& pagePoint, int32_t pageIndex) override;
    int32_t OnLButtonUp(const Math::Point& pagePoint, int32_t pageIndex) override;
    int32_t OnMouseMove(const Math::Point& pagePoint, int32_t pageIndex, bool buttonHeld) override;
    void Refresh(bool dropObjects) override;
    void Draw(Graphics::Surface& surface) override;
    bool AddAnnotation(std::shared_ptr<GUIAnnotation> object) override;
    GUIAnnotation* FindAt(const Math::Point& pagePoint, int32_t pageIndex) override;

    GUIAnnotation* GetPressed() const noexcept { return pressed_; }
    void SetPressed(GUIAnnotation* link) noexcept { pressed_ = link; }
    GUIAnnotation* GetLastHit() const noexcept { return lastHit_; }
    // The last link found, in view pixels.
    RECT GetLastHitRect() const;
    // Hands the current link to the view's link editing; nothing without one.
    void EditCurrent();

private:
    GUIAnnotation* pressed_ = nullptr;
    GUIAnnotation* lastHit_ = nullptr;
};
