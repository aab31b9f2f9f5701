// The launcher's message box on a real display: its buttons and their ends, the row's widths, a
// click on a link, and the standard buttons' captions.
#include <gtest/gtest.h>
#include <wx/button.h>

#include "app/gui_test_support/gui_driver.h"
#include "launcher/message/message_dialog.h"

namespace Message {
namespace {

std::string ActiveWindow() {
    std::string window;
    GuiTest::WaitUntil([&] {
        window = GuiTest::Xdotool({"search", "--onlyvisible", "--name", "^Launcher test$"});
        if (auto end = window.find('\n'); end != std::string::npos) {
            window.resize(end);
        }
        return !window.empty();
    });
    return window;
}

TEST(LauncherMessageDialogTest, StandardButtonsTakeTheirCaptionsFromTheTable) {
    struct Case {
        int32_t id;
        std::u16string caption;
    };
    const Case cases[] = {{1, u"&OK"},   {2, u"&Cancel"}, {6, u"Yes"}, {7, u"No"},
                          {8, u"Close"}, {3, u""},        {99, u""}};
    for (const Case& c : cases) {
        ButtonList buttons = Dialog::StandardButtons(c.id);
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0].id, c.id);
        EXPECT_EQ(buttons[0].caption, c.caption) << c.id;
    }
}

TEST(LauncherMessageDialogTest, ButtonsAndEscapeEndTheBox) {
    struct Case {
        const char* name;
        const char* keys;  // Pressed when set, else the second button is clicked.
        int expected;
    };
    const Case cases[] = {
        {"Escape", "Escape", 2}, {"focused Download", "space", 6}, {"click on No", nullptr, 7}};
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

}  // namespace
}  // namespace Message
