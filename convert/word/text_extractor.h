#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "convert/preprocessing/text_run.h"
#include "geometry/rectangle.h"

namespace Converter::WordConverter {

// The parts of the Word text extraction that work on measured lines: which angles give a text
// object (upright or on end) and which WordArt, the orientation of a line box, and how turned
// lines are cut into WordArt blocks.
class TextExtractor {
public:
    // Within 0.1 degree of 0, 90, 270, −90 or −270 (the float 0.1 widened to double).
    static bool IsTextObjectAngle(float angle);
    // The box's length along the reading direction: its width when upright, else its height.
    static float LineLength(const Math::Rectangle& box, float angle);
    // Where the reading direction starts: the left edge; the top edge near 90 or −270; the
    // bottom edge near 270 or −90.
    static float LineStart(const Math::Rectangle& box, float angle);
    // The leading edge across the reading direction: the top; the right edge near 90 or −270;
    // the left edge near 270 or −90.
    static float LineLead(const Math::Rectangle& box, float angle);

    // Turned lines gathered for WordArt cut into blocks of at most 200 characters: the ranges
    // of lines [first, end) of each block. A line whose first run alone is longer than 199
    // characters makes a block of its own, so that no block is empty.
    static std::vector<std::pair<size_t, size_t>> CutIntoBlocks(
        const std::vector<std::vector<Preprocessing::TextRun>>& lines);
    // One run per line: the line's first run with the texts of the others appended.
    static std::vector<Preprocessing::TextRun> BlockRuns(
        const std::vector<std::vector<Preprocessing::TextRun>>& lines, size_t first, size_t end);
};

}  // namespace Converter::WordConverter
