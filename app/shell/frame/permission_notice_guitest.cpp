// The notice of a refused operation as the guard shows it: its texts and layout, the two
// pictures where they belong (against a golden screenshot), Enter doing nothing, Escape closing,
// and the tick that silences the kind until the document is attached again.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/controller/permission_dialog.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/structure/file_info.h"
#include "engine/syntax/parser/pdf_file.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Works real notices from two threads: the test's own thread shows the dialog and handles its
// events, while a driver thread waits for the window, sends keys and clicks, and reads the
// controls through functions run on the GUI thread. One test shows the dialog directly. The other
// goes through a guard attached to a locked PDF, and Report joins the driver before the test reads
// what it gathered. Both look the shown notice up afresh for each query, which gives null when
// none is shown.
PermissionDialog* OpenNotice() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* notice = dynamic_cast<PermissionDialog*>(window); notice && notice->IsShown())
            return notice;
    }
    return nullptr;
}

// The centre of a control of the open notice, on the screen.
wxPoint ControlCentre(int id) {
    // A notice must be shown when this runs, since the lookup's result is used at once.
    return GuiTest::OnGuiThread([id] {
        wxWindow* control = OpenNotice()->FindWindow(id);
        const wxRect rect = control->GetScreenRect();
        // Only the height is halved; across, the point lies 8 pixels in from the left edge, where
        // a check box has its square. A control at (100, 200) and 20 high gives (108, 210).
        return wxPoint(rect.x + 8, rect.y + rect.height / 2);
    });
}

class PermissionNotice : public ::testing::Test {
protected:
    // The reporter is set through a static call, so it is put back to null for the next test.
    void TearDown() override { DocumentPermissions::SetReporter(nullptr); }

    // A file whose owner password is "o" and that forbids every change, made by qpdf.
    void OpenLocked() {
        const fs::path locked = ViewTesting::FixtureFolder() / "notice-no-modify.pdf";
        // A file already there is used as it is, so changed qpdf arguments take effect only once
        // the old file is gone.
        if (!fs::exists(locked)) {
            const CodecInterop::ToolResult qpdf = CodecInterop::RunTool(
                ViewTesting::FixtureFolder(),
                {"qpdf", "--encrypt", "", "o", "256", "--modify=none", "--",
                 ViewTesting::MakePdf("notice-plain", ViewTesting::Letters(1)).string(),
                 locked.string()});
            ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
        }
        document_ = std::make_unique<PDFDocument>();
        ASSERT_TRUE(document_->Load(locked, Core::FileInfoDefaults{}));
        guard_.Attach(document_->GetFile().GetCryptSystem());
    }

    // Has the guard report the kind with the program's own notice while the driver works it.
    void Report(uint32_t kind, const std::function<void()>& driver) {
        std::atomic<bool> done{false};
        std::thread thread([&] {
            driver();
            done = true;
        });
        // The driver is started first because it has to act on the notice this call brings up.
        guard_.ReportDenied(kind);
        // With a silenced kind the driver may still be waiting for a window here, and pumping goes
        // on serving its GUI calls. The join must follow, as the thread refers to locals of this
        // function.
        GuiTest::PumpUntil([&] { return done.load(); }, 20s);
        thread.join();
    }

    // Declared before the guard and so destroyed after it, because the guard is attached to this
    // document's crypt system.
    std::unique_ptr<PDFDocument> document_;
    DocumentPermissions guard_;
};

TEST_F(PermissionNotice, ShowsTheTextsAndEnterLeavesItOpen) {
    SmartBitmap picture;
    PermissionDialog notice(u"Printing is not allowed", picture, nullptr);
    notice.InitDialog();
    EXPECT_EQ(notice.GetTitle(), "Secure Permissions");
    EXPECT_EQ(notice.FindWindow(PermissionDialog::kMessage)->GetLabel(), "Printing is not allowed");
    EXPECT_EQ(FromWxString(notice.FindWindow(PermissionDialog::kShowAgainBox)->GetLabel()),
              u"Don\u2019t show this message again");
    EXPECT_EQ(notice.FindWindow(PermissionDialog::kOkButton)->GetLabel(), "OK");
    // The flag runs opposite to the box: true means it is not ticked.
    EXPECT_TRUE(notice.IsShowAgain());
    // The template's 186 x 87 dialog units.
    EXPECT_EQ(notice.GetClientSize(), notice.ConvertDialogToPixels(wxSize(186, 87)));

    bool openAfterEnter = false;
    const int result = GuiTest::RunModal(notice, [&] {
        const std::string window = GuiTest::WaitForWindow("^Secure Permissions$", 10s);
        GuiTest::Activate(window);
        GuiTest::Key(window, "Return");
        GuiTest::SettleFromDriver();
        // The yes or no travels back from the GUI thread as the x of a point, 1 or 0.
        openAfterEnter =
            GuiTest::OnGuiThread([] { return wxPoint(OpenNotice() != nullptr ? 1 : 0, 0); }).x == 1;
        const wxPoint ok = ControlCentre(PermissionDialog::kOkButton);
        GuiTest::ClickAt(ok.x, ok.y);
    });
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(notice.IsShowAgain());
}

TEST_F(PermissionNotice, TheTickSilencesTheKindUntilTheDocumentIsAttachedAgain) {
    OpenLocked();
    EXPECT_FALSE(guard_.IsAllowed(PermissionKind::ModifyContents, false));
    // A refused operation stays enabled while its notice is still offered; once silenced, it is
    // disabled too.
    EXPECT_TRUE(guard_.IsEnabled(PermissionKind::ModifyContents));

    const fs::path shotFile = ViewTesting::FixtureFolder() / "permission-notice-shot.png";
    std::u16string shownText;
    Report(PermissionKind::ModifyContents, [&] {
        const std::string window = GuiTest::WaitForWindow("^Secure Permissions$", 10s);
        ASSERT_FALSE(window.empty());
        GuiTest::RunOnGuiThread([&] {
            shownText =
                FromWxString(OpenNotice()->FindWindow(PermissionDialog::kMessage)->GetLabel());
        });
        // Broken into lines at spaces to fit its box.
        EXPECT_NE(shownText.find(u'\n'), std::u16string::npos);
        // Undoes the line breaks, so the comparison below doesn't depend on where they fell.
        std::replace(shownText.begin(), shownText.end(), u'\n', u' ');
        // Keeps the pointer off the notice, so that no hover highlight gets into the picture.
        GuiTest::MoveMouse(2, 2);
        GuiTest::SettleFromDriver();
        const wxPoint origin =
            GuiTest::OnGuiThread([] { return OpenNotice()->ClientToScreen(wxPoint(0, 0)); });
        const wxPoint size = GuiTest::OnGuiThread([] {
            const wxSize s = OpenNotice()->GetClientSize();
            return wxPoint(s.x, s.y);
        });
        // Taken before the click, so the golden has the box unticked. A client area of 300 x 150
        // at (200, 120) is cropped as "300x150+200+120", without the title bar.
        CodecInterop::RunTool(ViewTesting::FixtureFolder(),
                              {"import", "-window", "root", "-crop",
                               std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                   std::to_string(origin.x) + "+" + std::to_string(origin.y),
                               "+repage", "png:" + shotFile.string()});
        const wxPoint box = ControlCentre(PermissionDialog::kShowAgainBox);
        GuiTest::ClickAt(box.x, box.y);
        // Escape must not overtake the click, or the notice would close unticked.
        GuiTest::WaitUntil([] {
            return GuiTest::OnGuiThread([] {
                       auto* box = static_cast<wxCheckBox*>(
                           OpenNotice()->FindWindow(PermissionDialog::kShowAgainBox));
                       return wxPoint(box->IsChecked() ? 1 : 0, 0);
                   }).x == 1;
        });
        // The tick counts even though the notice is closed by Escape and not by OK.
        GuiTest::Key(window, "Escape");
    });
    EXPECT_EQ(shownText, u"Document contents modification is not allowed");
    EXPECT_FALSE(guard_.IsOffered(PermissionKind::ModifyContents));
    EXPECT_FALSE(guard_.IsEnabled(PermissionKind::ModifyContents));
    EXPECT_TRUE(guard_.IsOffered(PermissionKind::Paste));

    // The guard's shield with the lock at (23, 8), the notice picture of changes at (52, 28):
    // the golden, and the art's own colours where the two pictures lie.
    const PageScreenshot::Picture shot = PageScreenshot::ReadPng(shotFile);
    // The rightmost sample below is at x = 52 + 28 = 80, so the picture must be wider than that.
    ASSERT_GT(shot.width, 80);
    const uint32_t shield = shot.At(23 + 6, 8 + 10);
    // Blue is the low byte and red is bits 16 to 23. For 0x2040A0, blue 160 exceeds red 32 + 60 =
    // 92 and passes.
    EXPECT_GT(shield & 0xFF, (shield >> 16 & 0xFF) + 60) << std::hex << shield;  // blue
    const uint32_t stop = shot.At(52 + 28, 28 + 24 - 4);
    EXPECT_GT(stop >> 16 & 0xFF, (stop & 0xFF) + 80) << std::hex << stop;  // red
    EXPECT_TRUE(PageScreenshot::MatchesGolden(
        shotFile, fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / "permission-notice.png"));

    // Silenced: refused without a notice.
    std::string appeared = "none";
    Report(PermissionKind::ModifyContents, [&] {
        appeared = GuiTest::WaitForWindow("^Secure Permissions$", 800ms);
        if (!appeared.empty())
            GuiTest::EndAllModal();
    });
    EXPECT_TRUE(appeared.empty());
    EXPECT_FALSE(guard_.IsAllowed(PermissionKind::ModifyContents, true));

    // Attached again (the document loaded again): the notice is back.
    guard_.Attach(document_->GetFile().GetCryptSystem());
    EXPECT_TRUE(guard_.IsOffered(PermissionKind::ModifyContents));
    bool closed = false;
    Report(PermissionKind::ModifyContents, [&] {
        const std::string window = GuiTest::WaitForWindow("^Secure Permissions$", 10s);
        if (window.empty())
            return;
        GuiTest::Key(window, "Escape");
        closed = true;
    });
    EXPECT_TRUE(closed);
    // Closed without a tick, so the kind is still offered.
    EXPECT_TRUE(guard_.IsOffered(PermissionKind::ModifyContents));
}

}  // namespace
