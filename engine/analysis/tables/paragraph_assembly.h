#pragma once

#include <cstdint>

#include "engine/analysis/tables/text_group_map.h"
#include "engine/analysis/tables/text_layouts.h"

namespace Core {

// Stacks the lines under `first` into one paragraph while nothing else of the group stands
// beside them, they keep one alignment, every break is a real wrap and the line distance
// stays exactly the same. `next` receives the first line that does not belong (taken off the
// pool), or an empty layout.
TextParagraphLayout BuildParagraph(TextLineLayout first, TextStorePool& pool, TextLineLayout& next);
TextParagraphLayout ParagraphFromLine(TextLineLayout line);
// Adds the line to the paragraph, or answers false and leaves its layout as it was (its
// alignment statistics may have moved). The second form moves the line in when it is taken
// and leaves it as it was otherwise.
bool ParagraphAcceptsLine(const TextLineLayout& line, TextParagraphLayout& paragraph);
bool ParagraphAcceptsLine(TextLineLayout&& line, TextParagraphLayout& paragraph);

// Run for every line offered: the smallest left and largest right end so far, and whether all
// lines share the left, the right end or the centre.
void UpdateAlignmentStats(TextParagraphLayout& paragraph, const TextLineLayout& line);
// Left (0) or right (1) alignment that every break keeps, with the first-line indent.
bool DetectAlignment(TextParagraphLayout& paragraph, const TextLineLayout& line, int32_t& kind,
                     float& indent);
bool LinesKeepAlignment(const TextParagraphLayout& paragraph, const TextLineLayout& line,
                        int32_t kind, float indent);
// Whether the word would have fitted at the end of the line before (kind 0), at its start
// (kind 1) or in its middle (kind 2).
bool WordWouldFit(const TextLineLayout& before, const Word& word, float left, float right,
                  int32_t kind);
// The spacing kind, value and height the paragraph would have with the line; false when the
// line distance is not the paragraph's.
bool CheckLineSpacing(const TextParagraphLayout& paragraph, const TextLineLayout& line,
                      int32_t& kind, float& value, float& height);
// Top to top: kind 1 the distance, kind 0 the distance over the upper line's height.
float LineDistance(const TextLineLayout& upper, const TextLineLayout& lower, int32_t kind);
bool LineDistanceMatches(const TextLineLayout& upper, const TextLineLayout& lower, int32_t kind,
                         float value);

}  // namespace Core
