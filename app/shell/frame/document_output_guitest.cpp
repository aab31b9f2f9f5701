// What leaves the program with a document, in the real main frame: saves and what they change
// of the document and the recent files, the mail program (a stand-in for xdg-email that notes
// its arguments) and printing through the print dialog to a private CUPS scheduler whose queue
// writes a file, read back by Ghostscript and an OCR program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/print/print_dialog.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/recent_file_list.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/private_cups.h"
#include "tests/support/test_scratch_folder.h"
#include "vorla_version.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// The cast is unchecked, so the test program must have installed an Application as wxTheApp before
// the first fixture calls this.
Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// Drops the exit code; a test that needs it calls RunProgram itself, as the qpdf checks do.
std::string OutputOf(const std::vector<std::string>& argv) {
    return Platform::RunProgram(argv).output;
}

// A stand-in for xdg-email first on the PATH: it writes its arguments, a line each, and ends
// with the status it was told.
class MailStandIn {
public:
    // Build it before the Send that should meet it, since the mail program is found through the
    // PATH set here.
    explicit MailStandIn(const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder_ / "bin");
        const fs::path script = folder_ / "bin" / "xdg-email";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before anything runs it. The quoted "$@" keeps an argument with blanks whole: two
        // spaces arrive as one line of two spaces. Without a status file the script exits with 0.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << (folder_ / "arguments").string() << "'\nexit $(cat '"
                              << (folder_ / "status").string() << "' 2>/dev/null || echo 0)\n";
        // A file written by a stream has no execute bit, and the lookup on the PATH needs one.
        fs::permissions(script, fs::perms::owner_all);
        const char* path = ::getenv("PATH");
        // The old PATH stays behind the new folder because the script needs cat and the tests need
        // tools such as qpdf.
        environment_.Set("PATH", (folder_ / "bin").string() + ":" + (path ? path : ""));
    }
    // The script reads this file on each run, so a status holds for later calls until another is
    // set.
    void SetStatus(int status) { std::ofstream(folder_ / "status") << status << "\n"; }
    // The arguments of the last call, taken; empty when there was none.
    std::vector<std::string> Take() {
        std::vector<std::string> lines;
        std::ifstream in(folder_ / "arguments");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Removing the file ties each Take() to the calls since the one before. Otherwise the
        // arguments of an earlier mail would still be read after a cancelled Send, which must
        // leave nothing.
        std::error_code error;
        fs::remove(folder_ / "arguments", error);
        return lines;
    }

private:
    fs::path folder_;
    Platform::Testing::ScopedEnvironment environment_;
};

// Three Letter pages whose text an OCR program reads well: "Printed page 1" to "... 3".
fs::path PrintedPages(const ScratchFolder& scratch) {
    std::string ps = "%!PS\n/Helvetica findfont 36 scalefont setfont\n";
    // The page is 612 x 792 points, 8.5 x 11 inches at 72 to the inch; the text starts one inch
    // from the left and 600 points up.
    for (int page = 1; page <= 3; ++page)
        ps += "<< /PageSize [612 792] >> setpagedevice 72 600 moveto (Printed page " +
              std::to_string(page) + ") show showpage\n";
    const fs::path pdf = scratch / "words.pdf";
    // scratch.Write runs while the argument list is built, so the PostScript file is there before
    // Ghostscript starts.
    Platform::RunProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                          "-sOutputFile=" + pdf.string(), scratch.Write("words.ps", ps).string()});
    return pdf;
}

// Each test gets a new main frame and a reset action registry. Open() puts the document under test
// in controller_, which Document() dereferences, so a test checks the opening first. Questions and
// messages go to the vectors instead of dialogs and add up over a test, since nothing clears them.
class DocumentOutput : public ::testing::Test {
protected:
    // The engine with its fonts, as the program starts it.
    static void SetUpTestSuite() {
        // The u"" in front turns the product name into a UTF-16 literal by concatenation, which
        // works only while the macro is a plain string literal.
        Core::PDFCore::Initialize(nullptr, VORLA_VERSION_STRING, u"" VORLA_PRODUCT_NAME);
    }
    static void TearDownTestSuite() { Core::PDFCore::Shutdown(); }
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
    }
    void TearDown() override {
        // Documents and frame go before the registry is reset, the reverse of SetUp.
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    // Opens a copy of the file, with its questions and messages recorded.
    DocumentView* Open(const fs::path& file, const std::string& name) {
        // Tests save over the file they opened, so they work on a copy and leave the source PDF as
        // it was made.
        const fs::path copy = scratch_ / name;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        controller_ = TheApp().OpenDocument(copy.string());
        if (!controller_)
            return nullptr;
        // The recorders go in before the event loop is pumped, so a prompt raised during the wait
        // is recorded too.
        Record();
        // Null for a view of another type, so the callers' null check covers that as well as a
        // failed open.
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        return view;
    }
    void Record() {
        DocumentController::Prompts prompts;
        prompts.showError = [this](const std::u16string& text) { errors_.push_back(text); };
        prompts.askYesNo = [](const std::u16string&) { return false; };
        // answer_ is read when the question comes, so a test can change it between two calls
        // without recording again.
        prompts.askOkCancel = [this](const std::u16string& text) {
            questions_.push_back(text);
            return answer_;
        };
        prompts.showPrintError = [this](const std::u16string& text) {
            printErrors_.push_back(text);
        };
        controller_->SetPrompts(std::move(prompts));
    }
    PDFDocument& Document() { return *controller_->GetDocument(); }
    // The page count is part of the name, "output-2" for two pages, so files of different lengths
    // stay apart.
    static fs::path Letters(size_t pages) {
        return ViewTesting::MakePdf("output-" + std::to_string(pages), ViewTesting::Letters(pages));
    }

    ScratchFolder scratch_;
    std::shared_ptr<DocumentController> controller_;
    std::vector<std::u16string> errors_;
    std::vector<std::u16string> questions_;
    std::vector<std::u16string> printErrors_;
    // What askOkCancel returns: 1 is OK, 2 is Cancel.
    int answer_ = 1;
};

TEST_F(DocumentOutput, ACopyChangesNothingAndSaveAsListsTheFileTheDocumentLeft) {
    ASSERT_NE(Open(Letters(2), "named.pdf"), nullptr);
    const fs::path named = Document().GetPathName();
    Document().SetModifiedFlag(true);

    // With true as the second argument Save writes a copy: path and modified flag must stay, which
    // is why the flag was set first.
    const fs::path copy = scratch_ / "copy.pdf";
    ASSERT_TRUE(controller_->Save(copy, true));
    EXPECT_EQ(Platform::RunProgram({"qpdf", "--check", copy.string()}).exitCode, 0);
    EXPECT_EQ(Document().GetPathName(), named);
    EXPECT_TRUE(Document().IsModified());

    const fs::path moved = scratch_ / "moved.pdf";
    Document().forcedModified = true;
    ASSERT_TRUE(controller_->Save(moved, false));
    EXPECT_EQ(Document().GetPathName(), moved);
    EXPECT_EQ(Document().GetTitle(), u"moved");
    EXPECT_FALSE(Document().IsModified());
    EXPECT_FALSE(Document().forcedModified);
    const std::vector<fs::path> after = RecentFileList::Read();
    ASSERT_FALSE(after.empty());
    // The list receives the path the document left; the new path is not listed while the document
    // is open under it.
    EXPECT_EQ(after.front(), named);
    EXPECT_EQ(std::count(after.begin(), after.end(), moved), 0);
    EXPECT_EQ(OutputOf({"pdftotext", moved.string(), "-"}),
              OutputOf({"pdftotext", named.string(), "-"}));
}

TEST_F(DocumentOutput, ANewDocumentSavedForTheFirstTimeListsNoOldPath) {
    controller_ = TheApp().NewBlankDocument();
    ASSERT_NE(controller_, nullptr);
    ASSERT_TRUE(Document().GetPathName().empty());
    // Compared with the list as it was, not with an empty one, so entries already there do not
    // matter.
    const std::vector<fs::path> before = RecentFileList::Read();
    const fs::path target = scratch_ / "first.pdf";
    ASSERT_TRUE(controller_->Save(target, false));
    EXPECT_EQ(Document().GetPathName(), target);
    EXPECT_EQ(RecentFileList::Read(), before);
}

TEST_F(DocumentOutput, AFailedSaveKeepsPathAndStateAndStillLaysTheViewOutAgain) {
    DocumentView* view = Open(Letters(2), "kept.pdf");
    ASSERT_NE(view, nullptr);
    const fs::path named = Document().GetPathName();
    Document().SetModifiedFlag(true);
    // Taken before the save, so a higher count afterwards shows a new layout even though the save
    // failed.
    const uint64_t layouts = view->GetRefreshCount();
    const std::vector<fs::path> before = RecentFileList::Read();
    // A folder that is not there cannot take the file, whoever runs the test.
    EXPECT_FALSE(controller_->Save(scratch_ / "no such folder" / "x.pdf", false));
    EXPECT_EQ(Document().GetPathName(), named);
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(RecentFileList::Read(), before);
    EXPECT_GT(view->GetRefreshCount(), layouts);
}

TEST_F(DocumentOutput, ASavedDocumentGoesOutAtOnceAndAModifiedOneIsSavedFirstWhenTheUserAgrees) {
    MailStandIn mail(scratch_ / "mail");
    ASSERT_NE(Open(Letters(2), "mailed.pdf"), nullptr);
    const std::string path = Document().GetPathName().string();

    // Empty recipients and texts add no options: only the UTF-8 switch and the attachment remain.
    controller_->Send(u"", u"", u"", u"", u"");
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(mail.Take(), (std::vector<std::string>{"--utf8", "--attach", path}));

    // Cancel sends nothing; OK saves, then sends the saved file.
    Document().SetModifiedFlag(true);
    answer_ = 2;
    controller_->Send(u"a@example.org", u"", u"", u"", u"");
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0], u"Need to save document first to perform this operation. Continue?");
    EXPECT_TRUE(mail.Take().empty());
    EXPECT_TRUE(Document().IsModified());
    answer_ = 1;
    controller_->Send(u"a@example.org", u"", u"", u"", u"");
    // Two in all: the cancelled question and this one.
    EXPECT_EQ(questions_.size(), 2u);
    EXPECT_FALSE(Document().IsModified());
    EXPECT_EQ(mail.Take(), (std::vector<std::string>{"--utf8", "--attach", path, "a@example.org"}));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(DocumentOutput, RecipientsAndTextsReachTheMailProgramAsGivenAndItsFailureIsTold) {
    MailStandIn mail(scratch_ / "mail");
    ASSERT_NE(Open(Letters(1), "texts.pdf"), nullptr);
    const std::string path = Document().GetPathName().string();
    // 600 characters of "é": two bytes each, cut to the 255 whole ones that fit 511 bytes.
    const std::u16string subject(600, u'\u00E9');
    std::string cut;
    for (int i = 0; i < 255; ++i)
        cut += "\xC3\xA9";
    controller_->Send(u"a;;b", u"  ;c", u";", subject, u"Gr\u00FC\u00DFe");
    // Recipients split at semicolons and empty pieces drop out: "a;;b" gives a and b, ";" gives
    // nothing, while the blank piece of "  ;c" is kept. The body literal is broken before its "e"
    // because a hex escape would take that letter as another digit.
    EXPECT_EQ(mail.Take(),
              (std::vector<std::string>{"--utf8", "--subject", cut, "--body",
                                        "Gr\xC3\xBC\xC3\x9F"
                                        "e",
                                        "--cc", "  ", "--cc", "c", "--attach", path, "a", "b"}));
    EXPECT_TRUE(errors_.empty());

    mail.SetStatus(3);
    controller_->Send(u"", u"", u"", u"", u"");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], u"Mail agent error. Try to attach a file manually.");
}

TEST_F(DocumentOutput, PrintAndEnterWriteEveryPageToTheDefaultQueue) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the private scheduler runs its filters as another user";
    // A folder of its own, opened to other users by the mode below, because the filters run as
    // another user and must get in.
    ScratchFolder printing;
    ::chmod(printing.Path().c_str(), 0755);
    PrintingTesting::PrivateCups cups(printing / "cups");
    ASSERT_TRUE(cups.Ready());
    ASSERT_NE(Open(PrintedPages(printing), "printed.pdf"), nullptr);
    std::atomic<bool> answered{false};
    // Print() blocks this thread in the modal dialog, so a second thread has to answer it.
    std::thread driver([&] {
        const std::string dialog = GuiTest::WaitForWindow("^Print$", 20s);
        // Without a dialog the driver ends any modal loop, so Print() can return; answered stays
        // false and the test fails instead of hanging.
        if (dialog.empty()) {
            GuiTest::EndAllModal();
            return;
        }
        // The printers are listed a moment after the dialog shows.
        GuiTest::WaitUntil(
            [] {
                bool listed = false;
                // The window list belongs to the GUI thread, so the driver looks at it there.
                GuiTest::RunOnGuiThread([&] {
                    for (wxWindow* window : wxTopLevelWindows) {
                        if (auto* print = dynamic_cast<PrintDialog*>(window))
                            listed = listed || !print->GetPrinters().empty();
                    }
                });
                return listed;
            },
            20s);
        GuiTest::SettleFromDriver();
        GuiTest::Key(dialog, "Return");
        answered = true;
    });
    controller_->Print();
    // Joined before the first assertion: a failed ASSERT returns at once, and destroying a
    // joinable thread terminates the program.
    driver.join();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(printErrors_.empty());
    ASSERT_TRUE(cups.WaitUntilIdle());
    ASSERT_TRUE(GuiTest::WaitUntil([&] { return fs::exists(cups.Output()); }, 30s));
    const fs::path pdf = printing / "printed.pdf";
    ASSERT_EQ(Platform::RunProgram({"ps2pdf", cups.Output().string(), pdf.string()}).exitCode, 0);
    // The pages go as pictures: an OCR program reads them.
    EXPECT_EQ(ViewTesting::PdfInfoOfPages(pdf, "size").size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        const std::string n = std::to_string(page);
        // No extension here: pdftoppm adds .png and, with -singlefile, no page number, so page 1
        // becomes page-1.png.
        const fs::path picture = printing / ("page-" + n);
        Platform::RunProgram({"pdftoppm", "-r", "150", "-f", n, "-l", n, "-gray", "-png",
                              "-singlefile", pdf.string(), picture.string()});
        // One OpenMP thread for the OCR; mode 6 treats the page as a single block of text.
        std::string text = OutputOf({"env", "OMP_THREAD_LIMIT=1", "tesseract",
                                     picture.string() + ".png", "stdout", "--psm", "6"});
        // The OCR output ends in line and page breaks, which would spoil the exact comparison.
        std::erase_if(text, [](char c) { return c == '\n' || c == '\f'; });
        EXPECT_EQ(text, "Printed page " + n) << "page " << n;
    }
}

TEST_F(DocumentOutput, ADocumentMadeFromOtherContentOffersSaveAtOnce) {
    // A converted picture opens as a new document that asks to be saved.
    const std::shared_ptr<DocumentController> made =
        FileDialogManager::Instance().OpenAsNewDocument(Letters(1).string(), u"Picture", true,
                                                        true);
    // controller_ stays empty in this test, so Document() and the recorded prompts are not
    // available here.
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->GetDocument()->IsModified());
    // Save is offered without another command looking at it first.
    EXPECT_TRUE(ActionRegistry::Instance().GetAction(57603)->IsEnabled());
}

}  // namespace
