#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/runtime/input_buffer.h"

namespace Core {

class File;

// Reads the bytes of an open file from `start` up to `start + length` and no further, in
// blocks of `capacity` bytes: a stream's stored data, which must not run on into the next
// object when its data is damaged. Positions are file offsets; marks are not kept beyond the
// start.
class FileWindowInputBuffer : public InputBuffer {
public:
    FileWindowInputBuffer(File* file, int64_t start, int64_t length, int32_t capacity = 0);

    // Back to the start of the window.
    void Restore() override;
    int64_t GetPosition() const override { return blockStart_ + position_; }
    bool IsEnd() const override;
    bool LoadNext() override;
    bool LoadPrevious() override;

private:
    bool LoadAt(int64_t offset);

    File* file_;
    int64_t start_;
    int64_t end_;
    int64_t blockStart_;
    std::unique_ptr<uint8_t[]> storage_;
};

}  // namespace Core
