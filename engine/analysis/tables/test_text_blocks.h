#pragma once

// Test support: text blocks without paragraphs, given by their box on the page, and an analyser
// whose answers a test sets.

#include <functional>
#include <vector>

#include "engine/analysis/tables/base_cell_text_param_analyser.h"
#include "engine/text/blocks/text_block.h"

namespace Core::Testing {

// A block whose unturned bounds are the box (left, bottom, right, top), turned by the angle
// about the page origin.
inline TextBlock BoxBlock(float left, float bottom, float right, float top, float angle = 0.0f,
                          bool mirrored = false) {
    TextBlock block(Math::Point(left, top), right - left, angle, mirrored);
    block.SetHeight(top - bottom);
    return block;
}

inline std::vector<TextBlock*> Pointers(std::vector<TextBlock>& blocks) {
    std::vector<TextBlock*> pointers;
    for (TextBlock& block : blocks)
        pointers.push_back(&block);
    return pointers;
}

// The base's answers, but for the angles, which a test decides (all accepted unless told).
class TestAnalyser : public BaseCellTextParamAnalyser {
public:
    void TakeOutBlocks(std::vector<TextBlock>&, std::vector<TextBlock>&) override {}
    bool AcceptsAngles(const std::vector<TextBlock*>& blocks) override {
        ++angleQuestions;
        return angles ? angles(blocks) : true;
    }
    bool BlocksStackVertically(const std::vector<TextBlock*>& blocks) override {
        ++stackQuestions;
        return BaseCellTextParamAnalyser::BlocksStackVertically(blocks);
    }

    std::function<bool(const std::vector<TextBlock*>&)> angles;
    int angleQuestions = 0;
    int stackQuestions = 0;
};

}  // namespace Core::Testing
