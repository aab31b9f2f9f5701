#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Graphics {

// A 5 x 5 colour matrix applied to row vectors (red, green, blue, alpha, 1) of fractions:
// output channel j = sum over i of input i * m[i][j]. m[3][3] scales alpha.
struct ColorMatrix {
    float m[5][5];

    static ColorMatrix Identity() {
        ColorMatrix matrix{};
        for (int i = 0; i < 5; ++i) {
            matrix.m[i][i] = 1.0f;
        }
        return matrix;
    }
};

// One entry of a colour remap table: pixels of the old ARGB colour become the new one.
using ColorMapEntry = std::pair<uint32_t, uint32_t>;

// Colour adjustments applied to an image when it is drawn.
class ImageAttributes {
public:
    ImageAttributes() = default;
    ImageAttributes(const ImageAttributes&) = delete;
    ImageAttributes& operator=(const ImageAttributes&) = delete;
    virtual ~ImageAttributes() = default;

    // Pixels whose red, green and blue each lie between those of low and high become
    // transparent.
    virtual void SetColorKey(uint32_t low, uint32_t high) = 0;
    virtual void SetColorMatrix(const ColorMatrix& matrix) = 0;
    virtual void SetRemapTable(std::vector<ColorMapEntry> table) = 0;
};

}  // namespace Graphics
