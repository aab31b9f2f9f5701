#pragma once

#include <cstdint>
#include <string_view>

// Blocks of data compiled into the program, found by name and type. The program carries the
// engine's code tables and glyph list as the type "ENCODINGS".
namespace ResourceHelpers {

// The block's address and size in bytes; null and 0 when there is none. The memory lives as
// long as the process.
const void* LoadResource(std::u16string_view name, std::u16string_view type, uint32_t& size);

}  // namespace ResourceHelpers
