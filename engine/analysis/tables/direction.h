#pragma once

#include <cstdint>

namespace Core {

// A direction on a ruling grid, also the bit index of a node's arm sets. Row indexes grow
// upwards, so Up is towards the higher row.
enum Direction : int32_t {
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
};

inline constexpr Direction kAllDirections[4] = {Left, Right, Up, Down};

constexpr Direction Opposite(Direction d) {
    switch (d) {
        case Left:
            return Right;
        case Right:
            return Left;
        case Up:
            return Down;
        case Down:
            break;
    }
    return Up;
}

// A quarter turn counter-clockwise: Left to Down, Down to Right, Right to Up, Up to Left.
constexpr Direction RotateLeft(Direction d) {
    switch (d) {
        case Left:
            return Down;
        case Down:
            return Right;
        case Right:
            return Up;
        case Up:
            break;
    }
    return Left;
}

constexpr bool IsVertical(Direction d) {
    return d == Up || d == Down;
}

}  // namespace Core
