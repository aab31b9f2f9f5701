#pragma once

#include <cstdint>
#include <string_view>

// Blocks of data compiled into the program, found by name and type. The program carries the
// engine's code tables and glyph list as the type "ENCODINGS", and the command images by their
// number: "PNG" the image strip, "TOOLBAR" its table (version 1, image width and height, count
// and the commands in strip order, 16-bit little-endian words); "JavaScript" 65000 is the form
// script library of the documents' scripts.
namespace ResourceHelpers {

// The block's address and size in bytes; null and 0 when there is none. The memory lives as
// long as the process.
const void* LoadResource(std::u16string_view name, std::u16string_view type, uint32_t& size);

}  // namespace ResourceHelpers
