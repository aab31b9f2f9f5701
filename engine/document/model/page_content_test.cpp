/*
 * Checks how a page passes between its stored content stream and the tree of elements built from
 * it: loading, unloading, releasing, writing back and reordering. Small documents are put together
 * from numbered object texts, and a page is taken from the repository by index and loaded before
 * its elements are examined. Element trees are compared as short strings of type numbers, while
 * saved content is checked through the page's Contents entry or the bytes of the stream. Saving
 * depends on earlier calls: the tests mark the page as modified or edited first, and which mark
 * was used decides what SaveContent does with content that did not parse completely.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {
namespace {

// Ends after BDC, so a user must append the content and the closing EMC. Appending "EMC" alone
// gives a background with no children.
const char* kBackground = "/Artifact << /Type /Pagination /Subtype /Background >> BDC ";

class PageContentTest : public Testing::DocumentTest {
protected:
    // A one-page document whose page shows `content` over a Resources dictionary with an
    // XObject name whose object is no XObject.
    std::unique_ptr<Testing::TestDocument> OnePage(const std::string& content) {
        // The map keys are object numbers, and the references in the texts must match them. Object
        // 5 is the number 42, so "/Broken Do" finds a resource it cannot draw. MC0 gives tests a
        // property list that is named rather than written inline.
        return Open({
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
             "/Resources << /XObject << /Broken 5 0 R >> /Properties << /MC0 << /MCID 1 >> >> "
             ">> >>"},
            {4, Testing::PdfBuilder::Stream("", content)},
            {5, "42"},
        });
    }

    // Recurses only into marked sequences with properties and puts their children in brackets: a
    // path followed by such a sequence holding one path gives "7 6(7)", and an empty sequence
    // gives "6()". The type check is what makes the static_cast valid. Other containers would show
    // as a bare number.
    static std::string Kinds(const PageElementSequence& sequence) {
        std::string kinds;
        for (const auto& child : sequence.GetChildren()) {
            if (!kinds.empty())
                kinds += ' ';
            kinds += std::to_string(child->GetType());
            if (child->GetType() == PageElement::kMarkedSequenceWithProperties)
                kinds += "(" + Kinds(static_cast<const PageElementSequence&>(*child)) + ")";
        }
        return kinds;
    }

    // Serialises the page's Contents entry, not the operators behind it. With a reference there, a
    // difference means that the page now points to another object, so a test that needs the
    // operators has to follow the reference.
    static std::string ContentsOf(Page& page) {
        CMemory_Output_Buffer out;
        std::unique_ptr<PDFObject> contents = page.GetPdfPage()->GetContents()->Clone();
        contents->Save(out);
        return out.GetString();
    }
};

TEST_F(PageContentTest, LoadingParsesTheContentAndUnloadingDropsIt) {
    auto document = OnePage("0 0 10 10 re f /P << /MCID 0 >> BDC 1 1 2 2 re S EMC");
    Page& page = *document->GetPageRepository().Find(0);
    page.Load();
    EXPECT_TRUE(page.IsContentComplete());
    EXPECT_EQ(Kinds(page.GetContent()), "7 6(7)");
    EXPECT_FALSE(page.IsEmpty());
    page.Unload(false);
    EXPECT_EQ(page.GetLoadState(), Page::NotLoaded);
    EXPECT_TRUE(page.GetContent().empty());
    // Nor does it keep the room its elements took while the document stays open.
    EXPECT_EQ(page.GetContent().GetChildren().capacity(), 0u);
    // Unloaded, emptiness comes from the stream's length.
    EXPECT_FALSE(page.IsEmpty());
    // Loading after an unload has to rebuild the same tree from the stream, so nothing in the
    // document may depend on the dropped elements.
    page.Load();
    EXPECT_EQ(Kinds(page.GetContent()), "7 6(7)");

    // This page is never loaded, so the answer rests on the zero length of its stream.
    auto empty = OnePage("");
    EXPECT_TRUE(empty->GetPageRepository().Find(0)->IsEmpty());
}

TEST_F(PageContentTest, UnloadingLetsTheTextBlocksAndTheirStorageGo) {
    auto document = Open({
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>"},
        {4, Testing::PdfBuilder::Stream(
                "", "BT /F1 12 Tf 72 700 Td (one) Tj ET BT /F1 12 Tf 72 400 Td (two) Tj ET")},
        {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
    });
    Page& page = *document->GetPageRepository().Find(0);
    page.Load();
    page.BuildTextBlocks();
    const size_t blocks = page.GetTextBlockCount();
    // Without this check the final comparison could pass as 0 == 0.
    ASSERT_GT(blocks, 0u);
    page.Unload(true);
    EXPECT_FALSE(page.AreTextBlocksBuilt());
    EXPECT_EQ(page.GetTextBlockCount(), 0u);
    // A long document read page after page keeps no page's room for blocks.
    EXPECT_EQ(page.GetTextBlocks().capacity(), 0u);
    page.Load();
    page.BuildTextBlocks();
    EXPECT_EQ(page.GetTextBlockCount(), blocks);
}

TEST_F(PageContentTest, AReleasedPageGoesWholeAndIsMadeAgainFromItsLeaf) {
    auto document = Open({
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>"},
        {4, Testing::PdfBuilder::Stream(
                "", "BT /F1 12 Tf 72 700 Td (one) Tj ET BT /F1 12 Tf 72 400 Td (two) Tj ET")},
        {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"},
    });
    PageRepository& pages = document->GetPageRepository();
    // Leaves can be looked up before a page is made for them. The pointer is kept to show later
    // that releasing the page leaves its leaf in place.
    PdfPage* leaf = pages.FindLeaf(0);
    // Never made: nothing to let go.
    EXPECT_FALSE(pages.Release(0));
    Page* first = pages.GetLoadedPage(0);
    first->BuildTextBlocks();
    ASSERT_EQ(first->GetTextBlockCount(), 2u);
    // After a successful release `first` must not be used: the repository has given up the page it
    // pointed to.
    EXPECT_TRUE(pages.Release(0));
    // FindMade reports the gap without filling it, whereas GetLoadedPage makes the page again.
    EXPECT_EQ(pages.FindMade(0), nullptr);
    EXPECT_EQ(pages.FindLeaf(0), leaf);
    // Asked for again, the page is made from the same leaf and reads the same text.
    Page* again = pages.GetLoadedPage(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetPdfPage(), leaf);
    again->BuildTextBlocks();
    EXPECT_EQ(again->GetTextBlockCount(), 2u);
    // A changed page stays, and so does a page that was never a leaf's.
    again->SetModified(true);
    EXPECT_FALSE(pages.Release(0));
    EXPECT_EQ(pages.FindMade(0), again);
    // The two leaves hold indexes 0 and 1, so the appended page gets index 2. Index 3 below is
    // then just past the end, and like -1 it must give false rather than throw.
    pages.Append(std::make_unique<Page>(nullptr, nullptr));
    EXPECT_FALSE(pages.Release(2));
    EXPECT_NE(pages.FindMade(2), nullptr);
    EXPECT_FALSE(pages.Release(3));
    EXPECT_FALSE(pages.Release(-1));
}

TEST_F(PageContentTest, AModifiedPageIsWrittenBackFromItsElementsWithFreshNames) {
    auto document = OnePage("q 1 0 0 RG 0 0 m 50 50 l S Q /OC /MC0 BDC 0 0 5 5 re f EMC");
    Page& page = *document->GetPageRepository().Find(0);
    page.Load();
    // Taken before the save, because SaveContent changes what the page refers to.
    const std::string before = ContentsOf(page);
    page.SetModified(true);
    page.SaveContent();
    EXPECT_FALSE(page.IsModified());
    EXPECT_NE(ContentsOf(page), before);

    const std::filesystem::path saved = scratch_ / "saved.pdf";
    SaveContext context;
    ASSERT_EQ(document->SaveAs(saved, false, false, context, {}), kSaved);
    // A second document reads the file from disk, so the checks below see what was written and not
    // elements still in memory.
    Testing::TestDocument reopened;
    ASSERT_TRUE(reopened.Load(saved, {}));
    Page& again = *reopened.GetPageRepository().Find(0);
    again.Load();
    EXPECT_TRUE(again.IsContentComplete());
    EXPECT_EQ(Kinds(again.GetContent()), "7 6(7)");
    // The property list named by the marked content is still in the resources.
    const PDFObjectDictionary* resources =
        again.GetPdfPage()->GetResources()->Get_Dictionary(again.GetPdfPage()->GetFile());
    ASSERT_NE(resources, nullptr);
    // Only the category is looked for. The entry in it may have a fresh name, so a test for MC0
    // itself would be too strict.
    EXPECT_NE(resources->GetObject("Properties"), nullptr);
}

TEST_F(PageContentTest, APageWhoseContentDidNotAllParseKeepsItsContentUnlessEdited) {
    // The failing operator stands between two good rectangles, which shows that parsing goes on
    // after it: the result is "7 7" and not "7".
    auto document = OnePage("0 0 10 10 re f /Broken Do 1 1 2 2 re f");
    Page& page = *document->GetPageRepository().Find(0);
    page.Load();
    EXPECT_FALSE(page.IsContentComplete());
    EXPECT_EQ(Kinds(page.GetContent()), "7 7");  // what could be built is shown
    const std::string original = ContentsOf(page);
    // The modified mark alone does not justify a rewrite here, since writing from an incomplete
    // tree would lose the part that failed to parse. The save still clears the mark.
    page.SetModified(true);
    page.SaveContent();
    EXPECT_EQ(ContentsOf(page), original);
    EXPECT_FALSE(page.IsModified());

    // An edit of its elements is written back, the element left out included.
    page.MarkContentEdited();
    // The previous save cleared the modified mark and nobody sets it again, so MarkContentEdited
    // must be enough by itself to make this save write.
    page.SaveContent();
    EXPECT_NE(ContentsOf(page), original);
}

// Code that gives a loaded page's object new Contents and Resources (a page made from a form,
// for one) leaves the elements of the old content behind: the save must write the new content,
// not the elements built before it came.
TEST_F(PageContentTest, ContentsAndResourcesReplacedSinceTheLoadAreWhatIsWritten) {
    auto document = OnePage("0 0 10 10 re f");
    Page& page = *document->GetPageRepository().Find(0);
    page.Load();
    PdfPage& leaf = *page.GetPdfPage();
    PDFFile& file = leaf.GetFile();
    {
        // Both entries change under one hold of the lock, so a thread that also takes it cannot
        // meet the new Contents with the old Resources. The block ends the hold before SaveContent
        // runs.
        std::lock_guard content(page.GetContentLock());
        auto replaced = std::make_shared<PDFObjectStream>(
            std::string_view("/GS1 gs 5 5 20 20 re S BT /F1 12 Tf (new) Tj ET"));
        leaf.SetContents(file.AddIndirectObject(replaced)->Clone());
        std::unique_ptr<PDFObject> resources = Testing::ObjectText::Parse(
            "<< /ExtGState << /GS1 << /LW 3 >> >> /Font << /F1 << /Type /Font /Subtype /Type1 "
            "/BaseFont /Courier >> >> >>");
        leaf.SetResources(std::make_unique<CPDF_Dictionary>(resources.get(), 62, "Resources"));
    }
    // Only the modified mark is set. SaveContent has to notice by itself that the elements are
    // older than the Contents.
    page.SetModified(true);
    page.SaveContent();

    // The old tree was a single "7". The stroked rectangle and the text now give "7 2", so the
    // save also rebuilt the elements in memory.
    EXPECT_EQ(Kinds(page.GetContent()), "7 2");
    const auto* written = dynamic_cast<const PDFObjectReference*>(leaf.GetContents());
    ASSERT_NE(written, nullptr);
    auto* stream = dynamic_cast<PDFObjectStream*>(file.LoadObjByRef(*written));
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(stream->GetData(), nullptr);
    const std::string data(reinterpret_cast<const char*>(stream->GetData()), stream->GetDataSize());
    EXPECT_NE(data.find("5.0 5.0 20.0 20.0 re\nS\n"), std::string::npos) << data;
    // The width appears in the new content only through GS1, whose LW is 3. Finding it as a plain
    // "w" operator proves that the new Resources were used for parsing.
    EXPECT_NE(data.find("3.0 w\n"), std::string::npos) << data;
    EXPECT_NE(data.find("(new)Tj"), std::string::npos) << data;
    // The old rectangle "0 0 10 10 re" would be written with decimals and so end in "10.0 10.0
    // re".
    EXPECT_EQ(data.find("10.0 10.0 re"), std::string::npos) << "the old elements: " << data;
    // The Resources written are the new content's, under fresh names.
    const PDFObjectDictionary* resources = leaf.GetResources()->Get_Dictionary(file);
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(resources->GetObject("Font"), nullptr);
    // XObject was in the Resources the page was opened with and is absent from the replacement, so
    // its presence would mean that the old dictionary had leaked through.
    EXPECT_EQ(resources->GetObject("XObject"), nullptr);
}

TEST_F(PageContentTest, BackgroundsAreFoundReplacedAndStayBelowWhatIsSentToTheBack) {
    auto document = OnePage(std::string(kBackground) + "0 0 5 5 re f EMC 1 1 1 1 re f " +
                            kBackground + "EMC 2 2 2 2 re f");
    Page& page = *document->GetPageRepository().Find(0);
    page.Load();
    // The index is both the start of the search and its result. Starting at 1 skips the background
    // at 0, passes the plain path and stops at the one at 2.
    size_t index = 1;
    EXPECT_NE(page.FindBackgroundArtifact(index), nullptr);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(page.GetLastBackgroundIndex(), 2);
    EXPECT_TRUE(page.HasBackground());

    std::unique_ptr<MultipleAction> action = page.BuildBackgroundAction(0x336699);
    ASSERT_EQ(action->GetCount(), 3u);  // two removals, one insertion
    EXPECT_EQ(Kinds(page.GetContent()), "6(7) 7 6() 7") << "built, not applied";
    action->Apply(*document);
    EXPECT_EQ(Kinds(page.GetContent()), "6(7) 7 7");
    auto& fill = static_cast<VectorImage&>(
        *static_cast<PageElementSequence*>(page.GetContent().GetChild(0))->GetChild(0));
    EXPECT_EQ(fill.GetPaintOperation(), 3);
    EXPECT_NEAR(fill.GetBoundingBox().Width(), 200.0f, 1.0f);  // with the stroke's pixel
    ASSERT_NE(fill.params.fillColor, nullptr);
    // The first component is the high byte of 0x336699: 0x33 is 51, and 51 / 255 is 0.2.
    EXPECT_NEAR(fill.params.fillColor->GetComponent(0), 0x33 / 255.0f, 1e-3);
    EXPECT_EQ(page.GetLastBackgroundIndex(), 0);
    // Reverting must put both removed backgrounds back at their old places, 0 and 2, and not
    // merely restore the count.
    action->Revert(*document);
    EXPECT_EQ(Kinds(page.GetContent()), "6(7) 7 6() 7");

    // To the front passes everything; to the back stops just above the last background.
    PageElement* first = page.GetContent().GetChild(1);
    page.BringToFront(first);
    EXPECT_EQ(Kinds(page.GetContent()), "6(7) 6() 7 7");
    // The two plain paths have the same type number, so the string cannot tell them apart and the
    // pointer is compared.
    EXPECT_EQ(page.GetContent().GetChild(3), first);
    page.SendToBack(first);
    // The backgrounds are now at 0 and 1, so 2 is the lowest place allowed.
    EXPECT_EQ(page.GetContent().GetChild(2), first);

    // No place above the backgrounds for an element inside the only one.
    auto onlyBackground = OnePage(std::string(kBackground) + "0 0 5 5 re f EMC");
    Page& other = *onlyBackground->GetPageRepository().Find(0);
    other.Load();
    PageElement* inside =
        static_cast<PageElementSequence*>(other.GetContent().GetChild(0))->GetChild(0);
    // The element is a child of the background sequence, not of the page's own list, and the call
    // must throw rather than move it.
    EXPECT_THROW(other.SendToBack(inside), std::out_of_range);
    EXPECT_TRUE(page.IsModified());
}

TEST_F(PageContentTest, ImagesAreCollectedThroughMarkedContent) {
    auto document = OnePage(
        "q 10 0 0 10 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID a\nEI Q /P BMC BI /W 1 /H 1 /BPC 8 "
        "/CS /G ID b\nEI EMC 0 0 1 1 re f");
    Page& page = *document->GetPageRepository().Find(0);
    page.Load();
    std::vector<PageElement*> images;
    // The second image lies inside a BMC sequence, which has no property list, so the collector
    // must descend into that kind too. The closing rectangle must not be collected. The vector
    // receives plain pointers to elements of the page, which has to stay loaded while they are
    // used.
    CollectImageElements(page.GetContent(), images);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->GetType(), PageElement::kInlineImage);
    EXPECT_EQ(images[1]->GetType(), PageElement::kInlineImage);
}

}  // namespace
}  // namespace Core
