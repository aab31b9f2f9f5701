#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace Core {

// The text model tests every index it is given against its container, as growable arrays of
// the standard library do in their checked form.
inline void CheckIndex(size_t index, size_t size) {
    if (index >= size)
        throw std::out_of_range("invalid vector<T> subscript");
}

// For insertions, where the index may also be the size (append).
inline void CheckInsertIndex(size_t index, size_t size) {
    if (index > size)
        throw std::out_of_range("invalid vector<T> subscript");
}

[[noreturn]] inline void ThrowOutOfRange() {
    throw std::out_of_range("invalid vector<T> subscript");
}

// A signed index of a text position as an index into its container; below 0 it is refused.
inline size_t CheckedIndex(int32_t index) {
    if (index < 0)
        ThrowOutOfRange();
    return static_cast<size_t>(index);
}

}  // namespace Core
