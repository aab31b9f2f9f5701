// The status bar of the main frame and the view, navigation, zoom, layout and mode commands, on
// a real display with a document in the frame, driven with xdotool.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/weakref.h>

#include "app/annotations/markup_dialog_window.h"
#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/view_actions.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/bookmarks_pane_view.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/controller/pages_preview.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/panes/tree_view/tree_view.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/status_bar_creator.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/status_bar/status_bar_page_edit.h"
#include "app/shell/status_bar/status_panes.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_view.h"
#include "common/localization/language.h"
#include "common/localization/localization.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/text_walker.h"
#include "engine/document/structure/file_info.h"
#include "engine/text/blocks/text_block.h"
#include "tests/support/page_screenshot.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using ShellTesting::ActionOf;
using ShellTesting::RibbonButton;

// The PDF that Ghostscript writes from the PostScript, NAME.pdf in the scratch folder.
fs::path PdfFromPostScript(const Core::Testing::ScratchFolder& scratch, const std::string& name,
                           const std::string& ps) {
    const fs::path pdf = scratch / (name + ".pdf");
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                  "-sOutputFile=" + pdf.string(), scratch.Write(name + ".ps", ps).string()});
    EXPECT_EQ(gs.exitCode, 0) << gs.err;
    return pdf;
}

// Letter pages, each with its number in large type, made by Ghostscript.
fs::path NumberedPdf(const Core::Testing::ScratchFolder& scratch, const std::string& name,
                     int pages) {
    std::string ps = "%!PS\n/Helvetica findfont 64 scalefont setfont\n1 1 " +
                     std::to_string(pages) +
                     " {\n /n exch def << /PageSize [612 792] >> setpagedevice\n"
                     " 0.9 0.3 0.2 setrgbcolor 72 n 50 mul 100 add 250 120 rectfill\n"
                     " 0 0 0.6 setrgbcolor 300 680 n 40 mul sub moveto (Page ) show n 3 string "
                     "cvs show showpage\n} for\n";
    return PdfFromPostScript(scratch, name, ps);
}

// The main frame with its ribbon and status bar and the real commands, showing a document as
// the program's document template shows one.
class FrameWithDocument : public ShellTesting::FrameDocumentTest {
protected:
    void SetUp() override { ShowFrame(); }
    void TearDown() override {
        CloseFrame();
        Localization::SetLanguage(Localization::Language::English);
    }
    StatusBarCreator& Creator() { return frame_->GetStatusBarCreator(); }
    StatusBar& Bar() { return *Creator().GetStatusBar(); }
    // The screen point in the middle of a pane's field.
    wxPoint PaneCentre(const StatusBar::Pane& pane) {
        const wxRect rect = Bar().GetPaneRect(pane);
        return Bar().ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
    }
    void ClickPane(uint32_t id) {
        const wxPoint at = PaneCentre(*Bar().FindPane(id));
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(at.x, at.y);
        });
        GuiTest::Settle();
    }
    wxString PageBoxText() { return Creator().GetPageEdit()->wxTextCtrl::GetValue(); }
    // A second document in a tab of its own, made active, as the document template opens one.
    struct SecondTab {
        std::unique_ptr<PDFDocument> document;
        std::shared_ptr<DocumentController> controller;
        DocumentView* view = nullptr;
        ~SecondTab() {
            if (view != nullptr)
                view->DetachDocument();
            controller.reset();
            if (document)
                document->StopPageWorkers();
        }
    };
    void OpenSecondTab(const fs::path& path, SecondTab& tab) {
        tab.document = std::make_unique<PDFDocument>();
        ASSERT_TRUE(tab.document->Load(path, Core::FileInfoDefaults{}));
        tab.document->SetPathName(path);
        tab.controller = std::make_shared<DocumentController>(tab.document.get());
        wxAuiNotebook* tabs = frame_->GetTabWorkspace();
        auto* child = new CChildFrame(tabs);
        tab.view = new DocumentView();
        ASSERT_TRUE(tab.view->Create(child, tab.document.get(), tab.controller));
        child->SetView(tab.view);
        tabs->AddPage(child, path.filename().string(), true);
        tab.view->OnInitialUpdate();
        child->OnChildActivate();
        GuiTest::PumpUntil([&] { return !tab.view->GetPageManager().IsEmpty(); }, 20s);
    }
    // Types into the page box as a user would: a click into it, the keys, then Return.
    void TypeIntoPageBox(const std::string& text, bool enter = true) {
        const wxPoint at = PaneCentre(*Bar().FindPane(2314));
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(at.x, at.y);
            GuiTest::SettleFromDriver();
            GuiTest::Xdotool({"type", "--delay", "40", text});
            if (enter)
                GuiTest::Xdotool({"key", "Return"});
        });
        GuiTest::Settle();
    }
};

TEST_F(FrameWithDocument, ThePanesInTheirOrderWithTheirWidthsAndTheNavigationInTheMiddle) {
    const std::vector<uint32_t> ids = {1905, 1931, 1931, 1914, 1935, 2313, 2314, 1939,
                                       2312, 1936, 1915, 1937, 1938, 2573, 2573};
    std::vector<uint32_t> seen;
    for (const auto& pane : Bar().GetPanes())
        seen.push_back(pane->id);
    EXPECT_EQ(seen, ids);
    const auto& panes = Bar().GetPanes();
    EXPECT_EQ(panes[1]->width, 84);
    for (size_t i : {2u, 4u, 5u, 8u, 9u})
        EXPECT_EQ(panes[i]->width, 22) << ids[i];
    EXPECT_EQ(panes[14]->width, 130);
    EXPECT_EQ(panes[3]->style, StatusBar::kNoBorders);
    EXPECT_EQ(panes[10]->style, StatusBar::kStretch | StatusBar::kNoBorders);
    EXPECT_EQ(panes[0]->text, "Find:");
    EXPECT_EQ(panes[0]->width, Bar().BestFit(*panes[0]));
    // Before a document the page label is empty: the gap between the previous and next buttons
    // counts whole. Spacer = W / 2 - navigation / 2 - gap - find.
    const wxRect previous = Bar().GetPaneRect(*panes[5]);
    const wxRect next = Bar().GetPaneRect(*panes[8]);
    const int gap = next.GetLeft() - previous.GetRight() - 1;
    unsigned navigation = 0;
    for (size_t i : {4u, 5u, 6u, 7u, 8u, 9u})
        navigation += static_cast<unsigned>(panes[i]->width);
    const int expected = (Bar().GetClientSize().x >> 1) - static_cast<int>(navigation / 2) - gap -
                         (panes[0]->width + panes[1]->width + panes[2]->width);
    EXPECT_EQ(panes[3]->width, std::max(0, expected));
    // With a document of twelve pages the label and the box count instead.
    Open(NumberedPdf(scratch_, "twelve", 12));
    EXPECT_EQ(PageBoxText(), "1");
    EXPECT_EQ(Bar().FindPane(1939)->text, "  of  12");
    Creator().CenterPageNavigation();
    navigation = Creator().GetNavigationWidth();
    const int half = (panes[7]->width + panes[6]->width) >> 1;
    EXPECT_EQ(panes[3]->width,
              std::max(0, (Bar().GetClientSize().x >> 1) - static_cast<int>(navigation / 2) - half -
                              Creator().GetFindWidth()));
}

TEST_F(FrameWithDocument, TheZoomMenuListsTheSeventeenPresetsAndSpanishReCaptionsTheBar) {
    StatusMenuButtonPane* zoom = Creator().GetMenuButton(2573);
    ASSERT_NE(zoom, nullptr);
    ASSERT_EQ(zoom->Items().size(), 17u);
    EXPECT_EQ(zoom->Items().front()->caption, "6400 %");
    EXPECT_EQ(zoom->Items()[10]->caption, "100 %");
    EXPECT_EQ(zoom->Items().back()->caption, "25 %");
    StatusMenuButtonPane* fit = Creator().GetMenuButton(1937);
    ASSERT_EQ(fit->Items().size(), 3u);
    EXPECT_EQ(wxStripMenuCodes(fit->LabelCaption()), "Page View");
    EXPECT_EQ(fit->Items()[0]->caption, "Fit Page");
    const int englishWidth = Bar().FindPane(1905)->width;
    const uint32_t revision = Creator().GetTextRevision();

    Localization::SetLanguage(Localization::Language::Spanish);
    frame_->OnLanguageChanged();
    EXPECT_GT(Creator().GetTextRevision(), revision);
    const wxString find = ToWxString(Localization::LoadTextCaption(1905));
    EXPECT_NE(find, "Find:");
    EXPECT_EQ(Bar().FindPane(1905)->text, find);
    EXPECT_EQ(Bar().FindPane(1905)->width, Bar().BestFit(*Bar().FindPane(1905)));
    EXPECT_EQ(fit->LabelCaption(), ToWxString(Localization::LoadTextCaption(2229)));
    EXPECT_NE(wxStripMenuCodes(fit->LabelCaption()), "Page View");
    EXPECT_EQ(fit->Items()[0]->caption, ToWxString(Localization::LoadTextCaption(2326)));
    EXPECT_EQ(zoom->Items()[10]->caption, "100 %");  // the presets keep theirs

    Localization::SetLanguage(Localization::Language::English);
    frame_->OnLanguageChanged();
    EXPECT_EQ(Bar().FindPane(1905)->text, "Find:");
    EXPECT_EQ(Bar().FindPane(1905)->width, englishWidth);
    EXPECT_EQ(wxStripMenuCodes(fit->LabelCaption()), "Page View");
}

TEST_F(FrameWithDocument, TheNavigationButtonsAndThePageBoxMoveThroughTheDocument) {
    const fs::path pdf = NumberedPdf(scratch_, "twelve", 12);
    Open(pdf);
    ASSERT_NE(view_, nullptr);
    EXPECT_FALSE(ActionOf(2313)->IsEnabled());
    EXPECT_TRUE(ActionOf(2312)->IsEnabled());
    // The next page button: page 2 on the screen, as pdftoppm draws it.
    ClickPane(2312);
    GuiTest::PumpUntil([&] { return view_->GetCentralPage() == 2; }, 10s);
    EXPECT_EQ(view_->GetCentralPage(), 2);
    EXPECT_EQ(PageBoxText(), "2");
    EXPECT_EQ(Bar().FindPane(1939)->text, "  of  12");
    // What the view shows of page 2, compared with pdftoppm's pages 1 and 2 at its size: the
    // rows below the rulers down to the page's or the window's end.
    ViewTesting::ShownPagesDrawn(*view_, *document_);
    std::shared_ptr<PageView> shown;
    for (auto page = view_->GetPageManager().FirstPageView(); page;
         page = view_->GetPageManager().NextPageView()) {
        if (page->PageIndex() == 1)
            shown = page;
    }
    ASSERT_TRUE(shown);
    const wxRect client = view_->GetScreenRect();
    const PageScreenshot::Picture shot = PageScreenshot::CaptureScreenArea(
        scratch_, client.x, client.y, client.width, client.height, "view.png");
    ASSERT_GT(shot.width, 0);
    const Math::Rectangle rect = shown->PageRectangle();
    const int pageTop = static_cast<int>(std::lround(std::min(rect.top, rect.bottom)));
    const int pageBottom = static_cast<int>(std::lround(std::max(rect.top, rect.bottom)));
    PageScreenshot::PageArea area;
    area.left = static_cast<int>(std::lround(rect.left));
    area.width = static_cast<int>(std::lround(rect.right - rect.left));
    area.top = std::max(pageTop, 40);  // below the rulers
    area.visibleHeight = std::min(pageBottom, shot.height - 20) - area.top;
    ASSERT_GT(area.visibleHeight, 100);
    const int height = static_cast<int>(std::lround(area.width * 792.0 / 612.0));
    const double two = PageScreenshot::DifferingShareAt(
        shot, area, PageScreenshot::RenderPage(scratch_, pdf, 2, area.width, height),
        area.top - pageTop);
    const double one = PageScreenshot::DifferingShareAt(
        shot, area, PageScreenshot::RenderPage(scratch_, pdf, 1, area.width, height),
        area.top - pageTop);
    EXPECT_LT(two, PageScreenshot::kTolerance * 2);
    EXPECT_LT(two, one);

    // 7 and Enter: page 7, and the focus in the view.
    TypeIntoPageBox("7");
    GuiTest::PumpUntil([&] { return view_->GetCentralPage() == 7; }, 10s);
    EXPECT_EQ(view_->GetCentralPage(), 7);
    EXPECT_EQ(PageBoxText(), "7");
    EXPECT_EQ(wxWindow::FindFocus(), view_);
    // 0, a text and 99 keep the page, and the box shows it again.
    for (const char* typed : {"0", "abc", "99"}) {
        TypeIntoPageBox(typed);
        EXPECT_EQ(view_->GetCentralPage(), 7) << typed;
        EXPECT_EQ(PageBoxText(), "7") << typed;
    }
    // Typing, then a click elsewhere: the box shows the page again.
    TypeIntoPageBox("3", false);
    EXPECT_EQ(PageBoxText(), "3");
    const wxPoint inView = view_->GetScreenRect().GetPosition() + wxPoint(100, 100);
    GuiTest::Drive([&] { GuiTest::ClickAt(inView.x, inView.y); });
    GuiTest::PumpUntil([&] { return PageBoxText() == "7"; }, 5s);
    EXPECT_EQ(PageBoxText(), "7");
    EXPECT_EQ(view_->GetCentralPage(), 7);
    // Home and End.
    ClickPane(1936);
    GuiTest::PumpUntil([&] { return view_->GetCentralPage() == 12; }, 10s);
    EXPECT_EQ(view_->GetCentralPage(), 12);
    EXPECT_FALSE(ActionOf(2312)->IsEnabled());
    EXPECT_FALSE(ActionOf(1936)->IsEnabled());
    ClickPane(1935);
    GuiTest::PumpUntil([&] { return view_->GetCentralPage() == 1; }, 10s);
    EXPECT_FALSE(ActionOf(2313)->IsEnabled());
}

TEST_F(FrameWithDocument, TheZoomMenuTheSliderAndTheFitsChangeTheView) {
    Open(NumberedPdf(scratch_, "twelve", 12));
    ActionOf(2573)->Run(Params<int>(100));
    const float width100 = view_->GetPageManager().FirstPageView()->PageRectangle().Width();
    // The zoom menu's 200 %: the eighth preset from the top, chosen with the keys.
    const wxPoint at = PaneCentre(*Creator().GetMenuButton(2573)->GetPane());
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::ClickAt(at.x, at.y);
        // The menu is up and takes the keys.
        GuiTest::SettleFromDriver();
        for (int i = 0; i < 8; ++i)
            GuiTest::Xdotool({"key", "Down"});
        GuiTest::Xdotool({"key", "Return"});
    });
    GuiTest::PumpUntil([&] { return view_->GetZoom() == 200.0f; }, 10s);
    EXPECT_FLOAT_EQ(view_->GetZoom(), 200.0f);
    EXPECT_NEAR(view_->GetPageManager().FirstPageView()->PageRectangle().Width(), 2 * width100, 2);
    EXPECT_EQ(Creator().GetMenuButton(2573)->GetPane()->text, "200%");
    EXPECT_EQ(Creator().GetZoomSlider()->GetPosition(), 508);
    // A click on the slider's track right of its thumb: a page step, the zoom of its position.
    const wxRect track = Creator().GetZoomSlider()->Slider()->GetScreenRect();
    GuiTest::Drive([&] { GuiTest::ClickAt(track.GetRight() - 2, track.y + track.height / 2); });
    GuiTest::PumpUntil([&] { return view_->GetZoom() != 200.0f; }, 10s);
    EXPECT_FLOAT_EQ(view_->GetZoom(), StatusZoomSliderPane::ZoomOfPosition(558));
    // Fit width and fit page from the page fit menu check their buttons.
    ActionOf(2327)->Run(EmptyParams());
    EXPECT_EQ(view_->GetZoomMode(), BaseDocumentView::kFitWidth);
    EXPECT_TRUE(RibbonButton(2327)->IsChecked());
    EXPECT_FALSE(RibbonButton(2326)->IsChecked());
    EXPECT_EQ(Creator().GetMenuButton(1937)->GetIconId(), 2327u);
    ActionOf(2326)->Run(EmptyParams());
    EXPECT_TRUE(RibbonButton(2326)->IsChecked());
    EXPECT_FALSE(RibbonButton(2327)->IsChecked());
    // Facing: two pages side by side.
    ActionOf(2318)->Run(EmptyParams());
    EXPECT_EQ(view_->GetViewType(), 2);
    EXPECT_TRUE(RibbonButton(2318)->IsChecked());
    auto first = view_->GetPageManager().FirstPageView();
    auto second = view_->GetPageManager().NextPageView();
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->PageRectangle().top, second->PageRectangle().top, 1.0f);
    EXPECT_LT(first->PageRectangle().right, second->PageRectangle().left);
}

// What a control of the zoom action was pushed, in order.
class PushLog : public ActionControl {
public:
    explicit PushLog(std::shared_ptr<Action> action) : action_(std::move(action)) {
        action_->ApplyStateToControl(this);
    }
    ~PushLog() override { action_->DetachControl(this); }
    void Enable() override {}
    void Disable() override {}
    void Check() override {}
    void Uncheck() override {}
    void Show() override {}
    void Hide() override {}
    void Execute() override {}
    void SetValue(const ActionParams& parameters) override {
        if (const auto* zoom = dynamic_cast<const Params<float>*>(&parameters))
            pushes.push_back("float " + std::to_string(zoom->value).substr(0, 4));
        else if (const auto* whole = dynamic_cast<const Params<int>*>(&parameters))
            pushes.push_back("int " + std::to_string(whole->value));
        else if (const auto* text = dynamic_cast<const Params<wxString>*>(&parameters))
            pushes.push_back("text " + text->value.utf8_string());
    }
    std::vector<std::string> pushes;

private:
    std::shared_ptr<Action> action_;
};

TEST_F(FrameWithDocument, TheZoomStepsAndWhatTheZoomPushes) {
    Open(NumberedPdf(scratch_, "twelve", 12));
    struct Case {
        float from;
        uint32_t command;
        float to;
        bool stillEnabled;
    };
    const Case cases[] = {
        {3200.0f, 2324, 6400.0f, false},
        {33.0f, 2325, 25.0f, false},
        {70.0f, 2324, 75.0f, true},
        {70.0f, 2325, 66.0f, true},
    };
    for (const Case& c : cases) {
        ActionOf(2573)->Run(Params<float>(c.from));
        ActionOf(c.command)->Run(EmptyParams());
        EXPECT_FLOAT_EQ(view_->GetZoom(), c.to) << c.from;
        EXPECT_EQ(ActionOf(c.command)->IsEnabled(), c.stillEnabled) << c.from;
    }
    // 74.6 pushes 74.6, 75 and "75%", in that order (every refresh the three again).
    PushLog log(ActionOf(2573));
    ActionOf(2573)->Run(Params<float>(74.6f));
    ASSERT_GE(log.pushes.size(), 3u);
    ASSERT_EQ(log.pushes.size() % 3, 0u);
    for (size_t i = 0; i < log.pushes.size(); i += 3) {
        EXPECT_EQ(log.pushes[i], "float 74.5");
        EXPECT_EQ(log.pushes[i + 1], "int 75");
        EXPECT_EQ(log.pushes[i + 2], "text 75%");
    }
    EXPECT_FALSE(ActionOf(2328)->IsChecked());
    // Exactly 100 checks Actual Size.
    ActionOf(2573)->Run(Params<int>(100));
    EXPECT_TRUE(ActionOf(2328)->IsChecked());
    // A zoom of 0 or of another type changes nothing.
    ActionOf(2573)->Run(Params<wxString>("300"));
    EXPECT_FLOAT_EQ(view_->GetZoom(), 100.0f);
}

TEST_F(FrameWithDocument, ThePageFlipReaderDisablesTheZoomFitsAndRotationsButNotTheLayouts) {
    Open(NumberedPdf(scratch_, "twelve", 12));
    view_->SetViewType(4);
    ActionRegistry::Instance().UpdateAll();
    for (uint32_t disabled : {2573u, 2326u, 2327u, 2328u, 2359u, 2360u, 2307u, 2308u, 2382u, 2383u})
        EXPECT_FALSE(ActionOf(disabled)->IsEnabled()) << disabled;
    for (uint32_t enabled : {2316u, 2317u, 2318u, 2319u, 2306u})
        EXPECT_TRUE(ActionOf(enabled)->IsEnabled()) << enabled;
}

TEST_F(FrameWithDocument, AOnePageFileDisablesThePageCommands) {
    Open(NumberedPdf(scratch_, "one", 1));
    for (uint32_t id : {1935u, 2313u, 2314u, 2312u, 1936u})
        EXPECT_FALSE(ActionOf(id)->IsEnabled()) << id;
    EXPECT_EQ(PageBoxText(), "1");
    EXPECT_EQ(Bar().FindPane(1939)->text, "  of  1");
}

TEST_F(FrameWithDocument, QuickFindShowsTheWordsPageAndAnAbsentWordSaysSo) {
    const fs::path pdf = NumberedPdf(scratch_, "twelve", 12);
    Open(pdf);
    // pdfcore find says on which page the word stands.
    const CodecInterop::ToolResult found = CodecInterop::RunTool(
        scratch_,
        {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "find", pdf.string(), "Page 9"});
    ASSERT_EQ(found.exitCode, 0) << found.err;
    ASSERT_EQ(found.out.rfind("page 9 ", 0), 0u) << found.out;
    Creator().GetFindEdit()->ChangeValue("Page 9");
    // The search button beside the box.
    const wxPoint search = PaneCentre(*Bar().FindPanes(1931).at(1));
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::ClickAt(search.x, search.y);
    });
    GuiTest::PumpUntil([&] { return view_->GetCentralPage() == 9; }, 10s);
    EXPECT_EQ(view_->GetCentralPage(), 9);
    // The hand made way for the selection tool.
    EXPECT_EQ(view_->GetEditMode(), DocumentView::kSelectText);
    // An absent word: the message, and the view stays.
    {
        GuiTest::WindowCloser closer("^Vorla PDF$");
        ActionOf(1931)->Run(Params<wxString>("Nowhere"));
        GuiTest::PumpUntil([&] { return closer.Seen() > 0; }, 10s);
        EXPECT_EQ(closer.Seen(), 1);
    }
    EXPECT_EQ(view_->GetCentralPage(), 9);
    // Each registration keeps its own text: the backward command has none yet.
    auto* next = dynamic_cast<QuickFindActionBase*>(ActionOf(1931).get());
    auto* previous = dynamic_cast<QuickFindActionBase*>(ActionOf(2677).get());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(next->GetSearchText(), u"Nowhere");
    EXPECT_TRUE(previous->GetSearchText().empty());
    ActionOf(2677)->Run(Params<wxString>("Page 4"));
    GuiTest::PumpUntil([&] { return view_->GetCentralPage() == 4; }, 10s);
    EXPECT_EQ(view_->GetCentralPage(), 4);
    EXPECT_EQ(next->GetSearchText(), u"Nowhere");
    EXPECT_EQ(previous->GetSearchText(), u"Page 4");
}

// Seven Letter pages; "kerning" stands on pages 2, 4 and 6 only.
fs::path KerningPdf(const Core::Testing::ScratchFolder& scratch) {
    return PdfFromPostScript(
        scratch, "kerning",
        "%!PS\n/Helvetica findfont 40 scalefont setfont\n1 1 7 {\n /n exch def"
        " << /PageSize [612 792] >> setpagedevice\n 72 680 moveto (Page ) show n 3 string cvs "
        "show\n"
        " n 2 mod 0 eq { 72 400 moveto (about kerning) show } if showpage\n} for\n");
}

TEST_F(FrameWithDocument, FindNextWalksEveryPageWithTheWordWrapsAndFindPreviousWalksBack) {
    const fs::path pdf = KerningPdf(scratch_);
    // The pages pdftotext reads the word on.
    std::vector<int> pages;
    for (int page = 1; page <= 7; ++page) {
        const CodecInterop::ToolResult text =
            CodecInterop::RunTool(scratch_, {"pdftotext", "-f", std::to_string(page), "-l",
                                             std::to_string(page), pdf.string(), "-"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        if (text.out.find("kerning") != std::string::npos)
            pages.push_back(page);
    }
    ASSERT_EQ(pages, (std::vector<int>{2, 4, 6}));
    Open(pdf);
    // Closes each "No matches were found" and counts them.
    GuiTest::WindowCloser closer("^Vorla PDF$");
    // The hit's page: the page of the selected text.
    const auto hitPage = [&] {
        Core::CCaret& caret = document_->GetCaret();
        return caret.HasSelection() ? caret.GetCaretPageIndex() + 1 : 0;
    };
    const auto press = [&](const std::vector<std::string>& keys) {
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            for (const std::string& key : keys)
                GuiTest::Xdotool({"key", key});
        });
    };
    const auto expectHit = [&](int page, const char* step) {
        GuiTest::PumpUntil([&] { return hitPage() == page; }, 10s);
        EXPECT_EQ(hitPage(), page) << step;
        // Scrolled to.
        EXPECT_TRUE(view_->GetPageManager().IsPageLaidOut(page - 1)) << step;
    };
    // Typed into the find box, then Return, as a user does.
    const wxPoint box = PaneCentre(*Bar().FindPanes(1931).at(0));
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::ClickAt(box.x, box.y);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"type", "--delay", "40", "kerning"});
        GuiTest::Xdotool({"key", "Return"});
    });
    expectHit(pages[0], "Return");
    press({"F3"});
    expectHit(pages[1], "F3");
    // The button beside the box.
    const wxPoint button = PaneCentre(*Bar().FindPanes(1931).at(1));
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::ClickAt(button.x, button.y);
    });
    expectHit(pages[2], "the find button");
    EXPECT_EQ(closer.Seen(), 0);
    // Round the document from page 1 the cycle ends: it says so once, then wraps to the first.
    press({"F3"});
    GuiTest::PumpUntil([&] { return closer.Seen() > 0; }, 10s);
    EXPECT_EQ(closer.Seen(), 1);
    press({"F3"});
    expectHit(pages[0], "wrapped");
    press({"F3"});
    expectHit(pages[1], "after the wrap");
    // Elsewhere in the document the find goes on from the page shown.
    ASSERT_TRUE(view_->GoToPage(7));
    GuiTest::PumpUntil([&] { return view_->GetCentralPage() == 7; }, 10s);
    // The first-page button of the bar.
    ClickPane(1935);
    GuiTest::PumpUntil([&] { return view_->GetCentralPage() == 1; }, 10s);
    press({"F3"});
    expectHit(pages[0], "after the first page");
    ASSERT_TRUE(view_->GoToPage(7));
    GuiTest::PumpUntil([&] { return view_->GetCentralPage() == 7; }, 10s);
    press({"shift+F3"});
    expectHit(pages[2], "Shift+F3 from the last page");
    press({"shift+F3"});
    expectHit(pages[1], "Shift+F3 again");
    press({"shift+F3"});
    expectHit(pages[0], "Shift+F3 a third time");
    EXPECT_EQ(closer.Seen(), 1);
}

// Where pdftotext reads each "needle" of the file: its page and the bottom of its line in page
// points, in pdftotext's reading order.
std::vector<std::pair<int, int>> PopplerNeedles(const Core::Testing::ScratchFolder& scratch,
                                                const fs::path& pdf) {
    const CodecInterop::ToolResult words =
        CodecInterop::RunTool(scratch, {"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_EQ(words.exitCode, 0) << words.err;
    std::vector<std::pair<int, int>> needles;
    int page = 0;
    std::istringstream lines(words.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<page ") != std::string::npos)
            ++page;
        const size_t yMax = line.find("yMax=\"");
        if (line.find(">needle<") != std::string::npos && yMax != std::string::npos)
            needles.emplace_back(
                page, static_cast<int>(std::lround(792.0 - std::stod(line.substr(yMax + 6)))));
    }
    return needles;
}

// The selected hit: its page from 1 and the bottom of its glyphs in page points.
std::pair<int, int> SelectedHit(Core::Document& document) {
    Core::CCaret& caret = document.GetCaret();
    if (!caret.HasSelection())
        return {0, 0};
    const auto [first, last] = caret.GetSelectionRange();
    Math::Rectangle box;
    for (Core::TextWalker at(first); !at.IsEnd() && !at.IsAt(last); at.NextSymbol())
        box.Unite(
            at.GetTextBlock().GetCorners(at.GetSymbol().GetGlyphBox()).GetBoundingRectangle());
    return {first.GetPageIndex() + 1, static_cast<int>(std::lround(std::min(box.top, box.bottom)))};
}

TEST_F(FrameWithDocument, FindNextVisitsEachShownHitOfALayeredFileOnceInReadingOrder) {
    // Four stacked copies of a line and other lines in layers that the file turns off.
    const fs::path pdf = scratch_ / "layers.pdf";
    const CodecInterop::ToolResult made = CodecInterop::RunTool(
        scratch_,
        {"/usr/bin/python3",
         std::string(VORLA_SOURCE_DIR) + "/tests/view/optional_content_pages.py", pdf.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::vector<std::pair<int, int>> expected = PopplerNeedles(scratch_, pdf);
    ASSERT_EQ(expected.size(), 8u);
    Open(pdf);
    GuiTest::WindowCloser closer("^Vorla PDF$");
    const wxPoint box = PaneCentre(*Bar().FindPanes(1931).at(0));
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::ClickAt(box.x, box.y);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"type", "--delay", "40", "needle"});
        GuiTest::Xdotool({"key", "Return"});
    });
    std::vector<std::pair<int, int>> seen;
    for (size_t press = 0; press < expected.size(); ++press) {
        if (press > 0) {
            const std::pair<int, int> before = SelectedHit(*document_);
            GuiTest::Drive([&] {
                GuiTest::Activate(window_);
                GuiTest::Xdotool({"key", "F3"});
            });
            GuiTest::PumpUntil([&] { return SelectedHit(*document_) != before; }, 10s);
        } else {
            GuiTest::PumpUntil([&] { return SelectedHit(*document_).first != 0; }, 10s);
        }
        seen.push_back(SelectedHit(*document_));
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        EXPECT_NEAR(seen[i].second, expected[i].second, 6) << i;
    }
    // Every hit seen: the next press says the cycle came round, the one after starts again.
    EXPECT_EQ(closer.Seen(), 0);
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        GuiTest::Xdotool({"key", "F3"});
    });
    GuiTest::PumpUntil([&] { return closer.Seen() > 0; }, 10s);
    EXPECT_EQ(closer.Seen(), 1);
}

TEST_F(FrameWithDocument, TheStatusBarKeepsItsWidthsThroughManyPageChanges) {
    Open(NumberedPdf(scratch_, "many", 150));
    // From page 100 on the count and the box hold three digits, as they will at the end.
    ASSERT_TRUE(view_->GoToPage(100));
    GuiTest::PumpUntil([&] { return PageBoxText() == "100"; }, 10s);
    GuiTest::Settle();
    const auto widths = [&] {
        std::vector<int> all;
        for (const auto& pane : Bar().GetPanes())
            all.push_back(Bar().GetPaneRect(*pane).GetWidth());
        return all;
    };
    const std::vector<int> before = widths();
    const wxRect zoomBefore = Bar().GetPaneRect(*Bar().FindPanes(2573).back());
    // Page Down, 49 times, as a user presses it.
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        for (int i = 0; i < 49; ++i)
            GuiTest::Xdotool({"key", "Next"});
    });
    GuiTest::PumpUntil([&] { return PageBoxText() == "149"; }, 30s);
    ASSERT_EQ(PageBoxText(), "149");
    GuiTest::Settle();
    EXPECT_EQ(widths(), before);
    const wxRect zoomAfter = Bar().GetPaneRect(*Bar().FindPanes(2573).back());
    EXPECT_EQ(zoomAfter, zoomBefore);
    EXPECT_LE(zoomAfter.GetRight(), Bar().GetClientSize().x);
}

// Whether a note's pop-up window is on the screen.
bool NoteWindowShown() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (dynamic_cast<MarkupDialogWindow*>(window) != nullptr && window->IsShown())
            return true;
    }
    return false;
}

TEST_F(FrameWithDocument, ANotesPopupGoesWithItsDocumentsTabAndComesBackWithIt) {
    // A note whose pop-up the file keeps open, written by Ghostscript.
    const std::string ps =
        "%!PS\n<< /PageSize [612 792] >> setpagedevice\n"
        "[ /_objdef {pop1} /type /dict /OBJ pdfmark\n"
        "[ /Rect [72 700 92 720] /Contents (A note) /T (Anna) /Subtype /Text /Popup {pop1} "
        "/_objdef {note1} /ANN pdfmark\n"
        "[ {pop1} << /Type /Annot /Subtype /Popup /Rect [100 560 300 700] /Open true "
        "/Parent {note1} >> /PUT pdfmark\nshowpage\n";
    Open(PdfFromPostScript(scratch_, "note", ps));
    ASSERT_TRUE(GuiTest::PumpUntil(NoteWindowShown, 20s));

    // Another document in a tab of its own.
    SecondTab other;
    OpenSecondTab(NumberedPdf(scratch_, "other", 2), other);
    wxAuiNotebook* tabs = frame_->GetTabWorkspace();
    tabs->SetSelection(1);
    GuiTest::PumpUntil([&] { return !NoteWindowShown(); }, 10s);
    EXPECT_FALSE(NoteWindowShown());

    tabs->SetSelection(0);
    EXPECT_TRUE(GuiTest::PumpUntil(NoteWindowShown, 10s));
}

TEST_F(FrameWithDocument, AnotherDocumentsTabSwapsTheDocumentPanesTheProgramWideOnesStay) {
    Open(NumberedPdf(scratch_, "first", 2));
    PaneManager& panes = PaneManager::Instance();
    wxWindow* firstTree = panes.GetAttachedWindow(PaneId::Bookmarks);
    wxWindow* firstPreview = panes.GetAttachedWindow(PaneId::PagePreview);
    ASSERT_NE(firstTree, nullptr);
    ASSERT_NE(firstPreview, nullptr);
    EXPECT_EQ(firstTree, controller_->GetBookmarksPaneView()->GetTree());
    EXPECT_EQ(firstPreview, controller_->GetPagesPreview()->GetWindow());
    wxWindow* search = panes.GetAttachedWindow(PaneId::Search);
    ASSERT_NE(search, nullptr);

    // A second document in a tab of its own, made active.
    SecondTab second;
    OpenSecondTab(NumberedPdf(scratch_, "second", 3), second);
    DocumentView* view = second.view;
    const std::shared_ptr<DocumentController>& controller = second.controller;
    wxAuiNotebook* tabs = frame_->GetTabWorkspace();

    EXPECT_EQ(panes.GetAttachedWindow(PaneId::Bookmarks),
              controller->GetBookmarksPaneView()->GetTree());
    EXPECT_EQ(panes.GetAttachedWindow(PaneId::PagePreview),
              controller->GetPagesPreview()->GetWindow());
    EXPECT_NE(panes.GetAttachedWindow(PaneId::Bookmarks), firstTree);
    // The first document's views wait hidden on the frame; the search pane keeps its view.
    EXPECT_EQ(firstTree->GetParent(), frame_.get());
    EXPECT_FALSE(firstTree->IsShown());
    EXPECT_EQ(firstPreview->GetParent(), frame_.get());
    EXPECT_EQ(panes.GetAttachedWindow(PaneId::Search), search);
    // The other document panes were given that document's views.
    EXPECT_EQ(controller->GetPaneViewCount(), 7u);

    tabs->SetSelection(0);
    GuiTest::PumpUntil([&] { return panes.GetAttachedWindow(PaneId::Bookmarks) == firstTree; });
    EXPECT_EQ(panes.GetAttachedWindow(PaneId::Bookmarks), firstTree);
    EXPECT_EQ(panes.GetAttachedWindow(PaneId::PagePreview), firstPreview);
    EXPECT_EQ(panes.GetAttachedWindow(PaneId::Search), search);
}

TEST_F(FrameWithDocument, FindBookmarksAndPagePreviewTogglePanesFiveSixAndSeven) {
    Open(NumberedPdf(scratch_, "twelve", 12));
    for (const auto& [command, pane] :
         std::vector<std::pair<uint32_t, int>>{{57636, 5}, {2407, 6}, {2598, 7}}) {
        const bool before = PaneManager::Instance().IsPaneVisible(pane);
        ActionOf(command)->Run(EmptyParams());
        EXPECT_NE(PaneManager::Instance().IsPaneVisible(pane), before) << command;
        ActionOf(command)->Run(EmptyParams());
        EXPECT_EQ(PaneManager::Instance().IsPaneVisible(pane), before) << command;
    }
}

TEST_F(FrameWithDocument, ExactlyTheCurrentToolIsChecked) {
    Open(NumberedPdf(scratch_, "twelve", 12));
    const uint32_t tools[] = {2306, 2307, 2308, 2382, 2383};
    for (uint32_t chosen : {2307u, 2382u, 2383u, 2306u, 2308u}) {
        ActionOf(chosen)->Run(EmptyParams());
        for (uint32_t tool : tools)
            EXPECT_EQ(ActionOf(tool)->IsChecked(), tool == chosen) << chosen << " " << tool;
    }
    // Edit is on Edit & Insert.
    EXPECT_EQ(RibbonBuilder::Instance().GetRibbon()->GetSelectedTabId(), 2203u);
    // Hidden comments disable the shape tools and their commands.
    view_->SetCommentsHidden(true);
    ActionRegistry::Instance().UpdateAll();
    for (uint32_t id : {2382u, 2383u, 2632u, 2633u, 2634u, 2635u})
        EXPECT_FALSE(ActionOf(id)->IsEnabled()) << id;
    view_->SetCommentsHidden(false);
    ActionRegistry::Instance().UpdateAll();
    EXPECT_TRUE(ActionOf(2382)->IsEnabled());
    // Delete Rectangle without a shape lays the pages out again and changes nothing else.
    const uint64_t refreshes = view_->GetRefreshCount();
    const int32_t mode = view_->GetEditMode();
    ActionOf(2633)->Run(EmptyParams());
    EXPECT_EQ(view_->GetRefreshCount(), refreshes + 1);
    EXPECT_EQ(view_->GetEditMode(), mode);
}

TEST_F(FrameWithDocument, AFileThatRefusesCommentsShowsTheRefusalAndKeepsTheMode) {
    const fs::path plain = NumberedPdf(scratch_, "plain", 2);
    const fs::path locked = scratch_ / "locked.pdf";
    const CodecInterop::ToolResult qpdf =
        CodecInterop::RunTool(scratch_, {"qpdf", "--encrypt", "u", "o", "256", "--annotate=n", "--",
                                         plain.string(), locked.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    // The user password opens it; the owner's is not known.
    PDFDocument::Services services = PDFDocument::GetServices();
    PDFDocument::GetServices().askPassword =
        [](const std::u16string&) -> std::optional<std::u16string> { return u"u"; };
    Open(locked);
    PDFDocument::SetServices(services);
    ASSERT_NE(view_, nullptr);
    const int32_t mode = view_->GetEditMode();
    // The guard's refusal, as its dialog would show it.
    static int refusals;
    static uint32_t refusedText;
    refusals = 0;
    DocumentPermissions::SetReporter([](uint32_t text) {
        ++refusals;
        refusedText = text;
        return false;
    });
    ActionOf(2382)->Run(EmptyParams());
    DocumentPermissions::SetReporter(nullptr);
    EXPECT_EQ(refusedText, DocumentPermissions::RefusalText(23));
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(view_->GetEditMode(), mode);
    EXPECT_FALSE(ActionOf(2382)->IsChecked());
}

}  // namespace
