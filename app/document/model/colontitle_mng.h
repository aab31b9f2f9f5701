#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/analysis/header_capture/colontitle_capture.h"
#include "engine/base/runtime/thread.h"

class Event;
class ProgressDialog;
namespace Core {
class CoreColontitleMng;
class Document;
class PageElement;
}  // namespace Core

// The document's retain job: turns page objects the user selected on one page into a header or
// footer, after finding on which pages the same objects recur. It runs on its own thread behind
// the worker progress window: the pages of the selection's parity are searched first, then the
// others (each scan half of the first half of the bar), then the header is built page by page
// (the second half). Stop is read between pages; a stopped job takes back what it built and
// records nothing.
class ColontitleMng : public Thread {
public:
    // What the last retain found.
    enum RetainResult : int32_t {
        kNotFound = 0,
        kAllPages = 1,
        kEvenPages = 2,
        kOddPages = 3,
    };

    // The job of the document, which outlives it.
    explicit ColontitleMng(Core::Document& document);
    ~ColontitleMng() override;

    // Hands the selection to the job, keeps the window and the start event (both outlive the
    // run) and starts the thread; false when a retain is running already.
    bool Setup(ProgressDialog* dialog, Event* startEvent, int32_t pageIndex,
               std::vector<Core::PageElement*> elements,
               std::vector<Core::ColontitleCapture::TextRange> ranges);
    // The selection for a retain run on the calling thread.
    void SetSelection(int32_t pageIndex, std::vector<Core::PageElement*> elements,
                      std::vector<Core::ColontitleCapture::TextRange> ranges);
    // The retain itself: scans, then the build; the result (also kept). Reads the stop request
    // between pages.
    int32_t RunRetain();

    int32_t GetResult() const noexcept { return result_.load(); }
    // The last run was stopped before it finished: nothing changed.
    bool WasStopped() const noexcept { return stopped_.load(); }
    float GetProgress() const noexcept { return progress_.load(); }
    // Hears every progress value posted, on the worker's thread.
    void SetProgressObserver(std::function<void(float)> observer) {
        observer_ = std::move(observer);
    }

    // The document's header and footer manager, made when the document has none yet.
    Core::CoreColontitleMng& EngineManager();

protected:
    uint32_t Run() override;

private:
    // The pages of one parity from `first` on; false at the first page without the selection
    // (or when stopped).
    bool ScanParity(int32_t first, int32_t count);
    // Builds the header of the mode; false when stopped half-way (nothing is kept then).
    bool BuildRetained(int32_t mode, int32_t count);
    void Advance(float step);
    void Post();

    Core::Document& document_;
    Core::ColontitleCapture capture_;
    int32_t pageIndex_ = -1;
    std::vector<Core::PageElement*> elements_;
    std::vector<Core::ColontitleCapture::TextRange> ranges_;
    std::atomic<float> progress_{0.0f};
    ProgressDialog* dialog_ = nullptr;
    Event* startEvent_ = nullptr;
    std::atomic<int32_t> result_{kAllPages};
    std::atomic<bool> stopped_{false};
    std::function<void(float)> observer_;
};
