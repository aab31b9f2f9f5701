// Choice lists measured from the entry they show, on a real display: sized as the toolkit's
// own list is, for every entry, with any entry or none shown, in their style's font and two of
// their own and after their entries change in a shown window, while the toolkit measures their
// box from the shown entry.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/frame.h>

#include <chrono>
#include <vector>

#include "app/print/shown_row_choice.h"
#include "app/shell/gui_test_support/gui_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kLongPaper = "Envelope Number 10 (4 1/8 x 9 1/2 in)";

struct Entries {
    const char* name;
    std::vector<const char*> texts;
    int shown;
};

const Entries kLists[] = {
    {"empty", {}, wxNOT_FOUND},
    {"one entry shown", {"A4"}, 0},
    {"a short entry shown beside a long one", {"A4", kLongPaper, "Letter"}, 0},
    {"the long entry shown", {"A4", kLongPaper, "Letter"}, 1},
    {"no entry shown", {"A4", kLongPaper, "Letter"}, wxNOT_FOUND},
};

void Fill(wxChoice& list, const Entries& entries) {
    list.Clear();
    for (const char* text : entries.texts)
        list.Append(wxString::FromUTF8(text));
    if (entries.shown != wxNOT_FOUND)
        list.SetSelection(entries.shown);
}

// The width the toolkit measures for the list's row, where its box shows the chosen entry.
int RowWidth(wxChoice& list) {
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(gtk_bin_get_child(GTK_BIN(list.GetHandle())), &minimum,
                                   &natural);
    return natural;
}

class ShownRowChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Lists"), wxPoint(0, 0), wxSize(700, 300));
        plain_ = new wxChoice(frame_, wxID_ANY, wxPoint(10, 10));
        shownRow_ = new ShownRowChoice();
        shownRow_->Create(frame_, wxID_ANY, wxPoint(10, 80));
        frame_->Show();
        GuiTest::PumpUntil([&] { return frame_->IsShownOnScreen(); }, 5s);
    }
    void TearDown() override {
        frame_->Destroy();
        GuiTest::Settle();
    }

    wxFrame* frame_ = nullptr;
    wxChoice* plain_ = nullptr;
    ShownRowChoice* shownRow_ = nullptr;
};

TEST_F(ShownRowChoiceTest, IsSizedAsTheToolkitsOwnList) {
    wxFont larger = frame_->GetFont();
    larger.SetPointSize(larger.GetPointSize() + 6);
    larger.SetWeight(wxFONTWEIGHT_BOLD);
    // First in the font the lists' style gives them, then in fonts of their own.
    for (const wxFont& font : {wxNullFont, frame_->GetFont(), larger}) {
        SCOPED_TRACE(font.IsOk() ? font.GetNativeFontInfoDesc().utf8_string() : "the style's font");
        if (font.IsOk()) {
            plain_->SetFont(font);
            shownRow_->SetFont(font);
        }
        for (const Entries& entries : kLists) {
            SCOPED_TRACE(entries.name);
            Fill(*plain_, entries);
            Fill(*shownRow_, entries);
            EXPECT_EQ(shownRow_->GetBestSize(), plain_->GetBestSize());
        }
    }
}

TEST_F(ShownRowChoiceTest, MeasuresItsEntriesInTheFontItsStyleGivesIt) {
    // A style of the lists' own, whose font is not the window's.
    GtkCssProvider* provider = gtk_css_provider_new();
    ASSERT_TRUE(gtk_css_provider_load_from_data(provider, "combobox { font: bold 17px serif; }", -1,
                                                nullptr));
    for (wxChoice* list : {plain_, static_cast<wxChoice*>(shownRow_)})
        gtk_style_context_add_provider(gtk_widget_get_style_context(list->GetHandle()),
                                       GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
    GuiTest::Settle();
    wxChoice window(frame_, wxID_ANY, wxPoint(10, 150));
    for (wxChoice* list : {plain_, static_cast<wxChoice*>(shownRow_), &window})
        Fill(*list, kLists[2]);
    // The style's font is larger than the window's.
    EXPECT_GT(plain_->GetBestSize().x, window.GetBestSize().x);
    EXPECT_EQ(shownRow_->GetBestSize(), plain_->GetBestSize());
}

TEST_F(ShownRowChoiceTest, FollowsItsEntriesInAShownWindow) {
    for (wxChoice* list : {plain_, static_cast<wxChoice*>(shownRow_)}) {
        Fill(*list, kLists[1]);
        list->SetSize(list->GetBestSize());
    }
    GuiTest::Settle();
    const wxSize before = shownRow_->GetBestSize();
    for (wxChoice* list : {plain_, static_cast<wxChoice*>(shownRow_)})
        Fill(*list, kLists[2]);
    GuiTest::Settle();
    EXPECT_GT(shownRow_->GetBestSize().x, before.x);
    EXPECT_EQ(shownRow_->GetBestSize(), plain_->GetBestSize());
}

TEST_F(ShownRowChoiceTest, TheToolkitMeasuresTheShownEntryAlone) {
    Fill(*plain_, kLists[2]);
    Fill(*shownRow_, kLists[2]);
    // The toolkit's own list measures its row for the long entry it does not show; this one
    // for the short entry it shows, which is as the toolkit measures a list of that entry alone.
    auto* alone = new wxChoice(frame_, wxID_ANY, wxPoint(10, 150));
    Fill(*alone, kLists[1]);
    EXPECT_LT(RowWidth(*shownRow_), RowWidth(*plain_));
    EXPECT_EQ(RowWidth(*shownRow_), RowWidth(*alone));
    // Showing the long entry, its row grows to what the toolkit's list measures.
    shownRow_->SetSelection(1);
    EXPECT_EQ(RowWidth(*shownRow_), RowWidth(*plain_));
}

}  // namespace
