#pragma once

#include <cstdint>

#include <wx/bitmap.h>

class wxWindow;

// The overlays' compiled-in pictures and the look of their controls.
class OverlayPictures {
public:
    // The "png" resource as a bitmap with its alpha; invalid when it is missing.
    static wxBitmap Load(uint32_t id);
    // Light text on the bars' dark panel colour.
    static void StyleControl(wxWindow& control);
};
