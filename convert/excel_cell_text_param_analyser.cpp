/*
 * Sorts a cell's text blocks by their turn against the page: one method moves unfit blocks to the
 * page's list, the other only judges a set.
 */
#include "convert/excel_cell_text_param_analyser.h"

#include <set>

namespace Converter::ExcelConverter {

namespace {

// The block's turn against the page, in single precision.
float TurnAgainstPage(int32_t pageRotation, const Core::TextBlock& block) {
    return static_cast<float>(static_cast<float>(pageRotation) - block.GetAngle());
}

}  // namespace

void CellTextParamAnalyser::TakeOutBlocks(std::vector<Core::TextBlock>& cellBlocks,
                                          std::vector<Core::TextBlock>& pageBlocks) {
    const auto stays = [this](const Core::TextBlock& block) {
        const float turn = TurnAgainstPage(pageRotation, block);
        // A NaN turn fails both comparisons, so such a block leaves too.
        return !block.IsMirrored() && turn >= -90.0f && turn <= 90.0f;
    };
    // Kept blocks close up in order; the others go to the page in order.
    auto keep = cellBlocks.begin();
    // With A, B, C and only B leaving, C moves into B's slot and `keep` ends just past it.
    for (auto block = cellBlocks.begin(); block != cellBlocks.end(); ++block) {
        if (!stays(*block))
            pageBlocks.push_back(std::move(*block));
        else if (keep != block)
            *keep++ = std::move(*block);
        else
            ++keep;
    }
    // Drops the moved-from tail.
    cellBlocks.erase(keep, cellBlocks.end());
}

bool CellTextParamAnalyser::AcceptsAngles(const std::vector<Core::TextBlock*>& blocks) {
    if (blocks.size() < 2)
        return true;
    std::set<float> turns;
    for (const Core::TextBlock* block : blocks)
        turns.insert(TurnAgainstPage(pageRotation, *block));
    // Compared exactly, without tolerance; two blocks both turned by 90 share one turn yet are
    // refused.
    return turns.size() == 1 && *turns.begin() == 0.0f;
}

}  // namespace Converter::ExcelConverter
