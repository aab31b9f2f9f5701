// The custom resolution of a picture on a real display: the resolution the page shows it at,
// the values refused with the message and the edit put back, and a lower one applied as one
// undoable change that pdfimages reads in the saved file.
#include "app/view/document_views/image_resolution_dlg.h"

#include <gtest/gtest.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/message_box/message_dialog.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/transform/image_transformer.h"
#include "common/localization/localization.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/process/run_program.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ViewTesting::ViewWindow;

// A grey picture of 300 x 150 pixels drawn `width` points wide, half as high: at 72 points,
// 300 dpi.
fs::path PicturePage(const std::string& name, const std::string& width) {
    // The width goes into the PostScript as written, and "dup 2 div scale" makes the height half
    // of it. With "72" the picture covers 72 x 36 points, so 300 pixels over one inch and 150 over
    // half an inch both give 300 dpi. The row holds a grey ramp that starts again at 0 after 255.
    return ViewTesting::MakePdf(
        name, {},
        "<< /PageSize [612 792] >> setpagedevice /row 300 string def "
        "0 1 299 { row exch dup 256 mod put } for gsave 100 400 translate " +
            width +
            " dup 2 div scale 300 150 8 [300 0 0 -150 0 150] {row} image grestore "
            "showpage");
}

// The page has to be loaded before its images are collected. The result is null when it has none.
Core::GraphicsObject* FirstImage(PDFDocument& document) {
    Core::Page* page = document.GetPage(0);
    page->Load();
    std::vector<Core::GraphicsObject*> images = page->CollectImages();
    return images.empty() ? nullptr : images[0];
}

// The x-ppi pdfimages lists for the first image of the file.
int ListedPpi(const fs::path& pdf) {
    const Platform::ProgramResult listed =
        Platform::RunProgram({"pdfimages", "-list", pdf.string()});
    std::smatch m;
    // Matches the row for page 1, image 0 and steps over the columns from width to object ID, so
    // that the one captured group is x-ppi. Without such a row the function gives -1, which no
    // expected resolution equals.
    const std::regex row(
        R"(\n\s*1\s+0\s+image\s+\d+\s+\d+\s+\w+\s+\d+\s+\d+\s+\w+\s+\w+\s+\d+\s+\d+\s+(\d+))");
    return std::regex_search(listed.output, m, row) ? std::stoi(m[1]) : -1;
}

// Checks the save with EXPECT because ASSERT cannot be used in a function that returns a value.
fs::path Saved(PDFDocument& document, const fs::path& path) {
    SaveContext context;
    EXPECT_EQ(document.SaveCopy(path, false, false, context, {}), Core::kSaved);
    return path;
}

class ImageResolution : public ::testing::Test {
protected:
    // The view over the file with its picture selected by the image frame.
    void Select(ViewWindow& window) {
        ViewTesting::WaitForFrame(window.View());
        window.View().SetEditMode(DocumentView::kEdit);
        Core::GraphicsObject* image = FirstImage(window.Document());
        ASSERT_NE(image, nullptr);
        // The frame is made for page index 0, where FirstImage found the picture, and the view
        // takes ownership of it.
        auto frame = std::make_unique<ImageTransformer>(window.Document(), 0, *image, true);
        frame->SetActive(true);
        window.View().SetActiveTransformer(std::move(frame));
        // The tests hand GetSelectedImage() to the dialog, so the selection must be this very
        // object.
        ASSERT_EQ(window.View().GetSelectedImage(), image);
    }
    // Gives the text of a message box now on screen, or an empty string when none is shown, which
    // is how the test below waits for the box to close. The windows are walked on the GUI thread.
    static std::u16string ShownMessage() {
        std::u16string text;
        GuiTest::RunOnGuiThread([&] {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* box = dynamic_cast<Message::Dialog*>(window);
                if (box != nullptr && box->IsShown())
                    text = box->GetText();
            }
        });
        return text;
    }
    // Only the button's position is read on the GUI thread; the click itself is sent afterwards to
    // the middle of the button in screen coordinates.
    static void ClickOk(ImageResolutionDlg& dialog) {
        const wxPoint ok = GuiTest::OnGuiThread([&] {
            const wxRect rect = dialog.FindWindow(wxID_OK)->GetScreenRect();
            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        });
        GuiTest::ClickAt(ok.x, ok.y);
    }
};

// Drives one dialog through five refused values and then an accepted one, so it also shows that a
// refusal leaves the dialog open and usable. Widget values are copied into locals while the dialog
// runs and compared after it has ended.
TEST_F(ImageResolution, RefusedValuesPutTheResolutionBackAndALowerOneIsAppliedAndUndone) {
    ViewWindow window(PicturePage("picture300", "72"));
    Select(window);
    ImageResolutionDlg dialog(window.View().GetSelectedImage(), &window.View());
    EXPECT_EQ(dialog.GetCurrentResolution(), 300);
    std::string current;
    std::string edit;
    int spinHighest = 0;
    struct Refused {
        const char* typed;
        std::u16string message;
        std::string editAfter;
    };
    // "300" equals the current resolution, "0" and "-5" parse but are not positive, and "12a" and
    // the empty text do not parse. The two empty fields are filled in by the loop below.
    std::vector<Refused> refused = {
        {"300", u"", ""}, {"0", u"", ""}, {"-5", u"", ""}, {"12a", u"", ""}, {"", u"", ""}};
    const int ended = GuiTest::RunModal(
        dialog,
        [&] {
            ASSERT_FALSE(GuiTest::WaitForWindow("^Image Resolution$", 15s).empty());
            GuiTest::RunOnGuiThread([&] {
                current = dialog.GetCurrentText()->GetLabel().utf8_string();
                edit = dialog.GetEdit()->GetValue().utf8_string();
                spinHighest = dialog.GetSpin()->GetMax();
            });
            for (Refused& r : refused) {
                // ChangeValue sets the text directly, past the digits validator that filters
                // typing, so "-5" and "12a" can reach OnOk.
                GuiTest::RunOnGuiThread([&] { dialog.GetEdit()->ChangeValue(r.typed); });
                ClickOk(dialog);
                const std::string box = GuiTest::WaitForWindow("^Vorla PDF$", 10s);
                ASSERT_FALSE(box.empty()) << r.typed;
                r.message = ShownMessage();
                GuiTest::Key(box, "Return");
                // The edit is put back only after the message call returns, so the box must be
                // gone before the edit is read.
                GuiTest::WaitUntil([] { return ShownMessage().empty(); }, 5s);
                GuiTest::RunOnGuiThread(
                    [&] { r.editAfter = dialog.GetEdit()->GetValue().utf8_string(); });
            }
            // Half the current resolution, so this click passes the range check and ends the modal
            // loop.
            GuiTest::RunOnGuiThread([&] { dialog.GetEdit()->ChangeValue("150"); });
            ClickOk(dialog);
        },
        60s);
    EXPECT_EQ(current, "Current image resolution is 300x300 dots(pixels) per inch.");
    EXPECT_EQ(edit, "300");
    EXPECT_EQ(spinHighest, 300);
    for (const Refused& r : refused) {
        EXPECT_EQ(r.message, u"Invalid image resolution") << r.typed;
        EXPECT_EQ(r.editAfter, "300") << r.typed;
    }
    EXPECT_EQ(ended, wxID_OK);
    const fs::path lowered = Saved(window.Document(), ViewTesting::FixtureFolder() / "lowered.pdf");
    // The picture still covers 72 points, one inch, so 150 ppi means that the saved image is now
    // 150 pixels wide.
    EXPECT_EQ(ListedPpi(lowered), 150);
    ASSERT_TRUE(window.Document().GetUndoHistory().CanUndo());
    window.Document().GetUndoHistory().Undo(window.Document());
    // Saved under a second name, so the check after the undo reads its own file and not the
    // lowered one.
    const fs::path restored =
        Saved(window.Document(), ViewTesting::FixtureFolder() / "restored.pdf");
    EXPECT_EQ(ListedPpi(restored), 300);
}

// The exact value is 300 * 72 / 72.1, about 299.58, which the dialog rounds to 300. That makes 299
// the highest value it takes, and the test enters it to show that the range check uses the rounded
// number.
TEST_F(ImageResolution, APicturePlacedAtJustUnderThreeHundredReadsThreeHundred) {
    // 300 pixels over 72.1 points: 299.6 dpi.
    ViewWindow window(PicturePage("picture2996", "72.1"));
    Select(window);
    ImageResolutionDlg dialog(window.View().GetSelectedImage(), &window.View());
    EXPECT_EQ(dialog.GetCurrentResolution(), 300);
    const int ended = GuiTest::RunModal(
        dialog,
        [&] {
            ASSERT_FALSE(GuiTest::WaitForWindow("^Image Resolution$", 15s).empty());
            GuiTest::RunOnGuiThread([&] { dialog.GetEdit()->ChangeValue("299"); });
            ClickOk(dialog);
        },
        30s);
    EXPECT_EQ(ended, wxID_OK);
}

}  // namespace
