#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/observer/progress_model.h"

class DocumentView;

namespace Core {
class Document;
class MultipleAction;
}  // namespace Core

// Changes the size of chosen pages as one undoable step: each page gets its new media and crop
// box, its annotations that would lie wholly off it are moved back on, and a page with content
// is changed only when the user agrees (Yes, No or Change All). With two pages or more it runs
// behind the progress window: a worker paces the pages, reports the progress and reads the
// cancel request between pages, while each page's question and change run on the GUI thread
// (the toolkit's windows and the pages that painting reads belong to it), posted one at a time
// into the progress window's event loop.
class PageSizeSetup : public ObserverGUI::ProgressModel, public ObserverGUI::Future {
public:
    // The answers of the question.
    static constexpr int32_t kYes = 6;
    static constexpr int32_t kNo = 7;
    static constexpr int32_t kChangeAll = 9;
    // The question for a page (counted from 1); the message window unless set.
    using Asker = std::function<int32_t(int32_t pageNumber)>;
    // The annotations of a resized page (by index) brought back onto it, their applied moves
    // added to the compound.
    using AnnotationFitter = std::function<void(Core::MultipleAction& compound, int32_t page)>;
    // Hands work to the GUI thread's event loop; the application's queue unless set.
    using Poster = std::function<void(std::function<void()> work)>;

    // The pages of the view's document, with the annotations of its seven managers.
    PageSizeSetup(std::vector<int32_t> pages, float width, float height, DocumentView& view);
    PageSizeSetup(std::vector<int32_t> pages, float width, float height, Core::Document& document,
                  AnnotationFitter fitAnnotations);
    // Waits for the worker.
    ~PageSizeSetup();
    PageSizeSetup(const PageSizeSetup&) = delete;
    PageSizeSetup& operator=(const PageSizeSetup&) = delete;

    // Percent of the pages handled, truncated.
    int GetProgress() const override;
    bool HasStatusText() const override { return true; }
    // '"label" (Page n  of  total) ' for the page after those handled.
    std::u16string GetStatusText() const override;
    static std::u16string StatusText(const std::u16string& label, int32_t current, int32_t total);

    bool IsDone() const override { return done_; }
    bool IsCancelable() const override { return true; }
    bool Cancel() override;
    bool IsCancelled() const override { return cancelRequested_; }

    // Starts the worker; the GUI thread runs an event loop (the progress window's) until done.
    void Start();
    // The first page's question and change at once, on the GUI thread, without a worker.
    void SinglePage();
    // The whole job on the calling thread, without a worker (no event loop to run it in).
    void RunHere();
    void SetAsker(Asker asker) { asker_ = std::move(asker); }
    void SetPoster(Poster poster) { poster_ = std::move(poster); }

private:
    struct Handoff {
        std::mutex mutex;
        std::condition_variable changed;
        uint64_t posted = 0;
        uint64_t finished = 0;
        bool abandoned = false;
    };
    // Whether the page at the list's index changed (GUI thread).
    bool PageStep(size_t index);
    bool ChangePage(Core::MultipleAction& compound, int32_t pageIndex);
    int32_t Ask(int32_t pageIndex);
    // The compound into the history, the job done (GUI thread).
    void Record();
    void Run();
    // Runs the work on the GUI thread and waits for it; false when the job was let go first.
    bool OnGuiThread(std::function<void()> work);

    std::vector<int32_t> pages_;
    float width_;
    float height_;
    Core::Document& document_;
    AnnotationFitter fitAnnotations_;
    int32_t total_;
    std::vector<std::u16string> labels_;
    std::atomic<int32_t> current_{0};
    std::atomic<bool> cancelRequested_{false};
    std::atomic<bool> done_{false};
    // GUI thread only.
    bool changeAll_ = false;
    std::unique_ptr<Core::MultipleAction> compound_;
    Asker asker_;
    Poster poster_;
    std::shared_ptr<Handoff> handoff_;
    std::thread worker_;
};
