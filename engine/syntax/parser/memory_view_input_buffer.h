#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/runtime/input_buffer.h"

namespace Core {

// Reads bytes that someone else owns, without copying them: the objects of a decoded object
// stream are parsed straight from the stream's data. The bytes must outlive the buffer. Marks
// and restoring work as in MemoryInputBuffer.
class MemoryViewInputBuffer : public InputBuffer {
public:
    MemoryViewInputBuffer(const uint8_t* data, size_t length);

    void Restore() override;
    bool LoadNext() override;
    bool LoadPrevious() override;

private:
    int64_t length_;
};

}  // namespace Core
