#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/number_format.h"

namespace Converter {

// One side of a cell style's border.
struct StyleBorder {
    bool present = false;
    // 0xRRGGBB.
    uint32_t colour = 0;
    // In output units.
    float width = 0.0f;
};

// The fill and the four border sides of a cell, which every converter's cell style starts
// with. Cell is the converter's cell record.
template <class Cell>
struct BaseCellStyle {
    BaseCellStyle() = default;
    explicit BaseCellStyle(const Cell& cell)
        : hasFill(cell.hasFill), fillColour(static_cast<uint32_t>(cell.fillColour)) {
        for (size_t side = 0; side < 4; ++side) {
            styleBorders[side].present = cell.borders[side].present;
            styleBorders[side].colour = static_cast<uint32_t>(cell.borders[side].colour);
            styleBorders[side].width = cell.borders[side].width;
        }
    }

    // Colours count only where there is a fill or a line; widths always, exactly. The name
    // does not count.
    bool operator==(const BaseCellStyle& other) const {
        if (hasFill != other.hasFill || (hasFill && fillColour != other.fillColour))
            return false;
        for (size_t side = 0; side < 4; ++side) {
            const StyleBorder& a = styleBorders[side];
            const StyleBorder& b = other.styleBorders[side];
            if (a.present != b.present || (a.present && a.colour != b.colour) ||
                !(a.width == b.width))
                return false;
        }
        return true;
    }

    // Equal styles hash alike: what equality ignores stays out.
    size_t Hash() const {
        size_t hash = hasFill ? 0x9E3779B9u ^ fillColour : 0;
        for (const StyleBorder& border : styleBorders) {
            // 0 and -0 compare equal but differ in their bits: both hash as 0.
            const float value = border.width == 0.0f ? 0.0f : border.width;
            uint32_t width = 0;
            std::memcpy(&width, &value, sizeof width);
            hash = Combine(hash, border.present ? 0x85EBCA6Bu ^ border.colour : 0);
            hash = Combine(hash, width);
        }
        return hash;
    }
    static size_t Combine(size_t hash, size_t value) {
        return hash ^ (value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2));
    }

    bool hasFill = false;
    uint32_t fillColour = 0;
    std::array<StyleBorder, 4> styleBorders{};
    std::u16string styleName;
};

// Names the styles of a job's cells: an equal style found among those registered gives its
// name, a new one is registered as the prefix and the number of styles before it, so names
// number the distinct styles from 0 in the order they are first met. Registered styles are
// found by their hash: a job whose number cells each make a style of their own has thousands.
template <class Cell, class Style>
class BaseStyleManager {
public:
    BaseStyleManager() = default;

    std::u16string GetStyleName(const Cell& cell) {
        Style style = MakeStyle(cell);
        const size_t hash = style.Hash();
        // Registered styles are unequal to one another: the equal one found is the first.
        const auto [first, last] = byHash_.equal_range(hash);
        for (auto known = first; known != last; ++known) {
            if (styles_[known->second] == style)
                return styles_[known->second].styleName;
        }
        style.styleName = GetStylePrefix() + FormatInteger(styleCount_);
        ++styleCount_;
        byHash_.emplace(hash, styles_.size());
        styles_.push_back(style);
        return style.styleName;
    }

    const std::vector<Style>& GetStyles() const noexcept { return styles_; }
    int32_t GetStyleCount() const noexcept { return styleCount_; }

protected:
    ~BaseStyleManager() = default;

    virtual Style MakeStyle(const Cell& cell) const = 0;
    virtual std::u16string GetStylePrefix() const = 0;

private:
    int32_t styleCount_ = 0;
    std::vector<Style> styles_;
    std::unordered_multimap<size_t, size_t> byHash_;
};

}  // namespace Converter
