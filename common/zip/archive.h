#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/zip/zip_writer.h"

namespace Common::ZIP {

// A failure of the archive writer, with its text.
class CompressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The archive file could not be made.
class CreateError : public CompressError {
public:
    using CompressError::CompressError;
};

// A file could not be added.
class AddError : public CompressError {
public:
    using CompressError::CompressError;
};

// A ZIP archive file being written, whose failures are exceptions. The archive is finished by
// Close, or by the destructor, which throws a failing close too, unless it runs while another
// exception is under way.
class Archive {
public:
    Archive() = default;
    // Creates the archive file (replacing one); CreateError when it cannot.
    explicit Archive(const std::filesystem::path& path);
    ~Archive() noexcept(false);
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // The same for an archive that holds no writer; one still held is closed first.
    void Create(const std::filesystem::path& path);
    // Adds the file under the name (backslashes become slashes); AddError when it cannot.
    void AddFile(std::u16string_view name, const std::filesystem::path& source);
    // Writes the archive's directory and closes the file; CompressError when that fails. The
    // writer is let go in any case, so a second close does nothing.
    void Close();

    bool IsOpen() const noexcept { return writer_ != nullptr; }

private:
    ZipWriter::Handle writer_ = nullptr;
    // Exceptions under way when the archive was made: more of them at destruction mean the
    // destructor runs during unwinding.
    int uncaught_ = std::uncaught_exceptions();
};

}  // namespace Common::ZIP
