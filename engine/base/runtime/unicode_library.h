#pragma once

#include <cstdint>

// The few character properties the engine takes from the system's Unicode library (ICU): the
// library is opened when text first asks for one, so that programs that read no text start
// without it.
namespace Core::Unicode {

// The simple lower-case mapping of the code point; the code point itself when it has none or
// the library cannot be opened.
int32_t ToLower(int32_t codePoint);
// Whether the code point is a letter; false when the library cannot be opened.
bool IsAlpha(int32_t codePoint);
// The canonical (NFC) composition of a base and a combining mark; -1 when they do not compose
// or the library cannot be opened.
int32_t ComposePair(int32_t base, int32_t mark);

}  // namespace Core::Unicode
