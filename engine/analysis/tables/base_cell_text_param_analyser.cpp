#include "engine/analysis/tables/base_cell_text_param_analyser.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Core {

bool BaseCellTextParamAnalyser::BlocksStackVertically(const std::vector<TextBlock*>& blocks) {
    // Two extents share height when one reaches the other's bottom. Sorted by bottom, that is
    // a bottom at or below the highest top before it. An extent that is not a number shares
    // height with nothing.
    std::vector<std::pair<float, float>> extents;  // (bottom, top)
    extents.reserve(blocks.size());
    for (const TextBlock* block : blocks) {
        const Math::Rectangle box = block->GetBoundingBox();
        if (!std::isnan(box.bottom) && !std::isnan(box.top))
            extents.emplace_back(box.bottom, box.top);
    }
    std::sort(extents.begin(), extents.end());
    for (size_t i = 1; i < extents.size(); ++i) {
        if (extents[i - 1].second >= extents[i].first)
            return false;
        extents[i].second = std::max(extents[i].second, extents[i - 1].second);
    }
    return true;
}

bool BaseCellTextParamAnalyser::AcceptsBlocks(const std::vector<TextBlock*>& blocks) {
    return AcceptsAngles(blocks) && BlocksStackVertically(blocks);
}

}  // namespace Core
