#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>

namespace Core {

// The engine's file: a descriptor with its path and a recursive lock under which all positioned
// and counted reads and writes happen, so that several readers can share one open PDF file.
//
// The object keeps its own file pointer; reads and writes go through pread/pwrite at that
// pointer, so `ReadAt` never disturbs it. Failures are answered by the Boolean results (0xFFFFFFFF
// for `Seek`); nothing is thrown, except by `CopyTo` when neither path exists.
//
// A file whose owner write bit is clear counts as read-only: it cannot be opened for writing,
// created anew or deleted (as root included), until `CopyTo` or the user makes it writable.
class File {
public:
    File();
    // Closes without flushing.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing file for reading, or (not read-only) opens or creates it for reading and
    // writing. The path is remembered even when the open fails.
    bool Open(const std::filesystem::path& path, bool readOnly);
    // Opens the remembered path again; false when no path is remembered.
    bool Reopen(bool readOnly);
    // Creates the file anew for reading and writing; an existing file is truncated.
    bool Create(const std::filesystem::path& path);
    // Closes the file, flushing it to disk first when it was created, written or cut through
    // this object since it was opened: a file only read is closed at once. The open flag keeps
    // the result of the last open.
    void Close();
    // Writes the file's data through to the disk; false when the system reports that data
    // written earlier did not reach it.
    bool Flush();
    // How many times any file of the process was flushed to disk (Close and Flush).
    static uint64_t CountFlushes() noexcept { return flushes_.load(std::memory_order_relaxed); }

    // The result of the last Open, Reopen or Create.
    bool IsOpen() const { return open_; }
    // Why the last Open, Reopen or Create failed, as the system's error number (ENOENT, EACCES,
    // EISDIR for a folder); 0 after one that succeeded.
    int GetOpenError() const { return openError_; }
    const std::filesystem::path& GetPath() const { return path_; }
    // The file's size; 0 when no file is held or the size cannot be read.
    int64_t GetSize() const;

    // Moves the file pointer; answers the low 32 bits of the new position or 0xFFFFFFFF.
    uint32_t Seek(int64_t offset);
    // Cuts (or extends) the file at the file pointer.
    bool SetEndOfFile();

    // True only when exactly `count` bytes were read at the file pointer.
    bool Read(void* buffer, int64_t count);
    // True when the read succeeded; fewer bytes at the end of the file is success.
    bool Read(void* buffer, int64_t count, int64_t& bytesRead);
    // The counted read at `position`; the file pointer is left where it was.
    bool ReadAt(void* buffer, int64_t count, int64_t position, int64_t& bytesRead);

    // True only when every byte was written at the file pointer (a count of 0 writes nothing).
    bool Write(const void* data, int64_t count);
    // True when the write call succeeded, with the number of bytes written.
    bool Write(const void* data, int64_t count, int64_t& bytesWritten);

    // Makes this file a byte copy of `source`: its final size first, then the content.
    bool CopyContentFrom(File& source);
    // Copies source bytes [start, end) to `destination` in this file.
    bool CopyRangeFrom(int64_t destination, File& source, int64_t start, int64_t end);
    // Copies the file at the remembered path to `target`, overwriting it. A read-only target is
    // made writable first; the same file on disk answers true without copying. Throws
    // std::filesystem::filesystem_error when neither path exists.
    bool CopyTo(const std::filesystem::path& target);

    // Exchanges open flag, descriptor, file pointer, path and whether the file was written; each
    // object keeps its lock.
    void Swap(File& other);

private:
    bool OpenDescriptor(int flags, bool forWriting);
    void CloseDescriptor();
    bool ReadLocked(void* buffer, int64_t count, int64_t position, int64_t& bytesRead);
    bool WriteLocked(const void* data, int64_t count, int64_t& bytesWritten);
    int SyncLocked();

    static inline std::atomic<uint64_t> flushes_{0};

    bool open_ = false;
    int openError_ = 0;
    // Whether the file was created, written or cut since it was opened.
    bool written_ = false;
    int fd_ = -1;
    int64_t pointer_ = 0;
    mutable std::recursive_mutex lock_;
    std::filesystem::path path_;
};

}  // namespace Core
