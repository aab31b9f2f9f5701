/*
 * Makes a uniquely named folder for as long as the object lives and offers whole-file writing and
 * reading in bytes. The constructor takes its base from TMPDIR, or from the build tree when that
 * is unset or empty, and throws when no folder can be made. The destructor restores the owner's
 * rights before it deletes.
 */
#pragma once

// Test support: a private folder for one test, removed with everything in it afterwards.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace Core::Testing {

class ScratchFolder {
public:
    ScratchFolder() {
        std::filesystem::path base;
        if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0')
            base = tmp;
        else
            base = std::filesystem::path(VORLA_BINARY_DIR) / "test-scratch";
        std::filesystem::create_directories(base);
        std::string pattern = (base / "vorla-XXXXXX").string();
        // mkdtemp replaces the six X's inside the string itself, so the path is taken from it only
        // after the call.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a scratch folder under " + base.string());
        path_ = pattern;
    }
    ~ScratchFolder() {
        // The error code overloads keep a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        // Entries made read-only by a test must not keep the folder alive.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Rights are added before the iterator moves on, so a closed directory can be entered
            // next. With nofollow, a link's target keeps its mode.
            std::filesystem::permissions(
                it->path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Writes a file with the given bytes and answers its path.
    std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
        std::filesystem::path file = path_ / name;
        // The name may hold subfolders, which are made here.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    static std::string Read(const std::filesystem::path& file) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

// Bytes 0, 1, ..., 250, 0, 1, ...: a pattern in which a misplaced byte shows.
inline std::string PatternBytes(size_t count, size_t seed = 0) {
    // With seed 250 the first bytes are 250, 0, 1. As 251 is prime, a shift by a power of two
    // shows: byte 256 is 5, not 0.
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i + seed) % 251);
    return bytes;
}

}  // namespace Core::Testing
