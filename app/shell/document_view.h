#pragma once

#include <wx/window.h>

#include <memory>

class DocumentController;

// The window that shows one document's pages.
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

private:
    std::weak_ptr<DocumentController> controller_;
    bool annotationManagersActive_ = false;
};
