// The launcher's message box on a real display: its buttons and their ends, the row's widths, a
// click on a link, and the standard buttons' captions.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include "app/shell/gui_test_support/gui_driver.h"
#include "launcher/message/message_dialog.h"
#include "platform/process/run_program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Message {
namespace {

std::string ActiveWindow() {
    return GuiTest::WaitForWindow("^Launcher test$");
}

TEST(LauncherMessageDialogTest, ButtonsAndEscapeEndTheBox) {
    struct Case {
        const char* name;
        const char* keys;  // Pressed when set, else the second button is clicked.
        int expected;
    };
    const Case cases[] = {{"Escape", "Escape", 2},
                          {"the window manager's close", "alt+F4", 2},
                          {"focused Download", "space", 6},
                          {"click on No", nullptr, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog({{u"Download", 6}, {u"No", 7}}, u"A new version.", u"Launcher test",
                      IconQuestion, nullptr);
        int result = GuiTest::RunModal(dialog, [&] {
            std::string window = ActiveWindow();
            ASSERT_FALSE(window.empty());
            if (c.keys != nullptr) {
                GuiTest::Key(window, c.keys);
                return;
            }
            GuiTest::Activate(window);
            wxPoint centre = GuiTest::OnGuiThread([&] {
                wxButton* no = dialog.GetButton(7);
                wxRect r = no->GetRect();
                return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
            });
            GuiTest::WindowGeometry g = GuiTest::Geometry(window);
            GuiTest::ClickAt(g.x + centre.x, g.y + centre.y);
        });
        EXPECT_EQ(result, c.expected);
    }
}

TEST(LauncherMessageDialogTest, TheRowOfTwoShortButtonsIsWidenedAndCentred) {
    Dialog dialog({{u"Download", 6}, {u"No", 7}},
                  u"A new version is available for download.\n\nNote: take your time.",
                  u"Launcher test", IconQuestion, nullptr);
    int result = GuiTest::RunModal(dialog, [&] {
        ASSERT_FALSE(ActiveWindow().empty());
        // The client area holds the row with 12 pixels below it, whatever frame the window
        // manager put around the box once it was mapped.
        auto marginBelow = [&] {
            return GuiTest::OnGuiThread([&] {
                       return wxPoint(dialog.GetClientSize().y -
                                          dialog.GetButton(7)->GetRect().GetBottom() - 1,
                                      0);
                   })
                .x;
        };
        GuiTest::WaitUntil([&] { return marginBelow() == 12; }, std::chrono::seconds(5));
        EXPECT_EQ(marginBelow(), 12);
        GuiTest::RunOnGuiThread([&] {
            wxRect download = dialog.GetButton(6)->GetRect();
            wxRect no = dialog.GetButton(7)->GetRect();
            EXPECT_EQ(download.width, 85);
            EXPECT_EQ(no.width, 85);
            EXPECT_EQ(no.x - download.GetRight() - 1, 12);
            const int client = dialog.GetClientSize().x;
            EXPECT_LE(std::abs(download.x - (client - no.GetRight() - 1)), 1);
            // The icon stands left of the text, 12 from the edge.
            EXPECT_EQ(dialog.GetLayout().icon.x, 12);
            EXPECT_EQ(dialog.GetLayout().text.left, 12 + dialog.GetIcon().GetWidth() + 12);
            dialog.EndModal(1);
        });
    });
    EXPECT_EQ(result, 1);
}

TEST(LauncherMessageDialogTest, AClickOnALinkHandsItsTargetToTheOpener) {
    std::u16string opened;
    Dialog::SetLinkOpener([&](const std::u16string& target) { opened = target; });
    Dialog dialog({{u"Close", 8}}, u"Read {hl}the notes{hl=https://example.org/notes} first.",
                  u"Launcher test", 0, nullptr);
    int result = GuiTest::RunModal(dialog, [&] {
        std::string window = ActiveWindow();
        ASSERT_FALSE(window.empty());
        GuiTest::Activate(window);
        // Without icon the text starts 12 from the left.
        EXPECT_EQ(dialog.GetLayout().text.left, 12);
        wxPoint link = GuiTest::OnGuiThread([&] {
            for (const auto& element : dialog.GetElements()) {
                if (auto* hyperlink = dynamic_cast<HyperLink*>(element.get())) {
                    const RECT& r = hyperlink->GetWords().front()->GetParts().front()->GetRect();
                    return wxPoint(dialog.GetLayout().text.left + (r.left + r.right) / 2,
                                   dialog.GetLayout().text.top + (r.top + r.bottom) / 2);
                }
            }
            return wxPoint(-1, -1);
        });
        ASSERT_NE(link.x, -1);
        GuiTest::WindowGeometry g = GuiTest::Geometry(window);
        GuiTest::ClickAt(g.x + link.x, g.y + link.y);
        GuiTest::WaitUntil([&] { return !opened.empty(); }, std::chrono::seconds(5));
        GuiTest::Key(window, "Escape");
    });
    Dialog::SetLinkOpener(nullptr);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(opened, u"https://example.org/notes");
}

// The window's outer rectangle on the screen, the window manager's frame included, from the X
// server's account of it.
wxRect OuterRect(const std::string& window) {
    GuiTest::WindowGeometry g = GuiTest::Geometry(window);
    std::string out = Platform::RunProgram({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).output;
    int left = 0, right = 0, top = 0, bottom = 0;
    auto at = out.find('=');
    if (at != std::string::npos) {
        std::sscanf(out.c_str() + at + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
    }
    return wxRect(g.x - left, g.y - top, g.width + left + right, g.height + top + bottom);
}

TEST(LauncherMessageDialogTest, TheBoxIsCentredOnTheMainWindowOrTheDesktop) {
    struct Case {
        const char* name;
        bool mainWindow;
    };
    for (const Case& c :
         {Case{"no main window: the desktop", false}, Case{"over the shown main window", true}}) {
        SCOPED_TRACE(c.name);
        wxFrame* main = nullptr;
        std::string mainWindow;
        if (c.mainWindow) {
            // Off the desktop's middle, so that the two references differ.
            main =
                new wxFrame(nullptr, wxID_ANY, "Launcher main", wxPoint(60, 80), wxSize(500, 400));
            wxTheApp->SetTopWindow(main);
            main->Show();
            GuiTest::Drive([&] { mainWindow = GuiTest::WaitForWindow("^Launcher main$"); });
            ASSERT_FALSE(mainWindow.empty());
            // Until the toolkit knows where the manager put it and how large it is.
            GuiTest::PumpUntil([&] {
                const wxRect known = main->GetScreenRect();
                const wxRect real = OuterRect(mainWindow);
                return known.width >= 500 && std::abs(known.x - real.x) <= 2 &&
                       std::abs(known.y - real.y) <= 2;
            });
        }
        Dialog dialog({{u"Download", 6}, {u"No", 7}}, u"A new version is available.",
                      u"Launcher test", IconQuestion, nullptr);
        wxRect box;
        wxRect reference(0, 0, 1280, 1024);  // The test display's screen.
        // The frame's height is only guessed before the box first shows: a few pixels' leeway.
        auto centred = [&] {
            const wxPoint centre(box.x + box.width / 2, box.y + box.height / 2);
            const wxPoint wanted(reference.x + reference.width / 2,
                                 reference.y + reference.height / 2);
            return std::abs(centre.x - wanted.x) <= 4 && std::abs(centre.y - wanted.y) <= 4;
        };
        int result = GuiTest::RunModal(dialog, [&] {
            std::string window = ActiveWindow();
            ASSERT_FALSE(window.empty());
            // The manager places the box and its main window first; the box's move comes after.
            GuiTest::WaitUntil(
                [&] {
                    box = OuterRect(window);
                    if (c.mainWindow)
                        reference = OuterRect(mainWindow);
                    return centred();
                },
                std::chrono::seconds(5));
            GuiTest::Key(window, "Escape");
        });
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(centred()) << "box " << box.x << "," << box.y << " " << box.width << "x"
                               << box.height << ", reference " << reference.x << "," << reference.y
                               << " " << reference.width << "x" << reference.height;
        if (main != nullptr) {
            wxTheApp->SetTopWindow(nullptr);
            main->Destroy();
        }
    }
}

}  // namespace
}  // namespace Message
