#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <cstddef>
#include <cstdint>

class wxDC;

// An image for drawing: a system icon, or a PNG built into the program. An empty holder draws
// nothing.
class SmartBitmap {
public:
    SmartBitmap() = default;
    // A PNG image from the bytes of a built-in block; empty when they are no readable PNG.
    SmartBitmap(const uint8_t* data, size_t size);
    virtual ~SmartBitmap() = default;

    // The system icon of a message kind: 1 error, 2 warning, 3 information, 4 question. False,
    // and the holder empty, for any other kind or when the theme has no such icon.
    bool SetIcon(int kind);

    bool IsEmpty() const { return !image_.IsOk(); }
    int GetWidth() const { return IsEmpty() ? 0 : image_.GetWidth(); }
    int GetHeight() const { return IsEmpty() ? 0 : image_.GetHeight(); }
    const wxBitmap& GetBitmap() const { return image_; }

    virtual void DrawInRect(wxDC& dc, const wxRect& rect) const;
    // The part of the image in `source` (pixels) at the point.
    virtual void DrawPart(wxDC& dc, const wxRect& source, const wxPoint& at) const;
    virtual void DrawScaled(wxDC& dc, const wxPoint& at, const wxSize& size) const;
    // At natural size.
    virtual void Draw(wxDC& dc, const wxPoint& at) const;
    virtual void DrawToGraphics(wxDC& dc) const;

private:
    wxBitmap image_;
};
