/*
 * Stores bitmaps by command and exact pixel size, and fills that store from toolbar resources.
 * LoadToolbarImages decodes a PNG strip, reads the table with the same number and hands one
 * cut-out per command to Add. Lookups do not scale: another size counts as absent.
 */
#include "app/shell/ui_images/command_images.h"

#include <string>

#include <wx/image.h>
#include <wx/mstream.h>

#include "common/resources/resource_helpers.h"

CommandImages& CommandImages::Global() {
    static CommandImages images;
    return images;
}

void CommandImages::Add(uint32_t command, const wxBitmap& image) {
    if (!image.IsOk())
        return;
    // The size comes from the bitmap itself; a later image of the same command and size replaces
    // the earlier one.
    images_[Key{command, image.GetWidth(), image.GetHeight()}] = image;
}

wxBitmap CommandImages::Get(uint32_t command, int width, int height) const {
    const auto found = images_.find(Key{command, width, height});
    return found == images_.end() ? wxBitmap() : found->second;
}

wxBitmap CommandImages::GetOrBlank(uint32_t command, int width, int height) const {
    wxBitmap image = Get(command, width, height);
    if (image.IsOk())
        return image;
    wxImage blank(width, height);
    // Alpha starts out opaque, so the loop has to clear it pixel by pixel.
    blank.InitAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            blank.SetAlpha(x, y, 0);
    }
    return wxBitmap(blank);
}

bool CommandImages::Has(uint32_t command, int width, int height) const {
    return images_.count(Key{command, width, height}) != 0;
}

namespace {

wxImage DecodePng(const std::u16string& name) {
    uint32_t size = 0;
    const void* data = ResourceHelpers::LoadResource(name, u"PNG", size);
    if (data == nullptr || size == 0)
        return wxImage();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(data, size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
        return wxImage();
    return image;
}

}  // namespace

bool LoadToolbarImages(CommandImages& images, uint32_t number) {
    std::u16string name;
    for (char c : std::to_string(number))
        name.push_back(static_cast<char16_t>(c));
    const wxImage strip = DecodePng(name);
    if (!strip.IsOk())
        return false;

    uint32_t size = 0;
    const auto* table =
        static_cast<const uint8_t*>(ResourceHelpers::LoadResource(name, u"TOOLBAR", size));
    // The header is four 16-bit words, 8 bytes; anything shorter counts as no table.
    if (table == nullptr || size < 8) {
        images.Add(number, wxBitmap(strip));
        return true;
    }
    // Words are stored low byte first: the bytes 10 00 (hex) read as 16.
    auto word = [table](uint32_t n) {
        return static_cast<uint32_t>(table[2 * n] | (table[2 * n + 1] << 8));
    };
    const int width = static_cast<int>(word(1));
    const int height = static_cast<int>(word(2));
    const uint32_t count = word(3);
    // The table must hold its commands too: three of them need 8 + 6 = 14 bytes.
    if (width <= 0 || height <= 0 || 8 + 2 * count > size || strip.GetHeight() < height)
        return false;
    bool registered = false;
    int column = 0;
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t command = word(4 + n);
        if (command == 0)
            continue;  // A separator takes no image of the strip.
        // A strip 40 wide holds two images of 16; a third would need 48, so the remaining commands
        // get none.
        if ((column + 1) * width > strip.GetWidth())
            break;
        images.Add(command, wxBitmap(strip.GetSubImage(wxRect(column * width, 0, width, height))));
        // Only real commands advance: in the list 5, 0, 7 the command 7 takes column 1.
        ++column;
        registered = true;
    }
    return registered;
}
