#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/syntax/objects/pdf_date.h"

namespace Core {

class EmbeddedFile;
class PDFFile;
class PDFObject;
class PDFObjectReference;

// A PDF file specification: the file outside the document that an action names, or the
// embedded files of an attachment. The path text is kept in the PDF form ("/"-separated, a
// drive as the first component); the conversions to and from Windows paths are pure string
// functions, and paths on this system are POSIX paths, which already have the PDF form.
class PDFFileSpecification {
public:
    // File systems.
    static constexpr int32_t kFileSystemDefault = 0;
    static constexpr int32_t kFileSystemUrl = 1;

    // The /EF keys, in the order of the records.
    enum EmbeddedSlot : size_t { kSlotF = 0, kSlotUF, kSlotDOS, kSlotMac, kSlotUnix, kSlotCount };

    PDFFileSpecification();
    PDFFileSpecification(int32_t fileSystem, std::u16string_view path);
    ~PDFFileSpecification();

    // From a string, a dictionary or a reference to a dictionary; entries of other kinds are
    // ignored.
    void Load(const PDFObject* specification, PDFFile& file);
    // Writes the dictionary of this file specification as a new indirect object (saving the
    // embedded files first) and answers a reference to it.
    std::unique_ptr<PDFObjectReference> Save(PDFFile& file);

    // URL file system: the text itself. Otherwise the PDF form of the path: a Windows path
    // (with a drive or backslashes) is converted, a POSIX path is kept. F becomes UF in the
    // ANSI code page.
    void SetPath(std::u16string_view path);
    // UF when it is not empty, else F widened.
    std::u16string GetPathText() const;
    // The path text in this system's form; URLs and UNC paths unchanged.
    std::u16string GetOsPath() const;
    // The path to use on disk: URLs, absolute and UNC paths as they are, anything else relative
    // to the folder of the PDF file.
    std::filesystem::path GetPath(PDFFile& file) const;
    // The path text after its last "/".
    std::u16string GetFileName() const;
    bool IsUrlOrAbsolute() const;
    bool IsUncPath() const;

    // From the preferred embedded file, else from the file at GetPath (0 and empty dates when it
    // cannot be opened).
    int64_t GetFileSize(PDFFile& file) const;
    PDFDate GetCreationDate(PDFFile& file) const;
    PDFDate GetModDate(PDFFile& file) const;
    // The F record, else UF, else DOS; null when none of them exists.
    std::shared_ptr<EmbeddedFile> GetPreferredEmbeddedFile() const;

    int32_t GetFileSystem() const noexcept { return fileSystem_; }
    const std::string& GetF() const noexcept { return f_; }
    const std::u16string& GetUF() const noexcept { return uf_; }
    const std::u16string& GetDescription() const noexcept { return description_; }
    void SetDescription(std::u16string description) { description_ = std::move(description); }
    const std::shared_ptr<EmbeddedFile>& GetEmbeddedFile(EmbeddedSlot slot) const {
        return embedded_.at(slot);
    }
    // Stores the record in the F slot, the first one the preferred record is taken from.
    void SetEmbeddedFile(std::shared_ptr<EmbeddedFile> embedded) {
        embedded_[kSlotF] = std::move(embedded);
    }
    // The record becomes the only one (in F): no older content stays behind under UF or
    // another key, where readers that prefer that key would find it.
    void ReplaceEmbeddedFiles(std::shared_ptr<EmbeddedFile> embedded) {
        embedded_.fill(nullptr);
        embedded_[kSlotF] = std::move(embedded);
    }

    // Windows path to PDF form: C:\Docs\a.pdf becomes /C/Docs/a.pdf, Docs\a.pdf Docs/a.pdf;
    // UNC paths stay unchanged.
    static std::u16string ToPdfPath(std::u16string_view windowsPath);
    // PDF form to Windows path: /C/Docs/a.pdf becomes C:\Docs\a.pdf; UNC paths stay unchanged.
    static std::u16string ToOsPath(std::u16string_view pdfPath);
    // Starts with two slashes or two backslashes.
    static bool IsUnc(std::u16string_view path);

private:
    // Size and dates of the file at GetPath; 0 and empty dates when it cannot be opened.
    struct DiskInfo {
        int64_t size = 0;
        PDFDate created{std::string_view()};
        PDFDate modified{std::string_view()};
    };
    DiskInfo ReadDiskInfo(PDFFile& file) const;

    int32_t fileSystem_ = kFileSystemDefault;
    std::string f_;
    std::u16string uf_;
    std::array<std::shared_ptr<EmbeddedFile>, kSlotCount> embedded_;
    std::u16string description_;
};

}  // namespace Core
