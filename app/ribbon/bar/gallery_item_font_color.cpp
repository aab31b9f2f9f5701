/*
 * Computes the colours of the font colour gallery, wraps them in swatch items and draws those
 * items. The two Add functions produce colour references, through TintColor and ShadeColor for the
 * lower theme rows, and hand the new items over to the collection. The gap flags given at
 * construction decide both the height of a swatch and which horizontal edges it draws. Swatches
 * stacked without gaps therefore join into one framed strip.
 */
#include "app/ribbon/bar/gallery_item_font_color.h"

#include <wx/dc.h>

namespace {

// Channels must lie in 0 to 255: nothing is masked, so a larger value would spill into the next
// channel. For example (192, 80, 77) gives 0x4D50C0.
uint32_t Reference(int red, int green, int blue) {
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue) << 16;
}

// Each channel through the mapping, truncated toward zero.
template <typename Map>
uint32_t PerChannel(uint32_t color, Map map) {
    uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        const double channel = static_cast<double>(color >> shift & 0xFF);
        // The mapped value is neither clamped nor masked, so the mapping has to stay within 0 to
        // 255; the tint and the shade do so for percentages from 0 to 100.
        result |= static_cast<uint32_t>(static_cast<int>(map(channel))) << shift;
    }
    return result;
}

wxColour ColourOf(uint32_t reference) {
    return wxColour(reference & 0xFF, reference >> 8 & 0xFF, reference >> 16 & 0xFF);
}

struct Standard {
    const char* name;
    int red;
    int green;
    int blue;
};

constexpr Standard kStandardColors[] = {
    {"Dark Red", 192, 0, 0},       {"Red", 255, 0, 0},
    {"Orange", 255, 192, 0},       {"Yellow", 255, 255, 0},
    {"Light Green", 146, 208, 80}, {"Green", 0, 176, 80},
    {"Light Blue", 0, 176, 240},   {"Blue", 0, 112, 192},
    {"Dark Blue", 0, 32, 96},      {"Purple", 112, 48, 160},
};

}  // namespace

// At 100 percent the colour is unchanged and at 0 it is white. A channel of 31 at 20 percent gives
// 255 - 0.2 x 224 = 210.2, stored as 210.
uint32_t TintColor(uint32_t color, int percent) {
    const double x = percent * 0.01;
    return PerChannel(color, [x](double c) { return 255.0 - x * (255.0 - c); });
}

// At 100 percent the colour is unchanged and at 0 it is black. A channel of 73 at 75 percent gives
// 54.75, stored as 54.
uint32_t ShadeColor(uint32_t color, int percent) {
    const double x = percent * 0.01;
    return PerChannel(color, [x](double c) { return x * c; });
}

// The table is static, so the returned pointer stays valid after the call; indices 0 to 7 may be
// read.
const uint32_t* ThemeColors(int) {
    static const uint32_t theme[] = {
        Reference(31, 73, 125),  Reference(238, 236, 225), Reference(79, 129, 189),
        Reference(192, 80, 77),  Reference(155, 187, 89),  Reference(128, 100, 162),
        Reference(75, 172, 198), Reference(247, 150, 70),
    };
    return theme;
}

// The last base argument is the colour with red and blue exchanged: the reference 0x0000C0, a dark
// red, becomes 0xC00000.
CGallery_Item_Font_Color::CGallery_Item_Font_Color(uint32_t color, const wxString& name,
                                                   bool topGap, bool bottomGap)
    : GalleryItem(Kind::Colour, color & 0xFFFFFFu, name,
                  static_cast<int>((color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF))),
      topGap_(topGap),
      bottomGap_(bottomGap) {
    tooltip = name;
}

wxSize CGallery_Item_Font_Color::GetSize() const {
    return wxSize(17, 17 - (topGap_ ? 0 : 2) - (bottomGap_ ? 0 : 2));
}

void CGallery_Item_Font_Color::Draw(wxDC& dc, const wxRect& rectangle, const State& state,
                                    const CommandImages*) const {
    // Two pixels are left free at both sides and in each gap, so a swatch drawn at its own size
    // has a 13 by 13 coloured area whichever gaps it has.
    wxRect r(rectangle.x + 2, rectangle.y, rectangle.width - 4, rectangle.height);
    if (topGap_) {
        r.y += 2;
        r.height -= 2;
    }
    if (bottomGap_)
        r.height -= 2;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ColourOf(id)));
    dc.DrawRectangle(r);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The highlight replaces the grey frame altogether, hence the early return. When a swatch is
    // both selected and checked, the selected colour wins.
    if (state.selected || state.checked) {
        dc.SetPen(wxPen(state.selected ? wxColour(242, 148, 54) : wxColour(239, 72, 16)));
        dc.DrawRectangle(r);
        dc.SetPen(wxPen(wxColour(255, 226, 148)));
        dc.DrawRectangle(r.Deflate(1, 1));
        return;
    }
    dc.SetPen(wxPen(wxColour(197, 197, 197)));
    // Horizontal edges are drawn only beside a gap, which leaves no line between the joined
    // swatches of a strip. The extra pixel at the line ends is needed because DrawLine leaves out
    // its end point.
    if (topGap_)
        dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetTop());
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetLeft(), r.GetBottom() + 1);
    dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom() + 1);
    if (bottomGap_)
        dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetRight() + 1, r.GetBottom());
}

void AddStandardColorItems(GalleryItems& items) {
    for (const Standard& color : kStandardColors)
        items.Add(std::make_unique<CGallery_Item_Font_Color>(
            Reference(color.red, color.green, color.blue), wxString::FromUTF8(color.name), true,
            true));
}

void AddThemeColorItems(GalleryItems& items, int theme) {
    const uint32_t* colors = ThemeColors(theme);
    const uint32_t white = Reference(255, 255, 255);
    const uint32_t black = 0;
    // One grid row: whiteShade and blackTint are the percentages for the first two columns,
    // percent is the one for the theme colours, and tint picks TintColor over ShadeColor for them.
    struct Row {
        int whiteShade;
        int blackTint;
        bool tint;
        int percent;
        bool topGap;
        bool bottomGap;
    };
    // Row 0 as it is; rows 1 to 5 the tints and shades, one framed block.
    constexpr Row kRows[] = {
        {100, 100, true, 100, true, true}, {90, 50, true, 20, true, false},
        {80, 60, true, 40, false, false},  {70, 70, true, 60, false, false},
        {60, 80, false, 75, false, false}, {50, 90, false, 50, false, true},
    };
    for (size_t r = 0; r < std::size(kRows); ++r) {
        const Row& row = kRows[r];
        auto add = [&](uint32_t color) {
            items.Add(std::make_unique<CGallery_Item_Font_Color>(color, wxString(), row.topGap,
                                                                 row.bottomGap));
        };
        if (r == 0) {
            add(white);
            add(black);
        } else {
            // White can only be shaded and black only tinted, since the opposite operation would
            // leave them as they are. Row 1 gives 229 per channel for white at 90 and 127 for
            // black at 50.
            add(ShadeColor(white, row.whiteShade));
            add(TintColor(black, row.blackTint));
        }
        // Theme colour j lands in column j + 2, after white and black; the order of adding is the
        // only thing that fixes a swatch's place in the grid.
        for (int j = 0; j < 8; ++j)
            add(r == 0     ? colors[j]
                : row.tint ? TintColor(colors[j], row.percent)
                           : ShadeColor(colors[j], row.percent));
    }
}
