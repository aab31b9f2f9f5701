#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/syntax/objects/pdf_date.h"

namespace Core {

class PDFFile;
class PDFObject;
class PDFObjectReference;

// One embedded file of a file specification: its size and dates, and either a file on disk
// whose content is still to be embedded or the reference to its stream in the document.
class EmbeddedFile {
public:
    // Size 0, empty dates, no source file and no stream.
    EmbeddedFile();

    // Takes the file as the content to embed at the next save, with its size and its creation
    // and last-write times (UTC); false when it cannot be opened.
    bool SetFromFile(const std::u16string& path, PDFFile& file);
    // From an /EF entry: a reference to the stream, whose /Params give size and dates. Any
    // other entry leaves the record empty.
    void Load(const PDFObject* entry, PDFFile& file);
    // The reference to the embedded file stream; the first save makes the stream (its data is
    // read from the source file when the document is written), later saves answer the same.
    std::unique_ptr<PDFObjectReference> Save(PDFFile& file);
    // Writes the content to `target`: a copy of the source file, else the stream's decoded data.
    bool SaveToFile(const std::filesystem::path& target, PDFFile& file);

    int64_t GetSize() const noexcept { return size_; }
    void SetSize(int64_t size) noexcept { size_ = size; }
    const PDFDate& GetCreationDate() const noexcept { return creationDate_; }
    void SetCreationDate(const PDFDate& date) noexcept { creationDate_ = date; }
    const PDFDate& GetModDate() const noexcept { return modDate_; }
    void SetModDate(const PDFDate& date) noexcept { modDate_ = date; }
    const std::u16string& GetSourcePath() const noexcept { return sourcePath_; }
    const std::shared_ptr<PDFObjectReference>& GetStreamReference() const noexcept {
        return streamReference_;
    }

    // Size, creation and last-write time of a file on disk; false when it cannot be opened.
    static bool ReadFileInfo(const std::filesystem::path& path, int64_t& size, PDFDate& created,
                             PDFDate& modified);

private:
    int64_t size_ = 0;
    PDFDate creationDate_;
    PDFDate modDate_;
    std::u16string sourcePath_;
    std::shared_ptr<PDFObjectReference> streamReference_;
};

}  // namespace Core
