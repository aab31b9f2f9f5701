/*
 * Runs the document combiner end to end on small PDFs in which each page shows one known word. A
 * test loads its sources, passes them with page ranges and a one-page result to CombineSources,
 * saves through SaveResult and reads the words back with pdftotext, so the words tell which pages
 * arrived and in what order. The Host callbacks stand in for the user interface: they record
 * refusals, answer whether to go on, convert files and decide about attachments. The tests need
 * the pdftotext and qpdf commands.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/combine/document_combiner.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/embedded_file_manager.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using Testing::PdfBuilder;
using Testing::TestDocument;

// Error output is folded into the returned text and the exit status is dropped, so callers judge a
// command by what it printed.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, read);
        ::pclose(pipe);
    }
    return out;
}

// The words pdftotext reads, page after page.
std::vector<std::string> Words(const fs::path& path) {
    // The trailing dash sends the text to standard output. Splitting at white space also swallows
    // the form feeds between pages, so page breaks leave no trace in the list.
    std::istringstream text(Shell("pdftotext -q '" + path.string() + "' -"));
    std::vector<std::string> words;
    for (std::string word; text >> word;)
        words.push_back(word);
    return words;
}

// Pages that each show one word in Helvetica.
std::map<uint32_t, std::string> WordPages(const std::vector<std::string>& words) {
    std::map<uint32_t, std::string> objects;
    std::string kids;
    for (size_t i = 0; i < words.size(); ++i) {
        // Objects 1 to 3 are the catalog, the page tree and the font, so pages start at 100 and
        // take two numbers each: word 0 gets page 100 and content 101, word 2 gets page 104 and
        // content 105.
        const uint32_t page = 100 + static_cast<uint32_t>(i) * 2;
        kids += std::to_string(page) + " 0 R ";
        objects[page] = "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                        " 0 R /Resources << /Font << /F1 3 0 R >> >> >>";
        // The word goes into a PDF literal string as it is, so it must hold no backslash or
        // unbalanced parenthesis.
        objects[page + 1] =
            PdfBuilder::Stream("", "BT /F1 24 Tf 72 700 Td (" + words[i] + ") Tj ET");
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(words.size()) +
                 " /MediaBox [0 0 612 792] >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    return objects;
}

// Keeps the engine started for the length of a test and collects the combiner's refusals. They
// pile up over several runs, so a test that combines more than once clears them in between.
class DocumentCombinerTest : public Testing::DocumentTest {
protected:
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    fs::path Pdf(const std::string& name, const std::vector<std::string>& words) {
        return WriteFile(name, WordPages(words));
    }

    std::shared_ptr<TestDocument> Load(const fs::path& path) {
        auto document = std::make_shared<TestDocument>();
        EXPECT_TRUE(document->Load(path, {}));
        return document;
    }

    // The result as the dialog starts it: a one-page template.
    std::shared_ptr<TestDocument> Template() { return Load(Pdf("template.pdf", {"TEMPLATE"})); }

    // The refusal callback reads goOn at the moment it is called, so a test can change the answer
    // after the host is made.
    DocumentCombiner::Host BaseHost() {
        DocumentCombiner::Host host;
        host.newDocument = [] { return std::make_shared<TestDocument>(); };
        host.couldNotAdd = [this](const std::u16string& name, bool last) {
            refusals.emplace_back(name, last);
            return goOn;
        };
        return host;
    }

    // Widens byte by byte, which gives the right text for ASCII paths.
    static std::u16string Text(const fs::path& path) {
        const std::string text = path.string();
        return std::u16string(text.begin(), text.end());
    }

    Testing::StartedEngine engine_;
    std::vector<std::pair<std::u16string, bool>> refusals;
    bool goOn = true;
};

TEST_F(DocumentCombinerTest, RangesOfTwoDocumentsFollowEachOtherWithoutTheTemplatePage) {
    auto a = Load(Pdf("a.pdf", {"A1", "A2", "A3"}));
    auto b = Load(Pdf("b.pdf", {"B1", "B2", "B3", "B4"}));
    auto result = Template();
    std::vector<int> progress;
    DocumentCombiner::Host host = BaseHost();
    host.progress = [&progress](int percent) { progress.push_back(percent); };
    DocumentCombiner combiner(host);
    // Ranges count from 1 and may have spaces around them: "1-2" takes A1 and A2, " 3 " takes B3.
    ASSERT_TRUE(combiner.CombineSources(*result, {{a.get(), u"1-2", {}}, {b.get(), u" 3 ", {}}}));
    SaveContext context;
    const fs::path saved = DocumentCombiner::SaveResult(*result, context);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.parent_path(), PDFCore::GetTempDirectory());
    EXPECT_EQ(saved.extension(), ".pdf");
    EXPECT_EQ(Words(saved), (std::vector<std::string>{"A1", "A2", "B3"}));
    EXPECT_NE(Shell("qpdf --check '" + saved.string() + "'").find("No syntax or stream encoding"),
              std::string::npos);
    // Progress is the share of sources before the current one: 0 of 2 is 0 percent, 1 of 2 is 50.
    // There is no closing 100.
    EXPECT_EQ(progress, (std::vector<int>{0, 50}));
    EXPECT_TRUE(refusals.empty());
}

TEST_F(DocumentCombinerTest, OrderAndRepeatsOfARangeAreKept) {
    auto a = Load(Pdf("a.pdf", {"A1", "A2", "A3"}));
    auto result = Template();
    DocumentCombiner combiner(BaseHost());
    // Page 3 is named twice and comes out twice, first and last, so a range is neither sorted nor
    // stripped of duplicates.
    ASSERT_TRUE(combiner.CombineSources(*result, {{a.get(), u"3, 1-2, 3", {}}}));
    SaveContext context;
    const fs::path saved = DocumentCombiner::SaveResult(*result, context);
    EXPECT_EQ(Words(saved), (std::vector<std::string>{"A3", "A1", "A2", "A3"}));
}

TEST_F(DocumentCombinerTest, RangesThatNameNoPage) {
    struct Case {
        const char16_t* range;
        bool valid;
    };
    // All are read against three pages, and an empty result means an invalid range: 0 lies before
    // the first page, 4 after the last, and 2-1 runs backwards.
    const Case cases[] = {{u"1-3", true}, {u"2-", true},   {u"3,3", true}, {u"0", false},
                          {u"4", false},  {u"2-1", false}, {u"", false},   {u"a", false}};
    for (const Case& test : cases)
        EXPECT_EQ(!DocumentCombiner::ParsePageRange(test.range, 3).empty(), test.valid)
            << std::string(test.range, test.range + std::char_traits<char16_t>::length(test.range));
    // The open end runs to the last page, and the result counts from 0: pages 2 and 3 become 1 and
    // 2.
    EXPECT_EQ(DocumentCombiner::ParsePageRange(u"2-", 3), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(DocumentCombiner::DefaultPageRange(12), u"1-12");
    EXPECT_EQ(DocumentCombiner::DefaultPageRange(1), u"1-1");
}

TEST_F(DocumentCombinerTest, AFailedSourceIsReportedAndTheRunGoesOnOrStops) {
    auto a = Load(Pdf("a.pdf", {"A1", "A2"}));
    auto b = Load(Pdf("b.pdf", {"B1"}));
    const std::u16string nameOfA = Text(a->GetFilePath());
    const fs::path missing = scratch_.Path() / "notes.txt";

    // Yes after the first failure; the last failure only tells.
    {
        auto result = Template();
        DocumentCombiner combiner(BaseHost());
        // Page 7 does not exist in the two-page a, and the third source has no document, just the
        // path of a file that was not written. Between the two failures b still adds its page.
        ASSERT_TRUE(combiner.CombineSources(
            *result, {{a.get(), u"7", {}}, {b.get(), u"1", {}}, {nullptr, u"", missing}}));
        // The flag is true for the last source in the list, where nothing is left to go on with.
        EXPECT_EQ(refusals, (std::vector<std::pair<std::u16string, bool>>{{nameOfA, false},
                                                                          {Text(missing), true}}));
        SaveContext context;
        EXPECT_EQ(Words(DocumentCombiner::SaveResult(*result, context)),
                  std::vector<std::string>{"B1"});
    }
    // No ends the run at once.
    refusals.clear();
    goOn = false;
    {
        auto result = Template();
        DocumentCombiner combiner(BaseHost());
        EXPECT_FALSE(combiner.CombineSources(*result, {{a.get(), u"9", {}}, {b.get(), u"1", {}}}));
        EXPECT_EQ(refusals.size(), 1u);
        // The one page left is the template's: nothing was added and the template was not taken
        // out.
        EXPECT_EQ(result->GetPageCount(), 1);
    }
    // Nothing added at all fails even when every answer was to go on.
    refusals.clear();
    goOn = true;
    {
        auto result = Template();
        DocumentCombiner combiner(BaseHost());
        // Neither source yields a page: x is no range, and the second has neither a document nor a
        // path.
        EXPECT_FALSE(combiner.CombineSources(*result, {{a.get(), u"x", {}}, {nullptr, u"", {}}}));
        EXPECT_EQ(refusals.size(), 2u);
    }
}

TEST_F(DocumentCombinerTest, StopAndOwnerRefusal) {
    auto a = Load(Pdf("a.pdf", {"A1"}));
    auto result = Template();
    DocumentCombiner::Host host = BaseHost();
    int tests = 0;
    // True on the second call and no other, so the run gets past one check and stops at the next.
    host.stopRequested = [&tests] { return ++tests == 2; };
    host.checkOwner = [&a](Document& document) { return &document != a.get(); };
    auto b = Load(Pdf("b.pdf", {"B1"}));
    DocumentCombiner combiner(host);
    // The owner of a refuses; b is added; the stop comes before the third.
    EXPECT_FALSE(combiner.CombineSources(
        *result, {{a.get(), u"1", {}}, {b.get(), u"1", {}}, {b.get(), u"1", {}}}));
    // Two calls in all: once told to stop, the combiner does not ask again.
    EXPECT_EQ(tests, 2);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].first, Text(a->GetFilePath()));
}

TEST_F(DocumentCombinerTest, AModifiedDocumentIsTakenWithItsUnsavedChanges) {
    auto a = Load(Pdf("a.pdf", {"A1", "A2", "A3"}));
    // In memory only: the first page is gone.
    a->DiscardRemovedPage(a->RemovePage(0));
    DocumentCombiner::Host host = BaseHost();
    // Reports each document as modified, which makes the combiner work from a freshly saved copy
    // instead of the file on disk.
    host.isModified = [](const Document&) { return true; };
    const fs::path temporary = PDFCore::GetTempDirectory();
    const auto before = std::distance(fs::directory_iterator(temporary), fs::directory_iterator());
    auto result = Template();
    DocumentCombiner combiner(host);
    // The range applies to the pages in memory, now A2 and A3. The file on disk would have given
    // A1 and A2.
    ASSERT_TRUE(combiner.CombineSources(*result, {{a.get(), u"1-2", {}}}));
    SaveContext context;
    EXPECT_EQ(Words(DocumentCombiner::SaveResult(*result, context)),
              (std::vector<std::string>{"A2", "A3"}));
    // The copy and the result lie in the temporary folder; the source's file is untouched.
    EXPECT_EQ(std::distance(fs::directory_iterator(temporary), fs::directory_iterator()),
              before + 2);
    EXPECT_EQ(Words(a->GetFilePath()), (std::vector<std::string>{"A1", "A2", "A3"}));
}

TEST_F(DocumentCombinerTest, ConvertedFilesAddAllTheirPages) {
    const fs::path converted = Pdf("converted.pdf", {"C1", "C2"});
    const fs::path picture = scratch_.Write("photo.png", "not really a picture");
    DocumentCombiner::Host host = BaseHost();
    std::vector<fs::path> targets;
    host.convert = [&](const fs::path& source, const fs::path& target) {
        targets.push_back(target);
        if (source.extension() != ".png")
            return false;
        // Without an overwrite option copy_file throws when the target exists, so this also shows
        // that the combiner hands over a name not yet in use.
        fs::copy_file(converted, target);
        return true;
    };
    auto result = Template();
    DocumentCombiner combiner(host);
    const fs::path text = scratch_.Write("notes.txt", "x");
    // Sources given by path come with an empty range, and both pages of the converted file are
    // added. The text file, whose conversion fails, is refused as the last source.
    ASSERT_TRUE(combiner.CombineSources(*result, {{nullptr, u"", picture}, {nullptr, u"", text}}));
    EXPECT_EQ(refusals, (std::vector<std::pair<std::u16string, bool>>{{Text(text), true}}));
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].parent_path(), PDFCore::GetTempDirectory());
    EXPECT_EQ(targets[0].extension(), ".pdf");
    // A GUID in its text form: 36 characters with four hyphens.
    EXPECT_EQ(targets[0].stem().string().size(), 36u);
    SaveContext context;
    EXPECT_EQ(Words(DocumentCombiner::SaveResult(*result, context)),
              (std::vector<std::string>{"C1", "C2"}));
}

// Adds sources with embedded files, made and inspected with qpdf so that the checks do not rest on
// the engine alone.
class CombinerAttachmentsTest : public DocumentCombinerTest {
protected:
    // A two-page source with a ".docx" and a ".zip" attachment, added by qpdf.
    fs::path SourceWithAttachments() {
        const fs::path plain = Pdf("plain.pdf", {"S1", "S2"});
        const fs::path docx = scratch_.Write("report.docx", "word document");
        const fs::path zip = scratch_.Write("archive.zip", "PK archive");
        const fs::path out = scratch_.Path() / "source.pdf";
        // qpdf names an attachment after its file unless told otherwise, so the names become
        // report.docx and archive.zip. The exit status is lost in Shell, hence the check that the
        // output exists.
        Shell("qpdf '" + plain.string() + "' --add-attachment '" + docx.string() +
              "' -- --add-attachment '" + zip.string() + "' -- '" + out.string() + "'");
        EXPECT_TRUE(fs::exists(out));
        return out;
    }

    // qpdf prints a line with the name, an arrow and the object for each attachment. Lines without
    // an arrow are skipped, so a file without attachments gives an empty list. The arrow is tested
    // first, so line[0] is not read from an empty line.
    static std::vector<std::string> ListAttachments(const fs::path& path) {
        std::istringstream lines(Shell("qpdf --list-attachments '" + path.string() + "'"));
        std::vector<std::string> names;
        for (std::string line; std::getline(lines, line);)
            if (const size_t arrow = line.find(" -> ");
                arrow != std::string::npos && line[0] != ' ')
                names.push_back(line.substr(0, arrow));
        return names;
    }
};

TEST_F(CombinerAttachmentsTest, UncheckedTheAttachmentsComeAlongUnderNewNames) {
    auto source = Load(SourceWithAttachments());
    ASSERT_EQ(source->GetEmbeddedFileManager()->GetNames().size(), 2u);
    DocumentCombiner::Host host = BaseHost();
    host.combineAttachments = [] { return false; };
    auto result = Template();
    DocumentCombiner combiner(host);
    ASSERT_TRUE(combiner.CombineSources(*result, {{source.get(), u"1-2", {}}}));
    SaveContext context;
    const fs::path saved = DocumentCombiner::SaveResult(*result, context);
    EXPECT_EQ(Words(saved), (std::vector<std::string>{"S1", "S2"}));
    const std::vector<std::string> names = ListAttachments(saved);
    ASSERT_EQ(names.size(), 2u) << Shell("qpdf --list-attachments '" + saved.string() + "'");
    for (const std::string& name : names) {
        // The new names are 15 letters from b to j, so nothing of the old name or its extension
        // remains.
        EXPECT_EQ(name.size(), 15u);
        EXPECT_EQ(name.find_first_not_of("bcdefghij"), std::string::npos) << name;
    }
    EXPECT_NE(names[0], names[1]);
    // The contents came along: qpdf shows what was attached.
    std::set<std::string> contents;
    for (const std::string& name : names)
        contents.insert(Shell("qpdf --show-attachment=" + name + " '" + saved.string() + "'"));
    // A set, because the generated names do not tell which attachment comes first.
    EXPECT_EQ(contents, (std::set<std::string>{"word document", "PK archive"}));
}

TEST_F(CombinerAttachmentsTest, CheckedSupportedAttachmentsBecomePagesAndOthersAreDropped) {
    auto source = Load(SourceWithAttachments());
    const fs::path converted = Pdf("converted.pdf", {"W1"});
    DocumentCombiner::Host host = BaseHost();
    // True turns the attachments into sources of their own: supported ones are converted to pages,
    // the others are left out.
    host.combineAttachments = [] { return true; };
    host.isSupported = [](const fs::path& path) { return path.extension() != ".zip"; };
    std::vector<std::string> convertedNames;
    host.convert = [&](const fs::path& from, const fs::path& target) {
        convertedNames.push_back(from.filename().string());
        fs::copy_file(converted, target);
        return true;
    };
    auto result = Template();
    DocumentCombiner combiner(host);
    // The range limits the pages of the source and not its attachments: S1 stays out, yet W1
    // follows S2.
    ASSERT_TRUE(combiner.CombineSources(*result, {{source.get(), u"2", {}}}));
    SaveContext context;
    const fs::path saved = DocumentCombiner::SaveResult(*result, context);
    EXPECT_EQ(Words(saved), (std::vector<std::string>{"S2", "W1"}));
    EXPECT_EQ(convertedNames, std::vector<std::string>{"report.docx"});
    EXPECT_TRUE(ListAttachments(saved).empty());
}

TEST_F(DocumentCombinerTest, AStoppedSaveGivesNoResult) {
    auto a = Load(Pdf("a.pdf", {"A1"}));
    auto result = Template();
    DocumentCombiner combiner(BaseHost());
    ASSERT_TRUE(combiner.CombineSources(*result, {{a.get(), u"1", {}}}));
    SaveContext stopped;
    // Cancelled before the save begins; the empty path is how SaveResult reports the stop.
    stopped.Cancel();
    EXPECT_TRUE(DocumentCombiner::SaveResult(*result, stopped).empty());
    // The template page went already; a save that is not stopped still works.
    SaveContext context;
    EXPECT_EQ(Words(DocumentCombiner::SaveResult(*result, context)),
              std::vector<std::string>{"A1"});
}

}  // namespace
}  // namespace Core
