/*
 * Gathers written bytes in a block of fixed capacity and passes the block to FlushBlock when it is
 * full. The file buffer's FlushBlock appends it to the file; the memory buffer's stores it and
 * starts a new one. Both leave count_ at 0, which Write relies on. count_ covers the pending block
 * alone, while written_ runs on across blocks.
 */
#include "engine/base/runtime/output_buffer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/base/runtime/real_format.h"

namespace Core {

// ---- OutputBuffer -----------------------------------------------------------------------------

OutputBuffer::OutputBuffer(int32_t capacity)
    : capacity_(capacity > 0 ? capacity : kDefaultCapacity),
      block_(std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity_))) {}

// Returns n unless a flush throws; null or empty input writes nothing. With capacity 8, 5 bytes
// pending and n = 20, 3 bytes fill the block, two blocks of 8 follow and 1 byte stays pending.
size_t OutputBuffer::Write(const void* bytes, size_t n) {
    if (bytes == nullptr || n == 0)
        return 0;
    const auto* in = static_cast<const uint8_t*>(bytes);
    const size_t capacity = static_cast<size_t>(capacity_);
    const size_t room = capacity - static_cast<size_t>(count_);
    if (n <= room) {
        std::memcpy(block_.get() + count_, in, n);
        count_ += static_cast<int32_t>(n);
        written_ += static_cast<int64_t>(n);
        // A block filled exactly is flushed at once, so the next call finds room for at least one
        // byte.
        if (count_ == capacity_)
            FlushBlock();
        return n;
    }
    // Top the pending block up, then hand on whole blocks; the remainder stays pending.
    std::memcpy(block_.get() + count_, in, room);
    // FlushBlock takes the block's length from count_, so it must be set before the call.
    count_ = capacity_;
    written_ += static_cast<int64_t>(room);
    FlushBlock();
    size_t done = room;
    while (n - done >= capacity) {
        // block_ is read again on each pass, since the memory buffer's FlushBlock replaces it.
        std::memcpy(block_.get(), in + done, capacity);
        count_ = capacity_;
        written_ += capacity_;
        FlushBlock();
        done += capacity;
    }
    const size_t rest = n - done;
    std::memcpy(block_.get(), in + done, rest);
    count_ = static_cast<int32_t>(rest);
    written_ += static_cast<int64_t>(rest);
    return n;
}

void OutputBuffer::WriteString(const char* text) {
    if (text != nullptr)
        Write(text, std::strlen(text));
}

void OutputBuffer::WriteReal(float value) {
    char text[kRealTextCapacity];
    Write(text, FormatReal(value, text));
}

void OutputBuffer::CopyData(std::string& target) {
    if (count_ == 0)
        return;
    target.append(reinterpret_cast<const char*>(block_.get()), static_cast<size_t>(count_));
}

std::string OutputBuffer::GetString() {
    std::string bytes;
    CopyData(bytes);
    return bytes;
}

std::string OutputBuffer::TakeString(bool clearPending) {
    std::string bytes = GetString();
    if (clearPending)
        Clear();
    return bytes;
}

// An empty buffer gives nullptr, with size set to 0.
std::unique_ptr<uint8_t[]> OutputBuffer::GetData(int64_t& size) {
    const std::string bytes = GetString();
    size = static_cast<int64_t>(bytes.size());
    if (bytes.empty())
        return nullptr;
    auto copy = std::make_unique_for_overwrite<uint8_t[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

void OutputBuffer::Flush(const std::filesystem::path& path) {
    File file;
    if (!file.Open(path, false) && !file.Create(path))
        CORE_THROW(CBuffer_Exception, 5, "Flush buffer. Cannot open file.");
    int64_t written = 0;
    const bool wrote = file.Write(block_.get(), count_, written);
    // Bytes of an earlier, longer content must not stay behind the new ones.
    if (!wrote || written < count_ || file.Seek(count_) == 0xFFFFFFFFu || !file.SetEndOfFile())
        CORE_THROW(CBuffer_Exception, 5, "Flush buffer. Cannot write to the file");
    // Reached only after a complete write: when an exception is thrown above, the bytes stay
    // pending.
    count_ = 0;
    file.Close();
}

// ---- CFile_Output_Buffer ----------------------------------------------------------------------

CFile_Output_Buffer::CFile_Output_Buffer(File* file, int32_t capacity)
    : OutputBuffer(capacity), file_(file) {
    // Blocks are appended to what the file already holds, so written_ starts from its size.
    if (file_ != nullptr && file_->IsOpen())
        written_ = file_->GetSize();
}

// Pending bytes are written here, so the File must outlive the buffer; if it is already closed,
// they are dropped.
CFile_Output_Buffer::~CFile_Output_Buffer() {
    try {
        WritePending();
    } catch (const CCore_Exception&) {
        // Already recorded in the engine trace; a destructor cannot report it further.
    }
}

void CFile_Output_Buffer::WritePending() {
    const int32_t count = count_;
    // Reset before the write, so that after a failure the destructor does not try the same bytes
    // again.
    count_ = 0;
    if (count == 0 || file_ == nullptr || !file_->IsOpen())
        return;
    int64_t written = 0;
    // Seeks to the end each time, so a block is appended wherever the file position was left. A
    // short write counts as a failure.
    if (file_->Seek(file_->GetSize()) == 0xFFFFFFFFu ||
        !file_->Write(block_.get(), count, written) || written < count) {
        CORE_THROW(CBuffer_Exception, 5, "Flush buffer. Cannot write to the file");
    }
}

void CFile_Output_Buffer::FlushBlock() {
    WritePending();
}

// ---- CMemory_Output_Buffer --------------------------------------------------------------------

CMemory_Output_Buffer::CMemory_Output_Buffer(int32_t capacity) : OutputBuffer(capacity) {}

void CMemory_Output_Buffer::FlushBlock() {
    if (count_ == 0)
        return;
    // The block changes owner without a copy of its bytes, so a fresh one is needed for the next
    // write.
    blocks_.emplace_back(std::move(block_), count_);
    block_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity_));
    count_ = 0;
}

// written_ includes the pending bytes, so one reserve covers everything: 20 bytes at capacity 8
// are two stored blocks and 4 pending bytes, appended in that order.
void CMemory_Output_Buffer::CopyData(std::string& target) {
    target.reserve(target.size() + static_cast<size_t>(written_));
    for (const auto& [block, length] : blocks_)
        target.append(reinterpret_cast<const char*>(block.get()), static_cast<size_t>(length));
    OutputBuffer::CopyData(target);
}

}  // namespace Core
