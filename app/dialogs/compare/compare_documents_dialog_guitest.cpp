// The compare dialog on a real display: its presets and OK's rules over open documents, the
// page edits' clamps, paths typed into a box as a user types them, the owner prompt of a
// protected document, a modified document compared through its copy, and the box's tip.
#include "app/dialogs/compare/compare_documents_dialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/tipwin.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/compare/tool_tip_combo.h"
#include "app/dialogs/message_box/message_dialog.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "common/localization/localization.h"
#include "platform/process/run_program.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Core::Testing::ScratchFolder;
using Side = CompareDocumentsDialog::Side;
constexpr Side kOlder = CompareDocumentsDialog::kOlder;
constexpr Side kNewer = CompareDocumentsDialog::kNewer;

// A PDF of ten A4 pages written by Ghostscript, each page naming its number and the word.
fs::path TenPages(const ScratchFolder& scratch, const std::string& name, const std::string& word) {
    // The header and font setup are written once. The loop then ends each line with showpage,
    // which is what makes ten pages.
    std::string ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n";
    for (int i = 1; i <= 10; ++i)
        ps += "72 700 moveto (Page " + std::to_string(i) + " " + word + ") show showpage\n";
    const fs::path source = scratch.Write(name + ".ps", ps);
    const fs::path pdf = scratch / (name + ".pdf");
    // EXPECT is used rather than ASSERT, because a fatal assertion can't stand in a function that
    // returns a value.
    EXPECT_EQ(Platform::RunProgram({"ps2pdf", source.string(), pdf.string()}).exitCode, 0);
    return pdf;
}

std::unique_ptr<PDFDocument> Open(const fs::path& path) {
    auto document = std::make_unique<PDFDocument>();
    EXPECT_TRUE(document->Load(path, {})) << path;
    // The dialog lists a document by its path and falls back to the title without one, so the path
    // is set here for the tests to compare with the file's own.
    document->SetPathName(path);
    return document;
}

// The text of the program's message box that is up, if one is.
std::u16string ShownMessage() {
    std::u16string text;
    // The tests call this from the driver's side while a dialog is running, and windows may be
    // touched only on the GUI thread. The text is read right after the call, which relies on the
    // call waiting for the lambda.
    GuiTest::RunOnGuiThread([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            // The compare dialog is a top-level window as well; the cast passes over it and leaves
            // message boxes. With none shown the result is empty, which the tests use to wait for
            // a box to close.
            auto* box = dynamic_cast<Message::Dialog*>(window);
            if (box != nullptr && box->IsShown())
                text = box->GetText();
        }
    });
    return text;
}

// Gives screen coordinates, as the simulated mouse needs, not coordinates relative to the dialog.
wxPoint CentreOf(wxWindow* window) {
    return GuiTest::OnGuiThread([window] {
        const wxRect rect = window->GetScreenRect();
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    });
}

class CompareDialogTest : public ::testing::Test {
protected:
    // The fixture starts with two unmodified ten-page documents, which the page counts expected
    // below rest on. The services are remembered because a test may replace them.
    void SetUp() override {
        older_ = Open(TenPages(scratch_, "older", "one"));
        newer_ = Open(TenPages(scratch_, "newer", "two"));
        services_ = PDFDocument::GetServices();
    }
    // The services are shared by all documents, and one test installs a callback that refers to
    // its own locals. TearDown also runs after a fatal assertion, so that callback doesn't stay
    // installed for the next test.
    void TearDown() override { PDFDocument::SetServices(services_); }

    // Clicks into the box, selects its text and types the new one.
    static void TypeInto(const std::string& window, ToolTipCombo* box, const std::string& text) {
        // A third of the way across lands on the text and stays clear of the drop-down button at
        // the right end.
        const wxPoint at = GuiTest::OnGuiThread([box] {
            const wxRect rect = box->GetScreenRect();
            return wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2);
        });
        GuiTest::Activate(window);
        GuiTest::ClickAt(at.x, at.y);
        GuiTest::SettleFromDriver();
        // Emptying the box is a text change of its own, so the side loses its document before the
        // new text begins.
        GuiTest::Xdotool({"key", "ctrl+a", "BackSpace"});
        // The characters arrive one by one, five milliseconds apart, and OnBoxText runs for the
        // prefixes too. The wait afterwards lets the dialog catch up before a test reads its
        // state.
        GuiTest::Xdotool({"type", "--delay", "5", text});
        GuiTest::SettleFromDriver();
    }

    // Declared before the documents, so it is destroyed after them and their files aren't removed
    // while they are still loaded.
    ScratchFolder scratch_;
    std::unique_ptr<PDFDocument> older_;
    std::unique_ptr<PDFDocument> newer_;
    PDFDocument::Services services_;
};

TEST_F(CompareDialogTest, PresetsAndTheRulesOfOk) {
    // One open document: only the older side, and OK asks for two.
    {
        CompareDocumentsDialog dialog({older_.get()}, u"tester", u"Vorla PDF", nullptr);
        EXPECT_EQ(dialog.GetSelectedEntry(kOlder), 0);
        EXPECT_EQ(dialog.GetSelectedEntry(kNewer), -1);
        EXPECT_EQ(dialog.GetBox(kOlder)->GetValue().utf8_string(),
                  (scratch_ / "older.pdf").string());
        EXPECT_EQ(dialog.GetFirstPageEdit(kOlder)->GetValue(), "1");
        EXPECT_EQ(dialog.GetLastPageEdit(kOlder)->GetValue(), "10");
        // The newer side is still -1, so the refusal comes before any page range is read.
        EXPECT_EQ(dialog.ResolveSelection(), CompareDocumentsDialog::kSelectTwo);
    }
    // Two: both sides preset, the whole documents.
    {
        CompareDocumentsDialog dialog({older_.get(), newer_.get()}, u"tester", u"Vorla PDF",
                                      nullptr);
        EXPECT_EQ(dialog.GetSelectedEntry(kNewer), 1);
        EXPECT_EQ(dialog.GetBox(kOlder)->GetCount(), 2u);
        ASSERT_EQ(dialog.ResolveSelection(), 0u);
        const CompareDocumentsDialog::Selection& chosen = dialog.GetSelection();
        EXPECT_EQ(chosen.older, older_.get());
        EXPECT_EQ(chosen.newer, newer_.get());
        EXPECT_EQ(std::vector<int32_t>(
                      {chosen.olderFirst, chosen.olderLast, chosen.newerFirst, chosen.newerLast}),
                  std::vector<int32_t>({1, 10, 1, 10}));
    }
    // One document on both sides: the ranges decide, by where they begin.
    struct Case {
        const char* olderFirst;
        const char* olderLast;
        const char* newerFirst;
        const char* newerLast;
        uint32_t refusal;
        std::vector<int32_t> pages;
    };
    // In the third row the older range runs from 5 to 3 and so begins at 3, like the newer one,
    // and is refused. In the last row "abc" is no number and counts as no page given, so the range
    // is 1 to 4.
    const Case cases[] = {
        {"1", "5", "6", "10", 0, {1, 5, 6, 10}},
        {"1", "5", "1", "3", CompareDocumentsDialog::kSelectDifferent, {}},
        {"5", "3", "3", "9", CompareDocumentsDialog::kSelectDifferent, {}},
        // A last page of 0 or none is the last page, a first page of 0 the first.
        {"6", "0", "0", "", 0, {6, 10, 1, 10}},
        {"2", "", "abc", "4", 0, {2, 10, 1, 4}},
    };
    for (const Case& c : cases) {
        CompareDocumentsDialog dialog({older_.get(), newer_.get()}, u"tester", u"Vorla PDF",
                                      nullptr);
        // The entry must be selected before the edits are filled, because SelectEntry sets them
        // back to the whole document.
        dialog.SelectEntry(kNewer, 0);
        // ChangeValue sends no text event, so the clamping in OnPageEdit doesn't run and texts
        // such as "0" and "abc" reach ResolveSelection as they stand.
        dialog.GetFirstPageEdit(kOlder)->ChangeValue(c.olderFirst);
        dialog.GetLastPageEdit(kOlder)->ChangeValue(c.olderLast);
        dialog.GetFirstPageEdit(kNewer)->ChangeValue(c.newerFirst);
        dialog.GetLastPageEdit(kNewer)->ChangeValue(c.newerLast);
        EXPECT_EQ(dialog.ResolveSelection(), c.refusal) << c.olderFirst << "-" << c.olderLast;
        // After a refusal the selection isn't written, so there are no pages to compare.
        if (c.refusal != 0)
            continue;
        const CompareDocumentsDialog::Selection& chosen = dialog.GetSelection();
        EXPECT_EQ(chosen.older, chosen.newer);
        EXPECT_EQ(std::vector<int32_t>(
                      {chosen.olderFirst, chosen.olderLast, chosen.newerFirst, chosen.newerLast}),
                  c.pages);
    }
}

TEST_F(CompareDialogTest, PageEditsKeepWithinTheDocument) {
    CompareDocumentsDialog dialog({older_.get(), newer_.get()}, u"tester", u"Vorla PDF", nullptr);
    struct Case {
        const char* typed;
        const char* kept;
    };
    // The document has ten pages: 99 is brought down to 10, while "0" and "000" both read as zero
    // and become 1. The empty text must stay empty, or the edit could never be cleared for typing.
    const Case cases[] = {{"7", "7"}, {"99", "10"}, {"0", "1"}, {"", ""}, {"000", "1"}};
    for (const Case& c : cases) {
        // SetValue changes the edit as typing does.
        dialog.GetLastPageEdit(kNewer)->SetValue(c.typed);
        EXPECT_EQ(dialog.GetLastPageEdit(kNewer)->GetValue(), c.kept) << c.typed;
    }
}

TEST_F(CompareDialogTest, TypedPathsOpenPdfFilesAndNothingElse) {
    const fs::path third = TenPages(scratch_, "third", "three");
    const fs::path text = scratch_.Write("notes.txt", "plain text, no PDF\n");
    CompareDocumentsDialog dialog({older_.get()}, u"tester", u"Vorla PDF", nullptr);
    // The starting values are the opposite of what is expected where that is possible, so a driver
    // script that stops early makes the checks fail rather than pass.
    size_t afterPdf = 0;
    int selectedAfterPdf = -1;
    bool okAfterPdf = false;
    bool okAfterMissing = true;
    size_t afterText = 0;
    int selectedAfterText = 0;
    std::u16string refusal;
    const int ended = GuiTest::RunModal(
        dialog,
        [&] {
            const std::string window = GuiTest::WaitForWindow("^Compare Documents$", 15s);
            // A failed ASSERT leaves just this lambda. The test goes on after RunModal, and the
            // checks below report the values that were never set.
            ASSERT_FALSE(window.empty());
            ToolTipCombo* box = dialog.GetBox(kNewer);
            TypeInto(window, box, third.string());
            GuiTest::RunOnGuiThread([&] {
                afterPdf = dialog.GetBox(kOlder)->GetCount();
                selectedAfterPdf = dialog.GetSelectedEntry(kNewer);
                okAfterPdf = dialog.FindWindow(wxID_OK)->IsEnabled();
            });
            // No such file exists, so the side is switched off and OK with it. The value is read
            // before the next path is typed, since that changes the state again.
            TypeInto(window, box, (scratch_ / "missing.pdf").string());
            GuiTest::RunOnGuiThread(
                [&] { okAfterMissing = dialog.FindWindow(wxID_OK)->IsEnabled(); });
            // This file exists, so a load is tried and fails. OK is enabled again while the side
            // stays at -1, which lets the click below reach the refusal.
            TypeInto(window, box, text.string());
            GuiTest::RunOnGuiThread([&] {
                afterText = dialog.GetBox(kNewer)->GetCount();
                selectedAfterText = dialog.GetSelectedEntry(kNewer);
            });
            // OK without a newer document.
            const wxPoint ok = CentreOf(dialog.FindWindow(wxID_OK));
            GuiTest::ClickAt(ok.x, ok.y);
            const std::string box2 = GuiTest::WaitForWindow("^Vorla PDF$", 10s);
            ASSERT_FALSE(box2.empty());
            refusal = ShownMessage();
            GuiTest::Key(box2, "Return");
            // The message box must be gone before Escape is sent, or the key could go to the box
            // instead of the dialog.
            GuiTest::WaitUntil([] { return ShownMessage().empty(); }, 5s);
            GuiTest::Activate(window);
            GuiTest::Key(window, "Escape");
        },
        60s);
    // A modal result of 1 is what OK gives, as the owner prompt's test shows; this dialog was left
    // by Escape.
    EXPECT_NE(ended, 1);
    // Added to both boxes and chosen on the side typed into.
    EXPECT_EQ(afterPdf, 2u);
    EXPECT_EQ(dialog.GetBox(kNewer)->GetString(1).utf8_string(), third.string());
    EXPECT_EQ(selectedAfterPdf, 1);
    EXPECT_TRUE(okAfterPdf);
    EXPECT_FALSE(okAfterMissing);
    // A text file loads as nothing: no entry, no document on that side.
    EXPECT_EQ(afterText, 2u);
    // Of the three paths typed, only the PDF was kept. The count of 2 above is the one open
    // document plus this file.
    EXPECT_EQ(dialog.GetOpenedCount(), 1u);
    EXPECT_EQ(selectedAfterText, -1);
    EXPECT_EQ(refusal, Localization::LoadText(CompareDocumentsDialog::kSelectTwo));
}

TEST_F(CompareDialogTest, CancellingTheOwnerPromptKeepsTheDialogOpen) {
    const fs::path locked = scratch_ / "locked.pdf";
    // The first password, the user's, is empty, so the file opens without a prompt. The second is
    // the owner's, which is what OK asks for.
    ASSERT_EQ(Platform::RunProgram({"qpdf", "--encrypt", "", "own", "256", "--",
                                    (scratch_ / "older.pdf").string(), locked.string()})
                  .exitCode,
              0);
    std::unique_ptr<PDFDocument> protectedOne = Open(locked);
    // Counted in the callback on the GUI thread and read from the driver's thread, hence atomic.
    std::atomic<int> asked{0};
    // Without a value it stands for a cancelled prompt, so the first click on OK fails at the
    // owner check.
    std::optional<std::u16string> answer;
    PDFDocument::Services services = services_;
    services.askPassword = [&](const std::u16string&) {
        ++asked;
        return answer;
    };
    // Replaced after the file was opened, so the counter sees just the prompts that come from OK.
    PDFDocument::SetServices(services);
    CompareDocumentsDialog dialog({protectedOne.get(), newer_.get()}, u"tester", u"Vorla PDF",
                                  nullptr);
    bool stillOpen = false;
    const int ended = GuiTest::RunModal(
        dialog,
        [&] {
            const std::string window = GuiTest::WaitForWindow("^Compare Documents$", 15s);
            ASSERT_FALSE(window.empty());
            const wxPoint ok = CentreOf(dialog.FindWindow(wxID_OK));
            GuiTest::ClickAt(ok.x, ok.y);
            GuiTest::WaitUntil([&] { return asked.load() == 1; }, 5s);
            // The counter rises before the callback has returned. Waiting here lets OnOk finish,
            // so that the state read next is the one after the cancelled prompt.
            GuiTest::SettleFromDriver();
            GuiTest::RunOnGuiThread([&] { stillOpen = dialog.IsShown() && dialog.IsModal(); });
            // The owner's password this time.
            answer = u"own";
            // The position is still good because the dialog has neither closed nor moved. This
            // time the dialog ends itself, so no Escape follows.
            GuiTest::ClickAt(ok.x, ok.y);
        },
        30s);
    EXPECT_TRUE(stillOpen);
    // One prompt for each click: the newer document has no password and adds none.
    EXPECT_EQ(asked.load(), 2);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dialog.GetSelection().older, protectedOne.get());
}

TEST_F(CompareDialogTest, AModifiedDocumentIsComparedThroughACopyOfItsState) {
    // The flag alone sends the document through a copy; its pages needn't really differ.
    older_->SetModifiedFlag(true);
    older_->SetTitle(u"older");
    CompareDocumentsDialog dialog({older_.get(), newer_.get()}, u"tester", u"Vorla PDF", nullptr);
    ASSERT_EQ(dialog.ResolveSelection(), 0u);
    PDFDocument* copy = dialog.GetSelection().older;
    // Fatal, because the checks that follow would otherwise look at the open document and say
    // nothing about a copy.
    ASSERT_NE(copy, older_.get());
    // The title has to be carried over by the dialog, as the copy itself lies under a temporary
    // name.
    EXPECT_EQ(copy->GetTitle(), u"older");
    EXPECT_EQ(copy->GetPageCount(), 10);
    EXPECT_EQ(dialog.GetSelection().newer, newer_.get());
    // The copy is a file of its own, in the temporary folder, that pdfinfo reads.
    const fs::path file = copy->GetFile().GetPath();
    // The open document's file mustn't be the one compared, since it lacks the unsaved state.
    EXPECT_NE(file, scratch_ / "older.pdf");
    const Platform::ProgramResult info = Platform::RunProgram({"pdfinfo", file.string()});
    EXPECT_EQ(info.exitCode, 0);
    // The search text includes pdfinfo's column padding and the line end, so it matches exactly 10
    // and not a longer number that starts with 10.
    EXPECT_NE(info.output.find("Pages:           10\n"), std::string::npos) << info.output;
    // The open document itself stays as it was: modified.
    EXPECT_TRUE(older_->IsModified());
}

TEST_F(CompareDialogTest, ABoxTooNarrowForItsTextShowsItInATip) {
    CompareDocumentsDialog dialog({older_.get(), newer_.get()}, u"tester", u"Vorla PDF", nullptr);
    // Here too the starting values are the failing ones, so the checks can't pass unless the
    // script has run.
    bool wide = false;
    bool tipShown = false;
    bool narrowHasNone = true;
    const int ended = GuiTest::RunModal(
        dialog,
        [&] {
            const std::string window = GuiTest::WaitForWindow("^Compare Documents$", 15s);
            ASSERT_FALSE(window.empty());
            GuiTest::RunOnGuiThread([&] {
                // ChangeValue sends no text event, so the dialog doesn't look these texts up as
                // paths. Two hundred letters overflow the box, and a single one fits easily.
                dialog.GetBox(kOlder)->ChangeValue(wxString('x', 200));
                dialog.GetBox(kNewer)->ChangeValue("a");
                wide = dialog.GetBox(kOlder)->TextIsWiderThanBox();
            });
            const wxPoint narrow = CentreOf(dialog.GetBox(kNewer));
            // Two moves a few pixels apart make sure the pointer really moves inside the box, even
            // if it already rested at the target.
            GuiTest::MoveMouse(narrow.x - 3, narrow.y);
            GuiTest::MoveMouse(narrow.x, narrow.y);
            // That no tip appears can't be waited for, so the events are given time to settle
            // before looking.
            GuiTest::SettleFromDriver();
            GuiTest::RunOnGuiThread(
                [&] { narrowHasNone = dialog.GetBox(kNewer)->GetTip() == nullptr; });
            const wxPoint at = CentreOf(dialog.GetBox(kOlder));
            GuiTest::MoveMouse(at.x - 3, at.y);
            GuiTest::MoveMouse(at.x, at.y);
            // The tip may come with a delay, so the state is polled for up to five seconds. The
            // flag is set on the GUI thread and keeps its last value for the check after the
            // dialog has ended.
            GuiTest::WaitUntil(
                [&] {
                    GuiTest::RunOnGuiThread(
                        [&] { tipShown = dialog.GetBox(kOlder)->GetTip() != nullptr; });
                    return tipShown;
                },
                5s);
            // The tip holds the pointer until it goes; then Escape ends the dialog.
            GuiTest::RunOnGuiThread([&] {
                // The tip is looked up again and checked for null, because it may have closed
                // since the last poll.
                if (wxTipWindow* tip = dialog.GetBox(kOlder)->GetTip())
                    tip->Close();
            });
            // Closing need not take effect at once, so the script waits until the box reports no
            // tip before it sends Escape.
            GuiTest::WaitUntil(
                [&] {
                    bool gone = false;
                    GuiTest::RunOnGuiThread(
                        [&] { gone = dialog.GetBox(kOlder)->GetTip() == nullptr; });
                    return gone;
                },
                5s);
            GuiTest::Activate(window);
            GuiTest::Key(window, "Escape");
        },
        30s);
    EXPECT_NE(ended, -1);
    EXPECT_TRUE(wide);
    EXPECT_TRUE(narrowHasNone);
    EXPECT_TRUE(tipShown);
}

}  // namespace
