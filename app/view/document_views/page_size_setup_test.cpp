// The page size job's progress and status text, computed by hand from its rule: the label (or
// the number) of the page after those handled, then "(Page n  of  total) ". And the job over a
// real 50-page file with its worker, while a stand-in for the GUI thread runs the posted page
// steps and paints pages between them: every question and change on that thread, the cancel
// read after a page (the ThreadSanitizer run checks the hand-over).
#include "app/view/document_views/page_size_setup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

TEST(PageSizeSetup, TheStatusTextNamesTheNextPageByItsLabelOrItsNumber) {
    EXPECT_EQ(PageSizeSetup::StatusText(u"iii", 2, 10), u"\"iii\" (Page 3  of  10) ");
    EXPECT_EQ(PageSizeSetup::StatusText(u"", 0, 1), u"\"1\" (Page 1  of  1) ");
    EXPECT_EQ(PageSizeSetup::StatusText(u"A-7", 599, 600), u"\"A-7\" (Page 600  of  600) ");
}

class OpenedDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// Fifty Letter pages by Ghostscript, each showing its number.
fs::path FiftyPages(const ScratchFolder& scratch) {
    std::string ps = "%!PS\n/Helvetica findfont 100 scalefont setfont\n";
    for (int page = 1; page <= 50; ++page) {
        ps += "<< /PageSize [612 792] >> setpagedevice 200 300 moveto (" + std::to_string(page) +
              ") show showpage\n";
    }
    const fs::path source = scratch.Write("fifty.ps", ps);
    const fs::path pdf = scratch / "fifty.pdf";
    const CodecInterop::ToolResult made = CodecInterop::RunTool(
        scratch, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                  "-sOutputFile=" + pdf.string(), source.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

// The GUI thread's part: the work the job posts, run in order, with a frame painted between
// two pieces of work as the view paints while the progress window is up.
class GuiLoop {
public:
    explicit GuiLoop(Core::Document& document) : document_(document) {}

    PageSizeSetup::Poster Poster() {
        return [this](std::function<void()> work) {
            {
                std::lock_guard lock(mutex_);
                queue_.push_back(std::move(work));
            }
            posted_.notify_one();
        };
    }
    // Runs until the condition holds (checked on this thread) or a minute passed.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                posted_.wait_for(lock, 10ms, [this] { return !queue_.empty(); });
                if (!queue_.empty()) {
                    work = std::move(queue_.front());
                    queue_.pop_front();
                }
            }
            if (work) {
                work();
            }
            Paint();
        }
        return true;
    }

private:
    // Three pages laid out from their sizes, their rasters asked of the renderer and the best
    // ones drawn.
    void Paint() {
        const int32_t count = document_.GetPageCount();
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t index = (frame_ + i) % count;
            const Math::Size size = document_.GetPageSize(index);
            Core::Page* page = document_.GetPage(index);
            if (page == nullptr || size.width <= 0.0f) {
                continue;
            }
            const Math::Rectangle visible(0.0f, 0.0f, size.width / 10.0f, size.height / 10.0f);
            page->RequestRender(screen_, 10.0f, 0.0f, visible);
            page->Draw(screen_, 10.0f, 0.0f, visible, Math::Point(0.0f, 0.0f));
        }
        ++frame_;
    }

    Core::Document& document_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    int32_t frame_ = 0;
    Graphics::CairoImage image_{120, 120, Graphics::kImageFormatArgb32};
    Graphics::CairoSurface screen_{image_};
};

std::vector<int32_t> AllPages(int32_t count) {
    std::vector<int32_t> pages;
    for (int32_t page = 0; page < count; ++page) {
        pages.push_back(page);
    }
    return pages;
}

// How many pages have the size, in points.
int32_t PagesOfSize(Core::Document& document, float width, float height) {
    int32_t matching = 0;
    for (int32_t i = 0; i < document.GetPageCount(); ++i) {
        const Math::Size size = document.GetPage(i)->GetCropBoxSize();
        matching += size.width == width && size.height == height;
    }
    return matching;
}

class PageSizeSetupThreads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(document_.Load(FiftyPages(scratch_), {})); }
    void TearDown() override { document_.StopPageWorkers(); }

    ScratchFolder scratch_;
    OpenedDocument document_;
    const std::thread::id gui_ = std::this_thread::get_id();
};

TEST_F(PageSizeSetupThreads, FiftyPagesChangeOnTheGuiThreadWhileItPaints) {
    GuiLoop loop(document_);
    std::vector<int32_t> fitted;
    bool offThread = false;
    PageSizeSetup job(AllPages(50), 595.0f, 842.0f, document_,
                      [&](Core::MultipleAction&, int32_t page) {
                          offThread |= std::this_thread::get_id() != gui_;
                          fitted.push_back(page);
                      });
    job.SetPoster(loop.Poster());
    int questions = 0;
    job.SetAsker([&](int32_t page) {
        offThread |= std::this_thread::get_id() != gui_;
        ++questions;
        EXPECT_EQ(page, 1);
        return PageSizeSetup::kChangeAll;
    });
    job.Start();
    ASSERT_TRUE(loop.RunUntil([&] {
        // What the progress window reads while the worker counts.
        (void)job.GetProgress();
        (void)job.GetStatusText();
        return job.IsDone();
    }));
    EXPECT_FALSE(offThread);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(fitted, AllPages(50));
    // The last page is not counted as handled: 49 of 50, and the 50th named.
    EXPECT_EQ(job.GetProgress(), 98);
    EXPECT_EQ(job.GetStatusText(), u"\"50\" (Page 50  of  50) ");
    EXPECT_EQ(PagesOfSize(document_, 595.0f, 842.0f), 50);
    EXPECT_EQ(document_.GetUndoHistory().GetCount(), 1u);
    document_.Undo();
    EXPECT_EQ(PagesOfSize(document_, 612.0f, 792.0f), 50);
}

TEST_F(PageSizeSetupThreads, ACancelFromTheGuiThreadEndsTheJobAfterThatPage) {
    GuiLoop loop(document_);
    PageSizeSetup job(AllPages(50), 595.0f, 842.0f, document_, {});
    job.SetPoster(loop.Poster());
    int asked = 0;
    job.SetAsker([&](int32_t) {
        // Stop pressed while the fifth page is asked about.
        if (++asked == 5) {
            EXPECT_TRUE(job.Cancel());
        }
        return PageSizeSetup::kYes;
    });
    job.Start();
    ASSERT_TRUE(loop.RunUntil([&] { return job.IsDone(); }));
    EXPECT_TRUE(job.IsCancelled());
    EXPECT_FALSE(job.Cancel());
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(PagesOfSize(document_, 595.0f, 842.0f), 5);
    EXPECT_EQ(document_.GetUndoHistory().GetCount(), 1u);
}

TEST_F(PageSizeSetupThreads, AJobLetGoWhileItsPageStepWaitsEndsItsWorker) {
    // Nothing runs the posted work: the job is destroyed with its worker waiting on the first
    // page, as when the window closes; the worker ends and the document is unchanged.
    std::deque<std::function<void()>> dropped;
    std::mutex mutex;
    {
        PageSizeSetup job(AllPages(50), 595.0f, 842.0f, document_, {});
        job.SetPoster([&](std::function<void()> work) {
            std::lock_guard lock(mutex);
            dropped.push_back(std::move(work));
        });
        job.Start();
        Polling::Holds(
            [&] {
                std::lock_guard lock(mutex);
                return !dropped.empty();
            },
            "work posted", 20s);
    }
    ASSERT_EQ(dropped.size(), 1u);
    // The work posted before the job went does nothing when it runs late.
    dropped.front()();
    EXPECT_EQ(PagesOfSize(document_, 612.0f, 792.0f), 50);
    EXPECT_EQ(document_.GetUndoHistory().GetCount(), 0u);
}

}  // namespace
