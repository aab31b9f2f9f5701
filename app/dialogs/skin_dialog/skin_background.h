#pragma once

#include <wx/bitmap.h>
#include <wx/brush.h>

#include <memory>

class wxDC;

// The painted background of a skinned window: drawn once per size into a bitmap, then copied on
// every paint. Child panels copy the part of their parent's bitmap that lies under them.
class SkinBackground {
public:
    virtual ~SkinBackground() = default;

    // Paints the background for the size into a new bitmap and makes the brush from it.
    void RebuildBackground(const wxSize& size);

    // Paints the background; the base fills with the window's theme colour.
    virtual void OnDrawBackground(wxDC& dc) = 0;

    const wxBitmap& GetBackgroundBitmap() const { return background_; }
    const std::shared_ptr<wxBrush>& GetBackgroundBrush() const { return brush_; }

protected:
    // Copies the bitmap to the device context at the origin.
    void PaintBackground(wxDC& dc) const;

private:
    wxBitmap background_;
    std::shared_ptr<wxBrush> brush_;
};
