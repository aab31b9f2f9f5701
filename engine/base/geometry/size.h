#pragma once

namespace Math {

// A width and a height in floats (the extent of a rectangle, a vector's absolute size).
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    bool operator==(const Size&) const = default;
};

}  // namespace Math
