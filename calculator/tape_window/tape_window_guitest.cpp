// The tape window on a real display beside a stand-in keypad: its anchors through resizes and a
// minimise, the tape following its newest line, the placement kept in the profile, and the
// keypad dragged along below it. Moves and resizes are made with xdotool.
#include "calculator/tape_window/tape_window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "app/shell/gui_test_support/gui_driver.h"
#include "calculator/tape_window/window_text_measurer.h"
#include "common/registry/registry.h"

namespace TillCalc {
namespace {

using namespace std::chrono_literals;

// The profile in memory.
class MemoryStore final : public PlacementStore {
public:
    std::map<std::string, std::string> texts;
    std::string Read(const std::string& section, const std::string& entry,
                     const std::string& fallback) override {
        auto it = texts.find(section + "/" + entry);
        return it == texts.end() ? fallback : it->second;
    }
    void Write(const std::string& section, const std::string& entry,
               const std::string& text) override {
        texts[section + "/" + entry] = text;
    }
};

// A stand-in for the keypad window the tape window sits above.
class Keypad {
public:
    Keypad() {
        window_ = new wxDialog(nullptr, wxID_ANY, "Stand-in keypad", wxPoint(300, 500),
                               wxSize(420, 280), wxCAPTION);
        window_->Show();
    }
    // At once, with the tape window, while the test's store is still there.
    ~Keypad() { delete window_; }
    wxDialog* Window() const { return window_; }

private:
    wxDialog* window_;
};

std::string WindowId() {
    return GuiTest::WaitForWindow("^TillDesk$");
}

TEST(TapeWindow, ControlsKeepTheirAnchors) {
    MemoryStore store;
    Keypad keypad;
    auto* tape = new TapeWindow(keypad.Window(), store);
    GuiTest::WaitShown(*tape);
    wxSize client = tape->GetClientSize();
    wxRect tapeRect = tape->Tape()->GetRect();
    wxRect display = tape->Display()->GetRect();
    // The tape's distances to all four edges, the display's to the top, left and right.
    int right = client.x - tapeRect.GetRight();
    int bottom = client.y - tapeRect.GetBottom();
    int displayRight = client.x - display.GetRight();

    std::string id;
    GuiTest::Drive([&] {
        id = WindowId();
        ASSERT_FALSE(id.empty());
        GuiTest::Xdotool({"windowsize", id, "700", "420"});
        GuiTest::WaitUntil([&] {
            return GuiTest::OnGuiThread([&] {
                       wxSize size = tape->GetClientSize();
                       return wxPoint(size.x, size.y);
                   }).x != client.x;
        });
    });
    GuiTest::Settle();
    wxSize grown = tape->GetClientSize();
    ASSERT_NE(grown, client);
    wxRect tapeAfter = tape->Tape()->GetRect();
    wxRect displayAfter = tape->Display()->GetRect();
    EXPECT_EQ(tapeAfter.GetTopLeft(), tapeRect.GetTopLeft());
    EXPECT_EQ(grown.x - tapeAfter.GetRight(), right);
    EXPECT_EQ(grown.y - tapeAfter.GetBottom(), bottom);
    EXPECT_EQ(displayAfter.GetTopLeft(), display.GetTopLeft());
    EXPECT_EQ(displayAfter.GetHeight(), display.GetHeight());
    EXPECT_EQ(grown.x - displayAfter.GetRight(), displayRight);
    // The grip is the client area's bottom-right corner.
    EXPECT_EQ(tape->GripRect().GetBottomRight(), wxPoint(grown.x - 1, grown.y - 1));

    // Minimised and restored, every control is back where the margins put it.
    tape->Iconize(true);
    GuiTest::PumpUntil([&] { return tape->IsIconized(); }, 3s);
    GuiTest::Settle();
    tape->Iconize(false);
    GuiTest::PumpUntil([&] { return !tape->IsIconized(); }, 3s);
    GuiTest::Settle();
    EXPECT_EQ(tape->GetClientSize(), grown);
    EXPECT_EQ(tape->Tape()->GetRect(), tapeAfter);
    EXPECT_EQ(tape->Display()->GetRect(), displayAfter);
}

TEST(TapeWindow, TheTapeFollowsItsNewestLine) {
    MemoryStore store;
    Keypad keypad;
    auto* tape = new TapeWindow(keypad.Window(), store);
    GuiTest::WaitShown(*tape);
    GtkWidget* scrolled = static_cast<GtkWidget*>(tape->Tape()->GetHandle());
    ASSERT_TRUE(GTK_IS_SCROLLED_WINDOW(scrolled));
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled));
    auto atBottom = [&] {
        double value = gtk_adjustment_get_value(vertical);
        double page = gtk_adjustment_get_page_size(vertical);
        double upper = gtk_adjustment_get_upper(vertical);
        return upper > page && value + page >= upper - 1;
    };
    for (int i = 1; i <= 40; ++i) {
        tape->AppendTapeLine("line " + std::to_string(i));
        if (i % 10 == 0 && i > 10) {
            EXPECT_TRUE(GuiTest::PumpUntil(atBottom, 3s)) << "after line " << i;
        }
    }
    EXPECT_EQ(tape->TapeText().substr(0, 16), "line 1\r\nline 2\r\n");
    EXPECT_EQ(tape->Tape()->GetNumberOfLines(), 40);
    EXPECT_EQ(tape->Tape()->GetLineText(39), "line 40");
    tape->ClearTape();
    tape->AppendTapeLine("");
    EXPECT_EQ(tape->TapeText(), "\r\n");
    tape->ShowEntry("14.75");
    tape->ShowClock("12-27-26", "09: 30: 00");
    EXPECT_EQ(tape->Display()->GetLabel(), "14.75");
    EXPECT_EQ(tape->DateLabel()->GetLabel(), "12-27-26");
    EXPECT_EQ(tape->TimeLabel()->GetLabel(), "09: 30: 00");
    EXPECT_EQ(tape->Display()->GetBackgroundColour(), wxColour(192, 231, 194));
    EXPECT_EQ(tape->Tape()->GetBackgroundColour(), wxColour(255, 255, 202));
}

// The lines of a label as the toolkit lays it out.
int LineCount(wxStaticText* label) {
    return pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(label->GetHandle())));
}

TEST(TapeWindow, TheClockShowsTheWholeDateAndTime) {
    MemoryStore store;
    Keypad keypad;
    auto* tape = new TapeWindow(keypad.Window(), store);
    // As the keypad's clock writes them every second, the first time before the window has
    // settled on the screen; the date stays the same all day.
    tape->ShowClock("01-01-27", "09: 49: 15");
    for (const auto& [date, time] :
         {std::pair{"01-01-27", "09: 49: 16"}, std::pair{"12-27-26", "23: 59: 59"}}) {
        SCOPED_TRACE(date);
        GuiTest::Settle();
        tape->ShowClock(date, time);
        GuiTest::Settle();
        for (wxStaticText* label : {tape->DateLabel(), tape->TimeLabel()}) {
            SCOPED_TRACE(label->GetLabel().ToStdString());
            EXPECT_EQ(LineCount(label), 1);
            EXPECT_GE(label->GetSize().x, label->GetTextExtent(label->GetLabel()).x);
            // Left of the display, which would hide what runs under it.
            EXPECT_LT(label->GetRect().GetRight(), tape->Display()->GetRect().GetLeft());
        }
    }
    tape->Destroy();
    GuiTest::Settle();
}

TEST(TapeWindow, PlacementIsKeptInTheProfile) {
    Keypad keypad;
    wxRect work = wxDisplay(0u).GetClientArea();
    ProfilePlacementStore store;

    // Without a stored placement the window takes the default one, sized after the keypad.
    WindowPlacement expected = DefaultPlacement(work, 420 - 50, keypad.Window()->GetSize().y);
    {
        auto* tape = new TapeWindow(keypad.Window(), store);
        GuiTest::WaitShown(*tape);
        wxRect rect = tape->GetRect();
        EXPECT_NEAR(rect.GetLeft(), expected.left, 2);
        EXPECT_NEAR(rect.GetTop(), expected.top, 2);
        EXPECT_NEAR(rect.GetWidth(), expected.right - expected.left, 2);
        EXPECT_NEAR(rect.GetHeight(), expected.bottom - expected.top, 2);
        // Moved and sized by the user, then closed with its keypad's windows.
        std::string id;
        GuiTest::Drive([&] {
            id = WindowId();
            GuiTest::Xdotool({"windowsize", id, "500", "300"});
            GuiTest::Xdotool({"windowmove", id, "120", "90"});
            GuiTest::WaitUntil([&] {
                const GuiTest::WindowGeometry g = GuiTest::Geometry(id);
                return g.width == 500 && g.height == 300;
            });
            GuiTest::SettledGeometry(id);
        });
        GuiTest::Settle();
        tape->Destroy();
        GuiTest::Settle();
    }
    std::string text = store.Read("RollPad", "Window", "");
    std::optional<WindowPlacement> saved = ParsePlacement(text);
    ASSERT_TRUE(saved) << text;
    EXPECT_EQ(saved->showCommand, kShowNormal);
    std::u16string stored;
    EXPECT_TRUE(Registry::ReadString(HKEY_CURRENT_USER, u"Software\\TillCalc\\TillCalc\\RollPad",
                                     u"Window", stored));
    EXPECT_EQ(std::string(stored.begin(), stored.end()), text);

    // The next window comes back there.
    {
        auto* tape = new TapeWindow(keypad.Window(), store);
        GuiTest::WaitShown(*tape);
        wxRect rect = tape->GetRect();
        EXPECT_NEAR(rect.GetLeft(), saved->left, 2);
        EXPECT_NEAR(rect.GetTop(), saved->top, 2);
        EXPECT_NEAR(rect.GetWidth(), saved->right - saved->left, 2);
        EXPECT_NEAR(rect.GetHeight(), saved->bottom - saved->top, 2);
        tape->Destroy();
        GuiTest::Settle();
    }

    // Five numbers are no placement: the window stays where it was made.
    store.Write("RollPad", "Window", "400,300,900,700,1");
    {
        auto* tape = new TapeWindow(keypad.Window(), store);
        GuiTest::WaitShown(*tape);
        EXPECT_NE(tape->GetRect().GetLeft(), 400);
        EXPECT_NE(tape->GetRect().GetTop(), 300);
        EXPECT_NE(tape->GetRect().GetWidth(), 500);
        tape->Destroy();
        GuiTest::Settle();
    }
}

TEST(TapeWindow, MovingItDragsTheKeypadBelow) {
    MemoryStore store;
    Keypad keypad;
    auto* tape = new TapeWindow(keypad.Window(), store);
    GuiTest::WaitShown(*tape);
    wxSize keypadSize = keypad.Window()->GetSize();
    GuiTest::Drive([&] {
        std::string id = WindowId();
        GuiTest::Xdotool({"windowmove", id, "200", "60"});
        GuiTest::WaitUntil([&] {
            return GuiTest::OnGuiThread([&] { return tape->GetRect().GetTopLeft(); }) !=
                   wxPoint(0, 0);
        });
        GuiTest::SettledGeometry(id);
    });
    GuiTest::Settle();
    wxRect t = tape->GetRect();
    wxRect k = keypad.Window()->GetRect();
    EXPECT_EQ(k.GetLeft(), t.GetLeft() - (k.GetWidth() - t.GetWidth()) / 2);
    EXPECT_EQ(k.GetTop(), t.GetTop() + t.GetHeight());
    EXPECT_EQ(k.GetSize(), keypadSize);

    // Its close box asks the keypad to close.
    std::atomic<bool> asked = false;
    keypad.Window()->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) { asked = true; });
    GuiTest::Drive([&] {
        std::string id = WindowId();
        // The window manager's close key sends the close request of the close box; a key that
        // came before the window had the focus is sent again.
        for (int attempt = 0; attempt < 5 && !asked; ++attempt) {
            GuiTest::Activate(id);
            GuiTest::Xdotool({"key", "alt+F4"});
            GuiTest::WaitUntil([&] { return asked.load(); }, 1s);
        }
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(tape->IsShown());
}

TEST(WindowTextMeasurer, MeasuresInTheDefaultFont) {
    Keypad keypad;
    WindowTextMeasurer measurer(keypad.Window());
    EXPECT_EQ(measurer.TextWidth(""), 0);
    int one = measurer.TextWidth("8");
    EXPECT_GT(one, 0);
    EXPECT_EQ(measurer.TextWidth("88888888"), 8 * one);  // Digits share one advance.
    EXPECT_GT(measurer.TextWidth("WWW"), measurer.TextWidth("iii"));
    // The columns follow: a shorter amount gets more spaces.
    TapeLines lines(measurer, 2);
    EXPECT_GT(lines.AmountLine(100, "", ".").find_first_not_of(' '),
              lines.AmountLine(1000000, "", ".").find_first_not_of(' '));
}

}  // namespace
}  // namespace TillCalc
