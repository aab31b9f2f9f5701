#pragma once

#include <cstdint>
#include <span>

namespace ResourceData {

// The form script library of the documents' scripts ("JavaScript" 65000): 8-bit text with CR LF
// line ends and a closing zero byte, built from app/scripting/runtime/form_library.js.
std::span<const uint8_t> FormScriptLibrary();

// A picture of the dialogs ("PNG" by number), a PNG file from common/resources/pictures.
struct Picture {
    uint32_t number;
    std::span<const uint8_t> png;
};
std::span<const Picture> DialogPictures();

}  // namespace ResourceData
