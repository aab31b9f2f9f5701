/*
 * Finds the pages on which a selection recurs and builds a header or footer from it, driving one
 * capture object through both stages. Setup or SetSelection stores the selection; RunRetain gives
 * it to the capture, derives the mode from two parity scans and passes it to BuildRetained, which
 * fills the engine's manager. Run wraps this for the worker thread, waiting for the window first
 * and closing it last. Progress, result and the stopped flag are atomic, so other threads can read
 * them during a run.
 */
#include "app/document/model/colontitle_mng.h"

#include <memory>

#include "app/dialogs/worker_progress/progress_dialog.h"
#include "common/localization/localization.h"
#include "common/sync/event.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"

namespace {

constexpr uint32_t kCaptionText = 60414;
constexpr uint32_t kStartPollMilliseconds = 50;

}  // namespace

ColontitleMng::ColontitleMng(Core::Document& document) : document_(document), capture_(document) {}

ColontitleMng::~ColontitleMng() {
    // The thread must end here: by the time a base destructor runs, the members that Run uses are
    // already gone.
    Wait();
}

Core::CoreColontitleMng& ColontitleMng::EngineManager() {
    if (document_.GetColontitleManager() == nullptr)
        document_.SetColontitleManager(std::make_unique<Core::CoreColontitleMng>(document_));
    return *document_.GetColontitleManager();
}

void ColontitleMng::SetSelection(int32_t pageIndex, std::vector<Core::PageElement*> elements,
                                 std::vector<Core::ColontitleCapture::TextRange> ranges) {
    pageIndex_ = pageIndex;
    elements_ = std::move(elements);
    ranges_ = std::move(ranges);
}

bool ColontitleMng::Setup(ProgressDialog* dialog, Event* startEvent, int32_t pageIndex,
                          std::vector<Core::PageElement*> elements,
                          std::vector<Core::ColontitleCapture::TextRange> ranges) {
    // Tested before any field is written, as a running worker reads the selection and the window
    // pointer without a lock.
    if (IsRunning())
        return false;
    SetSelection(pageIndex, std::move(elements), std::move(ranges));
    dialog_ = dialog;
    startEvent_ = startEvent;
    return Start();
}

uint32_t ColontitleMng::Run() {
    if (startEvent_ != nullptr) {
        // The window sets the event once it is up; a Stop before that ends the wait.
        while (startEvent_->Wait(kStartPollMilliseconds) != Event::kWaitObject0) {
            if (IsStopRequested()) {
                stopped_ = true;
                dialog_ = nullptr;
                return 0;
            }
        }
    }
    if (dialog_ != nullptr)
        dialog_->SetCaption(Localization::LoadText(kCaptionText));
    const int32_t result = RunRetain();
    if (dialog_ != nullptr)
        dialog_->PostClose();
    dialog_ = nullptr;
    progress_ = 0.0f;
    return result != kNotFound && !stopped_ ? 1 : 0;
}

void ColontitleMng::Advance(float step) {
    progress_ = progress_.load() + step;
    Post();
}

void ColontitleMng::Post() {
    const float value = progress_.load();
    if (dialog_ != nullptr)
        dialog_->PostProgress(value);
    if (observer_)
        observer_(value);
}

bool ColontitleMng::ScanParity(int32_t first, int32_t count) {
    // The step divides by all pages, not by those of one parity, so that both scans together add
    // up to 50. With 5 pages it is 10: indexes 0, 2, 4 give 30 and 1, 3 give 20. When first is not
    // below count, the loop has no page to reject and the result is true.
    const float step = 50.0f / static_cast<float>(count);
    for (int32_t index = first; index < count; index += 2) {
        if (IsStopRequested()) {
            stopped_ = true;
            return false;
        }
        const bool found = capture_.FindOnPage(index);
        Advance(step);
        if (!found)
            return false;
    }
    return true;
}

bool ColontitleMng::BuildRetained(int32_t mode, int32_t count) {
    EngineManager().ClearActive();
    capture_.Begin(mode, EngineManager());
    const float step = (mode == kAllPages ? 50.0f : 100.0f) / static_cast<float>(count);
    while (capture_.HasNext()) {
        if (IsStopRequested()) {
            stopped_ = true;
            capture_.Abandon();
            return false;
        }
        capture_.ProcessNext();
        Advance(step);
    }
    // Sets the end of the bar exactly, whatever the steps added up to.
    progress_ = 100.0f;
    Post();
    capture_.Finish(EngineManager());
    return true;
}

int32_t ColontitleMng::RunRetain() {
    stopped_ = false;
    progress_ = 0.0f;
    const int32_t count = document_.GetPageCount();
    const int32_t parity = pageIndex_ % 2;
    // Indexes count from 0, so index 1 is page 2 and belongs to the even pages.
    const int32_t candidate = parity == 0 ? kOddPages : kEvenPages;
    capture_.Init(pageIndex_, elements_, ranges_);
    int32_t result = kNotFound;
    // The range check must come before the scan: a negative index can give a parity of -1, which
    // would be the first page scanned.
    if (count > 0 && pageIndex_ >= 0 && pageIndex_ < count && ScanParity(parity, count)) {
        if (ScanParity(1 - parity, count)) {
            result = kAllPages;
        } else if (!stopped_) {
            // A scan also returns false when stopped, so only stopped_ tells a missing page, which
            // still leaves one parity, from an aborted search.
            result = candidate;
        }
    }
    if (stopped_ || result == kNotFound) {
        capture_.Reset();
        if (!stopped_) {
            progress_ = 100.0f;
            Post();
        }
        result_ = kNotFound;
        return kNotFound;
    }
    // The second scan may have ended early, so the bar is moved to where the build starts.
    progress_ = 50.0f;
    Post();
    if (!BuildRetained(result, count)) {
        result_ = kNotFound;
        return kNotFound;
    }
    result_ = result;
    return result;
}
