// The document templates over real files in a real window: a file that does not load (a
// temporary PDF cut short, an encrypted file whose password prompt was cancelled) is closed
// with its tab and nothing comes back, so the opener never names or saves it.
#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/frame.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/document/open_documents/open_document_list.h"
#include "app/shell/frame/document_templates.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;

class DocumentTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Templates"));
        tabs_ = new wxAuiNotebook(frame_);
        frame_->Show();
        context_.tabs = [this]() -> wxWindow* { return tabs_; };
        context_.currentController = [this] { return documents_.Find(nullptr); };
    }
    void TearDown() override {
        PDFDocument::SetServices({});
        frame_->Destroy();
    }

    // Opens the file through the template, closing each error report with Enter; the document
    // that came back.
    PDFDocument* OpenCountingReports(PDFDocumentTemplate& opener, const fs::path& path) {
        std::atomic<bool> done{false};
        std::thread driver([&] {
            GuiTest::WaitUntil(
                [&] {
                    const std::string box =
                        GuiTest::WaitForWindow("^Error Report$", std::chrono::milliseconds(1));
                    if (!box.empty()) {
                        ++reports_;
                        GuiTest::Key(box, "Return");
                        GuiTest::WaitUntil([] {
                            return GuiTest::WaitForWindow("^Error Report$",
                                                          std::chrono::milliseconds(1))
                                .empty();
                        });
                    }
                    return done.load();
                },
                std::chrono::seconds(40));
        });
        PDFDocument* opened = nullptr;
        controller_ = documents_.Open([&] {
            opened = opener.OpenDocumentFile(path, true);
            return opened;
        });
        // Whatever box is still to come has its time to show.
        GuiTest::PumpUntil([] { return false; }, std::chrono::milliseconds(500));
        done = true;
        driver.join();
        return opened;
    }

    Core::Testing::ScratchFolder scratch_;
    wxFrame* frame_ = nullptr;
    wxAuiNotebook* tabs_ = nullptr;
    OpenDocumentList documents_;
    PDFDocumentTemplate::Context context_;
    std::shared_ptr<DocumentController> controller_;
    std::atomic<int> reports_{0};
};

TEST_F(DocumentTemplates, ATemporaryPdfThatDoesNotLoadLeavesNoTabAndNothingComesBack) {
    // A converter's output cut off after its header.
    const fs::path truncated = scratch_.Write("converted.pdf", "%PDF-1.7\n1 0 obj\n<< /Type /Cat");
    const auto before = fs::last_write_time(truncated);
    TempPDFDocumentTemplate temporary(context_);

    EXPECT_EQ(OpenCountingReports(temporary, truncated), nullptr);
    EXPECT_EQ(controller_, nullptr);
    // The engine's report of the damaged file, once.
    EXPECT_EQ(reports_.load(), 1);
    EXPECT_EQ(tabs_->GetPageCount(), 0u);
    EXPECT_EQ(PDFDocumentTemplate::GetDocumentCount(), 0u);
    // Nothing was written, next to the file or over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.Path()), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::last_write_time(truncated), before);
}

TEST_F(DocumentTemplates, ACancelledPasswordPromptLeavesNoTabAndNoMessage) {
    const fs::path plain = scratch_.Write(
        "plain.pdf",
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
        "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n");
    const fs::path locked = scratch_ / "locked.pdf";
    const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
        scratch_,
        {"qpdf", "--encrypt", "secret", "owner", "256", "--", plain.string(), locked.string()});
    ASSERT_LE(qpdf.exitCode, 3) << qpdf.err;
    int prompts = 0;
    PDFDocument::Services services;
    services.askPassword = [&prompts](const std::u16string&) -> std::optional<std::u16string> {
        ++prompts;
        return std::nullopt;
    };
    PDFDocument::SetServices(std::move(services));
    PDFDocumentTemplate opener(context_);

    EXPECT_EQ(OpenCountingReports(opener, locked), nullptr);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(reports_.load(), 0);
    EXPECT_EQ(tabs_->GetPageCount(), 0u);
    EXPECT_EQ(PDFDocumentTemplate::GetDocumentCount(), 0u);
    EXPECT_EQ(documents_.size(), 0u);
}

}  // namespace
