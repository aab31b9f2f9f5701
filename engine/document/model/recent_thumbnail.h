#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/geometry/size.h"

namespace Core {

class Document;

// The picture of a recently used document: its first page fitted into 200 x 150 pixels on
// white, as PNG, in a file named after the document's path.
class RecentThumbnail {
public:
    static constexpr float kWidth = 200.0f;
    static constexpr float kHeight = 150.0f;

    // The 32-bit FNV-1 hash of the UTF-16 units of the path as given (no case folding).
    static uint32_t PathHash(std::u16string_view path);
    // The thumbnail's file name for the path: the hash as unsigned decimal text, no extension.
    static std::string FileName(const std::filesystem::path& path);
    // The size of the picture of a page of that size: fitted into 200 x 150 keeping its
    // proportions, each side rounded half away from zero; (0, 0) for an empty page.
    static Math::Size FittedSize(Math::Size page);
    // Draws the first page and writes the PNG file, replacing one that is there; false with
    // the reason in `error` when the document has no page or the file cannot be written.
    static bool Write(Document& document, const std::filesystem::path& file, std::string& error);
};

}  // namespace Core
