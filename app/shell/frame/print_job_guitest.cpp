// Printing from the real main frame through the print dialog (answered by the test) to a file
// and to a PDF queue of a private CUPS scheduler: the pages, their order and sizes as pdfinfo
// reads them, the job's attributes as ipptool reads them from the scheduler, a stopped job and
// a cancelled dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dialog.h>
#include <wx/stattext.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <cups/cups.h>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/print/print_dialog.h"
#include "app/print/print_manager.h"
#include "app/shell/frame/application.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/process/run_program.h"
#include "tests/support/private_cups.h"
#include "tests/support/test_scratch_folder.h"
#include "vorla_version.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;
using PrintingTesting::PrivateCups;

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// Sixteen pages, each showing its number, page n (from 1) 300 + 20 (n - 1) points wide: the
// width tells a printed sheet's source page.
fs::path SixteenPages() {
    std::vector<ViewTesting::PageSpec> pages;
    for (int i = 0; i < 16; ++i)
        pages.push_back({300.0f + 20.0f * static_cast<float>(i), 500.0f});
    return ViewTesting::MakePdf("print-sixteen", pages);
}

// The widths of the file's pages, in points.
std::vector<double> Widths(const fs::path& pdf) {
    std::vector<double> widths;
    for (const std::string& size : ViewTesting::PdfInfoOfPages(pdf, "size"))
        widths.push_back(std::strtod(size.c_str(), nullptr));
    return widths;
}

// Source pages 16, 14, ..., 2: the even ones, reversed.
std::vector<double> EvenReversedWidths() {
    // Eight widths, starting 600 (page 16: 300 + 20 * 15), 560, 520 and ending with 320 for page
    // 2.
    std::vector<double> widths;
    for (int page = 16; page >= 2; page -= 2)
        widths.push_back(300.0 + 20.0 * (page - 1));
    return widths;
}

// The size check must stay fatal, since the loop indexes both vectors by the expected length. A
// tenth of a millimetre is about 0.283 points, so 0.3 allows a sheet to be off by one such step,
// while neighbouring source pages differ by 20 points and cannot be confused.
void ExpectWidths(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    // Sheets are measured in tenths of a millimetre.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 0.3) << "sheet " << i + 1;
}

// The highest job number the scheduler lists for the queue, 0 when none.
int LastJob() {
    // Without "-W all" lpstat leaves out completed jobs, and the tests ask for the number after
    // the queue has gone idle.
    const std::string jobs =
        Platform::RunProgram({"lpstat", "-W", "all", "-o", "Vorla_PDF"}).output;
    int last = 0;
    // The 10 is the length of "Vorla_PDF-", so atoi starts at the number and stops at the first
    // non-digit: "Vorla_PDF-12 ..." gives 12. Taking the maximum makes the order of the listing
    // irrelevant. A renamed queue needs the name changed here, in the lpstat arguments and in the
    // length.
    for (size_t at = jobs.find("Vorla_PDF-"); at != std::string::npos;
         at = jobs.find("Vorla_PDF-", at + 1))
        last = std::max(last, std::atoi(jobs.c_str() + at + 10));
    return last;
}

class PrintJob : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The core is started once for the suite, while the main frame is made and closed again
        // for each test.
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
    }
    static void TearDownTestSuite() { Core::PDFCore::Shutdown(); }
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
    }
    void TearDown() override {
        // These hooks are static and outlive the fixture object. Tests install lambdas that refer
        // to their own locals, such as the output path, so the hooks have to be cleared before
        // another test can call them.
        PrintDialog::SetAnswerer(nullptr);
        PrintManager::SetOutputChooser(nullptr);
        DocumentPermissions::SetReporter(nullptr);
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    // Opens a copy in the scratch folder under the same file name; the job-name check in the queue
    // test relies on that name. Overwriting lets one test open the same file again. The result is
    // true only once the document's view has become the active one, within ten seconds.
    bool Open(const fs::path& file) {
        const fs::path copy = scratch_.Path() / file.filename();
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        controller_ = TheApp().OpenDocument(copy.string());
        if (!controller_)
            return false;
        DocumentController::Prompts prompts;
        // Collects the text of a print error so that a test can check it after the command
        // returns.
        prompts.showPrintError = [this](const std::u16string& text) { errors_.push_back(text); };
        controller_->SetPrompts(std::move(prompts));
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        return GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
    }

    // The Print command with the dialog set up by `choose` and Print pressed.
    void Print(const std::function<void(PrintDialog&)>& choose) {
        // The answerer replaces the user: it makes the choices, then presses Print, and a press
        // that the dialog refuses counts as a cancel. `choose` is captured by value because the
        // answerer stays installed after this method has returned.
        PrintDialog::SetAnswerer([choose](PrintDialog& dialog) {
            choose(dialog);
            return dialog.PressPrint() ? wxID_OK : wxID_CANCEL;
        });
        controller_->Print();
    }

    // A private scheduler with a PDF queue, or a skip: its filters run as another user.
    std::unique_ptr<PrivateCups> StartCups() {
        // A null result covers both a missing root user and a scheduler that did not become ready,
        // and callers turn either into a skip. Mode 0755 below lets the filters' user pass through
        // the scratch folder to what lies under it.
        if (::geteuid() != 0)
            return nullptr;
        ::chmod(cupsFolder_.Path().c_str(), 0755);
        auto cups = std::make_unique<PrivateCups>(cupsFolder_ / "cups", PrivateCups::Queue::kPdf);
        // The library keeps the server it read first: this test's is another.
        cupsSetServer(nullptr);
        return cups->Ready() ? std::move(cups) : nullptr;
    }

    // The `struct` keyword declares AttributeCase in the enclosing namespace, which lets this
    // signature name it ahead of its definition below.
    void ExpectAttributes(const std::vector<struct AttributeCase>& cases);

    ScratchFolder scratch_;
    // Kept apart from scratch_ because StartCups changes this folder's mode for other users.
    ScratchFolder cupsFolder_;
    std::shared_ptr<DocumentController> controller_;
    // Not emptied between documents, so in a test that prints several cases an early error also
    // fails the checks of the later ones.
    std::vector<std::u16string> errors_;
};

// Shared by the file test and the queue test so that both expect the same sheets. Paper chosen by
// page size keeps each source page's width on its sheet, and those widths are how the tests
// recognise the pages.
void EvenAndReversed(PrintDialog& dialog) {
    dialog.ChooseSubset(PrintDialog::kEvenPages);
    dialog.ChooseReverse(true);
    dialog.ChoosePaperByPageSize(true);
}

TEST_F(PrintJob, EvenPagesReversedToAFileGiveTheEvenSheetsFromTheLast) {
    ASSERT_TRUE(Open(SixteenPages()));
    const fs::path output = scratch_ / "printed.pdf";
    // Supplies the path that the "Print to File" window would otherwise ask for.
    PrintManager::SetOutputChooser([&] { return output; });
    Print([](PrintDialog& dialog) {
        EvenAndReversed(dialog);
        dialog.ChoosePrintToFile(true);
    });
    EXPECT_TRUE(errors_.empty());
    ASSERT_TRUE(fs::exists(output));
    // qpdf exits with 0 only when it finds neither errors nor warnings.
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", output.string()}).exitCode, 0);
    ExpectWidths(Widths(output), EvenReversedWidths());
    // The first sheet shows page 16's number where the page shows it.
    const fs::path picture = scratch_ / "first";
    // Renders the first sheet alone; -singlefile keeps the page number out of the file name, so
    // the result is exactly "first.png", the name given to tesseract below.
    Platform::RunProgram({"pdftoppm", "-r", "100", "-f", "1", "-l", "1", "-gray", "-png",
                          "-singlefile", output.string(), picture.string()});
    std::string text = Platform::RunProgram({"env", "OMP_THREAD_LIMIT=1", "tesseract",
                                             picture.string() + ".png", "stdout", "--psm", "6"})
                           .output;
    // tesseract ends its text with a line break and may add a form feed; without this the
    // comparison with the bare number would fail.
    std::erase_if(text, [](char c) { return c == '\n' || c == '\f' || c == ' '; });
    EXPECT_EQ(text, "16");
}

TEST_F(PrintJob, TheSameToTheQueueSendsOneJobOfThoseSheets) {
    const std::unique_ptr<PrivateCups> cups = StartCups();
    if (!cups)
        GTEST_SKIP() << "a private scheduler needs root here";
    ASSERT_TRUE(Open(SixteenPages()));
    Print(EvenAndReversed);
    EXPECT_TRUE(errors_.empty());
    ASSERT_TRUE(cups->WaitUntilIdle());
    // An idle queue is not taken as proof that the file is there, so the output is waited for
    // separately, and a timeout prints the job's attributes and the scheduler's log.
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return fs::exists(cups->Output()); }, 30s))
        << cups->JobAttributes(LastJob()) << cups->ErrorLog();
    ExpectWidths(Widths(cups->Output()), EvenReversedWidths());
    const std::string attributes = cups->JobAttributes(LastJob());
    EXPECT_NE(attributes.find("job-state (enum) = completed"), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("document-format-supplied (mimeMediaType) = application/pdf"),
              std::string::npos)
        << attributes;
    EXPECT_NE(attributes.find("job-name (nameWithoutLanguage) = print-sixteen.pdf"),
              std::string::npos)
        << attributes;
}

// A print of the file with the dialog set up by `choose`, and whether the job's attributes hold
// the attribute, for each case; two cases a test keep each test well inside its time.
struct AttributeCase {
    const char* name;
    fs::path file;
    std::function<void(PrintDialog&)> choose;
    std::string attribute;
    bool present;
};

// GTEST_SKIP and the ASSERT macros return from this function only, and the calling test carries on
// after it. One scheduler serves all cases; as each case waits for the queue to go idle, the
// highest job number belongs to the case just printed.
void PrintJob::ExpectAttributes(const std::vector<AttributeCase>& cases) {
    const std::unique_ptr<PrivateCups> cups = StartCups();
    if (!cups)
        GTEST_SKIP() << "a private scheduler needs root here";
    for (const AttributeCase& c : cases) {
        ASSERT_TRUE(Open(c.file)) << c.name;
        Print(c.choose);
        EXPECT_TRUE(errors_.empty()) << c.name;
        ASSERT_TRUE(cups->WaitUntilIdle()) << c.name;
        const std::string attributes = cups->JobAttributes(LastJob());
        // One comparison serves both kinds of case: the attribute must be found when `present` is
        // true and must be missing when it is false.
        EXPECT_EQ(attributes.find(c.attribute) != std::string::npos, c.present) << c.name << "\n"
                                                                                << attributes;
        // Each case starts with a new main frame; the one made after the last case is closed by
        // TearDown.
        TheApp().CloseEverythingForTesting();
        TheApp().CreateMainFrame();
    }
}

TEST_F(PrintJob, OrientationAndColourAsBlackBecomeTheJobsAttributes) {
    const fs::path letters = ViewTesting::MakePdf("print-letters", ViewTesting::Letters(2));
    ExpectAttributes({
        {"landscape", letters, [](PrintDialog& d) { d.ChooseLandscape(true); },
         "orientation-requested (enum) = landscape", true},
        {"colour as black", letters, [](PrintDialog& d) { d.ChoosePrintColorAsBlack(true); },
         "print-color-mode (keyword) = monochrome", true},
    });
}

TEST_F(PrintJob, AFilePrintableInLowResolutionOnlyAsksForDraftQuality) {
    const fs::path letters = ViewTesting::MakePdf("print-letters", ViewTesting::Letters(2));
    // The trailing arguments are qpdf encryption options: a 256-bit key and permission to print in
    // low resolution only.
    const fs::path low =
        ViewTesting::MakePdf("print-low-only", ViewTesting::Letters(2), "",
                             {"--encrypt", "", "owner", "256", "--print=low", "--"});
    // Static, so the reporter needs no capture and cannot refer to a dead local while it stays
    // installed until TearDown. It is set to zero separately because a static keeps its count if
    // the test is repeated in one process.
    static int reports = 0;
    reports = 0;
    DocumentPermissions::SetReporter([](uint32_t) {
        ++reports;
        return false;
    });
    ExpectAttributes({
        {"low resolution only", low, [](PrintDialog&) {}, "print-quality (enum) = draft", true},
        {"full permissions", letters, [](PrintDialog&) {}, "print-quality (enum) = draft", false},
    });
    // A skip inside ExpectAttributes does not end this body; without this return the count would
    // still be 0 and the check below would fail.
    if (IsSkipped())
        return;
    // The refused high-quality printing was reported once.
    EXPECT_EQ(reports, 1);
}

TEST_F(PrintJob, StopEndsTheJobBeforeTheNextPageAndTheServerCancelsIt) {
    const std::unique_ptr<PrivateCups> cups = StartCups();
    if (!cups)
        GTEST_SKIP() << "a private scheduler needs root here";
    // Pages enough that an idle machine is still printing when the key arrives.
    ASSERT_TRUE(Open(ViewTesting::MakePdf("print-4000", ViewTesting::Letters(4000))));
    std::atomic<bool> stopped{false};
    std::string caption;
    // Print holds this thread until the job ends, so the key press has to come from a second
    // thread. That thread asserts nothing itself: it leaves its results in `caption` and
    // `stopped`, which are checked after the join.
    std::thread driver([&] {
        const std::string window = GuiTest::WaitForWindow("of 4000", 30s);
        // The job is on the server once the first sheet was started.
        const bool queued = GuiTest::WaitUntil(
            [] {
                // Without "-W all" lpstat lists unfinished jobs, so any output means that the job
                // has reached the queue.
                return !Platform::RunProgram({"lpstat", "-o", "Vorla_PDF"}).output.empty();
            },
            30s);
        // Ending the modal windows lets Print return so that the join is reached; `stopped` stays
        // false and the test fails there instead of hanging.
        if (window.empty() || !queued) {
            GuiTest::EndAllModal();
            return;
        }
        // Read before the key is sent, because the window may be gone afterwards.
        caption = GuiTest::Xdotool({"getwindowname", window});
        GuiTest::Key(window, "Escape");
        stopped = true;
    });
    // The even pages from the last: every entry walked counts.
    Print([](PrintDialog& dialog) {
        dialog.ChooseSubset(PrintDialog::kEvenPages);
        dialog.ChooseReverse(true);
    });
    driver.join();
    ASSERT_TRUE(stopped);
    // "\"L\" (Page P of 4000) ": the label of the P-th entry from the end, P odd.
    int label = 0;
    int position = 0;
    ASSERT_EQ(std::sscanf(caption.c_str(), "\"%d\" (Page %d of 4000)", &label, &position), 2)
        << caption;
    // Counting from the end, position 1 is page 4000 and position 3 is page 3998, so label and
    // position add up to 4001. Only even labels are printed, hence the odd positions.
    EXPECT_EQ(label, 4001 - position) << caption;
    EXPECT_EQ(position % 2, 1) << caption;
    // A stopped job answers false, which the command reports.
    EXPECT_EQ(errors_.size(), 1u);
    ASSERT_TRUE(cups->WaitUntilIdle());
    const std::string attributes = cups->JobAttributes(LastJob());
    EXPECT_NE(attributes.find("job-state (enum) = canceled"), std::string::npos) << attributes;
    EXPECT_FALSE(fs::exists(cups->Output()));
}

TEST_F(PrintJob, ACancelledDialogPrintsNothingAndReportsNothing) {
    const std::unique_ptr<PrivateCups> cups = StartCups();
    if (!cups)
        GTEST_SKIP() << "a private scheduler needs root here";
    ASSERT_TRUE(Open(SixteenPages()));
    // The fixture's Print helper would press Print, so the answerer is set here directly.
    PrintDialog::SetAnswerer([](PrintDialog&) { return wxID_CANCEL; });
    controller_->Print();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(LastJob(), 0);
    EXPECT_FALSE(fs::exists(cups->Output()));
}

}  // namespace

namespace {

// The screen centre of the dialog's control with the label, from the GUI thread.
wxPoint CentreOf(wxWindow* window) {
    // Called from the driver thread, while wxWidgets windows may be used only on the GUI thread.
    return GuiTest::OnGuiThread([window] {
        const wxRect rect = window->GetScreenRect();
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    });
}

// Walks the toolkit's own window list, so call it on the GUI thread. Null means that no print
// dialog is on screen yet, and the caller polls until one is.
PrintDialog* ShownPrintDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<PrintDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

std::string Caption(PrintDialog* dialog) {
    std::string caption;
    GuiTest::RunOnGuiThread(
        [&] { caption = dialog->GetPreviewCaption()->GetLabel().utf8_string(); });
    return caption;
}

// The index counts from 0, so page 3 is 2; -1 means that the preview has no page view at that
// moment.
int ShownPage(PrintDialog* dialog) {
    int index = -1;
    GuiTest::RunOnGuiThread([&] {
        if (const std::shared_ptr<PageView> page =
                dialog->GetPreview()->GetPageManager().FirstPageView())
            index = page->PageIndex();
    });
    return index;
}

}  // namespace

TEST_F(PrintJob, CtrlPShowsThePreviewThatFollowsTheChosenPagesAndPrintsToTheChosenFile) {
    ASSERT_TRUE(Open(ViewTesting::MakePdf("print-three", ViewTesting::Letters(3))));
    const fs::path output = scratch_.Path() / "chosen.pdf";
    std::atomic<bool> done{false};
    std::string firstCaption;
    std::string pagedCaption;
    int firstPage = -1;
    int pagedPage = -1;
    // No answerer or output chooser is set in this test, so the real windows appear and are worked
    // by mouse and keyboard. The GUI thread stays in the dialog's modal loop meanwhile and runs
    // the calls this thread hands to it.
    std::thread driver([&] {
        GuiTest::Xdotool({"key", "--clearmodifiers", "ctrl+p"});
        const std::string window = GuiTest::WaitForWindow("^Print$", 20s);
        PrintDialog* dialog = nullptr;
        // The window's title showing up and the dialog being found in the toolkit's list are
        // separate events, and the steps below need both the window id and the pointer.
        GuiTest::WaitUntil([&] {
            GuiTest::RunOnGuiThread([&] { dialog = ShownPrintDialog(); });
            return dialog != nullptr;
        });
        if (window.empty() || dialog == nullptr) {
            GuiTest::EndAllModal();
            return;
        }
        // Both values are read before any choice is made: the preview should start on the first of
        // all three pages.
        firstCaption = Caption(dialog);
        firstPage = ShownPage(dialog);
        // Pages, then its range typed over the one the dialog proposes.
        wxWindow* pages = nullptr;
        GuiTest::RunOnGuiThread([&] { pages = wxWindow::FindWindowByLabel("Pages", dialog); });
        const wxPoint radio = CentreOf(pages);
        GuiTest::ClickAt(radio.x, radio.y);
        // Tab moves from the radio button to the range field, and selecting its content makes the
        // typed range replace the proposed one.
        GuiTest::Key(window, "Tab");
        GuiTest::Key(window, "ctrl+a");
        GuiTest::Xdotool({"type", "--delay", "20", "2-3"});
        // The preview must have taken up the range 2-3, two pages, before the wheel turns;
        // otherwise the turn could still go through all three pages.
        GuiTest::WaitUntil([&] {
            int count = 0;
            GuiTest::RunOnGuiThread([&] { count = dialog->GetPreview()->GetPageSubsetCount(); });
            return count == 2;
        });
        // The wheel over the preview turns to the next page.
        const wxPoint centre = CentreOf(dialog->GetPreview());
        GuiTest::MoveMouse(centre.x, centre.y);
        // Button 5 is the wheel turned down in X11.
        GuiTest::Xdotool({"click", "5"});
        // Index 2 is document page 3, the second page of the range 2-3. The caption therefore
        // reads "3" (Page 2 of 2): the label comes from the document, the position from the chosen
        // pages.
        GuiTest::WaitUntil([&] { return ShownPage(dialog) == 2; });
        pagedCaption = Caption(dialog);
        pagedPage = ShownPage(dialog);
        wxWindow* toFile = nullptr;
        wxWindow* print = nullptr;
        // The Print button is looked up by its id, wxID_OK, and the check box by its label.
        GuiTest::RunOnGuiThread([&] {
            toFile = wxWindow::FindWindowByLabel("Print to File", dialog);
            print = dialog->FindWindow(wxID_OK);
        });
        const wxPoint box = CentreOf(toFile);
        GuiTest::ClickAt(box.x, box.y);
        const wxPoint button = CentreOf(print);
        GuiTest::ClickAt(button.x, button.y);
        const std::string save = GuiTest::WaitForWindow("^Print to File$", 20s);
        if (save.empty()) {
            GuiTest::EndAllModal();
            return;
        }
        GuiTest::Activate(save);
        // Selects the proposed name so that the typed full path replaces it.
        GuiTest::Key(save, "ctrl+a");
        GuiTest::Xdotool({"type", "--delay", "20", output.string()});
        GuiTest::Key(save, "Return");
        // Set last, so it stays false whenever one of the windows did not appear.
        done = true;
    });
    controller_->Print();
    // The strings and page numbers are plain variables written by the driver; they may be read
    // only after this join.
    driver.join();
    EXPECT_EQ(firstCaption, "\"1\" (Page 1 of 3)");
    EXPECT_EQ(firstPage, 0);
    EXPECT_EQ(pagedCaption, "\"3\" (Page 2 of 2)");
    EXPECT_EQ(pagedPage, 2);
    ASSERT_TRUE(done);
    EXPECT_TRUE(errors_.empty());
    ASSERT_TRUE(fs::exists(output));
    EXPECT_EQ(ViewTesting::PdfInfoOfPages(output, "size").size(), 2u);
    const fs::path picture = scratch_.Path() / "chosen-first";
    Platform::RunProgram({"pdftoppm", "-r", "100", "-f", "1", "-l", "1", "-gray", "-png",
                          "-singlefile", output.string(), picture.string()});
    std::string text = Platform::RunProgram({"env", "OMP_THREAD_LIMIT=1", "tesseract",
                                             picture.string() + ".png", "stdout", "--psm", "6"})
                           .output;
    std::erase_if(text, [](char c) { return c == '\n' || c == '\f' || c == ' '; });
    // The first sheet must carry page 2, which shows that the typed range reached the printed file
    // and not just the preview.
    EXPECT_EQ(text, "2");
}
