#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The command images compiled into the program (scripts/generate-toolbar-images).
namespace ResourceData {

struct ImageBlock {
    uint16_t number;
    uint16_t width;
    uint16_t height;
    // The toolbar's commands in strip order (0: a separator); empty for a single image.
    std::span<const uint16_t> commands;
    std::span<const uint8_t> png;
};

const std::vector<ImageBlock>& ImageBlocks();

}  // namespace ResourceData
