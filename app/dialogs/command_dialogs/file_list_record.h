#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

class PDFDocument;
class wxWindow;

// The file-name cell of a row of the combine list: the file name with its extension, the whole
// path as its tooltip, and the name of the icon the desktop shows for files of that kind (asked
// by the name alone, so the file need not exist).
class FileListItemFileName {
public:
    explicit FileListItemFileName(const std::u16string& path);

    const std::u16string& GetValue() const noexcept { return value_; }
    const std::u16string& GetTooltip() const noexcept { return tooltip_; }
    const std::string& GetIconName() const noexcept { return iconName_; }

private:
    std::u16string value_;
    std::u16string tooltip_;
    std::string iconName_;
};

// The page-range cell of a document row: the range typed, and the default it started with,
// which an edit that names no page brings back.
class FileListItemRange {
public:
    FileListItemRange(std::u16string initial, wxWindow* owner)
        : value_(initial), initial_(std::move(initial)), owner_(owner) {}

    const std::u16string& GetValue() const noexcept { return value_; }
    const std::u16string& GetInitialText() const noexcept { return initial_; }
    // The end of an edit: the text stays when it names at least one of the document's pages;
    // otherwise "Invalid page range" is shown (through `report`, over the owner) and the cell
    // gets its initial text back. Whether the text stayed.
    bool ValidateEdit(const std::u16string& text, const PDFDocument* document,
                      const std::function<void(wxWindow* owner)>& report);

private:
    std::u16string value_;
    const std::u16string initial_;
    wxWindow* owner_;
};

// One row of the combine list: a document open in the program, a PDF loaded for the list, or
// a file that is converted when the combination runs. Every row has three cells: the file
// name, the page range (a range item for documents, "All pages" for files) and the size.
class FileListRecord {
public:
    virtual ~FileListRecord() = default;

    // The document the row stands for, or none.
    virtual PDFDocument* GetDocument() const = 0;
    // The file the row stands for; empty for document rows.
    virtual std::u16string GetFilePath() const = 0;

    const FileListItemFileName& GetName() const { return *name_; }
    // Null for file rows.
    FileListItemRange* GetRange() const noexcept { return range_.get(); }
    // The text of the range cell: the range, or "All pages".
    std::u16string GetRangeText() const;
    const std::u16string& GetSizeText() const noexcept { return size_; }

    void SetName(std::unique_ptr<FileListItemFileName> name) { name_ = std::move(name); }
    void SetRange(std::unique_ptr<FileListItemRange> range) { range_ = std::move(range); }
    void SetSizeText(std::u16string size) { size_ = std::move(size); }

    // "%1$.2f %2%" of the size in B, Kb, Mb or Gb.
    static std::u16string FormatSize(uint64_t bytes);

private:
    std::unique_ptr<FileListItemFileName> name_;
    std::unique_ptr<FileListItemRange> range_;
    std::u16string size_;
};

// A row that holds one value: a pointer to an open document (not owned), a shared loaded
// document, or a file path.
template <class Value>
class FileListRecordImplementation final : public FileListRecord {
public:
    explicit FileListRecordImplementation(Value value) : value_(std::move(value)) {}
    PDFDocument* GetDocument() const override {
        if constexpr (std::is_same_v<Value, PDFDocument*>)
            return value_;
        else if constexpr (std::is_same_v<Value, std::shared_ptr<PDFDocument>>)
            return value_.get();
        else
            return nullptr;
    }
    std::u16string GetFilePath() const override {
        if constexpr (std::is_same_v<Value, std::filesystem::path>)
            return value_.u16string();
        else
            return {};
    }
    const Value& GetValue() const noexcept { return value_; }

private:
    Value value_;
};

using OpenDocumentRecord = FileListRecordImplementation<PDFDocument*>;
using LoadedDocumentRecord = FileListRecordImplementation<std::shared_ptr<PDFDocument>>;
using PathRecord = FileListRecordImplementation<std::filesystem::path>;
