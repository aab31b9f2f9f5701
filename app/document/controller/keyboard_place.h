#pragma once

// The window first: the weak reference needs what it declares.
#include <wx/window.h>

#include <wx/weakref.h>

#include <cstdint>
#include <memory>

class DocumentView;

namespace Core {
class WidgetAnnotation;
}  // namespace Core

// Where the keys go: the window that has the keyboard and, in a document view, the form field
// being typed into with its caret and selection. A command that takes the keys away while it
// runs (a save commits the field and shows its progress window) gives them back there, so that
// typing goes on where it was. GUI thread only.
class KeyboardPlace {
public:
    // Where the keys are now; with a view, its focused form field too.
    static KeyboardPlace Here(DocumentView* view = nullptr);

    // The keyboard back to the window when it is still shown and the keys went elsewhere, its
    // top-level window raised; the field, while the view still shows it, focused again with
    // the caret and selection it had (within its text as it is now).
    void GiveBack() const;

private:
    wxWeakRef<wxWindow> window_;
    // The view, a window that may go while the place is kept.
    wxWeakRef<wxWindow> view_;
    std::weak_ptr<Core::WidgetAnnotation> field_;
    uint32_t caret_ = 0;
    uint32_t anchor_ = 0;
};
