#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/blocks/text_block.h"

namespace Core {

// What an output format can hold in a table cell, asked by table recognition: which text
// blocks leave a cell, whether cells keep their text at all, how many columns a table may have
// and whether a set of blocks can stay together in one cell. Each converter makes its own kind
// afresh for every page and sets the page's rotation on it.
class BaseCellTextParamAnalyser {
public:
    BaseCellTextParamAnalyser() = default;
    virtual ~BaseCellTextParamAnalyser() = default;
    BaseCellTextParamAnalyser(const BaseCellTextParamAnalyser&) = delete;
    BaseCellTextParamAnalyser& operator=(const BaseCellTextParamAnalyser&) = delete;

    // Moves, in order, every block of the cell that the format cannot put in a cell to the end
    // of the page's blocks; the others keep their order.
    virtual void TakeOutBlocks(std::vector<TextBlock>& cellBlocks,
                               std::vector<TextBlock>& pageBlocks) = 0;
    // False: every cell's text goes back to the page, the tables are written without it.
    virtual bool KeepsCellText() const { return true; }
    // True: a table with more columns than GetColumnLimit is dissolved.
    virtual bool HasColumnLimit() const { return false; }
    virtual int32_t GetColumnLimit() const { return -1; }
    virtual bool AcceptsAngles(const std::vector<TextBlock*>& blocks) = 0;
    // No two blocks share any height on the page (touching counts as sharing); true for none.
    virtual bool BlocksStackVertically(const std::vector<TextBlock*>& blocks);

    // The angles first; the stacking only when they are accepted.
    bool AcceptsBlocks(const std::vector<TextBlock*>& blocks);

    // Degrees: 0, 90, 180 or 270.
    void SetPageRotation(int32_t rotation) noexcept { pageRotation = rotation; }
    int32_t GetPageRotation() const noexcept { return pageRotation; }

protected:
    int32_t pageRotation = 0;
};

}  // namespace Core
