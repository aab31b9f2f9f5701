#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/observer/progress_model.h"
#include "convert/page_context.h"
#include "engine/analysis/tables/base_cell_text_param_analyser.h"

namespace Core {
class Document;
}

namespace Converter {

class WorkerDialogs;

// A conversion of pages of an open document, run on a worker thread of its own behind the
// progress dialog. For each page of the list in turn it loads the page, collects its elements,
// finds its tables with the converter's cell-text analyser and hands the page to the converter;
// between these steps it looks whether it was asked to stop. Converters supply the four steps.
//
// Progress is the page's load (a fifth), its table recognition (three tenths) and the
// converter's writing (a half), spread over the pages. Changes are announced on the worker
// thread, but only once they amount to a whole level, so a page of many objects does not flood
// the dialog.
class BaseConverter : public ObserverGUI::ProgressModel, public ObserverGUI::Future {
public:
    // `document` is not owned and outlives the job; the pages are 0-based indexes in the order
    // they are converted. Callers give at least one.
    BaseConverter(Core::Document* document, std::vector<int32_t> pages);
    // Waits for the worker.
    virtual ~BaseConverter();
    BaseConverter(const BaseConverter&) = delete;
    BaseConverter& operator=(const BaseConverter&) = delete;

    int GetProgress() const override;
    bool HasStatusText() const override { return true; }
    // The page's label (or number) in quotes, then its place in the job: "\"iii\" (Page 3  of
    // 9) ".
    std::u16string GetStatusText() const override;

    bool IsDone() const override { return done_.load(); }
    bool IsCancelable() const override { return true; }
    // Taken only once, and only while the job runs; raises the cancellation event.
    bool Cancel() override;
    bool IsCancelled() const override { return cancelled_.load(); }

    // Runs the job on a new worker thread; an earlier worker is waited for first.
    void Start();
    // The page loop, on the worker thread. What a step throws is logged and ends that step: an
    // exception out of Begin counts as its refusal, out of a page skips the page, out of
    // Finish ends the job all the same.
    void Run();

    Core::Document* GetDocument() const noexcept { return document_; }
    const std::vector<int32_t>& GetPages() const noexcept { return pages_; }
    // How many pages of the list are behind the one in hand.
    uint32_t GetPagesDone() const;

    // The phases of the page in hand, each from 0 to 1 (the analysis in percent). Load changes
    // are not announced.
    void SetLoadProgress(float fraction);
    void SetAnalysisProgress(const float& percent);
    void SetPageProgress(float fraction);
    // The next page of the list begins.
    void NextPage(int32_t pageIndex);

    // Whether Finish keeps what was converted: always when the job ran to its end; after a
    // stop only when asked and the user answers Yes.
    bool ShouldSave(bool ask);

    // The dialogs the job's questions go to: the process's at construction, or others given
    // before the job starts (a command-line run answers from a script).
    void SetDialogs(std::shared_ptr<WorkerDialogs> dialogs) { dialogs_ = std::move(dialogs); }

    // A page of the list that is missing from the result: its index, whether it was loaded
    // (else it could not be), and what stopped it.
    struct LeftOutPage {
        int32_t pageIndex = 0;
        bool loaded = false;
        std::exception_ptr failure;
    };
    // The pages left out so far, in the order met; all of them once the job is done, when the
    // user has been told of them.
    std::vector<LeftOutPage> GetLeftOutPages() const;
    // The pages converted from what could be read of their content, part of it being lost,
    // by index in the order met.
    std::vector<int32_t> GetIncompletePages() const;

protected:
    // For a converter that gives a loaded page up inside ProcessPage.
    void LeavePageOut(int32_t pageIndex, std::exception_ptr failure);
    WorkerDialogs& GetDialogs() const { return *dialogs_; }
    // The UI text as a warning with Yes and No, titled "Vorla PDF": true on Yes.
    bool AskYesNo(uint32_t textId);

    // Prepares the output. False ends the job at once, without Finish.
    virtual bool Begin() = 0;
    // Converts one page; looks at IsCancelled between its objects and reports its share of the
    // page through SetPageProgress.
    virtual void ProcessPage(PageData& page) = 0;
    // Completes the output after the last page, or after a stop.
    virtual void Finish() = 0;
    // The cell-text policy of the converter's format, a new one for every page.
    virtual std::shared_ptr<Core::BaseCellTextParamAnalyser> CreateAnalyser() = 0;

private:
    // The weighted sum of the three phases, with one of them replaced.
    float PhaseSum(float load, float analysis, float write) const;
    float Level(float sum) const;
    enum class Phase { kAnalysis, kWrite };
    // Stores the phase and announces the change when it moves the level by a whole point.
    void SetThrottled(Phase phase, float value);
    void FinishJob();
    // One page of the list; false when the job is to stop after it.
    bool ConvertPage(size_t entry);
    void RecordLeftOut(int32_t pageIndex, bool loaded, std::exception_ptr failure);
    // Tells the user which pages are missing from the result, when any are.
    void ReportLeftOutPages();
    void LogFailure(const std::string& step, int32_t pageIndex, const char* what);

    std::unique_ptr<std::thread> thread_;
    Core::Document* document_;
    const std::vector<int32_t> pages_;
    const uint32_t pageCount_;
    uint32_t pagesDone_ = 0;
    int32_t currentPage_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
    mutable std::recursive_mutex progressLock_;
    // Orders a stop's request event against the completion: none comes after the end.
    std::recursive_mutex endLock_;
    float loadProgress_ = 0.0f;
    float analysisProgress_ = 0.0f;
    float writeProgress_ = 0.0f;
    std::shared_ptr<WorkerDialogs> dialogs_;
    mutable std::mutex leftOutLock_;
    std::vector<LeftOutPage> leftOut_;
    std::vector<int32_t> incomplete_;
};

}  // namespace Converter
