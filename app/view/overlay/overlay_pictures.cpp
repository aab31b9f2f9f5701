/*
 * Loads PNG resources as bitmaps and gives overlay controls their fixed dark colours, through two
 * independent static helpers.
 */
#include "app/view/overlay/overlay_pictures.h"

#include <wx/window.h>

#include "app/shell/ui_images/smart_bitmap.h"

wxBitmap OverlayPictures::Load(uint32_t id) {
    return SmartBitmap(id, u"PNG").GetHBITMAP();
}

void OverlayPictures::StyleControl(wxWindow& control) {
    control.SetBackgroundColour(wxColour(0x30, 0x33, 0x38));
    control.SetForegroundColour(wxColour(0xf0, 0xf0, 0xf0));
}
