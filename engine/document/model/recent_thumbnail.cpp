/*
 * Renders the first page of a document into a small PNG and derives the file name for it from a
 * hash of the document's path. Write takes the picture size from FittedSize, draws through a
 * surface onto an image and encodes that image. Naming is separate: the caller of Write passes the
 * finished file path. Exceptions raised while drawing or encoding end up as text in `error`.
 */
#include "engine/document/model/recent_thumbnail.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/document/model/document.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/graphics/image_encoders.h"
#include "platform/utf8/utf8.h"

namespace Core {

uint32_t RecentThumbnail::PathHash(std::u16string_view path) {
    uint32_t hash = 2166136261u;
    for (const char16_t unit : path) {
        // Multiplying before the XOR is what makes this FNV-1; the other order gives different
        // names. The product wraps modulo 2^32.
        hash = (hash * 16777619u) ^ static_cast<uint32_t>(unit);
    }
    return hash;
}

std::string RecentThumbnail::FileName(const std::filesystem::path& path) {
    return std::to_string(PathHash(Platform::Utf8::Decode(path.string())));
}

Math::Size RecentThumbnail::FittedSize(Math::Size page) {
    // Written as a negation so that a NaN side is turned away too.
    if (!(page.width > 0.0f && page.height > 0.0f)) {
        return {};
    }
    // The smaller ratio wins so that both sides fit: 816 x 1056 gives min(0.245, 0.142), hence 116
    // x 150. Small pages are enlarged.
    const float scale = std::min(kWidth / page.width, kHeight / page.height);
    return {std::round(page.width * scale), std::round(page.height * scale)};
}

bool RecentThumbnail::Write(Document& document, const std::filesystem::path& file,
                            std::string& error) {
    if (document.GetPageCount() == 0) {
        error = "the document has no page";
        return false;
    }
    const Math::Size page = document.GetPageSize(0);
    const Math::Size size = FittedSize(page);
    // A very long strip can round to nothing: 10000 x 10 fits as 200 x 0.2, whose height becomes
    // 0.
    if (!(size.width >= 1.0f && size.height >= 1.0f)) {
        error = "the first page is empty";
        return false;
    }
    try {
        Graphics::CairoImage image(static_cast<uint32_t>(size.width),
                                   static_cast<uint32_t>(size.height),
                                   Graphics::kImageFormatArgb32);
        {
            // The inner block destroys the surface before the image is encoded.
            Graphics::CairoSurface surface(image);
            surface.Clear(0xFFFFFFFFu);
            // The zoom is a percentage, taken from the rounded width: 116 / 816 * 100 is about
            // 14.2.
            const float zoom = size.width / page.width * 100.0f;
            document.Draw(0, surface, zoom, 0.0f, Math::Matrix());
        }
        // PNG whatever the name: the thumbnail's file has no extension.
        const cairo_status_t status =
            Graphics::EncodeImage(*image.GetBitmap(), Graphics::ImageFileType::Png, file);
        if (status != CAIRO_STATUS_SUCCESS) {
            error = std::string("the file cannot be written: ") + cairo_status_to_string(status);
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace Core
