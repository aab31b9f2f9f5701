#pragma once

#include <memory>
#include <vector>

#include "engine/analysis/tables/text_group_map.h"
#include "engine/analysis/tables/text_layouts.h"

namespace Core {

// Starts a line at the store of the sorted pool at the index: the store and the stores that
// continue it to the left and to the right on its baseline leave the pool, which stays
// sorted; the line's runs are split at spaces into words.
TextLineLayout SeedLine(TextStorePool& pool, size_t index);
// The index of the store that starts the line under the given line bounds, or -1.
int FindNextLineSeed(const Math::Rectangle& above, const TextStorePool& pool);
// The line under a line, taken off the pool; without one an empty layout.
TextLineLayout NextLine(const TextLineLayout& above, TextStorePool& pool);
// The left of the line's bounds plus its words' widths and the spaces between them.
float MeasureLine(const TextLineLayout& line);
// The words of a line, left to right, after splitting its runs at spaces. A word whose run is
// not followed by a space in the content gets a space of its own, outside the content.
std::vector<Word> MakeWords(float baseline, std::vector<CPhrase*> runs);
// Splits the runs so that every space is a run of its own; the new runs enter their text
// objects and the list.
void SplitRunsAtSpaces(std::vector<CPhrase*>& runs);
// A run like the given one (text object, text state, matrix) that shows one space and is in no
// text object's list: the space a word owns where the content has none.
std::shared_ptr<CPhrase> MakeSpaceRun(const CPhrase& run);
// Takes the runs of the next word off the front of the list.
Word TakeWord(float baseline, std::vector<CPhrase*>& runs, size_t& next);

}  // namespace Core
