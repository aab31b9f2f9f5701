#pragma once

#include <wx/window.h>

// The window that shows one document's pages.
class DocumentView : public wxWindow {
public:
    using wxWindow::wxWindow;
};
