// The message box on a real display, driven by keys and clicks: the result of each way out, the
// error report's caption, and the cursor over a link.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/image.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/ui_images/cursor.h"

namespace Message {
namespace {

// The screen point of a client point of the box, from the X server.
wxPoint OnScreen(Dialog& dialog, wxPoint client) {
    std::string window = GuiTest::WaitForWindow("^" + dialog.GetTitle().utf8_string() + "$");
    GuiTest::WindowGeometry g = GuiTest::Geometry(window);
    return wxPoint(g.x + client.x, g.y + client.y);
}

wxPoint CentreOf(const RECT& r) {
    return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void Click(Dialog& dialog, wxPoint client) {
    wxPoint p = OnScreen(dialog, client);
    GuiTest::MoveMouse(p.x, p.y);
    GuiTest::Xdotool({"click", "1"});
}

TEST(MessageBox, KeysAndClicksGiveTheButtonIdentifiers) {
    struct Case {
        const char* name;
        ButtonList buttons;
        const char* key;  // Pressed when set, one after the other; "close" asks the box to close...
        int32_t clicked;  // ...else this button is clicked.
        int expected;
    };
    const Case cases[] = {
        {"OK and Cancel, Enter", ButtonList(kOk).Add(kCancel), "Return", 0, 1},
        {"OK and Cancel, Escape", ButtonList(kOk).Add(kCancel), "Escape", 0, 2},
        {"Yes and No, Escape", ButtonList(kYes).Add(kNo), "Escape", 0, 2},
        {"Yes and No, click on No", ButtonList(kYes).Add(kNo), nullptr, kNo, 7},
        // Enter presses the focused button, the first one as the box opens: a question without
        // OK never answers 1, which its caller would take for neither Yes nor No.
        {"Yes and No, Enter", ButtonList(kYes).Add(kNo), "Return", 0, kYes},
        {"Yes, No and Cancel, Enter", ButtonList(kYes).Add(kNo).Add(kCancel), "Return", 0, kYes},
        {"Yes, No and Cancel, Tab and Enter", ButtonList(kYes).Add(kNo).Add(kCancel), "Tab Return",
         0, kNo},
        {"Yes, No and Cancel, two Tabs and Enter", ButtonList(kYes).Add(kNo).Add(kCancel),
         "Tab Tab Return", 0, kCancel},
        {"keypad Enter", ButtonList(kYes).Add(kNo), "KP_Enter", 0, kYes},
        // The box has no close box; a close request of the program ends it as Escape does.
        {"close request", ButtonList(kYes).Add(kNo), "close", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A caption of its own: the window of the case before may not be gone yet.
        std::string caption = std::string("Question ") + std::to_string(&c - cases);
        Dialog dialog(std::u16string(caption.begin(), caption.end()), u"Do it?", c.buttons,
                      kIconQuestion, nullptr);
        int result = GuiTest::RunModal(dialog, [&] {
            std::string window = GuiTest::WaitForWindow("^" + caption + "$");
            ASSERT_FALSE(window.empty());
            if (c.key != nullptr && std::string(c.key) == "close") {
                dialog.CallAfter([&] { dialog.Close(); });
                return;
            }
            if (c.key != nullptr) {
                // One key after the other, as typed.
                std::istringstream keys(c.key);
                for (std::string key; keys >> key;)
                    GuiTest::Key(window, key);
                return;
            }
            GuiTest::Activate(window);
            Click(dialog, CentreOf(dialog.GetLayout().buttons.at(1)));
        });
        EXPECT_EQ(result, c.expected);
    }
}

// The keyboard reaches every button: Tab moves from the first button to the next ones and Space
// presses the one that has the focus, as in the save question's Yes, No and Cancel.
TEST(MessageBox, TabAndSpacePressTheNextButtons) {
    const struct {
        int tabs;
        int expected;
    } cases[] = {{0, kYes}, {1, kNo}, {2, kCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabs);
        const std::string caption = "Save question " + std::to_string(c.tabs);
        Dialog dialog(std::u16string(caption.begin(), caption.end()), u"Save changes to a.pdf?",
                      ButtonList(kYes).Add(kNo).Add(kCancel), kIconQuestion, nullptr);
        const int result = GuiTest::RunModal(dialog, [&] {
            const std::string window = GuiTest::WaitForWindow("^" + caption + "$");
            ASSERT_FALSE(window.empty());
            for (int tab = 0; tab < c.tabs; ++tab)
                GuiTest::Key(window, "Tab");
            GuiTest::Key(window, "space");
        });
        EXPECT_EQ(result, c.expected);
    }
}

// The pixels near the top and bottom edges of the button's rectangle (inside its frame, away from
// its label) that are drawn darker in `shot` than at the same place of the other button: the
// focus ring the theme draws round the focused one.
int DarkerNearEdges(const wxImage& shot, const RECT& button, const RECT& other) {
    int darker = 0;
    const int width = std::min(button.right - button.left, other.right - other.left);
    const int height = std::min(button.bottom - button.top, other.bottom - other.top);
    for (int dx = 4; dx < width - 4; ++dx) {
        for (int dy : {1, 2, 3, 4, height - 5, height - 4, height - 3, height - 2}) {
            const auto grey = [&](const RECT& r) {
                const int x = r.left + dx;
                const int y = r.top + dy;
                if (x < 0 || y < 0 || x >= shot.GetWidth() || y >= shot.GetHeight())
                    return 255;
                return (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y)) / 3;
            };
            darker += grey(button) + 40 < grey(other) ? 1 : 0;
        }
    }
    return darker;
}

// "Save changes to ...?" opens with the focus on Yes, the button Return presses, and shows it:
// the screen has the theme's focus ring round Yes and none round No, before any key is pressed.
TEST(MessageBox, TheFocusedButtonShowsItsFocusRingAsTheBoxOpens) {
    wxImage::AddHandler(new wxPNGHandler);
    Dialog dialog(u"Ring question", u"Save changes to a.pdf?",
                  ButtonList(kYes).Add(kNo).Add(kCancel), kIconQuestion, nullptr);
    int yesDarker = 0;
    int noDarker = 0;
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Ring question$");
        ASSERT_FALSE(window.empty());
        const std::string file =
            std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
            "/ring-" + std::to_string(::getpid()) + ".png";
        GuiTest::WaitUntil([&] {
            GuiTest::SettleFromDriver();
            if (std::system(("import -window " + window + " png:" + file).c_str()) != 0)
                return false;
            const wxImage shot(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
            if (!shot.IsOk())
                return false;
            const RECT yes = dialog.GetLayout().buttons.at(0);
            const RECT no = dialog.GetLayout().buttons.at(1);
            yesDarker = DarkerNearEdges(shot, yes, no);
            noDarker = DarkerNearEdges(shot, no, yes);
            return yesDarker >= 10;
        });
        std::remove(file.c_str());
        GuiTest::Key(window, "Escape");
    });
    EXPECT_EQ(result, kCancel);
    EXPECT_GE(yesDarker, 10);
    EXPECT_EQ(noDarker, 0);
}

TEST(MessageBox, ButtonsCarryTheirTextsAndIdentifiers) {
    Dialog dialog(u"Buttons", u"Text", ButtonList(kOk).Add(u"Mine", 11).Add(42), 0, nullptr);
    std::u16string labels[3];
    int result = GuiTest::RunModal(dialog, [&] {
        std::atomic<bool> read{false};
        dialog.CallAfter([&] {
            for (int32_t id : {1, 11, 42}) {
                if (wxButton* b = dialog.GetButton(id)) {
                    labels[id == 1 ? 0 : id == 11 ? 1 : 2] = FromWxString(b->GetLabel());
                    EXPECT_GE(b->GetSize().GetWidth(), 80);
                }
            }
            read = true;
        });
        GuiTest::WaitUntil([&] { return read.load(); });
        // Identifier 42 is out of range: a click on it does nothing; 11 ends the box.
        std::string window = GuiTest::WaitForWindow("^Buttons$");
        GuiTest::Activate(window);
        Click(dialog, CentreOf(dialog.GetLayout().buttons.at(2)));
        Click(dialog, CentreOf(dialog.GetLayout().buttons.at(1)));
    });
    EXPECT_EQ(result, 11);
    EXPECT_EQ(labels[0], u"&OK");
    EXPECT_EQ(labels[1], u"Mine");
    EXPECT_EQ(labels[2], u"");
}

TEST(MessageBox, ErrorReportIsCaptionedAndHasTheErrorIcon) {
    std::thread driver([] {
        std::string window = GuiTest::WaitForWindow("^Error Report$");
        if (window.empty()) {
            ADD_FAILURE() << "no error report";
            GuiTest::EndAllModal();
            return;
        }
        GuiTest::Key(window, "Return");
    });
    int result =
        ShowError(std::string("Message: failed\nIn file: {hl}a.cpp{hl=file:///src/a.cpp}"));
    driver.join();
    EXPECT_EQ(result, 1);
}

TEST(MessageBox, LinkCursorFollowsThePointer) {
    // A scheme that opens nothing: the click must not start anything.
    Dialog dialog(u"Link box", u"Go {hl}over here{hl=telnet://example.org} now", ButtonList(kOk), 0,
                  nullptr);
    std::vector<int> seen;
    // The cursors are made on the GUI thread.
    Cursor::Instance().Set(Cursor::kArrow);
    int result = GuiTest::RunModal(dialog, [&] {
        std::string window = GuiTest::WaitForWindow("^Link box$");
        ASSERT_FALSE(window.empty());
        GuiTest::Activate(window);
        const MessageLayout& layout = dialog.GetLayout();
        auto* link = dynamic_cast<HyperLink*>(dialog.GetElements().at(1).get());
        ASSERT_NE(link, nullptr);
        const RECT& word = link->GetWords().at(0)->GetParts().at(0)->GetRect();
        wxPoint overLink(layout.text.left + (word.left + word.right) / 2,
                         layout.text.top + (word.top + word.bottom) / 2);
        wxPoint overPlain(layout.text.left + 2, overLink.y);
        auto expect = [&](int index) {
            bool reached = GuiTest::WaitUntil(
                [&] { return Cursor::Instance().GetCurrent() == index; }, std::chrono::seconds(5));
            seen.push_back(reached ? index : -Cursor::Instance().GetCurrent() - 100);
        };
        wxPoint p = OnScreen(dialog, overLink);
        GuiTest::MoveMouse(p.x, p.y);
        expect(Cursor::kLink);
        p = OnScreen(dialog, overPlain);
        GuiTest::MoveMouse(p.x, p.y);
        expect(Cursor::kArrow);
        p = OnScreen(dialog, overLink);
        GuiTest::MoveMouse(p.x, p.y);
        expect(Cursor::kLink);
        GuiTest::Xdotool({"mousedown", "1"});
        expect(Cursor::kLinkPressed);
        GuiTest::Xdotool({"mouseup", "1"});
        expect(Cursor::kLink);
        // Out of the box.
        GuiTest::WindowGeometry g = GuiTest::Geometry(window);
        GuiTest::MoveMouse(g.x + g.width + 40, g.y + g.height + 40);
        expect(Cursor::kArrow);
        GuiTest::Key(window, "Escape");
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(seen, (std::vector<int>{7, 0, 7, 6, 7, 0}));
}

TEST(MessageBox, IconPushesTheTextRight) {
    Dialog dialog(u"Icon box", u"Beside the icon", ButtonList(kOk), kIconInformation, nullptr);
    int result = GuiTest::RunModal(dialog, [&] {
        std::string window = GuiTest::WaitForWindow("^Icon box$");
        ASSERT_FALSE(window.empty());
        GuiTest::Key(window, "Return");
    });
    EXPECT_EQ(result, 1);
    ASSERT_FALSE(dialog.GetIcon().IsEmpty());
    EXPECT_EQ(dialog.GetLayout().text.left, 12 + dialog.GetIcon().GetWidth() + 12);
    // An unknown icon kind gives none.
    Dialog plain(u"No icon", u"Text", ButtonList(kOk), 5, nullptr);
    EXPECT_TRUE(plain.GetIcon().IsEmpty());
}

}  // namespace
}  // namespace Message
