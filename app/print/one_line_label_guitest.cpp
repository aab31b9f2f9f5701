// Labels of one line on a real display: made either way a dialog makes them, they are as wide
// as their text and keep it on one line at any width they are given, where a plain label of the
// toolkit breaks it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/stattext.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/print/one_line_label.h"
#include "app/shell/gui_test_support/gui_driver.h"

namespace {

using namespace std::chrono_literals;

int LinesOf(wxStaticText* label) {
    return pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(label->GetHandle())));
}

// The label at half its width, once the toolkit has given it that width.
int LinesAtHalfWidth(wxStaticText* label) {
    const wxSize best = label->GetBestSize();
    label->SetSize(best.x / 2, best.y);
    GuiTest::Settle();
    return LinesOf(label);
}

TEST(OneLineLabel, IsAsWideAsItsTextAndKeepsItOnOneLine) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Labels"), wxPoint(0, 0), wxSize(600, 300));
    frame->Show();
    GuiTest::PumpUntil([&] { return frame->IsShownOnScreen(); }, 5s);
    const wxString text = wxS("Outside the paper");
    const std::vector<std::pair<const char*, std::function<wxStaticText*()>>> makings = {
        {"constructed", [&] { return new OneLineLabel(frame, wxID_ANY, text, wxPoint(10, 10)); }},
        {"created",
         [&] {
             auto* label = new OneLineLabel();
             label->Create(frame, wxID_ANY, text, wxPoint(10, 60));
             return label;
         }},
    };
    for (const auto& [how, make] : makings) {
        SCOPED_TRACE(how);
        wxStaticText* label = make();
        // The text as the label's font measures it.
        const wxSize extent = label->GetTextExtent(text);
        EXPECT_NEAR(label->GetSize().x, extent.x, 2);
        EXPECT_NEAR(label->GetBestSize().x, extent.x, 2);
        EXPECT_EQ(LinesAtHalfWidth(label), 1);
        // A longer text makes it wider, still on one line.
        const wxString longer = wxS("Outside the paper and the printable area");
        label->SetLabel(longer);
        EXPECT_NEAR(label->GetBestSize().x, label->GetTextExtent(longer).x, 2);
        EXPECT_EQ(LinesAtHalfWidth(label), 1);
    }
    // What the labels are kept from: the toolkit's own label breaks its text at half the width.
    auto* plain = new wxStaticText(frame, wxID_ANY, text, wxPoint(10, 110));
    EXPECT_GT(LinesAtHalfWidth(plain), 1);
    frame->Destroy();
    GuiTest::Settle();
}

}  // namespace
