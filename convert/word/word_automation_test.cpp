// The automation client and the page document merger against a recording stand-in of the
// word processor's object model: the calls in the order the client makes them, the dialog
// check's classes and places, every operation's failure line and result.
#include "convert/word/word_automation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/strings/native_path.h"
#include "convert/word/critical_document_exception.h"
#include "convert/word/critical_page_exception.h"
#include "convert/word/page_document_merger.h"
#include "convert/word/word_automation_fakes.h"
#include "convert/word/word_test_support.h"
#include "tests/support/test_scratch_folder.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;
using Testing::RunInChild;
using Testing::Utf8;

using namespace Testing;

// A client that ran, with "page.xml" opened as its current document; the calls so far are
// forgotten.
void Started(WordAutomation& automation, Recorder& r) {
    ASSERT_TRUE(automation.Run());
    ASSERT_TRUE(automation.OpenXMLFile(u"page.xml", false));
    r.calls.clear();
}

// The number in front of the full stop decides: 14 has three window classes, 12 and 11 have one
// each that contains the version, and other numbers have none. A version without a number gives 0
// and does not make Run fail.
TEST(WordAutomation, TheDialogCheckTakesTheClassesOfTheVersion) {
    const struct {
        std::string version;
        int32_t major;
        std::set<std::u16string> classes;
    } cases[] = {
        {"14.0", 14, {u"bosa_sdm_msword", u"#32770", u"NUIDialog"}},
        {"12.0", 12, {u"bosa_sdm_Microsoft Office Word 12.0"}},
        {"11.0", 11, {u"bosa_sdm_Microsoft Office Word 11.0"}},
        {"15.0", 15, {}},
        {"10.0", 10, {}},
        {"beta", 0, {}},
    };
    for (const auto& c : cases) {
        Recorder r;
        // Has to be set before Run, which reads the version once while attaching.
        r.version = c.version;
        WordAutomation automation(true, Recording(r));
        ASSERT_TRUE(automation.Run()) << c.version;
        EXPECT_EQ(automation.GetVersion(), c.major) << c.version;
        EXPECT_EQ(automation.GetDialogClassNames(), c.classes) << c.version;
        // Index 4 is the first dialog check, after attach, Application.Version,
        // Application.Documents and Documents.Add. With an empty set of classes the check is still
        // made and logged as guard 0.
        EXPECT_EQ(r.calls[4], "guard " + std::to_string(c.classes.size())) << r.Calls();
    }
}

TEST(WordAutomation, RunAttachesReadsTheVersionAndMakesTheHiddenTemporaryDocument) {
    Recorder r;
    WordAutomation automation(true, Recording(r));
    ASSERT_TRUE(automation.Run());
    // The name is asked for only after the dialog check that follows Add. It is kept because the
    // temporary document is later found again by its full name.
    EXPECT_EQ(r.Calls(),
              "attach\n"
              "Application.Version()\n"
              "Application.Documents()\n"
              "Documents.Add(false)\n"
              "guard 1\n"
              "Document.FullName()\n");
    EXPECT_EQ(automation.GetTemporaryDocumentName(), u"Document1");
}

TEST(WordAutomation, WithoutTheWordProcessorRunFailsOnceAndTheVersionIs12) {
    Recorder r;
    // Differs from the default of 12 on purpose: the result below shows that the version is not
    // read when attaching fails.
    r.version = "14.0";
    WordAutomation automation(true, Recording(r, false));
    EXPECT_FALSE(automation.Run());
    EXPECT_EQ(automation.GetVersion(), 12);
    // The client was built with true; the failed attach switches the use of the word processor
    // off.
    EXPECT_FALSE(automation.UsesWord());
    // Must not try to attach again or ask for documents, as the log of a single line shows.
    automation.Stop();
    EXPECT_EQ(r.Calls(), "attach\n");
    // Not to be used at all: nothing is attached.
    Recorder unused;
    WordAutomation off(false, Recording(unused));
    // Not using the word processor counts as success, so a caller cannot tell from the result of
    // Run alone whether an application is attached; UsesWord tells that.
    EXPECT_TRUE(off.Run());
    EXPECT_TRUE(unused.calls.empty());
}

// Two page documents merged, written out by hand from the merge's steps: the first opened
// with its data, a page break, the include field of the second at the last paragraph,
// unlinked, the empty last paragraph deleted, the layout refreshed.
TEST(WordAutomation, MergingTwoDocumentsMakesTheCallsInTheirOrder) {
    ScratchFolder scratch;
    const fs::path first = scratch.Write("p1.doc", "one");
    const fs::path second = scratch.Write("p2.doc", "two");
    Recorder r;
    WordAutomation automation(true, Recording(r));
    ASSERT_TRUE(automation.Run());
    // Drops the calls of Run, so the expected text starts with the opening of the first document.
    r.calls.clear();
    ASSERT_TRUE(automation.MergeDocuments({first.u16string(), second.u16string()}));
    // One fetch of the last paragraph costs one dialog check. Nothing is kept between steps: the
    // paragraph is fetched anew each time, since the step before may have added one.
    const std::string lastParagraph = "guard 1\nDocument.Paragraphs()\nParagraphs.Last()\n";
    // Fetching the range makes a check of its own and then fetches the paragraph, hence two guard
    // lines in a row at each use.
    const std::string range = "guard 1\n" + lastParagraph + "Paragraph.Range()\n";
    // The end of the last paragraph's range is 10, so the range in front of its end is asked for
    // as 9 to 10, once to place the field and once more to delete the empty paragraph. The field
    // has to be unlinked before the merge ends, as it would otherwise still refer to the page
    // file. No SaveAs appears: merging and saving are separate steps for the caller.
    EXPECT_EQ(r.Calls(),
              "Application.Documents()\n"
              "Documents.Open(p1.doc, false)\n"
              "guard 1\nDocument.ActiveWindow()\nWindow.View()\nDocument.Sections()\n"
              "Document.Paragraphs()\n"
              // The page break: a new left-aligned paragraph, then the break.
              "guard 1\nguard 1\n" +
                  range + "Range.InsertParagraphAfter()\n" + lastParagraph +
                  "Paragraph.Alignment(0)\nParagraph.SpaceBefore(0)\nParagraph.LineSpacing(10)\n" +
                  range + "Range.InsertBreak(2)\n" +
                  // The second document, included where the last paragraph is.
                  range + "Range.End()\nRange.End()\nguard 1\nDocument.Range(9, 10)\n" +
                  "guard 1\nDocument.Fields()\n" + range + "Fields.Add(range, 68, \"" +
                  second.string() + "\" \\* MERGEFORMAT)\nField.Unlink()\n" +
                  // The empty paragraph at the end.
                  range + "Range.End()\nguard 1\nDocument.Range(9, 10)\nRange.Delete()\n" +
                  "Document.Repaginate()\n");
}

TEST(WordAutomation, OnePathIsOpenedWithoutBreakFieldOrDeletion) {
    ScratchFolder scratch;
    const fs::path only = scratch.Write("only.doc", "one");
    Recorder r;
    WordAutomation automation(true, Recording(r));
    ASSERT_TRUE(automation.Run());
    r.calls.clear();
    // The break, the field and the deletion belong to the second and later documents; with one
    // path just the opening, its data and the closing layout refresh remain.
    EXPECT_TRUE(automation.MergeDocuments({only.u16string()}));
    EXPECT_EQ(r.Calls(),
              "Application.Documents()\nDocuments.Open(only.doc, false)\n"
              "guard 1\nDocument.ActiveWindow()\nWindow.View()\nDocument.Sections()\n"
              "Document.Paragraphs()\nDocument.Repaginate()\n");
    // An empty list is a failed merge, not an empty document.
    EXPECT_FALSE(automation.MergeDocuments({}));
}

TEST(WordAutomation, FieldTextUsesForwardSlashesAndTheExtensionRuleIsExact) {
    // Backslashes are replaced throughout the path, because inside the text of a field a backslash
    // introduces a switch such as \* MERGEFORMAT.
    EXPECT_EQ(WordAutomation::ToForwardSlashes(u"C:\\Temp\\p2.doc"), u"C:/Temp/p2.doc");
    const struct {
        std::u16string path;
        std::u16string extension;
    } cases[] = {{u"/a/b.doc", u".doc"},         {u"/a/b.DOC", u".DOC"},     {u"/a.b/c", u""},
                 {u"C:\\x.y\\z.docx", u".docx"}, {u"/a/b.tar.doc", u".doc"}, {u"noext", u""}};
    // The case of the letters is kept, so .DOC and .doc differ for callers that compare the
    // result. In /a.b/c the full stop belongs to the folder and does not count, and b.tar.doc
    // gives only the part from its last full stop.
    for (const auto& c : cases)
        EXPECT_EQ(PathExtension(c.path), c.extension) << Utf8(c.path);
}

// SaveAsDoc accepts just the exact extension .doc, and in these cases only with version 12. Save
// takes every path; it uses format 16 for .docx with version 12 and format 0 otherwise, so
// out.docx under version 11 is stored with 0.
TEST(WordAutomation, SavingTakesTheFormatOfTheExtensionAndTheVersion) {
    const struct {
        std::string version;
        std::u16string path;
        bool asDoc;            // SaveAsDoc's result
        std::string saveCall;  // Save's call
    } cases[] = {
        {"12.0", u"/t/out.doc", true, "Document.SaveAs(out.doc, 0)"},
        {"12.0", u"/t/out.DOC", false, "Document.SaveAs(out.DOC, 0)"},
        {"12.0", u"/t/out.docx", false, "Document.SaveAs(out.docx, 16)"},
        {"11.0", u"/t/out.doc", false, "Document.SaveAs(out.doc, 0)"},
        {"11.0", u"/t/out.docx", false, "Document.SaveAs(out.docx, 0)"},
        {"12.0", u"/t/out.rtf", false, "Document.SaveAs(out.rtf, 0)"},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.version = c.version;
        // The folder of these paths is not part of the test, so no file is written. It also shows
        // that both results depend on the call going through and not on a file being there.
        r.saveWrites = false;
        WordAutomation automation(true, Recording(r));
        Started(automation, r);
        EXPECT_EQ(automation.SaveAsDoc(c.path), c.asDoc) << Utf8(c.path) << c.version;
        // A refused path leaves the log empty: the extension and the version are looked at before
        // the dialog check.
        EXPECT_EQ(r.Calls(), c.asDoc ? "guard " +
                                           std::to_string(automation.GetDialogClassNames().size()) +
                                           "\nDocument.SaveAs(out.doc, 0)\n"
                                     : "")
            << Utf8(c.path);
        r.calls.clear();
        EXPECT_TRUE(automation.Save(c.path));
        // One dialog check and one SaveAs. The size is asserted first because the next line reads
        // the second entry.
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ(r.calls[1], c.saveCall) << Utf8(c.path) << c.version;
    }
    Recorder r;
    WordAutomation automation(true, Recording(r));
    ASSERT_TRUE(automation.Run());
    // The temporary document is open at this point but does not count as the current one.
    // SaveAsDoc answers false to that, while Save treats it as the end of the conversion and
    // throws.
    EXPECT_FALSE(automation.SaveAsDoc(u"/t/out.doc"));
    EXPECT_THROW(automation.Save(u"/t/out.docx"), CriticalDocumentException);
}

TEST(WordAutomation, StopQuitsOnlyWhenNoDocumentIsOpen) {
    Recorder r;
    r.open.push_back("letter.odt");  // the user's, in an instance that was running already
    WordAutomation automation(true, Recording(r));
    ASSERT_TRUE(automation.Run());
    // Closed first, so that letter.odt is the one document left when Stop counts.
    automation.CloseTemporaryDocument();
    automation.Stop();
    EXPECT_FALSE(r.quit);
    r.open.clear();
    // The second call still reaches Quit, so a Stop that finds open documents must not let go of
    // the application.
    automation.Stop();
    EXPECT_TRUE(r.quit);
}

TEST(WordAutomation, TheTemporaryDocumentIsClosedByNameOrForgottenWhenItIsGone) {
    Recorder r;
    r.open.push_back("letter.odt");
    WordAutomation automation(true, Recording(r));
    ASSERT_TRUE(automation.Run());
    r.calls.clear();
    automation.CloseTemporaryDocument();
    // The open documents are letter.odt and Document1. Item 1 does not match the remembered name
    // and is passed over; item 2 matches and is closed with 0, which means without saving. Each
    // item is preceded by a dialog check of its own.
    EXPECT_EQ(r.Calls(),
              "Application.Documents()\nDocuments.Count()\n"
              "guard 1\nDocuments.Item(1)\nDocument.FullName()\n"
              "guard 1\nDocuments.Item(2)\nDocument.FullName()\nDocument.Close(Document1, 0)\n");
    EXPECT_TRUE(automation.GetTemporaryDocumentName().empty());

    // Closed by someone else: nothing matches, nothing is closed, the name goes all the same.
    Recorder other;
    WordAutomation elsewhere(true, Recording(other));
    ASSERT_TRUE(elsewhere.Run());
    other.open.clear();
    other.open.push_back("letter.odt");
    other.calls.clear();
    elsewhere.CloseTemporaryDocument();
    // Documents are compared by name, so a foreign document in the same place in the list must
    // stay open.
    EXPECT_EQ(other.Calls().find("Document.Close"), std::string::npos) << other.Calls();
    EXPECT_TRUE(elsewhere.GetTemporaryDocumentName().empty());
}

TEST(WordAutomation, ShowingAResultReattachesHandsTheFileOnAndClosesTheTemporaryDocument) {
    Recorder r;
    WordAutomation automation(true, Recording(r));
    ASSERT_TRUE(automation.Run());
    r.calls.clear();
    EXPECT_TRUE(automation.RunApplicationAndOpenFile(u"/t/result.docx"));
    // The attach is a second one, since the log was cleared after Run. The file goes to the
    // desktop and is not opened through Documents.Open, and the temporary document is closed only
    // after the file has been handed on.
    EXPECT_EQ(r.Calls(),
              "attach\nApplication.Documents()\nshow result.docx\n"
              "Application.Documents()\nDocuments.Count()\n"
              "guard 1\nDocuments.Item(1)\nDocument.FullName()\nDocument.Close(Document1, 0)\n");

    // Without the word processor, or a desktop program that does not start: false.
    Recorder gone;
    WordAutomation unreachable(true, Recording(gone, false));
    // Run was not called here, so the attach inside this operation is the one that fails.
    EXPECT_FALSE(unreachable.RunApplicationAndOpenFile(u"/t/result.docx"));
    Recorder refused;
    WordAutomation notShown(true, Recording(refused, true, false));
    ASSERT_TRUE(notShown.Run());
    EXPECT_FALSE(notShown.RunApplicationAndOpenFile(u"/t/result.docx"));
    // The temporary document is given up only once the result is shown; after a refusal the client
    // still has its name and can close it later.
    EXPECT_FALSE(notShown.GetTemporaryDocumentName().empty());
}

TEST(WordAutomation, SetVisibleShowsTheWindowInPrintLayoutWithTwoDialogChecks) {
    Recorder r;
    WordAutomation automation(true, Recording(r));
    Started(automation, r);
    automation.SetVisible();
    // The window is shown and activated before its view is touched, and the second check stands
    // between the two, because a dialog may come up when the window appears. Draft is switched off
    // before the layout type is set.
    EXPECT_EQ(r.Calls(),
              "guard 1\nDocument.ActiveWindow()\nWindow.Visible(true)\nWindow.Activate()\n"
              "guard 1\nWindow.View()\nView.Draft(false)\nView.Type(3)\n");
}

TEST(WordAutomation, AnOlderVersionRefreshesTheLayoutOfAnOpenedFile) {
    Recorder r;
    r.version = "11.0";
    WordAutomation automation(true, Recording(r));
    ASSERT_TRUE(automation.Run());
    r.calls.clear();
    ASSERT_TRUE(automation.OpenXMLFile(u"/t/page.xml", true));
    // The visible flag reaches Documents.Open unchanged. The refresh waits for the dialog check,
    // so it does not run into a dialog that the opening brought up.
    EXPECT_EQ(r.Calls(),
              "Application.Documents()\nDocuments.Open(page.xml, true)\nguard 1\n"
              "Document.Repaginate()\n");
}

// Each operation with one member failing (or answering empty): its line in the log and its
// result. Every case runs in a child of its own, whose log is read back.
TEST(WordAutomation, EveryOperationReportsItsFailureAndAnswersItsEmptyResult) {
    ScratchFolder scratch;
    const fs::path page1 = scratch.Write("p1.doc", "one");
    const fs::path page2 = scratch.Write("p2.doc", "two");
    using Action = std::function<bool(WordAutomation&)>;
    // A row prepares a client, breaks one member, runs the action and compares its result and a
    // piece of the log. Operations that return nothing report a state afterwards, or simply true
    // to show that they came back without an exception.
    const struct {
        const char* name;
        std::string member;
        bool empty;   // the member answers empty instead of failing
        bool opened;  // a current document is open first
        Action action;
        bool result;
        // Need not be a whole line. Those that end in a line break right after the words function
        // fail. also require that no exception text follows.
        std::string line;
    } cases[] = {
        {"run", "Application.Version", false, false, [](WordAutomation& a) { return a.Run(); },
         false, "In Run(): function fail.Exception \"com::error:\" E_FAIL: Application.Version"},
        {"temporary", "Documents.Add", false, false, [](WordAutomation& a) { return a.Run(); },
         false, "In CreateTemporaryDocument(): function fail.Exception \"com::error:\" E_FAIL"},
        {"open xml", "Documents.Open", false, false,
         [](WordAutomation& a) { return a.OpenXMLFile(u"/t/page.xml", false); }, false,
         "In OpenXMLFile: function fail.Exception \"com::error:\" E_FAIL: Documents.Open"},
        {"open", "Documents.Open", false, false,
         [](WordAutomation& a) { return a.OpenDocument(u"/t/p.doc", false); }, false,
         "In OpenDocument(): function fail.Exception \"com::error:\""},
        {"open empty", "Documents.Open", true, false,
         [](WordAutomation& a) { return a.OpenDocument(u"/t/p.doc", false); }, false,
         "In OpenDocument(): function fail.\n"},
        {"data", "Document.ActiveWindow", false, true,
         [](WordAutomation& a) { return a.InitData(); }, false,
         "In InitData(): function fail.Exception \"com::error:\""},
        {"save doc", "Document.SaveAs", false, true,
         [](WordAutomation& a) { return a.SaveAsDoc(u"/t/p.doc"); }, false,
         "In SaveAsDoc(): function fail.Exception \"com::error:\""},
        {"save", "Document.SaveAs", false, true,
         [](WordAutomation& a) { return a.Save(u"/t/p.docx"); }, false,
         "In Save(): function fail.Exception \"com::error:\""},
        {"close", "Document.Close", false, true,
         [](WordAutomation& a) {
             a.CloseCurrentDocument();
             // Still true: a document that could not be closed stays the current one, so the call
             // can be repeated.
             return a.HasCurrentDocument();
         },
         true, "In CloseCurrentDocument(): function fail.Exception \"com::error:\""},
        {"close temporary", "Documents.Item", false, false,
         [](WordAutomation& a) {
             a.CloseTemporaryDocument();
             // The name is kept when the search itself fails. This differs from a search that runs
             // to its end without a match, after which the name is dropped.
             return a.GetTemporaryDocumentName().empty();
         },
         false, "In CloseTemporaryDocument(): function fail.Exception \"com::error:\""},
        {"visible", "Window.Activate", false, true,
         [](WordAutomation& a) {
             a.SetVisible();
             // Reached only if SetVisible dealt with the exception itself; one that escaped would
             // not give the expected exit code of 1.
             return true;
         },
         true, "In SetVisible(): function fail.Exception \"com::error:\""},
        {"paragraph", "Paragraphs.Last", false, true,
         [](WordAutomation& a) { return a.GetParagraph() != nullptr; }, false,
         "In GetParagraph(): function fail.Exception \"com::error:\""},
        {"range", "Paragraph.Range", false, true,
         [](WordAutomation& a) { return a.GetRange() != nullptr; }, false,
         "In GetRange(): function fail.Exception \"com::error:\""},
        {"make range", "Document.Range", false, true,
         [](WordAutomation& a) { return a.MakeRange(nullptr, 1, 2) != nullptr; }, false,
         "In MakeRange(): function fail.\n"},
        {"insert paragraph", "Range.InsertParagraphAfter", false, true,
         [](WordAutomation& a) {
             a.InsertParagraph();
             // The failed insertion can be seen in the log alone, as a caller of InsertParagraph
             // gets no result.
             return true;
         },
         true, "In InsertParagraph(): function fail.Exception \"com::error:\""},
        {"page break", "Range.InsertBreak", false, true,
         [](WordAutomation& a) {
             a.InsertPageBreak();
             return true;
         },
         true, "In InsertPageBreak(): function fail.Exception \"com::error:\""},
        {"unlink", "Field.Unlink", false, false,
         [&](WordAutomation& a) {
             // Two pages are needed, because a single one is opened without a field and
             // Field.Unlink would not be called.
             return a.MergeDocuments({page1.u16string(), page2.u16string()});
         },
         false,
         "In MergeDocuments(): function fail.Exception \"com::error:\" E_FAIL: Field.Unlink"},
        {"field empty", "Fields.Add", true, false,
         [&](WordAutomation& a) {
             // An empty answer from Fields.Add is logged but does not end the merge, unlike an
             // exception: the result stays true although the second page was not included.
             return a.MergeDocuments({page1.u16string(), page2.u16string()});
         },
         true, "In MergeDocuments(): function fail.\n"},
        {"stop", "Documents.Count", false, false,
         [](WordAutomation& a) {
             a.Stop();
             // A failing count is logged and goes no further, so Stop can be used while cleaning
             // up.
             return true;
         },
         true, "In Stop(): function fail.Exception \"com::error:\""},
        {"show", "Application.Documents", false, false,
         [](WordAutomation& a) { return a.RunApplicationAndOpenFile(u"/t/p.docx"); }, false,
         "In RunApplicationAndOpenFile(): function fail.Exception \"com::error:\""},
        {"show empty", "Application.Documents", true, false,
         [](WordAutomation& a) { return a.RunApplicationAndOpenFile(u"/t/p.docx"); }, false,
         "In RunApplication(): function fail.\n"},
    };
    for (const auto& c : cases) {
        // Each row has a folder of its own, so a line in one log cannot satisfy another row.
        const fs::path home = scratch / c.name;
        const auto run = RunInChild(home, [&] {
            Recorder r;
            WordAutomation automation(true, Recording(r));
            // These two rows test Run itself. If it ran during the preparation, it would succeed
            // there before the member is broken.
            const bool late = std::string(c.name) == "run" || std::string(c.name) == "temporary";
            // The member is broken only after this, since Run needs some of the same members, such
            // as Application.Documents. Failed preparation ends with 2, which matches neither
            // expected result.
            if (!late &&
                (!automation.Run() || (c.opened && !automation.OpenXMLFile(u"/t/x.xml", false))))
                return 2;
            (c.empty ? r.empty : r.failing).insert(c.member);
            // The exit code carries the answer out of the child: 1 stands for true and 0 for
            // false, not for success and failure.
            return c.action(automation) ? 1 : 0;
        });
        EXPECT_EQ(run.exitCode, c.result ? 1 : 0) << c.name;
        EXPECT_NE(run.log.find(c.line), std::string::npos) << c.name << "\n" << run.log;
    }
}

TEST(WordAutomation, AFirstDocumentThatDoesNotOpenLeavesTheBaseToTheNext) {
    ScratchFolder scratch;
    // Both pages exist on disk, so whether they open depends on the Recorder's switches alone.
    const fs::path page2 = scratch.Write("p2.doc", "two");
    const fs::path page3 = scratch.Write("p3.doc", "three");
    // Run in a child for the sake of its log, which the checks below read.
    const auto run = RunInChild(scratch / "home", [&] {
        Recorder r;
        WordAutomation automation(true, Recording(r));
        if (!automation.Run())
            return 2;
        // The first is not there at all; the second fails to open; the third is the base.
        const bool merged = automation.MergeDocuments(
            {(scratch / "missing.doc").u16string(), page2.u16string(), page3.u16string()});
        // Set after the first merge, so there only the path that does not exist is passed over and
        // p2.doc can serve as the base. In the second merge neither page opens and no base is
        // left.
        r.failing.insert("Documents.Open");
        const bool none = automation.MergeDocuments({page2.u16string(), page3.u16string()});
        // The child ends with 0 only if the first merge succeeded and the second did not; a wrong
        // result of either gives 1.
        return merged && !none ? 0 : 1;
    });
    EXPECT_EQ(run.exitCode, 0);
    // The first merge had no failing open: only the missing file is reported; the second
    // reports both pages and the refresh of no document.
    EXPECT_NE(run.log.find("In MergeDocuments(): Merge documents: Open page 0 failed.."),
              std::string::npos)
        << run.log;
    // Pages are counted from 0 within one call, so this line is about p3.doc in the second merge.
    EXPECT_NE(run.log.find("In MergeDocuments(): Merge documents: Open page 1 failed.."),
              std::string::npos)
        << run.log;
    // The layout refresh comes at the end even when no page was opened; having no document to work
    // on, it ends in the exception that makes the result false.
    EXPECT_NE(run.log.find("In MergeDocuments(): function fail.Exception \"com::error:\" "
                           "E_POINTER"),
              std::string::npos)
        << run.log;
}

// Test bodies create the client and the merger as locals, so these are destroyed before the
// members they refer to. Every test gets a fresh folder, log and locker.
class PageDocumentMergerTest : public ::testing::Test {
protected:
    fs::path Page(const char* name) { return scratch_.Write(name, "<w:wordDocument/>"); }

    ScratchFolder scratch_;
    Recorder r_;
    // Shared between the test and the merger, so that the test can ask which files the merger
    // holds and can add locks itself.
    Common::FileLocker locker_;
};

TEST_F(PageDocumentMergerTest, PagesBecomeLockedDocumentsThatGoWithTheMerger) {
    WordAutomation automation(true, Recording(r_));
    ASSERT_TRUE(automation.Run());
    std::vector<std::u16string> documents;
    {
        // The inner block ends the merger's life before the last check, which looks at what its
        // destructor removed.
        PageDocumentMerger merger(automation, locker_);
        merger.AddPage(Page("a.xml").u16string());
        merger.AddPage(Page("b.xml").u16string());
        // Kept outside the block, as the paths are needed after the merger is gone.
        documents = merger.GetPageDocuments();
        ASSERT_EQ(documents.size(), 2u);
        for (const auto& document : documents) {
            EXPECT_EQ(fs::path(document).extension(), ".doc");
            EXPECT_TRUE(fs::exists(fs::path(document)));
            // The stored page stays locked from AddPage until the merge.
            EXPECT_TRUE(locker_.IsLocked(document));
        }
        // AddPage opens the page, stores it as .doc and closes it again, so pages do not pile up
        // as open documents.
        EXPECT_FALSE(automation.HasCurrentDocument());
        r_.calls.clear();
        EXPECT_TRUE(merger.Merge((scratch_ / "out.docx").u16string()));
        EXPECT_NE(r_.Calls().find("Documents.Open(" + fs::path(documents[0]).filename().string()),
                  std::string::npos);
        EXPECT_EQ(r_.calls.back(), "Document.SaveAs(out.docx, 16)");
        // The locks go during the merge, but the files only go with the merger.
        EXPECT_FALSE(locker_.IsLocked(documents[0]));
        // The merge keeps them on disk until the merger goes.
        EXPECT_TRUE(fs::exists(fs::path(documents[1])));
    }
    for (const auto& document : documents)
        EXPECT_FALSE(fs::exists(fs::path(document)));
}

TEST_F(PageDocumentMergerTest, PagesThatDoNotOpenLeaveNothingToMergeAndReleaseTheLocks) {
    WordAutomation automation(true, Recording(r_));
    ASSERT_TRUE(automation.Run());
    const fs::path other = Page("locked.xml");
    // A lock the merger knows nothing about; it is there to show how far the release reaches.
    ASSERT_TRUE(locker_.Lock(other.u16string()));
    PageDocumentMerger merger(automation, locker_);
    // Set after Run, which makes its temporary document through Documents.Add and is not affected.
    r_.empty.insert("Documents.Open");
    merger.AddPage(Page("a.xml").u16string());
    merger.AddPage(Page("b.xml").u16string());
    // A page that does not open is left out without an exception, in contrast to one that cannot
    // be stored.
    EXPECT_TRUE(merger.GetPageDocuments().empty());
    EXPECT_FALSE(merger.Merge((scratch_ / "out.docx").u16string()));
    // Merge releases what the locker holds, including locks taken elsewhere, and does so even when
    // there is nothing to merge. Code that shares a locker with a merger must not count on its own
    // locks afterwards.
    EXPECT_FALSE(locker_.IsLocked(other.u16string()));
}

TEST_F(PageDocumentMergerTest, APageThatCannotBeStoredOrIsMissingAfterwardsIsDropped) {
    WordAutomation automation(true, Recording(r_));
    ASSERT_TRUE(automation.Run());
    PageDocumentMerger merger(automation, locker_);
    // Stored without a file to show for it.
    r_.saveWrites = false;
    // SaveAs returns normally here, so the exception comes from looking for the stored file
    // afterwards.
    EXPECT_THROW(merger.AddPage(Page("a.xml").u16string()), CriticalPageException);
    // The page's document must be closed on this path too, or it would stay current for the next
    // page.
    EXPECT_FALSE(automation.HasCurrentDocument());
    // Not stored at all: the document is closed before the page is given up.
    r_.failing.insert("Document.SaveAs");
    // Removes the first page's calls, so that the close found below belongs to b.xml.
    r_.calls.clear();
    EXPECT_THROW(merger.AddPage(Page("b.xml").u16string()), CriticalPageException);
    EXPECT_NE(r_.Calls().find("Document.Close(b.xml, 0)"), std::string::npos) << r_.Calls();
    EXPECT_TRUE(merger.GetPageDocuments().empty());
}

TEST_F(PageDocumentMergerTest, AFailedMergeClosesTheDocumentAndEndsTheConversion) {
    WordAutomation automation(true, Recording(r_));
    ASSERT_TRUE(automation.Run());
    // Held by a pointer so that the test can destroy it at a chosen moment, after the files have
    // been removed.
    auto merger = std::make_unique<PageDocumentMerger>(automation, locker_);
    merger->AddPage(Page("a.xml").u16string());
    merger->AddPage(Page("b.xml").u16string());
    // Set after both pages are stored, so it strikes while the second page is included and the
    // base document is already open.
    r_.failing.insert("Field.Unlink");
    r_.calls.clear();
    // With pages at hand a failed merge throws, whereas a merge without pages just answers false.
    EXPECT_THROW(merger->Merge((scratch_ / "out.docx").u16string()), CriticalDocumentException);
    EXPECT_FALSE(automation.HasCurrentDocument());
    // The log was cleared before Merge, so a close found here was made by the merge and not by
    // AddPage.
    EXPECT_NE(r_.Calls().find("Document.Close("), std::string::npos);
    // Documents removed by someone else: the merger goes quietly.
    for (const auto& document : merger->GetPageDocuments())
        fs::remove(fs::path(document));
    // The destructor has to accept files that are already gone. Destructors are noexcept by
    // default, so an exception leaving one would normally end the whole test program.
    EXPECT_NO_THROW(merger.reset());
}

}  // namespace
}  // namespace Converter::WordConverter
