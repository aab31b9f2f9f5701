// The application's guarded open on a real display: the error report of a nested open, a file
// system error swallowed, the controller of the document being opened.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/application.h"
#include "app/shell/gui_test_support/gui_driver.h"

namespace {

// The program's application object without its start-up.
class TestApplication : public Application {
public:
    bool OnInit() override { return true; }
    int OnExit() override { return 0; }
};

Application& App() {
    return *static_cast<Application*>(wxTheApp);
}

}  // namespace

wxApp* CreateGuiTestApp() {
    return new TestApplication;
}

namespace {

TEST(ApplicationOpen, NestedOpenIsReportedAndTheOpenInProgressGoesOn) {
    PDFDocument outer;
    std::shared_ptr<DocumentController> nested;
    std::shared_ptr<DocumentController> during;
    std::atomic<bool> reported{false};
    std::thread driver([&] {
        std::string window = GuiTest::WaitForWindow("^Error Report$");
        if (window.empty()) {
            return;
        }
        reported = true;
        GuiTest::Key(window, "Return");
    });
    auto opened = App().OpenGuarded([&] {
        during = App().GetDocumentController(nullptr);
        // A request handled while the document loads.
        nested = App().OpenDocument("/docs/inner.pdf");
        return &outer;
    });
    driver.join();
    EXPECT_TRUE(reported);
    EXPECT_EQ(nested, nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, during);
    EXPECT_EQ(App().GetDocumentController(&outer), opened);
    EXPECT_EQ(App().GetDocumentController(nullptr), nullptr);
    EXPECT_EQ(App().GetOpenDocuments().size(), 1u);
    App().RemoveDocument(&outer);
    EXPECT_EQ(App().GetOpenDocuments().size(), 0u);
}

TEST(ApplicationOpen, FileSystemErrorIsSwallowedWithoutABox) {
    std::atomic<bool> done{false};
    std::atomic<bool> boxShown{false};
    // Should a box come up, it is closed and the test fails instead of hanging.
    std::thread watcher([&] {
        GuiTest::WaitUntil([&] {
            if (!GuiTest::WaitForWindow("^Error Report$", std::chrono::milliseconds(1)).empty()) {
                boxShown = true;
                GuiTest::EndAllModal();
                return true;
            }
            return done.load();
        });
    });
    auto opened = App().OpenGuarded([]() -> PDFDocument* {
        throw std::filesystem::filesystem_error("cannot read", std::filesystem::path("/docs/a.pdf"),
                                                std::make_error_code(std::errc::io_error));
    });
    done = true;
    watcher.join();
    EXPECT_EQ(opened, nullptr);
    EXPECT_FALSE(boxShown);
    // The open ended: the next one works.
    PDFDocument document;
    EXPECT_NE(App().OpenGuarded([&] { return &document; }), nullptr);
    App().RemoveDocument(&document);
}

TEST(ApplicationOpen, TemplateOpenGivesNothingYet) {
    EXPECT_EQ(App().OpenDocument("/docs/a.pdf"), nullptr);
    EXPECT_EQ(App().OpenTemporaryDocument("/tmp/converted.pdf"), nullptr);
    EXPECT_EQ(App().GetOpenDocuments().size(), 0u);
}

}  // namespace
