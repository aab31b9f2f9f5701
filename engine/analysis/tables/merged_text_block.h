#pragma once

#include <vector>

#include "engine/text/blocks/text_block.h"

namespace Core {

class CPhrase;

// Reading order of two runs: the one whose bottom lies higher by at least 0.15 of the taller
// height first, else the one further left. Not a strict weak order (the tolerance does not
// carry over), so it decides between two runs only; SortRunsInReadingOrder sorts.
bool RunReadingLess(const CPhrase& a, const CPhrase& b);
// The runs by bottom, highest first, cut into lines wherever a run's bottom leaves the
// tolerance of its line's first run, each line left to right (ties keep their order). Where
// lines lie further apart than the tolerance this is RunReadingLess's order.
void SortRunsInReadingOrder(std::vector<CPhrase*>& runs);

// One block of a single paragraph over the runs in reading order, cut into words at the runs
// that hold one space; the runs lose their character and word spacing. The block is widened
// to its widest word, not laid out. std::out_of_range for an empty list.
TextBlock BuildMergedTextBlock(std::vector<CPhrase*>& runs);
// The same block laid out: its runs moved to their places in it.
TextBlock MakeTextBlockFromPhrases(std::vector<CPhrase*>& runs);

}  // namespace Core
