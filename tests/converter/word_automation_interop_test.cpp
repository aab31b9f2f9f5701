// The Word automation over a real headless LibreOffice Writer of the test's own (its runtime
// folder in the scratch folder): one-page WordprocessingML files of the converter's writer
// turned into locked .doc page documents and merged into .docx and .doc, read back by
// python-docx, by LibreOffice's PDF export (pdfinfo, pdftotext) and its text export; merges
// with pages that do not open; saving, stopping and the temporary document.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/filelock/file_locker.h"
#include "convert/word/critical_document_exception.h"
#include "convert/word/main_stream.h"
#include "convert/word/page_document_merger.h"
#include "convert/word/paragraph_property.h"
#include "convert/word/section_property.h"
#include "convert/word/word_automation.h"
#include "convert/word/word_test_support.h"
#include "convert/word/writer_word_application.h"
#include "platform/office/office_instance.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Converter::WordConverter {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;
using Testing::RunInChild;

// Debian's interpreter, which python3-docx is installed for. LibreOffice's import of the 2003
// dialect reads the line feed after a run as a blank: the texts are stripped.
constexpr const char* kReadDocument = R"(
import sys, docx
doc = docx.Document(sys.argv[1])
for p in doc.paragraphs:
    if p.text.strip():
        print('paragraph', p.text.strip())
for s in doc.sections:
    print('section', int(s.page_width / 635), int(s.page_height / 635))
)";

// Sends signal 0, which delivers nothing and only asks whether the process exists. A process that
// has ended but was not yet waited for by its parent still answers that call, so the state in
// /proc decides: a zombie counts as not running.
bool Running(pid_t pid) {
    // To kill(), 0 and negative numbers mean process groups, so without this guard a pid of 0,
    // which OfficeProcess gives when it can read none, would find the test's own group and look
    // alive.
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The state letter follows the command name in parentheses, as in "812 (soffice.bin) Z 1 ...",
    // so ") Z" marks a zombie.
    return text.find(") Z") == std::string::npos;
}

// Each test gets a scratch folder, a runtime folder inside it and so an office instance of its
// own. scratch_ is declared before environment_ and therefore outlives it.
class WordAutomationInterop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        // Has to be set before a test runs its first WordAutomation or pdfcore: TearDown and
        // OfficeProcess look for the instance under this folder.
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
    }
    // Runs after a failed ASSERT too, when the test returned before its own Stop, and while the
    // scratch folder still exists.
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    // The process id the instance's folder records, or 0 if there is no such file. Tests that
    // compare before and after a Stop read it beforehand; once the instance has ended, either a
    // missing file or a stale id makes Running false.
    pid_t OfficeProcess() const {
        std::ifstream in(scratch_ / "run" / "vorla-pdf" / "office" / "process");
        pid_t pid = 0;
        in >> pid;
        return pid;
    }

    // A one-page file of the converter's 2003 writer: one paragraph in a page of the size.
    fs::path Page(const std::string& name, const std::u16string& text, float width, float height) {
        const fs::path path = scratch_ / name;
        // The section and the paragraph write into the one stream, so the calls below stand in the
        // order of the file: section opened, size, text, paragraph end, closing section break.
        Common::FileLocker locker;
        MainStream stream(true, 12, nullptr);
        stream.BeginXML(locker);
        SectionProperty section(&stream.GetStream(), false);
        ParagraphProperty paragraph(&stream.GetStream(), false);
        section.InsertSection();
        // The sizes are in centimetres: 21.59 x 27.94 is 8.5 x 11 in, which the tests read back as
        // 612 x 792 points or 12240 x 15840 twips.
        section.SetPageSize(width, height);
        paragraph.Reset(false);
        paragraph.InsertText(text);
        paragraph.InsertParagraphBreak();
        section.InsertLastSectionBreakInDocument(true);
        stream.Finish();
        // Copied after Finish, when the XML is complete, and before DeleteXMLFile removes the
        // stream's own file. copy_file refuses an existing target, so a test must give each page a
        // different name.
        fs::copy_file(fs::path(stream.GetFilePath()), path);
        stream.DeleteXMLFile(locker);
        return path;
    }

    // A soffice started on a profile already in use hands its request to the process that holds
    // it. A profile in the scratch folder keeps the command-line exports apart from the instance
    // under test, which is still running then.
    std::string Profile() const {
        return "-env:UserInstallation=file://" + (scratch_ / "profile").string();
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(WordAutomationInterop, ThreePagesAreMergedInOrderIntoDocxAndDoc) {
    // The middle page is landscape, so a section that lost its own size or its place shows in the
    // sizes read back.
    const std::vector<fs::path> pages = {
        Page("p1.xml", u"First page alpha", 21.59f, 27.94f),
        Page("p2.xml", u"Second page beta", 27.94f, 21.59f),
        Page("p3.xml", u"Third page gamma", 21.59f, 27.94f),
    };
    Common::FileLocker locker;
    WordAutomation automation(true);
    ASSERT_TRUE(automation.Run());
    EXPECT_EQ(automation.GetVersion(), 12);
    EXPECT_FALSE(automation.GetTemporaryDocumentName().empty());
    // Declared outside the merger's block, and filled with a copy of the names, because the files
    // are looked for again after the merger is destroyed.
    std::vector<std::u16string> documents;
    {
        // The block ends the merger's life while the automation and the locker it was built with
        // are still there, and before the instance is stopped.
        PageDocumentMerger merger(automation, locker);
        for (const fs::path& page : pages)
            merger.AddPage(page.u16string());
        documents = merger.GetPageDocuments();
        ASSERT_EQ(documents.size(), 3u);
        for (const auto& document : documents) {
            // While the merger lives, its page documents stay locked and on disk.
            EXPECT_TRUE(locker.IsLocked(document));
            EXPECT_GT(fs::file_size(fs::path(document)), 0u);
        }
        const fs::path docx = scratch_ / "out.docx";
        ASSERT_TRUE(merger.Merge(docx.u16string()));
        automation.CloseCurrentDocument();

        const auto read =
            RunTool(scratch_, {"/usr/bin/python3", "-c", kReadDocument, docx.string()});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        const size_t first = read.out.find("paragraph First page alpha");
        const size_t second = read.out.find("paragraph Second page beta");
        const size_t third = read.out.find("paragraph Third page gamma");
        // All three are checked before they are compared: npos is the largest size_t, so a missing
        // last page would otherwise pass as coming after the others.
        ASSERT_NE(first, std::string::npos) << read.out;
        ASSERT_NE(second, std::string::npos) << read.out;
        ASSERT_NE(third, std::string::npos) << read.out;
        EXPECT_LT(first, second);
        EXPECT_LT(second, third);
        size_t sections = 0;
        // None of the page texts contains "section", so each match is one line that the script
        // printed for a section.
        for (size_t at = read.out.find("section"); at != std::string::npos;
             at = read.out.find("section", at + 1))
            ++sections;
        EXPECT_EQ(sections, 3u) << read.out;

        const auto pdf =
            RunTool(scratch_, {"soffice", Profile(), "--headless", "--convert-to", "pdf",
                               "--outdir", (scratch_ / "pdf").string(), docx.string()});
        ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
        const fs::path exported = scratch_ / "pdf" / "out.pdf";
        const auto info = RunTool(scratch_, {"pdfinfo", exported.string()});
        EXPECT_NE(info.out.find("Pages:           3"), std::string::npos) << info.out;
        // With a page range pdfinfo prints a size for each page. Page 2 has to come out as 792 x
        // 612, the two sides exchanged.
        const auto sizes = RunTool(scratch_, {"pdfinfo", "-f", "1", "-l", "3", exported.string()});
        EXPECT_NE(sizes.out.find("Page    1 size:  612 x 792 pts"), std::string::npos) << sizes.out;
        EXPECT_NE(sizes.out.find("Page    2 size:  792 x 612 pts"), std::string::npos) << sizes.out;
        EXPECT_NE(sizes.out.find("Page    3 size:  612 x 792 pts"), std::string::npos) << sizes.out;
        const auto text = RunTool(scratch_, {"pdftotext", exported.string(), "-"});
        const size_t a = text.out.find("First page alpha");
        const size_t b = text.out.find("Second page beta");
        const size_t c = text.out.find("Third page gamma");
        // The second position needs no check of its own: if it were npos, b < c below would fail.
        ASSERT_NE(a, std::string::npos) << text.out;
        ASSERT_NE(c, std::string::npos) << text.out;
        EXPECT_LT(a, b);
        EXPECT_LT(b, c);
        // One page a page: the form feeds between them.
        EXPECT_NE(text.out.substr(a, c - a).find('\f'), std::string::npos);

        // The merged document, saved again as .doc, opens with the same text.
        const fs::path doc = scratch_ / "out.doc";
        // The same merger merges a second time, so the first merge and the closing of its result
        // must leave the page documents usable.
        ASSERT_TRUE(merger.Merge(doc.u16string()));
        automation.CloseCurrentDocument();
        const auto txt = RunTool(scratch_, {"soffice", Profile(), "--headless", "--convert-to",
                                            "txt:Text (encoded):UTF8", "--outdir",
                                            (scratch_ / "txt").string(), doc.string()});
        ASSERT_EQ(txt.exitCode, 0) << txt.err;
        const std::string plain = ScratchFolder::Read(scratch_ / "txt" / "out.txt");
        const size_t x = plain.find("First page alpha");
        const size_t y = plain.find("Second page beta");
        const size_t z = plain.find("Third page gamma");
        ASSERT_NE(x, std::string::npos) << plain;
        EXPECT_LT(x, y);
        EXPECT_LT(y, z);
    }
    // The page documents went with the merger.
    for (const auto& document : documents)
        EXPECT_FALSE(fs::exists(fs::path(document)));
    // Closed before Stop, since a document still open would keep the instance running.
    automation.CloseTemporaryDocument();
    const pid_t office = OfficeProcess();
    // The process is looked at straight after this call, so Stop may return only when it has
    // ended.
    automation.Stop();
    EXPECT_FALSE(Running(office));
}

// The broken page comes first, so the merge cannot simply start from page 0: it has to go on to
// the next page that opens and append the rest to that.
TEST_F(WordAutomationInterop, PagesThatDoNotOpenAreReportedAndTheNextIsTheBase) {
    const fs::path good = Page("good.xml", u"Good page", 21.59f, 27.94f);
    const fs::path other = Page("other.xml", u"Other page", 21.59f, 27.94f);
    const std::string whole = ScratchFolder::Read(good);
    // Half of the file leaves its elements unclosed, so it is not well-formed XML.
    const fs::path truncated = scratch_.Write("truncated.xml", whole.substr(0, whole.size() / 2));
    const fs::path out = scratch_ / "merged.docx";
    // Run in a child so that its log can be read as text. The results come back in the exit code.
    const auto run = RunInChild(scratch_ / "home", [&] {
        WordAutomation automation(true);
        if (!automation.Run())
            return 10;
        // One bit for each check: an exit code of 5, for example, would mean that the first merge
        // failed (1) and that the merge of unreadable pages claimed success (4).
        int failures = 0;
        if (!automation.MergeDocuments(
                {truncated.u16string(), good.u16string(), other.u16string()}))
            failures |= 1;
        else if (!automation.Save(out.u16string()))
            failures |= 2;
        automation.CloseCurrentDocument();
        // Nothing opens: every page is reported and the result is false.
        if (automation.MergeDocuments({truncated.u16string(), (scratch_ / "none.doc").u16string()}))
            failures |= 4;
        // One page: opened as it is.
        if (!automation.MergeDocuments({good.u16string()}))
            failures |= 8;
        automation.CloseCurrentDocument();
        automation.CloseTemporaryDocument();
        automation.Stop();
        return failures;
    });
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("Merge documents: Open page 0 failed."), std::string::npos) << run.log;
    // Pages are numbered from 0 here. In the first merge page 1 is the good one, so this message
    // can only come from the second, which must therefore go on to its missing file after page 0
    // fails.
    EXPECT_NE(run.log.find("Merge documents: Open page 1 failed."), std::string::npos) << run.log;
    const auto text = RunTool(scratch_, {"/usr/bin/python3", "-c", kReadDocument, out.string()});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    const size_t first = text.out.find("Good page");
    ASSERT_NE(first, std::string::npos) << text.out;
    EXPECT_LT(first, text.out.find("Other page"));
}

TEST_F(WordAutomationInterop, SavingStoppingAndTheTemporaryDocumentOnTheRealInstance) {
    const fs::path page = Page("page.xml", u"Some text", 21.59f, 27.94f);
    WordAutomation first(true);
    ASSERT_TRUE(first.Run());
    // The automation already has its temporary document, yet that is not taken as a document to
    // save: with none opened, Save throws instead of returning false.
    EXPECT_THROW(first.Save((scratch_ / "none.docx").u16string()), CriticalDocumentException);
    ASSERT_TRUE(first.OpenXMLFile(page.u16string(), false));
    // The extension is matched by case: ".DOC" is refused with false and no file is written, and
    // the document stays open for the save that follows.
    EXPECT_FALSE(first.SaveAsDoc((scratch_ / "upper.DOC").u16string()));
    EXPECT_FALSE(fs::exists(scratch_ / "upper.DOC"));
    EXPECT_TRUE(first.SaveAsDoc((scratch_ / "lower.doc").u16string()));
    EXPECT_TRUE(fs::exists(scratch_ / "lower.doc"));
    first.CloseCurrentDocument();

    // A second client on the same instance closes the first one's temporary document.
    WordAutomation second(true);
    ASSERT_TRUE(second.Run());
    const pid_t office = OfficeProcess();
    // A third client, attached directly, shows what the instance has open without going through
    // either automation.
    auto application = WriterWordApplication::Attach();
    ASSERT_NE(application, nullptr);
    auto documents = application->Documents();
    // The temporary documents of the two automations; the page opened above is closed by now.
    ASSERT_EQ(documents->Count(), 2);
    // Items count from 1. The loop ends right after Close, because the numbering and the count
    // change with it.
    for (int32_t n = 1; n <= documents->Count(); ++n) {
        auto document = documents->Item(n);
        if (document->FullName() == first.GetTemporaryDocumentName()) {
            document->Close(0);
            break;
        }
    }
    ASSERT_EQ(documents->Count(), 1);
    // The document is already gone: the call still has to clear the stored name and must leave the
    // second automation's document alone.
    first.CloseTemporaryDocument();
    EXPECT_TRUE(first.GetTemporaryDocumentName().empty());
    EXPECT_EQ(documents->Count(), 1);

    // The second one's document keeps the instance running; without it, it quits.
    first.Stop();
    EXPECT_TRUE(Running(office));
    second.CloseTemporaryDocument();
    EXPECT_EQ(documents->Count(), 0);
    second.Stop();
    EXPECT_FALSE(Running(office));
}

TEST_F(WordAutomationInterop, PdfcoreMergesThePagesThatOpenAndLeavesTheOthersOut) {
    const fs::path first = Page("first.xml", u"Opening words", 21.59f, 27.94f);
    const fs::path last = Page("last.xml", u"Closing words", 27.94f, 21.59f);
    const std::string whole = ScratchFolder::Read(first);
    // The broken page stands in the middle, so both the page before it and the page after it must
    // survive.
    const fs::path broken = scratch_.Write("broken.xml", whole.substr(0, whole.size() / 2));
    const fs::path out = scratch_ / "cli.docx";
    const auto run =
        RunTool(scratch_, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "word-merge",
                           out.string(), first.string(), broken.string(), last.string()});
    // A page left out does not make the command fail.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The command counts pages from 1 and by their place among the arguments, so the last file
    // stays page 3 although it is the second one added.
    EXPECT_EQ(run.out,
              "page 1: added\npage 2: left out\npage 3: added\nsaved " + out.string() + "\n");
    const auto read = RunTool(scratch_, {"/usr/bin/python3", "-c", kReadDocument, out.string()});
    // The whole output is compared, so the left-out page may leave neither a paragraph nor an
    // empty section behind.
    EXPECT_EQ(read.out,
              "paragraph Opening words\nparagraph Closing words\nsection 12240 15840\n"
              "section 15840 12240\n");
    // The instance had nothing open any more and was ended.
    EXPECT_FALSE(Running(OfficeProcess()));
}

}  // namespace
}  // namespace Converter::WordConverter
