/*
 * Converts a dialog's size and its controls' places to pixels. The font is set first, because a
 * dialog unit is measured from the window's font.
 */
#include "calculator/keypad/dialog_units.h"

namespace TillCalc {

wxFont TemplateFont() {
    return wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS).FaceName("MS Sans Serif"));
}

DialogUnits::DialogUnits(wxWindow* window, wxSize clientUnits) : window_(window) {
    window_->SetFont(TemplateFont());
    window_->SetClientSize(window_->ConvertDialogToPixels(clientUnits));
}

void DialogUnits::Place(wxWindow* control, int x, int y, int width, int height) const {
    control->SetSize(wxRect(Point(x, y), Size(width, height)));
}

}  // namespace TillCalc
