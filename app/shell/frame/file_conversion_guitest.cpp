// Pictures, text files and the clipboard opened as new PDF documents in the real main frame,
// as a user meets them: the file handed to the program's opener, the clipboard filled by xclip,
// what is saved read by pdfimages, pdfinfo, pdftotext and pdftoppm; and a folder of them made
// into PDF files by Batch Import.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/batch_dialog.h"
#include "app/dialogs/command_dialogs/combine_files_dialog.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/file_dialog_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"
#include "engine/base/runtime/ui_texts.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// Numbers under which ActionRegistry knows the three commands. The tests run the commands by these
// numbers, so no menu or toolbar takes part.
constexpr uint32_t kFromClipboard = 2368;
constexpr uint32_t kBatchImport = 2556;
constexpr uint32_t kCombine = 2374;

// The cast is unchecked and holds only while the test program's wxTheApp really is an Application.
Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// Searches wxWidgets' list of top-level windows, because the tests are not handed a pointer to the
// dialog that a command brings up. Hidden dialogs are passed over, so null means that none is on
// screen at this moment and callers poll until one is.
BatchDialog* ShownBatchDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<BatchDialog*>(window);
            dialog != nullptr && dialog->IsShown())
            return dialog;
    return nullptr;
}

// Same search for the Combine dialog, with the same meaning of null.
CombineFilesDialog* ShownCombineDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CombineFilesDialog*>(window);
            dialog != nullptr && dialog->IsShown())
            return dialog;
    return nullptr;
}

// Gives each test a fresh main frame and a scratch folder. The tests run on the GUI thread, so any
// wait has to pump events (PumpUntil, Settle, Drive); a plain sleep would stop the very window
// being waited for.
class FileConversion : public ::testing::Test {
protected:
    // The text lookup is installed and the registry emptied before the frame is created, so that
    // the frame starts with real texts and without actions left by an earlier test. Waiting for
    // the window title at the end keeps a test from acting on a frame that is not on screen yet.
    void SetUp() override {
        Core::SetUITextLookup([](uint32_t id) { return Localization::LoadText(id); });
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 700));
        GetMainFrame()->Show();
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^Vorla PDF", 15s); });
    }
    // Documents and frames are closed before the registry is reset, the reverse of the order in
    // SetUp.
    void TearDown() override {
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }

    // For tools that must succeed. A non-zero exit code marks the test as failed but does not end
    // it, and what was printed is still returned for the caller to search. Where the exit code is
    // itself the thing examined, the tests call RunTool or RunProgram directly.
    std::string Tool(const std::vector<std::string>& args) {
        const CodecInterop::ToolResult result = CodecInterop::RunTool(scratch_, args);
        EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
        return result.out;
    }

    // The file opened as the program opens a path it is given.
    std::shared_ptr<DocumentController> OpenAsTheProgramDoes(const fs::path& path) {
        // Taken before the opening, since a new document is recognised below by the active view
        // being a different one.
        DocumentView* before = GetActiveDocumentView();
        std::shared_ptr<DocumentController> controller =
            FileDialogManager::Instance().OpenAnyFile(path.string());
        // A null controller means that nothing was opened, so no view will change and waiting
        // would only cost the full ten seconds.
        if (controller)
            GuiTest::PumpUntil([&] { return GetActiveDocumentView() != before; }, 10s);
        return controller;
    }

    // The text of the message box that the body brings up (answered with Return), empty when
    // none came.
    std::u16string MessageShownBy(const std::function<void()>& body) {
        // The box is modal: it is up before the body returns, or it does not come.
        std::u16string shown;
        // Atomic because the GUI thread sets it while the reader thread polls it.
        std::atomic<bool> returned{false};
        // The reader needs a thread of its own: a modal box keeps this thread inside body() until
        // somebody closes it. The box's event loop goes on serving RunOnGuiThread, which is how
        // the reader gets at the windows without touching them from its own thread.
        GuiTest::DriverThread reader([&] {
            GuiTest::WaitUntil(
                [&] {
                    GuiTest::RunOnGuiThread([&] {
                        for (wxWindow* window : wxTopLevelWindows) {
                            if (auto* dialog = dynamic_cast<Message::Dialog*>(window);
                                dialog != nullptr && dialog->IsShown())
                                shown = dialog->GetText();
                        }
                    });
                    // Ends the polling on whichever comes first, a text read or the body having
                    // returned without a box.
                    return !shown.empty() || returned.load();
                },
                10s);
            // The text has been copied by now, so the box can be closed. Until EndModal is called
            // the body does not come back.
            if (!shown.empty()) {
                GuiTest::RunOnGuiThread([&] {
                    for (wxWindow* window : wxTopLevelWindows) {
                        if (auto* dialog = dynamic_cast<Message::Dialog*>(window);
                            dialog != nullptr && dialog->IsShown())
                            dialog->EndModal(1);
                    }
                });
            }
        });
        body();
        // Pending events are handled before the flag goes up, so a box that they bring up is still
        // noticed. Without the flag, a body that shows no box would keep the reader polling for
        // its full ten seconds.
        GuiTest::Settle();
        returned = true;
        reader.Join();
        return shown;
    }

    // The path is returned even if saving failed; the failure is recorded here, and the tools that
    // read the file next will then report it as well.
    fs::path SaveAs(DocumentController& controller, const std::string& name) {
        const fs::path saved = scratch_ / name;
        EXPECT_TRUE(controller.Save(saved, false));
        return saved;
    }

    ScratchFolder scratch_;
    std::string window_;
};

TEST_F(FileConversion, APictureOpensAsANewModifiedDocumentOfItsSize) {
    const fs::path photo = scratch_ / "photo.JPEG";
    // The "jpg:" prefix fixes the format whatever the file is called, so the unusual upper-case
    // extension JPEG reaches the opener on a real JPEG file.
    Tool({"convert", "-size", "160x90", "gradient:red-blue", ("jpg:" + photo.string())});
    const std::shared_ptr<DocumentController> controller = OpenAsTheProgramDoes(photo);
    ASSERT_TRUE(controller);
    PDFDocument* document = controller->GetDocument();
    // The title is the file name without its extension, as NameDocument receives it from
    // OpenAnyFile.
    EXPECT_EQ(document->GetTitle(), u"photo");
    EXPECT_TRUE(document->IsModified());
    // Not a file of its own: Save asks where (the document has no path).
    EXPECT_TRUE(document->GetPathName().empty());
    const fs::path saved = SaveAs(*controller, "photo.pdf");
    const std::string images = Tool({"pdfimages", "-list", saved.string()});
    // The listing gives type, width and height in columns. Finding 160 and 90 there shows that the
    // picture was embedded with its own pixels and not resampled to some page size.
    EXPECT_NE(images.find("image     160    90"), std::string::npos) << images;
    EXPECT_NE(Tool({"pdfinfo", saved.string()}).find("Pages:           1\n"), std::string::npos);

    // A picture with transparency keeps it.
    const fs::path png = scratch_ / "half.png";
    // The left half, columns 0 to 19 of 40, is painted red on a fully transparent ground. The
    // "png32:" prefix makes sure that the alpha channel is written.
    Tool({"convert", "-size", "40x40", "xc:none", "-fill", "red", "-draw", "rectangle 0,0 19,39",
          ("png32:" + png.string())});
    const std::shared_ptr<DocumentController> second = OpenAsTheProgramDoes(png);
    ASSERT_TRUE(second);
    const fs::path masked = SaveAs(*second, "half.pdf");
    // A soft mask is how a PDF image carries transparency, and pdfimages lists it as a row of its
    // own with the type "smask".
    EXPECT_NE(Tool({"pdfimages", "-list", masked.string()}).find("smask"), std::string::npos);
}

TEST_F(FileConversion, ATextFileOpensOnPagesOf69Lines) {
    std::string lines;
    // With 69 lines to a page, 150 lines fill pages 1 (1 to 69) and 2 (70 to 138) and leave 139 to
    // 150 for page 3. Each line holds its own number, so the first words of a page tell where the
    // break fell.
    for (int i = 1; i <= 150; ++i)
        lines += std::to_string(i) + "\n";
    const std::shared_ptr<DocumentController> controller =
        OpenAsTheProgramDoes(scratch_.Write("lines.txt", lines));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->GetDocument()->GetTitle(), u"lines");
    EXPECT_EQ(controller->GetDocument()->GetPageCount(), 3);
    const fs::path saved = SaveAs(*controller, "lines.pdf");
    std::string third = Tool({"pdftotext", "-f", "3", "-l", "3", saved.string(), "-"});
    // Line ends become blanks, so that neighbouring lines can be compared as one string: "139 140
    // " is the first eight characters.
    std::replace(third.begin(), third.end(), '\n', ' ');
    EXPECT_EQ(third.substr(0, 8), "139 140 ") << third;
    EXPECT_NE(third.find("149 150"), std::string::npos) << third;
}

TEST_F(FileConversion, AFileThatCannotBeConvertedShowsTheConversionError) {
    // Lists the PDF files in the program's temporary folder. A directory iterator promises no
    // order, so the list is sorted to make the one from before and the one from after comparable.
    const auto temporaryPdfs = [] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(Core::PDFCore::GetTempDirectory()))
            if (entry.path().extension() == ".pdf")
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<fs::path> before = temporaryPdfs();
    // A picture that is none fails as a conversion; files for the conversion service, which is
    // not running, say that the service is what is missing.
    const struct {
        const char* name;
        uint32_t text;
    } cases[] = {{"broken.png", 5454}, {"notes.rtf", 5456}, {"scan.tif", 5456}};
    // Each file has a fitting extension but plain words inside, so the extension picks the way of
    // conversion and the content makes sure that it cannot succeed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = scratch_.Write(c.name, "not what it says");
        std::shared_ptr<DocumentController> controller;
        const std::u16string shown =
            MessageShownBy([&] { controller = OpenAsTheProgramDoes(source); });
        EXPECT_FALSE(controller);
        // The expected text is built from the same localized string that OpenAnyFile uses, with
        // the three characters %1% replaced by the file name, for example broken.png.
        std::u16string expected = Localization::LoadText(c.text);
        expected.replace(expected.find(u"%1%"), 3, std::u16string(source.filename().u16string()));
        EXPECT_EQ(shown, expected);
    }
    // A failed conversion must leave nothing behind, neither in the temporary folder nor, as the
    // next line checks, beside the source.
    EXPECT_EQ(temporaryPdfs(), before);
    EXPECT_FALSE(fs::exists(scratch_ / "notes.pdf"));
}

TEST_F(FileConversion, TheClipboardsPictureOrTextBecomesTheNewDocument) {
    const fs::path png = scratch_ / "clip.png";
    Tool({"convert", "-size", "90x60", "gradient:yellow-green", png.string()});
    Tool({"xclip", "-selection", "clipboard", "-t", "image/png", "-i", png.string()});
    // Another program now owns the clipboard, and that reaches this one only through events. The
    // wait goes on until the view reports kind 1, the value it gives for a picture.
    GuiTest::PumpUntil([] { return DocumentView::QueryClipboardKind() == 1; }, 5s);
    ActionRegistry::Instance().UpdateAction(kFromClipboard);
    DocumentView* before = GetActiveDocumentView();
    ActionRegistry::Instance().ExecuteAction(kFromClipboard);
    // The command hands back no document here, so the new one is found by the active view
    // changing. A null view is excluded too, since the next line dereferences it.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return GetActiveDocumentView() != nullptr && GetActiveDocumentView() != before; },
        10s));
    std::shared_ptr<DocumentController> controller = GetActiveDocumentView()->GetDocument();
    EXPECT_TRUE(controller->GetDocument()->IsModified());
    const fs::path picture = SaveAs(*controller, "clip.pdf");
    // The page is the picture: drawn at its 96 dpi it gives the PNG back.
    Tool({"pdftoppm", "-r", "96", "-singlefile", "-png", picture.string(),
          (scratch_ / "drawn").string()});
    // Run without Tool because compare exits with 1 as soon as the images differ at all, and
    // slight differences from drawing are accepted here.
    const Platform::ProgramResult difference =
        Platform::RunProgram({"compare", "-metric", "AE", "-fuzz", "3%", png.string(),
                              (scratch_ / "drawn.png").string(), "null:"});
    // AE is the number of pixels that differ by more than the 3% fuzz. Of 90 * 60 = 5400 pixels
    // fewer than 108 may do so. A page of the wrong size would fail as well: 90 by 60 pixels at 96
    // dpi need a page of 67.5 by 45 points.
    EXPECT_LT(std::atof(difference.output.c_str()), 90 * 60 * 0.02) << difference.output;

    // Text of 100 lines: laid out on two pages.
    std::string lines;
    // At 69 lines to a page the first page ends with line69, so the second has to begin with
    // line70.
    for (int i = 1; i <= 100; ++i)
        lines += "line" + std::to_string(i) + "\n";
    Tool({"xclip", "-selection", "clipboard", "-i", scratch_.Write("lines.txt", lines).string()});
    // Kind 3 is what the view reports for text. Until it does, the clipboard may still count as
    // holding the picture from the first half.
    GuiTest::PumpUntil([] { return DocumentView::QueryClipboardKind() == 3; }, 5s);
    // Taken again, since the picture's view is the active one by now and would otherwise pass for
    // the new one.
    before = GetActiveDocumentView();
    ActionRegistry::Instance().ExecuteAction(kFromClipboard);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return GetActiveDocumentView() != nullptr && GetActiveDocumentView() != before; },
        10s));
    controller = GetActiveDocumentView()->GetDocument();
    EXPECT_EQ(controller->GetDocument()->GetPageCount(), 2);
    const fs::path text = SaveAs(*controller, "text.pdf");
    std::string second = Tool({"pdftotext", "-f", "2", "-l", "2", text.string(), "-"});
    std::replace(second.begin(), second.end(), '\n', ' ');
    // The second page is out of the window: its text stays although the view drops its content.
    EXPECT_EQ(second.substr(0, 7), "line70 ") << second;
}

// Create & Convert > Batch Import: the dialog filled from a folder, a specific output folder,
// "Open PDF files after creation", Start; the run writes the PDFs and opens them in tabs.
TEST_F(FileConversion, BatchImportMakesPdfFilesInTheChosenFolderAndOpensThemInTabs) {
    // Three files can be converted: d.txt, a.docx, which is none inside, and e.png one folder
    // deeper. f.pdf is there to be left out of the list.
    const fs::path in = scratch_ / "in";
    const fs::path out = scratch_ / "out";
    fs::create_directories(in / "sub");
    fs::create_directories(out);
    scratch_.Write("in/d.txt", "Words of the text file\n");
    scratch_.Write("in/f.pdf", "%PDF-1.4 left out");
    scratch_.Write("in/a.docx", "not a document");
    ASSERT_EQ(CodecInterop::RunTool(scratch_, {"convert", "-size", "40x30", "xc:blue",
                                               (in / "sub" / "e.png").string()})
                  .exitCode,
              0);
    std::vector<std::u16string> rows;
    std::vector<std::u16string> asked;
    bool started = false;
    // Drives the dialog once it is up: Add Folder, "Specific folder", Browse, the check box,
    // Start.
    wxTheApp->CallAfter([&] {
        GuiTest::PumpUntil([] { return ShownBatchDialog() != nullptr; }, 10s);
        BatchDialog* dialog = ShownBatchDialog();
        if (dialog == nullptr)
            return;
        BatchDialog::Questions questions;
        // One answer serves both folder questions: Add Folder asks with an empty title and gets
        // the input folder, Browse asks with a title and gets the output folder.
        questions.folder = [&](const std::u16string& title, wxWindow*) {
            return title.empty() ? in.u16string() : out.u16string();
        };
        questions.yesNo = [&](const std::u16string& text, wxWindow*) {
            asked.push_back(text);
            return Message::kNo;
        };
        dialog->SetQuestions(questions);
        dialog->OnAddFolder();
        for (size_t row = 0; row < dialog->GetRowCount(); ++row)
            rows.push_back(dialog->GetRowTexts(row)[0]);
        dialog->GetOutputChoice()->SetSelection(1);
        // Setting a wxChoice from code sends no event, so the handler that a user's click would
        // reach is called by hand.
        dialog->OnOutputModeChange();
        dialog->OnBrowseFolder();
        dialog->GetOpenAfterBox()->SetValue(true);
        // Read before OnStart, to show that the files and the folder alone made the button
        // available.
        started = dialog->GetStartButton()->IsEnabled();
        dialog->OnStart();
    });
    const size_t before = TheApp().GetOpenDocuments().size();
    ActionRegistry::Instance().ExecuteAction(kBatchImport);
    // The folder's three supported files, the sub-folder's where it stands; no PDF.
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), u"f.pdf"), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), u"e.png"), 1);
    EXPECT_TRUE(started);
    // The file that is no document asked once, and was skipped on No.
    EXPECT_EQ(asked, std::vector<std::u16string>{u"Conversion Error. Do you want to try again?"});
    EXPECT_FALSE(fs::exists(out / "a.pdf"));
    // e.png came from the folder "sub", yet its PDF is expected directly in the output folder.
    for (const char* name : {"d.pdf", "e.pdf"}) {
        const CodecInterop::ToolResult check =
            CodecInterop::RunTool(scratch_, {"qpdf", "--check", (out / name).string()});
        EXPECT_EQ(check.exitCode, 0) << name << check.out;
    }
    EXPECT_NE(CodecInterop::RunTool(scratch_, {"pdftotext", (out / "d.pdf").string(), "-"})
                  .out.find("Words of the text file"),
              std::string::npos);
    // Both created files opened in tabs of their own.
    GuiTest::PumpUntil([&] { return TheApp().GetOpenDocuments().size() == before + 2; }, 10s);
    EXPECT_EQ(TheApp().GetOpenDocuments().size(), before + 2);
}

// Create & Convert > Combine: two Ghostscript PDFs added, their ranges typed, Combine; the
// result opens as "Combine Result 1", modified, and saved it holds the ranges' pages.
TEST_F(FileConversion, CombineMakesOneNewModifiedDocumentOfTheRanges) {
    // Writes a small PostScript program and lets Ghostscript turn it into a PDF. Each showpage
    // ends a page, so three of them give a file of three pages.
    const auto make = [this](const std::string& name, const std::string& words) {
        const fs::path ps = scratch_.Write(
            name + ".ps", "%!PS\n/Helvetica findfont 24 scalefont setfont\n" + words);
        const fs::path pdf = scratch_ / (name + ".pdf");
        Tool({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + pdf.string(), ps.string()});
        return pdf;
    };
    std::string a;
    std::string b;
    // Each page carries one label, A1 to A3 and B1 to B4, so the text of the result shows which
    // pages were taken and in what order.
    for (int page = 1; page <= 3; ++page)
        a += "72 700 moveto (A" + std::to_string(page) + ") show showpage\n";
    for (int page = 1; page <= 4; ++page)
        b += "72 700 moveto (B" + std::to_string(page) + ") show showpage\n";
    const fs::path first = make("a", a);
    const fs::path second = make("b", b);
    std::vector<std::u16string> messages;
    std::vector<std::u16string> ranges;
    wxTheApp->CallAfter([&] {
        GuiTest::PumpUntil([] { return ShownCombineDialog() != nullptr; }, 10s);
        CombineFilesDialog* dialog = ShownCombineDialog();
        if (dialog == nullptr)
            return;
        CombineFilesDialog::Questions questions;
        questions.files = [&](const wxString&, wxWindow*) {
            return std::vector<std::u16string>{first.u16string(), second.u16string()};
        };
        questions.message = [&](const std::u16string&, const std::u16string& text,
                                const Message::ButtonList&, int, wxWindow*) {
            messages.push_back(text);
            return Message::kOk;
        };
        dialog->SetQuestions(questions);
        dialog->OnAddFiles();
        // Adding files goes on after OnAddFiles returns. The records are read and edited only when
        // the dialog is no longer busy.
        GuiTest::PumpUntil([dialog] { return !dialog->IsBusy(); }, 20s);
        // The ranges are noted before they are edited: a file just added stands with all its
        // pages, 1-3 and 1-4.
        for (size_t row = 0; row < dialog->GetRecordCount(); ++row)
            ranges.push_back(dialog->GetRecord(row).GetRangeText());
        dialog->ValidateRangeEdit(0, u"1-2");
        dialog->ValidateRangeEdit(1, u"3");
        dialog->OnStart();
    });
    DocumentView* before = GetActiveDocumentView();
    ActionRegistry::Instance().ExecuteAction(kCombine);
    EXPECT_EQ(ranges, (std::vector<std::u16string>{u"1-3", u"1-4"}));
    EXPECT_EQ(messages, std::vector<std::u16string>{u"Combine is complete"});
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return GetActiveDocumentView() != nullptr && GetActiveDocumentView() != before; },
        10s));
    std::shared_ptr<DocumentController> controller = GetActiveDocumentView()->GetDocument();
    PDFDocument* document = controller->GetDocument();
    EXPECT_EQ(document->GetTitle(), u"Combine Result 1");
    EXPECT_TRUE(document->IsModified());
    // Range 1-2 of the first file gives two pages and range 3 of the second gives one.
    EXPECT_EQ(document->GetPageCount(), 3);
    const fs::path saved = SaveAs(*controller, "combined.pdf");
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);
    std::string words = Tool({"pdftotext", saved.string(), "-"});
    // pdftotext puts line ends and form feeds between the labels; with all white space gone only
    // their order is left. The cast is needed because isspace is undefined for negative char
    // values.
    words.erase(std::remove_if(words.begin(), words.end(),
                               [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
                words.end());
    EXPECT_EQ(words, "A1A2B3");
    EXPECT_NE(Tool({"pdfinfo", saved.string()}).find("Vorla PDF"), std::string::npos);
}

}  // namespace
