// Extract Text from Image in the real main frame: a right click on a scanned page's picture in
// the edit tool offers the command, the Recognize dialog reads the text, which is selected and
// copied there and read back by xclip beside what pdfcore reads of the page; Stop at once gives
// no text, and the document saved afterwards is the scan unchanged; on a document that forbids
// copying, the notice in place of the dialog.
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

#include "app/dialogs/recognize/recognize_dialog.h"
#include "app/dialogs/recognize/scan_test_support.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/permission_dialog.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/view/document_views/context_menu.h"
#include "common/localization/localization.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

constexpr uint32_t kEditTool = 2308;
constexpr uint32_t kExtractText = 2404;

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
    static void SetUpTestSuite() {
        Scan() = RecognizeTesting::Scan(Fixtures());
        FullScan() = RecognizeTesting::Scan(Fixtures(), 40);
    }
    static ScratchFolder& Fixtures() {
        static ScratchFolder folder;
        return folder;
    }
    static fs::path& Scan() {
        static fs::path path;
        return path;
    }
    // A page full of text: its reading lasts long enough for a click to stop it.
    static fs::path& FullScan() {
        static fs::path path;
        return path;
    }
    void SetUp() override {
        ASSERT_FALSE(Scan().empty());
        ShowFrame();
    }
    void TearDown() override { CloseFrame(); }

    // The picture's middle on the screen.
    wxPoint PictureOnScreen() {
        Core::Page* page = document_->GetPageRepository().GetLoadedPage(0);
        std::vector<Core::GraphicsObject*> images =
            page != nullptr ? page->CollectImages() : std::vector<Core::GraphicsObject*>{};
        const std::shared_ptr<PageView> shown = view_->GetPageManager().PageViewOfPage(0);
        if (images.size() != 1 || shown == nullptr)
            return {-1, -1};
        Math::Point client{0.5f, 0.5f};
        images[0]->params.ctm.TransformPoint(client);
        view_->GetPageViewMatrix(*shown).TransformPoint(client);
        return view_->ClientToScreen(
            wxPoint(static_cast<int>(client.x), static_cast<int>(client.y)));
    }

    // The edit tool from the command, and a click on the middle of the page's picture.
    void SelectThePicture() {
        ActionRegistry::Instance().ExecuteAction(kEditTool);
        GuiTest::PumpUntil([&] { return view_->GetEditMode() == DocumentView::kEdit; }, 5s);
        const wxPoint at = PictureOnScreen();
        ASSERT_NE(at, wxPoint(-1, -1));
        Click(at);
        GuiTest::PumpUntil([&] { return view_->GetSelectedImage() != nullptr; }, 5s);
        ASSERT_NE(view_->GetSelectedImage(), nullptr);
        ActionRegistry::Instance().UpdateAll();
    }

    // A right click on the picture in the edit tool, as a user gives it: the commands of the
    // menu it opens (kept, not shown), the picture selected.
    std::vector<uint32_t> RightClickThePicture() {
        ActionRegistry::Instance().ExecuteAction(kEditTool);
        GuiTest::PumpUntil([&] { return view_->GetEditMode() == DocumentView::kEdit; }, 5s);
        std::vector<uint32_t> commands;
        view_->SetContextMenuShower([&commands](const ContextMenu& menu, const wxPoint&) {
            commands.clear();
            for (const ContextMenu::Item& item : menu.Items())
                commands.push_back(item.command);
        });
        const wxPoint at = PictureOnScreen();
        const uint64_t menus = view_->GetContextMenuCount();
        GuiTest::Drive(
            [&] {
                GuiTest::Activate(window_);
                for (int attempt = 0; attempt < 3; ++attempt) {
                    GuiTest::Xdotool(
                        {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "3"});
                    if (GuiTest::WaitUntil(
                            [&] {
                                bool opened = false;
                                GuiTest::RunOnGuiThread(
                                    [&] { opened = view_->GetContextMenuCount() > menus; });
                                return opened;
                            },
                            5s))
                        break;
                }
            },
            30s);
        view_->SetContextMenuShower(nullptr);
        ActionRegistry::Instance().UpdateAll();
        return commands;
    }

    // The dialog's status, or "closed" once it is no longer the open Recognize window.
    static std::string StatusOf(RecognizeDialog* dialog) {
        std::string status = "closed";
        GuiTest::RunOnGuiThread([&] {
            if (dialog != nullptr && OpenRecognizeDialog() == dialog)
                status = dialog->GetStatus()->GetLabel().utf8_string();
        });
        return status;
    }
};

TEST_F(RecognizeCommands, ThePicturesTextIsReadShownAndCopiedAsPdfcoreReadsIt) {
    Open(Scan());
    const std::string expected = ShellTesting::Pdfcore(scratch_, {"ocr", Scan().string(), "1"});
    ASSERT_NE(expected.find("Hello world"), std::string::npos) << expected;
    const std::vector<uint32_t> menu = RightClickThePicture();
    EXPECT_NE(std::find(menu.begin(), menu.end(), kExtractText), menu.end());
    ASSERT_NE(view_->GetSelectedImage(), nullptr);
    ASSERT_TRUE(ShellTesting::ActionOf(kExtractText)->IsEnabled());

    std::string firstStatus;
    std::string shown;
    std::string copied;
    std::atomic<bool> done{false};
    std::thread driver([&] {
        const std::string window = GuiTest::WaitForWindow("^Recognize$", 20s);
        if (window.empty()) {
            ADD_FAILURE() << "no Recognize window";
            done = true;
            return;
        }
        GuiTest::RunOnGuiThread([&] {
            if (RecognizeDialog* dialog = OpenRecognizeDialog())
                firstStatus = dialog->GetStatus()->GetLabel().utf8_string();
        });
        GuiTest::WaitUntil(
            [&] {
                std::string status;
                GuiTest::RunOnGuiThread([&] {
                    if (RecognizeDialog* dialog = OpenRecognizeDialog())
                        status = dialog->GetStatus()->GetLabel().utf8_string();
                });
                return status == "Done";
            },
            60s);
        const wxPoint text = GuiTest::OnGuiThread([&] {
            RecognizeDialog* dialog = OpenRecognizeDialog();
            if (dialog == nullptr)
                return wxPoint(-1, -1);
            shown = dialog->GetTextControl()->GetValue().utf8_string();
            const wxRect rect = dialog->GetTextControl()->GetScreenRect();
            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        });
        GuiTest::Activate(window);
        GuiTest::ClickAt(text.x, text.y);
        GuiTest::Key(window, "ctrl+a");
        GuiTest::Key(window, "ctrl+c");
        GuiTest::WaitUntil(
            [&] {
                copied = Platform::RunProgram({"xclip", "-o", "-selection", "clipboard"}).output;
                return !copied.empty();
            },
            5s);
        GuiTest::Key(window, "Escape");
        done = true;
    });
    ActionRegistry::Instance().ExecuteAction(kExtractText);
    GuiTest::PumpUntil([&] { return done.load(); }, 60s);
    driver.join();
    EXPECT_TRUE(firstStatus == "Waiting..." || firstStatus == "Done") << firstStatus;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(OpenRecognizeDialog(), nullptr);
}

TEST_F(RecognizeCommands, StopAtOnceGivesNoTextAndTheSavedDocumentIsTheScan) {
    ASSERT_FALSE(FullScan().empty());
    Open(FullScan());
    const std::vector<uint32_t> menu = RightClickThePicture();
    ASSERT_NE(std::find(menu.begin(), menu.end(), kExtractText), menu.end());
    ASSERT_NE(view_->GetSelectedImage(), nullptr);

    // Stop clicked as soon as the window shows; a reading that came first on an idle machine
    // is tried again.
    std::string status;
    std::string shown = "-";
    bool stopped = false;
    for (int attempt = 0; attempt < 5 && !stopped; ++attempt) {
        std::atomic<bool> done{false};
        std::thread driver([&] {
            const std::string window = GuiTest::WaitForWindow("^Recognize$", 20s);
            RecognizeDialog* dialog = nullptr;
            const wxPoint stop = GuiTest::OnGuiThread([&] {
                dialog = OpenRecognizeDialog();
                if (dialog == nullptr)
                    return wxPoint(-1, -1);
                const wxRect rect = dialog->GetStopButton()->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            if (!window.empty() && dialog != nullptr) {
                GuiTest::ClickAt(stop.x, stop.y);
                // A reading that ended before the click put Cancel in Stop's place, and the
                // click closed the window: the attempt is tried again.
                GuiTest::WaitUntil(
                    [&] {
                        const std::string now = StatusOf(dialog);
                        return now == "Canceled by user" || now == "Done" || now == "closed";
                    },
                    30s);
                // A text that might still be on its way must not arrive: the worker ends, and
                // what it posted is handled.
                GuiTest::WaitUntil([&] {
                    bool running = false;
                    GuiTest::RunOnGuiThread([&] {
                        running =
                            OpenRecognizeDialog() == dialog && dialog->GetWorker().IsRunning();
                    });
                    return !running;
                });
                GuiTest::SettleFromDriver();
                // Cancel, which stands in Stop's place once the reading ended, closes it.
                const wxPoint cancel = GuiTest::OnGuiThread([&] {
                    if (OpenRecognizeDialog() != dialog)
                        return wxPoint(-1, -1);
                    status = dialog->GetStatus()->GetLabel().utf8_string();
                    shown = dialog->GetTextControl()->GetValue().utf8_string();
                    const wxRect rect = dialog->GetCancelButton()->GetScreenRect();
                    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
                });
                if (cancel.x >= 0)
                    GuiTest::ClickAt(cancel.x, cancel.y);
            } else {
                ADD_FAILURE() << "no Recognize window";
            }
            bool closed = GuiTest::WaitUntil(
                [&] {
                    bool gone = false;
                    GuiTest::RunOnGuiThread([&] { gone = OpenRecognizeDialog() == nullptr; });
                    return gone;
                },
                20s);
            if (!closed) {
                ADD_FAILURE() << "the Recognize window stayed";
                GuiTest::EndAllModal();
            }
            done = true;
        });
        ActionRegistry::Instance().ExecuteAction(kExtractText);
        GuiTest::PumpUntil([&] { return done.load(); }, 60s);
        driver.join();
        GuiTest::PumpUntil([&] { return OpenRecognizeDialog() == nullptr; }, 10s);
        stopped = status == "Canceled by user";
    }
    EXPECT_EQ(status, "Canceled by user");
    EXPECT_EQ(shown, "");

    // Nothing was written into the document: saved under a new name it is the scan.
    const fs::path saved = scratch_ / "saved.pdf";
    ASSERT_TRUE(controller_->Save(saved, false));
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", saved.string()}).exitCode, 0);
    EXPECT_EQ(Platform::RunProgram({"pdftotext", saved.string(), "-"}).output,
              Platform::RunProgram({"pdftotext", FullScan().string(), "-"}).output);
    EXPECT_EQ(ShellTesting::Pdfcore(scratch_, {"ocr", saved.string(), "1"}),
              ShellTesting::Pdfcore(scratch_, {"ocr", FullScan().string(), "1"}));
}

TEST_F(RecognizeCommands, ADocumentThatForbidsCopyingShowsTheNoticeAndNoDialog) {
    const fs::path locked = scratch_ / "locked.pdf";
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
        if (!box.empty())
            GuiTest::Key(box, "Escape");
        done = true;
    });
    ActionRegistry::Instance().ExecuteAction(kExtractText);
    GuiTest::PumpUntil([&] { return done.load(); }, 30s);
    driver.join();
    GuiTest::Settle();
    // The notice of copying, kind 6.
    EXPECT_EQ(notice, Localization::LoadText(DocumentPermissions::RefusalText(6)));
    EXPECT_FALSE(sawDialog);
    EXPECT_EQ(OpenRecognizeDialog(), nullptr);
}

}  // namespace
