/*
 * Holds one bitmap that LoadSystemIcon() fills from the toolkit's art provider and Draw() paints.
 */
#include "app/ui_images/smart_bitmap.h"

#include <wx/artprov.h>
#include <wx/dc.h>

bool SmartBitmap::LoadSystemIcon(int id) {
    // Cleared first, so a failed load leaves the image empty instead of keeping the previous icon.
    bitmap_ = wxBitmap();
    wxArtID art;
    switch (id) {
        case kIconHand:
            art = wxART_ERROR;
            break;
        case kIconQuestion:
            art = wxART_QUESTION;
            break;
        case kIconExclamation:
            art = wxART_WARNING;
            break;
        case kIconAsterisk:
            art = wxART_INFORMATION;
            break;
        default:
            return false;
    }
    bitmap_ = wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX, wxSize(32, 32));
    return bitmap_.IsOk();
}

void SmartBitmap::Draw(int x, int y, wxDC* dc) const {
    if (dc == nullptr || IsEmpty()) {
        return;
    }
    // The last argument keeps the transparent parts see-through.
    dc->DrawBitmap(bitmap_, x, y, true);
}
