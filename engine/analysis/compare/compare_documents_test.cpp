/*
 * Builds small PDF documents in memory, runs CompareDocuments over an older and a newer one, and
 * checks the marks, exit code, progress and saved result. The page builder and the fixture supply
 * the documents; a job then gets a result document, is started with two page ranges and is waited
 * for before its outcome is read. Word and image cases go through one helper that compares two
 * single pages. The range, progress and stop tests drive the job themselves, two of them with a
 * page-load watcher installed in the result document, because they look at its behaviour while it
 * runs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/sync/event.h"
#include "engine/analysis/compare/compare_documents.h"
#include "engine/base/runtime/ui_texts.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/render/colour/test_started_engine.h"
#include "tests/support/polling.h"

namespace Core {
namespace {

using Kind = CompareDocuments::MarkKind;

// The object numbers must stay in step with the font objects that PagesObjects stores under 20, 21
// and 22.
constexpr const char* kFonts = "/Font << /F1 20 0 R /F2 21 0 R /F3 22 0 R >>";

// Pages of the given contents over three fonts (Helvetica, the same with a subset prefix, and
// Times-Roman) and four XObjects: two 2 x 2 grey images that differ, a form and an image whose
// declared size has no samples behind it.
std::map<uint32_t, std::string> PagesObjects(const std::vector<std::string>& contents) {
    // Keyed by PDF object number, with the object's body as the value. A reference such as "30 0
    // R" in one body resolves through the key of another, so renumbering an object means changing
    // both.
    std::map<uint32_t, std::string> objects;
    std::string kids;
    for (size_t i = 0; i < contents.size(); ++i) {
        // Page i takes number 100 + 2i and its content stream the next one: the first page is 100
        // with contents 101, the third is 104 with contents 105. Starting at 100 keeps the pages
        // clear of the fixed objects, which end at 33.
        const uint32_t page = 100 + static_cast<uint32_t>(i) * 2;
        kids += std::to_string(page) + " 0 R ";
        objects[page] = "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                        " 0 R /Resources << " + kFonts +
                        " /XObject << /Im1 30 0 R /Im2 31 0 R /Fm1 32 0 R /Big 33 0 R >> >> >>";
        objects[page + 1] = Testing::PdfBuilder::Stream("", contents[i]);
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    // The MediaBox stands on the page tree node and is inherited, so the page dictionaries need
    // none of their own.
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) +
                 " /MediaBox [0 0 612 792] >>";
    objects[20] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    objects[21] = "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Helvetica >>";
    objects[22] = "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>";
    const std::string image =
        "/Type /XObject /Subtype /Image /Width 2 /Height 2 "
        "/ColorSpace /DeviceGray /BitsPerComponent 8";
    // Four samples of one byte fill 2 x 2 pixels. The second image differs in its last byte alone,
    // so the two agree in size and format and can be told apart by their samples, not by their
    // geometry.
    objects[30] = Testing::PdfBuilder::Stream(image, "abcd");
    objects[31] = Testing::PdfBuilder::Stream(image, "abce");
    // The form draws Im1 and therefore carries its own resources. Its pixels are real, which shows
    // that a moved form is passed over for being a form and not for lack of an image.
    objects[32] = Testing::PdfBuilder::Stream(
        "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Im1 30 0 R >> "
        ">>",
        "/Im1 Do");
    // The declared geometry needs 100000 x 100000 x 3 = 30,000,000,000 bytes, beyond 32 bits,
    // while the stream has four.
    objects[33] = Testing::PdfBuilder::Stream(
        "/Type /XObject /Subtype /Image /Width 100000 /Height 100000 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8",
        "tiny");
    return objects;
}

// Wraps text operators in the BT and ET pair that PDF requires around them; image operators are
// passed to the pages without it.
std::string Text(const std::string& body) {
    return "BT " + body + " ET";
}

// Records, at every page load of the result document, the job's progress and whether the
// import of loaded pages is on; asks the job to stop at the load of one page.
class LoadWatcher : public CoreColontitleMng {
public:
    explicit LoadWatcher(Document& document) : CoreColontitleMng(document) {}
    // The base implementation is not called, so the import flag is recorded but not acted on here.
    // The lock is needed because the job loads pages while the test's own thread is running.
    void OnPageLoaded(Page& /*page*/) override {
        std::lock_guard lock(mutex);
        // Loads that happen before a test assigns the job are neither counted nor recorded.
        if (job != nullptr) {
            progress.push_back(job->GetProgress());
            imports.push_back(GetImportOnLoad());
            // Counting starts at 1, so a stopAtLoad of 1 means the first load after the job was
            // assigned, and the default of -1 is not met.
            if (++loads == stopAtLoad)
                job->RequestStop();
        }
    }

    std::mutex mutex;
    // Borrowed; a test sets it before starting the job, so that the first page load is already
    // seen.
    CompareDocuments* job = nullptr;
    std::vector<float> progress;
    std::vector<bool> imports;
    int loads = 0;
    int stopAtLoad = -1;
};

// Gives the tests a started engine, a title text and short ways to make documents. Start-up is
// checked with ASSERT in SetUp, so a test body does not run on an engine that failed to start.
class CompareDocumentsTest : public Testing::DocumentTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine_.IsStarted());
        // One id yields the title pattern and the others an empty text. The placeholders take the
        // two document names, A first, as the range test checks.
        SetUITextLookup([](uint32_t id) {
            return id == 60449 ? std::u16string(u"Compare-[%1%] and [%2%]") : std::u16string();
        });
    }
    // The lookup is set through a free function and would otherwise outlive the test that
    // installed it.
    void TearDown() override { SetUITextLookup(nullptr); }

    std::unique_ptr<Testing::TestDocument> Pages(const std::vector<std::string>& contents) {
        return Open(PagesObjects(contents));
    }
    // Serves as the result document. Its one empty page is not part of a successful result: three
    // pairs give six pages, not seven. After a failed start it is still there, which is how the
    // tests see that nothing was assembled.
    std::unique_ptr<Testing::TestDocument> Blank() { return Pages({""}); }

    // Runs the job to its end without asking it to stop.
    static void Finish(CompareDocuments& job) {
        // An EXPECT rather than an ASSERT, so Wait is still reached when the polling times out.
        EXPECT_TRUE(
            Polling::Holds([&] { return !job.IsRunning(); }, "ended", std::chrono::seconds(60)));
        job.Wait();
    }

    // The marks of comparing the one-page contents A and B.
    std::vector<CompareDocuments::PlacedMark> Compare(const std::string& a, const std::string& b) {
        // The documents are declared before the job and so are destroyed after it; the job holds
        // plain pointers to them.
        auto older = Pages({a});
        auto newer = Pages({b});
        auto result = Blank();
        CompareDocuments job(result.get(), {});
        // Without a start event the job begins at once, and a range of 0, 0 stands for the whole
        // document.
        job.Start(nullptr, older.get(), 0, 0, newer.get(), 0, 0);
        Finish(job);
        EXPECT_EQ(job.GetExitCode(), CompareDocuments::kSucceeded);
        return job.GetMarks();
    }

    Testing::StartedEngine engine_;
};

std::u16string Contents(const CompareDocuments::PlacedMark& mark) {
    return mark.mark.contents;
}

TEST_F(CompareDocumentsTest, WordDifferencesGiveTheirMarksWithContents) {
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        std::vector<std::pair<Kind, std::u16string>> marks;
    };
    // The same start point on both pages makes the two text blocks share their truncated origin,
    // without which they would not pair and no word comparison would take place.
    const std::string at = "/F1 10 Tf 100 700 Td ";
    // In "replaced", "one" matches, "two" finds no partner and waits as deleted, then "three"
    // matches and leaves "four" before it as inserted; both lists being filled makes one replace
    // mark. Word texts carry a trailing space even at the end of a line, whereas the text of a
    // whole unpaired block ends in a line break. Sizes 11.5 and 12.4 both round to 12, while 11.4
    // and 11.6 give 11 and 12. Origins truncate, so 10.1 and 10.9 share 10 but 9.9 falls to 9.
    const std::vector<Case> cases = {
        {"identical", at + "(one two three) Tj", at + "(one two three) Tj", {}},
        {"replaced",
         at + "(one two three) Tj",
         at + "(one four three) Tj",
         {{CompareDocuments::kReplace, u"Old text:\n\"two \"\nNew text:\n\"four \""}}},
        {"inserted at the end",
         at + "(one two) Tj",
         at + "(one two three) Tj",
         {{CompareDocuments::kInsert, u"three "}}},
        {"deleted at the end",
         at + "(one two three) Tj",
         at + "(one two) Tj",
         {{CompareDocuments::kDelete, u"three "}}},
        {"deleted before a kept word",
         at + "(zero one) Tj",
         at + "(one) Tj",
         {{CompareDocuments::kDelete, u"zero "}}},
        // A word of A found later in B takes every B word before it as inserted.
        {"greedy",
         at + "(one two) Tj",
         at + "(two one) Tj",
         {{CompareDocuments::kInsert, u"two "}, {CompareDocuments::kDelete, u"two "}}},
        // At 700.5 the tops of both blocks (ascents 7.18 and 6.83) truncate to 707.
        {"another font",
         "/F1 10 Tf 100 700.5 Td (one two) Tj",
         "/F3 10 Tf 100 700.5 Td (one two) Tj",
         {{CompareDocuments::kChange,
           u"Text attributes were changed:\n\nOld font: "
           u"Helvetica\nNew font: Times\n"}}},
        {"recoloured word",
         at + "0 0 0 rg (one two) Tj",
         at + "0 0 0 rg (one ) Tj 1 0 0 rg (two) Tj",
         {{CompareDocuments::kChange,
           u"Text attributes were changed:\n\nOld color: 0.0.0.\nNew color: 255.0.0."}}},
        {"sizes that round alike",
         "/F1 11.5 Tf 100 700 Td (one two) Tj",
         "/F1 12.4 Tf 100 700 Td (one two) Tj",
         {}},
        {"sizes that round apart",
         "/F1 11.4 Tf 100 700 Td (one two) Tj",
         "/F1 11.6 Tf 100 700 Td (one two) Tj",
         {{CompareDocuments::kChange,
           u"Text attributes were changed:\n\nOld font size: 11\nNew font size: 12\n"}}},
        {"origins 10.1 and 10.9 pair",
         "/F1 10 Tf 10.1 700 Td (one two) Tj",
         "/F1 10 Tf 10.9 700 Td (one two) Tj",
         {}},
        {"origins 9.9 and 10.1 do not",
         "/F1 10 Tf 9.9 700 Td (one two) Tj",
         "/F1 10 Tf 10.1 700 Td (one two) Tj",
         {{CompareDocuments::kDelete, u"one two\r\n"},
          {CompareDocuments::kInsert, u"one two\r\n"}}},
        {"no text on B", at + "(one two) Tj", "", {{CompareDocuments::kDelete, u"one two\r\n"}}},
        {"no text on A", "", at + "(one two) Tj", {{CompareDocuments::kInsert, u"one two\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty case stays a page with no operators at all, not one with an empty text object.
        const auto marks = Compare(c.a.empty() ? "" : Text(c.a), c.b.empty() ? "" : Text(c.b));
        // A wrong count ends the test here, before the loop could index past the shorter list.
        ASSERT_EQ(marks.size(), c.marks.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].kind, c.marks[i].first) << i;
            EXPECT_EQ(Contents(marks[i]), c.marks[i].second) << i;
            // Title and colour depend on the kind alone, so they are compared with the job's own
            // static tables and not with literals.
            EXPECT_EQ(marks[i].mark.title, CompareDocuments::MarkTitle(c.marks[i].first));
            EXPECT_EQ(marks[i].mark.color, CompareDocuments::MarkColor(c.marks[i].first));
            // The index counts from zero in the result document, where the A page of the first
            // pair is 0 and the B page 1. Deletions are placed on the B page as well.
            EXPECT_EQ(marks[i].page, 1) << "marks go on page B";
        }
    }
}

TEST_F(CompareDocumentsTest, MarksLieOverTheNewWordsOrBesideTheAnchor) {
    const std::string at = "/F1 10 Tf 100 700 Td ";
    // Helvetica: "one" is 3 x 5.56 wide, the space 2.78, "z" 5.0.
    {
        // The deletion comes after the last match, so its mark stands to the right of the word
        // that was kept.
        const auto marks = Compare(Text(at + "(one two) Tj"), Text(at + "(one) Tj"));
        ASSERT_EQ(marks.size(), 1u);
        // The separator of the anchor "one", 2 units to the right.
        EXPECT_NEAR(marks[0].mark.rectangle.left, 100 + 16.68 + 2, 0.02);
        EXPECT_NEAR(marks[0].mark.rectangle.right, 100 + 16.68 + 2.78 + 2, 0.02);
        EXPECT_EQ(marks[0].mark.quads.size(), 1u);
    }
    {
        // Here the deletion precedes a match, so the mark goes to the left of that word: from 100
        // - 2 - 5.56 = 92.44 to 98, clear of the word by 2 units.
        const auto marks = Compare(Text(at + "(zero one) Tj"), Text(at + "(one) Tj"));
        ASSERT_EQ(marks.size(), 1u);
        // The first character of "one", moved left by its width and 2 more.
        EXPECT_NEAR(marks[0].mark.rectangle.left, 100 - 2 - 5.56, 0.02);
        EXPECT_NEAR(marks[0].mark.rectangle.right, 100 - 2, 0.02);
    }
    {
        // A replacement covers the new word. It starts after "one" and its space, at 100 + 16.68 +
        // 2.78 = 119.46.
        const auto marks = Compare(Text(at + "(one two) Tj"), Text(at + "(one four) Tj"));
        ASSERT_EQ(marks.size(), 1u);
        // Four characters and the separator of "four".
        EXPECT_EQ(marks[0].mark.quads.size(), 5u);
        EXPECT_NEAR(marks[0].mark.rectangle.left, 100 + 16.68 + 2.78, 0.02);
    }
    {
        // The pages differ in the grey level of "two": black on A, white on B.
        const auto marks =
            Compare(Text(at + "0 g (one two) Tj"), Text(at + "0 g (one ) Tj 1 g (two) Tj"));
        ASSERT_EQ(marks.size(), 1u);
        // The three changed characters, no separator.
        EXPECT_EQ(marks[0].mark.quads.size(), 3u);
    }
}

TEST_F(CompareDocumentsTest, ImagesArePairedByPixelsAndPlacement) {
    // The matrix scales the unit square of an image to 50 x 50 and puts its lower left corner at
    // (x, 100), which is where the expected left edges and the width of 50 come from.
    const auto place = [](const char* name, int x) {
        return "q 50 0 0 50 " + std::to_string(x) + " 100 cm /" + name + " Do Q ";
    };
    // One space ends the ID operator and the four sample bytes follow it directly; the line break
    // before EI is a separator and not a sample.
    const auto inlineImage = [](const char* pixels, int x) {
        return "q 50 0 0 50 " + std::to_string(x) + " 100 cm BI /W 2 /H 2 /CS /G /BPC 8 ID " +
               pixels + "\nEI Q ";
    };
    struct Case {
        const char* name;
        std::string a;
        std::string b;
        std::vector<std::pair<Kind, float>> marks;  // kind and left edge
    };
    // With two candidates, the image at 100 has the pixels of both B images but the place of
    // neither. The later one, at 300, becomes the replacement, and the one at 200 stays in the
    // list and is reported as inserted after the A images are done. For the undecodable image the
    // A side is skipped without a mark, while the B side is left over and counts as inserted.
    const std::vector<Case> cases = {
        {"in place", place("Im1", 100), place("Im1", 100), {}},
        {"moved", place("Im1", 100), place("Im1", 300), {{CompareDocuments::kReplace, 300}}},
        {"moved by less than 0.01", place("Im1", 100), "q 50 0 0 50 100.005 100 cm /Im1 Do Q", {}},
        {"changed pixels",
         place("Im1", 100),
         place("Im2", 100),
         {{CompareDocuments::kDelete, 100}, {CompareDocuments::kInsert, 100}}},
        {"forms are never compared", place("Fm1", 100), place("Fm1", 300), {}},
        {"inline moved",
         inlineImage("abcd", 100),
         inlineImage("abcd", 200),
         {{CompareDocuments::kReplace, 200}}},
        {"inline changed",
         inlineImage("abcd", 100),
         inlineImage("abce", 100),
         {{CompareDocuments::kDelete, 100}, {CompareDocuments::kInsert, 100}}},
        {"two candidates: the last replaced",
         place("Im1", 100),
         place("Im1", 200) + place("Im1", 300),
         {{CompareDocuments::kReplace, 300}, {CompareDocuments::kInsert, 200}}},
        {"an inline image and a Do of the same pixels differ",
         inlineImage("abcd", 100),
         place("Im1", 100),
         {{CompareDocuments::kDelete, 100}, {CompareDocuments::kInsert, 100}}},
        {"inside marked content",
         "/P BMC " + place("Im1", 100) + "EMC",
         "/P << /MCID 0 >> BDC " + place("Im1", 100) + "EMC",
         {}},
        // Declares 100000 x 100000 pixels over four bytes: never decoded, no giant buffer.
        {"undecodable", place("Big", 100), place("Big", 100), {{CompareDocuments::kInsert, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto marks = Compare(c.a, c.b);
        ASSERT_EQ(marks.size(), c.marks.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].kind, c.marks[i].first) << i;
            EXPECT_NEAR(marks[i].mark.rectangle.left, c.marks[i].second, 0.01) << i;
            EXPECT_NEAR(marks[i].mark.rectangle.Width(), 50, 0.01) << i;
            // The kind and the outline are all that an image mark carries; text is written for
            // word marks.
            EXPECT_TRUE(marks[i].mark.contents.empty());
            EXPECT_EQ(marks[i].mark.quads.size(), 1u);
        }
    }
}

TEST_F(CompareDocumentsTest, RangesAreCutSwappedAndInterleaved) {
    // The text names the document and the page number, such as "b 4", so the order of the result
    // can be read back from its pages.
    const auto pages = [](int count, const char* word) {
        std::vector<std::string> contents;
        for (int i = 1; i <= count; ++i)
            contents.push_back(Text("/F1 10 Tf 100 700 Td (" + std::string(word) + " " +
                                    std::to_string(i) + ") Tj"));
        return contents;
    };
    struct Case {
        const char* name;
        // Page numbers count from one, and both ends belong to the range.
        int32_t firstA, lastA, firstB, lastB;
        int32_t pairs;
        std::vector<std::string> order;  // the result's pages by their text
    };
    // Reversed ends are swapped: 3 to 2 against 5 to 4 becomes 2 to 3 against 4 to 5. The shorter
    // range sets the number of pairs, so three pages against ten give three and one against ten
    // gives one. The result alternates A and B pages.
    const std::vector<Case> cases = {
        {"whole documents", 0, 0, 0, 0, 3, {"a 1", "b 1", "a 2", "b 2", "a 3", "b 3"}},
        {"reversed ranges", 3, 2, 5, 4, 2, {"a 2", "b 4", "a 3", "b 5"}},
        {"one page against ten", 2, 2, 1, 10, 1, {"a 2", "b 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto older = Pages(pages(3, "a"));
        auto newer = Pages(pages(10, "b"));
        auto result = Blank();
        CompareDocuments job(result.get(), {});
        // An empty name makes the title fall back to the stem of the file path, while the given
        // name is used as it is; one run covers both.
        job.SetDocumentNames(u"", u"newer");
        job.Start(nullptr, older.get(), c.firstA, c.lastA, newer.get(), c.firstB, c.lastB);
        Finish(job);
        ASSERT_EQ(job.GetExitCode(), CompareDocuments::kSucceeded);
        EXPECT_EQ(job.GetComparedPairs(), c.pairs);
        EXPECT_FLOAT_EQ(job.GetProgress(), 100.0f);
        // Every pair differs in its number: one replace mark on each B page.
        const auto marks = job.GetMarks();
        ASSERT_EQ(static_cast<int32_t>(marks.size()), c.pairs);
        // Pair i takes result pages 2i and 2i + 1, so the marks are on pages 1, 3 and 5 when there
        // are three pairs.
        for (int32_t i = 0; i < c.pairs; ++i)
            EXPECT_EQ(marks[static_cast<size_t>(i)].page, 2 * i + 1);

        // The saved result reads back with the pages in alternation and the title.
        Testing::TestDocument saved;
        // The file is opened as a separate document, so the checks see what was written and not
        // the state of the result still in memory.
        ASSERT_TRUE(saved.Load(job.GetResultPath(), {}));
        ASSERT_EQ(saved.GetPageCount(), static_cast<int32_t>(c.order.size()));
        for (size_t i = 0; i < c.order.size(); ++i) {
            Page* page = saved.GetPageRepository().GetLoadedPage(static_cast<int64_t>(i));
            // Text blocks have to be built on a page before they can be counted or read.
            page->BuildTextBlocks();
            ASSERT_EQ(page->GetTextBlockCount(), 1u);
            EXPECT_EQ(page->GetTextBlock(0).GetText(),
                      std::u16string(c.order[i].begin(), c.order[i].end()) + u"\r\n");
            // Odd indices are B pages with their one replace mark; even indices are A pages, which
            // carry none.
            EXPECT_EQ(page->GetAnnotationsManager().GetMarkups().size(), i % 2) << i;
        }
        const std::string stem = older->GetFilePath().stem().string();
        EXPECT_EQ(job.GetTitle(),
                  u"Compare-[" + std::u16string(stem.begin(), stem.end()) + u"] and [newer]");
        EXPECT_EQ(saved.GetFileInfo()->GetTitle(), job.GetTitle());
        // Both documents are closed before the file is removed, because some platforms refuse to
        // delete a file that is open.
        saved.CloseFile();
        result->CloseFile();
        std::filesystem::remove(job.GetResultPath());
    }
}

TEST_F(CompareDocumentsTest, ProgressRisesByEightyOverThePageCountPerHalfPair) {
    const std::string text = Text("/F1 10 Tf 100 700 Td (same) Tj");
    auto older = Pages({text, text});
    auto newer = Pages({text, text});
    auto result = Blank();
    auto watcher = std::make_unique<LoadWatcher>(*result);
    // The result document takes ownership of the watcher, so this plain pointer is good for as
    // long as the document keeps it.
    LoadWatcher* seen = watcher.get();
    result->SetColontitleManager(std::move(watcher));
    // Switched off beforehand, so that the check at the end shows the job turning it on and not
    // merely leaving it as it was.
    seen->SetImportOnLoad(false);
    CompareDocuments job(result.get(), {});
    seen->job = &job;
    Event start(true);
    job.Start(&start, older.get(), 0, 0, newer.get(), 0, 0);
    // Nothing moves before the start event: the job waits for it.
    ASSERT_TRUE(Polling::Quiet());
    EXPECT_EQ(job.GetProgress(), 0.0f);
    EXPECT_TRUE(job.IsRunning());
    start.Set();
    Finish(job);
    ASSERT_EQ(job.GetExitCode(), CompareDocuments::kSucceeded);
    EXPECT_EQ(job.GetProgress(), 100.0f);
    // The pairs load at 10 and 10 + 2 x 80 / 4; the save loads the changed pages at 90.
    std::vector<float> pairLoads;
    // Finish has waited for the job, so the recorded values are read without the lock. Loads made
    // while the import was on are left out.
    for (size_t i = 0; i < seen->progress.size(); ++i) {
        if (!seen->imports[i])
            pairLoads.push_back(seen->progress[i]);
    }
    // Two pairs of two pages make at least four loads; the count is asserted first because the
    // next lines index them.
    ASSERT_GE(pairLoads.size(), 4u);
    EXPECT_EQ(pairLoads[0], 10.0f);
    EXPECT_EQ(pairLoads[1], 10.0f);
    // Four result pages make half a pair worth 80 / 4 = 20. The second pair therefore starts at 10
    // + 20 + 20 = 50, and 90 is reached once both of its halves are done.
    EXPECT_EQ(pairLoads[2], 50.0f);
    EXPECT_EQ(pairLoads[3], 50.0f);
    for (size_t i = 4; i < pairLoads.size(); ++i)
        EXPECT_EQ(pairLoads[i], 90.0f);
    // The import of loaded pages is on again afterwards, whatever it was before.
    EXPECT_TRUE(seen->GetImportOnLoad());
    result->CloseFile();
    std::filesystem::remove(job.GetResultPath());
}

TEST_F(CompareDocumentsTest, AStopDuringAPairEndsWithoutAResult) {
    const std::string text = Text("/F1 10 Tf 100 700 Td (same) Tj");
    auto older = Pages({text, text, text});
    auto newer = Pages({text, text, text});
    auto result = Blank();
    auto watcher = std::make_unique<LoadWatcher>(*result);
    LoadWatcher* seen = watcher.get();
    result->SetColontitleManager(std::move(watcher));
    CompareDocuments job(result.get(), {});
    // The watcher needs the job before the start, as the stop is requested from inside the very
    // first page load.
    seen->job = &job;
    seen->stopAtLoad = 1;  // the A page of the first pair
    job.Start(nullptr, older.get(), 0, 0, newer.get(), 0, 0);
    Finish(job);
    EXPECT_EQ(job.GetExitCode(), CompareDocuments::kFailed);
    EXPECT_EQ(job.GetComparedPairs(), 1) << "the pair under way finishes both comparisons";
    // Six result pages make a finished pair worth 2 x 80 / 6, about 26.7, so a job that stops
    // after one stays well short of the 90 at which saving starts.
    EXPECT_LT(job.GetProgress(), 90.0f);
    EXPECT_FALSE(std::filesystem::exists(job.GetResultPath()));
    // Discarding has to cope with a result that was not written.
    job.DiscardResult();
    EXPECT_FALSE(std::filesystem::exists(job.GetResultPath()));
    // The import is turned on again on the stopped path too, not just after success.
    EXPECT_TRUE(seen->GetImportOnLoad());
}

TEST_F(CompareDocumentsTest, RangesOutsideTheDocumentsEndTheJobAtOnce) {
    auto older = Pages({"", "", "", "", ""});
    auto newer = Pages({"", "", "", "", ""});
    struct Case {
        int32_t firstA, lastA, firstB, lastB;
    };
    // Each document has five pages. The ranges fail in different ways: an end past the last page,
    // a zero paired with a real page number, a start past the last page, and a negative start.
    // Zero means the whole document when both ends are zero, not when one is.
    for (const Case& c :
         {Case{3, 9, 1, 5}, Case{0, 2, 1, 5}, Case{1, 5, 6, 6}, Case{-1, 2, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.firstA) + "-" + std::to_string(c.lastA) + " " +
                     std::to_string(c.firstB) + "-" + std::to_string(c.lastB));
        auto result = Blank();
        CompareDocuments job(result.get(), {});
        // The event is not set, so the job can end here only because the ranges are checked before
        // it waits.
        Event never(true);
        job.Start(&never, older.get(), c.firstA, c.lastA, newer.get(), c.firstB, c.lastB);
        Finish(job);
        EXPECT_EQ(job.GetExitCode(), CompareDocuments::kFailed);
        // Progress reads 100 even though the job failed; the exit code is what tells success from
        // failure.
        EXPECT_EQ(job.GetProgress(), 100.0f);
        EXPECT_TRUE(job.GetResultPath().empty());
        EXPECT_EQ(result->GetPageCount(), 1) << "nothing assembled";
        // The result path is empty at this point, and discarding must accept that.
        job.DiscardResult();
    }
}

TEST_F(CompareDocumentsTest, AStopBeforeTheStartEventEndsTheWorker) {
    auto older = Pages({""});
    auto newer = Pages({""});
    auto result = Blank();
    CompareDocuments job(result.get(), {});
    Event never(true);
    job.Start(&never, older.get(), 0, 0, newer.get(), 0, 0);
    // The event stays unset, so Stop itself has to release the waiting worker, and the job must no
    // longer be running when it returns.
    job.Stop();
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(job.GetExitCode(), CompareDocuments::kFailed);
    EXPECT_EQ(result->GetPageCount(), 1);
}

}  // namespace
}  // namespace Core
