#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace Core {

class File;

// A forward and backward byte reader over one block of bytes at a time, with a stack of saved
// positions for look-ahead. Reads inside the current block are inline and touch no virtual
// function; stepping out of the block loads the next or previous one.
//
// Past the end a read gives 0 (255 from PeekByte) and leaves the block size at 0: the buffer is
// then empty until a Restore or a successful load.
class InputBuffer {
public:
    static constexpr int32_t kDefaultCapacity = 4096;
    static constexpr int kMarkSlots = 32;  // entry 0: the start, entries 1 to 31: marks

    virtual ~InputBuffer() = default;
    InputBuffer(const InputBuffer&) = delete;
    InputBuffer& operator=(const InputBuffer&) = delete;

    // Pushes the current position; a 32nd nested mark is ignored.
    virtual void Mark();
    // Returns to the top mark and pops it.
    virtual void Restore() = 0;
    // Pops the top mark without moving; nothing when no mark is pushed.
    void DropMark() {
        if (depth_ > 0)
            --depth_;
    }
    virtual int64_t GetPosition() const { return position_; }
    virtual bool IsEnd() const { return position_ >= size_; }
    // Loads the block at the current position (past the current block); false at the end.
    virtual bool LoadNext() = 0;
    // Loads the block that ends at the current position (before the current block).
    virtual bool LoadPrevious() = 0;

    uint8_t ReadByte() {
        if (InBlock()) [[likely]]
            return block_[position_++];
        return ReadByteSlow();
    }
    // The current byte without taking it; 255 when nothing can be loaded.
    uint8_t PeekByte() {
        if (InBlock()) [[likely]]
            return block_[position_];
        return PeekByteSlow();
    }
    // Moves on n bytes without loading; the next read loads as needed.
    void Skip(int64_t n) {
        // Counts can come from damaged files: saturate rather than overflow.
        if (__builtin_add_overflow(position_, n, &position_))
            position_ = n > 0 ? INT64_MAX : INT64_MIN;
    }
    // Copies up to n bytes; fewer only at the end.
    size_t ReadBytes(void* destination, size_t n);
    // Skips at most one space, then one CR, then one LF; false when the buffer is empty.
    bool SkipEndOfLine();
    // The current byte, then one step back; 0 when nothing is loaded there.
    uint8_t ReadReverse();

    // Bytes in the current block; 0 once the data is exhausted.
    int64_t GetSize() const { return size_; }
    int32_t GetCapacity() const { return capacity_; }
    int GetMarkDepth() const { return depth_; }

protected:
    explicit InputBuffer(int32_t capacity)
        : capacity_(capacity > 0 ? capacity : kDefaultCapacity) {}

    bool InBlock() const {
        // Unsigned, so that a position left before the block by reverse reading also misses.
        return static_cast<uint64_t>(position_) < static_cast<uint64_t>(size_);
    }
    int32_t capacity_;
    int64_t size_ = 0;
    int64_t position_ = 0;
    const uint8_t* block_ = nullptr;
    int64_t marks_[kMarkSlots] = {};
    uint8_t depth_ = 0;

private:
    uint8_t ReadByteSlow();
    uint8_t PeekByteSlow();
};

// Reads a window of an open file in blocks of `capacity` bytes, starting at a file offset. Marks
// are absolute file offsets. Several buffers may read one file on different threads.
class FileInputBuffer : public InputBuffer {
public:
    FileInputBuffer(File* file, int64_t start = 0, int32_t capacity = 0);
    // Reads into `block` (at least `capacity` bytes, owned by the caller and outliving the
    // buffer), so that a reader making many short-lived buffers allocates none.
    FileInputBuffer(File* file, int64_t start, int32_t capacity, uint8_t* block);

    // With no mark pushed, returns to the start offset.
    void Restore() override;
    int64_t GetPosition() const override;
    bool IsEnd() const override;
    bool LoadNext() override;
    bool LoadPrevious() override;

private:
    // The block to read into: storage_ or the caller's.
    uint8_t* Storage();

    File* file_;
    int64_t blockStart_;
    std::unique_ptr<uint8_t[]> storage_;
    uint8_t* borrowed_ = nullptr;
};

// Reads a private copy of bytes given at construction. Marks are indexes into the data.
class MemoryInputBuffer : public InputBuffer {
public:
    MemoryInputBuffer(const void* data, size_t length);
    explicit MemoryInputBuffer(std::string_view data)
        : MemoryInputBuffer(data.data(), data.size()) {}

    // With no mark pushed nothing happens; an exhausted buffer becomes readable again.
    void Restore() override;
    // Memory has no further blocks: both loads end the data.
    bool LoadNext() override;
    bool LoadPrevious() override;

private:
    std::unique_ptr<uint8_t[]> data_;
    int64_t length_;
};

}  // namespace Core
