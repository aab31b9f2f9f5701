#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/page_dialog.h"
#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "common/filter_builder/filter_builder.h"

class PDFDocument;
class PageRangeEdit;
class UpDownArrows;
class wxButton;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

// What the insert command puts into the document and where: a number of blank pages (copies of
// the empty template's page) or pages of another file, before or after the current, the first,
// the last or a numbered page. The dialog opens and keeps the source document; the command
// reads it, the page list, the insert-after index and the blank flag after Insert (1).
class InsertPagesDialog : public SkinDialog, public PageDialog {
public:
    static constexpr int kBlankPage = 3816;
    static constexpr int kBlankCount = 3818;
    static constexpr int kBlankSpin = 3820;
    static constexpr int kFromFile = 3817;
    static constexpr int kPath = 3801;
    static constexpr int kBrowse = 3802;
    static constexpr int kAllPages = 3803;
    static constexpr int kPageRange = 3804;
    static constexpr int kRangeEdit = 3805;
    static constexpr int kPlacement = 3806;
    static constexpr int kCurrentPage = 3807;
    static constexpr int kFirstPage = 3808;
    static constexpr int kLastPage = 3809;
    static constexpr int kPageNumber = 3810;
    static constexpr int kNumberEdit = 3811;

    // `currentPage` is the current page index of the target, from 0.
    InsertPagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent);
    ~InsertPagesDialog() override;

    // The answerer's result when one is set (PageDialog), else the modal loop's.
    int ShowModal() override;
    bool OnInitDialog() override;

    // The results.
    const std::shared_ptr<PDFDocument>& GetSource() const noexcept { return source_; }
    // The index of the target page after which the pages go; -1 before the first.
    int32_t GetInsertAfter() const noexcept { return insertAfter_; }
    bool IsBlankPage() const noexcept { return blank_; }
    // What an answerer of the commands' tests gives instead of the window.
    void SetInsertion(std::shared_ptr<PDFDocument> source, std::vector<int32_t> pages,
                      int32_t insertAfter, bool blank);

    // The handlers of the controls.
    void OnBlankPage();
    void OnFromFile();
    // The open dialog, then UseFile with the chosen path.
    void OnBrowse();
    void UpdateControls();
    // Checks the input as Insert does and keeps the page list and the place: 0 when both are
    // valid, else the text of the refusal (60418 or 4007).
    uint32_t Accept();
    // Insert: Accept, a refusal in a message box, else the source prepared and the dialog ended
    // with 1; a source that cannot be prepared keeps the dialog open without a message.
    void OnInsert();

    // What Browse does with a chosen file: a ".zad" file changes nothing, a PDF is opened,
    // any other file is converted first and the PDF made of it opened; the result, none
    // included, becomes the source.
    void UseFile(const std::filesystem::path& path);
    // The document of the PDF file, after the owner password when it forbids copying; none when
    // it does not load or the owner password is not given.
    static std::shared_ptr<PDFDocument> OpenSource(const std::filesystem::path& path);
    // The page list of the source: as many zeros as blank pages, every page, or the typed
    // range; false when it is not valid (empty).
    bool BuildPageList();
    // The index after which the pages go; none when the numbered page is not a page.
    std::optional<int32_t> ComputePosition() const;
    // The empty template as the source of blank pages; true when a source is loaded.
    bool PrepareSource();
    // "1-" and the source's page count.
    std::u16string DefaultRangeText() const;
    // The types the open dialog offers, by the filter builder's flags.
    static Common::FilterBuilder::FilterTable BuildFileFilter();
    // The whole text as a decimal number; none for an empty text or anything but digits.
    static std::optional<int32_t> ReadNumber(const std::u16string& text);

    wxRadioButton* GetChoice(int id) const;
    wxTextCtrl* GetBlankCount() const noexcept { return blankCount_; }
    UpDownArrows* GetBlankSpin() const noexcept { return blankSpin_; }
    wxTextCtrl* GetPathEdit() const noexcept { return path_; }
    wxButton* GetBrowseButton() const noexcept { return browse_; }
    PageRangeEdit* GetRangeEdit() const noexcept { return range_; }
    wxChoice* GetPlacement() const noexcept { return placement_; }
    wxTextCtrl* GetNumberEdit() const noexcept { return number_; }
    wxButton* GetInsertButton() const noexcept { return insert_; }

private:
    void InitControls();
    void SetTexts();
    // A rectangle of dialog units in pixels.
    wxRect Units(int x, int y, int width, int height);

    bool blank_ = true;
    std::shared_ptr<PDFDocument> source_;
    int32_t insertAfter_ = 0;
    // Children of the window.
    wxRadioButton* blankPage_;
    wxTextCtrl* blankCount_;
    UpDownArrows* blankSpin_;
    wxRadioButton* fromFile_;
    wxTextCtrl* path_;
    wxButton* browse_;
    wxRadioButton* allPages_;
    wxRadioButton* pageRange_;
    PageRangeEdit* range_;
    wxChoice* placement_;
    wxRadioButton* currentPage_;
    wxRadioButton* firstPage_;
    wxRadioButton* lastPage_;
    wxRadioButton* pageNumber_;
    wxTextCtrl* number_;
    wxButton* insert_;
    wxButton* cancel_;
};
