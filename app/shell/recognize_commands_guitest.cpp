// Extract Text from Image in the real main frame: a scanned page's picture selected with the
// edit tool, its text read by the Recognize dialog, selected and copied there and read back by
// xclip beside what pdfcore reads of the page; and on a document that forbids copying, the
// notice in place of the dialog.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/document_controller/permission_dialog.h"
#include "app/localization/localization.h"
#include "app/recognize/recognize_dialog.h"
#include "app/recognize/scan_test_support.h"
#include "app/shell/frame_document_test.h"
#include "app/skin_dialog/wx_strings.h"
#include "elements/graphics_object.h"
#include "pdf_document/page.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

constexpr uint32_t kEditTool = 2308;
constexpr uint32_t kExtractText = 2404;

// Walks the toolkit's own list of top-level windows, so the driver threads below call it through
// the GUI thread. A dialog that exists but is hidden counts as none and gives null.
RecognizeDialog* OpenRecognizeDialog() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<RecognizeDialog*>(window);
        if (dialog != nullptr && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

class RecognizeCommands : public ShellTesting::FrameDocumentTest {
protected:
    static void SetUpTestSuite() { Scan() = RecognizeTesting::Scan(Fixtures()); }
    // Built at the first call and kept until the program ends, so the scan made once for the suite
    // stays on disk for each test.
    static ScratchFolder& Fixtures() {
        static ScratchFolder folder;
        return folder;
    }
    static fs::path& Scan() {
        static fs::path path;
        return path;
    }
    void SetUp() override {
        // Without a scan the fatal failure ends the set-up before a frame is shown, and the test's
        // body is skipped.
        ASSERT_FALSE(Scan().empty());
        ShowFrame();
    }
    void TearDown() override { CloseFrame(); }

    // The edit tool from the command, and a click on the middle of the page's picture.
    void SelectThePicture() {
        ActionRegistry::Instance().ExecuteAction(kEditTool);
        // The click below must meet the edit tool, so the mode is awaited first.
        GuiTest::PumpUntil([&] { return view_->GetEditMode() == DocumentView::kEdit; }, 5s);
        Core::Page* page = document_->GetPageRepository().GetLoadedPage(0);
        ASSERT_NE(page, nullptr);
        std::vector<Core::GraphicsObject*> images = page->CollectImages();
        ASSERT_EQ(images.size(), 1u);
        // The picture's middle in the view's client pixels.
        const std::shared_ptr<PageView> shown = view_->GetPageManager().PageViewOfPage(0);
        ASSERT_NE(shown, nullptr);
        // An image fills the unit square of its own space, so its middle is (0.5, 0.5) whatever
        // its size. The two matrices change the point in place: a ctm that only scales by 600 and
        // 800 gives (300, 400) on the page, and the view's matrix then gives client pixels.
        Math::Point client{0.5f, 0.5f};
        images[0]->params.ctm.TransformPoint(client);
        view_->GetPageViewMatrix(*shown).TransformPoint(client);
        Click(
            view_->ClientToScreen(wxPoint(static_cast<int>(client.x), static_cast<int>(client.y))));
        GuiTest::PumpUntil([&] { return view_->GetSelectedImage() != nullptr; }, 5s);
        ASSERT_EQ(view_->GetSelectedImage(), images[0]);
        // The commands' states are refreshed for the new selection, before a test asks whether one
        // is enabled.
        ActionRegistry::Instance().UpdateAll();
    }
};

TEST_F(RecognizeCommands, ThePicturesTextIsReadShownAndCopiedAsPdfcoreReadsIt) {
    Open(Scan());
    const std::string expected = ShellTesting::Pdfcore(scratch_, {"ocr", Scan().string(), "1"});
    ASSERT_NE(expected.find("Hello world"), std::string::npos) << expected;
    SelectThePicture();
    ASSERT_TRUE(ShellTesting::ActionOf(kExtractText)->IsEnabled());

    std::string firstStatus;
    std::string shown;
    std::string copied;
    std::atomic<bool> done{false};
    // The driver starts before the command is executed, so the dialog is worked even if that call
    // returns only once the dialog has closed.
    std::thread driver([&] {
        const std::string window = GuiTest::WaitForWindow("^Recognize$", 20s);
        if (window.empty()) {
            ADD_FAILURE() << "no Recognize window";
            // Set on this way out too, or the GUI thread would pump for its full minute.
            done = true;
            return;
        }
        GuiTest::RunOnGuiThread([&] {
            if (RecognizeDialog* dialog = OpenRecognizeDialog())
                firstStatus = dialog->GetStatus()->GetLabel().utf8_string();
        });
        GuiTest::WaitUntil(
            [&] {
                // Empty again at each look, so a dialog that is gone never passes for one that is
                // done.
                std::string status;
                GuiTest::RunOnGuiThread([&] {
                    if (RecognizeDialog* dialog = OpenRecognizeDialog())
                        status = dialog->GetStatus()->GetLabel().utf8_string();
                });
                return status == "Done";
            },
            60s);
        // The text and the place to click are taken in one visit to the GUI thread. The place is
        // in screen coordinates, as the mouse needs it.
        const wxPoint text = GuiTest::OnGuiThread([&] {
            RecognizeDialog* dialog = OpenRecognizeDialog();
            if (dialog == nullptr)
                return wxPoint(-1, -1);
            shown = dialog->GetTextControl()->GetValue().utf8_string();
            const wxRect rect = dialog->GetTextControl()->GetScreenRect();
            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        });
        GuiTest::Activate(window);
        // The click gives the text control the focus, so that the two keys select and copy its
        // text.
        GuiTest::ClickAt(text.x, text.y);
        GuiTest::Key(window, "ctrl+a");
        GuiTest::Key(window, "ctrl+c");
        GuiTest::WaitUntil(
            [&] {
                // Under X11 the owner of the clipboard hands over its content on request, so
                // another program reads it here while the dialog is still open, again and again
                // until something comes.
                copied = Platform::RunProgram({"xclip", "-o", "-selection", "clipboard"}).output;
                return !copied.empty();
            },
            5s);
        GuiTest::Key(window, "Escape");
        done = true;
    });
    ActionRegistry::Instance().ExecuteAction(kExtractText);
    GuiTest::PumpUntil([&] { return done.load(); }, 60s);
    // The strings were filled during the driver's run, so they are compared only after it has
    // ended.
    driver.join();
    // A quick recognition may be finished before the first look, so either status will do.
    EXPECT_TRUE(firstStatus == "Waiting..." || firstStatus == "Done") << firstStatus;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(OpenRecognizeDialog(), nullptr);
}

TEST_F(RecognizeCommands, ADocumentThatForbidsCopyingShowsTheNoticeAndNoDialog) {
    const fs::path locked = scratch_ / "locked.pdf";
    // The encrypted copy refuses extraction. The shared scan is only read, so the other test still
    // finds it open to copying.
    ASSERT_EQ(Platform::RunProgram({"qpdf", "--encrypt", "", "own", "256", "--extract=n", "--",
                                    Scan().string(), locked.string()})
                  .exitCode,
              0);
    Open(locked);
    SelectThePicture();
    std::u16string notice;
    std::atomic<bool> sawDialog{false};
    std::atomic<bool> done{false};
    std::thread driver([&] {
        const std::string box = GuiTest::WaitForWindow("^Secure Permissions$", 15s);
        GuiTest::RunOnGuiThread([&] {
            // Looked up while the notice is on the screen: the check at the end of the test would
            // miss a dialog that had come and gone.
            sawDialog = OpenRecognizeDialog() != nullptr;
            for (wxWindow* window : wxTopLevelWindows) {
                auto* message = dynamic_cast<PermissionDialog*>(window);
                if (message == nullptr || !message->IsShown())
                    continue;
                for (wxWindow* child : message->GetChildren()) {
                    if (auto* label = dynamic_cast<wxStaticText*>(child))
                        notice = FromWxString(label->GetLabel());
                }
                // The message is broken into lines at spaces to fit its box.
                std::replace(notice.begin(), notice.end(), u'\n', u' ');
            }
        });
        // Escape is sent only to a window that was found, but the wait below is ended either way.
        if (!box.empty())
            GuiTest::Key(box, "Escape");
        done = true;
    });
    ActionRegistry::Instance().ExecuteAction(kExtractText);
    GuiTest::PumpUntil([&] { return done.load(); }, 30s);
    driver.join();
    GuiTest::Pump(300ms);
    // The notice of copying, kind 6.
    EXPECT_EQ(notice, Localization::LoadText(DocumentPermissions::RefusalText(6)));
    EXPECT_FALSE(sawDialog);
    EXPECT_EQ(OpenRecognizeDialog(), nullptr);
}

}  // namespace
