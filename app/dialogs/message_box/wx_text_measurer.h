/*
 * Adapts a wxDC to the measuring and painting interfaces of the message markup code. Both classes
 * keep a reference to the context, so it must outlive them, and measuring follows whatever font
 * the context holds at the time.
 */
#pragma once

#include <wx/dc.h>

#include "app/dialogs/message_markup/text_measurer.h"
#include "app/dialogs/skin_dialog/wx_strings.h"

namespace Message {

// Measures in the font selected into the device context.
class WxTextMeasurer : public TextMeasurer {
public:
    explicit WxTextMeasurer(wxDC& dc) : dc_(dc) {}
    SIZE Measure(std::u16string_view text) override {
        if (text == u"\n") {
            return SIZE{0, dc_.GetCharHeight()};
        }
        wxCoord width = 0;
        wxCoord height = 0;
        dc_.GetTextExtent(ToWxString(text), &width, &height);
        // Never less than a character's height, so an empty text still takes up a full line.
        return SIZE{width, std::max<int32_t>(height, dc_.GetCharHeight())};
    }

private:
    wxDC& dc_;
};

// Draws with the device context's font, offset to the text rectangle.
class WxTextPainter : public TextPainter {
public:
    WxTextPainter(wxDC& dc, wxPoint offset) : dc_(dc), offset_(offset), font_(dc.GetFont()) {}
    void DrawText(std::u16string_view text, int32_t x, int32_t y) override {
        dc_.DrawText(ToWxString(text), offset_.x + x, offset_.y + y);
    }
    void SetUnderlined(bool underlined) override {
        // Works on a copy of the font saved at construction, so only the underline differs between
        // calls.
        wxFont font = font_;
        font.SetUnderlined(underlined);
        dc_.SetFont(font);
    }

private:
    wxDC& dc_;
    wxPoint offset_;
    wxFont font_;
};

}  // namespace Message
