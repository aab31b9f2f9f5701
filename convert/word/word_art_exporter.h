#pragma once

#include <cstdint>
#include <string>

#include "convert/word/rotated_text_block.h"
#include "convert/word/wide_stream.h"

namespace Converter {
class FontMapper;
}

namespace Converter::WordConverter {

class VmlShapeProperties;

// Turned text as VML WordArt: the plain-text WordArt shape type, once per output file, and a
// shape of that type per block whose text path stretches the block's lines over its box.
class WordArtExporter {
public:
    static void GenerateWordArtShapeType(WideStream& stream);
    // The string is already escaped, its lines joined by "&#xA;".
    static void GenerateWordArt(VmlShapeProperties& properties, const std::u16string& text);
};

// One block of a turned text object; its formatting comes from the block's first run.
void WriteWordArtBlock(WideStream& stream, FontMapper& fonts, const RotatedTextBlock& block,
                       float angle, bool mirrored, int32_t zIndex);

}  // namespace Converter::WordConverter
