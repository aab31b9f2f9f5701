#pragma once

#include <functional>

#include <wx/popupwin.h>

class ColorSelector;
class wxButton;

// The drop-down of a colour button: the "Other…" button over the grid of colours. It is made
// once with its button and shown each time the button drops down.
class ColorPopupWindow : public wxPopupTransientWindow {
public:
    explicit ColorPopupWindow(wxWindow* parent);

    ColorSelector* Selector() const noexcept { return selector_; }
    wxButton* OtherButton() const noexcept { return other_; }
    // Shows the drop-down under the window.
    void DropDownUnder(wxWindow* under);

    // The "Other…" button was clicked (the drop-down has closed).
    std::function<void()> onOther;

private:
    ColorSelector* selector_ = nullptr;
    wxButton* other_ = nullptr;
};
