#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Internal to the text editing actions.
namespace Core::TextEditingInternal {

// A location's index into a block, paragraph or word as a subscript: a negative one (a location
// not placed) throws as an out-of-range subscript would, before any element is touched.
inline size_t Index(int32_t index) {
    if (index < 0)
        throw std::out_of_range("invalid vector<T> subscript");
    return static_cast<size_t>(index);
}

}  // namespace Core::TextEditingInternal
