// The font group's commands on a real display with a document in the frame, driven with xdotool
// as a user would, the saved files read back with poppler's tools, qpdf and pdfcore.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/infobar.h>
#include <wx/weakref.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/font_actions.h"
#include "app/commands/actions/recording_control.h"
#include "app/dialogs/command_dialogs/absent_font_dialog.h"
#include "app/dialogs/command_dialogs/page_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/color_popup_button.h"
#include "app/ribbon/bar/color_popup_window.h"
#include "app/ribbon/bar/color_selector.h"
#include "app/ribbon/bar/combo_controls.h"
#include "app/ribbon/bar/gallery_combo_box.h"
#include "app/ribbon/bar/message_bar_control.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/status_bar_creator.h"
#include "app/shell/gui_test_support/bound_letters.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/status_bar/status_panes.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "common/localization/localization.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/test_started_engine.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/pdftotext_words.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using CodecInterop::RunTool;
using ShellTesting::ActionOf;
using ShellTesting::RibbonButton;

using Word = CodecInterop::PdftotextWord;

// Two text blocks of DejaVu Sans, 14 points, made by Ghostscript from the system's font file.
fs::path TwoBlocksPdf(const Core::Testing::ScratchFolder& scratch) {
    const std::string ps =
        "%!PS\n<< /PageSize [612 792] >> setpagedevice\n/DejaVuSans findfont 14 scalefont "
        "setfont\n72 700 moveto (Hello brave world) show\n72 400 moveto (Second block here) "
        "show\nshowpage\n";
    const fs::path pdf = scratch / "blocks.pdf";
    const CodecInterop::ToolResult gs =
        RunTool(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                          "-sFONTPATH=/usr/share/fonts/truetype/dejavu", "-sDEVICE=pdfwrite",
                          "-sOutputFile=" + pdf.string(), scratch.Write("blocks.ps", ps).string()});
    EXPECT_EQ(gs.exitCode, 0) << gs.err;
    return pdf;
}

// The main frame with its ribbon and the real commands, a document of two text blocks in a tab,
// and a font configuration of the test's own that lists only the DejaVu core faces (of DejaVu
// Sans: regular and bold).
class FontCommands : public ShellTesting::FrameDocumentTest {
protected:
    void SetUp() override {
        UseOwnFontConfiguration();
        // The program's save: the document's controller writes it.
        PDFDocument::Services services;
        services.save = [this](PDFDocument&, const fs::path& path, bool copy) {
            return controller_ && controller_->Save(path, copy);
        };
        PDFDocument::SetServices(std::move(services));
        ShowFrame();
        original_ = TwoBlocksPdf(scratch_);
        work_ = scratch_ / "work.pdf";
        fs::copy_file(original_, work_);
        Open(work_);
    }
    void TearDown() override {
        ColorDialogButton::SetDialog(nullptr);
        PDFDocument::SetServices({});
        CloseFrame();
        if (previousConfig_ != nullptr) {
            FcConfigSetCurrent(previousConfig_);
            FcConfigDestroy(previousConfig_);
        }
        unsetenv("FONTCONFIG_FILE");
        installed_.reset();
    }
    void UseOwnFontConfiguration() {
        const fs::path fonts = scratch_ / "fonts";
        fs::create_directories(fonts);
        for (const char* name :
             {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
              "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"}) {
            const fs::path from = fs::path("/usr/share/fonts/truetype/dejavu") / name;
            if (fs::exists(from))
                fs::create_symlink(from, fonts / name);
        }
        const fs::path conf = scratch_.Write(
            "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + fonts.string() +
                              "</dir>\n<cachedir>" + (scratch_ / "fccache").string() +
                              "</cachedir>\n</fontconfig>\n");
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        previousConfig_ = FcConfigReference(nullptr);
        FcConfigSetCurrent(FcInitLoadConfigAndFonts());
        installed_ = std::make_unique<Core::SystemFontList>();
    }
    // Types into the size box, then Return.
    void TypeSize(const std::string& text) {
        auto* size = dynamic_cast<ComboControl*>(RibbonButton(2332));
        ASSERT_NE(size, nullptr);
        GalleryComboBox* box = size->Box();
        const wxPoint at = box->ClientToScreen(wxPoint(box->GetSize().x / 3, box->GetSize().y / 2));
        // The box does not take a typed minus sign under xdotool: a negative number is put
        // into it, and Return typed.
        const bool negative = !text.empty() && text[0] == '-';
        if (negative)
            box->ChangeValue(wxString::FromUTF8(text));
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(at.x, at.y);
            GuiTest::SettleFromDriver();
            if (!negative) {
                GuiTest::Xdotool({"key", "ctrl+a"});
                GuiTest::Xdotool({"type", "--delay", "40", text});
            } else {
                GuiTest::Xdotool({"key", "End"});
            }
            GuiTest::Xdotool({"key", "Return"});
        });
        GuiTest::Settle();
    }
    // Drops down the text colour button and clicks the grid's cell of the colour.
    void ChooseTextColour(uint32_t reference) {
        Click(ButtonPoint(2333, true));
        ColorPopupWindow* popup = RibbonBuilder::Instance().GetColorPopup(*RibbonButton(2333));
        ASSERT_NE(popup, nullptr);
        GuiTest::PumpUntil([&] { return popup->IsShown(); }, 5s);
        GuiTest::Settle();
        int cell = -1;
        for (int i = 0; i < 100 && cell < 0; ++i) {
            if (ColorSelector::CellColor(i) == reference)
                cell = i;
        }
        ASSERT_GE(cell, 0);
        const wxRect rect = ColorSelector::CellRect(cell);
        Click(popup->Selector()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2));
    }
    Core::CCaret& Caret() { return document_->GetCaret(); }
    // The caret after the word in the Edit tool, the view holding the keyboard.
    void TypeAfterWord(const std::string& word) {
        view_->SetEditMode(DocumentView::kEdit);
        FindWord(word);
        Caret().CollapseSelection();
        view_->SetFocus();
        GuiTest::Settle();
    }
    // The text blocks of the first page as the engine holds them.
    size_t PageBlocks() {
        Core::Page* page = document_->GetPageRepository().GetLoadedPage(0);
        if (page == nullptr)
            return 0;
        page->BuildTextBlocks();
        return page->GetTextBlockCount();
    }
    void BoldSizeAndRed();
    // Saves a copy of the document as it stands.
    fs::path SaveCopy(const std::string& name) {
        const fs::path out = scratch_ / name;
        EXPECT_TRUE(controller_->Save(out, true)) << name;
        return out;
    }
    std::string Fonts(const fs::path& pdf) {
        const CodecInterop::ToolResult result = RunTool(scratch_, {"pdffonts", pdf.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }
    std::string Text(const fs::path& pdf) {
        const CodecInterop::ToolResult result =
            RunTool(scratch_, {"pdftotext", "-layout", pdf.string(), "-"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.out;
    }
    std::vector<Word> Words(const fs::path& pdf) {
        return CodecInterop::PdftotextWords(scratch_, pdf);
    }
    Word WordOf(const std::vector<Word>& words, const std::string& text) {
        for (const Word& word : words) {
            if (word.text == text)
                return word;
        }
        ADD_FAILURE() << "no word " << text;
        return {};
    }
    // How many text blocks pdfcore finds on the first page.
    int Blocks(const fs::path& pdf) {
        const CodecInterop::ToolResult result =
            RunTool(scratch_, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "blocks",
                               pdf.string(), "1"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        int count = 0;
        for (size_t at = result.out.find("block "); at != std::string::npos;
             at = result.out.find("block ", at + 1)) {
            if (at == 0 || result.out[at - 1] == '\n')
                ++count;
        }
        return count;
    }
    // The height of the ink of the word, in points: the rows with dark pixels inside the
    // word's columns, as pdftoppm draws the page at 144 dpi, near the word's box.
    double InkHeight(const fs::path& pdf, const Word& word) {
        const PageScreenshot::Picture page =
            PageScreenshot::RenderPageAtResolution(scratch_, pdf, 1, 144);
        int top = -1;
        int bottom = -1;
        const int from = std::max(0, static_cast<int>((word.yMin - word.Height()) * 2));
        const int to = std::min(page.height, static_cast<int>((word.yMax + word.Height()) * 2));
        for (int y = from; y < to; ++y) {
            for (int x = static_cast<int>(word.xMin * 2) + 1; x < static_cast<int>(word.xMax * 2);
                 ++x) {
                const uint32_t pixel = page.At(x, y);
                if ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) < 450) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }
        return top < 0 ? 0.0 : (bottom - top + 1) / 2.0;
    }
    // The words of the text in their order, whatever the lines.
    std::vector<std::string> WordTexts(const fs::path& pdf) {
        std::vector<std::string> texts;
        for (const Word& word : Words(pdf))
            texts.push_back(word.text);
        return texts;
    }
    // Share of the pixels inside the word's box, rendered by pdftoppm at 72 dpi, that are red.
    double RedShare(const fs::path& pdf, const Word& word) {
        const PageScreenshot::Picture page =
            PageScreenshot::RenderPageAtResolution(scratch_, pdf, 1, 72);
        int red = 0;
        int dark = 0;
        for (int y = static_cast<int>(word.yMin); y < static_cast<int>(word.yMax); ++y) {
            for (int x = static_cast<int>(word.xMin); x < static_cast<int>(word.xMax); ++x) {
                const uint32_t pixel = page.At(x, y);
                const int r = pixel >> 16 & 0xFF;
                const int g = pixel >> 8 & 0xFF;
                const int b = pixel & 0xFF;
                if (r + g + b < 600) {
                    ++dark;
                    if (r > 180 && g < 90 && b < 90)
                        ++red;
                }
            }
        }
        return dark > 0 ? static_cast<double>(red) / dark : 0.0;
    }

    // The engine as the program starts it, for its colour profiles.
    Core::Testing::StartedEngine engine_;
    FcConfig* previousConfig_ = nullptr;
    fs::path original_;
    fs::path work_;
};

// Edit mode from the ribbon, a word found with the status bar's find box, then what a user
// reaches on the font group with the mouse and the keys.
void FontCommands::BoldSizeAndRed() {
    ClickTab(2203);
    ClickButton(2308);
    GuiTest::PumpUntil([&] { return view_->GetEditMode() == DocumentView::kEdit; }, 5s);
    ASSERT_EQ(view_->GetEditMode(), DocumentView::kEdit);
    FindWord("brave");
    ASSERT_EQ(Core::CCaret::PlainText(Caret().GetSelectionRange().first,
                                      Caret().GetSelectionRange().second),
              u"brave");
    // DejaVu Sans has a regular and a bold face here: bold can be switched, italic not.
    ClickButton(2339);
    GuiTest::PumpUntil([&] { return ActionOf(2339)->IsChecked(); }, 5s);
    EXPECT_TRUE(ActionOf(2339)->IsChecked());
    EXPECT_FALSE(ActionOf(2340)->IsEnabled());
    EXPECT_FALSE(RibbonButton(2340)->IsEnabled());
    TypeSize("20");
    ChooseTextColour(0x0000FF);
    EXPECT_EQ(static_cast<TextColorAction&>(*ActionOf(2335)).GetColor(), 0x0000FFu);
}

TEST_F(FontCommands, BoldSizeAndRedOnAFoundWordAreSaved) {
    BoldSizeAndRed();
    // The colour button paints the colour it was given, without the top byte.
    auto* colour = dynamic_cast<ColorPopupButton*>(RibbonButton(2333));
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->HasColor());
    EXPECT_EQ(colour->GetColor(), 0x0000FFu);

    ASSERT_TRUE(document_->IsModified());
    ActionOf(57603)->Run(EmptyParams());
    GuiTest::PumpUntil([&] { return !document_->IsModified(); }, 10s);
    const std::string fonts = Fonts(work_);
    EXPECT_NE(fonts.find("DejaVuSans-Bold"), std::string::npos) << fonts;
    // The same words (the larger word may push the last one onto a line of its own).
    EXPECT_EQ(WordTexts(work_), WordTexts(original_));
    const Word before = WordOf(Words(original_), "brave");
    const Word bold = WordOf(Words(work_), "brave");
    // 20 points instead of 14: the letters' ink grows in proportion (b is as tall in both faces).
    const double inkBefore = InkHeight(original_, before);
    const double inkBold = InkHeight(work_, bold);
    EXPECT_NEAR(inkBold / inkBefore, 20.0 / 14.0, 0.08) << inkBold << " " << inkBefore;
    EXPECT_GT(RedShare(work_, bold), 0.8);
    EXPECT_LT(RedShare(original_, before), 0.05);
    EXPECT_NEAR(WordOf(Words(work_), "Hello").Height(), WordOf(Words(original_), "Hello").Height(),
                0.01);
    EXPECT_EQ(RedShare(work_, WordOf(Words(work_), "Hello")), 0.0);

    // Grow Font: one step larger again (the save took the selection; a find of another word
    // first starts a new search).
    FindWord("Hello");
    FindWord("brave");
    ActionRegistry::Instance().UpdateAll();
    ASSERT_TRUE(ActionOf(2599)->IsEnabled());
    ClickButton(2599);
    const fs::path grown = SaveCopy("grown.pdf");
    EXPECT_GT(InkHeight(grown, WordOf(Words(grown), "brave")), inkBold + 1.0);
}

TEST_F(FontCommands, FourUndosGiveTheOriginalBack) {
    BoldSizeAndRed();
    ActionRegistry::Instance().UpdateAll();
    ClickButton(2599);
    // Bold, size, colour and grow are one edit each.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(document_->GetUndoHistory().CanUndo()) << i;
        document_->GetUndoHistory().Undo(*document_);
    }
    EXPECT_FALSE(document_->GetUndoHistory().CanUndo());
    view_->Refresh();
    const fs::path undone = SaveCopy("undone.pdf");
    EXPECT_EQ(Text(undone), Text(original_));
    EXPECT_EQ(Fonts(undone).find("Bold"), std::string::npos) << Fonts(undone);
    const Word back = WordOf(Words(undone), "brave");
    EXPECT_NEAR(InkHeight(undone, back), InkHeight(original_, WordOf(Words(original_), "brave")),
                0.6);
    EXPECT_LT(RedShare(undone, back), 0.05);
}

TEST_F(FontCommands, TheSizeBoxTakesNumbersAndRefusesNegativeOnes) {
    ClickTab(2203);
    view_->SetEditMode(DocumentView::kEdit);
    FindWord("world");
    auto& size = static_cast<TextSizeAction&>(*ActionOf(2332));
    auto* box = dynamic_cast<ComboControl*>(RibbonButton(2332))->Box();
    struct Case {
        const char* typed;
        float size;         // The command's size after it.
        const char* shown;  // What the box shows then.
    };
    // Each after the one before: 0.2 is raised to the least size, text that is no number is
    // the default, a negative number leaves the size and puts it back into the box.
    for (const Case& c : {Case{"0.2", 0.5f, "0.2"}, Case{"abc", 14.0f, "abc"},
                          Case{"10.5", 10.5f, "10.5"}, Case{"-3", 10.5f, "10.5"},
                          Case{"100.125", 100.125f, "100.125"}, Case{"-3", 100.125f, "100.1"}}) {
        TypeSize(c.typed);
        EXPECT_FLOAT_EQ(size.GetSize(), c.size) << c.typed;
        EXPECT_EQ(box->GetValue(), wxString(c.shown)) << c.typed;
    }
}

TEST_F(FontCommands, OtherColourCancelledRunsNothingAndWhiteConfirmedRunsWhite) {
    view_->SetEditMode(DocumentView::kEdit);
    FindWord("Hello");
    std::vector<uint32_t> initial;
    std::optional<wxColour> answer;
    ColorDialogButton::SetDialog([&](const wxColour& start) {
        initial.push_back(ColorDialogButton::ReferenceOf(start));
        return answer;
    });
    auto* popup = dynamic_cast<ColorPopupButton*>(RibbonButton(2333));
    ColorPopupWindow* window = RibbonBuilder::Instance().GetColorPopup(*popup);
    ASSERT_NE(window, nullptr);
    const int32_t edits = document_->GetUndoHistory().GetPosition();
    window->onOther();
    EXPECT_EQ(document_->GetUndoHistory().GetPosition(), edits);
    answer = wxColour(255, 255, 255);
    window->onOther();
    EXPECT_EQ(document_->GetUndoHistory().GetPosition(), edits + 1);
    // The dialog opened on the command's colour (black) both times; white ran with the top byte.
    EXPECT_EQ(initial, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(static_cast<TextColorAction&>(*ActionOf(2334)).GetColor(), 0xFFFFFFu);
    Params<ColorRef> pushed;
    ActionOf(2334)->GetValue(pushed);
    EXPECT_EQ(pushed.value.value, 0xFFFFFFFFu);
    // The highlight's "Other…" has no colour to give: the dialog opens on black.
    answer.reset();
    ColorPopupWindow* highlight = RibbonBuilder::Instance().GetColorPopup(*RibbonButton(2336));
    ASSERT_NE(highlight, nullptr);
    highlight->onOther();
    EXPECT_EQ(initial.back(), 0u);
}

TEST_F(FontCommands, TheToolkitsColourDialogCancelledWithEscapeRunsNothing) {
    view_->SetEditMode(DocumentView::kEdit);
    FindWord("Hello");
    const int32_t edits = document_->GetUndoHistory().GetPosition();
    ColorPopupWindow* window = RibbonBuilder::Instance().GetColorPopup(*RibbonButton(2333));
    ASSERT_NE(window, nullptr);
    bool seen = false;
    std::thread driver([&] {
        const std::string dialog = GuiTest::WaitForWindow("[Cc]olou?r", 10s);
        seen = !dialog.empty();
        if (seen) {
            GuiTest::Activate(dialog);
            GuiTest::Xdotool({"key", "Escape"});
        } else {
            GuiTest::EndAllModal();
        }
    });
    window->onOther();
    driver.join();
    EXPECT_TRUE(seen);
    EXPECT_EQ(document_->GetUndoHistory().GetPosition(), edits);
}

TEST_F(FontCommands, ColourButtonKeepsTheColourAsTheActionGivesIt) {
    auto* button = dynamic_cast<ColorPopupButton*>(RibbonButton(2333));
    ASSERT_NE(button, nullptr);
    struct Case {
        uint32_t value;
        bool shown;
        uint32_t stored;
    };
    for (const Case& c :
         {Case{0, false, 0}, Case{0xFF0000FFu, true, 0x0000FFu},
          Case{0xFF000000u, true, 0xFF000000u}, Case{0x00123456u, true, 0x123456u}}) {
        button->SetValue(Params<ColorRef>(ColorRef{c.value}));
        EXPECT_EQ(button->HasColor(), c.shown) << std::hex << c.value;
        EXPECT_EQ(button->GetColor(), c.stored) << std::hex << c.value;
    }
    // The bar under the icon: red for red, black for the marker 0xFF000000, none for 0.
    const wxBitmap icon(16, 16);
    button->SetValue(Params<ColorRef>(ColorRef{0xFF0000FFu}));
    wxImage red = button->Decorate(icon).ConvertToImage();
    EXPECT_EQ(wxColour(red.GetRed(8, 14), red.GetGreen(8, 14), red.GetBlue(8, 14)),
              wxColour(255, 0, 0));
    button->SetValue(Params<ColorRef>(ColorRef{0xFF000000u}));
    wxImage black = button->Decorate(icon).ConvertToImage();
    EXPECT_EQ(wxColour(black.GetRed(8, 14), black.GetGreen(8, 14), black.GetBlue(8, 14)),
              wxColour(0, 0, 0));
    // Another kind of parameter changes nothing, but the button is drawn again.
    const int redraws = button->GetRedraws();
    button->SetValue(Params<wxString>(wxS("red")));
    EXPECT_EQ(button->GetColor(), 0xFF000000u);
    EXPECT_TRUE(button->HasColor());
    EXPECT_EQ(button->GetRedraws(), redraws + 1);
    button->SetValue(Params<ColorRef>(ColorRef{0}));
    EXPECT_FALSE(button->HasColor());
}

TEST_F(FontCommands, MergedBlocksAreOneAndASplitMakesTwoEachUndoneInOneStep) {
    view_->SetEditMode(DocumentView::kEdit);
    ASSERT_EQ(Blocks(original_), 2);
    // From inside the first block into the second.
    FindWord("brave");
    const Core::TextLocation start = Caret().GetSelectionRange().first;
    FindWord("Second");
    Caret().SetAnchor(start);
    Caret().MarkSelection(true);
    ActionRegistry::Instance().UpdateAll();
    ASSERT_TRUE(ActionOf(2584)->IsEnabled());
    ActionOf(2584)->Run(EmptyParams());
    // One step undoes the merge and one redoes it (a save reads the pages anew, which the
    // history's steps do not survive: they are tried before it).
    EXPECT_EQ(PageBlocks(), 1u);
    document_->GetUndoHistory().Undo(*document_);
    EXPECT_EQ(PageBlocks(), 2u);
    document_->GetUndoHistory().Redo(*document_);
    EXPECT_EQ(PageBlocks(), 1u);
    const fs::path mergedPdf = SaveCopy("merged.pdf");
    EXPECT_EQ(Blocks(mergedPdf), 1);
    EXPECT_EQ(WordTexts(mergedPdf), WordTexts(original_));

    // The first word split off the merged block: the block at the caret becomes two.
    FindWord("Hello");
    ActionRegistry::Instance().UpdateAll();
    ASSERT_TRUE(ActionOf(2585)->IsEnabled());
    ActionOf(2585)->Run(EmptyParams());
    EXPECT_EQ(PageBlocks(), 2u);
    document_->GetUndoHistory().Undo(*document_);
    EXPECT_EQ(PageBlocks(), 1u);
    document_->GetUndoHistory().Redo(*document_);
    const fs::path splitPdf = SaveCopy("split.pdf");
    // Read back, the rest of the merged block falls apart again where its lines lie far apart.
    EXPECT_GE(Blocks(splitPdf), 2);
    EXPECT_EQ(WordTexts(splitPdf), WordTexts(original_));
}

// The page's DejaVu Sans is a subset of the letters it shows: no capital Z. Typed from the
// keyboard over "world", "Zebra" goes in whole, the Z in the installed face, and no notice comes.
TEST_F(FontCommands, ALetterMissingFromTheSubsetIsTypedInTheInstalledFaceWithoutANotice) {
    const auto faces = [](const std::string& fonts, const std::string& type) {
        const std::regex line("DejaVuSans +" + type);
        return std::distance(std::sregex_iterator(fonts.begin(), fonts.end(), line),
                             std::sregex_iterator());
    };
    const std::string before = Fonts(work_);
    ASSERT_EQ(faces(before, "CID TrueType"), 0) << before;
    view_->SetEditMode(DocumentView::kEdit);
    FindWord("world");
    ASSERT_TRUE(Caret().HasSelection());
    GuiTest::WindowCloser notice("^Absent Appropriate System Font$");
    view_->SetFocus();
    GuiTest::Settle();
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"type", "--delay", "60", "Zebra"});
    });
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return document_->GetUndoHistory().GetCount() >= 5; }, 10s));
    GuiTest::Settle();
    EXPECT_EQ(notice.Seen(), 0);
    EXPECT_FALSE(view_->IsMissingFontReported());
    const fs::path typed = SaveCopy("typed.pdf");
    EXPECT_EQ(WordTexts(typed),
              (std::vector<std::string>{"Hello", "brave", "Zebra", "Second", "block", "here"}));
    // The installed face is embedded beside the subset.
    const std::string fonts = Fonts(typed);
    EXPECT_EQ(faces(fonts, "CID TrueType"), 1) << fonts;
    EXPECT_EQ(RunTool(scratch_, {"qpdf", "--check", typed.string()}).exitCode, 0);
}

// A new text block, started by a double click on empty page space after the caret stood in the
// page's text: its first letter, a capital the page's subset lacks, is typed in the installed
// face like the rest; no letter goes missing and no notice comes.
TEST_F(FontCommands, ANewBlockKeepsEveryTypedLetter) {
    view_->SetEditMode(DocumentView::kEdit);
    // The caret has stood in the page's text: its font, the subset, is the one typed in next.
    FindWord("world");
    Caret().CollapseSelection();
    GuiTest::Settle();
    const size_t blocks = PageBlocks();
    // Empty space between the two blocks: (72, 550) on the page.
    Math::Point client(72.0f, 550.0f);
    const std::shared_ptr<PageView> pageView = view_->GetPageManager().PageViewOfPage(0);
    ASSERT_NE(pageView, nullptr);
    view_->GetPageViewMatrix(*pageView).TransformPoint(client);
    const wxPoint at = view_->ClientToScreen(
        wxPoint(static_cast<int>(std::lround(client.x)), static_cast<int>(std::lround(client.y))));
    GuiTest::WindowCloser notice("^Absent Appropriate System Font$");
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    });
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return Caret().IsPlaced() && PageBlocks() > blocks; }, 10s));
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"type", "--delay", "60", "Zany Quiz"});
    });
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return document_->GetUndoHistory().GetCount() >= 9; }, 10s));
    GuiTest::Settle();
    EXPECT_EQ(notice.Seen(), 0);
    // Between the two blocks, in a block 10 points wide: each word on a line of its own.
    EXPECT_EQ(WordTexts(SaveCopy("new-block.pdf")),
              (std::vector<std::string>{"Hello", "brave", "world", "Zany", "Quiz", "Second",
                                        "block", "here"}));
}

TEST_F(FontCommands, AMissingGlyphShowsTheMessageBarUntilItsCloseButton) {
    view_->SetEditMode(DocumentView::kEdit);
    FindWord("world");
    Caret().CollapseSelection();
    RecordingControl watcher;
    ActionOf(2681)->AttachControl(&watcher);
    MessageBarControl* control = frame_->GetMessageBarControl();
    ASSERT_NE(control, nullptr);
    wxInfoBar* bar = frame_->GetMessageBar();
    EXPECT_FALSE(bar->IsShown());
    const int rebuilds = RibbonBuilder::Instance().GetQuickAccessRebuilds();

    // A Chinese character: neither the page's font nor any installed one has it. The notice
    // comes first and is closed with Return.
    {
        GuiTest::WindowCloser notice("^Absent Appropriate System Font$");
        view_->OnChar(u'\u4e2d');
        EXPECT_EQ(notice.Seen(), 1);
    }
    GuiTest::Settle();
    EXPECT_TRUE(view_->IsMessageBarShown());
    EXPECT_TRUE(ActionOf(2681)->IsVisible());
    EXPECT_TRUE(bar->IsShown());
    EXPECT_EQ(control->GetMessage(), Localization::LoadText(6510));
    EXPECT_EQ(RibbonBuilder::Instance().GetQuickAccessRebuilds(), rebuilds + 1);
    // An update with the flag as it is rebuilds nothing; an empty message keeps the last one.
    ActionRegistry::Instance().UpdateAction(2681);
    EXPECT_EQ(RibbonBuilder::Instance().GetQuickAccessRebuilds(), rebuilds + 1);
    control->SetMessage(u"");
    control->SetValue(Params<std::u16string>(u""));
    EXPECT_EQ(control->GetMessage(), Localization::LoadText(6510));

    // The bar spans the frame, its close button at the right end.
    watcher.Take();
    EXPECT_GT(bar->GetScreenRect().width, frame_->GetClientSize().x - 10);
    PressMessageBarClose();
    GuiTest::PumpUntil([&] { return !bar->IsShown(); }, 5s);
    EXPECT_FALSE(bar->IsShown());
    EXPECT_FALSE(view_->IsMessageBarShown());
    EXPECT_FALSE(ActionOf(2681)->IsVisible());
    const std::vector<std::string> calls = watcher.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Hide"), 1);
    ActionOf(2681)->DetachControl(&watcher);
}

TEST_F(FontCommands, TheMissingFontNoticeTickedNotToShowStaysAwayForTheRun) {
    AbsentProperSysFontDlg::ResetForTesting();
    view_->SetEditMode(DocumentView::kEdit);
    FindWord("world");
    Caret().CollapseSelection();
    // A character of the private use area, which no font of the page or the system draws.
    std::atomic<bool> shown{false};
    std::thread driver([&] {
        if (GuiTest::WaitForWindow("^Absent Appropriate System Font$", 15s).empty())
            return;
        shown = true;
        const auto centre = [](int id, bool left) {
            return GuiTest::OnGuiThread([id, left] {
                AbsentProperSysFontDlg* notice = nullptr;
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<AbsentProperSysFontDlg*>(top); d && d->IsShown())
                        notice = d;
                if (notice == nullptr)
                    return wxPoint(-1, -1);
                const wxRect r = notice->FindWindow(id)->GetScreenRect();
                return wxPoint(left ? r.x + 6 : r.x + r.width / 2, r.y + r.height / 2);
            });
        };
        const wxPoint box = centre(AbsentProperSysFontDlg::kCheckId, true);
        const wxPoint ok = centre(wxID_OK, false);
        if (box.x < 0 || ok.x < 0) {
            GuiTest::EndAllModal();
            return;
        }
        GuiTest::ClickAt(box.x, box.y);
        GuiTest::WaitUntil([] {
            bool ticked = false;
            GuiTest::RunOnGuiThread([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<AbsentProperSysFontDlg*>(top); d && d->IsShown())
                        ticked = d->GetCheckBox()->GetValue();
            });
            return ticked;
        });
        GuiTest::ClickAt(ok.x, ok.y);
    });
    view_->OnChar(u'\ue000');
    driver.join();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(view_->IsMissingFontReported());
    EXPECT_FALSE(AbsentProperSysFontDlg::WillShow());

    // The next failure shows no notice.
    // A notice is modal: it would be up before the character's handling returns.
    std::atomic<bool> again{false};
    std::atomic<bool> handled{false};
    std::thread watcher([&] {
        GuiTest::WaitUntil(
            [&] {
                if (!GuiTest::WaitForWindow("^Absent Appropriate System Font$", 50ms).empty()) {
                    again = true;
                    GuiTest::EndAllModal();
                    return true;
                }
                return handled.load();
            },
            20s);
    });
    view_->OnChar(u'\ue000');
    GuiTest::Settle();
    handled = true;
    watcher.join();
    EXPECT_FALSE(again);
    AbsentProperSysFontDlg::ResetForTesting();
}

// U+E000, of the private use area: neither the page's font nor any installed one draws it.
constexpr const char* kUndrawable = "\xee\x80\x80";

// Typed fast after a letter no font draws: the notice comes up over the typing, and the keys
// that reach it meanwhile, a space among them, are typed once it is closed with Return, before
// those typed after it. The space ticks nothing.
TEST_F(FontCommands, KeysTypedWhileTheMissingFontNoticeIsUpAreTypedAfterIt) {
    AbsentProperSysFontDlg::ResetForTesting();
    const GuiTest::BoundLetters bound(kUndrawable);
    ASSERT_TRUE(bound.IsBound());
    TypeAfterWord("world");
    std::atomic<bool> seen{false};
    GuiTest::Drive(
        [&] {
            GuiTest::Activate(window_);
            GuiTest::Xdotool({"type", "--delay", "15", std::string(kUndrawable) + "ab"});
            const std::string notice =
                GuiTest::WaitForWindow("^Absent Appropriate System Font$", 15s);
            if (notice.empty())
                return;
            seen = true;
            GuiTest::Xdotool({"type", "--delay", "15", "c d"});
            GuiTest::Xdotool({"key", "Return"});
            GuiTest::WaitUntil(
                [] {
                    return GuiTest::WaitForWindow("^Absent Appropriate System Font$", 50ms).empty();
                },
                10s);
            GuiTest::Xdotool({"type", "--delay", "15", "e"});
        },
        60s);
    GuiTest::Settle();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(view_->IsMissingFontReported());
    EXPECT_TRUE(AbsentProperSysFontDlg::WillShow());
    EXPECT_EQ(
        WordTexts(SaveCopy("kept.pdf")),
        (std::vector<std::string>{"Hello", "brave", "worldabc", "de", "Second", "block", "here"}));
}

// Two such letters in one fast run: each brings its notice, and every other letter is typed in
// the order it was typed.
TEST_F(FontCommands, EachUndrawableLetterOfAFastRunBringsItsNoticeAndTheOthersKeepTheirOrder) {
    AbsentProperSysFontDlg::ResetForTesting();
    const GuiTest::BoundLetters bound(kUndrawable);
    ASSERT_TRUE(bound.IsBound());
    TypeAfterWord("world");
    GuiTest::WindowCloser notices("^Absent Appropriate System Font$");
    GuiTest::Drive(
        [&] {
            GuiTest::Activate(window_);
            GuiTest::Xdotool({"type", "--delay", "15",
                              "x" + std::string(kUndrawable) + "yz" + kUndrawable + "w"});
        },
        60s);
    // A notice is modal: once the second is seen and the loop runs again, both are closed.
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return notices.Seen() == 2; }, 30s)) << notices.Seen();
    GuiTest::Settle();
    EXPECT_EQ(WordTexts(SaveCopy("order.pdf")),
              (std::vector<std::string>{"Hello", "brave", "worldxyzw", "Second", "block", "here"}));
    EXPECT_EQ(notices.Seen(), 2);
}

TEST_F(FontCommands, SelectTextCancelledChangesNothing) {
    ActionRegistry::Instance().UpdateAll();
    ASSERT_TRUE(ActionOf(2679)->IsEnabled());
    const int32_t mode = view_->GetEditMode();
    // The page dialog answered with Cancel.
    std::u16string asked;
    PageDialog::SetAnswerer([&](PageDialog& dialog) {
        asked = dialog.GetName();
        return 2;
    });
    ActionOf(2679)->Run(EmptyParams());
    PageDialog::SetAnswerer(nullptr);
    EXPECT_EQ(asked, u"SelectTextDialog");
    EXPECT_EQ(view_->GetEditMode(), mode);
    EXPECT_FALSE(Caret().HasSelection());
    // The view's own selection of pages, which the dialog's OK will ask for.
    view_->SelectTextInPages({0});
    const std::u16string selected = Core::CCaret::PlainText(Caret().GetSelectionRange().first,
                                                            Caret().GetSelectionRange().second);
    EXPECT_NE(selected.find(u"Hello brave world"), std::u16string::npos);
    EXPECT_NE(selected.find(u"Second block here"), std::u16string::npos);
}

}  // namespace
