/*
 * Builds the two stock colour tables, making a new one on each call, so changing its entries
 * affects no other caller.
 */
#include "engine/render/graphics/image.h"

namespace Graphics {

std::shared_ptr<Palette> Palette::BlackWhite() {
    return std::make_shared<Palette>(std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu});
}

std::shared_ptr<Palette> Palette::GrayRamp() {
    std::vector<uint32_t> entries(256);
    for (uint32_t i = 0; i < 256; ++i) {
        entries[i] = 0xFF000000u + i * 0x010101u;
    }
    return std::make_shared<Palette>(std::move(entries));
}

}  // namespace Graphics
