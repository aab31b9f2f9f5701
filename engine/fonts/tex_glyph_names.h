#pragma once

#include "engine/fonts/character_encodings.h"

namespace Core {

// Adds the glyph names of the TeX fonts (the Computer Modern text, math italic, symbol and
// extension fonts and those that follow their names) that the list lacks: documents typeset
// with them and shown without a /ToUnicode map name their math signs, arrows, delimiters and
// accents so. The extension fonts' sized variants ("parenleftbig", "summationdisplay") read as
// their base sign. Names the list has keep their value.
void AddTexGlyphNames(GlyphNameMap& list);

}  // namespace Core
