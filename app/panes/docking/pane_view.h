#pragma once

#include <wx/window.h>

// The window of a pane whose content is one control: the subclass makes the control in
// CreateContent, and the control fills the pane view's client area at every size. The window is
// made hidden, a child of the given parent (the main frame: a view that no pane shows waits
// there), until a pane shows it.
class PaneView : public wxWindow {
public:
    PaneView() = default;
    ~PaneView() override = default;

    // Makes the window and its content; false when the window cannot be made (then there is
    // no content either).
    bool Create(wxWindow* parent);
    // The content control, null before Create or when the subclass made none.
    wxWindow* GetContent() const noexcept { return content_; }

protected:
    // Makes the content as a child of this window; null for none.
    virtual wxWindow* CreateContent() = 0;

private:
    void OnSize(wxSizeEvent& event);

    wxWindow* content_ = nullptr;
};
