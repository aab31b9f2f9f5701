// The page size, margin and numbering dialogs as a user meets them: the command of the ribbon's
// button run, the pages and the values chosen in the dialog with the mouse and keys, the file
// saved with Ctrl+S and read back with pdfinfo and pdftotext; and the size and margin dialogs'
// pictures in English and Spanish against their goldens.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/page_background_dialog.h"
#include "app/dialogs/command_dialogs/page_dialog.h"
#include "app/dialogs/command_dialogs/page_margin_setup_dialog.h"
#include "app/dialogs/command_dialogs/page_number_dialog.h"
#include "app/dialogs/command_dialogs/page_size_setup_dialog.h"
#include "app/dialogs/command_dialogs/pages_range_dialog.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/program_document_test.h"
#include "app/shell/frame/ribbon_mouse_driver.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "common/localization/localization.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

constexpr uint32_t kEditTab = 2203;
constexpr uint32_t kSizeSetup = 2602;
constexpr uint32_t kMarginSetup = 2605;
constexpr uint32_t kPageNumber = 2612;
constexpr uint32_t kBackground = 2576;

// The open page dialog; null when none is shown. On the GUI thread.
RangeDialogOwner* OpenPageDialog() {
    return ShellTesting::ShownTopLevel<RangeDialogOwner>();
}

// From the driver: a click on a control of the open page dialog.
void ClickControl(int id) {
    ShellTesting::ClickControlOf<RangeDialogOwner>(id);
}

// The pixels of the dialog's client area, written to the file.
PageScreenshot::Picture ShootClientArea(const ScratchFolder& scratch, wxWindow& dialog,
                                        const fs::path& file) {
    const wxPoint origin =
        GuiTest::OnGuiThread([&] { return dialog.ClientToScreen(wxPoint(0, 0)); });
    const wxPoint size = GuiTest::OnGuiThread([&] {
        const wxSize s = dialog.GetClientSize();
        return wxPoint(s.x, s.y);
    });
    CodecInterop::RunTool(scratch, {"import", "-window", "root", "-crop",
                                    std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                        std::to_string(origin.x) + "+" + std::to_string(origin.y),
                                    "+repage", "png:" + file.string()});
    return PageScreenshot::ReadPng(file);
}

TEST(PageSetupDialogPictures, TheSizeAndMarginDialogsLookAsTheirGoldensInEnglishAndSpanish) {
    const ScratchFolder scratch;
    const uint32_t before = Localization::GetLanguage();
    for (const auto& [language, suffix] :
         std::vector<std::pair<uint32_t, std::string>>{{0, "en"}, {3, "es"}}) {
        Localization::SetLanguage(language);
        for (const bool size : {true, false}) {
            const std::string name =
                std::string(size ? "page-size-setup-" : "page-margin-setup-") + suffix + ".png";
            std::unique_ptr<RangeDialogOwner> dialog;
            if (size)
                dialog = std::make_unique<PageSizeSetupDialog>(10, 0, nullptr);
            else
                dialog = std::make_unique<PageMarginSetupDialog>(10, 0, nullptr, nullptr);
            const std::string title = dialog->GetTitle().utf8_string();
            GuiTest::RunModal(*dialog, [&] {
                const std::string window = GuiTest::WaitForWindow(".");
                GuiTest::MoveMouse(5, 5);
                GuiTest::SettleFromDriver();
                ShootClientArea(scratch, *dialog, scratch / name);
                GuiTest::EndAllModal();
            });
            EXPECT_TRUE(PageScreenshot::MatchesGolden(
                scratch / name, fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / name));
        }
    }
    Localization::SetLanguage(before);
}

class PageSizeSetupInTheProgram : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override {
        PageDialog::SetAnswerer(nullptr);
        ShowMainFrame();
        // Ten Letter pages.
        OpenCopy(ViewTesting::MakePdf("setup-letters", ViewTesting::Letters(10)), "letters.pdf");
        RibbonMouse::ClickTab(RibbonBuilder::Instance().GetRibbon(), window_, kEditTab);
    }

    // The page size setup command run as the Size gallery's button runs it, and `inDialog`
    // run from the driver in the dialog it opens; then the questions before resizing pages with
    // content, each answered Yes (the focused first button, pressed with the space bar).
    void InSetupDialog(const std::function<void(const std::string& dialog)>& inDialog,
                       int questions) {
        ActionRegistry::Instance().UpdateAll();
        InCommandDialog<RangeDialogOwner>(kSizeSetup, "Page Size Setup", inDialog, [questions] {
            for (int i = 0; i < questions; ++i) {
                const std::string question = GuiTest::WaitForWindow("^Vorla PDF$", 15s);
                ASSERT_FALSE(question.empty()) << "question " << i + 1;
                GuiTest::SettleFromDriver();
                GuiTest::Key(question, "space");
                GuiTest::WaitUntil(
                    [&] { return GuiTest::WaitForWindow("^Vorla PDF$", 100ms) != question; }, 10s);
            }
        });
    }
};

TEST_F(PageSizeSetupInTheProgram, AStandardPaperAndACustomSizeReachTheSavedPages) {
    // A4 for pages 2 and 3, from the paper list.
    InSetupDialog(
        [](const std::string& dialog) {
            ClickControl(PagesRangeDialog::kPageRange);
            ClickControl(PagesRangeDialog::kRangeEdit);
            GuiTest::Xdotool({"type", "--delay", "40", "2-3"});
            GuiTest::RunOnGuiThread([] {
                static_cast<PageSizeSetupDialog*>(OpenPageDialog())
                    ->GetPaperList()
                    ->SetStringSelection("A4");
            });
            GuiTest::Activate(dialog);
            GuiTest::Key(dialog, "Return");
        },
        2);
    std::vector<std::string> sizes = ViewTesting::PdfInfoOfPages(Save(), "size");
    ASSERT_EQ(sizes.size(), 10u);
    EXPECT_EQ(sizes[0], "612 x 792");
    EXPECT_EQ(sizes[1], "595 x 842");
    EXPECT_EQ(sizes[2], "595 x 842");
    EXPECT_EQ(sizes[3], "612 x 792");

    // 4.25 by 5.5 inches typed for the current page (the first).
    InSetupDialog(
        [](const std::string& dialog) {
            ClickControl(PageSizeSetupDialog::kCustom);
            ClickControl(PageSizeSetupDialog::kWidthEdit);
            GuiTest::Xdotool({"type", "--delay", "40", "4.25"});
            ClickControl(PageSizeSetupDialog::kHeightEdit);
            GuiTest::Xdotool({"type", "--delay", "40", "5.5"});
            GuiTest::Activate(dialog);
            GuiTest::Key(dialog, "Return");
        },
        1);
    const fs::path saved = Save();
    sizes = ViewTesting::PdfInfoOfPages(saved, "size");
    ASSERT_EQ(sizes.size(), 10u);
    EXPECT_EQ(sizes[0], "306 x 396");
    EXPECT_EQ(sizes[1], "595 x 842");
    EXPECT_EQ(sizes[9], "612 x 792");
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
}

// From the driver: the field's whole text replaced by typing.
void TypeInto(int id, const std::string& text) {
    ClickControl(id);
    GuiTest::Xdotool({"key", "ctrl+a"});
    GuiTest::Xdotool({"type", "--delay", "40", text});
}

// The chosen pages typed into the range panel of the open dialog.
void ChoosePages(const std::string& range) {
    ClickControl(PagesRangeDialog::kPageRange);
    TypeInto(PagesRangeDialog::kRangeEdit, range);
}

class PageDialogsInTheProgram : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override {
        PageDialog::SetAnswerer(nullptr);
        ShowMainFrame();
    }
    void Open(const fs::path& pdf, const std::string& name) {
        OpenCopy(pdf, name);
        RibbonMouse::ClickTab(RibbonBuilder::Instance().GetRibbon(), window_, kEditTab);
    }
    void InPageDialog(uint32_t command, const std::string& title,
                      const std::function<void(const std::string& dialog)>& inDialog) {
        ActionRegistry::Instance().UpdateAll();
        InCommandDialog<RangeDialogOwner>(command, title, inDialog);
    }
};

// pdftotext's words of the page with their boxes (top-down, in points).
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

std::vector<Word> WordsOf(const ScratchFolder& scratch, const fs::path& pdf, int page) {
    const std::string n = std::to_string(page);
    const std::string html =
        CodecInterop::RunTool(scratch, {"pdftotext", "-bbox", "-f", n, "-l", n, pdf.string(), "-"})
            .out;
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    std::vector<Word> words;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        words.push_back({(*it)[5].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str()),
                         std::stod((*it)[3].str()), std::stod((*it)[4].str())});
    return words;
}

// The page's words in reading order, joined by blanks.
std::string TextOf(const ScratchFolder& scratch, const fs::path& pdf, int page) {
    std::string text;
    for (const Word& w : WordsOf(scratch, pdf, page))
        text += (text.empty() ? "" : " ") + w.text;
    return text;
}

TEST_F(PageDialogsInTheProgram, PageNumbersOfAllPagesFrom5AndOfTwoPagesFrom1ReachTheSavedFile) {
    Open(ViewTesting::MakePdf("number-letters", ViewTesting::Letters(10)), "numbers.pdf");
    // "Page 1 of n" from 5 on all pages.
    InPageDialog(kPageNumber, "Insert Page Number", [](const std::string& dialog) {
        ClickControl(PagesRangeDialog::kAllPages);
        GuiTest::RunOnGuiThread([] {
            static_cast<PageNumberDialog*>(OpenPageDialog())
                ->GetStyleList()
                ->SetStringSelection("Page 1 of n");
        });
        TypeInto(PageNumberDialog::kStartEdit, "5");
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
    });
    const fs::path first = scratch_ / "first.pdf";
    fs::copy_file(Save(), first);
    EXPECT_NE(TextOf(scratch_, first, 1).find("Page 5 of 14"), std::string::npos)
        << TextOf(scratch_, first, 1);
    EXPECT_NE(TextOf(scratch_, first, 10).find("Page 14 of 14"), std::string::npos)
        << TextOf(scratch_, first, 10);

    // "1, 2, 3..." from 1 on pages 3 and 4 only.
    InPageDialog(kPageNumber, "Insert Page Number", [](const std::string& dialog) {
        ChoosePages("3-4");
        GuiTest::RunOnGuiThread([] {
            static_cast<PageNumberDialog*>(OpenPageDialog())
                ->GetStyleList()
                ->SetStringSelection("1, 2, 3...");
        });
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
    });
    const fs::path second = Save();
    for (int page = 1; page <= 10; ++page) {
        std::vector<std::string> before, after;
        for (const Word& w : WordsOf(scratch_, first, page))
            before.push_back(w.text);
        for (const Word& w : WordsOf(scratch_, second, page))
            after.push_back(w.text);
        if (page == 3 || page == 4)
            before.push_back(std::to_string(page));
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "page " << page;
    }
}

// Ten Letter pages whose first carries words at its top left corner, its middle and low on it:
// together they fit inside half-inch margins, the corner word sticking out of two of them.
fs::path EdgeWords(const ScratchFolder& scratch) {
    std::string ps =
        "%!PS\n<< /PageSize [612 792] >> setpagedevice\n/Helvetica findfont 24 scalefont setfont\n"
        "4 772 moveto (Corner) show 300 400 moveto (Middle) show 200 100 moveto (Foot) show "
        "showpage\n";
    for (int i = 2; i <= 10; ++i)
        ps += "72 300 moveto (" + std::to_string(i) + ") show showpage\n";
    const fs::path pdf = scratch / "edges.pdf";
    EXPECT_EQ(CodecInterop::RunTool(
                  scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                            "-sOutputFile=" + pdf.string(), scratch.Write("edges.ps", ps).string()})
                  .exitCode,
              0);
    return pdf;
}

// The page's words move inside by one shift, keeping their distances.
TEST_F(PageDialogsInTheProgram, HalfAnInchOfMarginsMovesTheFirstPagesWordsInside) {
    const fs::path source = EdgeWords(scratch_);
    // Before: the corner word lies within 36 points of the left and top edges.
    const std::vector<Word> before = WordsOf(scratch_, source, 1);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_EQ(before[0].text, "Corner");
    EXPECT_LT(before[0].xMin, 36);
    EXPECT_GT(before[0].yMin, 0);
    EXPECT_LT(before[0].yMin, 36);
    Open(source, "margins.pdf");
    InPageDialog(kMarginSetup, "Page Margin Setup", [](const std::string& dialog) {
        ClickControl(PagesRangeDialog::kCurrentPage);
        for (const int edit : {PageMarginSetupDialog::kLeftEdit, PageMarginSetupDialog::kRightEdit,
                               PageMarginSetupDialog::kTopEdit, PageMarginSetupDialog::kBottomEdit})
            TypeInto(edit, "0.5");
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
    });
    const fs::path saved = Save();
    const std::vector<Word> words = WordsOf(scratch_, saved, 1);
    ASSERT_EQ(words.size(), 3u);
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        ASSERT_EQ(w.text, before[i].text);
        EXPECT_GE(w.xMin, 36 - 0.5) << w.text;
        EXPECT_GE(w.yMin, 36 - 0.5) << w.text;
        EXPECT_LE(w.xMax, 612 - 36 + 0.5) << w.text;
        EXPECT_LE(w.yMax, 792 - 36 + 0.5) << w.text;
        // The corner word's shift, the same for every word.
        EXPECT_NEAR(w.xMin - before[i].xMin, words[0].xMin - before[0].xMin, 0.5) << w.text;
        EXPECT_NEAR(w.yMin - before[i].yMin, words[0].yMin - before[0].yMin, 0.5) << w.text;
    }
    // The other pages keep their words where they were.
    EXPECT_EQ(TextOf(scratch_, saved, 2), "2");
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
}

// From the driver: the toolkit's colour dialog opened by the background dialog's button, the
// colour typed into its name field and chosen with its Select button.
void PickColour(const std::string& name) {
    ClickControl(PageBackgroundDialog::kColourButton);
    const std::string colours = GuiTest::WaitForWindow("^Choose colou?r$", 10s);
    ASSERT_FALSE(colours.empty());
    GuiTest::SettleFromDriver();
    // The name field and the Select button, where the toolkit places them.
    const GuiTest::WindowGeometry g = GuiTest::Geometry(colours);
    GuiTest::ClickAt(g.x + 369, g.y + 155);
    GuiTest::Xdotool({"key", "ctrl+a"});
    GuiTest::Xdotool({"type", "--delay", "40", name});
    GuiTest::Xdotool({"key", "Return"});
    GuiTest::ClickAt(g.x + g.width - 56, g.y + g.height - 30);
    GuiTest::WaitUntil([&] { return GuiTest::WaitForWindow("^Choose colou?r$", 50ms).empty(); });
}

bool QuestionShown() {
    bool shown = false;
    GuiTest::RunOnGuiThread([&] {
        for (wxWindow* top : wxTopLevelWindows)
            shown |= dynamic_cast<Message::Dialog*>(top) != nullptr && top->IsShown();
    });
    return shown;
}

// From the driver: the text of the message box shown over the dialog, once it shows; empty
// when none came.
std::u16string ShownQuestion() {
    std::u16string text;
    GuiTest::WaitUntil([&] {
        GuiTest::RunOnGuiThread([&] {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* message = dynamic_cast<Message::Dialog*>(top);
                    message != nullptr && message->IsShown())
                    text = message->GetText();
        });
        return !text.empty();
    });
    return text;
}

// The colour of the page's top left corner as pdftoppm draws it at 24 dpi.
uint32_t CornerColour(const ScratchFolder& scratch, const fs::path& pdf, int page = 1) {
    const PageScreenshot::Picture picture =
        PageScreenshot::RenderPageAtResolution(scratch, pdf, page, 24);
    return picture.width > 4 ? picture.At(2, 2) : 0xFFFFFFFF;
}

bool Near(uint32_t colour, uint32_t expected) {
    for (const int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(colour >> shift & 0xFF) -
                     static_cast<int>(expected >> shift & 0xFF)) > 2)
            return false;
    return true;
}

TEST_F(PageDialogsInTheProgram,
       ABackgroundTypedIntoTheColourDialogColoursEveryPageAndAsksOnceToReplace) {
    const fs::path source = ViewTesting::MakePdf("background-letters", ViewTesting::Letters(10));
    Open(source, "background.pdf");
    InPageDialog(kBackground, "Background", [](const std::string& dialog) {
        ClickControl(PagesRangeDialog::kAllPages);
        PickColour("#FFE0C0");
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
    });
    // A save empties the history: each change is looked at in a copy first and undone with
    // Ctrl+Z, then made again with Ctrl+Y and saved.
    const auto snapshot = [this](const std::string& name) {
        const fs::path path = scratch_ / name;
        EXPECT_TRUE(controller_->Save(path, true));
        return path;
    };
    const auto keys = [this](const std::string& pressed) {
        if (DocumentView* view = GetActiveDocumentView())
            view->SetFocus();
        GuiTest::Settle();
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::Key(window_, pressed);
        });
        GuiTest::Settle();
    };
    const auto looksAs = [this](const fs::path& pdf, const fs::path& expected) {
        return PageScreenshot::DifferingShareOfWhole(
            PageScreenshot::RenderPageAtResolution(scratch_, pdf, 1, 24),
            PageScreenshot::RenderPageAtResolution(scratch_, expected, 1, 24));
    };
    const fs::path coloured = snapshot("coloured.pdf");
    keys("ctrl+z");
    EXPECT_LT(looksAs(snapshot("undone.pdf"), source), 0.001);
    keys("ctrl+y");
    EXPECT_LT(looksAs(snapshot("redone.pdf"), coloured), 0.001);
    const fs::path first = scratch_ / "first.pdf";
    fs::copy_file(Save(), first);
    EXPECT_TRUE(Near(CornerColour(scratch_, first), 0xFFE0C0))
        << std::hex << CornerColour(scratch_, first);
    EXPECT_TRUE(Near(CornerColour(scratch_, first, 10), 0xFFE0C0));

    // Again on the saved backgrounds: one question; Cancel keeps the dialog, OK replaces them.
    std::vector<std::u16string> questions;
    bool stayed = false;
    InPageDialog(kBackground, "Background", [&](const std::string& dialog) {
        ClickControl(PagesRangeDialog::kAllPages);
        PickColour("#C0E0FF");
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
        questions.push_back(ShownQuestion());
        GuiTest::Xdotool({"key", "Escape"});
        GuiTest::WaitUntil([] { return !QuestionShown(); });
        GuiTest::RunOnGuiThread([&] { stayed = OpenPageDialog() != nullptr; });
        GuiTest::Activate(dialog);
        GuiTest::Key(dialog, "Return");
        questions.push_back(ShownQuestion());
        GuiTest::Xdotool({"key", "Return"});
        GuiTest::WaitUntil([] { return !QuestionShown(); });
    });
    ASSERT_EQ(questions.size(), 2u);
    for (const std::u16string& question : questions)
        EXPECT_EQ(question.substr(0, 40), u"Background has already been defined for ");
    EXPECT_TRUE(stayed);
    const fs::path replaced = snapshot("replaced.pdf");
    EXPECT_TRUE(Near(CornerColour(scratch_, replaced), 0xC0E0FF))
        << std::hex << CornerColour(scratch_, replaced);
    keys("ctrl+z");
    EXPECT_LT(looksAs(Save(), first), 0.001);
}

}  // namespace
