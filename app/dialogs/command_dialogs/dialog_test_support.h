// Test support for the dialogs on a real display, used from the driver thread: where a control
// lies on the screen, a click on it, the dialog's picture against its golden and the text of a
// message box the dialog shows.
#pragma once

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"

namespace DialogTesting {

// The centre of the dialog's control on the screen.
inline wxPoint CentreOf(wxWindow& dialog, int id) {
    return GuiTest::OnGuiThread([&dialog, id] {
        const wxRect r = dialog.FindWindow(id)->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    });
}

inline void Click(wxWindow& dialog, int id) {
    const wxPoint p = CentreOf(dialog, id);
    GuiTest::ClickAt(p.x, p.y);
}

// The dialog's client area as the screen shows it against the golden of the name.
inline void ExpectLooksAsGolden(wxDialog& dialog, const Core::Testing::ScratchFolder& scratch,
                                const std::string& name) {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    GuiTest::MoveMouse(1, 1);
    GuiTest::SettleFromDriver();
    const wxPoint origin = GuiTest::OnGuiThread([&] { return dialog.ClientToScreen({0, 0}); });
    const wxPoint size = GuiTest::OnGuiThread([&] {
        const wxSize s = dialog.GetClientSize();
        return wxPoint(s.x, s.y);
    });
    PageScreenshot::CaptureStillScreenArea(scratch, origin.x, origin.y, size.x, size.y,
                                           name + ".png");
    EXPECT_TRUE(PageScreenshot::MatchesGolden(
        scratch / (name + ".png"), fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / (name + ".png")));
}

// The shown message box's text and caption, once one shows; it is then closed with Return.
struct ShownMessage {
    std::u16string caption;
    std::u16string text;
    bool hasIcon = false;
};

inline ShownMessage AnswerMessage() {
    ShownMessage shown;
    GuiTest::WaitUntil([&] {
        GuiTest::RunOnGuiThread([&] {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* message = dynamic_cast<Message::Dialog*>(top);
                    message != nullptr && message->IsShown()) {
                    shown.text = message->GetText();
                    shown.caption = FromWxString(message->GetTitle());
                    shown.hasIcon = !message->GetIcon().IsEmpty();
                }
        });
        return !shown.text.empty();
    });
    GuiTest::Xdotool({"key", "Return"});
    GuiTest::WaitUntil([&] {
        bool open = false;
        GuiTest::RunOnGuiThread([&] {
            for (wxWindow* top : wxTopLevelWindows)
                open |= dynamic_cast<Message::Dialog*>(top) != nullptr && top->IsShown();
        });
        return !open;
    });
    return shown;
}

}  // namespace DialogTesting
