/*
 * Opens small PDF documents built from object strings, changes their page lists by moving,
 * removing, inserting and copying pages, and checks the order by the tag each page carries. The
 * order is read from the open document and, in most tests, again from a saved copy opened afresh,
 * so the page list and the written page tree are both checked. Positions share one convention: an
 * index names the page after which the moved or inserted page lands, and -1 puts it at the front.
 * Refused calls are followed by a check that the list kept its order.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/model/test_page_tags.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {
namespace {

using Testing::FlatPageObjects;
using Testing::PageTags;
using Testing::PdfBuilder;
using Testing::TagOf;
using Testing::TestDocument;

class DocumentPagesTest : public Testing::DocumentTest {
protected:
    // The tags of the saved and reopened document.
    std::vector<std::string> SavedOrder(Document& document) {
        // The counter goes up before it is used, so the first save of a test writes saved-1.pdf
        // and the next saved-2.pdf. A test can thus save the same document twice without writing
        // over its earlier copy.
        const auto path = scratch_ / ("saved-" + std::to_string(++saves_) + ".pdf");
        SaveContext context;
        // A copy to another path leaves the document reading its own file, with its pages and undo
        // history kept. That is why tests can go on editing after this call.
        EXPECT_EQ(document.SaveCopy(path, false, false, context, {}), kSaved);
        TestDocument reopened;
        EXPECT_TRUE(reopened.Load(path, {}));
        return PageTags(reopened);
    }

    static std::vector<std::string> Tags(std::initializer_list<const char*> tags) {
        // The braces take the two iterators as a range: a pointer to const char* does not convert
        // to std::string, so the list constructor does not apply.
        return {tags.begin(), tags.end()};
    }

    // Follows an indirect reference to its dictionary. A missing or direct object, or one of
    // another type, gives null, and the caller must test for it. The checks are EXPECT with an
    // explicit return because the ASSERT macros of gtest need a function returning void.
    static PDFObjectDictionary* Dictionary(PDFFile& file, const PDFObject* reference) {
        EXPECT_NE(reference, nullptr);
        if (reference == nullptr || reference->GetType() != EPOT_Reference) {
            return nullptr;
        }
        PDFObject* object = file.LoadObjByRef(*static_cast<const PDFObjectReference*>(reference));
        return object->GetType() == EPOT_Dictionary ? static_cast<PDFObjectDictionary*>(object)
                                                    : nullptr;
    }
    // The cast is unchecked, so the argument must be a non-null reference. Object numbers are
    // compared to tell whether two references name the same object of one file.
    static uint32_t NumberOf(const PDFObject* reference) {
        return static_cast<const PDFObjectReference*>(reference)->GetObjectNumber();
    }

    // Starts at 0 in each test, since gtest builds a new fixture object for every one.
    int saves_ = 0;
};

TEST_F(DocumentPagesTest, MovePageOrders) {
    struct Case {
        int32_t from;
        // Index in the order before the move. For 0 -> 2, p0 lands after p2 and gives p1 p2 p0;
        // for 4 -> 0, p4 lands right after p0.
        int32_t to;
        std::vector<std::string> order;
        // A valid move signals even when the order comes out the same, as in 1 -> 0, where p1
        // already follows p0. Moving a page after itself, or from an index outside the list, gives
        // no signal.
        int signals;
    };
    const Case cases[] = {
        {0, 2, Tags({"p1", "p2", "p0", "p3", "p4"}), 1},
        {3, -1, Tags({"p3", "p0", "p1", "p2", "p4"}), 1},
        {4, 0, Tags({"p0", "p4", "p1", "p2", "p3"}), 1},
        {0, 4, Tags({"p1", "p2", "p3", "p4", "p0"}), 1},
        {1, 0, Tags({"p0", "p1", "p2", "p3", "p4"}), 1},
        {0, -1, Tags({"p0", "p1", "p2", "p3", "p4"}), 1},
        // Nothing happens for these.
        {2, 2, Tags({"p0", "p1", "p2", "p3", "p4"}), 0},
        {5, 1, Tags({"p0", "p1", "p2", "p3", "p4"}), 0},
        {-1, 1, Tags({"p0", "p1", "p2", "p3", "p4"}), 0},
    };
    for (const Case& c : cases) {
        // A new document for each case, so that every expected order starts from p0 to p4.
        auto document = Open(FlatPageObjects(5));
        int signals = 0;
        document->ConnectPagesChanged([&] { ++signals; });
        document->MovePage(c.from, c.to);
        EXPECT_EQ(PageTags(*document), c.order) << c.from << " -> " << c.to;
        EXPECT_EQ(signals, c.signals) << c.from << " -> " << c.to;
        EXPECT_EQ(SavedOrder(*document), c.order) << c.from << " -> " << c.to;
    }
    auto document = Open(FlatPageObjects(5));
    // Unlike a bad source index, which is ignored, a bad target throws: with five pages the last
    // valid target is 4.
    EXPECT_THROW(document->MovePage(0, 5), std::out_of_range);
    EXPECT_EQ(PageTags(*document), Tags({"p0", "p1", "p2", "p3", "p4"}));
}

TEST_F(DocumentPagesTest, DeepTreesFollowThePageList) {
    // Root: node A (p0 p1), node B (p2), node C (p3 p4).
    std::map<uint32_t, std::string> objects = FlatPageObjects(5);
    // Replaces the single flat node of the helper by a root over three nodes. Its /Count is the
    // number of pages below it, 2 + 1 + 2, not the number of its /Kids.
    objects[2] = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 5 /MediaBox [0 0 9 9] >>";
    objects[3] = "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 11 0 R] /Count 2 >>";
    objects[4] = "<< /Type /Pages /Parent 2 0 R /Kids [12 0 R] /Count 1 >>";
    objects[5] = "<< /Type /Pages /Parent 2 0 R /Kids [13 0 R 14 0 R] /Count 2 >>";
    objects[10] = "<< /Type /Page /Parent 3 0 R /Tag (p0) >>";
    objects[11] = "<< /Type /Page /Parent 3 0 R /Tag (p1) >>";
    objects[12] = "<< /Type /Page /Parent 4 0 R /Tag (p2) >>";
    objects[13] = "<< /Type /Page /Parent 5 0 R /Tag (p3) >>";
    objects[14] = "<< /Type /Page /Parent 5 0 R /Tag (p4) >>";
    auto document = Open(objects);
    PDFPageNode* root = document->GetPageTree()->GetRoot();

    // B's only page moves into C: B leaves the tree.
    document->MovePage(2, 4);
    EXPECT_EQ(PageTags(*document), Tags({"p0", "p1", "p3", "p4", "p2"}));
    // A and C remain: a node left without pages is dropped from its parent.
    EXPECT_EQ(root->GetChildCount(), 2u);
    // The first page of C moves to the front, into A.
    document->MovePage(2, -1);
    EXPECT_EQ(PageTags(*document), Tags({"p3", "p0", "p1", "p4", "p2"}));
    // The page now belongs to the node of p0, the page it was put before, and A is still the first
    // child of the root.
    EXPECT_EQ(document->GetPageRepository().Find(0)->GetPdfPage()->GetParentNode(),
              root->GetChild(0));
    // Removing both pages of A takes A out too.
    std::unique_ptr<Page> first = document->RemovePage(0);
    // Each removal shifts the list, so index 0 names p3, then p0, then p1. After the move to the
    // front A held all three, and it goes with the last of them.
    std::unique_ptr<Page> second = document->RemovePage(0);
    document->RemovePage(0);
    EXPECT_EQ(PageTags(*document), Tags({"p4", "p2"}));
    EXPECT_EQ(root->GetChildCount(), 1u);
    // Put back at the front: into the node of the page they precede.
    document->InsertPage(std::move(second), -1);
    // Inserted in the reverse order of removal: p0 goes in front of p4, then p3 in front of p0.
    document->InsertPage(std::move(first), -1);
    EXPECT_EQ(PageTags(*document), Tags({"p3", "p0", "p4", "p2"}));
    EXPECT_EQ(SavedOrder(*document), Tags({"p3", "p0", "p4", "p2"}));
}

TEST_F(DocumentPagesTest, RemovedPagesGoBack) {
    auto document = Open(FlatPageObjects(4));
    int signals = 0;
    document->ConnectPagesChanged([&] { ++signals; });
    std::unique_ptr<Page> removed = document->RemovePage(1);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(TagOf(removed->GetPdfPage()), "p1");
    EXPECT_EQ(PageTags(*document), Tags({"p0", "p2", "p3"}));
    // Saving while the page is out of the list must not spoil it: the same page object goes back
    // in below.
    EXPECT_EQ(SavedOrder(*document), Tags({"p0", "p2", "p3"}));
    document->InsertPage(std::move(removed), 0);
    EXPECT_EQ(PageTags(*document), Tags({"p0", "p1", "p2", "p3"}));
    // One signal for the removal and one for the insertion; the save between them adds none.
    EXPECT_EQ(signals, 2);
    EXPECT_EQ(SavedOrder(*document), Tags({"p0", "p1", "p2", "p3"}));

    EXPECT_THROW(document->RemovePage(4), std::out_of_range);
    EXPECT_THROW(document->RemovePage(-1), std::out_of_range);
    removed = document->RemovePage(3);
    // Three pages are left, so positions -1 to 2 are valid and 3 is one too far.
    EXPECT_THROW(document->InsertPage(std::move(removed), 3), std::out_of_range);
    // A page of another document, or one still in the list, is refused.
    auto other = Open(FlatPageObjects(2));
    std::unique_ptr<Page> foreign = other->RemovePage(0);
    // Position 0 is valid here, so the exception can come from the page alone and not from the
    // index.
    EXPECT_THROW(document->InsertPage(std::move(foreign), 0), std::invalid_argument);
    EXPECT_EQ(PageTags(*document), Tags({"p0", "p1", "p2"}));
}

TEST_F(DocumentPagesTest, NewPagesFromDictionariesOfTheFile) {
    std::map<uint32_t, std::string> objects = FlatPageObjects(3);
    // In the file but in no /Kids array and without a /Parent, so it is no page of the document
    // until it is inserted.
    objects[20] = "<< /Type /Page /Tag (new) /MediaBox [0 0 50 60] >>";
    objects[21] = "42";
    auto document = Open(objects);
    int signals = 0;
    document->ConnectPagesChanged([&] { ++signals; });
    document->InsertNewPage(nullptr, PDFObjectReference(20, 0), 1);
    EXPECT_EQ(PageTags(*document), Tags({"p0", "p1", "new", "p2"}));
    // A save that does not rewrite all pages calls SaveContent just for the modified ones, so the
    // new page depends on this flag to have its page object written.
    EXPECT_TRUE(document->GetPageRepository().Find(2)->IsModified());
    EXPECT_EQ(signals, 1);
    // Called on the spot to carry the text out of the catch block. If nothing is thrown, the
    // fallback text holds neither phrase searched for below, and both checks fail with a readable
    // message.
    const std::string message = [&] {
        try {
            document->InsertNewPage(nullptr, PDFObjectReference(21, 0), -1);
        } catch (const CPages_Tree_Element_Exception& e) {
            EXPECT_EQ(e.GetCode(), 48);
            return std::string(e.what());
        }
        return std::string("(no exception)");
    }();
    EXPECT_NE(message.find("Must be a dictionary"), std::string::npos) << message;
    EXPECT_NE(message.find("Core::Document::InsertNewPage"), std::string::npos) << message;
    EXPECT_THROW(document->InsertNewPage(nullptr, PDFObjectReference(20, 0), 4), std::out_of_range);
    EXPECT_EQ(PageTags(*document), Tags({"p0", "p1", "new", "p2"}));
    EXPECT_EQ(signals, 1);
    // The saved page has its /Parent and the node its /Count.
    EXPECT_EQ(SavedOrder(*document), Tags({"p0", "p1", "new", "p2"}));
}

TEST_F(DocumentPagesTest, InsertedPagesPointToOneNullAndToTheTargetNode) {
    // Source pages s0 to s4; s1 links to s2 and has an annotation whose /P is s1, s3 links to
    // s4 and to s1.
    std::map<uint32_t, std::string> sourceObjects = FlatPageObjects(5, "s");
    // Replaces the helper's page s1. The helper numbers pages from 10, so 11 is s1, 12 is s2 and
    // 14 is s4.
    sourceObjects[11] =
        "<< /Type /Page /Parent 2 0 R /Tag (s1) /Contents 31 0 R /Annots [50 0 R 51 0 R] >>";
    sourceObjects[13] =
        "<< /Type /Page /Parent 2 0 R /Tag (s3) /Contents 33 0 R /Annots [52 0 R] >>";
    sourceObjects[50] = "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /Dest [12 0 R /Fit] >>";
    sourceObjects[51] = "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /P 11 0 R >>";
    sourceObjects[52] =
        "<< /Type /Annot /Subtype /Link /Rect [0 0 1 1] /Dest [14 0 R /Fit] /Next [11 0 R] >>";
    auto source = Open(sourceObjects);
    auto target = Open(FlatPageObjects(2, "t"));
    InsertPageContext progress(2);
    int steps = 0;
    progress.SetChangeHandler([&] { ++steps; });
    // Copies source pages 1 and 3 behind t0, in the order of the list.
    ASSERT_TRUE(target->InsertPages(*source, 0, {1, 3}, progress));
    EXPECT_EQ(PageTags(*target), Tags({"t0", "s1", "s3", "t1"}));
    EXPECT_EQ(progress.GetRoundedProgress(), 100);
    EXPECT_TRUE(progress.IsDone());
    // One change for each page copied.
    EXPECT_EQ(steps, 2);

    PDFFile& file = target->GetFile();
    const PdfPage* s1 = target->GetPageRepository().Find(1)->GetPdfPage();
    const PdfPage* s3 = target->GetPageRepository().Find(2)->GetPdfPage();
    // Looked up in the target's file: the copies have object numbers of their own there, so the
    // source's 11 and 13 cannot be used.
    PDFObjectDictionary* page1 = Dictionary(file, &s1->GetOwnReference());
    PDFObjectDictionary* page3 = Dictionary(file, &s3->GetOwnReference());
    ASSERT_NE(page1, nullptr);
    ASSERT_NE(page3, nullptr);
    EXPECT_EQ(NumberOf(page1->GetObject("Parent")), 2u);
    EXPECT_EQ(NumberOf(page3->GetObject("Parent")), 2u);
    auto* annots1 = static_cast<PDFObjectArray*>(page1->GetObject("Annots"));
    auto* annots3 = static_cast<PDFObjectArray*>(page3->GetObject("Annots"));
    PDFObjectDictionary* link1 = Dictionary(file, annots1->Get(0));
    PDFObjectDictionary* text1 = Dictionary(file, annots1->Get(1));
    PDFObjectDictionary* link3 = Dictionary(file, annots3->Get(0));
    // s2 and s4 were not inserted: one Null object stands for both.
    const PDFObject* dest1 = static_cast<PDFObjectArray*>(link1->GetObject("Dest"))->Get(0);
    const PDFObject* dest3 = static_cast<PDFObjectArray*>(link3->GetObject("Dest"))->Get(0);
    EXPECT_EQ(NumberOf(dest1), NumberOf(dest3));
    EXPECT_EQ(file.LoadObjByRef(*static_cast<const PDFObjectReference*>(dest1))->GetType(),
              EPOT_Null);
    // The cycle through /P closes on the copy, and s3's reference to s1 names the same copy.
    EXPECT_EQ(NumberOf(text1->GetObject("P")), s1->GetOwnReference().GetObjectNumber());
    EXPECT_EQ(NumberOf(static_cast<PDFObjectArray*>(link3->GetObject("Next"))->Get(0)),
              s1->GetOwnReference().GetObjectNumber());
    // The copies inherit the source's media box, not the target's.
    EXPECT_EQ(s1->GetMediaBox(), Math::Rectangle(0, 200, 200, 0));
    EXPECT_EQ(SavedOrder(*target), Tags({"t0", "s1", "s3", "t1"}));
}

TEST_F(DocumentPagesTest, APageInsertedTwiceGivesIndependentCopies) {
    std::map<uint32_t, std::string> sourceObjects = FlatPageObjects(3, "s");
    // The source page inherits its resources from its node.
    sourceObjects[2] =
        "<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] /Count 3 /MediaBox [0 0 300 400]"
        " /Resources << /Font << /F1 60 0 R >> >> >>";
    // An indirect object, so that each copied font has a number to compare.
    sourceObjects[60] = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>";
    auto source = Open(sourceObjects);
    auto target = Open(FlatPageObjects(1, "t"));
    InsertPageContext progress;
    // The same index twice in one call: nothing copied for the first may be reused for the second.
    target->InsertPages(*source, -1, {1, 1}, progress);
    EXPECT_EQ(PageTags(*target), Tags({"s1", "s1", "t0"}));

    PDFFile& file = target->GetFile();
    PDFObjectDictionary* first =
        Dictionary(file, &target->GetPageRepository().Find(0)->GetPdfPage()->GetOwnReference());
    PDFObjectDictionary* second =
        Dictionary(file, &target->GetPageRepository().Find(1)->GetPdfPage()->GetOwnReference());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(NumberOf(first->GetObject("Contents")), NumberOf(second->GetObject("Contents")));
    // Both point to this document's node; the source's node was not copied for either.
    EXPECT_EQ(NumberOf(first->GetObject("Parent")), 2u);
    EXPECT_EQ(NumberOf(second->GetObject("Parent")), 2u);
    // The inherited resources were written into each copy, with a font of its own.
    auto fontOf = [&](PDFObjectDictionary* page) {
        auto* resources = static_cast<PDFObjectDictionary*>(page->GetObject("Resources"));
        EXPECT_NE(resources, nullptr);
        return resources == nullptr
                   ? 0u
                   : NumberOf(static_cast<PDFObjectDictionary*>(resources->GetObject("Font"))
                                  ->GetObject("F1"));
    };
    // A page without resources yields 0, so two such pages would compare equal and fail here as
    // well.
    EXPECT_NE(fontOf(first), fontOf(second));
    EXPECT_EQ(target->GetPageRepository().Find(0)->GetPdfPage()->GetMediaBox(),
              Math::Rectangle(0, 400, 300, 0));
    EXPECT_EQ(SavedOrder(*target), Tags({"s1", "s1", "t0"}));
}

TEST_F(DocumentPagesTest, PagesNeverLoadedAreSavedWithTheirContentAsItIs) {
    auto source = Open(FlatPageObjects(3, "s"));
    auto target = Open(FlatPageObjects(2, "t"));
    InsertPageContext progress;
    ASSERT_TRUE(target->InsertPages(*source, 0, {2, 0}, progress));
    // The insertion gave t0 s2 s0 t1; moving index 2 behind index 3 gives t0 s2 t1 s0.
    target->MovePage(2, 3);
    target->GetPageRepository().Find(1)->SetRotate(90);
    // Modified but never loaded: the commit then writes the page object and leaves the content
    // stream alone. Loading this page first would send it through the content writer.
    target->GetPageRepository().Find(1)->SetModified(true);
    // A page loaded and edited is written anew from its elements.
    Page& loaded = *target->GetPageRepository().Find(2);
    loaded.Load();
    loaded.SetModified(true);
    const auto path = scratch_ / "never-loaded.pdf";
    SaveContext context;
    // The third argument must stay false: a save that rewrites all pages loads them and writes
    // their content anew, and the byte comparisons below would no longer test the unloaded path.
    ASSERT_EQ(target->SaveCopy(path, false, false, context, {}), kSaved);
    TestDocument reopened;
    ASSERT_TRUE(reopened.Load(path, {}));
    EXPECT_EQ(PageTags(reopened), Tags({"t0", "s2", "t1", "s0"}));
    PDFFile& file = reopened.GetFile();
    auto contentOf = [&](int32_t index) {
        PDFObjectDictionary* page = Dictionary(
            file, &reopened.GetPageRepository().Find(index)->GetPdfPage()->GetOwnReference());
        auto* stream =
            page == nullptr
                ? nullptr
                : DirectAs<PDFObjectStream>(file.LoadObjByRef(
                      *static_cast<const PDFObjectReference*>(page->GetObject("Contents"))));
        // The fallback matches no expected content, so a missing stream shows up as a plain
        // mismatch.
        return stream != nullptr ? stream->GetDecodedData(file) : std::string("(none)");
    };
    // The inserted pages, one turned and one moved, keep the source's bytes.
    EXPECT_EQ(contentOf(0), "BT (t0) Tj ET");
    EXPECT_EQ(contentOf(1), "BT (s2) Tj ET");
    EXPECT_EQ(contentOf(3), "BT (s0) Tj ET");
    EXPECT_EQ(reopened.GetPageRepository().Find(1)->GetRotate(), 90);
    // The edited page still shows its text, written by the content writer.
    EXPECT_NE(contentOf(2).find("(t1)Tj"), std::string::npos) << contentOf(2);
}

TEST_F(DocumentPagesTest, BadSourcePagesChangeNothing) {
    auto source = Open(FlatPageObjects(2, "s"));
    auto target = Open(FlatPageObjects(2, "t"));
    // A refused insertion is done all the same: a display over it ends.
    for (auto [position, pages] :
         {std::pair{0, std::vector<uint32_t>{0, 2}}, std::pair{2, std::vector<uint32_t>{0}}}) {
        // The first case asks for index 2 of a two-page source, the second for position 2 in a
        // target whose last index is 1.
        InsertPageContext progress(static_cast<int64_t>(pages.size()));
        int changes = 0;
        progress.SetChangeHandler([&] { ++changes; });
        EXPECT_THROW(target->InsertPages(*source, position, pages, progress), std::out_of_range);
        EXPECT_TRUE(progress.IsDone());
        // Index 0 in the first list is good, yet no step is reported for it: the list is refused
        // as a whole, not page by page.
        EXPECT_EQ(changes, 0);
    }
    EXPECT_EQ(PageTags(*target), Tags({"t0", "t1"}));
    // An empty list inserts nothing and still finishes.
    InsertPageContext progress;
    EXPECT_TRUE(target->InsertPages(*source, 0, {}, progress));
    EXPECT_TRUE(progress.IsDone());
    EXPECT_EQ(PageTags(*target), Tags({"t0", "t1"}));
}

}  // namespace
}  // namespace Core
