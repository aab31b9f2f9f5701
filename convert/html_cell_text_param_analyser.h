#pragma once

#include <vector>

#include "engine/analysis/tables/base_cell_text_param_analyser.h"

namespace Converter::HtmlConverter {

// An HTML page draws a table's grid only: every cell's text goes back to the page and is
// placed there on its own, whatever its angle or arrangement.
class CellTextParamAnalyser final : public Core::BaseCellTextParamAnalyser {
public:
    void TakeOutBlocks(std::vector<Core::TextBlock>&, std::vector<Core::TextBlock>&) override {}
    bool KeepsCellText() const override { return false; }
    bool AcceptsAngles(const std::vector<Core::TextBlock*>&) override { return true; }
    bool BlocksStackVertically(const std::vector<Core::TextBlock*>&) override { return true; }
};

}  // namespace Converter::HtmlConverter
