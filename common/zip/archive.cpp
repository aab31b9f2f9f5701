/*
 * Wraps the ZipWriter calls for one archive and turns their failing results into exceptions. The
 * handle is null whenever no archive is open, which is what Create, Close and the destructor test
 * first.
 */
#include "common/zip/archive.h"

#include "common/strings/native_path.h"
#include "common/strings/string_helpers.h"

namespace Common::ZIP {

Archive::Archive(const std::filesystem::path& path) {
    Create(path);
}

Archive::~Archive() noexcept(false) {
    if (writer_ == nullptr)
        return;
    // A second exception leaving a destructor during unwinding would end the program, so here the
    // result of the close is dropped.
    if (std::uncaught_exceptions() > uncaught_) {
        ZipWriter::Close(writer_);
        writer_ = nullptr;
        return;
    }
    Close();
}

void Archive::Create(const std::filesystem::path& path) {
    if (writer_ != nullptr)
        Close();
    ZipWriter::Handle writer = nullptr;
    if (ZipWriter::Create(writer, path.c_str(), 0, ZipWriter::kFileName, nullptr) !=
        ZipWriter::kSuccess)
        throw CreateError("Cant create zip archive.");
    writer_ = writer;
}

void Archive::AddFile(std::u16string_view name, const std::filesystem::path& source) {
    if (ZipWriter::Add(writer_, name, source.c_str(), 0, ZipWriter::kFileName) !=
        ZipWriter::kSuccess)
        throw AddError("Cant add file to archive: " +
                       StringHelpers::ToNarrow(StringHelpers::FromNativePath(source)));
}

void Archive::Close() {
    if (writer_ == nullptr)
        return;
    const ZipWriter::Result result = ZipWriter::Close(writer_);
    // Cleared before the throw, so that the destructor does not close the same handle again.
    writer_ = nullptr;
    if (result != ZipWriter::kSuccess)
        throw CompressError("Cant close zip archive.");
}

}  // namespace Common::ZIP
