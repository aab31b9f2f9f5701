#pragma once

#include <wx/gdicmn.h>

#include <utility>

// A control made as usual but not measured while it is made. The toolkit's size request of a
// new control works out its style and again those of the controls made before it beside it;
// a window's sizers measure every control once the window holds them all.
template <class Control>
class Unmeasured : public Control {
public:
    // Measured from now on.
    void Made() {
        made_ = true;
        Control::InvalidateBestSize();
    }

protected:
    wxSize DoGetBestClientSize() const override {
        return made_ ? Control::DoGetBestClientSize() : wxDefaultSize;
    }
    wxSize DoGetBestSize() const override {
        return made_ ? Control::DoGetBestSize() : wxSize(1, 1);
    }

private:
    bool made_ = false;
};

// A control that is measured only once it is told it holds what it shows.
template <class Control, class... Args>
Control* MakeUnmeasured(Args&&... args) {
    auto* control = new Unmeasured<Control>();
    control->Create(std::forward<Args>(args)...);
    return control;
}

// A control measured from the next size request on, not while it is made.
template <class Control, class... Args>
Control* MakeControl(Args&&... args) {
    Control* control = MakeUnmeasured<Control>(std::forward<Args>(args)...);
    static_cast<Unmeasured<Control>*>(control)->Made();
    return control;
}
