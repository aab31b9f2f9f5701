#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/structure/form_action_target.h"
#include "engine/document/structure/pdf_action.h"

namespace Core {

class PDFFileSpecification;

// Bits of the /Flags of the form actions.
inline constexpr int32_t kFormFlagExclude = 1;
inline constexpr int32_t kFormFlagExportHtml = 4;
inline constexpr int32_t kFormFlagGetMethod = 8;
inline constexpr int32_t kFormFlagExportXfdf = 0x20;
inline constexpr int32_t kFormFlagExportPdf = 0x100;

// What ResetForm and SubmitForm share: the Fields list and the Flags.
class PDFFieldListAction : public PDFAction {
public:
    const std::vector<FormFieldEntry>& GetFields() const noexcept { return fields_; }
    void SetFields(std::vector<FormFieldEntry> fields) { fields_ = std::move(fields); }
    int32_t GetFlags() const noexcept { return flags_; }
    void SetFlags(int32_t flags) noexcept { flags_ = flags; }
    // The listed fields are the ones taken (Flags bit 1 clear).
    bool IsInclude() const noexcept { return (flags_ & kFormFlagExclude) == 0; }

protected:
    PDFFieldListAction(CPDF_Root* catalog, ActionKind kind, int32_t flags);
    // Reads /Flags and /Fields; without /Fields every field is meant (bit 1 set).
    PDFFieldListAction(CPDF_Root* catalog, const CPDF_Dictionary& dictionary, ActionKind kind);
    // /Fields when the list is not empty, /Flags when they are not 0.
    void SaveFieldList(PDFObjectDictionary& dictionary) const;

private:
    std::vector<FormFieldEntry> fields_;
    int32_t flags_ = 0;
};

class PDFActionResetForm final : public PDFFieldListAction {
public:
    // No fields, Flags 1.
    explicit PDFActionResetForm(CPDF_Root* catalog);
    PDFActionResetForm(CPDF_Root* catalog, const CPDF_Dictionary& dictionary);

    std::shared_ptr<PDFObjectDictionary> Save(const PDFObject* next) override;
    void Run(FormActionTarget& form) const;
};

class PDFActionSubmitForm final : public PDFFieldListAction {
public:
    enum ExportFormat : int32_t { kHtml = 0, kFdf = 1, kXfdf = 2, kPdf = 3 };

    // Defaults of a transfer; the URL comes from a document, so none may hang the program.
    static constexpr long kConnectTimeoutSeconds = 15;
    static constexpr long kTotalTimeoutSeconds = 120;

    // No URL, no fields, Flags 0.
    explicit PDFActionSubmitForm(CPDF_Root* catalog);
    PDFActionSubmitForm(CPDF_Root* catalog, const CPDF_Dictionary& dictionary);
    ~PDFActionSubmitForm() override;

    std::shared_ptr<PDFObjectDictionary> Save(const PDFObject* next) override;
    ExportFormat GetExportFormat() const noexcept;
    // The URL text of the file specification; empty without one.
    std::u16string GetURL() const;
    std::shared_ptr<PDFFileSpecification> GetFileSpecification() const { return url_; }
    void SetFileSpecification(std::shared_ptr<PDFFileSpecification> url) { url_ = std::move(url); }

    // Sends the selected fields to the URL over HTTP or HTTPS (redirects too): URL-encoded by
    // POST or GET, FDF by POST, a plain GET for the other formats. True when the server answered
    // with a 2xx status. False without a URL, when the form refused the FDF export, and when the
    // transfer failed or ran out of time.
    bool Submit(FormActionTarget& form) const;
    void SetTimeouts(long connectSeconds, long totalSeconds) noexcept {
        connectTimeout_ = connectSeconds;
        totalTimeout_ = totalSeconds;
    }

private:
    std::shared_ptr<PDFFileSpecification> url_;
    long connectTimeout_ = kConnectTimeoutSeconds;
    long totalTimeout_ = kTotalTimeoutSeconds;
};

class PDFActionImportData final : public PDFAction {
public:
    explicit PDFActionImportData(CPDF_Root* catalog);
    PDFActionImportData(CPDF_Root* catalog, const CPDF_Dictionary& dictionary);
    ~PDFActionImportData() override;

    std::shared_ptr<PDFObjectDictionary> Save(const PDFObject* next) override;
    // The FDF file, relative paths taken from the document's folder; empty without one.
    std::filesystem::path GetPath() const;
    std::shared_ptr<PDFFileSpecification> GetFileSpecification() const { return file_; }
    void SetFileSpecification(std::shared_ptr<PDFFileSpecification> file) {
        file_ = std::move(file);
    }

    // Opens the FDF file and sets the form's fields from it; false when it cannot be opened.
    bool Import(FormActionTarget& form) const;

private:
    std::shared_ptr<PDFFileSpecification> file_;
};

}  // namespace Core
