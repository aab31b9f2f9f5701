#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/timers/timer.h"
#include "common/timers/timer_event_handler.h"
#include "engine/analysis/compare/compare_documents.h"

class Event;
class PDFDocument;
class ProgressDialog;
class Thread;

// Runs the comparison of two documents into a report document on a worker thread, and keeps
// the progress window up to date: every 50 ms it posts the comparison's progress under the
// caption "Compare Documents", and once the comparison reports 100 (or its worker has ended)
// it closes the window. GUI thread only, except the worker itself.
class CompareManager : public TimerEventHandler {
public:
    static constexpr uint32_t kWatchMilliseconds = 50;

    // The report is a document loaded from the empty template; it stays the caller's.
    CompareManager(PDFDocument& report, const Core::FileInfoDefaults& info);
    ~CompareManager() override;
    CompareManager(const CompareManager&) = delete;
    CompareManager& operator=(const CompareManager&) = delete;

    // Starts the worker, which waits for the start event; ranges from 1, 0 to 0 for the whole
    // document. False when it could not start.
    bool Start(Event* startEvent, PDFDocument* first, int32_t firstPage, int32_t lastPage,
               PDFDocument* second, int32_t secondFirstPage, int32_t secondLastPage);
    // The worker the progress window stops.
    Thread& GetThread() noexcept { return comparison_; }

    // Shows the progress window modally while feeding it; true when the comparison finished.
    bool Run(ProgressDialog& dialog);
    // Feeds the window from now on; StopWatching ends it.
    void Watch(ProgressDialog& dialog);
    void StopWatching();
    void OnTimer(Timer& timer) override;

    // 0 while the comparison runs, 1 once it finished, -1 when it did not (stopped or failed).
    int32_t GetStatus() const;
    // The report's file and the title made from the two documents' names.
    std::filesystem::path GetReportPath() const { return comparison_.GetResultPath(); }
    std::u16string GetTitle() const { return comparison_.GetTitle(); }
    // Removes a report file that exists.
    void CleanUp();

private:
    Core::CompareDocuments comparison_;
    Timer timer_;
    ProgressDialog* dialog_ = nullptr;
    bool started_ = false;
};
