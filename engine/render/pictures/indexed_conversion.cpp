/*
 * An Indexed image is split into index bytes and a palette. The indices go straight into the
 * caller's rows, held down to the last palette entry; the lookup table is then run through the
 * general colour conversion as a one-row picture. The input checks come first, so a refused image
 * leaves the destination untouched.
 */
#include "engine/render/pictures/indexed_conversion.h"

#include <algorithm>
#include <vector>

#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_indexed.h"
#include "engine/render/graphics/image.h"
#include "engine/render/images/image1.h"
#include "engine/render/images/image_conversion.h"

namespace Core {

std::shared_ptr<Graphics::Palette> ConvertIndexed(Image1& image, uint8_t* destination,
                                                  size_t stride) {
    auto* indexed = dynamic_cast<ColorSpaceIndexed*>(image.GetColorSpace().get());
    const auto width = static_cast<size_t>(image.GetWidth());
    // Only the stride can be checked here; the caller must provide stride bytes for each row of
    // the image.
    if (indexed == nullptr || destination == nullptr || stride < width || image.GetDataSize() < 0 ||
        indexed->GetHighestIndex() < 0) {
        return nullptr;
    }
    // An 8-bit index addresses at most 256 entries, whatever hival claims.
    const int32_t size = std::min(indexed->GetHighestIndex() + 1, 256);
    // With highest index 3 the size is 4, and a sample of 9 is written as 3, so no pixel points
    // past the palette.
    const auto highest = static_cast<uint32_t>(size - 1);
    const uint8_t* samples = image.GetData(Image1::kRead);
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* row = samples + static_cast<size_t>(y) * image.GetRowBytes();
        uint8_t* target = destination + static_cast<size_t>(y) * stride;
        for (size_t x = 0; x < width; ++x) {
            target[x] = static_cast<uint8_t>(std::min(image.ReadSample(row, x), highest));
        }
    }

    // The lookup table as a one-row image of the base space, converted like any image.
    std::vector<uint32_t> entries(static_cast<size_t>(size), 0xFF000000u);
    const std::shared_ptr<ColorSpace>& base = indexed->GetBase();
    // Without a usable base space the entries stay opaque black, and the palette still matches the
    // indices.
    if (base && base->GetComponentCount() > 0) {
        Image1 table(size, 1, 8, base, {}, image.GetRenderingIntent());
        const std::vector<uint8_t>& lookup = indexed->GetLookupTable();
        table.FillSamples(lookup);
        std::vector<uint8_t> bgra(entries.size() * 4, 0);
        for (size_t i = 0; i < entries.size(); ++i) {
            bgra[i * 4 + 3] = 255;
        }
        ConvertToRGB(table, bgra.data(), bgra.size(), true, true);
        for (size_t i = 0; i < entries.size(); ++i) {
            const uint8_t* p = &bgra[i * 4];
            // The bytes lie as blue, green, red, alpha: 30, 20, 10, 255 becomes 0xFF0A141E.
            entries[i] =
                (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        }
    }
    return std::make_shared<Graphics::Palette>(std::move(entries));
}

}  // namespace Core
