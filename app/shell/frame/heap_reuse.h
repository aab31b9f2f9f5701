#pragma once

#include <cstddef>

// The allocator's bounds for the window program: blocks up to kMappedFrom are taken from the
// heap, and up to kKeptFree of free memory at its top stays with the process. The allocator's
// own bounds start at 128 KB and grow only as large blocks are freed, so the rasters and
// surfaces of the program's first windows were mapped afresh, and the heap they left given
// back: each page was faulted in anew by the next window (some 500 pages, two milliseconds,
// at the program's first Print command).
namespace HeapReuse {

constexpr std::size_t kMappedFrom = std::size_t{4} << 20;
constexpr std::size_t kKeptFree = std::size_t{8} << 20;

// Sets the bounds for the rest of the process; false when the allocator refused them.
bool KeepFreedMemoryForReuse();

}  // namespace HeapReuse
