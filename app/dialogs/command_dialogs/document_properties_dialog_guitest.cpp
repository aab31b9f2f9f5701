// The document properties on a real display: a LibreOffice letter's description and facts as
// pdfinfo reads them, a keyword edited and saved, OK without a change, a read-only document, a
// document that was never saved, and the file size texts.
#include "app/dialogs/command_dialogs/document_properties_dialog.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/process/run_program.h"
#include "platform/utf8/utf8.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;

// A Letter page with its description, written by LibreOffice.
fs::path Letter(const ScratchFolder& scratch) {
    // The page style sets 8.5 x 11 inches, which at 72 points an inch is 612 x 792 points, the
    // size the advanced page is checked against. The title, subject, creator and keyword here come
    // back through pdfinfo in the tests.
    const fs::path odt = scratch.Write(
        "letter.fodt",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
        "<office:meta><dc:title>Quarterly letter</dc:title><dc:subject>Accounts</dc:subject>"
        "<dc:creator>Ana Ruiz</dc:creator><meta:initial-creator>Ana Ruiz</meta:initial-creator>"
        "<meta:keyword>budget</meta:keyword></office:meta>\n"
        "<office:automatic-styles><style:page-layout style:name=\"Letter\">"
        "<style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\" "
        "fo:margin=\"1in\"/></style:page-layout></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"Standard\" "
        "style:page-layout-name=\"Letter\"/></office:master-styles>\n"
        "<office:body><office:text><text:p>Dear reader</text:p></office:text></office:body>"
        "</office:document>\n");
    // The profile inside the scratch folder keeps this run apart from a LibreOffice the user may
    // have open. The converter names its output after the input, so letter.fodt becomes letter.pdf
    // in the output folder.
    const Platform::ProgramResult made = Platform::RunProgram(
        {"soffice", "-env:UserInstallation=file://" + (scratch / "profile").string(), "--headless",
         "--convert-to", "pdf", "--outdir", scratch.Path().string(), odt.string()});
    // EXPECT and not ASSERT, because ASSERT can stand only in a function that returns void.
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return scratch / "letter.pdf";
}

// pdfinfo's fields.
std::map<std::string, std::string> Info(const fs::path& pdf) {
    const Platform::ProgramResult result = Platform::RunProgram({"pdfinfo", pdf.string()});
    EXPECT_EQ(result.exitCode, 0);
    std::map<std::string, std::string> fields;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        // The line is split at its first colon, so a value that holds colons itself, such as a
        // time, stays whole.
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Skips the blanks that pad the value. A field with nothing after them is kept with an
        // empty text, so it still counts as present.
        const size_t value = line.find_first_not_of(' ', colon + 1);
        fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
    }
    return fields;
}

// Reads a control found by id, whichever of the two kinds it is. Another kind, or a null pointer
// from a failed search, gives "?", so a missing control fails the comparison and does not crash
// the test.
std::string Shown(wxWindow* window) {
    if (auto* text = dynamic_cast<wxStaticText*>(window))
        return text->GetLabel().utf8_string();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
        return edit->GetValue().utf8_string();
    return "?";
}

// The slow conversion runs once for the suite; a test then works on its own copy, loaded and
// marked unmodified, so that a set flag afterwards comes from the dialog.
class DocumentProperties : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Original() = Letter(Fixtures()); }
    // A function-local static is built on first use and lives until the process ends, so the
    // converted letter outlasts the tests that copy it.
    static ScratchFolder& Fixtures() {
        static ScratchFolder folder;
        return folder;
    }
    static fs::path& Original() {
        static fs::path path;
        return path;
    }
    void SetUp() override {
        work_ = scratch_ / "letter.pdf";
        fs::copy_file(Original(), work_);
        ASSERT_TRUE(document_.Load(work_, {}));
        // The path is given apart from loading; the test of a never saved document leaves this
        // step out and expects an empty location.
        document_.SetPathName(work_);
        document_.SetModifiedFlag(false);
    }
    // Shows the dialog and presses the button.
    int Press(DocumentPropertiesDialog& dialog, int button) {
        return GuiTest::RunModal(dialog, [&] {
            ASSERT_FALSE(GuiTest::WaitForWindow("^Document Properties$", 15s).empty());
            // Widgets are read on the GUI thread and the click is sent from outside it. A button
            // at x 100 with a width of 80 is clicked at x 140.
            const wxPoint at = GuiTest::OnGuiThread([&] {
                const wxRect rect = dialog.FindWindow(button)->GetScreenRect();
                return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
            });
            GuiTest::ClickAt(at.x, at.y);
        });
    }
    fs::path Save(const std::string& name) {
        const fs::path out = scratch_ / name;
        SaveContext context;
        // Written under a new name, so the loaded file stays as it was copied.
        EXPECT_EQ(document_.SaveCopy(out, false, false, context, {}), Core::kSaved);
        return out;
    }

    ScratchFolder scratch_;
    fs::path work_;
    PDFDocument document_;
};

TEST_F(DocumentProperties, TheLettersPropertiesAreThoseOfPdfinfo) {
    // Not const, because operator[] is used below: a field that pdfinfo leaves out reads as an
    // empty text, which is what an empty control shows.
    std::map<std::string, std::string> info = Info(work_);
    DocumentPropertiesDialog dialog(true, &document_, nullptr);
    CDescription_Page& description = *dialog.GetDescription();
    CAdvanced_Page& advanced = *dialog.GetAdvanced();
    EXPECT_EQ(dialog.GetTitle(), "Document Properties");
    EXPECT_EQ(dialog.GetTabs()->GetPageText(0), "Description");
    EXPECT_EQ(dialog.GetTabs()->GetPageText(1), "Advanced");
    // The id 4860 stands on both pages, so it is looked up in the page and not in the dialog.
    EXPECT_EQ(Shown(description.FindWindow(4860)), work_.string());
    EXPECT_EQ(Shown(description.GetEdit(0)), info["Title"]);
    EXPECT_EQ(Shown(description.GetEdit(1)), info["Author"]);
    EXPECT_EQ(Shown(description.GetEdit(2)), info["Subject"]);
    EXPECT_EQ(Shown(description.GetEdit(3)), info["Keywords"]);
    EXPECT_EQ(Shown(description.GetValue(4867)), info["Creator"]);
    EXPECT_EQ(Shown(advanced.GetValue(4910)), info["Producer"]);
    EXPECT_EQ(Shown(advanced.GetValue(4911)), info["PDF version"]);
    EXPECT_EQ(Shown(advanced.GetValue(4916)), info["Pages"]);
    // The height comes first: 11 inches are 792 points, 8.5 inches are 612.
    EXPECT_EQ(Shown(advanced.GetValue(4914)), "792 x 612");
    EXPECT_EQ(Shown(advanced.FindWindow(4912)), work_.string());
    EXPECT_EQ(FromWxString(advanced.GetValue(4913)->GetLabel()),
              DocumentPropertiesDialog::FileSizeText(static_cast<int64_t>(fs::file_size(work_))));
    // The creation date as day.month.year hours:minutes:seconds.
    EXPECT_EQ(Shown(description.GetValue(4865)).size(), 19u);
    // Ten characters of date, a blank and eight of time make the 19 above. The moment itself
    // differs from run to run, so the form alone is checked.
    EXPECT_EQ(Shown(description.GetValue(4865))[2], '.');
    EXPECT_FALSE(advanced.FindWindow(4915)->IsShown());
    EXPECT_FALSE(advanced.FindWindow(4917)->IsShown());
}

TEST_F(DocumentProperties, NewKeywordsAreSavedWithTheOtherEntriesAndTheProducer) {
    const std::map<std::string, std::string> before = Info(work_);
    DocumentPropertiesDialog dialog(true, &document_, nullptr);
    // ChangeValue sends no text event, so the dialog has to notice the edit by looking at the text
    // when OK is pressed.
    dialog.GetDescription()->GetEdit(3)->ChangeValue("budget, spring");
    EXPECT_EQ(Press(dialog, DocumentPropertiesDialog::kOkId), 0);
    EXPECT_TRUE(document_.IsModified());
    std::map<std::string, std::string> after = Info(Save("edited.pdf"));
    EXPECT_EQ(after["Keywords"], "budget, spring");
    for (const char* kept : {"Title", "Author", "Subject"})
        EXPECT_EQ(after[kept], before.at(kept)) << kept;
    // Writing the description replaces LibreOffice's producer as well, while the three untouched
    // entries survive.
    EXPECT_EQ(after["Producer"], "Vorla PDF");
}

TEST_F(DocumentProperties, OkWithoutAChangeAndCancelWriteNothing) {
    {
        DocumentPropertiesDialog dialog(true, &document_, nullptr);
        EXPECT_EQ(Press(dialog, DocumentPropertiesDialog::kOkId), 0);
    }
    // Must hold here too, or the same check after Cancel could not tell which dialog set the flag.
    EXPECT_FALSE(document_.IsModified());
    {
        DocumentPropertiesDialog dialog(true, &document_, nullptr);
        dialog.GetDescription()->GetEdit(0)->ChangeValue("Another title");
        // Cancel returns 0 just as OK does, so the flag and the stored title are what show that
        // the edit was dropped.
        EXPECT_EQ(Press(dialog, DocumentPropertiesDialog::kCancelId), 0);
    }
    EXPECT_FALSE(document_.IsModified());
    EXPECT_EQ(document_.GetFileInfo()->GetTitle(), u"Quarterly letter");
}

TEST_F(DocumentProperties, AReadOnlyDocumentsEditsAreDisabled) {
    DocumentPropertiesDialog dialog(false, &document_, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(dialog.GetDescription()->GetEdit(i)->IsEnabled()) << i;
    // OK still closes the dialog when editing is off; it just has nothing to write.
    EXPECT_EQ(Press(dialog, DocumentPropertiesDialog::kOkId), 0);
    EXPECT_FALSE(document_.IsModified());
}

TEST_F(DocumentProperties, ANeverSavedDocumentShowsItsTitleAsAPdfAndNoLocation) {
    PDFDocument fresh;
    // Loaded without SetPathName, which leaves the document without a location.
    ASSERT_TRUE(fresh.Load(Original(), {}));
    fresh.SetTitle(u"Untitled1");
    DocumentPropertiesDialog dialog(true, &fresh, nullptr);
    EXPECT_EQ(Shown(dialog.GetDescription()->FindWindow(4860)), "Untitled1.pdf");
    EXPECT_EQ(Shown(dialog.GetAdvanced()->FindWindow(4860)), "Untitled1.pdf");
    // An empty text here means that the control exists and is blank; a missing one would give "?".
    EXPECT_EQ(Shown(dialog.GetAdvanced()->FindWindow(4912)), "");
}

}  // namespace
