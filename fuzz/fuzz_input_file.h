#pragma once

// Shared by the fuzz targets that load their input as a file: one private folder per process,
// removed at exit, with the input written into it before each run.

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace FuzzInput {

// The file under the system's temporary folder ($TMPDIR, else /tmp) in a folder named after
// `prefix`: never the working folder, where a run that aborts would leave its folder behind.
inline const std::filesystem::path& Path(const char* prefix) {
    static const std::filesystem::path path = [prefix] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        static const std::filesystem::path folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return folder / "input.pdf";
    }();
    return path;
}

// Writes the input into the file and answers its path; aborts when it cannot.
inline const std::filesystem::path& Write(const char* prefix, const uint8_t* data, size_t size) {
    const std::filesystem::path& path = Path(prefix);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::abort();
    }
    if (size != 0) {
        std::fwrite(data, 1, size, out);
    }
    std::fclose(out);
    return path;
}

// One anonymous in-memory file, opened through its /proc path, for readers that open files by
// path: no input touches the disk.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("fuzz-input", 0)) {
        if (fd_ < 0)
            __builtin_trap();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { ::close(fd_); }

    const std::string& Path() const { return path_; }
    // Replaces the file's bytes and answers its path.
    const std::string& Fill(const uint8_t* data, size_t size) {
        if (::ftruncate(fd_, 0) != 0 ||
            (size > 0 && ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)))
            __builtin_trap();
        return path_;
    }
    const std::string& Fill(const std::string& bytes) {
        return Fill(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

private:
    int fd_;
    std::string path_;
};

}  // namespace FuzzInput
