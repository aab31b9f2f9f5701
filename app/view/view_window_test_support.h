#pragma once

// Test support for the document view in a real window: a top-level window with one child frame
// and its view over a loaded document, as the program's document template makes them.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/document/pdf_document.h"
#include "app/document_controller/document_controller.h"
#include "app/gui_test_support/gui_driver.h"
#include "app/view/child_frame.h"
#include "app/view/document_view.h"
#include "document/file_info.h"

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
    ViewWindow(const std::filesystem::path& path, wxSize size = wxSize(900, 700)) {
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
        frame_->Show();
        frame_->Layout();
    }
    ~ViewWindow() { Close(); }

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

// Lets the GUI thread run for the time.
inline void Pump(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    GuiTest::PumpUntil([&] { return std::chrono::steady_clock::now() > end; }, time + 1s);
}

}  // namespace ViewTesting
