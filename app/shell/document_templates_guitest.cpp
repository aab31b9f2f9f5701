// The document templates over real files in a real window: a temporary PDF that does not load
// is closed with its tab and nothing comes back, so the opener never names or saves it.
#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/frame.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "app/document/pdf_document.h"
#include "app/document_controller/document_controller.h"
#include "app/gui_test_support/gui_driver.h"
#include "app/open_documents/open_document_list.h"
#include "app/shell/document_templates.h"
#include "base/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(DocumentTemplates, ATemporaryPdfThatDoesNotLoadLeavesNoTabAndNothingComesBack) {
    Core::Testing::ScratchFolder scratch;
    // A converter's output cut off after its header.
    const fs::path truncated = scratch.Write("converted.pdf", "%PDF-1.7\n1 0 obj\n<< /Type /Cat");
    const auto before = fs::last_write_time(truncated);

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Templates"));
    auto* tabs = new wxAuiNotebook(frame);
    frame->Show();
    OpenDocumentList documents;
    PDFDocumentTemplate::Context context;
    context.tabs = [tabs]() -> wxWindow* { return tabs; };
    context.currentController = [&documents] { return documents.Find(nullptr); };
    TempPDFDocumentTemplate temporary(context);

    // The engine's report of the damaged file, once.
    std::atomic<int> reports{0};
    std::atomic<bool> done{false};
    std::thread driver([&] {
        GuiTest::WaitUntil(
            [&] {
                const std::string box =
                    GuiTest::WaitForWindow("^Error Report$", std::chrono::milliseconds(1));
                if (!box.empty()) {
                    ++reports;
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
    const std::shared_ptr<DocumentController> controller = documents.Open([&] {
        opened = temporary.OpenDocumentFile(truncated, true);
        return opened;
    });
    // Whatever box is still to come has its time to show.
    GuiTest::PumpUntil([&] { return reports.load() > 0; }, std::chrono::seconds(20));
    GuiTest::PumpUntil([] { return false; }, std::chrono::milliseconds(500));
    done = true;
    driver.join();

    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(controller, nullptr);
    EXPECT_EQ(reports.load(), 1);
    EXPECT_EQ(tabs->GetPageCount(), 0u);
    EXPECT_EQ(PDFDocumentTemplate::GetDocumentCount(), 0u);
    // Nothing was written, next to the file or over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::last_write_time(truncated), before);
    frame->Destroy();
}

}  // namespace
