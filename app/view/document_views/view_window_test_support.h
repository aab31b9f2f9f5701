#pragma once

// Test support for the document view in a real window: a top-level window with one child frame
// and its view over a loaded document, as the program's document template makes them.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "tests/support/polling.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace ViewTesting {

using namespace std::chrono_literals;

// Each window its own title, so that a test finds its own and not one still going.
inline std::string NextTitle() {
    static int count = 0;
    return "Document view test " + std::to_string(++count);
}

// A top-level window holding one child frame with its view over a loaded document, as the
// program's document template makes them.
class ViewWindow {
public:
    // With `shown` false the window is laid out over its document but stays hidden until Show.
    ViewWindow(const std::filesystem::path& path, wxSize size = wxSize(900, 700),
               bool shown = true) {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(title_), wxPoint(0, 0), size);
        document_ = std::make_unique<PDFDocument>();
        EXPECT_TRUE(document_->Load(path, Core::FileInfoDefaults{})) << path;
        controller_ = std::make_shared<DocumentController>(document_.get());
        child_ = new CChildFrame(frame_);
        view_ = new DocumentView();
        EXPECT_TRUE(view_->Create(child_, document_.get(), controller_));
        child_->SetView(view_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(child_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        view_->OnInitialUpdate();
        if (shown)
            Show();
        else
            frame_->Layout();
    }
    ~ViewWindow() { Close(); }

    void Show() {
        frame_->Show();
        frame_->Layout();
    }

    // The view lets go of the document, the windows go, then the document.
    void Close() {
        if (frame_ == nullptr) {
            return;
        }
        view_->DetachDocument();
        wxWeakRef<wxFrame> alive(frame_);
        frame_->Destroy();
        GuiTest::PumpUntil([&] { return alive.get() == nullptr; });
        frame_ = nullptr;
        view_ = nullptr;
        controller_.reset();
        document_->StopPageWorkers();
        document_.reset();
    }

    DocumentView& View() { return *view_; }
    PDFDocument& Document() { return *document_; }
    DocumentController& Controller() { return *controller_; }
    wxFrame& Frame() { return *frame_; }
    const std::string& Title() const { return title_; }

private:
    std::string title_ = NextTitle();
    wxFrame* frame_ = nullptr;
    CChildFrame* child_ = nullptr;
    DocumentView* view_ = nullptr;
    std::unique_ptr<PDFDocument> document_;
    std::shared_ptr<DocumentController> controller_;
};

// Waits until every page the view shows has its raster made at the view's zoom, and then for a
// frame that shows them.
inline void ShownPagesDrawn(DocumentView& view, Core::Document& document) {
    const auto redrawn = [&view] {
        const uint64_t before = view.GetPresentedFrames();
        view.Invalidate();
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return view.GetPresentedFrames() > before; }, 30s));
    };
    // The frame asks for the rasters at the view's zoom.
    redrawn();
    EXPECT_TRUE(GuiTest::PumpUntilHolds(
        [&] {
            PageManager& pages = view.GetPageManager();
            for (std::shared_ptr<PageView> shown = pages.FirstPageView(); shown;
                 shown = pages.NextPageView()) {
                const Core::Page* page = document.GetPageRepository().Find(shown->PageIndex());
                if (page == nullptr || page->GetRenderState() != Core::Page::RenderDone)
                    return false;
            }
            return true;
        },
        "the shown pages drawn", 30s));
    redrawn();
    GuiTest::Settle();
}

// An "xdg-open" first on PATH, in a folder of its own, that writes its arguments, one a line,
// to a file.
class XdgOpenStub {
public:
    XdgOpenStub() : oldPath_(getenv("PATH") != nullptr ? getenv("PATH") : "") {
        std::filesystem::create_directories(scratch_ / "bin");
        std::ofstream(Script()) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                                << Log().string() << "'\n";
        std::filesystem::permissions(Script(), std::filesystem::perms::owner_all);
        setenv("PATH", ((scratch_ / "bin").string() + ":" + oldPath_).c_str(), 1);
    }
    ~XdgOpenStub() { setenv("PATH", oldPath_.c_str(), 1); }
    XdgOpenStub(const XdgOpenStub&) = delete;
    XdgOpenStub& operator=(const XdgOpenStub&) = delete;

    std::filesystem::path Log() const { return scratch_ / "calls.txt"; }
    // What it was asked so far.
    std::string Calls() const { return Core::Testing::ScratchFolder::Read(Log()); }
    // What it was asked, once none of its runs is still going: a run started before has then
    // written its line.
    std::string SettledCalls() const {
        EXPECT_TRUE(Polling::Holds([&] { return !Polling::ProcessRuns(Script().string()); },
                                   "xdg-open ended"));
        return Calls();
    }

private:
    std::filesystem::path Script() const { return scratch_ / "bin" / "xdg-open"; }

    Core::Testing::ScratchFolder scratch_;
    std::string oldPath_;
};

// Waits until the view has presented a frame.
inline void WaitForFrame(DocumentView& view) {
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return view.GetPresentedFrames() > 0; }, 30s));
}

// Draws the view anew and waits until it has presented the frame, and what that set off is
// handled.
inline void Redrawn(DocumentView& view) {
    const uint64_t before = view.GetPresentedFrames();
    view.Refresh();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return view.GetPresentedFrames() > before; }, 30s));
    GuiTest::Settle();
}

// The window pixel of a page point of the view's first page.
inline wxPoint WindowPixel(ViewWindow& window, const Math::Point& pagePoint) {
    DocumentView& view = window.View();
    const std::shared_ptr<PageView> pageView = view.GetPageManager().PageViewOfPage(0);
    Math::Point client = pagePoint;
    if (pageView) {
        view.GetPageViewMatrix(*pageView).TransformPoint(client);
    }
    const wxPoint screen = view.ClientToScreen(
        wxPoint(static_cast<int>(std::lround(client.x)), static_cast<int>(std::lround(client.y))));
    const wxPoint origin = window.Frame().ClientToScreen(wxPoint(0, 0));
    return {screen.x - origin.x, screen.y - origin.y};
}

// The screen pixel of a page point of the view's first page.
inline wxPoint ScreenPixel(ViewWindow& window, const Math::Point& pagePoint) {
    return window.Frame().ClientToScreen(WindowPixel(window, pagePoint));
}

// Closes the program's message windows named "Vorla PDF" from beside the GUI thread, as a user
// would, until the GUI thread is done.
class MessageCloser {
public:
    MessageCloser()
        : thread_([this] {
              // A refused permission shows its own notice, which Enter leaves open.
              const std::pair<const char*, const char*> boxes[] = {
                  {"^Vorla PDF$", "Return"}, {"^Secure Permissions$", "Escape"}};
              while (!done_) {
                  for (const auto& [title, key] : boxes) {
                      const std::string id = GuiTest::WaitForWindow(title, 150ms);
                      if (id.empty())
                          continue;
                      ++seen_;
                      GuiTest::Key(id, key);
                      // Let the dialog go before looking again.
                      GuiTest::WaitUntil([&] { return GuiTest::WaitForWindow(title, 50ms) != id; },
                                         5s);
                  }
              }
          }) {}
    ~MessageCloser() {
        done_ = true;
        thread_.join();
    }
    int Seen() const { return seen_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<int> seen_{0};
    std::thread thread_;
};

// Two images (A 200 x 100 points at (100, 400), B 100 x 100 at (350, 400)), a paragraph at
// (72, 700) and a note over image A, made by reportlab once.
inline std::filesystem::path EditToolPage() {
    const std::filesystem::path pdf = ViewTesting::FixtureFolder() / "edit-tool.pdf";
    if (!std::filesystem::exists(pdf)) {
        const CodecInterop::ToolResult made = CodecInterop::RunTool(
            ViewTesting::FixtureFolder(),
            {"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/../view/edit_tool_page.py",
             pdf.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    return pdf;
}

}  // namespace ViewTesting
