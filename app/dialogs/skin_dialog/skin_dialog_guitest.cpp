// Skinned dialogs on a real display: a panel continues its parent's background across its
// border (read back from a screenshot), the UI fonts of the languages, the page-range editor
// typed into, and the report list's empty text.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/dialogs/skin_dialog/inplace_edit.h"
#include "app/dialogs/skin_dialog/report_control.h"
#include "app/dialogs/skin_dialog/skin_control_dialog.h"
#include "app/dialogs/skin_dialog/skin_dialog.h"
#include "app/dialogs/skin_dialog/ui_fonts.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/localization/language.h"
#include "common/localization/localization.h"
#include "platform/process/run_program.h"

namespace {

namespace fs = std::filesystem;

// A parent that paints a horizontal gradient from blue to red.
class GradientDialog : public SkinDialog {
public:
    GradientDialog() : SkinDialog(nullptr, wxID_ANY, "Gradient parent") {}
    void OnDrawBackground(wxDC& dc) override {
        dc.GradientFillLinear(wxRect(wxPoint(0, 0), dc.GetSize()), wxColour(0, 0, 255),
                              wxColour(255, 0, 0), wxEAST);
    }
};

class CountingPanel : public SkinControlDialog {
public:
    using SkinControlDialog::SkinControlDialog;
    int paints = 0;

protected:
    void PaintContent(wxDC&) override { ++paints; }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(y * width + x) * 3]; }
};

// A screenshot of the window as a binary PPM, read back.
Image Screenshot(const std::string& window, const fs::path& file) {
    Platform::RunProgram({"import", "-window", window, "-depth", "8", "ppm:" + file.string()});
    Image image;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) {
        return {};
    }
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()),
            static_cast<std::streamsize>(image.rgb.size()));
    return image;
}

TEST(SkinControlDialog, ShowsItsParentsBackgroundAcrossItsBorder) {
    GradientDialog parent;
    parent.SetClientSize(400, 200);
    // A label too, so that the panel is not stretched over the whole dialog as a lone child.
    new wxStaticText(&parent, wxID_ANY, "Label", wxPoint(10, 10));
    auto* panel = new CountingPanel(&parent, wxID_ANY, wxPoint(100, 50), wxSize(200, 100));
    parent.InitDialog();
    parent.Show();
    std::string window;
    ASSERT_TRUE(GuiTest::PumpUntil([&] {
        window = GuiTest::WaitForWindow("^Gradient parent$", std::chrono::milliseconds(1));
        return !window.empty() && panel->paints > 0;
    }));
    // Moved inside the parent, it still matches what lies under it.
    panel->Move(120, 60);
    int paints = panel->paints;
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return panel->paints > paints; }));
    GuiTest::PumpUntil([] { return false; }, std::chrono::milliseconds(100));

    fs::path file = fs::path(VORLA_BINARY_DIR) / "skin_control_dialog.ppm";
    Image image = Screenshot(window, file);
    ASSERT_GE(image.width, 400);
    ASSERT_GE(image.height, 200);
    wxPoint origin = parent.GetClientAreaOrigin();
    wxPoint inParent = panel->GetPosition() + origin;
    int y = inParent.y + 50;
    // The gradient is there: blue at the left, red at the right.
    EXPECT_GT(image.At(2, y)[2], 200);
    EXPECT_GT(image.At(image.width - 3, y)[0], 200);
    // No step across either side of the panel larger than the gradient's own.
    int largest = 0;
    for (int x = inParent.x - 20; x < inParent.x + 220; ++x) {
        for (int c = 0; c < 3; ++c) {
            largest = std::max(largest, std::abs(image.At(x + 1, y)[c] - image.At(x, y)[c]));
        }
    }
    EXPECT_LE(largest, 3);
    parent.Hide();
    if (!HasFailure())
        fs::remove(file);
}

TEST(DialogFontUpdater, UiFaceOfTheLanguage) {
    ASSERT_TRUE(UiFonts::LoadFontAliases(fs::path(VORLA_TEST_SOURCE_DIR) / "vorla-ui-fonts.conf"));
    EXPECT_EQ(UiFonts::MatchFamily("Tahoma"), "DejaVu Sans");
    EXPECT_EQ(UiFonts::MatchFamily("MS Mincho"), "IPAMincho");

    struct Case {
        uint32_t language;
        const char* face;
    };
    for (Case c : {Case{Localization::Language::Japanese, "MS Mincho"},
                   Case{Localization::Language::English, "Tahoma"},
                   Case{Localization::Language::Spanish, "Tahoma"}}) {
        Localization::SetLanguage(c.language);
        SkinDialog dialog(nullptr, wxID_ANY, "Fonts");
        auto* label = new wxStaticText(&dialog, wxID_ANY, "Label");
        int size = dialog.GetFont().GetPointSize();
        dialog.UpdateDialogFont();
        ASSERT_NE(dialog.GetNormalFont(), nullptr);
        EXPECT_EQ(dialog.GetNormalFont()->GetFaceName(), c.face);
        EXPECT_EQ(dialog.GetBoldFont()->GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(dialog.GetFont().GetFaceName(), c.face);
        EXPECT_EQ(label->GetFont().GetFaceName(), c.face);
        // Every other attribute stays.
        EXPECT_EQ(dialog.GetNormalFont()->GetPointSize(), size);
    }
    Localization::SetLanguage(Localization::Language::English);
}

class EditDialog : public SkinDialog {
public:
    EditDialog() : SkinDialog(nullptr, wxID_ANY, "Range editor") {
        edit = new InplaceEdit(this, wxID_ANY, "", wxPoint(10, 10), wxSize(200, -1));
        SetClientSize(220, 60);
    }
    InplaceEdit* edit;
};

TEST(InplaceEdit, TypedAndPastedTexts) {
    EditDialog dialog;
    std::string typed;
    std::string pasted;
    int result = GuiTest::RunModal(dialog, [&] {
        std::string window = GuiTest::WaitForWindow("^Range editor$");
        ASSERT_FALSE(window.empty());
        GuiTest::Activate(window);
        GuiTest::Xdotool({"type", "--delay", "20", "0-3-12"});
        // The GUI thread reads the text; the driver only waits for it.
        std::atomic<bool> read{false};
        dialog.CallAfter([&] {
            typed = dialog.edit->GetValue().utf8_string();
            // As a paste would put it there, then one key goes up.
            dialog.edit->ChangeValue("");
            dialog.edit->WriteText("-5");
            read = true;
        });
        GuiTest::WaitUntil([&] { return read.load(); });
        GuiTest::Xdotool({"key", "End"});
        std::atomic<bool> done{false};
        dialog.CallAfter([&] {
            pasted = dialog.edit->GetValue().utf8_string();
            done = true;
        });
        GuiTest::WaitUntil([&] { return done.load(); });
        dialog.CallAfter([&] { dialog.EndModal(wxID_OK); });
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(typed, "3-12");
    EXPECT_EQ(pasted, "5");
}

TEST(SkinControlDialog, WithoutASkinnedParentPaintsItsOwnColour) {
    // A side pane's host is a plain window: the panel must cover what lay there before.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Plain parent", wxPoint(0, 0), wxSize(300, 200));
    auto* panel = new CountingPanel(frame, wxID_ANY);
    panel->SetBackgroundColour(wxColour(0, 200, 0));
    frame->Show();
    std::string window;
    ASSERT_TRUE(GuiTest::PumpUntil([&] {
        window = GuiTest::WaitForWindow("^Plain parent$", std::chrono::milliseconds(1));
        return !window.empty() && panel->paints > 0;
    }));
    GuiTest::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    const Image image = Screenshot(window, fs::path(VORLA_BINARY_DIR) / "plain_parent.ppm");
    ASSERT_GE(image.width, 100);
    ASSERT_GE(image.height, 100);
    const wxPoint centre =
        panel->GetScreenRect().GetPosition() - frame->GetScreenPosition() + panel->GetSize() / 2;
    const unsigned char* pixel = image.At(centre.x, centre.y);
    EXPECT_LT(pixel[0], 30);
    EXPECT_GT(pixel[1], 170);
    EXPECT_LT(pixel[2], 30);
    frame->Destroy();
    GuiTest::Settle();
}

TEST(ReportControl, SaysSoWhenItHasNoRows) {
    SkinDialog dialog(nullptr, wxID_ANY, "Report");
    dialog.SetClientSize(300, 200);
    auto* report = new ReportControl(&dialog, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
    report->AppendTextColumn("Name");
    report->AppendRangeColumn("Pages");
    EXPECT_EQ(report->GetEmptyText(), "There are no items to show.");
    EXPECT_TRUE(report->IsEmptyTextShown());
    wxVector<wxVariant> row;
    row.push_back(wxVariant("a.pdf"));
    row.push_back(wxVariant("1-3"));
    report->AppendItem(row);
    EXPECT_FALSE(report->IsEmptyTextShown());
    report->DeleteAllItems();
    EXPECT_TRUE(report->IsEmptyTextShown());
}

}  // namespace
