#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class wxDC;

namespace Graphics {
class Surface;
}

// One picture of the GUI: decoded from the program's compiled-in resources, a file or a block of
// memory (PNG, JPEG, GIF, BMP or TIFF), or a system icon of the desktop theme. Empty by default;
// every load lets the previous picture go first, and a failed load leaves the holder empty.
class SmartBitmap {
public:
    // The system icon identifiers.
    static constexpr int kIconHand = 32513;         // error
    static constexpr int kIconQuestion = 32514;     // question
    static constexpr int kIconExclamation = 32515;  // warning
    static constexpr int kIconAsterisk = 32516;     // information

    SmartBitmap() = default;
    explicit SmartBitmap(const wxString& path);
    SmartBitmap(std::u16string_view name, std::u16string_view type);
    SmartBitmap(uint32_t id, std::u16string_view type);
    // A copy holds its own copy of the picture, never the icon.
    SmartBitmap(const SmartBitmap& other);
    SmartBitmap& operator=(const SmartBitmap& other);
    ~SmartBitmap() = default;

    void Release();
    bool LoadFromFile(const wxString& path);
    bool LoadFromMemory(const void* data, size_t size);
    // A resource of the program by name or number and type ("PNG"); false when it is missing or
    // empty.
    bool LoadResource(std::u16string_view name, std::u16string_view type);
    bool LoadResource(uint32_t id, std::u16string_view type);
    // One of the system icons above at its message-box size; false and empty for another id or
    // when the theme has no such icon. The icon replaces the picture and is kept beside it.
    bool LoadStockIcon(int id);

    bool IsEmpty() const { return !image_ || !image_->IsOk(); }
    bool HasIcon() const { return icon_.IsOk(); }
    int GetWidth() const { return IsEmpty() ? 0 : image_->GetWidth(); }
    int GetHeight() const { return IsEmpty() ? 0 : image_->GetHeight(); }
    wxSize GetSize() const { return wxSize(GetWidth(), GetHeight()); }
    // The decoded picture (owned by the holder); null when empty.
    const wxImage* GetBitmap() const { return IsEmpty() ? nullptr : image_.get(); }
    // A new bitmap of the picture over transparent black, the caller's own; invalid when empty.
    wxBitmap GetHBITMAP() const;

    // Scaled into the rectangle.
    void Draw(const wxRect& rectangle, wxDC* dc) const;
    // The part of the picture inside the source rectangle, unscaled, its top left at (x, y).
    void Draw(int x, int y, const wxRect& source, wxDC* dc) const;
    // The icon stretched to the size when there is one, else the picture scaled to it.
    void Draw(int x, int y, int width, int height, wxDC* dc) const;
    // The icon at (x, y) when there is one, else the picture at its own size.
    void Draw(int x, int y, wxDC* dc) const;
    // The picture at the surface's origin at its own size.
    void Draw(Graphics::Surface& surface) const;
    // The part of the picture inside the source rectangle, unscaled, at the surface's origin.
    void Draw(Graphics::Surface& surface, const wxRect& source) const;

private:
    bool Take(wxImage image);

    std::unique_ptr<wxImage> image_;
    wxBitmap icon_;
};
