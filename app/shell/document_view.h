#pragma once

#include <cstdint>
#include <memory>

#include <wx/window.h>

class DocumentController;

// The window that shows one document's pages. Until the views come this is the least the shell
// calls: no annotation managers, no tools, the continuous layout.
class DocumentView : public wxWindow {
public:
    using wxWindow::wxWindow;

    // Switches the view's on-screen annotation managers on or off; false ends their current
    // interaction. The managers come with the annotation GUI.
    void SetAnnotationManagersActive(bool active) { annotationManagersActive_ = active; }
    bool AreAnnotationManagersActive() const { return annotationManagersActive_; }

    // The view's document controller; empty when it is gone.
    std::shared_ptr<DocumentController> GetDocument() const { return controller_.lock(); }
    void SetDocument(std::weak_ptr<DocumentController> controller) {
        controller_ = std::move(controller);
    }

    // Drops the selection and resets the tool state.
    void ResetInteraction() {}
    // Invalidates the whole window without erasing.
    void Redraw() { Refresh(false); }
    // The view's page-layout kind.
    int32_t GetViewType() const { return 1; }

private:
    std::weak_ptr<DocumentController> controller_;
    bool annotationManagersActive_ = false;
};

// Keeps the page-layout kind for the views of the next start.
void SaveViewLayout(int32_t viewType);
