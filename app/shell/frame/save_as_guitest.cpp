// Save As and the page images in the real main frame, as a user would meet them: the file
// chooser typed into with a type chosen, a ZAD copy of a long file opened in a tab of its own
// and read by qpdf, an optimised copy read by pdfinfo, a folder in the way of the target, the
// pages as images with their folder rules, Stop and failures, and the save job's messages after
// its progress window.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/optimized_save_dialog.h"
#include "app/dialogs/command_dialogs/optimized_save_metadata_page.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/dialogs/progress_dialog/progress_dialog.h"
#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/test_desktop_opener.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "common/localization/localization.h"
#include "engine/base/runtime/ui_texts.h"
#include "engine/document/structure/optimize_settings.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "platform/process/run_program.h"
#include "platform/save_file_chooser/save_file_chooser.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;
using ViewTesting::Letters;
using ViewTesting::MakePdf;

constexpr uint32_t kSaveAs = 57604;

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// The text of the message box that is up; empty when none is.
std::string MessageText() {
    // The drivers run beside the GUI thread, so the window list is read over there and the text
    // carried back. With several boxes up the last in the list counts. A box with an empty text
    // would look like none.
    std::string text;
    GuiTest::RunOnGuiThread([&text] {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* box = dynamic_cast<Message::Dialog*>(window); box && box->IsShown())
                text = Utf8(box->GetText());
        }
    });
    return text;
}

// Looks the button up on the GUI thread and clicks its centre with the mouse; (-1, -1) means no
// shown box has it. The ASSERT ends only this function, so a driver that calls it carries on after
// a failure.
void ClickMessageButton(int32_t id) {
    const wxPoint at = GuiTest::OnGuiThread([id] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<Message::Dialog*>(window);
            wxButton* button =
                dialog != nullptr && dialog->IsShown() ? dialog->GetButton(id) : nullptr;
            if (button != nullptr) {
                const wxRect rect = button->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            }
        }
        return wxPoint(-1, -1);
    });
    ASSERT_GE(at.x, 0);
    GuiTest::ClickAt(at.x, at.y);
}

// Whether a progress window of either kind is on the screen.
bool ProgressShown() {
    // Reads the window list on the thread it is called from, so a driver has to wrap it in
    // RunOnGuiThread. The two progress dialogs are different classes, hence a cast for each.
    for (wxWindow* window : wxTopLevelWindows) {
        if ((dynamic_cast<ObserverGUI::Controls::ProgressDialog*>(window) != nullptr ||
             dynamic_cast<ProgressDialog*>(window) != nullptr) &&
            window->IsShown())
            return true;
    }
    return false;
}

using Platform::SaveFileChooser;

// A question about the chooser that is up, asked on the GUI thread.
template <typename Answer>
Answer AskChooser(const std::function<Answer(SaveFileChooser&)>& question, Answer none) {
    // Keeps the caller's value when no chooser is up, such as -1 for a type position or an empty
    // string for a name.
    Answer answer = none;
    GuiTest::RunOnGuiThread([&] {
        if (SaveFileChooser* chooser = SaveFileChooser::GetShown())
            answer = question(*chooser);
    });
    return answer;
}

int ChosenType() {
    return AskChooser<int>([](SaveFileChooser& c) { return c.GetFilterPosition(); }, -1);
}

bool SettingsEnabled() {
    return AskChooser<bool>([](SaveFileChooser& c) { return c.IsButtonEnabled(); }, false);
}

// The type at the position (from 1) chosen with the arrow keys of the chooser's type list.
void ChooseType(const std::string& chooser, int position) {
    // Home goes to the first type whatever was chosen before, and each Down moves one on: position
    // 8 takes seven Downs, position 1 none. The list needs the focus first, or the keys would go
    // to another control.
    GuiTest::Activate(chooser);
    GuiTest::RunOnGuiThread([] {
        if (SaveFileChooser* shown = SaveFileChooser::GetShown())
            shown->FocusFilterList();
    });
    GuiTest::Xdotool({"key", "--clearmodifiers", "Home"});
    for (int i = 1; i < position; ++i)
        GuiTest::Xdotool({"key", "--clearmodifiers", "Down"});
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return ChosenType() == position; }, 5s))
        << "type " << position << " not chosen: " << ChosenType();
}

// The name typed into the chooser's name field, and Save.
void TypeName(const std::string& chooser, const std::string& name) {
    // Ctrl+A selects the name already in the field, so that the typed one replaces it. Return
    // stands for Save; the chooser may answer it with a question and stay open, so nothing here
    // waits for it to close.
    GuiTest::Activate(chooser);
    GuiTest::RunOnGuiThread([] {
        if (SaveFileChooser* shown = SaveFileChooser::GetShown())
            shown->FocusName();
    });
    GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+a"});
    GuiTest::Xdotool({"type", "--delay", "15", name});
    GuiTest::Key(chooser, "Return");
}

// In the file chooser that is up: the type at the position (from 1) chosen, the path typed
// into the name field, and Save.
void ChooseInFileDialog(const std::string& title, int position, const fs::path& path) {
    const std::string chooser = GuiTest::WaitForWindow(title, 15s);
    ASSERT_FALSE(chooser.empty()) << title;
    if (position >= 1)
        ChooseType(chooser, position);
    TypeName(chooser, path.string());
}

// The centre of a control on the screen, found on the GUI thread.
wxPoint CentreOf(const std::function<wxWindow*()>& find) {
    // Calls find on the GUI thread as well, so it may walk the windows itself. (-1, -1) stands for
    // a control that was not found, which a caller can tell by a negative x before it clicks.
    return GuiTest::OnGuiThread([&find] {
        wxWindow* window = find();
        if (window == nullptr)
            return wxPoint(-1, -1);
        const wxRect rect = window->GetScreenRect();
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    });
}

// To be called on the GUI thread, since it walks the window list itself. A hidden dialog counts as
// gone, so null is the sign that the optimizer was closed.
OptimizedSaveDialog* ShownOptimizer() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<OptimizedSaveDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    }
    return nullptr;
}

// Starts each test with a reset action registry and a new main frame. TearDown closes the
// documents and windows before it resets the registry again, so that nothing still open is left
// without its actions.
class SaveAsCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine gets its texts through this hook; with the program's localization behind it
        // the tests can compare the wording the user reads.
        Core::SetUITextLookup([](uint32_t id) { return Localization::LoadText(id); });
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 700));
        GetMainFrame()->Show();
        // Drive runs the wait beside the GUI thread, which stays free to bring the window up; a
        // wait made directly here would block it.
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^Vorla PDF", 15s); });
    }
    void TearDown() override {
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    // Works on a copy under open in the scratch folder, so the test picks the document's name and
    // the source stays as it was. Overwriting lets a test open the same name several times. Gives
    // null when the program does not open the file.
    std::shared_ptr<DocumentController> Open(const fs::path& file, const std::string& name) {
        fs::create_directories(scratch_ / "open");
        const fs::path copy = scratch_ / "open" / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        std::shared_ptr<DocumentController> controller = TheApp().OpenDocument(copy.string());
        if (!controller)
            return nullptr;
        auto* view = dynamic_cast<DocumentView*>(controller->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        ActionRegistry::Instance().UpdateAll();
        return controller;
    }
    // Save As from the command, the driver answering its dialogs.
    void SaveAs(const std::function<void()>& driver) {
        // Queued instead of called: it runs once Drive turns the event loop, when the driver is
        // there to answer the chooser. A direct call would wait in the chooser with nobody to
        // answer it.
        wxTheApp->CallAfter([] { ActionRegistry::Instance().ExecuteAction(kSaveAs); });
        GuiTest::Drive(driver, 90s);
        GuiTest::Settle();
    }

    ScratchFolder scratch_;
    std::string window_;
};

TEST_F(SaveAsCommands, AZadCopyOfALongFileOpensInItsOwnTabAndCannotBePrinted) {
    const std::shared_ptr<DocumentController> controller =
        Open(MakePdf("saveas-long", Letters(37)), "long.pdf");
    ASSERT_NE(controller, nullptr);
    const fs::path zad = scratch_ / "out" / "long copy.zad";
    fs::create_directories(zad.parent_path());
    // ZAD files are the last of the eight types.
    SaveAs([&] { ChooseInFileDialog("^Save As$", 8, zad); });
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            // The copy becomes the active document by itself, so the path of the active view is
            // the sign that the new tab is up. The null check covers a moment without an active
            // view.
            auto* view = GetActiveDocumentView();
            return view != nullptr && view->GetDocument()->GetDocument()->GetPathName() == zad;
        },
        30s))
        << "the copy did not open";
    // An outside reader judges the encryption, since the program agreeing with its own file would
    // prove little. Both print permissions are looked for in qpdf's own wording.
    const auto shown = Platform::RunProgram({"qpdf", "--show-encryption", zad.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.output.find("print low resolution: not allowed"), std::string::npos)
        << shown.output;
    EXPECT_NE(shown.output.find("print high resolution: not allowed"), std::string::npos);
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--show-npages", zad.string()}).output, "37\n");
    // The document it came from still prints and keeps its name.
    EXPECT_EQ(controller->GetDocument()->GetPathName(), scratch_ / "open" / "long.pdf");
    EXPECT_TRUE(controller->GetPermissions().IsAllowed(1, false));
    EXPECT_TRUE(GetActiveDocumentView()->GetDocument()->GetDocument()->zadDocument);
}

TEST_F(SaveAsCommands, TheOptimizedTypeIsProposedAndLeavesTheMetadataOutWhenAskedTo) {
    ASSERT_NE(Open(MakePdf("saveas-three", Letters(3)), "three.pdf"), nullptr);
    const fs::path target = scratch_ / "out" / "small.pdf";
    fs::create_directories(target.parent_path());
    // What the optimizer's metadata settings hold after the user chose to drop the document's.
    Core::OptimizeSettings::GetMetadataSettings().SetRemoveDocument(true);
    std::string proposed;
    SaveAs([&] {
        const std::string chooser = GuiTest::WaitForWindow("^Save As$", 15s);
        ASSERT_FALSE(chooser.empty());
        // Name, type position and button state are read in one visit to the GUI thread, before
        // anything is typed, so the three belong to the same moment: three Copy|2|off means the
        // second type is chosen and the button is greyed out.
        proposed = AskChooser<std::string>(
            [](SaveFileChooser& c) {
                return c.GetName() + "|" + std::to_string(c.GetFilterPosition()) + "|" +
                       (c.IsButtonEnabled() ? "on" : "off");
            },
            "");
        ChooseInFileDialog("^Save As$", -1, target);
    });
    // The metadata settings are shared by the process and would follow into later tests, so the
    // flag is cleared before the ASSERT below can end this one.
    Core::OptimizeSettings::GetMetadataSettings().SetRemoveDocument(false);
    // The optimised type is preselected; Settings waits for a change of type.
    EXPECT_EQ(proposed, "three Copy|2|off");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return fs::exists(target); }, 30s));
    // pdfinfo -meta prints the XMP packet, so no output means none is left. The original still
    // prints one, which shows that the save dropped it and not that it was missing from the start.
    EXPECT_EQ(Platform::RunProgram({"pdfinfo", "-meta", target.string()}).output, "");
    EXPECT_FALSE(Platform::RunProgram({"pdfinfo", "-meta", (scratch_ / "open" / "three.pdf")})
                     .output.empty());
    // The switch has to be off again after the save, or it would still be on for the next one.
    EXPECT_FALSE(Core::OptimizeSettings::IsEnabled());
}

TEST_F(SaveAsCommands, AFolderInTheWayIsExplainedAndYesShowsTheDialogAgain) {
    ASSERT_NE(Open(MakePdf("saveas-three", Letters(3)), "three.pdf"), nullptr);
    // The name typed gets the type's extension, and a folder has that name.
    const fs::path blocked = scratch_ / "out" / "blocked.pdf";
    fs::create_directories(blocked);
    std::string asked;
    bool again = false;
    SaveAs([&] {
        ChooseInFileDialog("^Save As$", 1, scratch_ / "out" / "blocked");
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !(asked = MessageText()).empty(); }, 20s));
        ClickMessageButton(Message::kYes);
        const std::string chooser = GuiTest::WaitForWindow("^Save As$", 15s);
        again = !chooser.empty();
        // Escape ends the chooser that came back; left open, it would keep the command waiting
        // after the driver has finished.
        if (again) {
            GuiTest::Activate(chooser);
            GuiTest::Key(chooser, "Escape");
        }
    });
    EXPECT_EQ(asked, "Cannot rename " + blocked.string() +
                         ": A file with the name you specified already exists. Specify a "
                         "different file name.");
    EXPECT_TRUE(again);
    EXPECT_TRUE(fs::is_directory(blocked));
}

TEST_F(SaveAsCommands, PagesBecomeImagesOnceAndAFolderInTheWayAsksForAnotherName) {
    const std::shared_ptr<DocumentController> controller =
        Open(MakePdf("saveas-three", Letters(3)), "three.pdf");
    ASSERT_NE(controller, nullptr);
    PDFDocument* document = controller->GetDocument();
    // Takes the place of the desktop's opener and notes what it is given, so that Take() can show
    // which paths would have been opened, one to a line.
    DesktopTesting::OpenerStandIn opener(scratch_ / "desktop");
    const fs::path target = scratch_ / "out" / "report.png";
    fs::create_directories(target.parent_path());
    bool written = false;
    GuiTest::Drive([] {}, 1s);
    wxTheApp->CallAfter([&] { written = document->SaveAsImages(target, 64); });
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return written; }, 60s));
    // Page images are numbered from 0 and lie in a folder named like the target without its
    // extension: report.png gives report/report_0.png. 816 by 1056 pixels is 8.5 by 11 inches at
    // 96 pixels per inch.
    for (const char* name : {"report_0.png", "report_1.png", "report_2.png"}) {
        EXPECT_EQ(Platform::RunProgram(
                      {"identify", "-format", "%w %h", (scratch_ / "out" / "report" / name)})
                      .output,
                  "816 1056")
            << name;
    }
    EXPECT_EQ(opener.Take(), (scratch_ / "out" / "report").string() + "\n");
    // Again to the same target: the folder is there, nothing is written or opened.
    EXPECT_FALSE(document->SaveAsImages(target, 64));
    // Still three files, so the refused call has neither added images nor taken any away.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch_ / "out" / "report"),
                            fs::directory_iterator()),
              3);

    // A file where the folder would go: the question, Yes, and another name in the chooser.
    const fs::path blocked = scratch_ / "out" / "blocked.jpg";
    { std::ofstream(scratch_ / "out" / "blocked") << "in the way"; }
    std::string asked;
    // The first save has already set written to true, so it cannot tell when this one has ended;
    // done can.
    bool done = false;
    wxTheApp->CallAfter([&] {
        written = document->SaveAsImages(blocked, 128);
        done = true;
    });
    GuiTest::Drive(
        [&] {
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return !(asked = MessageText()).empty(); }, 20s));
            ClickMessageButton(Message::kYes);
            // GIF, the third of bitmap, JPEG, GIF and PNG.
            ChooseInFileDialog("^PDF to Image$", 3, scratch_ / "out" / "fresh");
        },
        60s);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return done; }, 60s));
    EXPECT_EQ(asked, "Destination folder is locked. Do you want to specify another folder name?");
    EXPECT_TRUE(written);
    // The call named a .jpg, yet the type picked in the chooser decides: fresh becomes a folder of
    // GIF files, and fresh_2.gif is the last of the three pages.
    EXPECT_EQ(Platform::RunProgram(
                  {"identify", "-format", "%m", (scratch_ / "out" / "fresh" / "fresh_2.gif")})
                  .output,
              "GIF");
}

TEST_F(SaveAsCommands, StopKeepsThePagesWrittenAndAPageWithoutImageIsReportedAfterTheWindow) {
    // There are 150 pages, though the file is called forty.pdf, so that Escape comes while many
    // are still to be written. The name shows up in the progress window's title and in the image
    // names.
    const std::shared_ptr<DocumentController> controller =
        Open(MakePdf("saveas-long150", Letters(150)), "forty.pdf");
    ASSERT_NE(controller, nullptr);
    DesktopTesting::OpenerStandIn opener(scratch_ / "desktop");
    const fs::path folder = scratch_ / "out" / "forty";
    fs::create_directories(folder.parent_path());
    bool done = false;
    wxTheApp->CallAfter([&] {
        controller->GetDocument()->SaveAsImages(folder.string() + ".png", 64);
        done = true;
    });
    GuiTest::Drive(
        [&] {
            // Numbering starts at 0, so once forty_1.png is there two pages have been begun, which
            // is where the lower bound of 2 further down comes from.
            ASSERT_TRUE(
                GuiTest::WaitUntil([&] { return fs::exists(folder / "forty_1.png"); }, 30s));
            const std::string progress = GuiTest::WaitForWindow("^Save forty as", 5s);
            ASSERT_FALSE(progress.empty());
            GuiTest::Activate(progress);
            GuiTest::Key(progress, "Escape");
        },
        60s);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return done; }, 60s));
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++count;
        // Every page written is whole.
        EXPECT_EQ(
            Platform::RunProgram({"identify", "-format", "%w %h", entry.path().string()}).output,
            "816 1056")
            << entry.path();
    }
    EXPECT_GE(count, 2u);
    // Fewer than 150 files is the proof that Stop took effect; a save that ran to its end would
    // have left 150.
    EXPECT_LT(count, 150u);

    // A page too large for an image: reported once the window has gone, and nothing written.
    const fs::path huge = scratch_.Write("huge.txt", "%%MediaBox 0 0 28800 100\n0 0 10 10 re f\n");
    const fs::path hugePdf = scratch_ / "huge.pdf";
    // The page is 28800 points or 400 inches wide, which at 96 pixels per inch would make an image
    // 38400 pixels across.
    ASSERT_EQ(
        Platform::RunProgram({"mutool", "create", "-o", hugePdf.string(), huge.string()}).exitCode,
        0);
    const std::shared_ptr<DocumentController> wide = Open(hugePdf, "huge.pdf");
    ASSERT_NE(wide, nullptr);
    // Starts as true, like progressAtReport below, so that the checks for false hold only if the
    // run itself changed it.
    bool written = true;
    done = false;
    wxTheApp->CallAfter([&] {
        written = wide->GetDocument()->SaveAsImages(scratch_ / "out" / "huge.png", 64);
        done = true;
    });
    std::string reported;
    bool progressAtReport = true;
    GuiTest::Drive(
        [&] {
            ASSERT_TRUE(
                GuiTest::WaitUntil([&] { return !(reported = MessageText()).empty(); }, 30s));
            GuiTest::RunOnGuiThread([&] { progressAtReport = ProgressShown(); });
            ClickMessageButton(Message::kOk);
        },
        60s);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return done; }, 30s));
    EXPECT_EQ(reported, "Cannot save page 0");
    EXPECT_FALSE(progressAtReport);
    EXPECT_FALSE(written);
}

TEST_F(SaveAsCommands, TheSaveJobsMessagesComeAfterItsWindowAndAGoneFileClosesTheDocument) {
    const std::u16string gone =
        u"The target file is deleted or is not accessible. The document will be closed.";
    // One row for each result the saver gives: the texts the user is to see and whether the
    // document closes. Results 2 and 4 share a text, and 3 says nothing.
    struct Case {
        uint32_t result;
        std::vector<std::u16string> messages;
        bool closed;
    } cases[] = {
        {1, {Localization::LoadText(503)}, false},
        {2, {Localization::LoadText(504)}, false},
        {4, {Localization::LoadText(504)}, false},
        {5, {Localization::LoadText(505)}, false},
        {3, {}, false},
        {0x80000000u, {gone}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        std::shared_ptr<DocumentController> controller =
            Open(MakePdf("saveas-three", Letters(3)), "job.pdf");
        ASSERT_NE(controller, nullptr);
        std::vector<std::u16string> messages;
        bool windowAtMessage = false;
        DocumentController::Prompts prompts;
        // Stands in for the message box, so nothing waits for a click. windowAtMessage keeps a
        // true once it has one, so a progress window still up at an earlier message is not
        // forgotten.
        prompts.showSaveError = [&](const std::u16string& text) {
            messages.push_back(text);
            windowAtMessage = windowAtMessage || ProgressShown();
        };
        controller->SetPrompts(prompts);
        // The driver sets it on its own thread while the saver waits for it, hence atomic.
        std::atomic<bool> windowWhileSaving{false};
        // Replaces the writing of the file, so each result can be had without a disk that really
        // fails. It holds the save open until the driver has seen the progress window; returning
        // at once could end the job before the window came up.
        controller->SetSaverForTesting([&](const fs::path&, bool) {
            // Long enough for the window to come up.
            Polling::Holds([&] { return windowWhileSaving.load(); }, "the window up", 2s);
            return static_cast<Core::SaveResult>(c.result);
        });
        // Watches the controller's life without prolonging it: it expires once the last owner has
        // let go.
        std::weak_ptr<DocumentController> weak = controller;
        PDFDocument* document = controller->GetDocument();
        document->SetModified();
        bool saved = true;
        bool done = false;
        wxTheApp->CallAfter([&] {
            saved = document->SaveDocument(scratch_ / "out.pdf", false);
            done = true;
        });
        GuiTest::Drive(
            [&] {
                GuiTest::WaitUntil(
                    [&] {
                        bool shown = false;
                        GuiTest::RunOnGuiThread([&] { shown = ProgressShown(); });
                        // The wait ends at the first true, so the flag stays true after the window
                        // has gone.
                        windowWhileSaving = shown;
                        return shown;
                    },
                    10s);
            },
            30s);
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return done; }, 30s));
        GuiTest::Settle();
        EXPECT_FALSE(saved);
        EXPECT_TRUE(windowWhileSaving.load());
        EXPECT_EQ(messages, c.messages);
        EXPECT_FALSE(windowAtMessage);
        // The test's own reference has to go first, or weak could not expire in either branch.
        controller.reset();
        if (c.closed) {
            EXPECT_TRUE(GuiTest::PumpUntil([&] { return weak.expired(); }, 10s));
        } else {
            // A failed save leaves the document open and still modified, so the plain pointer is
            // good here; in the other branch the document is gone and must not be touched.
            EXPECT_TRUE(document->IsModified());
            // Without changes there is nothing for closing to ask about. The wait lets the
            // document go before the next row opens job.pdf again at the same path.
            document->SetModifiedFlag(false);
            document->RunClose();
            GuiTest::PumpUntil([&] { return weak.expired(); }, 10s);
        }
    }
}

// A save that meets an object the file lists but cannot read (a page's content, a string that
// runs to the end of the file) asks before it writes, naming the object: No writes nothing
// and says nothing more; Yes writes the file with null in the object's place, which qpdf reads.
TEST_F(SaveAsCommands, AnObjectTheFileCannotReadIsLostOnlyWhenTheUserAgrees) {
    // Objects 1 to 3 are an ordinary one-page document. Object 4, the page's content, is added by
    // hand, because it has to be listed in the cross-reference table and yet be broken.
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
    std::map<uint32_t, Core::Testing::PdfBuilder::Entry> entries = pdf.Objects();
    // The offset is taken before Raw writes the object, since it has to point at the object's
    // first byte.
    entries[4] = {pdf.Offset(), 0, 'n'};
    // The opening parenthesis starts a string that nothing closes, so reading it runs on through
    // the cross-reference table and the trailer that follow.
    pdf.Raw("4 0 obj\n(BT ET\n");
    const fs::path source =
        scratch_.Write("unended.pdf", pdf.Finish(pdf.Xref(entries, "/Size 5 /Root 1 0 R")));
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "yes" : "no");
        std::shared_ptr<DocumentController> controller = Open(source, "unended.pdf");
        ASSERT_NE(controller, nullptr);
        std::vector<std::u16string> messages;
        std::vector<std::u16string> questions;
        DocumentController::Prompts prompts;
        prompts.showSaveError = [&](const std::u16string& text) { messages.push_back(text); };
        prompts.askYesNo = [&](const std::u16string& text) {
            questions.push_back(text);
            return agree;
        };
        controller->SetPrompts(prompts);
        PDFDocument* document = controller->GetDocument();
        const fs::path target = scratch_ / "copy.pdf";
        // Starts as the opposite of what is expected, so a call that did not set it would fail the
        // check in both rounds.
        bool saved = !agree;
        bool done = false;
        wxTheApp->CallAfter([&] {
            saved = document->SaveDocument(target, false);
            done = true;
        });
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return done; }, 30s));
        // Gives a late message time to arrive, since an empty list proves little without a wait.
        GuiTest::Pump(300ms);
        EXPECT_EQ(questions,
                  std::vector<std::u16string>{
                      u"These parts of the file cannot be read and will be lost in the saved "
                      u"file:\n\nobject 4 0 (the content of page 1): cannot be read: Buffer is "
                      u"empty\n\nDo you want to save anyway?"});
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(saved, agree);
        EXPECT_EQ(fs::exists(target), agree);
        if (agree) {
            EXPECT_EQ(Platform::RunProgram({"qpdf", "--show-npages", target.string()}).output,
                      "1\n");
        }
        controller.reset();
        fs::remove(target);
    }
}

// A page with a 3-inch photograph of 900 pixels, 300 ppi by its own header too, and the
// document's XMP metadata.
fs::path PhotoPdf(const ScratchFolder& scratch) {
    // Builds the file in three steps with outside tools: the JPEG, a page that shows it, and a
    // rewrite that adds the XMP packet. 900 pixels over the page's 216 points, 3 inches, give 300
    // ppi. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    const fs::path jpeg = scratch / "photo.jpg";
    EXPECT_EQ(Platform::RunProgram({"convert", "-seed", "7", "-size", "900x900", "plasma:fractal",
                                    "-quality", "92", "-units", "PixelsPerInch", "-density", "300",
                                    jpeg.string()})
                  .exitCode,
              0);
    const fs::path page =
        scratch.Write("photo.txt", "%%MediaBox 0 0 216 216\n%%Image Im0 " + jpeg.string() +
                                       "\nq 216 0 0 216 0 0 cm /Im0 Do Q\n");
    const fs::path bare = scratch / "photo-bare.pdf";
    EXPECT_EQ(
        Platform::RunProgram({"mutool", "create", "-o", bare.string(), page.string()}).exitCode, 0);
    // Ghostscript writes the document's XMP packet and keeps the image as it is.
    const fs::path pdf = scratch / "photo.pdf";
    EXPECT_EQ(
        Platform::RunProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                              "-sOutputFile=" + pdf.string(), bare.string()})
            .exitCode,
        0);
    return pdf;
}

TEST_F(SaveAsCommands, SettingsOfTheOptimizedTypeShrinkThePhotographAndDropTheMetadata) {
    ASSERT_NE(Open(PhotoPdf(scratch_), "photo.pdf"), nullptr);
    const std::string source = (scratch_ / "open" / "photo.pdf").string();
    // The starting point is checked first: without 300 ppi and a metadata packet in the source,
    // the checks on the copy would prove nothing.
    ASSERT_NE(Platform::RunProgram({"pdfimages", "-list", source}).output.find(" 300   300 "),
              std::string::npos);
    ASSERT_FALSE(Platform::RunProgram({"pdfinfo", "-meta", source}).output.empty());
    fs::create_directories(scratch_ / "out");
    // Kept to put back after the save, since the optimizer's OK changes the settings for the whole
    // process.
    const Core::ImageOptimizeSettings::Group colour =
        Core::OptimizeSettings::GetImageSettings().colour;
    // Each flag starts with the value that fails its check, so a driver that stops early at an
    // ASSERT does not pass unnoticed.
    bool enabledForPdf = true;
    bool enabledForOptimized = false;
    bool optimizerShown = false;
    bool openedByKeys = true;
    bool folderShownAtStart = false;
    SaveAs([&] {
        const std::string chooser = GuiTest::WaitForWindow("^Save As$", 15s);
        ASSERT_FALSE(chooser.empty());
        folderShownAtStart = AskChooser<bool>(
            [&](SaveFileChooser& c) { return c.GetPath().parent_path() == scratch_ / "open"; },
            false);
        ChooseType(chooser, 1);
        enabledForPdf = SettingsEnabled();
        ChooseType(chooser, 2);
        ASSERT_TRUE(GuiTest::WaitUntil(SettingsEnabled, 5s));
        enabledForOptimized = true;
        // The keys that press a button leave the optimizer closed.
        GuiTest::RunOnGuiThread([] { SaveFileChooser::GetShown()->FocusButton(); });
        GuiTest::Xdotool({"key", "--clearmodifiers", "space"});
        // Takes the full 1.5 seconds when the optimizer stays closed, because a window that does
        // not come can only be shown by waiting.
        openedByKeys = !GuiTest::WaitForWindow("^Save Optimizer$", 1500ms).empty();
        ASSERT_FALSE(openedByKeys);
        ASSERT_NE(ChosenType(), -1) << "the keys ended the chooser";
        const wxPoint settings = GuiTest::OnGuiThread([] {
            const wxRect rect = SaveFileChooser::GetShown()->GetButtonScreenRect();
            return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
        });
        GuiTest::ClickAt(settings.x, settings.y);
        const std::string optimizer = GuiTest::WaitForWindow("^Save Optimizer$", 15s);
        ASSERT_FALSE(optimizer.empty());
        optimizerShown = true;
        // Colour images: bicubic to 72 ppi above 100, JPEG of low quality.
        GuiTest::RunOnGuiThread([] {
            const OptimizedSaveImagesPage::Group& group =
                ShownOptimizer()->GetImagesPage()->GetGroup(OptimizedSaveImagesPage::kColour);
            // SetSelection sends no event in wxWidgets, so the one a user's choice would cause is
            // built and sent by hand; without it the page's handlers would not learn of the
            // choice.
            const auto choose = [](wxChoice* list, int index) {
                list->SetSelection(index);
                wxCommandEvent chosen(wxEVT_CHOICE, list->GetId());
                chosen.SetEventObject(list);
                chosen.SetInt(index);
                list->ProcessWindowEvent(chosen);
            };
            choose(group.downsample, 3);
            choose(group.compression, 2);
            choose(group.quality, 1);
            group.target->ChangeValue("72");
            group.threshold->ChangeValue("100");
            static_cast<wxNotebook*>(ShownOptimizer()->FindWindow(7069))->SetSelection(1);
        });
        GuiTest::SettleFromDriver();
        const wxPoint remove = CentreOf([] {
            return ShownOptimizer()->GetMetadataPage()->GetBox(
                OptimizeMetadataBoxes::kRemoveMetadata);
        });
        ASSERT_GE(remove.x, 0);
        ASSERT_TRUE(GuiTest::WaitUntil(
            [] {
                bool shown = false;
                GuiTest::RunOnGuiThread([&shown] {
                    shown = ShownOptimizer()
                                ->GetMetadataPage()
                                ->GetBox(OptimizeMetadataBoxes::kRemoveMetadata)
                                ->IsShownOnScreen();
                });
                return shown;
            },
            5s));
        GuiTest::ClickAt(remove.x, remove.y);
        // One click on the box that removes the metadata has to tick others as well; the ICC box
        // is watched as the sign of it, and OK is clicked only after that.
        ASSERT_TRUE(GuiTest::WaitUntil(
            [] {
                bool all = false;
                GuiTest::RunOnGuiThread([&all] {
                    all = ShownOptimizer()
                              ->GetMetadataPage()
                              ->GetBox(OptimizeMetadataBoxes::kIccColorSpaces)
                              ->GetValue();
                });
                return all;
            },
            5s));
        const wxPoint ok = CentreOf([] { return ShownOptimizer()->FindWindow(wxID_OK); });
        GuiTest::ClickAt(ok.x, ok.y);
        // The keys for the name must not reach the optimizer, so it has to be gone first.
        ASSERT_TRUE(GuiTest::WaitUntil(
            [] {
                bool gone = false;
                GuiTest::RunOnGuiThread([&gone] { gone = ShownOptimizer() == nullptr; });
                return gone;
            },
            10s));
        // No folder and no extension: the chooser is still in the document's folder and the chosen
        // type adds .pdf, which makes open/small.pdf.
        TypeName(chooser, "small");
    });
    const fs::path target = scratch_ / "open" / "small.pdf";
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return fs::exists(target); }, 60s));
    // The file can be there before it is complete, so the end of the optimizing is waited for too,
    // ahead of the tools that read it.
    GuiTest::PumpUntil([] { return !Core::OptimizeSettings::IsEnabled(); }, 30s);
    const std::string images = Platform::RunProgram({"pdfimages", "-list", target.string()}).output;
    // What the optimizer's OK left for the save.
    const Core::ImageOptimizeSettings::Group applied =
        Core::OptimizeSettings::GetImageSettings().colour;
    // The checks further down use the copy in applied, so they still see what OK stored after the
    // setting is put back.
    Core::OptimizeSettings::GetImageSettings().colour = colour;
    Core::MetadataOptimizeSettings& metadata = Core::OptimizeSettings::GetMetadataSettings();
    EXPECT_TRUE(metadata.GetRemoveDocument() && metadata.GetRemoveIccColorSpaces());
    // The six flags are cleared through pointers to their setters, so that later tests start
    // without them. The check above has to come first, as it reads two of them.
    for (auto set : {&Core::MetadataOptimizeSettings::SetRemoveDocument,
                     &Core::MetadataOptimizeSettings::SetRemovePages,
                     &Core::MetadataOptimizeSettings::SetRemoveForms,
                     &Core::MetadataOptimizeSettings::SetRemoveImages,
                     &Core::MetadataOptimizeSettings::SetRemoveFonts,
                     &Core::MetadataOptimizeSettings::SetRemoveIccColorSpaces})
        (metadata.*set)(false);
    EXPECT_TRUE(folderShownAtStart);
    EXPECT_FALSE(enabledForPdf);
    EXPECT_TRUE(enabledForOptimized);
    EXPECT_TRUE(optimizerShown);
    EXPECT_FALSE(openedByKeys);
    EXPECT_EQ(applied.downsample, 3);
    EXPECT_EQ(applied.targetResolution, 72);
    EXPECT_EQ(applied.aboveResolution, 100);
    EXPECT_EQ(applied.compression, 2);
    EXPECT_EQ(applied.quality, 1);
    // The photograph is written again as a JPEG of low quality at 72 ppi where the page shows
    // it (216 of its 900 pixels over 3 inches): a fraction of its size.
    std::istringstream rows(images);
    // pdfimages prints a heading and then a line for each image. A line of 14 fields or more that
    // begins with page number 1 is taken, which passes over the heading; with several, the last
    // one counts.
    std::vector<std::string> row;
    for (std::string line; std::getline(rows, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;)
            fields.push_back(word);
        if (fields.size() >= 14 && fields[0] == "1")
            row = fields;
    }
    ASSERT_FALSE(row.empty()) << images;
    // Counted from 0, column 3 is the width, 8 the encoding and 12 the horizontal ppi. 3 inches at
    // 72 ppi make 216 pixels.
    EXPECT_EQ(row[3], "216") << images;
    EXPECT_EQ(row[8], "jpeg") << images;
    EXPECT_EQ(row[12], "72") << images;
    EXPECT_LT(fs::file_size(target) * 4, fs::file_size(source)) << images;
    // The JSON lists the objects of the file, so a packet left on a page or an image would show
    // here too, and not only the document's own.
    const std::string json = Platform::RunProgram({"qpdf", "--json", target.string()}).output;
    EXPECT_EQ(json.find("/Metadata"), std::string::npos);
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", target.string()}).exitCode, 0);
}

// Gives the same name twice: Cancel at the question has to leave the chooser open with the
// corrected name, and Yes has to replace the file.
TEST_F(SaveAsCommands, AnExistingFileAtTheCorrectedNameIsReplacedOnlyAfterYes) {
    ASSERT_NE(Open(MakePdf("saveas-three", Letters(3)), "three.pdf"), nullptr);
    const fs::path old = scratch_ / "out" / "old.pdf";
    fs::create_directories(old.parent_path());
    { std::ofstream(old) << "kept"; }
    std::string asked;
    std::string keptName;
    bool keptOpen = false;
    SaveAs([&] {
        const std::string chooser = GuiTest::WaitForWindow("^Save As$", 15s);
        ASSERT_FALSE(chooser.empty());
        ChooseType(chooser, 1);
        // "old" does not exist; "old.pdf", the name it becomes, does.
        TypeName(chooser, (scratch_ / "out" / "old").string());
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !(asked = MessageText()).empty(); }, 20s));
        ClickMessageButton(Message::kCancel);
        // The first box has to be gone, or the wait for the second question would be met by the
        // text of the first.
        ASSERT_TRUE(GuiTest::WaitUntil([] { return MessageText().empty(); }, 10s));
        GuiTest::SettleFromDriver();
        keptName = AskChooser<std::string>([](SaveFileChooser& c) { return c.GetName(); }, "");
        keptOpen = !keptName.empty();
        // Only the name this time, so the chooser has to have stayed in the out folder that the
        // first path led to.
        TypeName(chooser, "old");
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !MessageText().empty(); }, 20s));
        ClickMessageButton(Message::kYes);
    });
    EXPECT_EQ(asked, old.string() + " already exists. Do you want to replace it?");
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(keptName, "old.pdf");
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            // The old file holds the word kept and is no PDF, so a count of 3 pages can only come
            // from the new one. Until that can be read, the output differs and the wait goes on.
            return Platform::RunProgram({"qpdf", "--show-npages", old.string()}).output == "3\n";
        },
        30s));
}

}  // namespace
