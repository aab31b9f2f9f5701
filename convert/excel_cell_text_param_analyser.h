#pragma once

#include <vector>

#include "engine/analysis/tables/base_cell_text_param_analyser.h"

namespace Converter::ExcelConverter {

// What a worksheet cell holds: text turned by at most a quarter turn against the page, never
// mirrored; the blocks of one cell must all stand upright on the page.
class CellTextParamAnalyser final : public Core::BaseCellTextParamAnalyser {
public:
    // Mirrored blocks and blocks turned by more than 90 degrees against the page leave the
    // cell; exactly 90 either way stays.
    void TakeOutBlocks(std::vector<Core::TextBlock>& cellBlocks,
                       std::vector<Core::TextBlock>& pageBlocks) override;
    // Fewer than two blocks always; else all of them at the page's own angle.
    bool AcceptsAngles(const std::vector<Core::TextBlock*>& blocks) override;
};

}  // namespace Converter::ExcelConverter
