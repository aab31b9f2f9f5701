#pragma once

#include <cstdint>
#include <vector>

#include "convert/word_converter.h"
#include "engine/analysis/tables/base_cell_text_param_analyser.h"

namespace Converter {

// What a Word table cell holds: text at the page's own rotation, never mirrored, in tables of
// at most 63 columns.
class WordConverter::CellTextParamAnalyser final : public Core::BaseCellTextParamAnalyser {
public:
    // Mirrored blocks and blocks whose angle is not the page rotation leave the cell.
    void TakeOutBlocks(std::vector<Core::TextBlock>& cellBlocks,
                       std::vector<Core::TextBlock>& pageBlocks) override;
    bool KeepsCellText() const override { return true; }
    bool HasColumnLimit() const override { return true; }
    int32_t GetColumnLimit() const override { return 63; }
    bool AcceptsAngles(const std::vector<Core::TextBlock*>&) override { return true; }
};

}  // namespace Converter
