// The page commands of the Edit & Insert tab over a real document in the real main frame: the
// size and margin galleries chosen with the mouse, the page dialogs scripted, and the files the
// document saves read by pdfinfo and pdftotext.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/page_dialogs.h"
#include "app/dialogs/edit_fields/page_range_edit.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/ribbon_mouse_driver.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/search_result.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using ShellTesting::LetterThreePages;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

constexpr uint32_t kInsert = 2375;
constexpr uint32_t kMove = 2376;
constexpr uint32_t kDelete = 2377;
constexpr uint32_t kRotate = 2401;
constexpr uint32_t kBackground = 2576;
constexpr uint32_t kSizeChange = 2601;
constexpr uint32_t kSizeSetup = 2602;
constexpr uint32_t kMarginChange = 2604;
constexpr uint32_t kMarginSetup = 2605;
constexpr uint32_t kNumbers = 2612;
constexpr uint32_t kPageCommands[] = {kInsert,      kMove,       kDelete,    kRotate,
                                      kBackground,  kSizeChange, kSizeSetup, kMarginChange,
                                      kMarginSetup, kNumbers};

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

std::vector<std::string> PageSizes(const fs::path& file) {
    return ViewTesting::PdfInfoOfPages(file, "size");
}

std::vector<std::string> PageRotations(const fs::path& file) {
    return ViewTesting::PdfInfoOfPages(file, "rot");
}

using ViewTesting::PageTexts;

// A blocking search: it stays running until released.
class HeldSearch : public Core::SearchTextProgress {
public:
    void OnStart() override { release_.get_future().wait(); }
    void OnPage(int32_t) override {}
    void OnFound(const std::shared_ptr<Core::SearchResult>&) override {}
    void OnFinish() override {}
    void Release() { release_.set_value(); }

private:
    std::promise<void> release_;
};

class PageCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 700));
        GetMainFrame()->Show();
        // The frame's own window: the frame of an earlier test may still carry the name.
        window_ = GuiTest::OwnWindow(*GetMainFrame(), 15s);
    }
    void TearDown() override {
        PageDialog::SetAnswerer(nullptr);
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    // Opens a copy of the file in the frame and waits until its view is the active one.
    DocumentView* Open(const fs::path& file, const std::string& name) {
        const fs::path copy = scratch_ / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        controller_ = TheApp().OpenDocument(copy.string());
        if (!controller_)
            return nullptr;
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        ActionRegistry::Instance().UpdateAll();
        return view;
    }
    PDFDocument& Document() { return *controller_->GetDocument(); }
    // Each page dialog by its name: the answer sets its values and gives OK.
    void Answer(std::map<std::u16string, std::function<void(PageDialog&)>> answers) {
        answers_ = std::move(answers);
        PageDialog::SetAnswerer([this](PageDialog& dialog) {
            asked_.push_back(dialog.GetName());
            const auto answer = answers_.find(dialog.GetName());
            if (answer == answers_.end())
                return 2;
            answer->second(dialog);
            return 1;
        });
    }
    void Run(uint32_t command) { ActionRegistry::Instance().ExecuteAction(command); }
    // The document as it stands, written beside the test without changing it.
    fs::path Snapshot(const std::string& name) {
        const fs::path path = scratch_ / name;
        EXPECT_TRUE(controller_->Save(path, true));
        return path;
    }
    void Undo() {
        Document().Undo();
        ActionRegistry::Instance().UpdateAll();
    }
    bool Enabled(uint32_t command) {
        return ActionRegistry::Instance().GetAction(command)->IsEnabled();
    }

    ScratchFolder scratch_;
    std::string window_;
    std::shared_ptr<DocumentController> controller_;
    std::map<std::u16string, std::function<void(PageDialog&)>> answers_;
    std::vector<std::u16string> asked_;
};

TEST_F(PageCommands, TheSizeGalleryGivesTheActivePageA5AndUndoBringsLetterBack) {
    const fs::path three = LetterThreePages(scratch_);
    ASSERT_EQ(PageSizes(three), std::vector<std::string>(3, "612 x 792"));
    for (const bool undo : {false, true}) {
        DocumentView* view = Open(three, undo ? "undone.pdf" : "letters.pdf");
        ASSERT_NE(view, nullptr);
        view->GoToPage(2);
        ASSERT_TRUE(GuiTest::PumpUntilEqual([&] { return view->GetCurrentPage(); }, 2));
        // Page 2 holds text: the size change asks first, and Yes (the focused first button,
        // pressed with the space bar) lets it go on.
        std::thread answer([] {
            const std::string question = GuiTest::WaitForWindow("^Vorla PDF$", 15s);
            if (!question.empty()) {
                GuiTest::SettleFromDriver();
                GuiTest::Key(question, "space");
            }
        });
        if (!undo) {
            PDFRibbonBar* ribbon = RibbonBuilder::Instance().GetRibbon();
            RibbonMouse::ClickTab(ribbon, window_, 2203);
            RibbonMouse::MakeRoomForPages();
            GalleryPopup* popup = RibbonMouse::DropDown(kSizeChange);
            ASSERT_NE(popup, nullptr);
            // Letter, Tabloid, Executive, A3, A4, then A5.
            ASSERT_TRUE(RibbonMouse::Choose(popup, 5));
        } else {
            // What the gallery's A5 runs, as the first round showed.
            ActionRegistry::Instance().ExecuteActionWithParams(kSizeChange, Params<int>(10));
        }
        GuiTest::PumpUntil([&] { return Document().IsModified(); }, 20s);
        answer.join();
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return Document().IsModified(); }, 5s));
        if (undo)
            Undo();
        GuiTest::Drive([&] { GuiTest::Key(window_, "ctrl+s"); });
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return !Document().IsModified(); }, 10s));
        const fs::path saved = Document().GetPathName();
        // A5 is 148 x 210 mm.
        const std::vector<std::string> expected =
            undo ? std::vector<std::string>(3, "612 x 792")
                 : std::vector<std::string>{"612 x 792", "420 x 595", "612 x 792"};
        EXPECT_EQ(PageSizes(saved), expected) << (undo ? "undone" : "changed");
        // The box keeps its origin: the line near the top of the Letter page lies above A5.
        EXPECT_EQ(PageTexts(saved), (std::vector<std::string>{"One", undo ? "Two" : "", "Three"}));
        // The second round works on a copy in a tab of its own.
    }
}

TEST_F(PageCommands, TheNarrowMarginMovesTheActivePagesNumberHalfAnInchInFromTheEdge) {
    // Each page's number stands 10 points from the left edge.
    DocumentView* view = Open(
        ViewTesting::MakePdf("pages-three-left", ViewTesting::Letters(3),
                             "/origmoveto /moveto load def /moveto { exch pop 10 exch origmoveto } "
                             "bind def"),
        "m.pdf");
    ASSERT_NE(view, nullptr);
    view->GoToPage(2);
    ASSERT_TRUE(GuiTest::PumpUntilEqual([&] { return view->GetCurrentPage(); }, 2));
    RibbonMouse::ClickTab(RibbonBuilder::Instance().GetRibbon(), window_, 2203);
    RibbonMouse::MakeRoomForPages();
    GalleryPopup* popup = RibbonMouse::DropDown(kMarginChange);
    ASSERT_NE(popup, nullptr);
    // Normal, then Narrow.
    ASSERT_TRUE(RibbonMouse::Choose(popup, 1));
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Document().IsModified(); }, 5s));
    EXPECT_EQ(Document().GetUndoHistory().GetCount(), 1u);
    const Core::Testing::ScratchFolder saved;
    const fs::path copy = saved / "narrow.pdf";
    SaveContext context;
    ASSERT_EQ(Document().SaveCopy(copy, false, false, context, {}), Core::kSaved);
    // The left edge of each page's word, as poppler reads it.
    const std::string bbox =
        CodecInterop::RunTool(saved, {"pdftotext", "-bbox", copy.string(), "-"}).out;
    std::vector<double> lefts;
    const std::regex word("<word xMin=\"([0-9.]+)\"");
    for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word);
         it != std::sregex_iterator(); ++it)
        lefts.push_back(std::stod((*it)[1].str()));
    ASSERT_EQ(lefts.size(), 3u) << bbox;
    EXPECT_NEAR(lefts[0], 10.0, 0.5);
    EXPECT_NEAR(lefts[1], 36.0, 0.5);
    EXPECT_NEAR(lefts[2], 10.0, 0.5);
}

TEST_F(PageCommands, DeleteMoveAndRotateChangeTheSavedFileAndEachUndoesInOneStep) {
    const fs::path five = ViewTesting::MakePdf("pages-five", ViewTesting::Letters(5));
    DocumentView* view = Open(five, "five.pdf");
    ASSERT_NE(view, nullptr);
    int32_t startAngle = -1;
    Answer({{u"DeletePagesDialog",
             [](PageDialog& d) {
                 d.SetPageList({1, 2});
             }},
            {u"RelocatePagesDialog",
             [](PageDialog& d) {
                 d.SetPageList({4});
                 static_cast<RelocatePagesDialog&>(d).SetTarget(-1);
             }},
            {u"RotatePagesDialog", [&](PageDialog& d) {
                 auto& rotate = static_cast<RotatePagesDialog&>(d);
                 startAngle = rotate.GetAngle();
                 rotate.SetPageList({1});
                 rotate.SetAngle(90);
             }}});
    const std::vector<std::string> original = {"1", "2", "3", "4", "5"};
    struct Case {
        uint32_t command;
        std::vector<std::string> texts;
        bool managersActive;
    };
    const Case cases[] = {
        {kDelete, {"1", "4", "5"}, true},
        {kMove, {"5", "1", "2", "3", "4"}, true},
        {kRotate, original, false},
    };
    for (const Case& c : cases) {
        const int32_t step = Document().GetUndoHistory().GetPosition();
        view->SetAnnotationManagersActive(!c.managersActive);
        Run(c.command);
        EXPECT_EQ(Document().GetUndoHistory().GetPosition(), step + 1) << c.command;
        EXPECT_TRUE(Document().IsModified());
        EXPECT_EQ(view->AreAnnotationManagersActive(), c.managersActive) << c.command;
        EXPECT_EQ(PageTexts(Snapshot("changed.pdf")), c.texts) << c.command;
        Undo();
        EXPECT_EQ(PageTexts(Snapshot("undone.pdf")), original) << c.command;
    }
    EXPECT_EQ(startAngle, 0);
    EXPECT_EQ(PageRotations(Snapshot("undone.pdf")), std::vector<std::string>(5, "0"));

    // Both changes, then Save as the user does it.
    Run(kMove);
    Run(kRotate);
    GuiTest::Drive([&] { GuiTest::Key(window_, "ctrl+s"); });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !Document().IsModified(); }, 10s));
    const fs::path saved = Document().GetPathName();
    EXPECT_EQ(PageTexts(saved), (std::vector<std::string>{"5", "1", "2", "3", "4"}));
    EXPECT_EQ(PageRotations(saved), (std::vector<std::string>{"0", "90", "0", "0", "0"}));
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", saved.string()}).exitCode, 0);
}

TEST_F(PageCommands, TheBackgroundCommandColoursTheChosenPagesBehindTheirTextInOneStep) {
    DocumentView* view = Open(ViewTesting::MakePdf("pages-five", ViewTesting::Letters(5)), "b.pdf");
    ASSERT_NE(view, nullptr);
    // Pages 2 and 4; a colour reference of red 0xC0, green 0x80, blue 0x20.
    Answer({{u"PageBackgroundDialog", [](PageDialog& d) {
                 d.SetPageList({1, 3});
                 static_cast<PageBackgroundDialog&>(d).SetBackground(0x2080C0);
             }}});
    Run(kBackground);
    EXPECT_EQ(Document().GetUndoHistory().GetCount(), 1u);
    EXPECT_TRUE(Document().IsModified());
    // The top-left pixel of each page as poppler draws it at 9 dpi.
    const auto corners = [&](const fs::path& pdf) {
        std::vector<std::string> pixels;
        for (int page = 1; page <= 5; ++page) {
            const std::string prefix = (scratch_ / ("corner" + std::to_string(page))).string();
            Platform::RunProgram({"pdftoppm", "-r", "9", "-f", std::to_string(page), "-l",
                                  std::to_string(page), "-singlefile", pdf.string(), prefix});
            pixels.push_back(Platform::RunProgram({"convert", prefix + ".ppm", "-format",
                                                   "%[pixel:p{2,2}]", "info:"})
                                 .output);
        }
        return pixels;
    };
    const std::string white = "srgb(255,255,255)";
    const std::string colour = "srgb(192,128,32)";
    const fs::path coloured = Snapshot("coloured.pdf");
    EXPECT_EQ(corners(coloured), (std::vector<std::string>{white, colour, white, colour, white}));
    // The text stands over the colour.
    EXPECT_EQ(PageTexts(coloured), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    Undo();
    EXPECT_EQ(corners(Snapshot("plain.pdf")), std::vector<std::string>(5, white));
}

TEST_F(PageCommands, ACancelledDialogChangesNothingAndTheDialogsGetTheActivePage) {
    DocumentView* view =
        Open(ViewTesting::MakePdf("pages-three", ViewTesting::Letters(3)), "c.pdf");
    ASSERT_NE(view, nullptr);
    view->GoToPage(3);
    ASSERT_TRUE(GuiTest::PumpUntilEqual([&] { return view->GetCurrentPage(); }, 3));
    std::vector<std::pair<int32_t, int32_t>> seen;
    PageDialog::SetAnswerer([&](PageDialog& dialog) {
        seen.emplace_back(dialog.GetPageCount(), dialog.GetCurrentPage());
        return 2;
    });
    for (const uint32_t command :
         {kInsert, kMove, kDelete, kRotate, kBackground, kSizeSetup, kMarginSetup, kNumbers})
        Run(command);
    const std::vector<std::pair<int32_t, int32_t>> expected(8, {3, 2});
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(Document().GetUndoHistory().GetCount(), 0u);
    // A paper or preset that is not in the tables changes nothing either.
    ActionRegistry::Instance().ExecuteActionWithParams(kSizeChange, Params<int>(500));
    ActionRegistry::Instance().ExecuteActionWithParams(kMarginChange, Params<int>(2375));
    ActionRegistry::Instance().ExecuteActionWithParams(kSizeChange, Params<unsigned>(8));
    EXPECT_FALSE(Document().IsModified());
}

TEST_F(PageCommands, NoPageCommandInThePageFlipLayoutOrWithTheCropOrClippingTool) {
    DocumentView* view =
        Open(ViewTesting::MakePdf("pages-three", ViewTesting::Letters(3)), "d.pdf");
    ASSERT_NE(view, nullptr);
    ActionRegistry& registry = ActionRegistry::Instance();
    for (const uint32_t command : kPageCommands)
        EXPECT_TRUE(Enabled(command)) << command;
    const struct {
        const char* name;
        std::function<void()> enter;
        std::function<void()> leave;
    } states[] = {
        {"page flip", [&] { view->SetViewType(4); }, [&] { view->SetViewType(1); }},
        {"crop", [&] { view->SetEditMode(20); }, [&] { view->SetEditMode(0); }},
        {"clipping", [&] { view->SetEditMode(18); }, [&] { view->SetEditMode(0); }},
    };
    for (const auto& state : states) {
        state.enter();
        registry.UpdateAll();
        for (const uint32_t command : kPageCommands)
            EXPECT_FALSE(Enabled(command)) << state.name << " " << command;
        state.leave();
        registry.UpdateAll();
        for (const uint32_t command : kPageCommands)
            EXPECT_TRUE(Enabled(command)) << state.name << " " << command;
    }

    // Numbering waits while the caret holds a search; the others do not.
    HeldSearch search;
    ASSERT_TRUE(Document().GetCaret().StartSearch(u"1", false, &search));
    registry.UpdateAll();
    EXPECT_FALSE(Enabled(kNumbers));
    EXPECT_TRUE(Enabled(kRotate));
    search.Release();
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !Document().GetCaret().IsSearching(); }, 10s));
    registry.UpdateAll();
    EXPECT_TRUE(Enabled(kNumbers));

    TheApp().CloseEverythingForTesting();
    controller_.reset();
    registry.UpdateAll();
    for (const uint32_t command : kPageCommands)
        EXPECT_FALSE(Enabled(command)) << "no document, " << command;
}

TEST_F(PageCommands, InsertedBlankPagesTakeTheA4SizeAndLeaveTheAnnotationManagersActive) {
    const fs::path a4 =
        ViewTesting::MakePdf("pages-a4", std::vector<ViewTesting::PageSpec>(2, {595.0f, 842.0f}));
    DocumentView* view = Open(a4, "a4.pdf");
    ASSERT_NE(view, nullptr);
    // Three blank pages of the Letter template before the first page.
    const std::shared_ptr<PDFDocument> blank =
        InsertPagesDialog::OpenSource(DocumentHelpers::GetEmptyTemplatePath());
    ASSERT_NE(blank, nullptr);
    Answer({{u"InsertPagesDialog", [&](PageDialog& d) {
                 static_cast<InsertPagesDialog&>(d).SetInsertion(blank, {0, 0, 0}, -1, true);
             }}});
    view->SetAnnotationManagersActive(false);
    Run(kInsert);
    EXPECT_EQ(Document().GetPageCount(), 5);
    EXPECT_TRUE(view->AreAnnotationManagersActive());
    EXPECT_EQ(Document().GetUndoHistory().GetCount(), 1u);
    const fs::path saved = Snapshot("inserted.pdf");
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", saved.string()}).exitCode, 0);
    EXPECT_EQ(PageSizes(saved), std::vector<std::string>(5, "595 x 842"));
    EXPECT_EQ(PageTexts(saved), (std::vector<std::string>{"", "", "", "1", "2"}));
    Undo();
    EXPECT_EQ(Document().GetPageCount(), 2);
}

// The insert command as a user drives it: the ribbon's Insert button, its dialog clicked and
// typed into, the file chosen in the file dialog, then Ctrl+S and Ctrl+Z.
class InsertPagesCommand : public PageCommands {
protected:
    // Five Letter pages reading "P1" to "P5" and three reading "S1" to "S3", of Ghostscript's.
    static fs::path Lettered(const std::string& name, const std::string& letter, size_t count,
                             const std::vector<std::string>& qpdf = {}) {
        return ViewTesting::MakePdf(
            name, ViewTesting::Letters(count),
            "/origshow /show load def /show { (" + letter + ") origshow origshow } bind def", qpdf);
    }
    // The open insert dialog, none while there is none.
    static InsertPagesDialog* Shown() {
        for (wxWindow* top : wxTopLevelWindows) {
            if (auto* dialog = dynamic_cast<InsertPagesDialog*>(top); dialog && dialog->IsShown())
                return dialog;
        }
        return nullptr;
    }
    // From the driver: the middle of the dialog's control on the screen.
    static wxPoint Centre(int id) {
        return GuiTest::OnGuiThread([id] {
            InsertPagesDialog* dialog = Shown();
            wxWindow* control = dialog != nullptr ? dialog->FindWindow(id) : nullptr;
            if (control == nullptr)
                return wxPoint();
            const wxRect r = control->GetScreenRect();
            return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
        });
    }
    static void ClickControl(int id) {
        const wxPoint at = Centre(id);
        GuiTest::ClickAt(at.x, at.y);
        GuiTest::SettleFromDriver();
    }
    // From the driver: asks the open dialog on the GUI thread.
    template <typename T>
    static T Ask(const std::function<T(InsertPagesDialog&)>& question, T none) {
        T answer = none;
        GuiTest::RunOnGuiThread([&] {
            if (InsertPagesDialog* dialog = Shown())
                answer = question(*dialog);
        });
        return answer;
    }
    // Browse, and the path typed into the file dialog's location entry. xdotool's search does
    // not find the chooser by its title, which ends in an ellipsis: the active window's name
    // tells when it is there, and the keys go to it.
    static void ChooseFile(const fs::path& path) {
        ClickControl(InsertPagesDialog::kBrowse);
        ASSERT_TRUE(GuiTest::WaitUntil(
            [] {
                return GuiTest::Xdotool({"getactivewindow", "getwindowname"})
                    .starts_with("Choose the document");
            },
            15s));
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"key", "ctrl+l"});
        GuiTest::Xdotool({"type", "--delay", "20", path.string()});
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"key", "Return"});
    }
    // Clicks the field and replaces its text by typing.
    static void TypeInto(int id, const std::string& text) {
        ClickControl(id);
        GuiTest::Xdotool({"key", "ctrl+a"});
        GuiTest::Xdotool({"type", "--delay", "30", text});
        GuiTest::SettleFromDriver();
    }
    // Runs the ribbon's Insert with the driver in its dialog; the driver gets the dialog's
    // window and ends it. The wait for the dialog starts with the click on Insert (on a loaded
    // machine the ribbon's tab may take its own clicks again first), and a click that brought no
    // dialog (the window manager moved the window under it) is given again.
    void Insert(const std::function<void(const std::string& window)>& driver) {
        std::atomic<bool> clicked{false};
        std::atomic<bool> abandoned{false};
        std::atomic<bool> shown{false};
        GuiTest::DriverThread thread([&] {
            GuiTest::WaitUntil([&] { return clicked || abandoned; }, 180s);
            if (abandoned)
                return;
            const std::string window = GuiTest::WaitForWindow("^Insert$", 60s);
            if (window.empty()) {
                ADD_FAILURE() << "no insert dialog";
                GuiTest::EndAllModal();
                return;
            }
            shown = true;
            GuiTest::Activate(window);
            GuiTest::SettleFromDriver();
            driver(window);
        });
        // An assertion that ends the set-up early lets the driver go before the thread is joined.
        struct Abandon {
            std::atomic<bool>& flag;
            ~Abandon() { flag = true; }
        } abandon{abandoned};
        // A click right after the document opened can go astray: the tab is clicked again.
        PDFRibbonBar* ribbon = RibbonBuilder::Instance().GetRibbon();
        for (int attempt = 0; attempt < 3 && ribbon->GetSelectedTabId() != 2203; ++attempt)
            RibbonMouse::ClickTab(ribbon, window_, 2203);
        ASSERT_EQ(ribbon->GetSelectedTabId(), 2203u);
        RibbonMouse::MakeRoomForPages();
        const auto* button = dynamic_cast<ButtonBarControl*>(ShellTesting::RibbonButton(kInsert));
        ASSERT_NE(button, nullptr);
        wxRibbonButtonBar* bar = button->GetBar()->window;
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return bar->IsShownOnScreen() && Enabled(kInsert); }));
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            const wxRect rect = bar->GetItemRect(static_cast<int>(kInsert));
            const wxPoint at = bar->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
            // The click's dialog runs its modal loop inside the GUI thread's wait for this driver.
            GuiTest::Drive([&] {
                GuiTest::Activate(window_);
                GuiTest::ClickAt(at.x, at.y);
                clicked = true;
            });
            GuiTest::PumpUntil([&] { return shown.load(); }, 15s);
        }
        thread.Join(120s);
        GuiTest::Settle();
    }
    // Ctrl+S, and the saved file once the document is no longer modified.
    fs::path SaveWithKeys() {
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::Key(window_, "ctrl+s");
        });
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return !Document().IsModified(); }, 15s));
        return Document().GetPathName();
    }
    // The keys to the document view, as after a click on it.
    void KeysToFrame(const std::string& keys) {
        if (DocumentView* view = GetActiveDocumentView())
            view->SetFocus();
        GuiTest::Settle();
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::Key(window_, keys);
        });
        GuiTest::Settle();
    }
};

TEST_F(InsertPagesCommand, ARangeOfAnotherFileGoesAfterTheLastPageAndCtrlZTakesItAway) {
    const fs::path source = Lettered("insert-source", "S", 3);
    ASSERT_NE(Open(Lettered("insert-target", "P", 5), "target.pdf"), nullptr);
    Insert([&](const std::string& window) {
        ClickControl(InsertPagesDialog::kFromFile);
        ChooseFile(source);
        ASSERT_TRUE(GuiTest::WaitUntil([] {
            return Ask<bool>([](InsertPagesDialog& d) { return d.GetSource() != nullptr; }, false);
        }));
        GuiTest::Activate(window);
        ClickControl(InsertPagesDialog::kPageRange);
        EXPECT_EQ(
            Ask<std::string>(
                [](InsertPagesDialog& d) { return d.GetRangeEdit()->GetValue().utf8_string(); },
                ""),
            "1-3");
        TypeInto(InsertPagesDialog::kRangeEdit, "2-3");
        // "After" from the placement list's popup.
        ClickControl(InsertPagesDialog::kPlacement);
        GuiTest::SettleFromDriver();
        GuiTest::Xdotool({"key", "Down"});
        GuiTest::Xdotool({"key", "Return"});
        GuiTest::WaitUntil([] {
            return Ask<int>([](InsertPagesDialog& d) { return d.GetPlacement()->GetSelection(); },
                            -1) == 1;
        });
        ClickControl(InsertPagesDialog::kLastPage);
        ClickControl(wxID_OK);
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Document().GetPageCount() == 7; }, 10s));
    // A save empties the undo history: the inserted state is looked at in a copy first.
    const fs::path inserted = Snapshot("inserted.pdf");
    EXPECT_EQ(PageSizes(inserted).size(), 7u);
    EXPECT_EQ(PageTexts(inserted),
              (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5", "S2", "S3"}));
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", inserted.string()}).exitCode, 0);
    KeysToFrame("ctrl+z");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Document().GetPageCount() == 5; }, 10s));
    EXPECT_EQ(PageTexts(SaveWithKeys()), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
}

TEST_F(InsertPagesCommand, TwoBlankPagesBeforeTheFirstHaveTheTemplatesSize) {
    ASSERT_NE(Open(Lettered("insert-target", "P", 5), "blank.pdf"), nullptr);
    Insert([&](const std::string&) {
        TypeInto(InsertPagesDialog::kBlankCount, "2");
        ClickControl(InsertPagesDialog::kFirstPage);
        ClickControl(wxID_OK);
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Document().GetPageCount() == 7; }, 10s));
    const fs::path saved = SaveWithKeys();
    EXPECT_EQ(PageTexts(saved), (std::vector<std::string>{"", "", "P1", "P2", "P3", "P4", "P5"}));
    // The template's page is Letter.
    EXPECT_EQ(PageSizes(saved), std::vector<std::string>(7, "612 x 792"));
}

TEST_F(InsertPagesCommand, ASourceThatForbidsCopyingAsksForItsOwnerPassword) {
    const fs::path locked =
        Lettered("insert-locked", "S", 3, {"--encrypt", "", "own", "256", "--extract=n", "--"});
    ASSERT_NE(Open(Lettered("insert-target", "P", 5), "locked-target.pdf"), nullptr);
    Insert([&](const std::string& window) {
        ClickControl(InsertPagesDialog::kFromFile);
        // Cancel: nothing is loaded and there is nothing to insert.
        ChooseFile(locked);
        const std::string prompt = GuiTest::WaitForWindow("^Document Password$", 15s);
        ASSERT_FALSE(prompt.empty());
        GuiTest::Activate(prompt);
        GuiTest::Key(prompt, "Escape");
        GuiTest::WaitUntil([] {
            bool gone = true;
            GuiTest::RunOnGuiThread([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* shown = dynamic_cast<wxTopLevelWindow*>(top);
                        shown != nullptr && shown->IsShown() &&
                        shown->GetTitle() == "Document Password")
                        gone = false;
            });
            return gone;
        });
        GuiTest::Activate(window);
        EXPECT_EQ(
            Ask<std::string>(
                [](InsertPagesDialog& d) { return d.GetPathEdit()->GetValue().utf8_string(); }, ""),
            "Choose the document…");
        EXPECT_FALSE(
            Ask<bool>([](InsertPagesDialog& d) { return d.GetInsertButton()->IsEnabled(); }, true));
        // "own" opens it; all its pages go before the current page.
        ChooseFile(locked);
        const std::string again = GuiTest::WaitForWindow("^Document Password$", 15s);
        ASSERT_FALSE(again.empty());
        GuiTest::Activate(again);
        GuiTest::Xdotool({"type", "--delay", "30", "own"});
        GuiTest::Key(again, "Return");
        ASSERT_TRUE(GuiTest::WaitUntil([] {
            return Ask<bool>([](InsertPagesDialog& d) { return d.GetSource() != nullptr; }, false);
        }));
        GuiTest::Activate(window);
        ClickControl(wxID_OK);
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Document().GetPageCount() == 8; }, 10s));
    EXPECT_EQ(PageTexts(SaveWithKeys()),
              (std::vector<std::string>{"S1", "S2", "S3", "P1", "P2", "P3", "P4", "P5"}));
}

}  // namespace
