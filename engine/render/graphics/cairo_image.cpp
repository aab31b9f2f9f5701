/*
 * Implements an image as a thin layer over a shared CairoBitmap, translating between image formats
 * and bitmap layouts. Size, resolution, locking and status calls are forwarded to the bitmap, with
 * fixed answers when there is none. Palettes are stored both in the base image and in the bitmap,
 * which needs the entries to turn indices into colours. Saving picks an encoder from the file
 * name.
 */
#include "engine/render/graphics/cairo_image.h"

#include <stdexcept>
#include <string>

#include "engine/render/graphics/image_encoders.h"

namespace Graphics {

namespace {

CairoBitmap::Layout LayoutOf(int32_t format) {
    switch (format) {
        case kImageFormatRgb24:
            return CairoBitmap::Layout::Rgb24;
        case kImageFormatBlackWhite:
        case kImageFormatStencil:
            return CairoBitmap::Layout::Indexed1;
        case kImageFormatGray8:
        case kImageFormatIndexed8:
            return CairoBitmap::Layout::Indexed8;
        // Any format not listed above is stored as 32-bit ARGB.
        default:
            return CairoBitmap::Layout::Argb32;
    }
}

// Not an exact inverse of LayoutOf: two formats can share a layout, so a bitmap made for Gray8
// comes back as Indexed8, and one made for BlackWhite as Stencil.
int32_t FormatOf(const CairoBitmap* bitmap) {
    if (bitmap == nullptr) {
        return 0;
    }
    switch (bitmap->GetLayout()) {
        case CairoBitmap::Layout::Argb32:
            return kImageFormatArgb32;
        case CairoBitmap::Layout::Rgb24:
            return kImageFormatRgb24;
        case CairoBitmap::Layout::Indexed1:
            return kImageFormatStencil;
        case CairoBitmap::Layout::Indexed8:
            return kImageFormatIndexed8;
    }
    return 0;
}

}  // namespace

CairoImage::CairoImage(uint32_t width, uint32_t height, int32_t format)
    : Image(format), bitmap_(CairoBitmap::Create(width, height, LayoutOf(format))) {
    switch (format) {
        case kImageFormatBlackWhite:
        case kImageFormatStencil:
            SetPalette(Palette::BlackWhite());
            break;
        case kImageFormatGray8:
        case kImageFormatIndexed8:
            SetPalette(Palette::GrayRamp());
            break;
        default:
            break;
    }
}

// The base is initialised before bitmap_, so the format is read before the pointer is moved from.
// The bitmap keeps the palette it already has.
CairoImage::CairoImage(std::shared_ptr<CairoBitmap> bitmap)
    : Image(FormatOf(bitmap.get())), bitmap_(std::move(bitmap)) {}

void CairoImage::SetPalette(std::shared_ptr<Palette> palette) {
    Image::SetPalette(palette);
    // With a null or empty palette the bitmap keeps its earlier colours, although the base image
    // has taken the new value.
    if (bitmap_ && palette && palette->GetCount() > 0) {
        bitmap_->SetPalette(palette->GetEntries(), palette->GetCount());
    }
}

uint32_t CairoImage::GetWidth() const {
    return bitmap_ ? bitmap_->Width() : 0;
}

uint32_t CairoImage::GetHeight() const {
    return bitmap_ ? bitmap_->Height() : 0;
}

void CairoImage::SetResolution(float dpiX, float dpiY) {
    if (bitmap_) {
        bitmap_->SetResolution(dpiX, dpiY);
    }
}

float CairoImage::GetHorizontalResolution() const {
    return bitmap_ && bitmap_->IsValid() ? bitmap_->DpiX() : 96.0f;
}

float CairoImage::GetVerticalResolution() const {
    return bitmap_ && bitmap_->IsValid() ? bitmap_->DpiY() : 96.0f;
}

void CairoImage::Save(const std::filesystem::path& path) {
    // The text after the last dot of the whole path, compared case-sensitively.
    const std::string& text = path.native();
    size_t dot = text.rfind('.');
    // "maps/a.b.png" gives "png"; a path without a dot is taken whole, so "png" itself passes.
    // "PNG" is refused, and so is "a.b/map", which gives "b/map".
    std::string extension = dot == std::string::npos ? text : text.substr(dot + 1);
    ImageFileType type;
    if (extension == "bmp") {
        type = ImageFileType::Bmp;
    } else if (extension == "jpeg" || extension == "jpg") {
        type = ImageFileType::Jpeg;
    } else if (extension == "gif") {
        type = ImageFileType::Gif;
    } else if (extension == "tiff") {
        type = ImageFileType::Tiff;
    } else if (extension == "png") {
        type = ImageFileType::Png;
    } else {
        // The extension is judged before the bitmap, so an unknown one throws even when there is
        // nothing to save. Encoding failures are recorded as the status instead.
        throw std::runtime_error("image file format not supported");
    }
    if (!bitmap_) {
        return;
    }
    cairo_status_t status = EncodeImage(*bitmap_, type, path);
    if (status != CAIRO_STATUS_SUCCESS) {
        bitmap_->SetStatus(status);
    }
}

LockedBits CairoImage::LockBits(bool write) {
    return bitmap_ ? bitmap_->Lock(write) : LockedBits{0, nullptr};
}

void CairoImage::UnlockBits() {
    if (bitmap_) {
        bitmap_->Unlock();
    }
}

cairo_status_t CairoImage::GetLastStatus() const {
    return bitmap_ ? bitmap_->LastStatus() : CAIRO_STATUS_NULL_POINTER;
}

// Flattens the image onto white and hands the caller a new surface to destroy. Sides are capped by
// the bitmap's surface limit, so an image 40000 pixels wide yields its left 32767 columns.
cairo_surface_t* CairoImage::CreateOpaqueSurface() const {
    if (!bitmap_ || !bitmap_->IsValid()) {
        return nullptr;
    }
    cairo_surface_t* source = bitmap_->PaintSurface();
    if (source == nullptr) {
        return nullptr;
    }
    cairo_surface_t* result =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(bitmap_->SurfaceWidth()),
                                   static_cast<int>(bitmap_->SurfaceHeight()));
    cairo_t* cr = cairo_create(result);
    // The target has no alpha, so white must go down first; otherwise transparent pixels would
    // come out black. Black at alpha 128 ends as a grey of about 127.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return result;
}

}  // namespace Graphics
