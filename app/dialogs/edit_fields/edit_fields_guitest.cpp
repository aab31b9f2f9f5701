// The number and page-range fields typed into through the X server, and the rich-text tip:
// what it reads of the program's RTF, how it looks and where it goes on the screen.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <atomic>
#include <thread>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/dialogs/edit_fields/numeric_float_edit.h"
#include "app/dialogs/edit_fields/page_range_edit.h"
#include "app/dialogs/edit_fields/rich_text_reader.h"
#include "app/dialogs/edit_fields/rtf_tip_window.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/text/rtf/rtf_builder.h"
#include "tests/support/page_screenshot.h"

namespace {

using namespace std::chrono_literals;

// A frame with the two fields, shown and found on the X server.
class FieldsFrame {
public:
    FieldsFrame() {
        frame_ = new wxFrame(nullptr, wxID_ANY, "fields", wxPoint(50, 50), wxSize(400, 200));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        number = new NumericFloatEdit(frame_, wxID_ANY);
        range = new PageRangeEdit(frame_, wxID_ANY);
        sizer->Add(number, 0, wxEXPAND | wxALL, 4);
        sizer->Add(range, 0, wxEXPAND | wxALL, 4);
        frame_->SetSizer(sizer);
        frame_->Show();
        std::thread find([this] { window_ = GuiTest::WaitForWindow("^fields$", 10s); });
        GuiTest::PumpUntil([this] { return !window_.empty(); }, 15s);
        find.join();
        GuiTest::WaitShown(*frame_);
    }
    ~FieldsFrame() {
        frame_->Destroy();
        GuiTest::Settle();
    }
    // Types the keys into the field from outside, one after another, as a user would.
    void Type(wxTextCtrl* field, const std::vector<std::string>& keys, bool atEnd = true) {
        field->SetFocus();
        GuiTest::Settle();
        std::atomic<bool> done{false};
        std::thread typing([&] {
            GuiTest::Activate(window_);
            // Typing goes on after the text, as a user clicking behind it would.
            if (atEnd)
                GuiTest::RunOnGuiThread([&] { field->SetInsertionPointEnd(); });
            for (const std::string& key : keys)
                GuiTest::Xdotool({"key", "--clearmodifiers", key});
            done = true;
        });
        GuiTest::PumpUntil([&] { return done.load(); }, 20s);
        typing.join();
        GuiTest::Settle();
    }
    const std::string& Window() const { return window_; }

    NumericFloatEdit* number = nullptr;
    PageRangeEdit* range = nullptr;

private:
    wxFrame* frame_ = nullptr;
    std::string window_;
};

TEST(EditFieldsTest, TheNumberFieldTakesDigitsAndOnePoint) {
    FieldsFrame frame;
    ASSERT_FALSE(frame.Window().empty());
    frame.Type(frame.number, {"1", "period", "5"});
    EXPECT_EQ(frame.number->GetValue(), "1.5");
    EXPECT_FLOAT_EQ(frame.number->GetNumber(), 1.5f);
    frame.Type(frame.number, {"period", "minus", "a", "plus", "space"});
    EXPECT_EQ(frame.number->GetValue(), "1.5");
    // Nor does a point replace a selection that holds the one there is.
    frame.number->SelectAll();
    frame.Type(frame.number, {"period"}, false);
    EXPECT_EQ(frame.number->GetValue(), "1.5");
    frame.Type(frame.number, {"BackSpace", "BackSpace", "2"});
    EXPECT_EQ(frame.number->GetValue(), "12");
    // The point is refused wherever the caret stands once there is one.
    frame.number->ChangeValue("3.25");
    frame.number->SetInsertionPoint(0);
    EXPECT_FALSE(NumericFloatEdit::Accepts('.', frame.number->GetValue()));
}

TEST(EditFieldsTest, TheNumberIsTheLeadingDecimalOfTheText) {
    FieldsFrame frame;
    const std::pair<const char*, float> cases[] = {
        {"1.5", 1.5f}, {"0.79", 0.79f},  {"12", 12.0f}, {"", 0.0f},
        {".5", 0.5f},  {"7.5abc", 7.5f}, {"abc", 0.0f}, {"3.", 3.0f},
    };
    for (const auto& [text, value] : cases) {
        frame.number->ChangeValue(text);
        EXPECT_FLOAT_EQ(frame.number->GetNumber(), value) << text;
    }
}

TEST(EditFieldsTest, TheRangeFieldKeepsItsTextWellFormed) {
    FieldsFrame frame;
    ASSERT_FALSE(frame.Window().empty());
    struct Case {
        std::vector<std::string> keys;
        const char* text;
    };
    const Case cases[] = {
        {{"1", "minus", "3", "comma", "5", "minus", "7"}, "1-3,5-7"},
        {{"minus", "1"}, "1"},  // a separator first
        {{"comma", "2"}, "2"},
        {{"1", "comma", "comma", "4"}, "1,4"},  // a separator after a separator
        {{"1", "minus", "comma", "4"}, "1-4"},
        {{"1", "minus", "3", "minus", "5"}, "1-35"},  // a second "-" in one item
        {{"1", "a", "space", "2"}, "12"},
    };
    for (const Case& c : cases) {
        frame.range->ChangeValue("");
        frame.Type(frame.range, c.keys);
        EXPECT_EQ(frame.range->GetValue(), c.text);
    }
}

// The tip's pixels on the screen.
PageScreenshot::Picture ShotOf(const Core::Testing::ScratchFolder& scratch, const wxRect& area) {
    return PageScreenshot::CaptureScreenArea(scratch, area.x, area.y, area.width, area.height,
                                             "tip.png");
}

int CountPixels(const PageScreenshot::Picture& shot, const std::function<bool(uint32_t)>& match) {
    int count = 0;
    for (uint32_t pixel : shot.pixels)
        count += match(pixel) ? 1 : 0;
    return count;
}

bool IsRed(uint32_t pixel) {
    return (pixel >> 16 & 0xFF) > 170 && (pixel >> 8 & 0xFF) < 90 && (pixel & 0xFF) < 90;
}

class TipTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "tips", wxPoint(0, 0), wxSize(300, 200));
        frame_->Show();
        tip_ = new RtfTipWindow();
        ASSERT_TRUE(tip_->Create(frame_));
        GuiTest::WaitShown(*frame_);
    }
    void TearDown() override {
        tip_->HideTip();
        tip_->Destroy();
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }
    // The word as the copy of text writes it, in the font named.
    static std::string Word(const std::string& font) {
        Core::RTFBuilder builder(nullptr, nullptr, nullptr, nullptr);
        builder.AddFont(font);
        builder.AddColor(0xFFFF0000u);
        return "{\\rtf" + builder.GetFontTable() + builder.GetColorTable() + "{\\f0\\fs40\\cf1 " +
               Core::RTFBuilder::EncodeUnicode(u"Heavy") + "}}";
    }
    PageScreenshot::Picture ShowAndShoot(const std::string& text) {
        tip_->HideTip();
        GuiTest::Settle();
        tip_->SetRtfText(std::string_view(text));
        EXPECT_TRUE(tip_->ShowAt(wxPoint(20, 20), 0, 0, 0, false));
        EXPECT_TRUE(GuiTest::WaitShown(*tip_));
        EXPECT_TRUE(tip_->IsShown());
        return ShotOf(scratch_, tip_->GetScreenRect());
    }

    wxFrame* frame_ = nullptr;
    RtfTipWindow* tip_ = nullptr;
    Core::Testing::ScratchFolder scratch_;
};

TEST_F(TipTest, ABoldRedWordShowsBoldAndRed) {
    const PageScreenshot::Picture regular = ShowAndShoot(Word("Helvetica"));
    EXPECT_TRUE(tip_->IsRichMode());
    const PageScreenshot::Picture bold = ShowAndShoot(Word("Helvetica-Bold"));
    ASSERT_GT(regular.width, 0);
    ASSERT_GT(bold.width, 0);
    const int regularInk = CountPixels(regular, IsRed);
    const int boldInk = CountPixels(bold, IsRed);
    EXPECT_GT(regularInk, 100);
    // The same word in bold takes clearly more ink, all of it red.
    EXPECT_GT(boldInk, regularInk * 5 / 4);
    // Inside its frame the tip holds no ink but the red on its background.
    const uint32_t background = bold.At(2, 2);
    auto channel = [](uint32_t pixel, int shift) {
        return static_cast<int>(pixel >> shift & 0xFF);
    };
    int otherInk = 0;
    for (int y = 1; y + 1 < bold.height; ++y) {
        for (int x = 1; x + 1 < bold.width; ++x) {
            const uint32_t pixel = bold.At(x, y);
            const bool nearBackground =
                std::abs(channel(pixel, 16) - channel(background, 16)) < 40 &&
                std::abs(channel(pixel, 8) - channel(background, 8)) < 40 &&
                std::abs(channel(pixel, 0) - channel(background, 0)) < 40;
            const bool reddish = channel(pixel, 16) > channel(pixel, 8) + 40;
            otherInk += nearBackground || reddish ? 0 : 1;
        }
    }
    EXPECT_EQ(otherInk, 0);
    // The \b of a group makes bold as well.
    const PageScreenshot::Picture grouped = ShowAndShoot(
        "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\f0\\fs40\\cf1\\b Heavy}}");
    EXPECT_GT(CountPixels(grouped, IsRed), regularInk * 5 / 4);
}

TEST_F(TipTest, TextThatIsNotRtfShowsPlain) {
    const PageScreenshot::Picture shot = ShowAndShoot("Heavy {not rich} \\b text");
    EXPECT_FALSE(tip_->IsRichMode());
    ASSERT_GT(shot.width, 0);
    EXPECT_EQ(CountPixels(shot, IsRed), 0);
    // Its text in the theme's colour of tip texts.
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
    EXPECT_GT(CountPixels(shot,
                          [&](uint32_t p) {
                              return std::abs(static_cast<int>(p >> 16 & 0xFF) - text.Red()) < 30 &&
                                     std::abs(static_cast<int>(p >> 8 & 0xFF) - text.Green()) <
                                         30 &&
                                     std::abs(static_cast<int>(p & 0xFF) - text.Blue()) < 30;
                          }),
              50);
    // The braces and the backslash are part of what it shows: a tip wider than the word.
    EXPECT_GT(shot.width, 100);
}

TEST_F(TipTest, ATipAtTheBottomRightCornerMovesIntoTheWorkArea) {
    tip_->SetRtfText(std::string_view(Word("Helvetica")));
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxPoint corner = frame_->ScreenToClient(area.GetBottomRight() - wxPoint(2, 2));
    ASSERT_TRUE(tip_->ShowAt(corner, 0, 0, 0, false));
    // While it is shown, another show is refused.
    EXPECT_FALSE(tip_->ShowAt(wxPoint(0, 0), 0, 0, 0, false));
    GuiTest::WaitShown(*tip_);
    const wxSize size = tip_->GetSize();
    const wxRect placed = tip_->GetScreenRect();
    EXPECT_EQ(placed.GetRight(), area.GetRight());
    EXPECT_EQ(placed.GetBottom(), area.GetBottom());
    EXPECT_EQ(placed.GetSize(), size);
    // What the X server says of it.
    const GuiTest::WindowGeometry geometry = GuiTest::Geometry(
        std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(tip_->GetHandle()))));
    EXPECT_EQ(geometry.x + geometry.width, area.GetRight() + 1);
    EXPECT_EQ(geometry.y + geometry.height, area.GetBottom() + 1);
}

TEST_F(TipTest, ADelayedTipShowsLaterAndADurationHidesIt) {
    tip_->SetRtfText(std::string_view(Word("Helvetica")));
    ASSERT_TRUE(tip_->ShowAt(wxPoint(10, 10), 0, 300, 400, false));
    EXPECT_FALSE(tip_->IsShown());
    EXPECT_FALSE(tip_->ShowAt(wxPoint(10, 10), 0, 0, 0, false));  // a show is pending
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return tip_->IsShown(); }, 2s));
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !tip_->IsShown(); }, 2s));
}

}  // namespace
