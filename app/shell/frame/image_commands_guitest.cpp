// Pictures inserted from files and pasted from the clipboard, and the clipboard and undo keys,
// on a real display with a LibreOffice document in the frame, driven with xdotool as a user
// would; the saved files read back with poppler's pdfimages and pdftotext and with qpdf.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/frame/frame_document_test.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/status_bar_creator.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/status_bar/status_bar.h"
#include "app/view/document_views/child_frame.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/image_resolution_dlg.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/test_started_engine.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;
using ShellTesting::LetterThreePages;
using ShellTesting::RibbonButton;

// The images `pdfimages -list` finds: page, width, height, encoding, x-ppi, y-ppi.
struct Listed {
    int page;
    int width;
    int height;
    std::string encoding;
    int xPpi;
    int yPpi;
};

// The placements of drawn XObjects in the page's content: "a b c d e f cm /Name Do".
struct Placement {
    double a, b, c, d, e, f;
};

class ImageCommands : public ShellTesting::FrameDocumentTest {
protected:
    static void SetUpTestSuite() { Original() = LetterThreePages(Fixtures()); }
    static ScratchFolder& Fixtures() {
        static ScratchFolder folder;
        return folder;
    }
    static fs::path& Original() {
        static fs::path path;
        return path;
    }

    void SetUp() override {
        PDFDocument::Services services;
        services.save = [this](PDFDocument&, const fs::path& path, bool copy) {
            return controller_ && controller_->Save(path, copy);
        };
        PDFDocument::SetServices(std::move(services));
        ShowFrame();
        work_ = scratch_ / "work.pdf";
        fs::copy_file(Original(), work_);
        installed_ = std::make_unique<Core::SystemFontList>();
        Open(work_);
    }
    void TearDown() override {
        PDFDocument::SetServices({});
        CloseFrame();
    }
    // Insert Image from the ribbon, the open dialog answered by `answer` (typed keys, or a path
    // typed into its location entry).
    void InsertImage(const std::function<void(const std::string& window)>& answer) {
        std::thread driver([&] {
            const std::string dialog = GuiTest::WaitForWindow("^Open$", 15s);
            if (dialog.empty()) {
                ADD_FAILURE() << "no open dialog";
                GuiTest::EndAllModal();
                return;
            }
            GuiTest::Activate(dialog);
            GuiTest::SettleFromDriver();
            answer(dialog);
        });
        Click(ButtonPoint(2380));
        driver.join();
        GuiTest::Settle();
    }
    static void TypePath(const std::string& dialog, const fs::path& path) {
        GuiTest::Key(dialog, "ctrl+l");
        GuiTest::Xdotool({"type", "--delay", "20", path.string()});
        GuiTest::SettleFromDriver();
        GuiTest::Key(dialog, "Return");
    }
    // The raster images in page 1's content, as the engine holds it.
    size_t EngineImages(int32_t pageIndex) {
        Core::Page* page = document_->GetPageRepository().GetLoadedPage(pageIndex);
        return page != nullptr ? page->CollectImages().size() : 0;
    }
    std::vector<Listed> Images(const fs::path& pdf) {
        const CodecInterop::ToolResult result =
            RunTool(scratch_, {"pdfimages", "-list", pdf.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<Listed> images;
        const std::regex row(
            R"(^\s*(\d+)\s+\d+\s+\w+\s+(\d+)\s+(\d+)\s+\w+\s+\d+\s+\d+\s+(\w+)\s+\w+\s+\d+\s+\d+\s+(\d+)\s+(\d+))");
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, row))
                images.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), m[4].str(),
                                  std::stoi(m[5]), std::stoi(m[6])});
        }
        return images;
    }
    // The placements of page 1 as qpdf writes its content out uncompressed.
    std::vector<Placement> Placements(const fs::path& pdf) {
        const fs::path qdf = scratch_ / "read.qdf";
        const CodecInterop::ToolResult result = RunTool(
            scratch_, {"qpdf", "--qdf", "--object-streams=disable", pdf.string(), qdf.string()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string text = ScratchFolder::Read(qdf);
        std::vector<Placement> placements;
        const std::string number = R"((-?[0-9.]+)\s+)";
        const std::regex cm(number + number + number + number + number + number +
                            R"(cm\s*/\w+\s+Do)");
        for (std::sregex_iterator it(text.begin(), text.end(), cm), end; it != end; ++it) {
            placements.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                                  std::stod((*it)[4]), std::stod((*it)[5]), std::stod((*it)[6])});
        }
        return placements;
    }
    // The word typed into the status bar's find box and searched: the word is selected; then
    // a click on the view's margin gives the view the keys.
    void FindWord(const std::string& word) {
        FrameDocumentTest::FindWord(word);
        view_->SetFocus();
        GuiTest::Settle();
    }
    // What xclip reads from the clipboard (of the target), while the program serves it.
    std::string ReadClipboard(const std::string& target) {
        std::string out;
        std::atomic<bool> done{false};
        std::thread reader([&] {
            std::vector<std::string> arguments = {"xclip", "-o", "-selection", "clipboard"};
            if (!target.empty()) {
                arguments.push_back("-t");
                arguments.push_back(target);
            }
            const CodecInterop::ToolResult result = RunTool(scratch_, arguments);
            out = result.out;
            if (result.exitCode != 0)
                ADD_FAILURE() << "xclip: " << result.err;
            done = true;
        });
        GuiTest::PumpUntil([&] { return done.load(); }, 10s);
        reader.join();
        return out;
    }
    wxPoint ScreenPointOf(const Math::Point& client) {
        return view_->ClientToScreen(
            wxPoint(static_cast<int>(client.x), static_cast<int>(client.y)));
    }
    // The top-left corner of the picture on the page, in the view's client pixels.
    Math::Point ShownTopLeft(Core::Page& page, Core::GraphicsObject& image) {
        Math::Point corner{0.0f, 1.0f};
        image.params.ctm.TransformPoint(corner);
        page.GetDisplayMatrix(view_->GetZoom(), view_->GetRotation(), true).TransformPoint(corner);
        return corner;
    }

    fs::path Jpeg(int width, int height, int dpi) {
        const fs::path jpeg = scratch_ / ("picture-" + std::to_string(dpi) + ".jpg");
        const CodecInterop::ToolResult made = RunTool(
            scratch_,
            {"convert", "-size", std::to_string(width) + "x" + std::to_string(height), "xc:#3366cc",
             "-density", std::to_string(dpi), "-units", "PixelsPerInch", jpeg.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return jpeg;
    }

    Core::Testing::StartedEngine engine_;
    fs::path work_;
};

TEST_F(ImageCommands, AnInsertedPictureUndoesRedoesAndIsSavedAtItsNaturalSize) {
    view_->SetZoom(150.0f);
    ViewTesting::Redrawn(*view_);
    ActionRegistry::Instance().ExecuteAction(2308);  // Edit.
    ClickTab(2203);
    const fs::path picture = Jpeg(400, 200, 300);
    // Where the picture goes: the top-left corner of the first page's visible part.
    const std::shared_ptr<PageView> first = view_->GetPageManager().FirstPageView();
    ASSERT_NE(first, nullptr);
    const float visibleLeft = first->VisibleRectangle().left - first->PageRectangle().left;
    const float visibleTop = first->VisibleRectangle().top - first->PageRectangle().top;
    const size_t before = EngineImages(0);

    InsertImage([&](const std::string& dialog) { TypePath(dialog, picture); });
    EXPECT_EQ(EngineImages(0), before + 1);
    ASSERT_TRUE(ActionRegistry::Instance().GetAction(57643)->IsEnabled());

    // Ctrl+Z takes it away, Ctrl+Y brings it back.
    Keys("ctrl+z");
    EXPECT_EQ(EngineImages(0), before);
    EXPECT_TRUE(ActionRegistry::Instance().GetAction(57644)->IsEnabled());
    Keys("ctrl+y");
    EXPECT_EQ(EngineImages(0), before + 1);

    ActionRegistry::Instance().ExecuteAction(57603);  // Save.

    GuiTest::PumpUntil([&] { return !document_->IsModified(); }, 15s);

    GuiTest::Settle();
    const std::vector<Listed> images = Images(work_);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].page, 1);
    EXPECT_EQ(images[0].width, 400);
    // A JPEG picture is stored as JPEG again.
    EXPECT_EQ(images[0].encoding, "jpeg");
    EXPECT_EQ(images[0].xPpi, 300);
    EXPECT_EQ(images[0].yPpi, 300);
    const std::vector<Placement> placements = Placements(work_);
    ASSERT_EQ(placements.size(), 1u);
    // 400 x 200 pixels at 300 dpi are 4/3 x 2/3 inches: 96 x 48 points, upright. At zoom 150 a
    // point is 2 pixels; the picture's top is its bottom plus its height, from the page's top.
    EXPECT_NEAR(placements[0].a, 96.0, 0.01);
    EXPECT_NEAR(placements[0].d, 48.0, 0.01);
    EXPECT_NEAR(placements[0].b, 0.0, 0.01);
    EXPECT_NEAR(placements[0].c, 0.0, 0.01);
    EXPECT_NEAR(placements[0].e, visibleLeft / 2.0, 0.6);
    EXPECT_NEAR(792.0 - (placements[0].f + 48.0), visibleTop / 2.0, 0.6);

    // The save took the history with it: Ctrl+Z now changes nothing.
    EXPECT_FALSE(document_->IsModified());
    EXPECT_FALSE(ActionRegistry::Instance().GetAction(57643)->IsEnabled());
    Keys("ctrl+z");
    EXPECT_FALSE(document_->IsModified());
    EXPECT_EQ(EngineImages(0), before + 1);

    // Another insertion, undone before the save: the file has only the first.
    InsertImage([&](const std::string& dialog) { TypePath(dialog, picture); });
    EXPECT_EQ(EngineImages(0), before + 2);
    Keys("ctrl+z");
    ActionRegistry::Instance().ExecuteAction(57603);
    GuiTest::PumpUntil([&] { return !document_->IsModified(); }, 15s);
    GuiTest::Settle();
    EXPECT_EQ(Images(work_).size(), 1u);
}

TEST_F(ImageCommands, CustomResolutionLowersThePictureTo150AndCtrlZBringsBack300) {
    view_->SetZoom(150.0f);
    ViewTesting::Redrawn(*view_);
    ActionRegistry::Instance().ExecuteAction(2308);  // Edit.
    ClickTab(2203);
    InsertImage([&](const std::string& dialog) { TypePath(dialog, Jpeg(300, 300, 300)); });
    // A click on the picture's middle selects it.
    Core::Page* page = document_->GetPageRepository().GetLoadedPage(0);
    ASSERT_NE(page, nullptr);
    const std::vector<Core::GraphicsObject*> images = page->CollectImages();
    ASSERT_EQ(images.size(), 1u);
    const std::shared_ptr<PageView> pageView = view_->GetPageManager().PageViewOfPage(0);
    ASSERT_NE(pageView, nullptr);
    Math::Point middle{0.5f, 0.5f};
    images[0]->params.ctm.TransformPoint(middle);
    view_->GetPageViewMatrix(*pageView).TransformPoint(middle);
    Click(view_->ClientToScreen(wxPoint(static_cast<int>(middle.x), static_cast<int>(middle.y))));
    GuiTest::PumpUntil([&] { return view_->GetSelectedImage() != nullptr; }, 5s);
    ActionRegistry::Instance().UpdateAll();
    ASSERT_TRUE(ActionRegistry::Instance().GetAction(2548)->IsEnabled());
    // The command's dialog: its text read, 150 typed and OK pressed.
    std::string shown;
    bool answered = false;
    GuiTest::Drive(
        [&] {
            wxTheApp->CallAfter([] { ActionRegistry::Instance().ExecuteAction(2548); });
            const std::string dialog = GuiTest::WaitForWindow("^Image Resolution$", 15s);
            if (dialog.empty())
                return;
            const wxPoint edit = GuiTest::OnGuiThread([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<ImageResolutionDlg*>(top); d && d->IsShown()) {
                        shown = d->GetCurrentText()->GetLabel().utf8_string();
                        const wxRect r = d->GetEdit()->GetScreenRect();
                        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
                    }
                return wxPoint(-1, -1);
            });
            if (edit.x < 0) {
                GuiTest::EndAllModal();
                return;
            }
            GuiTest::ClickAt(edit.x, edit.y);
            GuiTest::Xdotool({"key", "ctrl+a"});
            GuiTest::Xdotool({"type", "--delay", "40", "150"});
            GuiTest::Key(dialog, "Return");
            answered = GuiTest::WaitUntil(
                [&] { return GuiTest::WaitForWindow("^Image Resolution$", 50ms).empty(); });
        },
        60s);
    EXPECT_TRUE(answered);
    EXPECT_EQ(shown, "Current image resolution is 300x300 dots(pixels) per inch.");
    // A copy first: a save empties the history.
    const fs::path lowered = scratch_ / "lowered.pdf";
    ASSERT_TRUE(controller_->Save(lowered, true));
    std::vector<Listed> listed = Images(lowered);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].xPpi, 150);
    EXPECT_EQ(listed[0].width, 150);
    Keys("ctrl+z");
    ActionRegistry::Instance().ExecuteAction(57603);  // Save.
    GuiTest::PumpUntil([&] { return !document_->IsModified(); }, 15s);
    GuiTest::Settle();
    listed = Images(work_);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].xPpi, 300);
    EXPECT_EQ(listed[0].width, 300);
}

TEST_F(ImageCommands, ATextFileIsRefusedWithTheErrorAndCancelChangesNothing) {
    ActionRegistry::Instance().ExecuteAction(2308);
    ClickTab(2203);
    const fs::path text = scratch_.Write("notes.txt", "not a picture\n");
    std::u16string shown;
    std::thread reader([&] {
        const std::string box = GuiTest::WaitForWindow("^Error Report$", 20s);
        if (box.empty())
            return;
        GuiTest::RunOnGuiThread([&] {
            for (wxWindow* window : wxTopLevelWindows) {
                if (auto* dialog = dynamic_cast<Message::Dialog*>(window))
                    shown = dialog->GetText();
            }
        });
        GuiTest::Key(box, "Return");
    });
    InsertImage([&](const std::string& dialog) { TypePath(dialog, text); });
    GuiTest::PumpUntil([&] { return !shown.empty(); }, 10s);
    reader.join();
    EXPECT_EQ(shown, u"Cann't add image");
    EXPECT_FALSE(ActionRegistry::Instance().GetAction(57643)->IsEnabled());
    EXPECT_FALSE(document_->IsModified());

    InsertImage([](const std::string& dialog) { GuiTest::Key(dialog, "Escape"); });
    EXPECT_FALSE(document_->GetUndoHistory().HasActions());
    EXPECT_FALSE(document_->IsModified());
}

TEST_F(ImageCommands, APastedPictureGoesUnderThePointerOrToTheFirstPageShown) {
    // Small enough that the second page is in the window.
    view_->SetZoom(25.0f);
    ViewTesting::Redrawn(*view_);
    ActionRegistry::Instance().ExecuteAction(2308);
    const fs::path png = scratch_ / "pasted.png";
    ASSERT_EQ(RunTool(scratch_, {"convert", "-size", "60x30", "xc:#cc3333", png.string()}).exitCode,
              0);
    ASSERT_EQ(RunTool(scratch_,
                      {"xclip", "-selection", "clipboard", "-t", "image/png", "-i", png.string()})
                  .exitCode,
              0);
    GuiTest::PumpUntil([] { return DocumentView::ClipboardKind() == 1; }, 5s);
    EXPECT_EQ(DocumentView::ClipboardKind(), 1);
    ActionRegistry::Instance().UpdateAction(57637);
    EXPECT_TRUE(ActionRegistry::Instance().GetAction(57637)->IsEnabled());
    std::shared_ptr<PageView> second;
    for (auto page = view_->GetPageManager().FirstPageView(); page;
         page = view_->GetPageManager().NextPageView()) {
        if (page->PageIndex() == 1)
            second = page;
    }
    ASSERT_NE(second, nullptr);
    const Math::Rectangle rectangle = second->PageRectangle();
    const Math::Point pointer{rectangle.left + 40.0f, rectangle.top + 50.0f};
    ASSERT_LT(pointer.y, second->VisibleRectangle().bottom);
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        const wxPoint at = GuiTest::OnGuiThread([&] { return ScreenPointOf(pointer); });
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::Xdotool({"key", "ctrl+v"});
    });
    GuiTest::PumpUntil([&] { return EngineImages(1) == 1; }, 10s);
    EXPECT_EQ(EngineImages(0), 0u);
    Core::Page* page = document_->GetPageRepository().GetLoadedPage(1);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->CollectImages().size(), 1u);
    const Math::Point shown = ShownTopLeft(*page, *page->CollectImages()[0]);
    EXPECT_NEAR(shown.x, 40.0f, 1.5f);
    EXPECT_NEAR(shown.y, 50.0f, 1.5f);
    // A bitmap lands pixel for pixel at zoom 100: 60 pixels at 96 dpi are 45 points.
    EXPECT_NEAR(std::hypot(page->CollectImages()[0]->params.ctm.a(),
                           page->CollectImages()[0]->params.ctm.b()),
                45.0, 0.01);

    // The pointer off every page: the first page shown, at its visible top-left.
    GuiTest::Drive([&] {
        const wxPoint at = GuiTest::OnGuiThread([&] { return ScreenPointOf({3.0f, 3.0f}); });
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::Xdotool({"key", "ctrl+v"});
    });
    GuiTest::PumpUntil([&] { return EngineImages(0) == 1; }, 10s);
    EXPECT_EQ(EngineImages(0), 1u);
    EXPECT_EQ(EngineImages(1), 1u);
    // One undo each.
    Keys("ctrl+z");
    Keys("ctrl+z");
    EXPECT_EQ(EngineImages(0), 0u);
    EXPECT_EQ(EngineImages(1), 0u);
}

// What the toolkit logs while it is watched; the toolkit shows such a message in a box of its
// own otherwise.
class LoggedMessages final : public wxLog {
public:
    LoggedMessages() : before_(wxLog::SetActiveTarget(this)) {}
    ~LoggedMessages() override { wxLog::SetActiveTarget(before_); }
    LoggedMessages(const LoggedMessages&) = delete;
    LoggedMessages& operator=(const LoggedMessages&) = delete;
    std::vector<std::string> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
        messages.push_back(message.utf8_string());
    }

private:
    wxLog* before_;
};

// Counts the releases of the V key: the paste its press started has been handled by then.
class VReleases final : public wxEventFilter {
public:
    VReleases() { wxEvtHandler::AddFilter(this); }
    ~VReleases() override { wxEvtHandler::RemoveFilter(this); }
    VReleases(const VReleases&) = delete;
    VReleases& operator=(const VReleases&) = delete;
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_KEY_UP &&
            static_cast<wxKeyEvent&>(event).GetKeyCode() == 'V')
            ++count;
        return wxEventFilter::Event_Skip;
    }
    std::atomic<size_t> count{0};
};

// Another program offers bytes as a PNG picture that are none: the paste places nothing, as a
// paste without a picture, and no message of the toolkit comes up.
TEST_F(ImageCommands, ADamagedPictureFromAnotherProgramPastesNothingAndShowsNoMessage) {
    ActionRegistry::Instance().ExecuteAction(2308);
    const fs::path junk = scratch_.Write("junk.png", "no picture at all\n");
    ASSERT_EQ(RunTool(scratch_,
                      {"xclip", "-selection", "clipboard", "-t", "image/png", "-i", junk.string()})
                  .exitCode,
              0);
    GuiTest::PumpUntil([] { return DocumentView::ClipboardKind() == 1; }, 5s);
    ASSERT_EQ(DocumentView::ClipboardKind(), 1);
    ActionRegistry::Instance().UpdateAction(57637);
    ASSERT_TRUE(ActionRegistry::Instance().GetAction(57637)->IsEnabled());
    LoggedMessages logged;
    VReleases released;
    GuiTest::Drive([&] {
        GuiTest::Activate(window_);
        const wxPoint at = GuiTest::OnGuiThread([&] { return ScreenPointOf({3.0f, 3.0f}); });
        GuiTest::MoveMouse(at.x, at.y);
        GuiTest::Xdotool({"key", "ctrl+v"});
    });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return released.count > 0; }, 10s));
    GuiTest::Settle();
    EXPECT_TRUE(logged.messages.empty()) << logged.messages.front();
    EXPECT_EQ(EngineImages(0), 0u);
    EXPECT_FALSE(document_->GetUndoHistory().HasActions());
    EXPECT_FALSE(document_->IsModified());
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_TRUE(window == frame_.get() || !window->IsShown())
            << window->GetLabel().utf8_string();
}

TEST_F(ImageCommands, CopyAndCutTheFoundWord) {
    ActionRegistry::Instance().ExecuteAction(2308);  // Edit.
    FindWord("Two");
    Keys("ctrl+c");
    EXPECT_EQ(DocumentView::ClipboardKind(), 3);
    EXPECT_EQ(ReadClipboard(""), "Two");
    const std::string rtf = ReadClipboard("text/rtf");
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("fonttbl"), std::string::npos) << rtf;

    EXPECT_TRUE(ActionRegistry::Instance().GetAction(57635)->IsEnabled());
    // Cut, saved: the word is gone from the file.
    Keys("ctrl+x");
    const fs::path cut = scratch_ / "cut.pdf";
    ASSERT_TRUE(controller_->Save(cut, true));
    EXPECT_EQ(ViewTesting::PageTexts(cut), (std::vector<std::string>{"One", "", "Three"}));
    // Selecting text: copy is offered, cut is not.
    ActionRegistry::Instance().ExecuteAction(2307);
    FindWord("One");
    ActionRegistry::Instance().UpdateAll();
    EXPECT_TRUE(ActionRegistry::Instance().GetAction(57634)->IsEnabled());
    EXPECT_FALSE(ActionRegistry::Instance().GetAction(57635)->IsEnabled());
}

// Letters typed where a page's only word was cut go into the page's text (they crashed the
// program: the typing read the cut word's run).
TEST_F(ImageCommands, TypingWhereTheCutWordWasWritesTheLetters) {
    ActionRegistry::Instance().ExecuteAction(2308);  // Edit.
    FindWord("Two");
    Keys("ctrl+x");
    // Letters the embedded subset holds.
    Keys("T");
    Keys("o");
    Keys("w");
    const fs::path typed = scratch_ / "typed.pdf";
    ASSERT_TRUE(controller_->Save(typed, true));
    EXPECT_EQ(ViewTesting::PageTexts(typed), (std::vector<std::string>{"One", "Tow", "Three"}));
}

}  // namespace
