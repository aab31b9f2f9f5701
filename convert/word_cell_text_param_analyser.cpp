/*
 * Sorts a cell's blocks in one pass, compacting those that stay and moving the rest to the page.
 */
#include "convert/word_cell_text_param_analyser.h"

#include <algorithm>

namespace Converter {

void WordConverter::CellTextParamAnalyser::TakeOutBlocks(std::vector<Core::TextBlock>& cellBlocks,
                                                         std::vector<Core::TextBlock>& pageBlocks) {
    // Exact, with no tolerance or wrap-around: at rotation 270 an angle of -90 differs by 360 and
    // leaves.
    const auto leaves = [this](const Core::TextBlock& block) {
        return block.IsMirrored() ||
               static_cast<float>(static_cast<float>(pageRotation) - block.GetAngle()) != 0.0f;
    };
    // Kept blocks close up in order; the others go to the page in order.
    auto keep = cellBlocks.begin();
    for (auto block = cellBlocks.begin(); block != cellBlocks.end(); ++block) {
        if (leaves(*block))
            pageBlocks.push_back(std::move(*block));
        else if (keep != block)
            *keep++ = std::move(*block);
        else
            ++keep;
    }
    // The tail holds blocks already moved from, so it must go.
    cellBlocks.erase(keep, cellBlocks.end());
}

}  // namespace Converter
