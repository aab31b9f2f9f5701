// The batch dialog on the display: its enabling rules, the arranging of its rows, the output
// paths of its three modes with their questions, and the run behind the worker progress window
// with its progress, its questions, Stop and the files it leaves; the PDFs read by qpdf and
// pdftotext.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/command_dialogs/batch_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/localization/localization.h"
#include "common/sync/event.h"
#include "engine/document/startup/pdf_core.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// A dialog up on the display, not modal, as the tests drive its operations.
class ShownBatchDialog {
public:
    // The dialog gets no parent and no modal loop, so the test body keeps control and calls the
    // handlers directly between its checks.
    ShownBatchDialog() : dialog(nullptr) {
        dialog.Show();
        GuiTest::WaitShown(dialog);
    }
    // The destructor body runs before the member is destroyed, so the window is off the display
    // before its teardown starts.
    ~ShownBatchDialog() { dialog.Hide(); }
    BatchDialog dialog;
};

// Field order is the contract here: StateOf fills the struct by position and the expected rows
// list their values the same way, so a new button has to be added at the same place in all of
// them. The defaulted comparison checks the six flags in one expectation.
struct Enabled {
    bool start, browse, moveUp, moveDown, remove, removeAll;
    bool operator==(const Enabled&) const = default;
};

Enabled StateOf(BatchDialog& dialog) {
    return {dialog.GetStartButton()->IsEnabled(),
            dialog.GetBrowseButton()->IsEnabled(),
            dialog.GetButton(ConvertDialog::kMoveUpId)->IsEnabled(),
            dialog.GetButton(ConvertDialog::kMoveDownId)->IsEnabled(),
            dialog.GetButton(ConvertDialog::kRemoveId)->IsEnabled(),
            dialog.GetButton(ConvertDialog::kRemoveAllId)->IsEnabled()};
}

// Column 0 of a row holds the bare file name without its folder, which lets the order checks be
// written without the scratch path.
std::vector<std::u16string> Names(const BatchDialog& dialog) {
    std::vector<std::u16string> names;
    for (size_t row = 0; row < dialog.GetRowCount(); ++row)
        names.push_back(dialog.GetRowTexts(row)[0]);
    return names;
}

// The steps build on one another: each expectation describes the dialog as the earlier steps left
// it, so moving or removing a step changes what the later ones have to expect.
TEST(BatchDialogWindow, TheTemplatesTextsAndTheEnablingRules) {
    ScratchFolder scratch;
    ShownBatchDialog shown;
    BatchDialog& dialog = shown.dialog;
    EXPECT_EQ(dialog.GetTitle(), "Batch Convert to PDF");
    ASSERT_EQ(dialog.GetOutputChoice()->GetCount(), 3u);
    EXPECT_EQ(dialog.GetOutputChoice()->GetString(0), "Ask when creating PDFs");
    EXPECT_EQ(dialog.GetOutputChoice()->GetString(1), "Specific folder");
    // Asking for the selected text rather than for entry 2 also checks the default: a new dialog
    // starts in the same-folder mode.
    EXPECT_EQ(dialog.GetOutputChoice()->GetStringSelection(), "Same folder as original");
    EXPECT_FALSE(dialog.GetOpenAfterBox()->IsChecked());
    // The band behind the add buttons, drawn with the background.
    dialog.RefreshBackground();
    // Update paints the invalidated area at once instead of waiting for the event loop, so the
    // band is read after a paint has taken place.
    dialog.Update();
    GuiTest::Settle();
    EXPECT_GE(dialog.GetBand().left, 0.0f);

    //                      start  browse up     down   remove all
    EXPECT_EQ(StateOf(dialog), (Enabled{false, false, false, false, false, false}));
    // The content counts: "one" is three bytes, which is where the "3 B" in the row check below
    // comes from.
    const fs::path a = scratch.Write("a.txt", "one");
    const fs::path b = scratch.Write("b.png", "two");
    dialog.AddFileRow(a.u16string());
    dialog.UpdateControls();
    // One row has nothing to change places with, so both move buttons stay off while the remove
    // buttons come on. Browse stays off because the output mode is still the same folder.
    EXPECT_EQ(StateOf(dialog), (Enabled{true, false, false, false, true, true}));
    EXPECT_EQ(dialog.GetRowTexts(0), (std::vector<std::u16string>{u"a.txt", u"All pages", u"3 B"}));
    dialog.AddFileRow(b.u16string());
    dialog.UpdateControls();
    // The second row is what turns the move buttons on.
    EXPECT_EQ(StateOf(dialog), (Enabled{true, false, true, true, true, true}));
    // A specific folder must be chosen before the run can start.
    dialog.GetOutputChoice()->SetSelection(1);
    // Setting a selection from code sends no choice event in wxWidgets, so the handler that a
    // user's choice would reach is called by hand.
    dialog.OnOutputModeChange();
    EXPECT_EQ(StateOf(dialog), (Enabled{false, true, true, true, true, true}));
    BatchDialog::Questions questions;
    // The callback takes the place of the folder picker: it checks the title and answers with the
    // scratch folder at once, so no window waits for a user.
    questions.folder = [&](const std::u16string& title, wxWindow*) {
        EXPECT_EQ(title, u"Please, choose the folder...");
        return scratch.Path().u16string();
    };
    dialog.SetQuestions(questions);
    dialog.OnBrowseFolder();
    EXPECT_EQ(StateOf(dialog), (Enabled{true, true, true, true, true, true}));
    dialog.OnRemoveAll();
    // Browse follows the output mode alone and stays on with an empty list, while Start needs rows
    // as well as the folder and goes off.
    EXPECT_EQ(StateOf(dialog), (Enabled{false, true, false, false, false, false}));
}

// A selection moves as one block or not at all. With rows 0 and 2 selected, moving up changes
// nothing: row 0 has no place above it, and row 2 stays too although it could move.
TEST(BatchDialogWindow, RowsMoveUpAndDownTogetherUnlessOneIsAtTheEnd) {
    ScratchFolder scratch;
    ShownBatchDialog shown;
    BatchDialog& dialog = shown.dialog;
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt"})
        dialog.AddFileRow(scratch.Write(name, "x").u16string());
    using Rows = std::vector<int>;
    using List = std::vector<std::u16string>;
    // The cases share one dialog, so each starts from the order the one before it left. "Two
    // adjacent down" turns 1, 2, 3, 4 into 1, 4, 2, 3; "two adjacent up" then selects rows 2 and
    // 3, where those files now stand, and restores 1, 2, 3, 4. Reordering the table breaks the
    // expectations.
    const struct {
        const char* name;
        Rows selected;
        bool up;
        List order;
        Rows after;
    } cases[] = {
        {"first up", {0}, true, {u"1.txt", u"2.txt", u"3.txt", u"4.txt"}, {0}},
        {"last down", {3}, false, {u"1.txt", u"2.txt", u"3.txt", u"4.txt"}, {3}},
        {"first and third up", {0, 2}, true, {u"1.txt", u"2.txt", u"3.txt", u"4.txt"}, {0, 2}},
        {"two adjacent down", {1, 2}, false, {u"1.txt", u"4.txt", u"2.txt", u"3.txt"}, {2, 3}},
        {"two adjacent up", {2, 3}, true, {u"1.txt", u"2.txt", u"3.txt", u"4.txt"}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.SelectRows(c.selected);
        if (c.up)
            dialog.OnMoveUp();
        else
            dialog.OnMoveDown();
        EXPECT_EQ(Names(dialog), c.order);
        // The selection has to follow the files to their new rows, so that pressing the button
        // again moves the same files.
        EXPECT_EQ(dialog.GetSelectedRows(), c.after);
    }
    // Two rows that are not adjacent: once row 1 is gone the file of row 3 stands at row 2, so the
    // removal has to allow for the shift to take 2.txt and 4.txt.
    dialog.SelectRows({1, 3});
    dialog.OnRemove();
    EXPECT_EQ(Names(dialog), (List{u"1.txt", u"3.txt"}));
    // Start collects the rows' paths in list order.
    dialog.SelectRows({1});
    // Puts 3.txt above 1.txt, so the list order differs from the order of adding and the path
    // check below can tell the two apart.
    dialog.OnMoveUp();
    dialog.Hide();
    // ShowModal does not return until the dialog ends, so OnStart is queued first and runs inside
    // the modal loop, where it can end the dialog with the result checked next.
    dialog.CallAfter([&dialog] { dialog.OnStart(); });
    EXPECT_EQ(dialog.ShowModal(), Message::kOk);
    EXPECT_EQ(dialog.GetRunFiles(),
              (List{(scratch / "3.txt").u16string(), (scratch / "1.txt").u16string()}));
}

TEST(BatchDialogWindow, OutputPathsOfTheThreeModesWithTheirQuestions) {
    ScratchFolder scratch;
    ShownBatchDialog shown;
    BatchDialog& dialog = shown.dialog;
    std::vector<std::u16string> asked, proposed;
    std::u16string chosen;
    // The callbacks capture these variables by reference, so a later step changes the user's
    // answer just by assigning to answer or chosen.
    int answer = Message::kNo;
    BatchDialog::Questions questions;
    questions.yesNo = [&](const std::u16string& text, wxWindow*) {
        asked.push_back(text);
        return answer;
    };
    questions.savePath = [&](const std::u16string& name, wxWindow*) {
        proposed.push_back(name);
        return chosen;
    };
    dialog.SetQuestions(questions);

    dialog.SetOutputMode(BatchDialog::kSameFolderMode);
    // The folder comes from the source path and only the extension changes.
    EXPECT_EQ(dialog.MakeOutputPath(u"/in/report.docx", u"report.docx"), u"/in/report.pdf");
    dialog.SetOutputMode(BatchDialog::kFolderMode);
    dialog.SetSpecificFolder(u"/out");
    // Here the folder is the chosen one and only the file name comes from the source.
    EXPECT_EQ(dialog.MakeOutputPath(u"/in/report.docx", u"report.docx"), u"/out/report.pdf");
    dialog.SetOutputMode(BatchDialog::kAskMode);
    // Ask mode proposes the name with its new extension. Since chosen is still empty, as after a
    // cancelled save dialog, the result is an empty path, which stands for no output.
    EXPECT_EQ(dialog.MakeOutputPath(u"/in/report.docx", u"report.docx"), u"");
    EXPECT_EQ(proposed, std::vector<std::u16string>{u"report.pdf"});
    EXPECT_TRUE(asked.empty());

    // An existing target: the replace question; Yes keeps it, No asks for a name.
    const fs::path existing = scratch.Write("d.pdf", "%PDF");
    // The source is never written to disk: the output path is worked out from names alone, and
    // only the target d.pdf has to exist for the question to come up.
    const std::u16string source = (scratch / "d.txt").u16string();
    dialog.SetOutputMode(BatchDialog::kSameFolderMode);
    answer = Message::kYes;
    EXPECT_EQ(dialog.MakeOutputPath(source, u"d.txt"), existing.u16string());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], existing.u16string() + u" already exists. Do you want to replace it?");
    answer = Message::kNo;
    proposed.clear();
    chosen = (scratch / "other.pdf").u16string();
    // After No the save dialog is offered the bare name "d", without the extension that ask mode
    // proposes, and the path it returns is used as it is.
    EXPECT_EQ(dialog.MakeOutputPath(source, u"d.txt"), chosen);
    EXPECT_EQ(proposed, std::vector<std::u16string>{u"d"});
    chosen.clear();
    // Cancelling the save dialog after No gives an empty path again, and not the existing file the
    // user has just declined to replace.
    EXPECT_EQ(dialog.MakeOutputPath(source, u"d.txt"), u"");

    // A read-only target kept on Yes is locked: the message, then the save dialog with the
    // bare name, until a free path is chosen.
    std::vector<std::u16string> notices;
    // The notice callback is new, so the questions are handed to the dialog again before the
    // locked target is tried.
    questions.notice = [&](const std::u16string& text, wxWindow*) { notices.push_back(text); };
    dialog.SetQuestions(questions);
    // The call replaces the whole permission set by default, so read access for the owner is all
    // that remains and the file can't be opened for writing through its permissions.
    fs::permissions(existing, fs::perms::owner_read);
    answer = Message::kYes;
    proposed.clear();
    chosen = (scratch / "free.pdf").u16string();
    EXPECT_EQ(dialog.MakeOutputPath(source, u"d.txt"), chosen);
    EXPECT_EQ(notices,
              std::vector<std::u16string>{
                  u"Destination file is locked. Do you want to specify another file name?"});
    EXPECT_EQ(proposed, std::vector<std::u16string>{u"d"});
}

// The run as the batch command makes it: the progress window modal, the worker behind it.
struct RunRecord {
    std::vector<int> positions;
    std::vector<std::u16string> texts;
    int result = 0;
};

// Starts the run, then blocks in the progress window's modal loop until the run closes it. The
// optional driver acts as the user inside that loop. The record holds the modal result and the bar
// positions that were seen.
RunRecord RunBehindTheProgressWindow(BatchDialog& dialog,
                                     const std::function<void(ProgressDialog&)>& driver = {}) {
    RunRecord record;
    // One event is handed both to the progress window and to StartRun. It lives in this frame
    // together with the window, so both last until the modal loop has ended.
    Event start(true);
    ProgressDialog progress(&dialog, &start, true, nullptr);
    EXPECT_TRUE(dialog.StartRun(&start, &progress));
    // What the bar showed, sampled while the window is up.
    wxTimer sampler;
    // A position is stored only when it differs from the last one, so the list shows steps and not
    // samples. A step shorter than the timer interval can be missed, so callers should check which
    // values occur and not expect the full sequence.
    sampler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const int position = progress.GetProgressBar()->GetPos();
        if (record.positions.empty() || record.positions.back() != position)
            record.positions.push_back(position);
    });
    sampler.Start(5);
    // ShowModal blocks, so the driver is queued beforehand and is called once the event loop runs.
    // Capturing it by reference is enough because this function does not return before the loop
    // ends.
    if (driver)
        progress.CallAfter([&] { driver(progress); });
    record.result = progress.ShowModal();
    sampler.Stop();
    // The last position, set just before the window closed itself.
    if (record.positions.empty() || record.positions.back() != progress.GetProgressBar()->GetPos())
        record.positions.push_back(progress.GetProgressBar()->GetPos());
    return record;
}

// The file that can't be converted stands between two good ones, which shows that a failure
// answered with No costs only that file and the run goes on to the next.
TEST(BatchDialogWindow, TheRunConvertsInOrderAsksOnFailureAndLeavesNoTemporaryFolder) {
    ScratchFolder scratch;
    const fs::path out = scratch / "out";
    fs::create_directories(out);
    const fs::path text = scratch.Write("in/d.txt", "Words of the text file\n");
    const fs::path picture = scratch / "in" / "e.png";
    ASSERT_EQ(
        CodecInterop::RunTool(scratch, {"convert", "-size", "30x20", "xc:red", picture.string()})
            .exitCode,
        0);
    // Not a document at all: the conversion fails (no service runs here).
    const fs::path broken = scratch.Write("in/broken.docx", "not a document");
    ShownBatchDialog shown;
    BatchDialog& dialog = shown.dialog;
    dialog.Hide();
    std::vector<std::u16string> asked;
    BatchDialog::Questions questions;
    questions.yesNo = [&](const std::u16string& text, wxWindow*) {
        // The conversion runs on a worker, but wxWidgets windows belong to the main thread, so the
        // question has to be passed over to it before it is asked.
        EXPECT_TRUE(wxIsMainThread());
        asked.push_back(text);
        // No gives the file up. Yes would try the same broken file again, and the question would
        // come back.
        return Message::kNo;
    };
    dialog.SetQuestions(questions);
    dialog.SetOutputMode(BatchDialog::kFolderMode);
    dialog.SetSpecificFolder(out.u16string());
    dialog.SetRunFiles({text.u16string(), broken.u16string(), picture.u16string()});
    dialog.SetOpenAfter(true);
    const RunRecord record = RunBehindTheProgressWindow(dialog);
    // A run with a failed file ends with the same result as the stopped run in the next test, so
    // this value alone does not tell them apart.
    EXPECT_EQ(record.result, 1);
    EXPECT_EQ(asked, std::vector<std::u16string>{u"Conversion Error. Do you want to try again?"});
    // The list holds the files actually made, in run order; the failed one leaves no empty entry
    // between them.
    EXPECT_EQ(dialog.GetCreatedFiles(), (std::vector<std::u16string>{(out / "d.pdf").u16string(),
                                                                     (out / "e.pdf").u16string()}));
    EXPECT_FALSE(fs::exists(out / "broken.pdf"));
    for (const char* name : {"d.pdf", "e.pdf"}) {
        // qpdf exits with 0 only when it finds neither errors nor warnings, so this covers the
        // structure of the whole file and not just its presence.
        const CodecInterop::ToolResult check =
            CodecInterop::RunTool(scratch, {"qpdf", "--check", (out / name).string()});
        EXPECT_EQ(check.exitCode, 0) << name << check.out;
    }
    // The "-" sends the extracted text to standard output, where the source's words must turn up:
    // the page holds real text and not a picture of it.
    EXPECT_NE(CodecInterop::RunTool(scratch, {"pdftotext", (out / "d.pdf").string(), "-"})
                  .out.find("Words of the text file"),
              std::string::npos);
    // The bar went by thirds to the end.
    ASSERT_FALSE(record.positions.empty());
    EXPECT_EQ(record.positions.back(), 100);
    // With three files the bar shows 100 * n / 3 rounded down after n files: 33, 66, 100. The
    // failed file counts as a step like the others, otherwise the bar would not reach the end.
    for (const int position : record.positions)
        EXPECT_TRUE(position == 0 || position == 33 || position == 66 || position == 100)
            << position;
    EXPECT_TRUE(dialog.GetTempFolders().empty());
    std::vector<std::u16string> opened;
    // The callback receives each path in place of a real opener, so the test sees what would be
    // opened without starting a viewer.
    dialog.OpenCreatedFiles([&](const std::u16string& path) { opened.push_back(path); });
    EXPECT_EQ(opened, dialog.GetCreatedFiles());
}

// Worker and user are kept in step by two signals: the converter announces the second file and
// then waits for the stop request, and the driver presses Stop only after that announcement. Stop
// therefore falls within the second file on a slow machine too.
TEST(BatchDialogWindow, StopDuringTheSecondFileEndsAfterItEvenWithAQuestionPending) {
    ScratchFolder scratch;
    const fs::path out = scratch / "out";
    fs::create_directories(out);
    std::vector<std::u16string> sources;
    for (const char* name : {"in/1.txt", "in/2.txt", "in/3.txt"})
        sources.push_back(scratch.Write(name, std::string("file ") + name).u16string());
    ShownBatchDialog shown;
    BatchDialog& dialog = shown.dialog;
    dialog.Hide();
    // Atomic because the converter changes them on the worker while the main thread reads them.
    std::atomic<int> calls{0};
    std::atomic<bool> secondStarted{false};
    // The second file waits until Stop is pressed, then fails: its question comes while the
    // stop is pending and is answered No by the stop, without being shown.
    dialog.SetConverter([&](const std::u16string& source, std::u16string& target) {
        // Incrementing first numbers the calls from 1, so call 2 is the second file.
        const int call = ++calls;
        if (call == 2) {
            secondStarted = true;
            Polling::Holds([&] { return dialog.IsStopRequested(); }, "asked to stop", 30s);
            return false;
        }
        // Numbering by call gives each copy its own name; copy_file throws when its target already
        // exists. The copy is plain text under a .pdf name, which is enough because this test
        // looks only at paths. The path goes back to the run through target.
        const fs::path made = scratch / ("made-" + std::to_string(call) + ".pdf");
        fs::copy_file(fs::path(source), made);
        target = made.u16string();
        return true;
    });
    int shownQuestions = 0;
    BatchDialog::Questions questions;
    // Yes is the telling answer: if the question were shown after all, the file would be tried
    // again and the call count would rise above 2 as well.
    questions.yesNo = [&](const std::u16string&, wxWindow*) {
        ++shownQuestions;
        return Message::kYes;
    };
    dialog.SetQuestions(questions);
    dialog.SetOutputMode(BatchDialog::kFolderMode);
    dialog.SetSpecificFolder(out.u16string());
    dialog.SetRunFiles(sources);
    dialog.SetOpenAfter(true);
    const RunRecord record = RunBehindTheProgressWindow(dialog, [&](ProgressDialog& progress) {
        // Waiting by pumping events keeps the progress window alive, which a plain sleep on the
        // main thread would not.
        GuiTest::PumpUntil([&] { return secondStarted.load(); }, 10s);
        // The click is built by hand and sent through the button's own event handling, so it takes
        // the route of a real one. Setting the event object lets a handler see which button sent
        // it.
        wxCommandEvent click(wxEVT_BUTTON, ProgressDialog::kStopId);
        click.SetEventObject(progress.GetStopButton());
        progress.GetStopButton()->ProcessWindowEvent(click);
    });
    EXPECT_EQ(record.result, 1);
    // The count shows that the third file was not even begun and that the second was not tried
    // again.
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(shownQuestions, 0);
    // Stopping does not undo finished work: the first file's PDF stays in the output folder and in
    // the list.
    EXPECT_EQ(dialog.GetCreatedFiles(), std::vector<std::u16string>{(out / "1.pdf").u16string()});
    EXPECT_FALSE(fs::exists(out / "3.pdf"));
    EXPECT_TRUE(dialog.GetTempFolders().empty());
    // Nothing of the run is left in the program's temporary folder.
    for (const auto& entry : fs::directory_iterator(Core::PDFCore::GetTempDirectory()))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
}

}  // namespace
