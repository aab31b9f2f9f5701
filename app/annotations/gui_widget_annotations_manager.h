#pragma once

#include <memory>

#include "app/annotations/gui_annotations_manager.h"

namespace Core {
class WidgetAnnotation;
}

// Form fields' widgets. A press on a visible widget makes it the pressed widget; the release
// on that widget runs its activation action (/A) through the view. The widgets are found on
// their page: none is drawn, focused or typed into yet.
class GUIWidgetAnnotationsManager : public GUIAnnotationsManager {
public:
    // The pointing hand over a widget.
    static constexpr int32_t kWidgetCursor = 7;

    void LoadAnnotations(PageManager&, BaseDocumentView&) override {}
    int32_t OnLButtonDown(const Math::Point& pagePoint, int32_t pageIndex) override;
    int32_t OnLButtonUp(const Math::Point& pagePoint, int32_t pageIndex) override;
    int32_t OnMouseMove(const Math::Point& pagePoint, int32_t pageIndex, bool buttonHeld) override;
    int32_t HoverCursor(const Math::Point& pagePoint, int32_t pageIndex) override;
    void Refresh(bool dropObjects) override;
    // The widget being pressed; null outside a press.
    GUIAnnotation* GetPressedWidget() const noexcept { return pressed_; }
    // The topmost visible widget of the page at the page point; null for none.
    std::shared_ptr<Core::WidgetAnnotation> WidgetAt(const Math::Point& pagePoint,
                                                     int32_t pageIndex) const;

    // The focused field's keys and characters, and the wheel over a list or combo box: no
    // field takes the focus before the form fields are placed, so nothing is taken.
    bool KeyDown(int32_t) { return false; }
    bool KeyUp(int32_t) { return false; }
    bool OnChar(char16_t) { return false; }
    bool OnWheel(float, const Math::Point&, int32_t) { return false; }
    // The focused field's own undo, redo and clipboard, which the view's commands try first;
    // whether the field took the command. No field takes the focus yet, so none takes these.
    bool Undo() { return false; }
    bool Redo() { return false; }
    bool Copy() { return false; }
    bool Cut() { return false; }
    bool Paste() { return false; }
    bool HasSelectedText() const { return false; }
    // Moves the input focus; null commits the focused field and clears it.
    void SetFocusedWidget(GUIAnnotation* widget) { focused_ = widget; }
    GUIAnnotation* GetFocusedWidget() const noexcept { return focused_; }
    // Field highlighting: the view paints every field's area in the highlight colour while it
    // is on; the toggle keeps the flag, the caller repaints.
    void ToggleFieldHighlight() { highlightFields_ = !highlightFields_; }
    bool IsFieldHighlightOn() const noexcept { return highlightFields_; }
    // The widgets placed on the pages in view, in their order.
    const std::list<std::shared_ptr<GUIAnnotation>>& GetWidgets() const noexcept {
        return objects_;
    }
    // Releases the radio-group placing state.
    void EndRadioGroup() { radioGroupOpen_ = false; }
    bool IsRadioGroupOpen() const noexcept { return radioGroupOpen_; }

private:
    GUIAnnotation* pressed_ = nullptr;
    int32_t pressedPage_ = -1;
    GUIAnnotation* focused_ = nullptr;
    bool radioGroupOpen_ = false;
    bool highlightFields_ = false;
};
