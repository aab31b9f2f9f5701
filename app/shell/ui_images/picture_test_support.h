#pragma once

// Test support: small pictures made with the toolkit, as PNG bytes and as canvases drawn on.

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <functional>
#include <vector>

namespace PictureTesting {

// The picture as the toolkit writes it in a PNG.
inline std::vector<unsigned char> PngOf(const wxImage& image) {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<unsigned char> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A 4 x 2 picture with a colour of its own in every pixel.
inline std::vector<unsigned char> FourByTwoPng() {
    wxImage image(4, 2);
    for (int x = 0; x < 4; ++x) {
        image.SetRGB(x, 0, static_cast<unsigned char>(10 + 60 * x), 20, 30);
        image.SetRGB(x, 1, 40, static_cast<unsigned char>(50 + 60 * x), 60);
    }
    return PngOf(image);
}

inline wxColour PixelAt(const wxBitmap& bitmap, int x, int y) {
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A white canvas of the size with the drawing on it.
inline wxBitmap Canvas(const std::function<void(wxDC&)>& draw, int width = 12, int height = 8) {
    wxBitmap canvas(width, height, 24);
    wxMemoryDC dc(canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    draw(dc);
    dc.SelectObject(wxNullBitmap);
    return canvas;
}

}  // namespace PictureTesting
