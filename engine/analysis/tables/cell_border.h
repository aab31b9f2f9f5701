#pragma once

#include <array>
#include <cstdint>

#include "engine/analysis/tables/border_params.h"

namespace Core {

// The border of one cell, asked side by side (0 left, 1 top, 2 right, 3 bottom).
class CellBorder {
public:
    virtual ~CellBorder() = default;
    virtual uint8_t HasBorder(int32_t side) const = 0;
    virtual int32_t GetColor(int32_t side) const = 0;
    virtual float GetWidth(int32_t side) const = 0;
    virtual const BorderParams& GetParams(int32_t side) const = 0;
};

// The same line on all four sides; the side is not looked at.
class OneParamBorder final : public CellBorder {
public:
    explicit OneParamBorder(const BorderParams& params) : params_(params) {}
    uint8_t HasBorder(int32_t) const override { return params_.present; }
    int32_t GetColor(int32_t) const override { return params_.color; }
    float GetWidth(int32_t) const override { return params_.width; }
    const BorderParams& GetParams(int32_t) const override { return params_; }

private:
    BorderParams params_;
};

// A line of its own on each side. A side above 3 has no line, and its params are the left
// side's.
class EachSideParamsBorder final : public CellBorder {
public:
    EachSideParamsBorder() = default;
    EachSideParamsBorder(const BorderParams& left, const BorderParams& top,
                         const BorderParams& right, const BorderParams& bottom)
        : sides_{left, top, right, bottom} {}

    uint8_t HasBorder(int32_t side) const override { return Valid(side) ? At(side).present : 0; }
    int32_t GetColor(int32_t side) const override { return Valid(side) ? At(side).color : 0; }
    float GetWidth(int32_t side) const override { return Valid(side) ? At(side).width : 0.0f; }
    const BorderParams& GetParams(int32_t side) const override {
        return Valid(side) ? At(side) : sides_[0];
    }

private:
    static bool Valid(int32_t side) { return side >= 0 && side <= 3; }
    const BorderParams& At(int32_t side) const { return sides_[static_cast<std::size_t>(side)]; }

    std::array<BorderParams, 4> sides_{};
};

}  // namespace Core
