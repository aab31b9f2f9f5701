#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/print/print_options.h"
#include "app/view/document_views/print_dialog_view.h"
#include "platform/printing/device_mode.h"
#include "platform/printing/printer_list.h"

class BaseDocumentView;
class DocumentController;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// The print dialog: the CUPS printer with its status, properties, paper, paper source and
// orientation, the pages (all, the current one or a range; all, odd or even of them;
// reversed), copies and collation, page scaling, auto-rotation and centring, paper by page
// size, colour as black and print to file, with the live preview of the sheet and its legend
// beside them. Nothing is kept between two print commands. GUI thread only.
class PrintDialog : public wxDialog, public PrintPreviewOwner {
public:
    using Subset = PrintOptions::Subset;
    using Scaling = PrintOptions::Scaling;
    static constexpr Subset kAllPages = PrintOptions::kAllPages;
    static constexpr Subset kOddPages = PrintOptions::kOddPages;
    static constexpr Subset kEvenPages = PrintOptions::kEvenPages;
    static constexpr Scaling kNoScaling = PrintOptions::kNoScaling;
    static constexpr Scaling kFitToPrintableArea = PrintOptions::kFitToPrintableArea;

    // `view` answers the current page; it may be null, and then "Current View" and
    // "Current Page" are not offered.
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
    // Sets up, once for the process, the toolkit's classes of the dialog's controls that a main
    // window makes none of, and reads the pictures of the copies' spin button on the screen of
    // `window`, so that the first Print command does not wait for them. It also lists the
    // printers, in the background, for the first dialog to draw its first sheet's page while
    // it makes its controls; that dialog asks the scheduler for the printers again, as every
    // dialog does, and shows those.
    static void Prepare(wxWindow& window);
    // Whether the printers Prepare asked for are listed, for the next dialog to take.
    static bool HasPreparedPrinters();

    // The results, read after wxID_OK.
    std::vector<int32_t> GetPageList() const { return options_->GetPageList(); }
    int32_t GetPageSubset() const noexcept { return options_->subset; }
    bool IsReversed() const noexcept { return options_->reverse; }
    int32_t GetPageScaling() const noexcept { return options_->scaling; }
    bool IsAutoRotateAndCenter() const noexcept { return options_->autoRotate; }
    bool IsPaperByPageSize() const noexcept { return options_->paperBySize; }
    bool IsPrintColorAsBlack() const noexcept { return options_->black; }
    bool IsPrintToFile() const noexcept { return options_->toFile; }
    bool IsCurrentViewChosen() const noexcept { return options_->IsCurrentViewChosen(); }
    bool IsCurrentPageChosen() const noexcept { return options_->IsCurrentPageChosen(); }
    // The chosen printer's settings; an empty printer name when there are none.
    Platform::DeviceMode GetDeviceMode() const;
    int32_t GetCopies() const noexcept { return copies_; }
    // What the chosen printer calls itself; the virtual printer's rule reads it.
    std::string GetPrinterName() const;

    void UpdatePreviewCaption(int32_t position) override;

    // The controls, for the answerers of tests. Choosing through them runs the handlers.
    void ChoosePrinter(int index);
    void ChoosePaper(int index);
    void ChooseSource(int index);
    void ChooseLandscape(bool landscape);
    void ChooseAll();
    void ChooseCurrentView();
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
    void ChooseCopies(const std::u16string& text);
    void ChooseCollate(bool on);
    // What the Print button does: false when a check kept the dialog open.
    bool PressPrint();
    PrintDialogView* GetPreview() const noexcept { return preview_; }
    // Whether the first sheet's page was asked for before the controls were made, from the
    // printers listed once the program's main window was first idle (see Prepare).
    bool AskedFirstSheetEarly() const noexcept { return firstSheetAskedEarly_; }
    const std::vector<Platform::PrinterInfo>& GetPrinters() const noexcept { return printers_; }
    const std::vector<Platform::PrinterPaper>& GetPapers() const noexcept { return papers_; }
    const PrintOptions::PaperTable& GetPaperTable() const noexcept { return paperTable_; }
    wxStaticText* GetPreviewCaption() const noexcept { return caption_; }
    wxStaticText* GetStatus() const noexcept { return status_; }
    wxChoice* GetPaperList() const noexcept { return paper_; }
    wxTextCtrl* GetCopiesEdit() const noexcept { return copiesEdit_; }
    wxTextCtrl* GetRangeEdit() const noexcept { return range_; }
    wxCheckBox* GetCollateBox() const noexcept { return collateBox_; }
    // The legend's three samples, left to right of their labels, top to bottom.
    wxWindow* GetLegend() const noexcept { return legend_; }
    // Tests replace the chosen printer's settings: none stands for settings that cannot be had.
    void SetDeviceModeForTesting(std::optional<Platform::DeviceMode> mode);
    // The properties dialog's choices become the settings' options (its OK does this).
    void ApplyProperties(std::vector<std::pair<std::string, std::string>> choices);

    // The preview's paper in its pixels: the chosen paper, or the page's own with paper by page
    // size, turned for landscape; (0, 0) without a document or without settings.
    Math::Point ComputePaperSize();

private:
    void BuildControls();
    void MakePreview(const std::shared_ptr<DocumentController>& controller);
    // Lays the preview out for the sheet the dialog's defaults give on `printer` and asks for
    // its page's raster, before the other controls are made.
    void RequestFirstSheet(Platform::PrinterInfo printer);
    void BindControls();
    void OnPrinterChange();
    void FillPapers(const Platform::PrinterInfo* printer);
    void OnPaperChange();
    void OnOrientation();
    void OnRangeChoice(PrintOptions::Range range);
    void ApplyRangeState();
    void OnCopiesChange();
    void OnCollate();
    void OnActivate(wxActivateEvent& event);
    void OnProperties();
    void UpdatePreviewPaper();
    void UpdatePreviewMode();
    void StoreOptions();
    void OnPrint(wxCommandEvent& event);

    std::weak_ptr<DocumentController> controller_;
    BaseDocumentView* view_;
    std::vector<Platform::PrinterInfo> printers_;
    // The papers the list shows, of the chosen printer or the common ones.
    std::vector<Platform::PrinterPaper> papers_;
    PrintOptions::PaperTable paperTable_;
    Platform::SharedDeviceMode settings_;
    std::optional<PrintOptions> options_;
    int32_t copies_ = 1;
    bool firstSheetAskedEarly_ = false;

    wxChoice* printer_ = nullptr;
    wxStaticText* status_ = nullptr;
    wxButton* properties_ = nullptr;
    wxChoice* paper_ = nullptr;
    wxCheckBox* paperBySizeBox_ = nullptr;
    wxChoice* source_ = nullptr;
    wxRadioButton* portrait_ = nullptr;
    wxRadioButton* landscape_ = nullptr;
    wxCheckBox* toFileBox_ = nullptr;
    wxCheckBox* blackBox_ = nullptr;
    wxRadioButton* all_ = nullptr;
    wxRadioButton* currentView_ = nullptr;
    wxRadioButton* currentPage_ = nullptr;
    wxRadioButton* pages_ = nullptr;
    wxTextCtrl* range_ = nullptr;
    wxChoice* subsetChoice_ = nullptr;
    wxCheckBox* reverseBox_ = nullptr;
    wxTextCtrl* copiesEdit_ = nullptr;
    wxSpinButton* copiesSpin_ = nullptr;
    wxCheckBox* collateBox_ = nullptr;
    wxChoice* scalingChoice_ = nullptr;
    wxCheckBox* autoRotateBox_ = nullptr;
    PrintDialogView* preview_ = nullptr;
    wxStaticText* caption_ = nullptr;
    wxWindow* legend_ = nullptr;
};
