/*
 * Builds small PDF documents from content strings, opens them with a colontitle manager and checks
 * what parsing their pages does: which headers the manager then holds, and which artifacts stay on
 * the pages. OpenManaged unloads the pages once the manager is set, so that the parse inside a
 * test is the one that runs the import. Kinds only reads the manager, whereas ArtifactsLeft parses
 * the pages and so can start further imports, which makes the order of these calls part of a test.
 * Some tests call the manager's OnPageLoaded and AfterPageLoaded by hand, the first under the
 * page's content lock and the second after letting it go, to stop between the two halves of a
 * load. The save tests read the written files back through pdftotext and through a second
 * document.
 */
#include "engine/document/model/colontitle_importer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/analysis/tables/test_content_page.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {
namespace {

namespace fs = std::filesystem;

// Holds the type and subtype that FindPaginationArtifacts asks for. Whoever appends to it must
// draw exactly one thing before EMC, since an artifact with another number of children is not
// taken as a candidate.
constexpr const char* kArtifactBegin = "/Artifact <</Type /Pagination /Subtype /Header>> BDC ";

// The content that draws the form under the name as a header artifact.
std::string Artifact(const std::string& form) {
    return std::string(kArtifactBegin) + "/" + form + " Do EMC\n";
}

// The text goes into the PDF string unescaped, so it must not hold a backslash or an unpaired
// parenthesis. The default position lies near the top of the 792 units high page; footers pass a
// small y such as 30.
std::string Text(const std::string& text, int x = 72, int y = 750) {
    return "BT /F1 12 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + text +
           ") Tj ET\n";
}

// Pages with the contents given, each with the font F1 and the forms X0, X1 ... of `forms`
// (their contents; an image XObject I0 beside them).
std::map<uint32_t, std::string> Objects(const std::vector<std::string>& pages,
                                        const std::vector<std::string>& forms) {
    // Objects 1 to 4 are fixed, the page of index i takes number 10 + 2i with its content right
    // after it, and forms count from 100. Index 2, for example, is page object 14 with content 15.
    // The ranges stay apart up to 45 pages, whose last content is object 99; a 46th page would
    // take number 100, that of the first form.
    std::map<uint32_t, std::string> objects;
    // The finished list goes into the resources of all pages, so X0 names the same form object on
    // each of them, whether or not the page draws it.
    std::string xobjects = "/I0 4 0 R ";
    for (size_t i = 0; i < forms.size(); ++i) {
        const uint32_t number = 100 + static_cast<uint32_t>(i);
        xobjects += "/X" + std::to_string(i) + " " + std::to_string(number) + " 0 R ";
        objects[number] = Testing::PdfBuilder::Stream(
            "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
            ">> /XObject << /I0 4 0 R >> >>",
            forms[i]);
    }
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
        const uint32_t page = 10 + 2 * static_cast<uint32_t>(i);
        kids += std::to_string(page) + " 0 R ";
        objects[page] = "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                        " 0 R /Resources << /Font << /F1 3 0 R >> /XObject << " + xobjects +
                        ">> >> >>";
        objects[page + 1] = Testing::PdfBuilder::Stream("", pages[i]);
    }
    objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                 " /MediaBox [0 0 612 792] >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    // One pixel of one 8-bit grey component needs exactly one byte of data, which is the single
    // letter.
    objects[4] = Testing::PdfBuilder::Stream(
        "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8",
        "a");
    return objects;
}

class ColontitleImportTest : public Testing::DocumentTest {
protected:
    // The document of the objects with a manager, none of its pages parsed yet.
    std::unique_ptr<Testing::TestDocument> OpenManaged(
        const std::map<uint32_t, std::string>& objects) {
        // The manager is set before the pages are unloaded. Whatever opening may have parsed is
        // dropped, and the first Parse of a test goes through the manager's load hooks.
        auto document = Open(objects);
        document->SetColontitleManager(std::make_unique<CoreColontitleMng>(*document));
        for (int32_t i = 0; i < document->GetPageCount(); ++i)
            document->GetPageRepository().Find(i)->Unload(true);
        return document;
    }
    std::unique_ptr<Testing::TestDocument> OpenManaged(const fs::path& path) {
        auto document = std::make_unique<Testing::TestDocument>();
        // A failed load is only recorded here and the function goes on, because the fatal
        // assertions of GoogleTest cannot be used in a function that returns a value.
        EXPECT_TRUE(document->Load(path, {}));
        document->SetColontitleManager(std::make_unique<CoreColontitleMng>(*document));
        for (int32_t i = 0; i < document->GetPageCount(); ++i)
            document->GetPageRepository().Find(i)->Unload(true);
        return document;
    }

    // The pointer is dereferenced unchecked, so the index must be that of a page the document can
    // load.
    static Page& Parse(Document& document, int32_t index) {
        return *document.GetPageRepository().GetLoadedPage(index);
    }
    // Kinds come in the order of the manager's list, so comparing the vectors also checks the
    // order in which headers were made.
    static std::vector<int32_t> Kinds(Document& document) {
        std::vector<int32_t> kinds;
        for (const Colontitle* colontitle : document.GetColontitleManager()->GetColontitles())
            kinds.push_back(colontitle->GetKind());
        return kinds;
    }
    // The artifacts left in every page, each page parsed.
    static std::vector<size_t> ArtifactsLeft(Document& document) {
        // A page is counted right after its own parse, before the later pages are parsed. A header
        // made by a later page's import therefore does not change a count already taken.
        std::vector<size_t> left;
        for (int32_t i = 0; i < document.GetPageCount(); ++i)
            left.push_back(ColontitleImporter::FindPaginationArtifacts(Parse(document, i)).size());
        return left;
    }
    // Child 0 is cast without a check: the header's text object has to come first in its content.
    // The narrowing to char fits only the plain ASCII texts used here.
    static std::string RunText(const Colontitle& colontitle) {
        std::string text;
        auto& content = colontitle.GetPage().GetContent();
        for (const auto& run : static_cast<TextObject&>(*content.GetChild(0)).GetRuns()) {
            for (const char16_t c : run->GetText())
                text += static_cast<char>(c);
        }
        return text;
    }

    // Needs pdftotext on the path. Without the tool the output is empty, and the word counts that
    // callers compare come out as 0.
    static std::string PdfToText(const fs::path& path) {
        std::string command = "pdftotext -q -layout '" + path.string() + "' -";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t read = 0;
            // The buffer has no terminating null, so the byte count of each read decides how much
            // is appended; a count of 0 ends the loop at the end of the output.
            while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                out.append(buffer, read);
            ::pclose(pipe);
        }
        return out;
    }
    // The search resumes one character after the last match, so overlapping matches count too:
    // "aa" occurs twice in "aaa".
    static size_t Occurrences(const std::string& text, const std::string& word) {
        size_t count = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++count;
        return count;
    }
};

// The kind depends on which pages share the artifact. With the header on page 1 of 2, page 2
// refutes "all pages", but page 1 is the only odd page, so the result is OddPages. When page 1
// draws the same form twice and page 2 once, page 2's single artifact can confirm only one of the
// two patterns: one header is for all pages, the other for odd ones.
TEST_F(ColontitleImportTest, ArtifactsBecomeHeadersOfTheKindOfPagesTheyStandOn) {
    const std::string header = Artifact("X0");
    struct Case {
        const char* name;
        std::vector<std::string> pages;
        std::vector<std::string> forms;
        // The kinds held when only the first page has been asked for; the import may have loaded
        // other pages in its scan.
        std::vector<int32_t> kinds;
        // Once every page is parsed.
        std::vector<size_t> left;
        // Differs from the earlier kinds only where a later page's import succeeds. With the
        // header missing from page 3, page 1 finds no kind and keeps its artifact, then page 2
        // makes an even-page header.
        std::vector<int32_t> kindsAfter;
    } cases[] = {
        {"one page", {header}, {Text("Head")}, {AllPages}, {0}, {AllPages}},
        {"page 1 of 2 only",
         {header, Text("body")},
         {Text("Head")},
         {OddPages},
         {0, 0},
         {OddPages}},
        {"every page of 4",
         {header, header, header, header},
         {Text("Head")},
         {AllPages},
         {0, 0, 0, 0},
         {AllPages}},
        {"pages 1 and 3 of 4",
         {header, "", header, ""},
         {Text("Head")},
         {OddPages},
         {0, 0, 0, 0},
         {OddPages}},
        // Page 2 tries again: its artifact stands on every even page number.
        {"missing from page 3",
         {header, header, "", header},
         {Text("Head")},
         {},
         {1, 0, 0, 0},
         {EvenPages}},
        {"an empty text object", {header}, {"BT ET"}, {}, {0}, {}},
        {"an empty form", {header}, {""}, {}, {0}, {}},
        {"no form drawn", {std::string(kArtifactBegin) + "/I0 Do EMC"}, {}, {}, {1}, {}},
        {"two artifacts of one form, one on page 2",
         {header + header, header},
         {Text("Head")},
         {AllPages, OddPages},
         {0, 0},
         {AllPages, OddPages}},
    };
    for (const Case& c : cases) {
        // Importing changes both the pages and the manager, so each case gets a document of its
        // own.
        auto document = OpenManaged(Objects(c.pages, c.forms));
        Parse(*document, 0);
        EXPECT_EQ(Kinds(*document), c.kinds) << c.name;
        EXPECT_EQ(ArtifactsLeft(*document), c.left) << c.name;
        EXPECT_EQ(Kinds(*document), c.kindsAfter) << c.name << ": no header made twice";
    }
}

TEST_F(ColontitleImportTest, AHeaderTakesTheTextAndImagesOfItsForm) {
    // The second matrix, added in the form's content after the image, acts on top of the first:
    // the scale becomes 0.5 * 20 = 10 and the offsets -15 * 20 + 300 = 0 and -37 * 20 + 740 = 0.
    // The form thus draws I0 as a square of 10 at the origin, while the inline image covers 300 to
    // 320 by 740 to 760.
    const std::string image = "20 0 0 20 300 740 cm BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI\n";
    auto document =
        OpenManaged(Objects({Artifact("X0"), Artifact("X0")},
                            {Text("Head") + image + "0.5 0 0 0.5 -15 -37 cm /I0 Do\n"}));
    // The import starts from the second page, so the page it samples need not be the first for the
    // header to be found on all pages.
    Parse(*document, 1);
    const std::vector<Colontitle*> list = document->GetColontitleManager()->GetColontitles();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetKind(), AllPages);
    EXPECT_EQ(RunText(*list[0]), "Head");
    EXPECT_EQ(list[0]->GetElementCount(), 2u);
    EXPECT_TRUE(list[0]->GetPage().AreTextBlocksBuilt());
    // Drawn and hit on the page through the manager, in page space.
    PageElement* hit = nullptr;
    EXPECT_TRUE(Parse(*document, 0).HitTest({310, 750}, hit));
    EXPECT_EQ(hit, list[0]->GetElements()[0]);
}

TEST_F(ColontitleImportTest, OtherElementsFailArtifactEqualityButNotTheHeadersMatch) {
    const std::string form = Text("Head") + "0 0 10 10 re f\n";
    auto document = OpenManaged(Objects({Artifact("X0") + Artifact("X1")}, {form, form}));
    // Import is off so that both artifacts stay on the page; the pointers compared below would
    // otherwise name elements the import had removed.
    document->GetColontitleManager()->SetImportOnLoad(false);
    std::vector<BDCElement*> artifacts =
        ColontitleImporter::FindPaginationArtifacts(Parse(*document, 0));
    ASSERT_EQ(artifacts.size(), 2u);
    EXPECT_FALSE(ColontitleImporter::ArtifactsEqual(*artifacts[0], *artifacts[1]));
    EXPECT_FALSE(ColontitleImporter::ArtifactsEqual(*artifacts[0], *artifacts[0]));

    // A header of the form's text and one image: the path is passed over.
    Colontitle header(AllPages, document->CreateColontitlePage(nullptr));
    const auto* text = static_cast<const TextObject*>(
        ColontitleImporter::FormOf(*artifacts[0])->GetContent()->GetChild(0));
    std::vector<std::unique_ptr<CPhrase>> runs;
    // The run is copied, so the form on the page keeps its own and can still be matched below.
    runs.push_back(std::make_unique<CPhrase>(*text->GetRuns()[0]));
    header.AddPhrases(std::move(runs));
    // The header is declared earlier and so destroyed later than a plain local would be here. As a
    // static, the page that the image was parsed on outlives it.
    static Testing::ContentPage images;
    images.Load("BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI\n");
    // The image gives the header two parts, text and image, against the form's two children, text
    // and path. The form itself holds no image.
    header.InsertElement(images.Sequence().Remove(images.Nth<InlineImage>(0)), -1);
    EXPECT_TRUE(header.Matches(*artifacts[0]));
    // Another text does not match.
    header.ClearPhrases();
    EXPECT_FALSE(header.Matches(*artifacts[0]));
}

TEST_F(ColontitleImportTest, AnArtifactAHeaderStandsForLeavesTheParsedPage) {
    auto document = OpenManaged(Objects({Artifact("X0") + Artifact("X1"), Artifact("X0")},
                                        {Text("Head"), Text("Other", 72, 30)}));
    CoreColontitleMng& manager = *document->GetColontitleManager();
    // As in a save: strip, no import.
    manager.SetImportOnLoad(false);
    manager.SetStripOnLoad(true);
    Parse(*document, 0);
    EXPECT_TRUE(manager.IsEmpty()) << "nothing stripped or made without headers";
    // Without the unload the next Parse would find the page already loaded and would not run the
    // load hooks again.
    document->GetPageRepository().Find(0)->Unload(true);

    // A header made from page 2's artifact, then page 1 parsed again.
    manager.SetImportOnLoad(true);
    manager.SetStripOnLoad(false);
    // Only the artifacts of the page being imported become patterns. Page 2 draws X0 alone, so X1
    // of page 1 gets no header even though the scan visits that page.
    Parse(*document, 1);
    ASSERT_EQ(Kinds(*document), (std::vector<int32_t>{AllPages}));
    // The next parse reads the page's content again with both artifacts in it, so the strip has
    // one to remove and one to leave.
    document->GetPageRepository().Find(0)->Unload(true);
    manager.SetImportOnLoad(false);
    manager.SetStripOnLoad(true);
    std::vector<BDCElement*> left =
        ColontitleImporter::FindPaginationArtifacts(Parse(*document, 0));
    ASSERT_EQ(left.size(), 1u) << "the matching artifact left, the other stayed";
    EXPECT_EQ(ColontitleImporter::FormOf(*left[0])->GetContent()->size(), 1u);
    EXPECT_EQ(Kinds(*document), (std::vector<int32_t>{AllPages})) << "no header made";
}

TEST_F(ColontitleImportTest, AFailedCreationMakesNoHeaderAndKeepsTheArtifacts) {
    auto document = OpenManaged(
        Objects({Artifact("X0") + Artifact("X1")}, {Text("Head"), Text("Foot", 72, 30)}));
    CoreColontitleMng& manager = *document->GetColontitleManager();
    manager.SetImportOnLoad(false);
    Page& page = Parse(*document, 0);
    std::vector<BDCElement*> artifacts = ColontitleImporter::FindPaginationArtifacts(page);
    ASSERT_EQ(artifacts.size(), 2u);
    // Taking the content away from the second form makes one of the two headers impossible to
    // create. The import is all or nothing: the first header is not kept either, and both
    // artifacts stay on the page.
    ColontitleImporter::FormOf(*artifacts[1])->SetContent(nullptr);
    manager.SetImportOnLoad(true);
    {
        // OnPageLoaded expects the page's lock to be held and AfterPageLoaded expects it to be
        // free, hence the block that ends between the two calls.
        std::lock_guard content(page.GetContentLock());
        manager.OnPageLoaded(page);
    }
    manager.AfterPageLoaded();
    EXPECT_TRUE(manager.IsEmpty());
    EXPECT_EQ(ColontitleImporter::FindPaginationArtifacts(page).size(), 2u);
}

TEST_F(ColontitleImportTest, APageParsedBeforeASaveWaitsForTheSaveToEnd) {
    auto document = OpenManaged(Objects({Artifact("X0")}, {Text("Head")}));
    CoreColontitleMng& manager = *document->GetColontitleManager();
    manager.SetImportOnLoad(false);
    Page& page = Parse(*document, 0);
    manager.SetImportOnLoad(true);
    {
        std::lock_guard content(page.GetContentLock());
        manager.OnPageLoaded(page);
    }
    // The save begins before the parsing thread lets go of the page.
    manager.SetImportOnLoad(false);
    manager.SetStripOnLoad(true);
    // With import off the page is only put in the queue. The strip does not touch it either, as
    // the manager has no header to compare with.
    manager.AfterPageLoaded();
    EXPECT_TRUE(manager.IsEmpty());
    EXPECT_EQ(ColontitleImporter::FindPaginationArtifacts(page).size(), 1u);
    manager.SetImportOnLoad(true);
    manager.SetStripOnLoad(false);
    // No page was parsed since the last call; this one imports the page that stayed in the queue.
    manager.AfterPageLoaded();
    EXPECT_EQ(Kinds(*document), (std::vector<int32_t>{AllPages}));
    EXPECT_TRUE(ColontitleImporter::FindPaginationArtifacts(page).empty());
}

TEST_F(ColontitleImportTest, AFormAlsoDrawnOutsideItsArtifactKeepsItsText) {
    // The first matrix moves the form 100 units down and the second moves back up, so the artifact
    // itself draws the form at its usual place. Both drawings share one form object, and the
    // header must not take the runs away from the drawing that stays.
    auto document = OpenManaged(Objects(
        {"1 0 0 1 0 -100 cm /X0 Do 1 0 0 1 0 100 cm\n" + Artifact("X0") + Text("body", 72, 400)},
        {Text("Head")}));
    Page& page = Parse(*document, 0);
    ASSERT_EQ(Kinds(*document), (std::vector<int32_t>{AllPages}));
    // Of the three things drawn only the artifact is gone; the outside drawing and the body text
    // remain.
    ASSERT_EQ(page.GetContent().size(), 2u);
    const auto* outside = dynamic_cast<const RasterImage*>(page.GetContent().GetChild(0));
    ASSERT_NE(outside, nullptr);
    const auto& form = static_cast<const XObjectForm&>(*outside->GetXObject());
    ASSERT_EQ(form.GetContent()->size(), 1u);
    EXPECT_EQ(static_cast<const TextObject*>(form.GetContent()->GetChild(0))->GetRuns().size(), 1u);
    page.SetModified(true);
    const fs::path saved = scratch_ / "outside.pdf";
    SaveContext context;
    // The count of "Head" in the saved file tells the failures apart: 1 would mean that the
    // outside drawing lost its text, 3 that the artifact was written beside the header.
    ASSERT_EQ(document->SaveAs(saved, false, true, context, {}), kSaved);
    // Once drawn outside the artifact, once as the header.
    EXPECT_EQ(Occurrences(PdfToText(saved), "Head"), 2u);
}

// Headers made through the manager, saved, come back with their kinds when the saved file's
// pages are parsed; a copy saved first changes nothing of the next save.
TEST_F(ColontitleImportTest, SavedHeadersComeBackAndACopyDoesNotDoubleThem) {
    // The runs' fonts live in their sources, which outlive the document.
    std::vector<std::unique_ptr<Testing::ContentPage>> sources;
    // The pages hold no artifacts at first, so any that a saved file contains were written from
    // the manager's headers.
    auto document =
        OpenManaged(Objects({Text("one"), Text("two"), Text("three"), Text("four")}, {}));
    CoreColontitleMng& manager = *document->GetColontitleManager();
    for (const auto& [kind, text, y] :
         {std::tuple{AllPages, "Head", 750}, std::tuple{EvenPages, "Foot", 30}}) {
        auto colontitle =
            std::make_unique<Colontitle>(kind, document->CreateColontitlePage(nullptr));
        // The sources are held by pointer, so a page stays at its address when the vector grows
        // for the next one.
        Testing::ContentPage& source =
            *sources.emplace_back(std::make_unique<Testing::ContentPage>());
        source.Load(Text(text, 72, y));
        std::vector<std::unique_ptr<CPhrase>> runs;
        runs.push_back(std::make_unique<CPhrase>(*source.Nth<TextObject>(0)->GetRuns()[0]));
        colontitle->AddPhrases(std::move(runs));
        manager.InsertColontitle(std::move(colontitle));
    }
    manager.MarkAllPagesChanged();
    SaveContext context;
    const fs::path copy = scratch_ / "copy.pdf";
    // Saving a copy leaves the headers in the manager, while SaveAs below empties it, since the
    // document then reads the saved file, where the headers stand as artifacts again.
    ASSERT_EQ(document->SaveCopy(copy, false, true, context, {}), kSaved);
    ASSERT_EQ(Kinds(*document), (std::vector<int32_t>{AllPages, EvenPages}));
    // Pages parsed after the copy lose what the headers stand for.
    EXPECT_EQ(ArtifactsLeft(*document), (std::vector<size_t>{0, 0, 0, 0}));
    EXPECT_EQ(Kinds(*document), (std::vector<int32_t>{AllPages, EvenPages}));
    manager.MarkAllPagesChanged();
    const fs::path saved = scratch_ / "saved.pdf";
    ASSERT_EQ(document->SaveAs(saved, false, true, context, {}), kSaved);
    EXPECT_TRUE(manager.IsEmpty());

    for (const fs::path& path : {copy, saved}) {
        const std::string text = PdfToText(path);
        // "Head" stands once on each of the four pages and "Foot" on pages 2 and 4. Headers
        // written beside artifacts left in the content would give higher counts.
        EXPECT_EQ(Occurrences(text, "Head"), 4u) << path;
        EXPECT_EQ(Occurrences(text, "Foot"), 2u) << path;
        auto reopened = OpenManaged(path);
        EXPECT_EQ(ArtifactsLeft(*reopened), (std::vector<size_t>{0, 0, 0, 0})) << path;
        // The order follows from the parsing order: page 1 holds only "Head" and makes the header
        // for all pages, and "Foot" is first imported from page 2.
        EXPECT_EQ(Kinds(*reopened), (std::vector<int32_t>{AllPages, EvenPages})) << path;
    }
    // The document itself reads the saved file now.
    EXPECT_EQ(ArtifactsLeft(*document), (std::vector<size_t>{0, 0, 0, 0}));
    EXPECT_EQ(Kinds(*document), (std::vector<int32_t>{AllPages, EvenPages}));
}

// A page whose parsing is not over when another thread ends a load of its own: the other
// thread neither waits for that page nor takes it away from its own thread's import.
TEST_F(ColontitleImportTest, APageStillLoadingWhenAnotherThreadEndsItsLoadIsImportedByItsOwn) {
    auto document = OpenManaged(Objects({Artifact("X0"), Text("body")}, {Text("Head")}));
    CoreColontitleMng& manager = *document->GetColontitleManager();
    manager.SetImportOnLoad(false);
    Page& page = Parse(*document, 0);
    manager.SetImportOnLoad(true);
    // As the parsing thread's load ends: its content lock held, the page not yet loaded.
    std::unique_lock content(page.GetContentLock());
    // Puts the page back into the state it has during its load, after an ordinary parse has
    // supplied the content.
    page.SetLoadState(Page::NotLoaded);
    manager.OnPageLoaded(page);
    // The async policy gives the parse a thread of its own; a deferred one would not start until
    // get, and wait_for would never report it ready.
    std::future<void> other = std::async(std::launch::async, [&] { Parse(*document, 1); });
    // The wait is bounded so that a blocked thread fails the expectation and the test still goes
    // on to release the lock, instead of hanging.
    const bool otherEnded = other.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(otherEnded) << "the other thread waits for the page this one is loading";
    // The state is set while the lock is still held, so a thread that takes the lock next finds
    // the page loaded.
    page.SetLoadState(Page::Loaded);
    content.unlock();
    other.get();
    // Parsed pages are kept with the id of their thread, so this call has to come from the thread
    // that called OnPageLoaded. Page 2 lacks the artifact, which makes the header one for odd
    // pages.
    manager.AfterPageLoaded();
    EXPECT_EQ(Kinds(*document), (std::vector<int32_t>{OddPages}));
    EXPECT_EQ(ColontitleImporter::FindPaginationArtifacts(page).size(), 0u);
}

// Pages parsed on two threads at once: every import runs whole, one after the other.
TEST_F(ColontitleImportTest, PagesParsedOnTwoThreadsImportEachHeaderOnce) {
    std::vector<std::string> pages(20, Artifact("X0") + Artifact("X1"));
    auto document = OpenManaged(Objects(pages, {Text("Head"), Text("Foot", 72, 30)}));
    PageRepository& repository = document->GetPageRepository();
    // Both threads go through all 20 pages, one starting at index 0 and the other at 10, so they
    // meet the same pages at different times. Seven pages are unloaded in a round, those at steps
    // 0, 3 and so on up to 18, and a later load of them has to strip the artifacts that headers
    // already stand for instead of importing them again.
    auto parse = [&](int32_t first) {
        for (int round = 0; round < 3; ++round) {
            for (int32_t i = 0; i < 20; ++i) {
                Page* page = repository.Find((first + i) % 20);
                page->Load();
                if (i % 3 == 0)
                    page->Unload(true);
            }
        }
    };
    std::thread other(parse, 10);
    parse(0);
    other.join();
    EXPECT_EQ(Kinds(*document), (std::vector<int32_t>{AllPages, AllPages}));
    EXPECT_EQ(ArtifactsLeft(*document), std::vector<size_t>(20, 0));
}

}  // namespace
}  // namespace Core
