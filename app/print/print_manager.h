#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry/size.h"
#include "engine/base/runtime/thread.h"
#include "platform/printing/device_mode.h"

class BaseDocumentView;
class DocumentController;
class Event;
class PrintDialog;
class ProgressDialog;

namespace Core {
class Document;
}
namespace Platform {
class PrinterDevice;
}

// Prints the controller's document: the print dialog, the job on the chosen CUPS printer (or
// into a PDF file), then the chosen pages one by one on this worker thread behind the modal
// progress dialog, whose Stop cancels the job before the next page. Each page goes on the paper
// by the placement rules (paper from the page size, automatic rotation, fit or actual size,
// centring). The controller makes one per print command.
class PrintManager : public Thread {
public:
    // How a page lies on the paper, lengths in tenths of a millimetre.
    struct Placement {
        bool rotated = false;
        double zoom = 100.0;
        double offsetX = 0.0;
        double offsetY = 0.0;
    };

    PrintManager(std::shared_ptr<DocumentController> controller, BaseDocumentView* view);
    ~PrintManager() override;

    // The dialog, the job's start, the pages. False without a controller, when the job cannot
    // start, when printing failed and when it was stopped; a cancelled dialog prints nothing
    // and answers true.
    bool Begin();

    // Prints one page on the device's next sheet; false ends the job, which is aborted by then.
    static bool PrintPage(int32_t index, Core::Document& document, Platform::PrinterDevice& device,
                          int32_t pageScaling, bool autoRotateAndCenter, bool paperFromPageSize,
                          bool landscape);
    // Whether the page (index from 0) is printed with the subset: 0 all, 1 odd, 2 even numbers.
    static bool IsPageInSubset(int32_t index, int32_t subset);
    // The page (its size after its own rotation) on the paper.
    static Placement Place(const Math::Size& page, const Math::Size& paper, int32_t pageScaling,
                           bool autoRotateAndCenter);
    // The progress window's caption for an entry: the label in quotes, the position among the
    // entries walked and their number.
    static std::u16string Caption(const std::u16string& label, int32_t position, int32_t count);

    // Where Print to File writes: the save dialog of PDF files unless replaced (tests); an
    // empty path cancels.
    using OutputChooser = std::function<std::filesystem::path()>;
    static void SetOutputChooser(OutputChooser chooser);

    // The job's CUPS identifier once it was created; 0 for a file.
    int GetJobId() const noexcept { return jobId_.load(); }

protected:
    uint32_t Run() override;

private:
    std::filesystem::path ChooseOutput();

    std::unique_ptr<PrintDialog> dialog_;
    std::unique_ptr<ProgressDialog> progress_;
    std::unique_ptr<Event> start_;
    std::shared_ptr<DocumentController> controller_;
    BaseDocumentView* view_;
    std::unique_ptr<Platform::PrinterDevice> device_;

    // What the dialog answered, read on the GUI thread before the worker starts.
    std::vector<int32_t> pages_;
    std::vector<std::u16string> labels_;
    int32_t subset_ = 0;
    bool reverse_ = false;
    int32_t scaling_ = 1;
    bool autoRotate_ = true;
    bool paperBySize_ = false;
    bool black_ = false;
    bool highQuality_ = true;
    Platform::DeviceMode mode_;

    std::atomic<bool> stopped_{false};
    std::atomic<bool> failed_{false};
    std::atomic<int> jobId_{0};
};
