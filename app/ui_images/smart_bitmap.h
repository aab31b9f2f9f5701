#pragma once

#include <wx/bitmap.h>

class wxDC;

// An image of the GUI: a system icon (from the desktop theme) or a picture; empty by default.
class SmartBitmap {
public:
    // The system icon identifiers.
    static constexpr int kIconHand = 32513;         // error
    static constexpr int kIconQuestion = 32514;     // question
    static constexpr int kIconExclamation = 32515;  // warning
    static constexpr int kIconAsterisk = 32516;     // information

    SmartBitmap() = default;

    // Loads the system icon at its usual message-box size; false and empty when the identifier
    // is none of the above or the theme has no such icon.
    bool LoadSystemIcon(int id);

    bool IsEmpty() const { return !bitmap_.IsOk(); }
    int GetWidth() const { return IsEmpty() ? 0 : bitmap_.GetWidth(); }
    int GetHeight() const { return IsEmpty() ? 0 : bitmap_.GetHeight(); }

    // Draws the image at its own size; nothing without a device context or image.
    void Draw(int x, int y, wxDC* dc) const;

private:
    wxBitmap bitmap_;
};
