#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include "engine/base/runtime/thread.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

class Page;

// A background worker of a document: a queue of pages (not owned) served by a thread of its
// own that exists only while the queue has work. The most recently queued page is served
// first. The document's file access is held around the work on each page, and taken before
// any lock: before the queue's and the page's, so that a save, which holds the file's gate
// while it commits and writes objects, never waits for a worker that waits for it. A worker
// that finds a save waiting lets it go first.
//
// An exception escaping the work on one page is recorded in the engine trace and ends neither
// the thread nor the process; the page's locks and the file access are released on the way out.
class PageWorker : protected Thread {
public:
    // The file may be null (pages that read nothing); it is not owned.
    explicit PageWorker(PDFFile* file);
    ~PageWorker() override;
    PageWorker(const PageWorker&) = delete;
    PageWorker& operator=(const PageWorker&) = delete;

    // Appends the page when the worker accepts it and it is not queued yet, and starts a thread
    // when none serves the queue.
    void Enqueue(Page* page);
    // Takes the page out of the queue; nothing when it is not there.
    void Remove(Page* page);
    // Empties the queue and waits for the page in progress. Queued pages keep their states.
    void Stop();

    bool IsQueued(const Page* page) const;
    size_t GetQueueSize() const;
    // Whether a thread is serving the queue.
    bool IsServing() const { return serving_.load(); }

protected:
    // Under the queue lock: whether the page is appended (and its state marked queued).
    virtual bool Accept(Page& page) = 0;
    // Under the queue lock, after the page left the queue through Remove.
    virtual void Removed(Page& page) = 0;

    // Starts a thread on Run unless one serves the queue; without the queue lock.
    void StartServing();
    // The file's access for one pass of the worker's loop, taken before the queue lock; nothing
    // without a file.
    PDFFile::AccessGuard AccessForOnePage();
    // Runs the work; an escaping exception is recorded, not passed on. False when the work
    // failed.
    static bool RunRecorded(const char* what, const std::function<void()>& work);

    // Serialises starting and joining the thread; taken before the queue lock.
    std::mutex threadMutex_;
    mutable std::mutex queueMutex_;
    std::condition_variable wakeUp_;
    std::deque<Page*> queue_;
    // Set by the first Enqueue: until then no page can be queued, and removing one (every page
    // of a closing document) needs no lock.
    std::atomic<bool> everQueued_{false};
    // Read without the lock at the end of each pass: a stop is noticed one page late at most.
    std::atomic<bool> serving_{false};
    PDFFile* file_;
};

// Parses the content of queued pages.
class PageLoader : public PageWorker {
public:
    explicit PageLoader(PDFFile* file);
    ~PageLoader() override;

    // Called on the worker thread after each page it has loaded.
    void SetLoadedListener(std::function<void()> listener);
    // The views' handlers of the same moment, on the loader's thread, without any lock; the
    // caller keeps the connection.
    boost::signals2::connection Connect(const std::function<void()>& handler);

protected:
    bool Accept(Page& page) override;
    void Removed(Page& page) override;
    uint32_t Run() override;

private:
    std::function<void()> loaded_;
    boost::signals2::signal<void()> pageLoaded_;
};

// The base of the two renderers: they draw only loaded pages; a page not loaded yet goes back
// to the front of the queue, and when every queued page waits for its load the thread sleeps
// until a page is loaded or the queue changes.
class RasterRenderer : public PageWorker {
public:
    explicit RasterRenderer(PDFFile* file);

    // Listeners are called on the renderer thread after each page is drawn, without any lock.
    boost::signals2::connection ConnectRendered(const std::function<void()>& listener);
    // A page was loaded somewhere: a renderer waiting for loads looks at its queue again.
    void PageLoaded();

protected:
    virtual void Render(Page& page) = 0;
    uint32_t Run() override;

private:
    boost::signals2::signal<void()> rendered_;
};

// Draws prepared work rasters.
class PageRenderer : public RasterRenderer {
public:
    explicit PageRenderer(PDFFile* file);
    ~PageRenderer() override;

protected:
    bool Accept(Page& page) override;
    void Removed(Page& page) override;
    void Render(Page& page) override;
};

// Draws prepared thumbnail rasters.
class ThumbRenderer : public RasterRenderer {
public:
    explicit ThumbRenderer(PDFFile* file);
    ~ThumbRenderer() override;

protected:
    bool Accept(Page& page) override;
    void Removed(Page& page) override;
    void Render(Page& page) override;
};

}  // namespace Core
