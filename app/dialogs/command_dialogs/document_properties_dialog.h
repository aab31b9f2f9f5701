#pragma once

#include <cstdint>
#include <string>

#include <wx/panel.h>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class PDFDocument;
class wxNotebook;
class wxTextCtrl;
class wxStaticText;

// The description of a document on the first tab: title, author, subject and keywords to edit,
// the dates and the creating application to read.
class CDescription_Page : public wxPanel {
public:
    CDescription_Page(wxWindow* parent, PDFDocument& document, bool editable);
    // Writes the four entries and the producer into the document information when one of them
    // changed; true when it wrote.
    bool Apply();

    wxTextCtrl* GetEdit(int index) const { return edits_[index]; }
    wxStaticText* GetValue(int id) const;

private:
    PDFDocument& document_;
    wxTextCtrl* edits_[4] = {};  // Children: the window destroys them.
    std::u16string initial_[4];
};

// Facts about the file on the second tab: producer, version, location, size, page size and count.
class CAdvanced_Page : public wxPanel {
public:
    CAdvanced_Page(wxWindow* parent, PDFDocument& document);
    wxStaticText* GetValue(int id) const;
};

// The document's properties on two tabs. OK writes a changed description and marks the
// document modified; Cancel, Escape and the close box write nothing. Both end with 0.
class DocumentPropertiesDialog : public SkinDialog {
public:
    static constexpr int kTemplateId = 4801;
    static constexpr int kOkId = 4811;
    static constexpr int kCancelId = 4810;

    DocumentPropertiesDialog(bool changesAllowed, PDFDocument* document, wxWindow* parent);

    bool OnInitDialog() override;
    bool ChangesAllowed() const noexcept { return changesAllowed_; }

    CDescription_Page* GetDescription() const { return description_; }
    CAdvanced_Page* GetAdvanced() const { return advanced_; }
    wxNotebook* GetTabs() const { return tabs_; }

    // The file's size as the advanced page shows it.
    static std::u16string FileSizeText(int64_t bytes);
    // The file name both pages show: the path, or the title with the extension ".pdf".
    static std::u16string ShownFileName(const PDFDocument& document);

private:
    void OnOk();

    bool changesAllowed_;
    PDFDocument* document_;
    wxNotebook* tabs_ = nullptr;  // Children: the window destroys them.
    CDescription_Page* description_ = nullptr;
    CAdvanced_Page* advanced_ = nullptr;
};
