#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rich text the program writes (copied text, labels of its trees), read back for showing:
// the font and colour tables, bold, italic and underline, font, size and colour changes,
// paragraphs, line breaks, tabs, hexadecimal (Windows-1252) and Unicode escapes. Every other
// control word is skipped, and so are groups that start with "\*" or hold a table the reader
// does not show (style sheets, pictures, document information).
namespace RichText {

struct Run {
    std::u16string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // The face of the font table's entry; empty for the default face.
    std::string face;
    // Half points; 0 for the default size.
    int halfPoints = 0;
    // 0xRRGGBB of the colour table's entry; none for the default colour.
    bool hasColour = false;
    uint32_t colour = 0;
};

// The runs of one line, in order; a line may be empty.
using Line = std::vector<Run>;

struct Document {
    std::vector<Line> lines;
    // The characters read, line breaks not counted.
    size_t characters = 0;
};

// Nothing (no lines, no characters) unless the text starts with "{\rtf".
Document Read(std::string_view rtf);

}  // namespace RichText
