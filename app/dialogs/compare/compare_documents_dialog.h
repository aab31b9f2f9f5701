#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class PDFDocument;
class ToolTipCombo;
class wxButton;
class wxTextCtrl;

// Picks what to compare: an older ("From") and a newer ("To") document, each an open one or a
// file typed or browsed for, and a page range of each. OK makes both usable first: a modified
// open document is compared through a temporary copy of its current state, files are opened by
// the dialog itself, and the owners of protected documents are asked for. The documents the
// dialog opened live as long as the dialog.
class CompareDocumentsDialog : public SkinDialog {
public:
    static constexpr int kTemplateId = 5851;
    static constexpr int kOlderBoxId = 5853;
    static constexpr int kNewerBoxId = 5855;
    static constexpr int kOlderBrowseId = 5852;
    static constexpr int kNewerBrowseId = 5854;
    static constexpr int kOlderFirstId = 5856;
    static constexpr int kOlderLastId = 5857;
    static constexpr int kNewerFirstId = 5858;
    static constexpr int kNewerLastId = 5859;
    // The messages OK may give.
    static constexpr uint32_t kSelectTwo = 5872;
    static constexpr uint32_t kSelectDifferent = 5871;

    enum Side { kOlder = 0, kNewer = 1 };

    // The open documents in the order offered (not owned); the author and the program's name
    // go into the documents the dialog opens.
    CompareDocumentsDialog(std::vector<PDFDocument*> openDocuments, std::u16string authorName,
                           std::u16string applicationName, wxWindow* parent);
    ~CompareDocumentsDialog() override;

    bool OnInitDialog() override;

    struct Selection {
        PDFDocument* older = nullptr;
        int32_t olderFirst = 0;
        int32_t olderLast = 0;
        PDFDocument* newer = nullptr;
        int32_t newerFirst = 0;
        int32_t newerLast = 0;
    };
    // After OK: the two documents and their pages, numbered from 1.
    const Selection& GetSelection() const { return selection_; }

    // Entry i of both boxes on the side: its selection, its box, page 1 and the page count.
    void SelectEntry(Side side, int entry);
    // Opens the file for the side as typing and Browse do; false when it did not load.
    bool OpenFile(Side side, const std::filesystem::path& path);
    // OK's checks and the documents they settle on: 0 when the selection is complete, else the
    // message to show (kSelectTwo, kSelectDifferent). The owners are not asked here.
    uint32_t ResolveSelection();

    int GetSelectedEntry(Side side) const { return selected_[side]; }
    ToolTipCombo* GetBox(Side side) const { return boxes_[side]; }
    wxTextCtrl* GetFirstPageEdit(Side side) const { return firstEdits_[side]; }
    wxTextCtrl* GetLastPageEdit(Side side) const { return lastEdits_[side]; }
    wxButton* GetBrowseButton(Side side) const { return browse_[side]; }
    size_t GetOpenedCount() const { return opened_.size(); }

private:
    // The document and the box text of entry i.
    PDFDocument* EntryDocument(int entry) const;
    std::u16string EntryText(int entry) const;
    int EntryCount() const;
    void EnableSide(Side side, bool enable);
    void OnBoxSelected(Side side);
    void OnBoxText(Side side);
    void OnBrowse(Side side);
    void OnPageEdit(Side side, wxTextCtrl* edit);
    void OnOk();
    // The engine document compared for the entry: a modified open one through its copy.
    PDFDocument* UsableDocument(int entry);
    std::unique_ptr<PDFDocument> Load(const std::filesystem::path& path) const;

    std::vector<PDFDocument*> openDocuments_;
    std::u16string authorName_;
    std::u16string applicationName_;
    std::vector<std::unique_ptr<PDFDocument>> opened_;
    // The paths they were opened from, in the same order.
    std::vector<std::filesystem::path> openedPaths_;
    // The temporary copies of modified documents, named like them.
    std::vector<std::unique_ptr<PDFDocument>> copies_;
    std::array<int, 2> selected_{-1, -1};
    std::array<ToolTipCombo*, 2> boxes_{};  // Children: the window destroys them.
    std::array<wxButton*, 2> browse_{};
    std::array<wxTextCtrl*, 2> firstEdits_{};
    std::array<wxTextCtrl*, 2> lastEdits_{};
    wxButton* ok_ = nullptr;
    // Set while the dialog itself changes a box's text.
    bool changing_ = false;
    Selection selection_;
};
