// The self-painted progress bar: its messages' arithmetic, the marquee's run, and what a paint
// draws, read back from the pixels of a drawing into a bitmap.
#include "app/dialogs/progress_dialog/text_progress_ctrl.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include <algorithm>
#include <array>
#include <memory>

#include "app/shell/gui_test_support/gui_driver.h"

namespace {

class TextProgressCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "Progress bar");
        // A second child keeps the frame from sizing the bar to its whole client area.
        new wxWindow(frame_, wxID_ANY, wxPoint(0, 60), wxSize(10, 10));
        bar_ = new CTextProgressCtrl(frame_, wxID_ANY, wxPoint(10, 10), wxSize(204, 24));
        frame_->SetSize(300, 100);
        frame_->Show();
        GuiTest::WaitShown(*frame_);
    }
    void TearDown() override {
        frame_->Destroy();
        GuiTest::Settle();
    }
    // The control drawn into a bitmap of its size.
    wxImage Drawing() {
        wxBitmap bitmap(bar_->GetClientSize());
        {
            wxMemoryDC dc(bitmap);
            bar_->Draw(dc, bar_->GetClientSize());
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* frame_ = nullptr;
    CTextProgressCtrl* bar_ = nullptr;
};

TEST_F(TextProgressCtrlTest, PositionsClampStepsWrapAndRangesPack) {
    struct Case {
        int lower, upper, from, set, expected;
    };
    for (const Case& c :
         {Case{0, 100, 0, 50, 50}, Case{0, 100, 50, -5, 0}, Case{0, 100, 0, 150, 100},
          Case{10, 20, 0, 5, 10}, Case{10, 20, 0, 25, 20}}) {
        bar_->SetRange(c.lower, c.upper);
        bar_->SetPos(c.from);
        const int old = bar_->GetPos();
        EXPECT_EQ(bar_->SetPos(c.set), old);
        EXPECT_EQ(bar_->GetPos(), c.expected) << c.set << " in " << c.lower << ".." << c.upper;
    }
    bar_->SetRange(0, 100);
    bar_->SetPos(50);
    EXPECT_EQ(bar_->DeltaPos(7), 50);
    EXPECT_EQ(bar_->GetPos(), 57);

    // Step 10 from 95 runs past 100 by 5: the bar starts again at 5; back below 0 the same way.
    struct Step {
        int step, from, expected;
    };
    for (const Step& s : {Step{10, 95, 5}, Step{10, 40, 50}, Step{-10, 5, 95}, Step{10, 90, 100}}) {
        bar_->SetStep(s.step);
        bar_->SetPos(s.from);
        EXPECT_EQ(bar_->StepIt(), s.from);
        EXPECT_EQ(bar_->GetPos(), s.expected) << s.step << " from " << s.from;
    }

    // The 16-bit form: high word the maximum, low word the minimum; the old pair comes back.
    bar_->SetRange(3, 7);
    EXPECT_EQ(bar_->SetRange16(100u << 16 | 0u), (7u << 16) | 3u);
    EXPECT_EQ(bar_->GetRangeLimit(true), 0);
    EXPECT_EQ(bar_->GetRangeLimit(false), 100);
    EXPECT_EQ(bar_->SetRange(0, 60000), 100u << 16);
    EXPECT_EQ(bar_->SetRange16(0xFFFFu << 16 | 0x8000u), 60000u << 16);
    EXPECT_EQ(bar_->GetRangeLimit(true), 0x8000);
    EXPECT_EQ(bar_->GetRangeLimit(false), 0xFFFF);
}

TEST_F(TextProgressCtrlTest, ColoursStoreTheirMarkerAndReadBackTheDesktopsColour) {
    EXPECT_EQ(bar_->SetTextColour(0x0000FF), CTextProgressCtrl::kSystemColour);
    EXPECT_EQ(bar_->GetTextColour(), 0x0000FFu);
    EXPECT_EQ(bar_->SetTextColour(CTextProgressCtrl::kSystemColour), 0x0000FFu);
    EXPECT_NE(bar_->GetTextColour(), CTextProgressCtrl::kSystemColour);
    EXPECT_NE(bar_->GetBarColour(), CTextProgressCtrl::kSystemColour);
    EXPECT_NE(bar_->GetBkColour(), CTextProgressCtrl::kSystemColour);
    EXPECT_EQ(bar_->SetTextBkColour(0), CTextProgressCtrl::kSystemColour);
    EXPECT_EQ(bar_->GetTextOnBarColour(), *wxBLACK);
    EXPECT_EQ(bar_->SetShowText(0), 1);
    EXPECT_EQ(bar_->SetTextAlign(CTextProgressCtrl::kAlignLeft), CTextProgressCtrl::kAlignCentre);
}

TEST_F(TextProgressCtrlTest, TheMarqueeRunsOutToTheLimitAndBackToTheStart) {
    bar_->SetPos(0);
    EXPECT_TRUE(bar_->SetMarquee(true, 100000));
    EXPECT_TRUE(bar_->IsMarquee());
    EXPECT_EQ(bar_->GetShowText(), 0);
    EXPECT_EQ(bar_->GetUpperLimit(), 120);
    int highest = 0;
    bool backAtStart = false;
    for (int tick = 0; tick < 400 && !backAtStart; ++tick) {
        bar_->MarqueeStep();
        highest = std::max(highest, bar_->GetPos());
        backAtStart = highest == 120 && bar_->GetPos() == 0;
    }
    EXPECT_EQ(highest, 120);
    EXPECT_TRUE(backAtStart);
    // Out of the marquee the position is held to the range again.
    EXPECT_FALSE(bar_->SetMarquee(false, 0));
    bar_->SetPos(130);
    EXPECT_EQ(bar_->GetPos(), 100);
}

TEST_F(TextProgressCtrlTest, AnEmptyRangePaintsNothing) {
    bar_->SetRange(40, 40);
    GuiTest::Settle();
    const int paints = bar_->GetPaints();
    bar_->Refresh();
    bar_->Update();
    GuiTest::Settle();
    EXPECT_EQ(bar_->GetPaints(), paints);
    bar_->SetRange(0, 100);
    bar_->Refresh();
    bar_->Update();
    GuiTest::PumpUntil([&] { return bar_->GetPaints() > paints; });
    EXPECT_GT(bar_->GetPaints(), paints);
}

// Red over the bar, green beside it: a centred text that crosses the bar's edge at 50 % shows
// red pixels only left of the edge and green ones only right of it.
TEST_F(TextProgressCtrlTest, ACentredTextChangesColourAtTheBarsEdge) {
    bar_->SetFont(wxFontInfo(14).Bold());
    bar_->SetShowText(0);
    bar_->SetText("MMMMMMMMMM");
    bar_->SetTextBkColour(0x0000FF);  // red (COLORREF)
    bar_->SetTextColour(0x00FF00);    // green
    bar_->SetPos(50);
    const wxImage image = Drawing();
    // Inside the 2-pixel edge the columns start at 2: the bar covers the first half of them.
    ASSERT_EQ(image.GetWidth(), 204);
    const int edge = 2 + 100;
    int redLeft = 0, redRight = 0, greenLeft = 0, greenRight = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            const bool red = r > 180 && g < 80 && b < 80;
            const bool green = g > 180 && r < 80 && b < 80;
            (x < edge ? redLeft : redRight) += red ? 1 : 0;
            (x < edge ? greenLeft : greenRight) += green ? 1 : 0;
        }
    }
    EXPECT_GT(redLeft, 20);
    EXPECT_GT(greenRight, 20);
    EXPECT_EQ(redRight, 0);
    EXPECT_EQ(greenLeft, 0);
}

// The filled part is the bar's picture, one copy per column at its 96-dpi size (3 x 21 from one
// pixel below the top); its top and bottom rows are the first and last of the 1 x 10 picture
// (read from the file with ImageMagick). No image handler is set up beforehand: the bar needs
// none from the program, and must not log a warning (a modal message box) for the lack of one.
TEST_F(TextProgressCtrlTest, TheFilledPartShowsTheBarsPictureWithoutAnyHandlerSetUp) {
    // As in a fresh program: an earlier test in this process may have drawn a bar.
    if (wxImageHandler* handler = wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::RemoveHandler(handler->GetName());
    bar_->SetShowText(0);
    bar_->SetPos(50);
    wxImage image;
    {
        // A warning of the toolkit's would come up as a message box and hold the test.
        wxLogNull quiet;
        image = Drawing();
    }
    auto colour = [&](int x, int y) {
        return std::array<int, 3>{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    };
    EXPECT_EQ(colour(50, 1), (std::array<int, 3>{120, 190, 250}));
    EXPECT_EQ(colour(50, 21), (std::array<int, 3>{40, 100, 210}));
    EXPECT_EQ(colour(100, 1), (std::array<int, 3>{120, 190, 250}));
    // Past the bar's end at column 102.
    EXPECT_NE(colour(150, 1), (std::array<int, 3>{120, 190, 250}));
    EXPECT_NE(colour(150, 21), (std::array<int, 3>{40, 100, 210}));
}

TEST_F(TextProgressCtrlTest, WithoutShowTextTheWindowTextIsDrawnElseThePercentage) {
    bar_->SetFont(wxFontInfo(14).Bold());
    bar_->SetTextColour(0x00FF00);
    bar_->SetPos(0);
    auto greenPixels = [&] {
        const wxImage image = Drawing();
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                count += image.GetGreen(x, y) > 180 && image.GetRed(x, y) < 80 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(bar_->GetDrawnText(), "0%");
    EXPECT_GT(greenPixels(), 10);
    bar_->SetShowText(0);
    EXPECT_EQ(greenPixels(), 0);  // no window text yet
    bar_->SetText("Page 3 of 10");
    EXPECT_EQ(bar_->GetDrawnText(), "Page 3 of 10");
    EXPECT_GT(greenPixels(), 40);
    EXPECT_EQ(bar_->GetTextChanges(), 1);
}

}  // namespace
