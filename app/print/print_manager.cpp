/*
 * Carries one print command from the modal dialog to a finished, failed or stopped job. Begin
 * copies the dialog's answers into members, opens the job and starts the worker, then blocks in
 * the modal progress dialog. Run walks the page list on the worker and hands each page to
 * PrintPage, which settles the paper, gets zoom and offsets from Place and draws into the device's
 * context. Both sides use device_, progress_ and the copied settings without a lock, so these must
 * not change between Start and Wait; the atomics stopped_ and failed_ carry the outcome back.
 */
#include "app/print/print_manager.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/print/print_dialog.h"
#include "app/view/document_views/base_document_view.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/sync/event.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/render/graphics/cairo_surface.h"
#include "platform/printing/printer_device.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr uint32_t kPrintingText = 5180;
constexpr uint32_t kPageText = 45;
constexpr uint32_t kOfText = 42;
// Run wakes this often while waiting for the start event, so a stop request is noticed even if the
// event is never set.
constexpr uint32_t kStartPollMilliseconds = 50;
// Display pixels (96 per inch) to points.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// One chooser shared by all print managers, created on first use and returned by reference so that
// SetOutputChooser can replace it. While it is empty, ChooseOutput shows the save dialog.
PrintManager::OutputChooser& TheChooser() {
    static PrintManager::OutputChooser chooser;
    return chooser;
}

std::u16string Decimal(int32_t value) {
    return Platform::Utf8::Decode(std::to_string(value));
}

// Without a line break, find gives npos and substr then returns the whole text.
std::u16string FirstLine(const std::u16string& text) {
    return text.substr(0, text.find(u'\n'));
}

}  // namespace

PrintManager::PrintManager(std::shared_ptr<DocumentController> controller, BaseDocumentView* view)
    : start_(std::make_unique<Event>(true)), controller_(std::move(controller)), view_(view) {}

// Waiting comes first because the worker uses the device, the progress dialog and the controller.
// The progress dialog is then released by hand: it was given a raw pointer to start_, which is
// declared after progress_ and would otherwise be destroyed before it.
PrintManager::~PrintManager() {
    Wait();
    progress_.reset();
    device_.reset();
    controller_.reset();
}

void PrintManager::SetOutputChooser(OutputChooser chooser) {
    TheChooser() = std::move(chooser);
}

// Works on page numbers, so index 4 is page 5 and odd. An unknown subset value takes every page.
bool PrintManager::IsPageInSubset(int32_t index, int32_t subset) {
    switch (subset) {
        case 1:
            return (index + 1) % 2 == 1;
        case 2:
            return (index + 1) % 2 == 0;
        default:
            return true;
    }
}

PrintManager::Placement PrintManager::Place(const Math::Size& page, const Math::Size& paper,
                                            int32_t pageScaling, bool autoRotateAndCenter) {
    Placement placement;
    const double pageWidth = page.width;
    const double pageHeight = page.height;
    const double paperWidth = paper.width;
    const double paperHeight = paper.height;
    if (autoRotateAndCenter) {
        // Compares the area the page covers on the paper either way round. A 2970 x 2100 page on
        // 2100 x 2970 paper covers 2100 * 2100 = 4410000 upright and 2100 * 2970 = 6237000 turned,
        // so it is turned. The small threshold keeps ties, such as square pages, upright.
        const double upright = std::min(pageWidth, paperWidth) * std::min(pageHeight, paperHeight);
        const double turned = std::min(pageHeight, paperWidth) * std::min(pageWidth, paperHeight);
        placement.rotated = turned - upright > 0.001;
    }
    // The page as it lies on the paper: a turned page is fitted and centred by its turned sides.
    const double width = placement.rotated ? pageHeight : pageWidth;
    const double height = placement.rotated ? pageWidth : pageHeight;
    // Fitting enlarges as well as shrinks, and the tighter side decides. The size checks prevent a
    // division by zero; an empty page stays at 100 percent.
    if (pageScaling == 1 && width > 0.0 && height > 0.0)
        placement.zoom = std::min(paperWidth / width, paperHeight / height) * 100.0;
    if (autoRotateAndCenter) {
        // Zoom is a percentage, hence the 0.01. A page larger than the paper gets a negative
        // offset and overhangs equally on both sides: 2200 wide on 2100 at 100 percent starts at
        // -50. Without this option the offsets stay 0.
        placement.offsetX = (paperWidth - placement.zoom * 0.01 * width) * 0.5;
        placement.offsetY = (paperHeight - placement.zoom * 0.01 * height) * 0.5;
    }
    return placement;
}

// No spaces are added around the numbers, so the localized texts have to bring their own.
std::u16string PrintManager::Caption(const std::u16string& label, int32_t position, int32_t count) {
    return u"\"" + label + u"\" (" + Localization::LoadText(kPageText) + Decimal(position) +
           Localization::LoadText(kOfText) + Decimal(count) + u") ";
}

std::filesystem::path PrintManager::ChooseOutput() {
    if (TheChooser())
        return TheChooser()();
    wxWindow* owner = controller_ ? controller_->GetMainWindow() : nullptr;
    std::filesystem::path proposed = "output.pdf";
    if (PDFDocument* document = controller_ ? controller_->GetDocument() : nullptr) {
        // Only the last extension is replaced: "plan.v2.pdf" proposes "plan.v2.pdf" and "plan.txt"
        // proposes "plan.pdf".
        if (!document->GetPathName().empty())
            proposed = document->GetPathName().stem().string() + ".pdf";
    }
    wxFileDialog dialog(owner, ToWxString(Localization::LoadText(5146)), wxEmptyString,
                        wxString::FromUTF8(proposed.string()), wxS("PDF (*.pdf)|*.pdf"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::filesystem::path chosen(dialog.GetPath().utf8_string());
    if (chosen.extension().empty())
        chosen += ".pdf";
    return chosen;
}

bool PrintManager::Begin() {
    if (!controller_)
        return false;
    PDFDocument* document = controller_->GetDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    // From here device_ is set again only after StartDoc succeeds, which lets the check after the
    // dialog tell a cancelled dialog from an open job.
    device_.reset();
    dialog_ = std::make_unique<PrintDialog>(controller_, view_, controller_->GetMainWindow());
    if (dialog_->ShowModal() == wxID_OK) {
        pages_ = dialog_->GetPageList();
        subset_ = dialog_->GetPageSubset();
        reverse_ = dialog_->IsReversed();
        scaling_ = dialog_->GetPageScaling();
        autoRotate_ = dialog_->IsAutoRotateAndCenter();
        paperBySize_ = dialog_->IsPaperByPageSize();
        black_ = dialog_->IsPrintColorAsBlack();
        mode_ = dialog_->GetDeviceMode();
        std::filesystem::path output;
        if (dialog_->IsPrintToFile()) {
            output = ChooseOutput();
            // No file chosen: nothing is printed.
            if (output.empty())
                return true;
        } else if (mode_.printer.empty()) {
            return false;
        }
        // The labels and the permission (with its report) belong to the GUI thread.
        labels_.clear();
        // labels_ stays parallel to pages_, so Run can use one entry number for both. The list
        // counts pages from 0, the view's labels from 1; a page without a label shows its number.
        for (const int32_t index : pages_) {
            std::u16string label;
            if (view_ != nullptr)
                view_->GetPageLabel(label, index + 1);
            labels_.push_back(label.empty() ? Decimal(index + 1) : label);
        }
        highQuality_ = controller_->GetPermissions().IsAllowed(0, true);
        auto device = std::make_unique<Platform::PrinterDevice>(mode_);
        std::string title = "Vorla PDF";
        if (!document->GetPathName().empty())
            title = document->GetPathName().filename().string();
        if (!device->StartDoc(title, output))
            return false;
        device_ = std::move(device);
    }
    if (!device_)
        return true;
    stopped_ = false;
    failed_ = false;
    // The progress dialog must exist before Start, because Run reports through progress_ without
    // checking it.
    progress_ =
        std::make_unique<ProgressDialog>(this, start_.get(), true, controller_->GetMainWindow());
    progress_->SetTitle(ToWxString(FirstLine(Localization::LoadText(kPrintingText))));
    if (!Start())
        return false;
    progress_->ShowModal();
    // The worker may still be using the progress dialog when the modal loop ends, so it is joined
    // before the dialog is destroyed.
    Wait();
    progress_.reset();
    return !stopped_ && !failed_;
}

// The return value is 0 on every path; the outcome is read from stopped_ and failed_.
uint32_t PrintManager::Run() {
    while (start_->Wait(kStartPollMilliseconds) != Event::kWaitObject0) {
        if (IsStopRequested()) {
            device_->AbortDoc();
            stopped_ = true;
            return 0;
        }
    }
    progress_->SetCaption(FirstLine(Localization::LoadText(kPrintingText)));
    PDFDocument* document = controller_ ? controller_->GetDocument() : nullptr;
    if (document == nullptr) {
        device_->AbortDoc();
        failed_ = true;
        progress_->PostClose();
        return 0;
    }
    Platform::DeviceMode mode = mode_;
    // The orientation is taken once and passed to every page, since PrintPage needs it to swap the
    // paper's sides.
    const bool landscape = mode.orientation == Platform::DeviceMode::kLandscape;
    if (black_)
        mode.color = Platform::DeviceMode::kMonochrome;
    // Without the permission, low quality overrides whatever the dialog chose.
    if (!highQuality_)
        mode.printQuality = Platform::DeviceMode::kLowQuality;
    device_->Reset(mode);

    const auto count = static_cast<int32_t>(pages_.size());
    for (int32_t walked = 0; walked < count; ++walked) {
        if (IsStopRequested()) {
            device_->AbortDoc();
            stopped_ = true;
            return 0;
        }
        // In reverse, a list of 5 entries is walked as 4, 3, 2, 1, 0.
        const size_t entry = static_cast<size_t>(reverse_ ? count - 1 - walked : walked);
        const int32_t index = pages_[entry];
        // Skipped entries still count in the position and the percentage: with odd pages of a
        // four-page list, the captions say 1 of 4 and 3 of 4.
        if (!IsPageInSubset(index, subset_))
            continue;
        progress_->SetCaption(Caption(labels_[entry], walked + 1, count));
        progress_->PostProgress(static_cast<float>(walked) * 100.0f / static_cast<float>(count));
        // PrintPage has already aborted the job when it returns false, so only the flag and the
        // dialog are left to handle here.
        if (!PrintPage(index, *document, *device_, scaling_, autoRotate_, paperBySize_,
                       landscape)) {
            failed_ = true;
            progress_->PostClose();
            return 0;
        }
        jobId_ = device_->GetJobId();
    }
    if (!device_->EndDoc())
        failed_ = true;
    progress_->PostProgress(100.0f);
    progress_->PostClose();
    return 0;
}

bool PrintManager::PrintPage(int32_t index, Core::Document& document,
                             Platform::PrinterDevice& device, int32_t pageScaling,
                             bool autoRotateAndCenter, bool paperFromPageSize, bool landscape) {
    // An index outside the document becomes a null page and ends the job instead of reaching
    // GetPage.
    Core::Page* page =
        index >= 0 && index < document.GetPageCount() ? document.GetPage(index) : nullptr;
    if (page == nullptr) {
        device.AbortDoc();
        return false;
    }
    const Math::Size millimetres = page->GetSizeMm();
    const Math::Size pageSize(millimetres.width * 10.0f, millimetres.height * 10.0f);
    Platform::DeviceMode mode = device.GetDeviceMode();
    // The named form is dropped in favour of the page's own dimensions, and the device is reset
    // before StartPage so that the new sheet takes them.
    if (paperFromPageSize) {
        mode.formName.clear();
        mode.formNameSet = false;
        mode.paperWidth = static_cast<int32_t>(std::lround(pageSize.width));
        mode.paperLength = static_cast<int32_t>(std::lround(pageSize.height));
        mode.paperWidthSet = true;
        mode.paperLengthSet = true;
        device.Reset(mode);
    }
    Math::Size paper(static_cast<float>(mode.paperWidth), static_cast<float>(mode.paperLength));
    // The settings keep width and length in portrait order; landscape is applied only to this
    // local copy.
    if (landscape)
        std::swap(paper.width, paper.height);
    const Placement placement = Place(pageSize, paper, pageScaling, autoRotateAndCenter);
    if (!device.StartPage()) {
        device.AbortDoc();
        return false;
    }
    // Remembered so that only a page loaded by the drawing is unloaded afterwards; one that was
    // already loaded stays so.
    const bool wasLoaded = page->IsLoaded();
    // An exception while drawing becomes a logged, aborted job instead of escaping the worker. The
    // block also limits the surface's life, so it is destroyed before EndPage.
    try {
        Graphics::CairoSurface surface(device.GetContext(),
                                       Math::Size(static_cast<float>(device.SheetWidth()),
                                                  static_cast<float>(device.SheetHeight())),
                                       Math::Size(72.0f, 72.0f));
        // Scales the drawing by 0.75, so 96 display pixels become 72 points, one inch. The offsets
        // are converted to points separately and are not scaled again.
        const Math::Matrix toSheet = Math::Matrix::MatrixFromCoefficients(
            static_cast<float>(kPointsPerPixel), 0.0f, 0.0f, static_cast<float>(kPointsPerPixel),
            static_cast<float>(Platform::PrinterDevice::ToPoints(placement.offsetX)),
            static_cast<float>(Platform::PrinterDevice::ToPoints(placement.offsetY)));
        document.Draw(index, surface, static_cast<float>(placement.zoom),
                      placement.rotated ? 90.0f : 0.0f, toSheet);
    } catch (const std::exception& error) {
        Logger::Instance().WriteLine(u"printing page " + Decimal(index + 1) + u" failed: " +
                                     Platform::Utf8::Decode(error.what()));
        device.AbortDoc();
        return false;
    }
    if (!wasLoaded)
        page->Unload(false);
    if (!device.EndPage()) {
        device.AbortDoc();
        return false;
    }
    return true;
}
