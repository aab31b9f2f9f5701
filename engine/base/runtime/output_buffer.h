#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Core {

class File;

// A byte writer that collects bytes in one pending block of `capacity` bytes and hands every
// full block on (FlushBlock): to the end of a file or to a list of blocks in memory. Appending
// inside the pending block is inline and touches no virtual function.
class OutputBuffer {
public:
    static constexpr int32_t kDefaultCapacity = 1024;

    virtual ~OutputBuffer() = default;
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // A new copy of every byte the buffer holds; null (and size 0) when it holds none.
    virtual std::unique_ptr<uint8_t[]> GetData(int64_t& size);
    // Writes the pending block as the whole content of the file at `path` (opened, or created
    // when missing) and empties it; blocks handed on earlier are not part of it. Throws
    // CBuffer_Exception (code 5) when the file can be neither opened nor created, or when not
    // every byte could be written.
    virtual void Flush(const std::filesystem::path& path);
    // Hands the pending block on and empties it.
    virtual void FlushBlock() = 0;
    // Appends the bytes the buffer holds to `target`.
    virtual void CopyData(std::string& target);

    // Appends n bytes; full blocks are handed on as they fill. Answers n.
    size_t Write(const void* bytes, size_t n);
    void PutChar(uint8_t byte) {
        if (count_ == capacity_) [[unlikely]]
            FlushBlock();
        block_[count_++] = byte;
        ++written_;
    }
    void WriteString(const char* text);
    void WriteString(std::string_view text) { Write(text.data(), text.size()); }
    // The real-number text of object saving.
    void WriteReal(float value);

    // Bytes written through the buffer (for file buffers: since the file's size at construction).
    int64_t GetPosition() const { return written_; }
    // Drops the pending bytes; the position is unchanged.
    void Clear() { count_ = 0; }
    // The bytes GetData answers, as a string.
    std::string GetString();
    // The same; drops the pending block afterwards when asked to.
    std::string TakeString(bool clearPending = true);

    int32_t GetCapacity() const { return capacity_; }
    // Bytes in the pending block.
    int32_t GetCount() const { return count_; }

protected:
    explicit OutputBuffer(int32_t capacity);

    int32_t capacity_;
    int64_t written_ = 0;
    std::unique_ptr<uint8_t[]> block_;
    int32_t count_ = 0;
};

// Hands full blocks on to the end of a file. A buffer without a file only counts bytes.
//
// A block that cannot be written completely raises CBuffer_Exception, so a truncated file is
// never taken for a complete one. The destructor writes the last pending bytes but cannot
// report a failure (it only reaches the engine trace): call FlushBlock() before destroying the
// buffer wherever the file must be complete.
class CFile_Output_Buffer : public OutputBuffer {
public:
    explicit CFile_Output_Buffer(File* file, int32_t capacity = 0);
    ~CFile_Output_Buffer() override;

    void FlushBlock() override;

private:
    void WritePending();

    File* file_;
};

// Collects full blocks in memory, in order of writing.
class CMemory_Output_Buffer : public OutputBuffer {
public:
    explicit CMemory_Output_Buffer(int32_t capacity = 0);

    void FlushBlock() override;
    void CopyData(std::string& target) override;

private:
    std::vector<std::pair<std::unique_ptr<uint8_t[]>, int32_t>> blocks_;
};

}  // namespace Core
