// The combine dialog on the display: its texts and enabling rules idle and busy, the rows the
// loading worker makes (documents, files, refused passwords), range edits, arranging, and the
// combining worker with its messages, Stop and Cancel; the combined PDFs read by qpdf, pdfinfo
// and pdftotext. One run goes through the modal dialog driven with xdotool.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/command_dialogs/combine_files_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/skin_dialog/report_control.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/model/page.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

// Turns UTF-8 into UTF-16, so that a path built as a narrow string can stand inside an expected
// message text.
std::u16string U(const std::string& text) {
    return Platform::Utf8::Decode(text);
}

// Goes through UTF-8 rather than a cast, so a name outside ASCII still gives the bytes the tools
// get on their command lines. An empty text gives an empty path.
fs::path PathOf(const std::u16string& path) {
    std::string narrow;
    Platform::Utf8::Encode(path, narrow);
    return fs::path(narrow);
}

// One page per word, so the words read back from a PDF tell both which pages it has and their
// order. A word goes unescaped into a PostScript string, so it must hold no backslash or
// unbalanced parenthesis.
std::string PostScript(const std::vector<std::string>& words) {
    std::string ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n";
    for (const std::string& word : words)
        ps += "72 700 moveto (" + word + ") show showpage\n";
    return ps;
}

// Writes `name`.ps and `name`.pdf into the scratch folder, so two documents of one test need
// different names.
fs::path MakePdf(ScratchFolder& scratch, const std::string& name,
                 const std::vector<std::string>& words) {
    const fs::path pdf = scratch.Path() / (name + ".pdf");
    const auto made = RunTool(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                                        "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf.string(),
                                        scratch.Write(name + ".ps", PostScript(words)).string()});
    // EXPECT and not ASSERT: a fatal assertion returns without a value and cannot stand in a
    // function that returns one. After a failure the test goes on with the path, and the tool's
    // error text is in its log.
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

// The text of the PDF split at white space. The form feed pdftotext puts after a page counts as
// white space too, so pages "A1" and "A2" give {"A1", "A2"}. The exit code is not looked at: a
// file that cannot be read shows up as an empty list.
std::vector<std::string> Words(ScratchFolder& scratch, const fs::path& pdf) {
    std::istringstream in(RunTool(scratch, {"pdftotext", "-q", pdf.string(), "-"}).out);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// One message as the dialog asked for it, with the button ids in the order they were added. The
// field order matters, since the recorder fills it with a braced list.
struct Shown {
    std::u16string caption;
    std::u16string text;
    std::vector<int32_t> buttons;
    int icon = 0;
    // The progress bar's position while the message was up.
    int progress = -1;
};

// A dialog up on the display, not modal, its messages recorded and answered.
class ShownCombineDialog {
public:
    // The password hook belongs to the whole program, not to the dialog, so its present value is
    // kept here for the destructor and a test may replace it freely in between.
    ShownCombineDialog() : dialog(nullptr), askPassword_(PDFDocument::GetServices().askPassword) {
        CombineFilesDialog::Questions questions;
        // Stands in for the message box and returns at once, so no window waits for a click. It
        // runs on the GUI thread, as the tests do, so `messages` needs no lock. It captures
        // `this`, which ties the dialog to this object's address.
        questions.message = [this](const std::u16string& caption, const std::u16string& text,
                                   const Message::ButtonList& buttons, int icon, wxWindow*) {
            // The progress is read now, while the message is up, because the position may have
            // changed by the time the test looks.
            Shown shown{caption, text, {}, icon, dialog.GetProgress()->GetPos()};
            for (const Message::Button& button : buttons.GetButtons())
                shown.buttons.push_back(button.id);
            messages.push_back(shown);
            // Read at each call, so a test can change the answer between runs. Within a run the
            // same answer goes to every message, even to one that offers only OK.
            return answer;
        };
        dialog.SetQuestions(questions);
        dialog.Show();
        GuiTest::WaitShown(dialog);
    }
    // The test's hook often captures locals of the test by reference, so it must not stay behind
    // for the next test. This body runs before the members are destroyed; the dialog goes after it
    // and ends its worker then.
    ~ShownCombineDialog() {
        PDFDocument::GetServices().askPassword = askPassword_;
        dialog.Hide();
    }
    // Pumps events instead of blocking, because the worker's end is handled on this very thread: a
    // plain wait would hold up what it waits for. The last settle lets updates still in the queue
    // reach the controls.
    void WaitIdle() {
        EXPECT_TRUE(GuiTest::PumpUntil([this] { return !dialog.IsBusy(); }, 20s));
        GuiTest::Settle();
    }
    // Reads the records and not the list control: 0 is the name, 1 the range, and other numbers
    // give the size. A check of what the list itself shows has to ask the list.
    std::vector<std::u16string> Column(unsigned column) {
        std::vector<std::u16string> cells;
        for (size_t row = 0; row < dialog.GetRecordCount(); ++row) {
            const FileListRecord& record = dialog.GetRecord(row);
            cells.push_back(column == 0   ? record.GetName().GetValue()
                            : column == 1 ? record.GetRangeText()
                                          : record.GetSizeText());
        }
        return cells;
    }

    CombineFilesDialog dialog;
    std::vector<Shown> messages;
    int answer = Message::kOk;

private:
    decltype(PDFDocument::Services::askPassword) askPassword_;
};

// The state of the controls as one value, so that a single comparison covers the whole rule. The
// tests fill it by position: a new field has to be added at the same place here, in StateOf and in
// each expected list.
struct Enabled {
    bool addFiles, addOpened, moveUp, moveDown, remove, removeAll, attachments, combine, stop, list,
        progress;
    bool operator==(const Enabled&) const = default;
};

// The order must be that of the fields of Enabled; as they are all bool, a swap would still
// compile. The last value is whether the progress bar is shown, not whether it is enabled.
Enabled StateOf(CombineFilesDialog& dialog) {
    return {dialog.GetButton(ConvertDialog::kAddFilesId)->IsEnabled(),
            dialog.GetAddOpenedButton()->IsEnabled(),
            dialog.GetButton(ConvertDialog::kMoveUpId)->IsEnabled(),
            dialog.GetButton(ConvertDialog::kMoveDownId)->IsEnabled(),
            dialog.GetButton(ConvertDialog::kRemoveId)->IsEnabled(),
            dialog.GetButton(ConvertDialog::kRemoveAllId)->IsEnabled(),
            dialog.GetAttachmentsBox()->IsEnabled(),
            dialog.GetStartButton()->IsEnabled(),
            dialog.GetStopButton()->IsEnabled(),
            dialog.GetList()->IsEnabled(),
            dialog.GetProgress()->IsShown()};
}

TEST(CombineFilesWindow, TemplateTextsAndTheEnablingRules) {
    ScratchFolder scratch;
    ShownCombineDialog shown;
    CombineFilesDialog& dialog = shown.dialog;
    EXPECT_EQ(dialog.GetTitle(), "Combine");
    EXPECT_EQ(dialog.GetStartButton()->GetLabel(), "Combine");
    EXPECT_EQ(dialog.GetStopButton()->GetLabel(), "Stop");
    EXPECT_EQ(dialog.GetAttachmentsBox()->GetLabel(),
              "Convert supported attachments of the combined files");
    EXPECT_FALSE(dialog.GetAttachmentsBox()->IsChecked());
    EXPECT_EQ(dialog.GetAddOpenedButton()->GetLabel(), "Add Opened Files");
    ASSERT_EQ(dialog.GetList()->GetColumnCount(), 3u);
    EXPECT_EQ(dialog.GetList()->GetColumn(1)->GetTitle(), "Page range");

    //         files  opened up     down   remove all    attach combine stop  list  progress
    EXPECT_EQ(StateOf(dialog),
              (Enabled{true, false, false, false, false, false, false, false, false, true, false}));
    // Neither file is a real document or picture: a row made from a path needs just the file and
    // its size. With one row there is nothing to move, so removing and combining are on and both
    // move buttons stay off.
    dialog.AppendRecord(dialog.MakePathRecord(scratch.Write("notes.txt", "x")));
    dialog.UpdateControls();
    EXPECT_EQ(StateOf(dialog),
              (Enabled{true, false, false, false, true, true, true, true, false, true, false}));
    // With a second row both move buttons come on, although nothing has been selected yet.
    dialog.AppendRecord(dialog.MakePathRecord(scratch.Write("photo.png", "x")));
    dialog.UpdateControls();
    EXPECT_EQ(StateOf(dialog),
              (Enabled{true, false, true, true, true, true, true, true, false, true, false}));
    // A file row's range reads "All pages" and is not edited.
    EXPECT_EQ(shown.Column(1), (std::vector<std::u16string>{u"All pages", u"All pages"}));
    // The refusal is silent: the three messages counted after the run below leave no room for one
    // from here.
    EXPECT_FALSE(dialog.ValidateRangeEdit(0, u"1"));
    EXPECT_EQ(shown.Column(2), (std::vector<std::u16string>{u"1.00 B", u"1.00 B"}));

    // Busy while a conversion of the run holds it.
    std::atomic<bool> converting{false};
    // Holds the converter inside the first row for as long as the test needs the busy state. Both
    // flags are atomic because the converter runs on the worker's thread.
    std::atomic<bool> release{false};
    dialog.SetConverter([&](const fs::path&, const fs::path&) {
        converting = true;
        // Blocks while the value is still false. Once it has been released, the second row's
        // conversion passes straight through.
        release.wait(false);
        // False means the file was not converted, which is what makes both rows fail.
        return false;
    });
    // Yes carries the run past the first failure; with No it would end there and the last row's
    // message would not come.
    shown.answer = Message::kYes;
    dialog.OnStart();
    // Waits until the worker is really inside the converter; only then does the settle below make
    // sure the controls have taken on their busy state.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return converting.load(); }));
    GuiTest::Settle();
    EXPECT_EQ(StateOf(dialog),
              (Enabled{false, false, false, false, false, false, false, false, true, false, true}));
    EXPECT_EQ(dialog.GetProgress()->GetText(), "Combining...");
    release = true;
    // The store alone need not wake a thread blocked in the atomic's wait; the notification does.
    release.notify_all();
    shown.WaitIdle();
    // Both rows failed: the first asks, the last only tells, then the run failed.
    ASSERT_EQ(shown.messages.size(), 3u);
    EXPECT_EQ(shown.messages[0].caption, u"Vorla PDF");
    EXPECT_EQ(shown.messages[0].text, u"Could not add \"" +
                                          U((scratch.Path() / "notes.txt").string()) +
                                          u"\". Do you want to continue combine?");
    EXPECT_EQ(shown.messages[0].buttons, (std::vector<int32_t>{Message::kYes, Message::kNo}));
    // With no row left to go on to, there is nothing to ask, so the box has just OK.
    EXPECT_EQ(shown.messages[1].buttons, std::vector<int32_t>{Message::kOk});
    EXPECT_EQ(shown.messages[2].text, u"Combine failed");
    EXPECT_EQ(shown.messages[2].icon, Message::kIconError);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.GetRecordCount(), 2u);
    EXPECT_EQ(StateOf(dialog),
              (Enabled{true, false, true, true, true, true, true, true, false, true, false}));
}

TEST(CombineFilesWindow, TheLoadingWorkerListsDocumentsAndFilesInOrder) {
    ScratchFolder scratch;
    const fs::path a = MakePdf(scratch, "a", {"A1", "A2", "A3"});
    const fs::path one = MakePdf(scratch, "one", {"O1"});
    const fs::path locked = scratch.Path() / "locked.pdf";
    // The copy needs one password to open and another for the owner's rights, so listing it takes
    // two prompts.
    ASSERT_EQ(RunTool(scratch, {"qpdf", "--encrypt", "user", "owner", "256", "--", a.string(),
                                locked.string()})
                  .exitCode,
              0);
    // 1536 bytes are 1.5 times 1024, which the size column shows as "1.50 Kb".
    const fs::path notes = scratch.Write("notes.txt", std::string(1536, 'x'));
    const fs::path broken = scratch.Write("broken.pdf", "not a pdf");
    ShownCombineDialog shown;
    CombineFilesDialog& dialog = shown.dialog;
    int prompts = 0;
    // An empty optional is the user's refusal. The prompt runs on the GUI thread, so a plain int
    // is enough for the count.
    PDFDocument::GetServices().askPassword = [&](const std::u16string&) {
        ++prompts;
        return std::optional<std::u16string>();
    };
    // Good, refused, broken and unsupported paths are mixed, so the three rows left show that a
    // failure neither ends the loading nor disturbs the order of the others. The last path names a
    // file that was not written.
    ASSERT_TRUE(dialog.StartLoading({a.u16string(), notes.u16string(), locked.u16string(),
                                     broken.u16string(), one.u16string(),
                                     (scratch.Path() / "x.zad").u16string()}));
    // Holds however fast the worker is: its slot is cleared on this thread, which handles no
    // events before the wait below.
    EXPECT_TRUE(dialog.IsLoading());
    shown.WaitIdle();
    // The refused password and the broken file are left out without a message.
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(shown.messages.empty());
    EXPECT_EQ(shown.Column(0), (std::vector<std::u16string>{u"a.pdf", u"notes.txt", u"one.pdf"}));
    // A document row starts with its full range, written as first and last page even for a single
    // page: "1-1".
    EXPECT_EQ(shown.Column(1), (std::vector<std::u16string>{u"1-3", u"All pages", u"1-1"}));
    EXPECT_EQ(shown.Column(2)[1], u"1.50 Kb");
    EXPECT_EQ(dialog.GetRecord(0).GetName().GetTooltip(), a.u16string());
    // The two kinds of row exclude each other here: a document row holds the loaded document and
    // keeps its path just in the tooltip, while a file row has the path.
    EXPECT_EQ(dialog.GetRecord(0).GetFilePath(), u"");
    EXPECT_NE(dialog.GetRecord(0).GetDocument(), nullptr);
    EXPECT_EQ(dialog.GetRecord(1).GetFilePath(), notes.u16string());
    EXPECT_EQ(dialog.GetProgress()->GetPos(), 0);

    // The right passwords list it: the open password, then the owner's for the list.
    std::vector<std::u16string> asked;
    PDFDocument::GetServices().askPassword = [&asked](const std::u16string& prompt) {
        asked.push_back(prompt);
        // The prompt has already been added when the size is tested, so 1 means the first prompt,
        // the one for opening. The check for two prompts below catches a repeated question.
        return std::optional<std::u16string>(asked.size() == 1 ? u"user" : u"owner");
    };
    ASSERT_TRUE(dialog.StartLoading({locked.u16string()}));
    shown.WaitIdle();
    ASSERT_EQ(dialog.GetRecordCount(), 4u);
    EXPECT_EQ(dialog.GetRecord(3).GetName().GetValue(), u"locked.pdf");
    ASSERT_EQ(asked.size(), 2u);
    // The owner's prompt names the path added.
    EXPECT_NE(asked[1].find(locked.u16string()), std::u16string::npos) << asked[1].size();

    // A range that names no page is refused and goes back to the default, even after an
    // accepted edit.
    EXPECT_TRUE(dialog.ValidateRangeEdit(0, u"2-3"));
    EXPECT_EQ(shown.Column(1)[0], u"2-3");
    EXPECT_TRUE(shown.messages.empty());
    // The document has three pages, so "4" names none of them. The range returns to "1-3" and not
    // to the accepted "2-3".
    EXPECT_FALSE(dialog.ValidateRangeEdit(0, u"4"));
    EXPECT_EQ(shown.Column(1)[0], u"1-3");
    // The cell in the list must go back as well as the record, or the user would still see the
    // refused text.
    EXPECT_EQ(FromWxString(dialog.GetList()->GetTextValue(0, 1)), u"1-3");
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].text, u"Invalid page range");
    EXPECT_EQ(shown.messages[0].caption, u"Vorla PDF");
    EXPECT_EQ(shown.messages[0].icon, Message::kIconError);

    // Arranging: Move Up of the first row and Move Down of the last change nothing.
    using Names = std::vector<std::u16string>;
    dialog.SelectRows({0});
    dialog.OnMoveUp();
    dialog.SelectRows({3});
    dialog.OnMoveDown();
    EXPECT_EQ(shown.Column(0), (Names{u"a.pdf", u"notes.txt", u"one.pdf", u"locked.pdf"}));
    // The selected rows move as a block and keep their order: notes and one each go down by one,
    // and locked, which stood below them, comes to stand above.
    dialog.SelectRows({1, 2});
    dialog.OnMoveDown();
    EXPECT_EQ(shown.Column(0), (Names{u"a.pdf", u"locked.pdf", u"notes.txt", u"one.pdf"}));
    // The last row is taken out and put first; the rows before it each shift down by one.
    dialog.MoveRecord(3, 0);
    EXPECT_EQ(shown.Column(0), (Names{u"one.pdf", u"a.pdf", u"locked.pdf", u"notes.txt"}));
    // The first sort goes up and the second down, since each call turns the direction for the
    // next.
    dialog.SortByName();
    EXPECT_EQ(shown.Column(0), (Names{u"a.pdf", u"locked.pdf", u"notes.txt", u"one.pdf"}));
    dialog.SortByName();
    EXPECT_EQ(shown.Column(0), (Names{u"one.pdf", u"notes.txt", u"locked.pdf", u"a.pdf"}));
    dialog.SelectRows({1});
    dialog.OnRemove();
    EXPECT_EQ(shown.Column(0), (Names{u"one.pdf", u"locked.pdf", u"a.pdf"}));
    dialog.OnRemoveAll();
    EXPECT_EQ(dialog.GetRecordCount(), 0u);
}

TEST(CombineFilesWindow, StopWhileLoadingKeepsTheRowsAndCancelCloses) {
    ScratchFolder scratch;
    const fs::path a = MakePdf(scratch, "a", {"A1"});
    const fs::path locked = scratch.Path() / "locked.pdf";
    ASSERT_EQ(RunTool(scratch, {"qpdf", "--encrypt", "user", "owner", "256", "--", a.string(),
                                locked.string()})
                  .exitCode,
              0);
    {
        // Each dialog has a scope of its own, so the first has gone and put the password hook back
        // before the second one saves it.
        ShownCombineDialog shown;
        CombineFilesDialog& dialog = shown.dialog;
        // The user presses Stop while the password prompt of the second file is up.
        PDFDocument::GetServices().askPassword = [&](const std::u16string&) {
            // The loading worker is waiting for this answer, so Stop is certain to come in the
            // middle of the run, after the first file and before the third.
            dialog.OnStop();
            return std::optional<std::u16string>();
        };
        ASSERT_TRUE(dialog.StartLoading({a.u16string(), locked.u16string(), a.u16string()}));
        shown.WaitIdle();
        // The first file is listed again as the third path, so a single row shows that the loading
        // ended before it.
        EXPECT_EQ(shown.Column(0), std::vector<std::u16string>{u"a.pdf"});
        EXPECT_TRUE(dialog.IsShown());
    }
    {
        ShownCombineDialog shown;
        CombineFilesDialog& dialog = shown.dialog;
        PDFDocument::GetServices().askPassword = [&](const std::u16string&) {
            dialog.OnCancelButton();
            return std::optional<std::u16string>();
        };
        ASSERT_TRUE(dialog.StartLoading({locked.u16string(), a.u16string()}));
        // Waits for the window to hide and not for the worker, which may still be on its way out
        // when the dialog is destroyed.
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return !dialog.IsShown(); }));
        EXPECT_TRUE(dialog.GetOutputPath().empty());
        // The dialog goes at once; its worker ends first.
    }
}

TEST(CombineFilesWindow, TwoDocumentsMakeOneNewPdfOfTheirRanges) {
    ScratchFolder scratch;
    const fs::path a = MakePdf(scratch, "a", {"A1", "A2", "A3"});
    const fs::path b = MakePdf(scratch, "b", {"B1", "B2", "B3", "B4"});
    // An open document with a change not saved: its first page is gone.
    PDFDocument open;
    ASSERT_TRUE(open.Load(b, {}));
    // Removing the first of four pages leaves B2, B3 and B4, in memory alone; the file keeps its
    // four.
    open.DiscardRemovedPage(open.RemovePage(0));
    open.forcedModified = true;

    ShownCombineDialog shown;
    CombineFilesDialog& dialog = shown.dialog;
    dialog.SetOpenDocuments([&open] { return std::vector<PDFDocument*>{&open}; });
    // Setting the source of open documents just stores it; the button follows at the next update.
    dialog.UpdateControls();
    EXPECT_TRUE(dialog.GetAddOpenedButton()->IsEnabled());
    ASSERT_TRUE(dialog.StartLoading({a.u16string(), b.u16string()}));
    shown.WaitIdle();
    // Called once the loading has ended, so the open document's row comes third and the ranges
    // below meet the rows they are meant for.
    dialog.OnAddOpenedFiles();
    ASSERT_EQ(dialog.GetRecordCount(), 3u);
    EXPECT_EQ(shown.Column(1), (std::vector<std::u16string>{u"1-3", u"1-4", u"1-3"}));
    // Pages 1-2 of the first row give A1 and A2, page 3 of the second gives B3, and page 1 of the
    // changed document gives B2: four pages in row order.
    ASSERT_TRUE(dialog.ValidateRangeEdit(0, u"1-2"));
    ASSERT_TRUE(dialog.ValidateRangeEdit(1, u"3"));
    ASSERT_TRUE(dialog.ValidateRangeEdit(2, u"1"));
    dialog.OnStart();
    // Success closes the dialog by itself, while a failed run leaves it open, so a failure ends
    // this wait at its time limit.
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !dialog.IsShown(); }, 20s));
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].text, u"Combine is complete");
    EXPECT_EQ(shown.messages[0].icon, Message::kIconInformation);
    EXPECT_EQ(shown.messages[0].progress, 100);

    const fs::path result = PathOf(dialog.GetOutputPath());
    ASSERT_TRUE(fs::exists(result));
    // The open document came with its change: its first page now reads B2.
    EXPECT_EQ(Words(scratch, result), (std::vector<std::string>{"A1", "A2", "B3", "B2"}));
    // qpdf's exit code is 0 only when it found neither errors nor warnings, so a result it merely
    // had to repair would fail too.
    const auto check = RunTool(scratch, {"qpdf", "--check", result.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    const std::string info = RunTool(scratch, {"pdfinfo", result.string()}).out;
    // The expected author is the login name of the effective user, taken from the user database
    // and not from the environment.
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(std::regex_search(info, std::regex("Author:\\s+" + std::string(user->pw_name))))
        << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Creator:\\s+Vorla PDF"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Producer:\\s+Vorla PDF"))) << info;
    // The source on disk is untouched.
    EXPECT_EQ(Words(scratch, b), (std::vector<std::string>{"B1", "B2", "B3", "B4"}));
}

TEST(CombineFilesWindow, OwnerRefusalStopAndCancelDuringARun) {
    ScratchFolder scratch;
    const fs::path a = MakePdf(scratch, "a", {"A1"});
    const fs::path owned = scratch.Path() / "owned.pdf";
    // Opens without a password; its owner's has to be given.
    ASSERT_EQ(RunTool(scratch,
                      {"qpdf", "--encrypt", "", "owner", "256", "--", a.string(), owned.string()})
                  .exitCode,
              0);
    PDFDocument protectedDocument;
    // With an empty open password the load needs no answer; the owner's password is asked for in
    // the run.
    ASSERT_TRUE(protectedDocument.Load(owned, {}));
    const fs::path text = scratch.Write("notes.txt", "x");

    ShownCombineDialog shown;
    CombineFilesDialog& dialog = shown.dialog;
    dialog.SetOpenDocuments([&] { return std::vector<PDFDocument*>{&protectedDocument}; });
    dialog.OnAddOpenedFiles();
    dialog.AppendRecord(dialog.MakePathRecord(text));
    PDFDocument::GetServices().askPassword = [](const std::u16string&) {
        return std::optional<std::u16string>();
    };
    // The refusal is reported with the document's file; No ends the run as failed.
    shown.answer = Message::kNo;
    dialog.OnStart();
    shown.WaitIdle();
    // One question and the end message: after No the text row is not tried, or it would have added
    // a message of its own.
    ASSERT_EQ(shown.messages.size(), 2u);
    EXPECT_EQ(shown.messages[0].text,
              u"Could not add \"" + owned.u16string() + u"\". Do you want to continue combine?");
    EXPECT_EQ(shown.messages[1].text, u"Combine failed");
    EXPECT_TRUE(dialog.IsShown());

    // Stop while the converter works on a row that is not the last: the run fails; the next
    // run starts afresh and succeeds.
    dialog.OnRemoveAll();
    dialog.AppendRecord(dialog.MakePathRecord(text));
    // The same path may be listed twice; each row is converted and added on its own, hence T1
    // twice in the result.
    dialog.AppendRecord(dialog.MakePathRecord(text));
    const fs::path converted = MakePdf(scratch, "converted", {"T1"});
    std::atomic<int> conversions{0};
    std::atomic<bool> stopFirst{true};
    dialog.SetConverter([&](const fs::path&, const fs::path& target) {
        // Stop is a GUI handler and the converter runs on the worker's thread, so the call is
        // passed over. The conversion then goes on to succeed, so the failure below comes from
        // Stop alone.
        if (++conversions == 1 && stopFirst)
            GuiTest::RunOnGuiThread([&] { dialog.OnStop(); });
        // Without options copy_file throws when the target exists, so this counts on each row
        // getting a target that is not there yet.
        fs::copy_file(converted, target);
        return true;
    });
    shown.messages.clear();
    dialog.OnStart();
    shown.WaitIdle();
    // Just the end message: a stopped run does not report the row it was working on as one that
    // could not be added.
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].text, u"Combine failed");
    EXPECT_TRUE(dialog.GetOutputPath().empty());
    shown.messages.clear();
    conversions = 0;
    stopFirst = false;
    dialog.OnStart();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !dialog.IsShown(); }, 20s));
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].text, u"Combine is complete");
    EXPECT_EQ(Words(scratch, PathOf(dialog.GetOutputPath())),
              (std::vector<std::string>{"T1", "T1"}));

    // Cancel while a row converts closes after that row, with no result.
    dialog.Show();
    GuiTest::WaitShown(dialog);
    shown.messages.clear();
    dialog.SetConverter([&](const fs::path&, const fs::path& target) {
        GuiTest::RunOnGuiThread([&] { dialog.OnCancelButton(); });
        fs::copy_file(converted, target);
        return true;
    });
    dialog.OnStart();
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !dialog.IsShown(); }, 20s));
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return !dialog.IsBusy() || !dialog.IsShown(); }));
    EXPECT_TRUE(shown.messages.empty());
    // The run before left a path here, so an empty one shows that a new run does not keep the old
    // result.
    EXPECT_TRUE(dialog.GetOutputPath().empty());
}

TEST(CombineFilesWindow, TheModalDialogIgnoresEscapeCombinesAndOpensTheResult) {
    ScratchFolder scratch;
    const fs::path a = MakePdf(scratch, "a", {"A1", "A2"});
    // Used without the recording helper, so the program's real message box comes up and has to be
    // closed by a key press.
    CombineFilesDialog dialog(nullptr);
    fs::path opened;
    dialog.SetResultOpener([&opened](const fs::path& path) { opened = path; });
    dialog.StartLoading({a.u16string()});
    // Both conditions are needed: the row can be there while the worker's end is still to be
    // handled, and Combine is off while the dialog is busy.
    ASSERT_TRUE(
        GuiTest::PumpUntil([&] { return dialog.GetRecordCount() == 1 && !dialog.IsBusy(); }));
    bool openAfterEscape = false;
    std::string box;
    int result = -5;
    // ShowModal holds the GUI thread, so the steps run beside it and reach the dialog's state only
    // through OnGuiThread.
    result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Combine$");
        GuiTest::Activate(window);
        GuiTest::Key(window, "Escape");
        // Gives the key time to take effect; without it the dialog could be seen open simply
        // because Escape had not been handled yet.
        GuiTest::SettleFromDriver();
        GuiTest::OnGuiThread([&] {
            openAfterEscape = dialog.IsShown();
            // The helper hands back a point; none is needed here, so an empty one does.
            return wxPoint();
        });
        // The centre of the button in screen coordinates, which is what the click takes. It is
        // read after the window has been activated and has settled.
        const wxPoint combine = GuiTest::OnGuiThread([&] {
            const wxRect r = dialog.GetStartButton()->GetScreenRect();
            return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
        });
        GuiTest::ClickAt(combine.x, combine.y);
        // "Combine is complete" over the dialog; Return closes it.
        box = GuiTest::WaitForWindow("^Vorla PDF$");
        GuiTest::Key(box, "Return");
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_FALSE(box.empty());
    EXPECT_EQ(result, 0);
    // The dialog's end opened the combined file.
    EXPECT_EQ(opened, PathOf(dialog.GetOutputPath()));
    // Two pages in their order show that the opened file is the finished result and not just a
    // path.
    EXPECT_EQ(Words(scratch, opened), (std::vector<std::string>{"A1", "A2"}));
}

}  // namespace
