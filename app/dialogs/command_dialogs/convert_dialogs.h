#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/range_dialog_owner.h"

class PDFDocument;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;

// The options asked before a conversion to Word, Excel or HTML: the pages, where the result
// goes (beside the document, or a path chosen with Browse) and whether it opens afterwards.
// They convert nothing: after OK (1) the caller reads the choices; Cancel gives 2.
class ConvertOutputDialog : public RangeDialogOwner {
public:
    // Control ids are the template's plus these.
    enum Offset {
        kGroup = 1,
        kSameFolder = 2,
        kSpecific = 3,
        kOpenAfter = 4,
        kBrowse = 5,
        kPathShown = 6
    };

    bool OnInitDialog() override;
    // Any list of at least one page, a page twice too.
    uint32_t Accept() override;

    bool GetOpenAfterConversion() const noexcept { return open_; }
    wxRadioButton* GetSameFolderButton() const noexcept { return sameFolderButton_; }
    wxRadioButton* GetSpecificButton() const noexcept { return specificButton_; }
    wxButton* GetBrowseButton() const noexcept { return browse_; }
    wxCheckBox* GetOpenBox() const noexcept { return openBox_; }
    wxStaticText* GetPathText() const noexcept { return pathText_; }
    // Either radio button clicked.
    void OnOutputChoice(int id);

protected:
    ConvertOutputDialog(PDFDocument* document, int templateId, uint32_t titleText,
                        uint32_t specificText, uint32_t openText, std::u16string specific,
                        int32_t currentPage, wxWindow* parent);

    virtual void OnBrowse() = 0;
    // Whether the open box is checked and enabled at start.
    virtual bool CanOpen() const = 0;

    // The path, a blank and "already exists. Do you want to replace it?", Yes or No.
    bool AskReplace(const std::u16string& path, wxWindow* owner);
    void ShowPath(const std::u16string& path);

    PDFDocument* document_;
    const int templateId_;
    const uint32_t titleText_;
    std::u16string specific_;
    std::u16string sameFolder_;
    bool open_ = true;

private:
    uint32_t specificText_;
    uint32_t openText_;
    wxRadioButton* sameFolderButton_;  // Children: the dialog destroys them.
    wxRadioButton* specificButton_;
    wxButton* browse_;
    wxCheckBox* openBox_;
    wxStaticText* pathText_;
};

// Word and Excel: a file.
class ConvertToOfficeDialog : public ConvertOutputDialog {
public:
    std::u16string GetOutputPath() const { return output_; }
    const std::u16string& GetSameFolderPath() const noexcept { return sameFolder_; }
    const std::u16string& GetSpecificPath() const noexcept { return specific_; }

protected:
    ConvertToOfficeDialog(PDFDocument* document, int templateId, uint32_t titleText,
                          uint32_t openText, std::u16string initialPath, int32_t currentPage,
                          std::u16string extension, std::vector<std::u16string> accepted,
                          std::u16string filter, wxWindow* parent);

    void OnBrowse() override;
    void OnOK() override;

private:
    std::u16string confirmed_;
    std::u16string output_;
    std::u16string extension_;
    std::vector<std::u16string> accepted_;
    std::u16string filter_;
};

class ConvertToWordDialog final : public ConvertToOfficeDialog {
public:
    static constexpr int kTemplateId = 9500;
    // `openAllowed`: the word processor is installed.
    ConvertToWordDialog(PDFDocument* document, std::u16string initialPath, int32_t currentPage,
                        bool openAllowed, wxWindow* parent);

protected:
    bool CanOpen() const override { return openAllowed_; }

private:
    bool openAllowed_;
};

class ConvertToExcelDialog final : public ConvertToOfficeDialog {
public:
    static constexpr int kTemplateId = 10200;
    ConvertToExcelDialog(PDFDocument* document, std::u16string initialPath, int32_t currentPage,
                         wxWindow* parent);

protected:
    bool CanOpen() const override;
};

// HTML: a folder.
class ConvertToHtmlDialog final : public ConvertOutputDialog {
public:
    static constexpr int kTemplateId = 9800;
    ConvertToHtmlDialog(PDFDocument* document, std::u16string initialFolder, int32_t currentPage,
                        wxWindow* parent);

    std::u16string GetOutputFolder() const { return output_; }
    const std::u16string& GetSameFolder() const noexcept { return sameFolder_; }
    // The folder browser; the chosen folder with the document's title as its last name, empty
    // when cancelled.
    std::u16string BrowseForOutputFolder();

protected:
    void OnBrowse() override;
    void OnOK() override;
    bool CanOpen() const override { return true; }

private:
    std::u16string output_;
};
