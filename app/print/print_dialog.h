#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/view/print_dialog_view.h"
#include "platform/printing/device_mode.h"
#include "platform/printing/printer_list.h"

class BaseDocumentView;
class DocumentController;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// The print dialog: the CUPS printer with its paper and orientation, the pages (all, the
// current one or a range; all, odd or even of them; reversed), page scaling, auto-rotation and
// centring, paper by page size, colour as black and print to file, with the live preview of
// the sheet beside them. Nothing is kept between two print commands. GUI thread only.
class PrintDialog : public wxDialog, public PrintPreviewOwner {
public:
    enum Subset : int32_t { kAllPages = 0, kOddPages = 1, kEvenPages = 2 };
    enum Scaling : int32_t { kNoScaling = 0, kFitToPrintableArea = 1 };

    // `view` answers the current page; it may be null.
    PrintDialog(const std::shared_ptr<DocumentController>& controller, BaseDocumentView* view,
                wxWindow* parent);
    ~PrintDialog() override;

    // The modal dialog, or the answerer where one is set; wxID_OK when Print was pressed and
    // the checks passed.
    int ShowModal() override;
    // Tests answer the dialog instead of a user: called with the dialog set up and shown,
    // it answers wxID_OK or wxID_CANCEL.
    using Answerer = std::function<int(PrintDialog& dialog)>;
    static void SetAnswerer(Answerer answerer);

    // The results, read after wxID_OK.
    std::vector<int32_t> GetPageList() const { return pageList_; }
    int32_t GetPageSubset() const noexcept { return subset_; }
    bool IsReversed() const noexcept { return reverse_; }
    int32_t GetPageScaling() const noexcept { return scaling_; }
    bool IsAutoRotateAndCenter() const noexcept { return autoRotate_; }
    bool IsPaperByPageSize() const noexcept { return paperBySize_; }
    bool IsPrintColorAsBlack() const noexcept { return black_; }
    bool IsPrintToFile() const noexcept { return toFile_; }
    bool IsCurrentPageChosen() const noexcept { return currentPageChosen_; }
    // The chosen printer's settings; an empty printer name when there is none.
    Platform::DeviceMode GetDeviceMode() const;

    void UpdatePreviewCaption(int32_t position) override;

    // The controls, for the answerers of tests. Choosing through them runs the handlers.
    void ChoosePrinter(int index);
    void ChoosePaper(int index);
    void ChooseLandscape(bool landscape);
    void ChooseAll();
    void ChooseCurrentPage();
    // "Pages" with the range text.
    void ChoosePages(const std::u16string& range);
    void ChooseSubset(int32_t subset);
    void ChooseReverse(bool reverse);
    void ChooseScaling(int32_t scaling);
    void ChooseAutoRotate(bool on);
    void ChoosePaperByPageSize(bool on);
    void ChoosePrintColorAsBlack(bool on);
    void ChoosePrintToFile(bool on);
    // What the Print button does: false when a check kept the dialog open.
    bool PressPrint();
    PrintDialogView* GetPreview() const noexcept { return preview_; }
    const std::vector<Platform::PrinterInfo>& GetPrinters() const noexcept { return printers_; }
    wxStaticText* GetPreviewCaption() const noexcept { return caption_; }

    // The preview's paper in its pixels: the chosen paper, or the page's own with paper by page
    // size, turned for landscape; (0, 0) without a document.
    Math::Point ComputePaperSize();

private:
    void BuildControls();
    void OnPrinterChange();
    void FillPapers();
    void OnRangeChoice();
    bool BuildPageList();
    void UpdatePreviewPaper();
    void UpdatePreviewMode();
    void StoreOptions();
    void OnPrint(wxCommandEvent& event);

    std::weak_ptr<DocumentController> controller_;
    BaseDocumentView* view_;
    std::vector<Platform::PrinterInfo> printers_;
    // The papers the choice lists, of the chosen printer or the common ones.
    std::vector<Platform::PrinterPaper> papers_;

    wxChoice* printer_ = nullptr;
    wxChoice* paper_ = nullptr;
    wxCheckBox* paperBySizeBox_ = nullptr;
    wxRadioButton* portrait_ = nullptr;
    wxRadioButton* landscape_ = nullptr;
    wxCheckBox* toFileBox_ = nullptr;
    wxCheckBox* blackBox_ = nullptr;
    wxRadioButton* all_ = nullptr;
    wxRadioButton* currentPage_ = nullptr;
    wxRadioButton* pages_ = nullptr;
    wxTextCtrl* range_ = nullptr;
    wxChoice* subsetChoice_ = nullptr;
    wxCheckBox* reverseBox_ = nullptr;
    wxChoice* scalingChoice_ = nullptr;
    wxCheckBox* autoRotateBox_ = nullptr;
    PrintDialogView* preview_ = nullptr;
    wxStaticText* caption_ = nullptr;

    std::vector<int32_t> pageList_;
    int32_t subset_ = kAllPages;
    bool reverse_ = false;
    int32_t scaling_ = kFitToPrintableArea;
    bool autoRotate_ = true;
    bool paperBySize_ = false;
    bool black_ = false;
    bool toFile_ = false;
    bool currentPageChosen_ = false;
};
