/*
 * Converts chosen pages of a document on a worker thread and reports progress, cancellation and
 * failed pages. Start launches Run, which calls Begin, ConvertPage for the entries in turn, Finish
 * and the report, and ends in FinishJob. A page that fails is logged and recorded, and the job
 * goes on with the next one. Three locks divide the shared state: progressLock_ guards the
 * progress values, leftOutLock_ the page lists, and endLock_ keeps cancelling and completing
 * apart.
 */
#include "convert/base_converter.h"

#include <cmath>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/strings/string_helpers.h"
#include "convert/page_tables.h"
#include "convert/worker_dialogs.h"
#include "convert/working_sequence.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/structure/pdf_page_labels.h"

namespace Converter {

namespace {

// The phases' weights, as floats: the products are taken in double precision.
constexpr float kLoadWeight = 0.2f;
// The three weights add up to 1, so a finished page counts as exactly one page in the progress.
constexpr float kAnalysisWeight = 0.3f;
constexpr float kWriteWeight = 0.5f;

constexpr uint32_t kPageText = 45;
constexpr uint32_t kOfText = 42;
constexpr uint32_t kKeepQuestion = 5452;
constexpr uint32_t kYesText = 302;
constexpr uint32_t kNoText = 303;
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;
constexpr int32_t kWarningIcon = 2;
constexpr int32_t kOk = 1;
// "An error occurred during conversion of page ", followed by the pages' numbers.
constexpr uint32_t kPageFailedText = 510;

// Empties the page's working copy and frees what table recognition left, however the page
// ends.
class RecognitionData {
public:
    // Release runs twice on a page that succeeds, once by hand and once from the destructor, so
    // ReleasePageElements has to accept elements already released. The page and its parts are held
    // by reference and must be declared before this object.
    RecognitionData(PageData& page, OwnedParts& parts) : page_(page), parts_(parts) {}
    ~RecognitionData() { Release(); }
    RecognitionData(const RecognitionData&) = delete;
    RecognitionData& operator=(const RecognitionData&) = delete;
    void Release() noexcept { ReleasePageElements(page_.elements, parts_); }

private:
    PageData& page_;
    OwnedParts& parts_;
};

}  // namespace

// Members are initialised in the order of their declaration, so pages_ has to be declared before
// pageCount_ and currentPage_, which read it. The document is not freed here and must outlive the
// worker.
BaseConverter::BaseConverter(Core::Document* document, std::vector<int32_t> pages)
    : document_(document),
      pages_(std::move(pages)),
      pageCount_(static_cast<uint32_t>(pages_.size())),
      currentPage_(pages_.empty() ? -1 : pages_.front()),
      dialogs_(GetWorkerDialogs()) {}

// Destroying a joinable std::thread ends the program, so the worker is waited for. This does not
// cancel the job; it blocks until Run returns.
BaseConverter::~BaseConverter() {
    if (thread_ != nullptr && thread_->joinable())
        thread_->join();
}

// With load 1, analysis 0.5 and write 0 the sum is 0.35. Rounding back to float makes three full
// phases exactly 1, which the comparison with 100.0f in SetThrottled needs.
float BaseConverter::PhaseSum(float load, float analysis, float write) const {
    const double sum = static_cast<double>(kAnalysisWeight) * analysis +
                       static_cast<double>(kLoadWeight) * load +
                       static_cast<double>(kWriteWeight) * write;
    return static_cast<float>(sum);
}

float BaseConverter::Level(float sum) const {
    // The pages done are added as they are: the level is only compared with itself.
    return static_cast<float>(static_cast<double>(sum) * 100.0 / pageCount_ + pagesDone_);
}

// With 4 pages, 1 done and a sum of 0.35, this gives 1.35 * 100 / 4 = 33.75 and returns 33.
// NextPage is not called after the last page, so that page's share comes from the sum alone.
int BaseConverter::GetProgress() const {
    std::lock_guard lock(progressLock_);
    if (pageCount_ == 0)
        return 0;
    const float sum = PhaseSum(loadProgress_, analysisProgress_, writeProgress_);
    return static_cast<int>(std::trunc((static_cast<double>(sum) + pagesDone_) * 100.0 /
                                       static_cast<double>(pageCount_)));
}

std::u16string BaseConverter::GetStatusText() const {
    std::lock_guard lock(progressLock_);
    if (pageCount_ == 0)
        return {};
    std::u16string label;
    // Page indexes start at 0 but labels are asked for by number from 1. Without a label the page
    // number takes its place.
    if (const std::shared_ptr<Core::PDFPageLabels> labels = document_->GetPageLabels())
        label = labels->GetLabel(currentPage_ + 1);
    if (label.empty())
        label = StringHelpers::ToWide(std::to_string(currentPage_ + 1));
    std::u16string text = u"\"" + label + u"\" (";
    text += Localization::LoadText(kPageText);
    text += StringHelpers::ToWide(std::to_string(pagesDone_ + 1));
    text += u" " + Localization::LoadText(kOfText) + u" ";
    text += StringHelpers::ToWide(std::to_string(pageCount_));
    text += u") ";
    return text;
}

uint32_t BaseConverter::GetPagesDone() const {
    std::lock_guard lock(progressLock_);
    return pagesDone_;
}

// Returns true only for the call that really cancels. FinishJob takes the same lock, so
// kCancellationRequested cannot be raised after kCompleted.
bool BaseConverter::Cancel() {
    std::lock_guard lock(endLock_);
    if (done_.load())
        return false;
    bool expected = false;
    if (!cancelled_.compare_exchange_strong(expected, true))
        return false;
    RaisePropertyChanged(ObserverGUI::kCancellationRequested);
    return true;
}

// done_ is not reset here, so starting a finished job again gives a worker that returns at once.
void BaseConverter::Start() {
    // The earlier worker is waited for: two never run one job at once.
    if (thread_ != nullptr && thread_->joinable())
        thread_->join();
    thread_ = std::make_unique<std::thread>([this] { Run(); });
}

// Raises no change itself; the new value shows with the next raise or query.
void BaseConverter::SetLoadProgress(float fraction) {
    std::lock_guard lock(progressLock_);
    loadProgress_ = fraction;
}

void BaseConverter::SetThrottled(Phase phase, float value) {
    // Only this thread writes the phases: reading them here needs no lock.
    const float oldLevel = Level(PhaseSum(loadProgress_, analysisProgress_, writeProgress_));
    // With 10 pages the whole analysis is worth 0.3 * 100 / 10 = 3 levels. A step of 0.2 moves 0.6
    // and is dropped without being stored; one of 0.4 moves 1.2 and is kept.
    const float newLevel =
        Level(phase == Phase::kAnalysis ? PhaseSum(loadProgress_, value, writeProgress_)
                                        : PhaseSum(loadProgress_, analysisProgress_, value));
    // Small steps add up against the stored value until they make a whole level.
    if (std::fabs(newLevel - oldLevel) < 1.0f && newLevel != 100.0f)
        return;
    {
        std::lock_guard lock(progressLock_);
        (phase == Phase::kAnalysis ? analysisProgress_ : writeProgress_) = value;
    }
    // Raised after the lock is released, so that an observer can call GetProgress or
    // GetStatusText, which take it.
    RaiseStateChanged();
}

void BaseConverter::SetAnalysisProgress(const float& percent) {
    SetThrottled(Phase::kAnalysis, percent / 100.0f);
}

void BaseConverter::SetPageProgress(float fraction) {
    SetThrottled(Phase::kWrite, fraction);
}

void BaseConverter::NextPage(int32_t pageIndex) {
    {
        // All values change under one lock. Otherwise a reader could see the raised count with the
        // old phases and count the finished page twice.
        std::lock_guard lock(progressLock_);
        loadProgress_ = 0.0f;
        analysisProgress_ = 0.0f;
        writeProgress_ = 0.0f;
        ++pagesDone_;
        currentPage_ = pageIndex;
    }
    RaiseStateChanged();
}

// An uncancelled job is saved without a question. After a cancel the user decides if asking is
// allowed; if not, nothing is kept.
bool BaseConverter::ShouldSave(bool ask) {
    if (!IsCancelled())
        return true;
    if (!ask)
        return false;
    return AskYesNo(kKeepQuestion);
}

bool BaseConverter::AskYesNo(uint32_t textId) {
    WorkerMessage question;
    question.caption = u"Vorla PDF";
    question.text = Localization::LoadText(textId);
    question.icon = kWarningIcon;
    question.buttons = {MessageButton{kYes, Localization::LoadText(kYesText)},
                        MessageButton{kNo, Localization::LoadText(kNoText)}};
    question.textId = textId;
    // Any answer other than yes counts as no.
    return dialogs_->ShowMessage(question) == kYes;
}

void BaseConverter::LogFailure(const std::string& step, int32_t pageIndex, const char* what) {
    std::string line = "Error in converter: " + step;
    if (pageIndex >= 0)
        line += " of page index " + std::to_string(pageIndex);
    line += ": ";
    line += what;
    // This is called from catch blocks, so a logger's exception must not escape: ConvertPage would
    // then not get to recording the page.
    try {
        Logger::Instance().WriteLine(StringHelpers::FromUtf8(line));
    } catch (const std::exception&) {
        // Without a clock there is no line to write; the job goes on all the same.
    }
}

void BaseConverter::FinishJob() {
    std::lock_guard lock(endLock_);
    // Set before the raise, so an observer of kCompleted already finds the job done.
    done_.store(true);
    RaisePropertyChanged(ObserverGUI::kCompleted);
}

void BaseConverter::RecordLeftOut(int32_t pageIndex, bool loaded, std::exception_ptr failure) {
    std::lock_guard lock(leftOutLock_);
    leftOut_.push_back(LeftOutPage{pageIndex, loaded, std::move(failure)});
}

// Records a loaded page as left out, so it is named in the final report like one that threw.
void BaseConverter::LeavePageOut(int32_t pageIndex, std::exception_ptr failure) {
    RecordLeftOut(pageIndex, true, std::move(failure));
}

std::vector<BaseConverter::LeftOutPage> BaseConverter::GetLeftOutPages() const {
    std::lock_guard lock(leftOutLock_);
    return leftOut_;
}

std::vector<int32_t> BaseConverter::GetIncompletePages() const {
    std::lock_guard lock(leftOutLock_);
    return incomplete_;
}

void BaseConverter::ReportLeftOutPages() {
    // Works on a copy, so leftOutLock_ is not held while the dialog is open.
    const std::vector<LeftOutPage> pages = GetLeftOutPages();
    if (pages.empty())
        return;
    std::u16string numbers;
    for (const LeftOutPage& page : pages) {
        if (!numbers.empty())
            numbers += u", ";
        // Indexes 0 and 4 are shown as 1, 5. The wider type keeps the largest index from
        // overflowing when 1 is added.
        numbers += StringHelpers::ToWide(std::to_string(static_cast<int64_t>(page.pageIndex) + 1));
    }
    WorkerMessage message;
    message.caption = u"Vorla PDF";
    message.text = Localization::LoadText(kPageFailedText) + numbers;
    message.icon = kWarningIcon;
    message.buttons = {MessageButton{kOk, u"OK"}};
    dialogs_->ShowMessage(message);
}

// Returns whether another entry should follow: false after a cancel or the last page, but true
// after a failed page with more to come.
bool BaseConverter::ConvertPage(size_t entry) {
    const int32_t pageIndex = pages_[entry];
    bool loaded = false;
    try {
        Core::Page* page =
            pageIndex >= 0 ? document_->GetPageRepository().GetLoadedPage(pageIndex) : nullptr;
        if (page == nullptr) {
            LogFailure("the conversion", pageIndex, "the document has no such page");
            RecordLeftOut(
                pageIndex, false,
                std::make_exception_ptr(std::out_of_range("the document has no such page")));
        } else {
            loaded = true;
            SetLoadProgress(1.0f);
            if (IsCancelled())
                return false;
            PageData data;
            data.pageIndex = pageIndex;
            data.page = page;
            OwnedParts parts;
            // Declared last and so destroyed first, while data and parts still exist. This covers
            // the cancelled returns and exceptions below.
            RecognitionData recognition(data, parts);
            CollectPageElements(*page, data.elements);
            std::shared_ptr<Core::BaseCellTextParamAnalyser> analyser = CreateAnalyser();
            analyser->SetPageRotation(page->GetRotate());
            const PageTablesProgress progress = [this](float percent) {
                SetAnalysisProgress(percent);
            };
            ExtractPageTables(data, parts, analyser, progress);
            SetAnalysisProgress(100.0f);
            if (IsCancelled())
                return false;
            ProcessPage(data);
            // An incomplete page has still been converted; it goes into its own list and not among
            // those left out.
            if (!page->IsContentComplete()) {
                std::lock_guard lock(leftOutLock_);
                incomplete_.push_back(pageIndex);
            }
            recognition.Release();
            SetPageProgress(1.0f);
        }
    } catch (const std::exception& error) {
        LogFailure("the conversion", pageIndex, error.what());
        RecordLeftOut(pageIndex, loaded, std::current_exception());
    } catch (...) {
        LogFailure("the conversion", pageIndex, "an unknown exception");
        RecordLeftOut(pageIndex, loaded, std::current_exception());
    }
    if (IsCancelled() || entry + 1 >= pages_.size())
        return false;
    // The page is read again from its file when it is needed once more, unless the user
    // changed it or a window shows it; the last page stays loaded.
    if (Core::Page* page =
            pageIndex >= 0 ? document_->GetPageRepository().Find(pageIndex) : nullptr;
        page != nullptr && !page->IsModified() && !page->IsVisible())
        page->Unload(true);
    NextPage(pages_[entry + 1]);
    return true;
}

void BaseConverter::Run() {
    if (done_.load())
        return;
    bool begun = false;
    try {
        // If this fails or returns false, no page is converted and Finish and the report are
        // skipped, but the job is still marked as completed.
        begun = Begin();
    } catch (const std::exception& error) {
        LogFailure("the start", -1, error.what());
    } catch (...) {
        LogFailure("the start", -1, "an unknown exception");
    }
    if (!begun) {
        FinishJob();
        return;
    }
    for (size_t entry = 0; entry < pages_.size(); ++entry) {
        if (!ConvertPage(entry))
            break;
    }
    try {
        // Reached after a cancel too, and with no pages at all, so Finish cannot assume that all
        // pages were converted.
        Finish();
    } catch (const std::exception& error) {
        LogFailure("the end", -1, error.what());
    } catch (...) {
        LogFailure("the end", -1, "an unknown exception");
    }
    try {
        ReportLeftOutPages();
    } catch (const std::exception& error) {
        LogFailure("the report of the pages left out", -1, error.what());
    }
    FinishJob();
}

}  // namespace Converter
