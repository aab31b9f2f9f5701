#pragma once

#include <cstdint>
#include <string>

namespace Core {

class PDFFile;
class PDFObject;
class PDFObjectDictionary;

// What loading and saving may force into the document information: the user's name as author,
// the product as creator and producer, a title. Empty means no default.
struct FileInfoDefaults {
    std::u16string author;
    std::u16string creator;
    std::u16string title;
};

// The engine's copy of the document information dictionary (the trailer's /Info). An empty
// member means that the key is absent.
class FileInfo {
public:
    // Nothing loaded; the defaults are applied.
    FileInfo(PDFFile& file, const FileInfoDefaults& defaults);
    // Loads the dictionary (null: nothing), then applies the defaults. Values of the wrong type
    // leave their members empty and never fail the load.
    FileInfo(PDFFile& file, const PDFObjectDictionary* info, const FileInfoDefaults& defaults);

    const std::u16string& GetTitle() const noexcept { return title_; }
    const std::u16string& GetAuthor() const noexcept { return author_; }
    const std::u16string& GetSubject() const noexcept { return subject_; }
    const std::u16string& GetKeywords() const noexcept { return keywords_; }
    const std::u16string& GetCreator() const noexcept { return creator_; }
    const std::u16string& GetProducer() const noexcept { return producer_; }
    const std::u16string& GetTrapped() const noexcept { return trapped_; }
    // The dates as stored (PDF date text) and in display form ("DD.MM.YYYY HH:MM:SS"; empty
    // when absent).
    const std::u16string& GetCreationDateText() const noexcept { return creationDate_; }
    const std::u16string& GetModificationDateText() const noexcept { return modificationDate_; }
    std::string GetCreationDate() const;
    std::string GetModificationDate() const;
    // Size of the document's file in bytes and its PDF version.
    int64_t GetFileSize() const;
    int8_t GetMajorVersion() const;
    int8_t GetMinorVersion() const;

    void SetTitle(std::u16string text);
    void SetAuthor(std::u16string text);
    void SetSubject(std::u16string text);
    void SetKeywords(std::u16string text);
    void SetCreator(std::u16string text);
    void SetProducer(std::u16string text);
    void SetCreationDateNow();
    void SetModificationDateNow();
    bool IsChanged() const noexcept { return changed_; }

    // Writes the /Info dictionary: the defaults, every non-empty text as UTF-16BE, the creation
    // date (now when there is none), the modification date (always now) and Trapped. The
    // trailer's /Info object is rewritten in place, or a new one is made. The file's version
    // becomes 1.7.
    void Save(const FileInfoDefaults& defaults);

    // The loading steps. Each answers whether the target was set; a value of the wrong kind
    // leaves a trace record (CObjects_Exception code 15, caught here) and the target unchanged.
    bool Create_String(const PDFObject* object, std::u16string& target);
    static bool Create_PDF_String(std::u16string& target, uint32_t objectKind,
                                  const PDFObject* object);
    bool Create_Name(const PDFObject* object, std::u16string& target);

private:
    void Load(const PDFObjectDictionary& info);
    void ApplyDefaults(const FileInfoDefaults& defaults);

    PDFFile& file_;
    std::u16string title_;
    std::u16string author_;
    std::u16string subject_;
    std::u16string keywords_;
    std::u16string creator_;
    std::u16string producer_;
    std::u16string creationDate_;
    std::u16string modificationDate_;
    std::u16string trapped_;
    bool changed_ = false;
};

}  // namespace Core
