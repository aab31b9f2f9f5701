#pragma once

#include "engine/analysis/tables/text_group_map.h"

namespace Core {

// Marks the stores that start a column beside another one: the gap left of the store, on its
// line, is at least two spaces wide and not a kern of one TJ array, the line's text from the
// store on is four line heights wide (with the stores after it that its TJ array goes on in, or
// that start less than two spaces further: a short word before a sentence's wider space), and on at
// least two of the three lines above it or below it (of the same height) the same strip stays empty
// between text on both sides, with a line starting where the store starts or indented from there (a
// gutter between columns, or between a margin note and its text). Text is not joined into one line
// across such a gap however narrow it is: LaTeX's columns of 10-point text stand three spaces
// apart, of 12-point text two and a half.
void MarkColumnGaps(TextStorePool& pool);

}  // namespace Core
