#pragma once

#include <cstdint>

namespace Ocr {

// The precomposed character of a base letter with the accent found above it (the accent's
// spacing code: 168 diaeresis, 180 acute, 94 circumflex, 96 grave, 126 tilde, 175 macron,
// 184 cedilla, 711 caron, 728 breve, 729 dot above, 730 ring, "e" ligature, "g" Greek); the code
// unchanged when no composition is defined.
uint16_t compose(uint16_t modifier, uint16_t code);

}  // namespace Ocr
