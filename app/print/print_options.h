#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry/size.h"
#include "platform/printing/device_mode.h"
#include "platform/printing/printer_list.h"

// What the print dialog decides without its widgets: the range choice with the page list it
// builds and the controls it enables, the copies' checks, the paper size of the printer's
// settings, the preview's mode and its caption. The dialog turns its controls' events into
// these calls; tests drive them directly.
class PrintOptions {
public:
    enum Range : int32_t { kAll = 0, kCurrentView = 1, kCurrentPage = 2, kPages = 3 };
    enum Subset : int32_t { kAllPages = 0, kOddPages = 1, kEvenPages = 2 };
    enum Scaling : int32_t { kNoScaling = 0, kFitToPrintableArea = 1 };
    // Sizes in millimetres by paper code, from the printer.
    using PaperTable = std::map<int32_t, Math::Size>;

    // `pageCount` < 0: there is no document. `currentPage` (from 1) is absent without a view.
    PrintOptions(int32_t pageCount, std::optional<int32_t> currentPage);

    // A range choice: sets the enabled controls, the edit's text and the page list; true when
    // the list is valid (and goes to the preview).
    bool ChooseRange(Range range);
    // A change of the pages edit: the list rebuilt; true when valid.
    bool SetRangeText(const std::u16string& text);
    bool BuildPageList();

    Range GetRange() const noexcept { return range_; }
    const std::u16string& GetRangeText() const noexcept { return rangeText_; }
    const std::vector<int32_t>& GetPageList() const noexcept { return pageList_; }
    // The last valid list, the one the preview shows.
    const std::vector<int32_t>& GetPreviewList() const noexcept { return previewList_; }
    bool IsRangeEditEnabled() const noexcept { return range_ == kPages; }
    bool IsReverseEnabled() const noexcept { return reverseEnabled_; }
    bool IsSubsetEnabled() const noexcept { return reverseEnabled_; }
    // "Current View" and "Current Page" need a view.
    bool IsCurrentChoiceEnabled() const noexcept { return currentPage_.has_value(); }
    bool IsCurrentViewChosen() const noexcept { return currentViewChosen_; }
    bool IsCurrentPageChosen() const noexcept { return currentPageChosen_; }

    // The options; the dialog keeps them in step with its controls.
    int32_t subset = kAllPages;
    bool reverse = false;
    int32_t scaling = kFitToPrintableArea;
    bool autoRotate = true;
    bool paperBySize = false;
    bool black = false;
    bool toFile = false;

    // 0x100 for no scaling, 0x500 to fit, 0 else; | 0x300 with auto-rotation.
    int32_t PreviewMode() const noexcept;

    // The copies edit's text as a whole signed decimal number; 1 when it is not one.
    static int32_t ReadCopies(const std::u16string& text);
    // False when nothing but zeros (or nothing) was typed.
    static bool IsCopiesValid(const std::u16string& text);
    // The virtual printer "Vorla PDF" makes one copy only; a text that is not a number counts
    // as another count than 1.
    static bool IsCopyCountSupported(const std::string& printer, const std::u16string& text);
    // What the Print button refuses with: 60418, 5185 or 5187; 0 when it prints.
    uint32_t CheckPrint(const std::string& printer, const std::u16string& copies) const;

    // The standard table's code of each paper whose PWG keyword names a paper of the table
    // ("iso_a4_210x297mm" 9, "na_letter_8.5x11in" 1), the others numbered from 256.
    static void AssignPaperCodes(std::vector<Platform::PrinterPaper>& papers);
    // The papers the dialog offers for the printer: its own, or the common ones (codes given)
    // when it names none or there is no printer.
    static std::vector<Platform::PrinterPaper> PapersOf(const Platform::PrinterInfo* printer);
    // Where in `papers` the printer's default medium is, A4 standing for a printer that names
    // none; 0 when the list does not hold it.
    static size_t DefaultPaperIndex(const std::vector<Platform::PrinterPaper>& papers,
                                    const Platform::PrinterInfo* printer);
    // The paper as the settings hold it; the source is left as it is.
    static void SetPaper(Platform::DeviceMode& mode, const Platform::PrinterPaper& paper);
    // table[code] = size, overwriting; a printer without papers leaves the table as it was.
    static void FillPaperTable(PaperTable& table,
                               const std::vector<Platform::PrinterPaper>& papers);
    // The settings' paper in millimetres: the printer's table, then the standard table for
    // codes 1 to 118, then the settings' own size. Written back into the settings (tenths,
    // truncated, portrait order); swapped for landscape.
    static Math::Size ComputePaperMillimetres(const PaperTable& table, Platform::DeviceMode& mode);

    // "label (Page p of n)": the page label, or the page number in double quotes without one.
    static std::u16string Caption(const std::u16string& label, int32_t pageNumber, int32_t position,
                                  int32_t count);

private:
    int32_t pageCount_;
    std::optional<int32_t> currentPage_;
    Range range_ = kAll;
    std::u16string rangeText_;
    std::vector<int32_t> pageList_;
    std::vector<int32_t> previewList_;
    bool reverseEnabled_ = false;
    bool currentViewChosen_ = false;
    bool currentPageChosen_ = false;
};
