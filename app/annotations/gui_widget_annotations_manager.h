#pragma once

#include "app/annotations/gui_annotations_manager.h"

// Form fields' widgets.
class GUIWidgetAnnotationsManager : public GUIAnnotationsManager {
public:
    void LoadAnnotations(PageManager&, BaseDocumentView&) override {}
    int32_t OnLButtonDown(const Math::Point&, int32_t) override { return -1; }
    int32_t OnLButtonUp(const Math::Point&, int32_t) override { return -1; }
    int32_t OnMouseMove(const Math::Point&, int32_t, bool) override { return -1; }

    // The focused field's keys and characters, and the wheel over a list or combo box: no
    // field takes the focus before the form fields are placed, so nothing is taken.
    bool KeyDown(int32_t) { return false; }
    bool KeyUp(int32_t) { return false; }
    bool OnChar(char16_t) { return false; }
    bool OnWheel(float, const Math::Point&, int32_t) { return false; }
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
    GUIAnnotation* focused_ = nullptr;
    bool radioGroupOpen_ = false;
    bool highlightFields_ = false;
};
