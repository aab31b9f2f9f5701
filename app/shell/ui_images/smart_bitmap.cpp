/*
 * Decodes pictures into one owned wxImage and paints it on a wxDC or a Graphics::Surface. The
 * file, memory and resource loaders release the old picture first, and a resource's bytes go on
 * through LoadFromMemory. A successful decode ends in Take, which stores the image. LoadStockIcon
 * also keeps the theme's bitmap in icon_, which the wxDC draws at a point or to a width and height
 * prefer; the other draws and GetHBITMAP use the image alone.
 */
#include "app/shell/ui_images/smart_bitmap.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/artprov.h>
#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "common/resources/resource_helpers.h"
#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/surface.h"

namespace {

// The toolkit decodes through the handlers it was given; the formats a picture of the program
// may come in.
void EnsureHandlers() {
    // The static runs the lambda on the first call only. Each handler is looked up before it is
    // added, since other code, such as the toolkit's start, may have registered it; wxImage owns
    // the ones passed to it.
    static const bool added = [] {
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
            wxImage::AddHandler(new wxJPEGHandler);
        if (wxImage::FindHandler(wxBITMAP_TYPE_GIF) == nullptr)
            wxImage::AddHandler(new wxGIFHandler);
        if (wxImage::FindHandler(wxBITMAP_TYPE_BMP) == nullptr)
            wxImage::AddHandler(new wxBMPHandler);
        if (wxImage::FindHandler(wxBITMAP_TYPE_TIFF) == nullptr)
            wxImage::AddHandler(new wxTIFFHandler);
        // A program that never starts the toolkit never has it free them; freeing them twice
        // is harmless.
        std::atexit([] { wxImage::CleanUpHandlers(); });
        return true;
    }();
    (void)added;
}

// Resources are looked up by text, so a number becomes its decimal digits: 2605 gives u"2605".
std::u16string NumberName(uint32_t id) {
    std::u16string name;
    for (char c : std::to_string(id))
        name.push_back(static_cast<char16_t>(c));
    return name;
}

void DrawImage(wxDC& dc, const wxImage& image, int x, int y) {
    dc.DrawBitmap(wxBitmap(image), x, y, true);
}

}  // namespace

SmartBitmap::SmartBitmap(const wxString& path) {
    LoadFromFile(path);
}

SmartBitmap::SmartBitmap(std::u16string_view name, std::u16string_view type) {
    LoadResource(name, type);
}

SmartBitmap::SmartBitmap(uint32_t id, std::u16string_view type) {
    LoadResource(id, type);
}

// The members start empty, so the assignment has nothing of an older picture to let go.
SmartBitmap::SmartBitmap(const SmartBitmap& other) {
    *this = other;
}

// The self-test must come first, or Release would drop the very picture to be copied. wxImage
// shares its data between plain copies, hence Copy for pixels of its own. The target's own icon
// goes too.
SmartBitmap& SmartBitmap::operator=(const SmartBitmap& other) {
    if (this == &other)
        return *this;
    Release();
    icon_ = wxBitmap();
    if (!other.IsEmpty())
        image_ = std::make_unique<wxImage>(other.image_->Copy());
    return *this;
}

void SmartBitmap::Release() {
    image_.reset();
}

// Refuses an image that is not valid, so image_ is either null or set from a decoded picture.
bool SmartBitmap::Take(wxImage image) {
    if (!image.IsOk())
        return false;
    image_ = std::make_unique<wxImage>(std::move(image));
    return true;
}

bool SmartBitmap::LoadFromFile(const wxString& path) {
    Release();
    if (!wxFileName::FileExists(path))
        return false;
    EnsureHandlers();
    // Keeps the toolkit from reporting a file it cannot decode; the caller learns of it from the
    // result alone. wxBITMAP_TYPE_ANY tries the registered handlers on the content, which is why
    // they are added first.
    const wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_ANY))
        return false;
    return Take(std::move(image));
}

// The bytes are read in place and need to live only for this call. They must not belong to this
// holder's own picture, which is released before decoding.
bool SmartBitmap::LoadFromMemory(const void* data, size_t size) {
    Release();
    if (data == nullptr || size == 0)
        return false;
    EnsureHandlers();
    const wxLogNull quiet;
    wxMemoryInputStream stream(data, size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY))
        return false;
    return Take(std::move(image));
}

// Finds the bytes and leaves the decoding to LoadFromMemory, which recognises the format from the
// content; the type serves only for the lookup.
bool SmartBitmap::LoadResource(std::u16string_view name, std::u16string_view type) {
    Release();
    uint32_t size = 0;
    const void* data = ResourceHelpers::LoadResource(name, type, size);
    if (data == nullptr || size == 0)
        return false;
    return LoadFromMemory(data, size);
}

bool SmartBitmap::LoadResource(uint32_t id, std::u16string_view type) {
    return LoadResource(NumberName(id), type);
}

bool SmartBitmap::LoadStockIcon(int id) {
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
    const wxBitmap icon = wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX, wxSize(32, 32));
    if (!icon.IsOk())
        return false;
    // The bitmap stays as the theme gave it, for drawing without a conversion, while the image
    // made from it answers for the size and the other draws.
    icon_ = icon;
    image_.reset();
    return Take(icon.ConvertToImage());
}

wxBitmap SmartBitmap::GetHBITMAP() const {
    if (IsEmpty())
        return wxBitmap();
    // Transparent black under the picture: every pixel's colour is the picture's weighted by its
    // own alpha, a pixel without alpha fully opaque.
    wxImage copy = image_->Copy();
    // The alpha must exist before the pointers below are taken. The work is on a deep copy, so the
    // held picture keeps its unweighted colours.
    if (!copy.HasAlpha())
        copy.InitAlpha();
    const int pixels = copy.GetWidth() * copy.GetHeight();
    unsigned char* rgb = copy.GetData();
    const unsigned char* alpha = copy.GetAlpha();
    for (int i = 0; i < pixels; ++i) {
        // Whole-number weighting: a red of 200 at alpha 128 becomes 200 * 128 / 255 = 100.
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = static_cast<unsigned char>(rgb[3 * i + c] * alpha[i] / 255);
    }
    return wxBitmap(copy, 32);
}

// An empty or negative size draws nothing, as the image cannot be scaled to it. This overload
// takes the picture even when there is an icon.
void SmartBitmap::Draw(const wxRect& rectangle, wxDC* dc) const {
    if (dc == nullptr || IsEmpty() || rectangle.width <= 0 || rectangle.height <= 0)
        return;
    DrawImage(*dc, image_->Scale(rectangle.width, rectangle.height, wxIMAGE_QUALITY_HIGH),
              rectangle.x, rectangle.y);
}

void SmartBitmap::Draw(int x, int y, const wxRect& source, wxDC* dc) const {
    if (dc == nullptr || IsEmpty())
        return;
    const wxRect part = source.Intersect(wxRect(0, 0, GetWidth(), GetHeight()));
    if (part.IsEmpty())
        return;
    // When the source starts left of or above the picture, the drawing moves by the part cut off.
    // With source.x = -5 the part begins at 0 and is drawn at x + 5, so pixels stay where the
    // whole rectangle would put them.
    DrawImage(*dc, image_->GetSubImage(part), x + (part.x - source.x), y + (part.y - source.y));
}

void SmartBitmap::Draw(int x, int y, int width, int height, wxDC* dc) const {
    if (dc == nullptr || IsEmpty())
        return;
    // The icon is scaled from its own bitmap; without one the rectangle overload does the scaling
    // and its size checks.
    if (HasIcon()) {
        DrawImage(*dc, icon_.ConvertToImage().Scale(width, height, wxIMAGE_QUALITY_HIGH), x, y);
        return;
    }
    Draw(wxRect(x, y, width, height), dc);
}

void SmartBitmap::Draw(int x, int y, wxDC* dc) const {
    if (dc == nullptr || IsEmpty())
        return;
    if (HasIcon()) {
        dc->DrawBitmap(icon_, x, y, true);
        return;
    }
    DrawImage(*dc, *image_, x, y);
}

void SmartBitmap::Draw(Graphics::Surface& surface) const {
    if (IsEmpty())
        return;
    Draw(surface, wxRect(0, 0, GetWidth(), GetHeight()));
}

void SmartBitmap::Draw(Graphics::Surface& surface, const wxRect& source) const {
    if (IsEmpty())
        return;
    // The source is cut to the picture first, so GetSubImage never gets a rectangle outside it.
    // What is left goes to the surface's origin without the offset that the wxDC overload adds.
    const wxRect part = source.Intersect(wxRect(0, 0, GetWidth(), GetHeight()));
    if (part.IsEmpty())
        return;
    const auto width = static_cast<uint32_t>(part.width);
    const auto height = static_cast<uint32_t>(part.height);
    auto bitmap =
        Graphics::CairoBitmap::Create(width, height, Graphics::CairoBitmap::Layout::Argb32);
    if (!bitmap || !bitmap->IsValid())
        return;
    // The lock gives the bytes from one row to the next and the address of the pixels; without an
    // address there is nothing to write to.
    const Graphics::LockedBits bits = bitmap->Lock(true);
    if (bits.second == nullptr)
        return;
    wxImage picture =
        part == wxRect(0, 0, GetWidth(), GetHeight()) ? *image_ : image_->GetSubImage(part);
    // A mask colour becomes alpha 0 here, as the loop below knows only alpha. The change gives
    // picture data of its own, so the held image keeps its mask, and the pointers are taken
    // afterwards for the same reason.
    if (picture.HasMask() && !picture.HasAlpha())
        picture.InitAlpha();
    const unsigned char* rgb = picture.GetData();
    const unsigned char* alpha = picture.HasAlpha() ? picture.GetAlpha() : nullptr;
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are found by the bitmap's own stride, which may be more than width * 4, while the
        // image's pixels follow each other without gaps.
        auto* row = reinterpret_cast<uint32_t*>(bits.second + y * bits.first);
        for (uint32_t x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const uint32_t a = alpha != nullptr ? alpha[i] : 0xFFu;
            // Packs alpha, red, green and blue from the top byte down, the colour not weighted by
            // alpha: 10, 20, 30 without alpha gives 0xFF0A141E.
            row[x] = a << 24 | static_cast<uint32_t>(rgb[3 * i]) << 16 |
                     static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
        }
    }
    // Writing ends before the bitmap is wrapped in an image and drawn.
    bitmap->Unlock();
    surface.DrawImage(std::make_shared<Graphics::CairoImage>(bitmap));
}
