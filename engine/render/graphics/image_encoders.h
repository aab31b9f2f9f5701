#pragma once

#include <cairo.h>

#include <filesystem>

namespace Graphics {

class CairoBitmap;

// The file types an image can be saved as.
enum class ImageFileType { Bmp, Jpeg, Gif, Tiff, Png };

// Writes the bitmap to the path as that file type, through a temporary file beside it that
// is renamed into place only when complete. Indexed bitmaps keep their palette where the file
// type has one; JPEG drops alpha. Returns the status to record.
cairo_status_t EncodeImage(CairoBitmap& bitmap, ImageFileType type,
                           const std::filesystem::path& path);

}  // namespace Graphics
