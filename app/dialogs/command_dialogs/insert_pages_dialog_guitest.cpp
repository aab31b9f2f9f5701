// The insert pages and custom stamp dialogs in the process: what each choice gives the command,
// the sources of several kinds of file (Ghostscript, qpdf and ImageMagick make them), the owner
// password of a source that forbids copying, and the stamp document read back by pdftotext.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/command_dialogs/custom_stamp_dialog.h"
#include "app/dialogs/command_dialogs/insert_pages_dialog.h"
#include "app/dialogs/command_dialogs/up_down_arrows.h"
#include "app/dialogs/edit_fields/page_range_edit.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/stamp_info.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Pages = std::vector<int32_t>;
using Core::Testing::ScratchFolder;

// A failing tool marks the test as failed but does not stop it, and the output is still returned.
// The command must hold at least the program name, which front() reads.
std::string Tool(const std::vector<std::string>& command) {
    const Platform::ProgramResult result = Platform::RunProgram(command);
    EXPECT_EQ(result.exitCode, 0) << command.front() << ": " << result.output;
    return result.output;
}

// A Letter PDF of Ghostscript's with one page per text, each text written on its page.
fs::path GhostscriptPdf(const ScratchFolder& scratch, const std::string& name,
                        const std::vector<std::string>& texts) {
    // The font stays set across showpage but the current point does not, so each page gets its own
    // moveto. Texts go into the PostScript strings unescaped, so they must not hold backslashes or
    // unbalanced parentheses.
    std::string program = "/Helvetica findfont 24 scalefont setfont ";
    for (const std::string& text : texts)
        program += "72 700 moveto (" + text + ") show showpage ";
    const fs::path pdf = scratch / name;
    // With -c the program comes from the command line, so no input file is needed.
    Tool({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-sPAPERSIZE=letter",
          "-o", pdf.string(), "-c", program});
    return pdf;
}

// Numbers from 1: prefix "S" and count 3 give "S1", "S2" and "S3", which lets a test tell the
// pages apart by their text.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i)
        texts.push_back(prefix + std::to_string(i));
    return texts;
}

// pdftotext ends a page with a form feed and chooses spaces and line breaks by layout. Without
// them "Logo page 3" compares as "Logopage3" whatever the layout was.
std::string Squeezed(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
    return text;
}

// A click on the radio button, as the toolkit reports it.
void Choose(wxRadioButton* button) {
    // SetValue changes the state but raises no event, so the event is sent by hand. It is
    // processed before the call returns, and the dialog's handlers have run by then.
    button->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// The source file is made once for the suite and shared by its tests, so a test that needs a
// changed file works on a copy in scratch_.
class InsertPagesDialogTest : public ::testing::Test {
protected:
    // A derived fixture inherits this function, and it runs once more for that suite, writing the
    // same file again.
    static void SetUpTestSuite() {
        Source() = GhostscriptPdf(Fixtures(), "source.pdf", Numbered("S", 3));
    }
    static ScratchFolder& Fixtures() {
        // A local static is built at first use and lives until the program ends, so the folder
        // outlasts the single tests.
        static ScratchFolder folder;
        return folder;
    }
    static fs::path& Source() {
        static fs::path path;
        return path;
    }
    // The services belong to the class and not to one document. A test's callbacks refer to its
    // local variables, so they must be gone before the next test starts.
    void TearDown() override { PDFDocument::SetServices({}); }

    Core::Testing::StartedEngine engine_;
    ScratchFolder scratch_;
};

// Five pages, shown on the third.
struct Opened {
    // InitDialog runs OnInitDialog, and with it the defaults and labels, without showing the
    // window or entering a modal loop. The member below is built before this body runs.
    Opened() { dialog.InitDialog(); }
    InsertPagesDialog dialog{5, 2, nullptr};
    wxRadioButton* Radio(int id) { return dialog.GetChoice(id); }
};

TEST_F(InsertPagesDialogTest, TheDefaultsGiveOneBlankPageBeforeTheCurrentOne) {
    Opened o;
    InsertPagesDialog& d = o.dialog;
    EXPECT_EQ(d.GetTitle(), "Insert");
    EXPECT_EQ(d.GetInsertButton()->GetLabel(), "Insert");
    EXPECT_TRUE(o.Radio(InsertPagesDialog::kBlankPage)->GetValue());
    EXPECT_EQ(d.GetBlankCount()->GetValue(), "1");
    EXPECT_EQ(d.GetPlacement()->GetStringSelection(), "Before");
    EXPECT_EQ(d.GetPathEdit()->GetValue(), wxString::FromUTF8("Choose the document…"));
    EXPECT_FALSE(d.GetPathEdit()->IsEnabled());
    EXPECT_FALSE(o.Radio(InsertPagesDialog::kAllPages)->IsEnabled());
    EXPECT_FALSE(d.GetNumberEdit()->IsEnabled());
    EXPECT_TRUE(d.GetInsertButton()->IsEnabled());
    // Accept reads the controls directly, so the defaults can be checked without pressing Insert.
    EXPECT_EQ(d.Accept(), 0u);
    EXPECT_EQ(d.GetPageList(), Pages{0});
    // The current page has index 2, and "before" lowers it by one to 1.
    EXPECT_EQ(d.GetInsertAfter(), 1);
    EXPECT_TRUE(d.IsBlankPage());
    // The source of blank pages is the one-page template.
    ASSERT_TRUE(d.PrepareSource());
    EXPECT_EQ(d.GetSource()->GetPageCount(), 1);
}

// With five pages the last index is 4, so "before the last" gives 3. A page number is first
// lowered by one: "after page 3" gives 2, and "before page 1" gives 0 - 1 = -1.
TEST_F(InsertPagesDialogTest, EachPlaceGivesItsIndexAndAPageOutsideTheDocumentIsRefused) {
    struct Case {
        const char* name;
        int placement;  // 0 Before, 1 After
        int choice;
        const char* number;
        std::optional<int32_t> expected;  // none: text 4007
    };
    const Case cases[] = {
        {"after the last", 1, InsertPagesDialog::kLastPage, "", 4},
        {"before the first", 0, InsertPagesDialog::kFirstPage, "", -1},
        {"after the current", 1, InsertPagesDialog::kCurrentPage, "", 2},
        {"before the last", 0, InsertPagesDialog::kLastPage, "", 3},
        {"after page 3", 1, InsertPagesDialog::kPageNumber, "3", 2},
        {"before page 1", 0, InsertPagesDialog::kPageNumber, "1", -1},
        {"after page 5", 1, InsertPagesDialog::kPageNumber, "5", 4},
        {"page 0", 1, InsertPagesDialog::kPageNumber, "0", std::nullopt},
        {"page 6", 0, InsertPagesDialog::kPageNumber, "6", std::nullopt},
        {"no page number", 0, InsertPagesDialog::kPageNumber, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case keeps the number and place of one case out of the next.
        Opened o;
        o.dialog.GetPlacement()->SetSelection(c.placement);
        Choose(o.Radio(c.choice));
        if (c.choice == InsertPagesDialog::kPageNumber) {
            // Choosing the numbered page offers page 1.
            EXPECT_EQ(o.dialog.GetNumberEdit()->GetValue(), "1");
            // The number is written after the choice, since choosing the button puts "1" into the
            // field.
            o.dialog.GetNumberEdit()->ChangeValue(c.number);
        }
        EXPECT_EQ(o.dialog.Accept(), c.expected ? 0u : 4007u);
        // The index is compared just for accepted input, because a refusal does not write it.
        if (c.expected)
            EXPECT_EQ(o.dialog.GetInsertAfter(), *c.expected);
    }
}

TEST_F(InsertPagesDialogTest, TheBlankCountGivesThatManyFirstPagesOrAnInvalidRange) {
    struct Case {
        const char* count;
        std::optional<size_t> pages;  // none: text 60418
    };
    // The last two cases fail in different ways under the same text: "0" is a number that gives no
    // pages, while an empty field is no number at all.
    const Case cases[] = {
        {"3", 3}, {"1", 1}, {"999", 999}, {"0", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Opened o;
        o.dialog.GetBlankCount()->ChangeValue(c.count);
        EXPECT_EQ(o.dialog.Accept(), c.pages ? 0u : 60418u);
        // The parentheses in the expected value matter: Pages(3, 0) is three zeros, whereas braces
        // would make a list of the two values 3 and 0.
        if (c.pages)
            EXPECT_EQ(o.dialog.GetPageList(), Pages(*c.pages, 0));
    }
    // The up-down control steps the count within 1 to 999.
    Opened o;
    UpDownArrows* spin = o.dialog.GetBlankSpin();
    EXPECT_EQ(spin->GetMin(), 1);
    EXPECT_EQ(spin->GetMax(), 999);
    // Two steps up from the default 1 give 3, and the text follows through the handler of the
    // arrows.
    spin->Step(true);
    spin->Step(true);
    EXPECT_EQ(o.dialog.GetBlankCount()->GetValue(), "3");
    // Three steps down from 3 go to 2, then 1, and the last one stops at the minimum.
    spin->Step(false);
    spin->Step(false);
    spin->Step(false);
    EXPECT_EQ(o.dialog.GetBlankCount()->GetValue(), "1");
    // An emptied count is "1" again at the next update.
    o.dialog.GetBlankCount()->ChangeValue("");
    // This choice has nothing to do with blank pages. It is used because it runs UpdateControls,
    // which refills an empty count.
    Choose(o.Radio(InsertPagesDialog::kPageNumber));
    EXPECT_EQ(o.dialog.GetBlankCount()->GetValue(), "1");
}

TEST_F(InsertPagesDialogTest, PagesOfAFileAllOrARangeThatEveryUpdateResets) {
    Opened o;
    InsertPagesDialog& d = o.dialog;
    Choose(o.Radio(InsertPagesDialog::kFromFile));
    EXPECT_FALSE(d.IsBlankPage());
    EXPECT_TRUE(d.GetBlankCount()->IsEmpty());
    EXPECT_FALSE(d.GetBlankCount()->IsEnabled());
    EXPECT_TRUE(d.GetBrowseButton()->IsEnabled());
    // Nothing loaded yet: nothing to insert.
    EXPECT_FALSE(d.GetInsertButton()->IsEnabled());
    // Calling UseFile directly takes the path that a chosen file takes, without the open dialog.
    d.UseFile(Source());
    ASSERT_NE(d.GetSource(), nullptr);
    EXPECT_EQ(d.GetPathEdit()->GetValue(), Source().string());
    EXPECT_TRUE(d.GetInsertButton()->IsEnabled());
    EXPECT_TRUE(o.Radio(InsertPagesDialog::kAllPages)->IsEnabled());
    // "All pages" was selected from the start but disabled; loading the file enables it, and
    // BuildPageList then takes that branch.
    EXPECT_EQ(d.Accept(), 0u);
    EXPECT_EQ(d.GetPageList(), (Pages{0, 1, 2}));

    Choose(o.Radio(InsertPagesDialog::kPageRange));
    EXPECT_TRUE(d.GetRangeEdit()->IsEnabled());
    EXPECT_EQ(d.GetRangeEdit()->GetValue(), "1-3");
    // Typed pages count from 1 and the list from 0, so "2" becomes index 1.
    d.GetRangeEdit()->ChangeValue("2");
    EXPECT_EQ(d.Accept(), 0u);
    EXPECT_EQ(d.GetPageList(), Pages{1});
    // Duplicates are kept, in the order typed.
    d.GetRangeEdit()->ChangeValue("3,1,3");
    EXPECT_EQ(d.Accept(), 0u);
    EXPECT_EQ(d.GetPageList(), (Pages{2, 0, 2}));
    // Page 4 does not exist in the three-page file, and the whole range is refused instead of
    // being cut down to 2-3.
    d.GetRangeEdit()->ChangeValue("2-4");
    EXPECT_EQ(d.Accept(), 60418u);
    // A typed "2" becomes "1-3" again after "All pages" and "Page range".
    d.GetRangeEdit()->ChangeValue("2");
    // UpdateControls empties the field when the range is not chosen, so the typed text is gone
    // before the range is chosen again.
    Choose(o.Radio(InsertPagesDialog::kAllPages));
    EXPECT_TRUE(d.GetRangeEdit()->IsEmpty());
    EXPECT_FALSE(d.GetRangeEdit()->IsEnabled());
    Choose(o.Radio(InsertPagesDialog::kPageRange));
    EXPECT_EQ(d.GetRangeEdit()->GetValue(), "1-3");

    // "Blank page" lets the file go; "From file" then has to browse again.
    Choose(o.Radio(InsertPagesDialog::kBlankPage));
    EXPECT_EQ(d.GetSource(), nullptr);
    EXPECT_TRUE(d.IsBlankPage());
    Choose(o.Radio(InsertPagesDialog::kFromFile));
    EXPECT_FALSE(d.GetInsertButton()->IsEnabled());
    EXPECT_EQ(d.GetPathEdit()->GetValue(), wxString::FromUTF8("Choose the document…"));
}

TEST_F(InsertPagesDialogTest, ZadFilesAreIgnoredCapitalPdfOpensAndOtherFilesAreConverted) {
    const fs::path zad = scratch_ / "copy.ZAD";
    // The copy is a readable PDF under another extension, so ignoring it shows that the name
    // decides and not the content. The capitals also exercise the lowering of the extension.
    fs::copy_file(Source(), zad);
    const fs::path capitals = scratch_ / "SOURCE.PDF";
    fs::copy_file(Source(), capitals);
    const fs::path png = scratch_ / "picture.png";
    // The size of 40 by 30 pixels is unusual enough to be found again in the list of images in the
    // converted PDF.
    Tool({"convert", "-size", "40x30", "xc:#3366cc", png.string()});
    const fs::path text = scratch_.Write("notes.txt", "Typed notes\n");
    // The extension sends this file straight to OpenSource without a conversion, and loading it
    // has to fail there.
    const fs::path broken = scratch_.Write("broken.pdf", "%PDF-1.4\nnothing else\n");

    Opened o;
    InsertPagesDialog& d = o.dialog;
    Choose(o.Radio(InsertPagesDialog::kFromFile));
    d.UseFile(zad);
    EXPECT_EQ(d.GetSource(), nullptr);
    d.UseFile(capitals);
    ASSERT_NE(d.GetSource(), nullptr);
    // Opened where it is, not converted.
    EXPECT_EQ(d.GetSource()->GetFilePath(), capitals);
    // A ZAD choice leaves the loaded source alone too.
    d.UseFile(zad);
    EXPECT_EQ(d.GetSource()->GetFilePath(), capitals);

    d.UseFile(png);
    ASSERT_NE(d.GetSource(), nullptr);
    EXPECT_EQ(d.GetSource()->GetPageCount(), 1);
    EXPECT_EQ(d.GetSource()->GetFilePath().extension(), ".pdf");
    // The PDF made from the picture goes to the engine's temporary directory and not beside the
    // original.
    EXPECT_EQ(d.GetSource()->GetFilePath().parent_path(), Core::PDFCore::GetTempDirectory());
    // pdfimages prints width and height in padded columns, so the text searched for includes the
    // spaces between them.
    const std::string images = Tool({"pdfimages", "-list", d.GetSource()->GetFilePath().string()});
    EXPECT_NE(images.find("    40    30"), std::string::npos) << images;

    d.UseFile(text);
    ASSERT_NE(d.GetSource(), nullptr);
    const std::string typed = Tool({"pdftotext", d.GetSource()->GetFilePath().string(), "-"});
    EXPECT_NE(typed.find("Typed notes"), std::string::npos) << typed;

    // A file that does not load leaves no source and says nothing.
    d.UseFile(broken);
    EXPECT_EQ(d.GetSource(), nullptr);
    EXPECT_EQ(d.GetPathEdit()->GetValue(), wxString::FromUTF8("Choose the document…"));
    EXPECT_FALSE(d.GetInsertButton()->IsEnabled());
}

TEST_F(InsertPagesDialogTest, ASourceThatForbidsCopyingNeedsItsOwnerPassword) {
    const fs::path locked = scratch_ / "locked.pdf";
    // qpdf takes the user password, the owner password and the key length in that order. Denying
    // extraction is what makes OpenSource ask for the owner password.
    Tool({"qpdf", "--encrypt", "", "own", "256", "--extract=n", "--", Source().string(),
          locked.string()});
    std::vector<std::u16string> answers;
    std::vector<std::u16string> prompts;
    PDFDocument::Services services;
    // Stands in for the password prompt: it records each prompt and hands out the prepared answers
    // in turn. With none left it returns no value, which counts as Cancel and ends the asking.
    services.askPassword = [&](const std::u16string& prompt) -> std::optional<std::u16string> {
        prompts.push_back(prompt);
        if (answers.empty())
            return std::nullopt;
        // The answer is copied before the erase, which would invalidate a reference to the first
        // element.
        std::u16string answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    PDFDocument::SetServices(services);

    // Cancel: no source.
    EXPECT_EQ(InsertPagesDialog::OpenSource(locked), nullptr);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].find(u"Owner Password"), std::u16string::npos);
    // A wrong password asks again; "own" opens it.
    prompts.clear();
    answers = {u"wrong", u"own"};
    const std::shared_ptr<PDFDocument> opened = InsertPagesDialog::OpenSource(locked);
    ASSERT_NE(opened, nullptr);
    // Two prompts, one for each prepared answer, show that a wrong password leads to another try
    // and the right one ends it.
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(opened->GetPageCount(), 3);
    // A source that allows copying asks nothing.
    prompts.clear();
    EXPECT_NE(InsertPagesDialog::OpenSource(Source()), nullptr);
    EXPECT_TRUE(prompts.empty());
}

// This runs the dialog in its modal loop with real clicks and keys, so it covers OnInsert, which
// the tests that call Accept directly pass by.
TEST_F(InsertPagesDialogTest, AnInvalidChoiceIsRefusedWithItsTextOverTheDialog) {
    InsertPagesDialog dialog(5, 2, nullptr);
    std::u16string shown;
    std::string caption;
    bool stillOpen = false;
    // The steps run beside the modal loop, so they reach the controls through RunOnGuiThread or
    // OnGuiThread.
    const int result = GuiTest::RunModal(dialog, [&] {
        const std::string window = GuiTest::WaitForWindow("^Insert$");
        GuiTest::Activate(window);
        // A "0" is a number but gives an empty page list, which is the refusal wanted here.
        GuiTest::RunOnGuiThread([&] { dialog.GetBlankCount()->ChangeValue("0"); });
        const wxPoint insert = GuiTest::OnGuiThread([&] {
            // The click needs screen coordinates, and the button's centre is read once the window
            // is up and has its position.
            const wxRect r = dialog.GetInsertButton()->GetScreenRect();
            return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
        });
        GuiTest::ClickAt(insert.x, insert.y);
        // The message box appears some time after the click, so the window list is polled until a
        // message with text is shown.
        GuiTest::WaitUntil([&] {
            GuiTest::RunOnGuiThread([&] {
                for (wxWindow* top : wxTopLevelWindows) {
                    // The insert dialog is in the same list; the cast picks out the message box,
                    // and IsShown passes over one that is hidden.
                    if (auto* message = dynamic_cast<Message::Dialog*>(top);
                        message != nullptr && message->IsShown()) {
                        shown = message->GetText();
                        caption = message->GetTitle().utf8_string();
                    }
                }
            });
            return !shown.empty();
        });
        GuiTest::Xdotool({"key", "Return"});
        GuiTest::WaitUntil([&] {
            bool gone = true;
            GuiTest::RunOnGuiThread([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (dynamic_cast<Message::Dialog*>(top) != nullptr && top->IsShown())
                        gone = false;
                // Read in the same pass that looks for the message box, so the final value tells
                // whether the dialog was still open once the message had gone.
                stillOpen = dialog.IsShown();
            });
            return gone;
        });
        // The message box had the focus, so the dialog is activated again before it gets the key.
        GuiTest::Activate(window);
        GuiTest::Key(window, "Escape");
    });
    EXPECT_EQ(shown, u"Invalid page range");
    EXPECT_EQ(caption, "Insert");
    EXPECT_TRUE(stillOpen);
    // Escape goes to the Cancel button, whose handler ends the dialog with Message::kCancel, here
    // 2.
    EXPECT_EQ(result, 2);
}

// This program's templates from an empty folder for the life of the object; the tests running
// beside it keep the templates beside the program.
class TemplateAside {
public:
    // The new folder holds no template, so a lookup there finds nothing while this object lives.
    explicit TemplateAside(const ScratchFolder& scratch) {
        fs::create_directories(scratch / "Templates");
        DocumentHelpers::SetTemplatesFolderForTesting(scratch / "Templates");
    }
    // Runs at the end of the scope, also when a failed assertion leaves the test early, so the
    // setting does not reach later tests.
    ~TemplateAside() { DocumentHelpers::SetTemplatesFolderForTesting({}); }
    // A copy would clear the setting when destroyed, while the first object still relies on it.
    TemplateAside(const TemplateAside&) = delete;
    TemplateAside& operator=(const TemplateAside&) = delete;
};

TEST_F(InsertPagesDialogTest, WithoutTheTemplateNeitherDialogCanFinish) {
    const fs::path source = Source();
    Opened o;
    auto entry = std::make_shared<StampInfoCustom>();
    CustomStampDialog stamp(entry, nullptr);
    stamp.InitDialog();
    // The stamp's file is imported before the templates are set aside, so FillEntry fails for want
    // of the template and not of a source.
    stamp.Import(source);
    ASSERT_NE(stamp.GetSource(), nullptr);
    {
        TemplateAside aside(scratch_);
        // The input is valid without the template, so Accept succeeds and the failure shows up in
        // PrepareSource.
        EXPECT_EQ(o.dialog.Accept(), 0u);
        EXPECT_FALSE(o.dialog.PrepareSource());
        EXPECT_FALSE(stamp.FillEntry());
    }
    // PrepareSource stored the failed load, so the source is null and not left over from before.
    EXPECT_EQ(o.dialog.GetSource(), nullptr);
    EXPECT_EQ(entry->document, nullptr);
    // The name is entered even though FillEntry returned false, so the document and not the name
    // tells whether the entry is complete.
    EXPECT_EQ(entry->name, u"source");
}

// The separate name gives these tests a suite of their own with the same fixture and source file.
class CustomStampDialogTest : public InsertPagesDialogTest {};

TEST_F(CustomStampDialogTest, APageOfATwelvePagePdfBecomesAOnePageStampNamedAfterTheFile) {
    // The name has two dots, to show that the stamp's name loses just the last extension. Twelve
    // pages give the arrows a maximum that differs from the shared three-page file.
    const fs::path logo = GhostscriptPdf(scratch_, "Logo.final.pdf", Numbered("Logo page ", 12));
    auto entry = std::make_shared<StampInfoCustom>();
    CustomStampDialog dialog(entry, nullptr);
    dialog.InitDialog();
    EXPECT_EQ(dialog.GetTitle(), "Custom Stamp Dialog");
    EXPECT_EQ(dialog.FindWindow(CustomStampDialog::kFileLabel)->GetLabel(), "Stamp File:");
    EXPECT_EQ(dialog.FindWindow(CustomStampDialog::kNameLabel)->GetLabel(), "Stamp Name:");
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    EXPECT_FALSE(dialog.GetPageEdit()->IsEnabled());
    EXPECT_FALSE(dialog.GetPageSpin()->IsEnabled());

    dialog.Import(logo);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog.GetNameEdit()->GetValue(), "Logo.final");
    EXPECT_EQ(dialog.GetPathEdit()->GetValue(), logo.string());
    EXPECT_TRUE(dialog.GetPageEdit()->IsEnabled());
    // The page field is enabled but read-only, so the page is changed with the arrows.
    EXPECT_FALSE(dialog.GetPageEdit()->IsEditable());
    EXPECT_EQ(dialog.GetPageSpin()->GetMin(), 1);
    EXPECT_EQ(dialog.GetPageSpin()->GetMax(), 12);
    EXPECT_EQ(dialog.GetPageEdit()->GetValue(), "1");
    // Two steps from page 1 choose page 3, and the text of the finished stamp is compared with
    // that page at the end.
    dialog.GetPageSpin()->Step(true);
    dialog.GetPageSpin()->Step(true);
    EXPECT_EQ(dialog.GetPageEdit()->GetValue(), "3");

    EXPECT_TRUE(dialog.FillEntry());
    EXPECT_EQ(entry->name, u"Logo.final");
    ASSERT_NE(entry->document, nullptr);
    ASSERT_EQ(entry->document->GetPageCount(), 1);
    const fs::path copy = scratch_ / "stamp.pdf";
    SaveContext context;
    // The stamp is saved to disk because the tools that check it read files.
    ASSERT_EQ(entry->document->SaveCopy(copy, false, false, context, {}), Core::kSaved);
    // qpdf reports a damaged file through its exit code, which Tool turns into a failure.
    Tool({"qpdf", "--check", copy.string()});
    const std::string info = Tool({"pdfinfo", copy.string()});
    // The line break after the 1 matters: without it a count of 12 would match as well.
    EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
    // The page text proves that the chosen page was copied, which a page count of 1 alone would
    // not show.
    EXPECT_EQ(Squeezed(Tool({"pdftotext", copy.string(), "-"})), "Logopage3");
}

TEST_F(CustomStampDialogTest, APictureKeepsTheNameAndAFailedLoadTakesTheSourceAway) {
    const fs::path png = scratch_ / "mark.png";
    Tool({"convert", "-size", "60x20", "xc:#cc3333", png.string()});
    const fs::path empty = scratch_ / "empty.pdf";
    // This makes a well-formed PDF with no pages, so the failure comes from the missing pages and
    // not from damage.
    Tool({"qpdf", "--empty", empty.string()});
    auto entry = std::make_shared<StampInfoCustom>();
    CustomStampDialog dialog(entry, nullptr);
    dialog.InitDialog();

    dialog.Import(png);
    ASSERT_NE(dialog.GetSource(), nullptr);
    // Unlike the PDF in the test above, a picture does not give the stamp its file name.
    EXPECT_TRUE(dialog.GetNameEdit()->IsEmpty());
    EXPECT_EQ(dialog.GetPathEdit()->GetValue(), png.string());
    EXPECT_EQ(dialog.GetPageSpin()->GetMax(), 1);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
    // An empty name keeps the dialog open and the entry without a document.
    EXPECT_FALSE(dialog.FillEntry());
    EXPECT_EQ(entry->document, nullptr);

    // A PDF without pages throws while loading: text 509, no source, OK disabled; the path
    // shown stays that of the picture.
    std::u16string shown;
    std::string caption;
    // Import does not return while its message box is open, so another thread has to close the
    // box, and it must be running before Import is called.
    std::thread driver([&] {
        GuiTest::WaitUntil([&] {
            GuiTest::RunOnGuiThread([&] {
                for (wxWindow* top : wxTopLevelWindows) {
                    // The test for an empty text makes sure that the box is read and ended once,
                    // even if it is still listed at a later poll.
                    if (auto* message = dynamic_cast<Message::Dialog*>(top);
                        message != nullptr && message->IsShown() && shown.empty()) {
                        shown = message->GetText();
                        caption = message->GetTitle().utf8_string();
                        message->EndModal(1);
                    }
                }
            });
            return !shown.empty();
        });
    });
    dialog.Import(empty);
    // Joining first means that the thread has finished writing both strings before they are
    // compared.
    driver.join();
    EXPECT_EQ(shown, u"An error occurred during file loading.");
    EXPECT_EQ(caption, "Vorla PDF");
    EXPECT_EQ(dialog.GetSource(), nullptr);
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    EXPECT_EQ(dialog.GetPathEdit()->GetValue(), png.string());

    // A PDF cut in half: no source again.
    const std::string whole = ScratchFolder::Read(Source());
    // Cutting the file loses its end, where a PDF keeps the pointer to its cross-reference data.
    const fs::path truncated = scratch_.Write("truncated.pdf", whole.substr(0, whole.size() / 2));
    // A source is loaded again first, so that the null source after the failed import shows a
    // change.
    dialog.Import(png);
    ASSERT_NE(dialog.GetSource(), nullptr);
    // Both flags are shared between this thread and the watcher, hence atomic.
    std::atomic<bool> told{false};
    std::atomic<bool> importing{true};
    std::thread watcher([&] {
        // The wait ends when a message was seen or the import is over, with five seconds as the
        // upper limit, so a missing message fails the check below instead of hanging the test.
        GuiTest::WaitUntil(
            [&] {
                GuiTest::RunOnGuiThread([&] {
                    for (wxWindow* top : wxTopLevelWindows) {
                        if (auto* message = dynamic_cast<Message::Dialog*>(top);
                            message != nullptr && message->IsShown()) {
                            told = true;
                            message->EndModal(1);
                        }
                    }
                });
                return told.load() || !importing.load();
            },
            5s);
    });
    dialog.Import(truncated);
    // Set after Import returns, so that the watcher stops even when no message came. The join that
    // follows must come before the variables it refers to go out of scope.
    importing = false;
    watcher.join();
    EXPECT_EQ(dialog.GetSource(), nullptr);
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    // The engine throws on a file cut short, so the user is told.
    EXPECT_TRUE(told);

    // A text file is converted: one page, and the stamp of it holds the text.
    const fs::path text = scratch_.Write("words.txt", "Stamped words\n");
    dialog.Import(text);
    ASSERT_NE(dialog.GetSource(), nullptr);
    EXPECT_EQ(dialog.GetSource()->GetFilePath().parent_path(), Core::PDFCore::GetTempDirectory());
    // FillEntry refuses an empty name, so one is entered before it is called.
    dialog.GetNameEdit()->ChangeValue("Words");
    EXPECT_TRUE(dialog.FillEntry());
    ASSERT_NE(entry->document, nullptr);
    const fs::path copy = scratch_ / "words-stamp.pdf";
    SaveContext context;
    ASSERT_EQ(entry->document->SaveCopy(copy, false, false, context, {}), Core::kSaved);
    // The words of the text file come through the conversion, the stamp and the saved copy;
    // Squeezed removes the space between them.
    EXPECT_EQ(Squeezed(Tool({"pdftotext", copy.string(), "-"})), "Stampedwords");
}

}  // namespace
