// A radio button clicked in the program's window as a user clicks it, then taken back the ways a
// user takes a change back: Ctrl+Z with the focus where the click left it (and Ctrl+Y), and the
// Undo button of the ribbon's quick access row. Each brings the earlier choice back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/quick_access_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_view.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "tests/support/pdf_from_objects.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uint32_t kUndo = 57643;

// A circle of the button's colour, filled for the chosen state.
std::string Circle(bool filled) {
    return std::string(
               "0 g 10 2 m 15 2 18 5 18 10 c 18 15 15 18 10 18 c 5 18 2 15 2 10 c 2 5 5 2 "
               "10 2 c s") +
           (filled ? " 10 6 m 12 6 14 8 14 10 c 14 12 12 14 10 14 c 8 14 6 12 6 10 c 6 8 8 6 10 "
                     "6 c f"
                   : "");
}

std::string Stream(const std::string& content) {
    return "<< /Type /XObject /Subtype /Form /BBox [0 0 20 20] /Length " +
           std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

// One page with the radio group "size": "S" at (100, 600) and "M" at (200, 600), 20 points
// each, the first chosen.
fs::path RadioForm(const Core::Testing::ScratchFolder& scratch) {
    return scratch.Write(
        "radio.pdf",
        PdfFromObjects::Write({
            "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R] >>",
            "<< /FT /Btn /Ff 49152 /T (size) /V /S /Kids [5 0 R 6 0 R] >>",
            "<< /Type /Annot /Subtype /Widget /Parent 4 0 R /P 3 0 R /Rect [100 600 120 620] /F 4 "
            "/AS /S /MK << /BC [0 0 0] >> /AP << /N << /S 7 0 R /Off 8 0 R >> >> >>",
            "<< /Type /Annot /Subtype /Widget /Parent 4 0 R /P 3 0 R /Rect [200 600 220 620] /F 4 "
            "/AS /Off /MK << /BC [0 0 0] >> /AP << /N << /M 9 0 R /Off 8 0 R >> >> >>",
            Stream(Circle(true)),
            Stream(Circle(false)),
            Stream(Circle(true)),
        }));
}

class RadioUndo : public ShellTesting::FrameDocumentTest {
protected:
    void SetUp() override { ShowFrame(); }
    void TearDown() override { CloseFrame(); }

    GUIWidgetAnnotation* Button(size_t index) {
        for (const auto& object : view_->GetWidgetAnnotations().GetWidgets()) {
            auto* widget = static_cast<GUIWidgetAnnotation*>(object.get());
            if (index-- == 0)
                return widget;
        }
        return nullptr;
    }
    // The chosen state of the group, as its two buttons show it.
    std::string Shown() {
        GUIWidgetAnnotation* s = Button(0);
        GUIWidgetAnnotation* m = Button(1);
        if (s == nullptr || m == nullptr)
            return "?";
        return s->GetWidget()->GetAppearanceState() + "/" + m->GetWidget()->GetAppearanceState();
    }
    wxPoint ScreenPixel(Math::Point point) {
        if (const std::shared_ptr<PageView> page = view_->GetPageManager().PageViewOfPage(0))
            view_->GetPageViewMatrix(*page).TransformPoint(point);
        return view_->ClientToScreen(wxPoint(static_cast<int>(std::lround(point.x)),
                                             static_cast<int>(std::lround(point.y))));
    }
    void ClickOnPage(Math::Point point) {
        const wxPoint at = ScreenPixel(point);
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::MoveMouse(at.x - 3, at.y);
            GuiTest::SettleFromDriver();
            GuiTest::ClickAt(at.x, at.y);
        });
        GuiTest::Settle();
    }
};

TEST_F(RadioUndo, CtrlZCtrlYAndTheUndoButtonStepThroughTheChoicesClicked) {
    Open(RadioForm(scratch_));
    ASSERT_NE(view_, nullptr);
    view_->SetEditMode(DocumentView::kHand);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shown() == "S/Off"; }, 10s)) << Shown();

    // Ctrl+Z from the keyboard, the focus where the click on "M" left it.
    ClickOnPage({210.0f, 610.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shown() == "Off/M"; }, 10s)) << Shown();
    EXPECT_TRUE(ShellTesting::ActionOf(kUndo)->IsEnabled()) << "Undo is greyed after the click";
    Keys("ctrl+z");
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return Shown() == "S/Off"; }, 10s)) << Shown();
    EXPECT_EQ(document_->GetAcroForm()->FindField("size")->GetValue(), u"S");
    Keys("ctrl+y");
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return Shown() == "Off/M"; }, 10s)) << Shown();

    // The Undo button of the ribbon's quick access row after a click back on "S".
    ClickOnPage({110.0f, 610.0f});
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Shown() == "S/Off"; }, 10s)) << Shown();
    QuickAccessBar* quick = RibbonBuilder::Instance().GetRibbon()->GetQuickAccess();
    ASSERT_NE(quick, nullptr);
    const std::vector<uint32_t>& row = quick->Commands();
    const auto item = std::find(row.begin(), row.end(), kUndo);
    ASSERT_NE(item, row.end());
    const wxRect rect = quick->ItemRect(static_cast<int>(item - row.begin()));
    const wxPoint undo = quick->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
    Click(undo);
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return Shown() == "Off/M"; }, 10s)) << Shown();
    EXPECT_EQ(document_->GetAcroForm()->FindField("size")->GetValue(), u"M");
}

}  // namespace
