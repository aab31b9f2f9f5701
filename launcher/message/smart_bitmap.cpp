/*
 * Fills one bitmap from PNG bytes or from the toolkit's stock art and draws it with its
 * transparency. A failed load leaves the bitmap invalid, which is the empty state the drawing code
 * checks for. DrawInRect goes through DrawScaled and DrawToGraphics through Draw; both are
 * virtual, so overriding one changes its caller too.
 */
#include "launcher/message/smart_bitmap.h"

#include <wx/artprov.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

SmartBitmap::SmartBitmap(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) {
        return;
    }
    // Images load only through a registered handler. The lookup avoids registering a second one,
    // and wxImage owns the handler it is given.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxMemoryInputStream stream(data, size);
    wxImage image;
    // Quiet: a damaged block leaves the holder empty, with no message box of the toolkit.
    wxLogNull quiet;
    if (image.LoadFile(stream, wxBITMAP_TYPE_PNG) && image.IsOk()) {
        image_ = wxBitmap(image);
    }
}

bool SmartBitmap::SetIcon(int kind) {
    wxArtID art;
    switch (kind) {
        case 1:
            art = wxART_ERROR;
            break;
        case 2:
            art = wxART_WARNING;
            break;
        case 3:
            art = wxART_INFORMATION;
            break;
        case 4:
            art = wxART_QUESTION;
            break;
        default:
            image_ = wxBitmap();
            return false;
    }
    image_ = wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX, wxSize(32, 32));
    return image_.IsOk();
}

void SmartBitmap::DrawInRect(wxDC& dc, const wxRect& rect) const {
    DrawScaled(dc, rect.GetTopLeft(), rect.GetSize());
}

void SmartBitmap::DrawPart(wxDC& dc, const wxRect& source, const wxPoint& at) const {
    if (IsEmpty()) {
        return;
    }
    // GetSubBitmap needs a rectangle inside the bitmap: in a 32 by 32 image, a 20 by 20 source at
    // (20, 20) is cut to 12 by 12.
    wxRect inside = source.Intersect(wxRect(0, 0, GetWidth(), GetHeight()));
    if (inside.IsEmpty()) {
        return;
    }
    dc.DrawBitmap(image_.GetSubBitmap(inside), at, true);
}

void SmartBitmap::DrawScaled(wxDC& dc, const wxPoint& at, const wxSize& size) const {
    // Scaling needs a positive width and height, so an empty target draws nothing.
    if (IsEmpty() || size.x <= 0 || size.y <= 0) {
        return;
    }
    wxImage scaled = image_.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(scaled), at, true);
}

void SmartBitmap::Draw(wxDC& dc, const wxPoint& at) const {
    if (!IsEmpty()) {
        dc.DrawBitmap(image_, at, true);
    }
}

void SmartBitmap::DrawToGraphics(wxDC& dc) const {
    Draw(dc, wxPoint(0, 0));
}
