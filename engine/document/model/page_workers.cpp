#include "engine/document/model/page_workers.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/base/runtime/execution_log.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// A renderer that waits for loads looks again after this long even without a signal, in case
// a load finished where no one tells the renderers (a page loaded by a caller of its own).
constexpr std::chrono::milliseconds kLoadWaitLimit(50);

}  // namespace

PageWorker::PageWorker(PDFFile* file) : file_(file) {}

PageWorker::~PageWorker() {
    Stop();
}

void PageWorker::Enqueue(Page* page) {
    if (page == nullptr) {
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
        if (std::find(queue_.begin(), queue_.end(), page) != queue_.end() || !Accept(*page)) {
            return;
        }
        everQueued_.store(true, std::memory_order_release);
        queue_.push_back(page);
        wakeUp_.notify_all();
        if (serving_.load()) {
            return;
        }
    }
    StartServing();
}

void PageWorker::StartServing() {
    // The thread is never joined under the queue lock: a thread that is finishing may still
    // need that lock on its way out.
    std::lock_guard starter(threadMutex_);
    std::unique_lock lock(queueMutex_);
    for (int attempt = 0; attempt < 2 && !serving_.load() && !queue_.empty(); ++attempt) {
        serving_.store(true);
        if (Thread::Start()) {
            return;
        }
        serving_.store(false);
        // The previous thread has found its queue empty or was stopped and is only returning.
        lock.unlock();
        Thread::Wait();
        lock.lock();
    }
    if (!serving_.load() && !queue_.empty()) {
        (void)WriteExecutionLog("Page worker thread could not be started");
    }
}

void PageWorker::Remove(Page* page) {
    if (!everQueued_.load(std::memory_order_acquire)) {
        return;
    }
    std::lock_guard lock(queueMutex_);
    const auto found = std::find(queue_.begin(), queue_.end(), page);
    if (found == queue_.end()) {
        return;
    }
    queue_.erase(found);
    Removed(*page);
    wakeUp_.notify_all();
}

void PageWorker::Stop() {
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
        serving_.store(false);
        wakeUp_.notify_all();
    }
    std::lock_guard starter(threadMutex_);
    Thread::Wait();
}

bool PageWorker::IsQueued(const Page* page) const {
    std::lock_guard lock(queueMutex_);
    return std::find(queue_.begin(), queue_.end(), page) != queue_.end();
}

size_t PageWorker::GetQueueSize() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

PDFFile::AccessGuard PageWorker::AccessForOnePage() {
    if (file_ == nullptr) {
        return {};
    }
    return PDFFile::AccessGuard(*file_, PDFFile::AccessGuard::BehindOwner{});
}

bool PageWorker::RunRecorded(const char* what, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        (void)WriteExecutionLog(std::string(what) + " failed on a worker thread: " + e.what());
    } catch (...) {
        (void)WriteExecutionLog(std::string(what) + " failed on a worker thread");
    }
    return false;
}

// The loader.

PageLoader::PageLoader(PDFFile* file) : PageWorker(file) {}

PageLoader::~PageLoader() {
    Stop();
}

void PageLoader::SetLoadedListener(std::function<void()> listener) {
    std::lock_guard lock(queueMutex_);
    loaded_ = std::move(listener);
}

boost::signals2::connection PageLoader::Connect(const std::function<void()>& handler) {
    return pageLoaded_.connect(handler);
}

bool PageLoader::Accept(Page& page) {
    if (page.GetLoadState() == Page::Loaded) {
        return false;
    }
    page.SetLoadState(Page::LoadQueued);
    return true;
}

void PageLoader::Removed(Page& page) {
    page.SetLoadState(Page::NotLoaded);
}

uint32_t PageLoader::Run() {
    while (serving_.load()) {
        PDFFile::AccessGuard access = AccessForOnePage();
        std::unique_lock queue(queueMutex_);
        if (queue_.empty()) {
            serving_.store(false);
            return 0;
        }
        Page* page = queue_.back();
        queue_.pop_back();
        std::function<void()> loaded = loaded_;
        // Taken before the queue is let go, so that a synchronous load of this page waits for
        // this one instead of starting its own.
        std::unique_lock load(page->loadMutex_);
        queue.unlock();
        const bool done = RunRecorded("Page loading", [page] { page->DoLoad(); });
        if (!done || page->GetLoadState() != Page::Loaded) {
            // A failed load leaves the page as never asked for: the next request tries again.
            page->SetLoadState(Page::NotLoaded);
        }
        load.unlock();
        access.Release();
        if (page->GetDocument() != nullptr) {
            if (CoreColontitleMng* colontitles = page->GetDocument()->GetColontitleManager())
                colontitles->AfterPageLoaded();
        }
        if (loaded) {
            loaded();
        }
        pageLoaded_();
    }
    return 0;
}

// The renderers.

RasterRenderer::RasterRenderer(PDFFile* file) : PageWorker(file) {}

boost::signals2::connection RasterRenderer::ConnectRendered(const std::function<void()>& listener) {
    return rendered_.connect(listener);
}

void RasterRenderer::PageLoaded() {
    std::lock_guard lock(queueMutex_);
    wakeUp_.notify_all();
}

uint32_t RasterRenderer::Run() {
    while (serving_.load()) {
        PDFFile::AccessGuard access = AccessForOnePage();
        std::unique_lock queue(queueMutex_);
        if (queue_.empty()) {
            serving_.store(false);
            return 0;
        }
        Page* page = nullptr;
        // One round through the queue, newest first; pages not loaded yet go to the front.
        for (size_t left = queue_.size(); left > 0; --left) {
            Page* candidate = queue_.back();
            queue_.pop_back();
            if (candidate->IsLoaded()) {
                page = candidate;
                break;
            }
            queue_.push_front(candidate);
        }
        if (page == nullptr) {
            // Not inside the file while it waits: a save must not wait for a renderer that
            // waits for a load.
            access.Release();
            wakeUp_.wait_for(queue, kLoadWaitLimit);
            continue;
        }
        queue.unlock();
        const bool drawn = RunRecorded("Page rendering", [this, page] { Render(*page); });
        access.Release();
        if (drawn) {
            rendered_();
        }
    }
    return 0;
}

PageRenderer::PageRenderer(PDFFile* file) : RasterRenderer(file) {}

PageRenderer::~PageRenderer() {
    Stop();
}

bool PageRenderer::Accept(Page& page) {
    if (page.GetRenderState() == Page::RenderDone) {
        return false;
    }
    page.SetRenderState(Page::RenderQueued);
    return true;
}

void PageRenderer::Removed(Page& page) {
    page.SetRenderState(Page::RenderPending);
}

void PageRenderer::Render(Page& page) {
    CancelFlag cancel{false};
    try {
        page.RenderRaster(&cancel);
    } catch (...) {
        // Off the queue and not drawn: the raster waits for the next request.
        if (page.GetRenderState() != Page::RenderDone) {
            page.SetRenderState(Page::RenderPending);
        }
        throw;
    }
}

ThumbRenderer::ThumbRenderer(PDFFile* file) : RasterRenderer(file) {}

ThumbRenderer::~ThumbRenderer() {
    Stop();
}

bool ThumbRenderer::Accept(Page& /*page*/) {
    return true;
}

void ThumbRenderer::Removed(Page& /*page*/) {}

void ThumbRenderer::Render(Page& page) {
    CancelFlag cancel{false};
    page.RenderThumbnail(&cancel);
}

}  // namespace Core
