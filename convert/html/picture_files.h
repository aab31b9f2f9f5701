#pragma once

#include <filesystem>
#include <memory>

namespace Graphics {
class Image;
}

namespace Converter::HtmlConverter {

// Writes the picture: PNG with its transparency, JPEG over white at quality 90, by the
// extension ("png", "jpeg" or "jpg"). False, with nothing left at the path, when it cannot be
// written.
bool SavePicture(Graphics::Image& image, const std::filesystem::path& path);

}  // namespace Converter::HtmlConverter
