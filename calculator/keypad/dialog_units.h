#pragma once

#include <wx/font.h>
#include <wx/window.h>

// Lays a dialog out in dialog units of the templates' font, "MS Sans Serif" 8.
namespace TillCalc {

wxFont TemplateFont();

class DialogUnits {
public:
    // Sets the window's font and its client size in dialog units.
    DialogUnits(wxWindow* window, wxSize clientUnits);
    void Place(wxWindow* control, int x, int y, int width, int height) const;
    wxPoint Point(int x, int y) const { return window_->ConvertDialogToPixels(wxPoint(x, y)); }
    wxSize Size(int width, int height) const {
        return window_->ConvertDialogToPixels(wxSize(width, height));
    }

private:
    wxWindow* window_;
};

}  // namespace TillCalc
