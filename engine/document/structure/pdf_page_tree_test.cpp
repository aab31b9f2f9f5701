// The page tree: inheritance, normalisation, malformed trees, edits and saving.

#include "engine/document/structure/pdf_page_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/document/structure/test_document_file.h"
#include "engine/document/structure/test_objects.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/dictionary_outline.h"
#include "engine/syntax/parser/indirect_object_store.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {
namespace {

using Testing::DocumentFileTest;
using ::testing::HasSubstr;
using Testing::Saved;

// Prints left, bottom, right, top, the order of a box array in a PDF, so [0 0 612 792] gives "0 0
// 612 792". The casts cut fractions off toward zero, so a test that needs a fractional edge must
// compare the box itself.
std::string BoxText(const Math::Rectangle& box) {
    return std::to_string(static_cast<int>(box.left)) + " " +
           std::to_string(static_cast<int>(box.bottom)) + " " +
           std::to_string(static_cast<int>(box.right)) + " " +
           std::to_string(static_cast<int>(box.top));
}

// GetObject hands back the entry as it stands in the dictionary, so a reference prints as "6 0 R"
// and not as the object it names. A missing key gives "(none)" instead of a null dereference.
std::string Entry(PDFObjectDictionary& dictionary, std::string_view key) {
    PDFObject* value = dictionary.GetObject(key);
    return value == nullptr ? "(none)" : Saved(*value);
}

// Builds trees over a file held in file_, which lives longer than the trees the tests keep as
// locals; pages read on first use still need it. A second call of Tree() replaces file_ and
// destroys the first file, so from then on use only the newest tree.
class PageTreeTest : public DocumentFileTest {
protected:
    // Object 1 is the catalog, 2 the root node; the tree is built from 2 0 R.
    std::unique_ptr<PDFPageTree> Tree(std::map<uint32_t, std::string> objects) {
        // emplace leaves an entry that is already there alone, so a test that passes its own
        // object 1 keeps its own catalog.
        objects.emplace(1, "<< /Type /Catalog /Pages 2 0 R >>");
        file_ = LoadObjects(objects);
        return std::make_unique<PDFPageTree>(*file_, PDFObjectReference(2, 0));
    }

    // The error text of building the tree.
    template <class Exception>
    std::string TreeError(std::map<uint32_t, std::string> objects, int32_t code) {
        // The tree is dropped as soon as it is built, so this catches only what construction
        // throws. An error that a page stores for later, as in
        // AMalformedPageEntryFailsOnlyThatPage, does not show here.
        return ErrorOf<Exception>([&] { Tree(std::move(objects)); }, code);
    }

    std::unique_ptr<PDFFile> file_;
};

// Page 4 takes /MediaBox, /Rotate and /Resources from node 2 and /CropBox from node 3. Page 5
// overrides what node 2 offers and gets nothing from node 3, which is its sibling and not its
// ancestor.
TEST_F(PageTreeTest, PagesInheritFromTheirNearestAncestor) {
    auto tree = Tree({
        {2,
         "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] /Rotate 90 "
         "/Resources << /Font << /F1 9 0 R >> >> >>"},
        {3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 /CropBox [10 10 600 780] >>"},
        {4, "<< /Type /Page /Parent 3 0 R >>"},
        {5,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Rotate 0 "
         "/Resources << /Font << /F2 9 0 R >> >> /TrimBox [1 2 3 4] >>"},
    });
    std::vector<PdfPage*> pages = tree->CollectPages();
    ASSERT_EQ(pages.size(), 2u);
    // The root declares /Count 3 but holds two pages: GetPageCount counts the tree, while GetCount
    // returns the number read from the file.
    EXPECT_EQ(tree->GetRoot()->GetPageCount(), 2);
    EXPECT_EQ(tree->GetRoot()->GetCount(), 3);  // /Count is read, never trusted

    PdfPage& inherited = *pages[0];
    EXPECT_EQ(BoxText(inherited.GetMediaBox()), "0 0 612 792");
    // The crop box comes from node 3. Bleed, trim and art boxes appear on neither node and fall
    // back to the crop box, not to the larger media box.
    EXPECT_EQ(BoxText(inherited.GetCropBox()), "10 10 600 780");
    EXPECT_EQ(BoxText(inherited.GetBleedBox()), "10 10 600 780");
    EXPECT_EQ(BoxText(inherited.GetTrimBox()), "10 10 600 780");
    EXPECT_EQ(BoxText(inherited.GetArtBox()), "10 10 600 780");
    EXPECT_EQ(inherited.GetRotate(), 90);
    ASSERT_NE(inherited.GetResources(), nullptr);
    EXPECT_THAT(Saved(*inherited.GetResources()->Get_Dictionary(*file_)), HasSubstr("/F1"));
    EXPECT_EQ(inherited.GetParentNode()->GetOwnReference().GetObjectNumber(), 3u);

    PdfPage& own = *pages[1];
    EXPECT_EQ(BoxText(own.GetMediaBox()), "0 0 200 300");
    // Without a /CropBox of its own or on node 2, the page's crop box falls back to its media box,
    // here its own [0 0 200 300] and not the inherited one.
    EXPECT_EQ(BoxText(own.GetCropBox()), "0 0 200 300");
    EXPECT_EQ(BoxText(own.GetTrimBox()), "1 2 3 4");
    // An explicit /Rotate 0 is a value, not an absent entry, so it must win over the 90 on the
    // root.
    EXPECT_EQ(own.GetRotate(), 0);
    EXPECT_THAT(Saved(*own.GetResources()->Get_Dictionary(*file_)), HasSubstr("/F2"));
}

TEST_F(PageTreeTest, RotationIsNormalisedOnce) {
    // A negative angle is raised by 360 one time: -90 becomes 270, but -450 becomes only -90, and
    // 450 is not reduced. On a page, -1 counts as no entry at all: it gives the inherited 180, or
    // 0 when nothing is inherited. Fractions are cut, so 90.7 gives 90, and an indirect value is
    // resolved first: 5 0 R is -90, hence 270.
    const struct {
        const char* node;
        const char* page;
        int32_t rotate;
    } cases[] = {
        {"", "/Rotate -90", 270},   {"", "/Rotate 450", 450},
        {"", "/Rotate -450", -90},  {"", "", 0},
        {"", "/Rotate -1", 0},      {"/Rotate 180", "/Rotate -1", 180},
        {"/Rotate -90", "", 270},   {"", "/Rotate 90.7", 90},
        {"/Rotate 5 0 R", "", 270},
    };
    for (const auto& c : cases) {
        // Object 5 is in the file for each case, though only the last one refers to it; this keeps
        // a single template for the whole table.
        auto tree = Tree({{2, std::string("<< /Type /Pages /Kids [3 0 R] ") + c.node + " >>"},
                          {3, std::string("<< /Type /Page /MediaBox [0 0 1 1] ") + c.page + " >>"},
                          {5, "-90"}});
        EXPECT_EQ(tree->CollectPages().at(0)->GetRotate(), c.rotate) << c.node << " " << c.page;
    }
}

TEST_F(PageTreeTest, IndirectBoxesAreResolved) {
    // Covers three places for a reference: the whole box of a page, the box a node passes down,
    // and a single number inside an array. /CropBox leads through 7 0 R to [8 0 R 5 590 837] and
    // from there through 8 0 R to 2, giving "2 5 590 837".
    auto tree = Tree({{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /MediaBox 6 0 R >>"},
                      {3, "<< /Type /Page /MediaBox 5 0 R /CropBox 7 0 R /ArtBox [0 0 8 8] >>"},
                      {4, "<< /Type /Page >>"},
                      {5, "[0 0 595 842]"},
                      {6, "[0 0 100 200]"},
                      {7, "[8 0 R 5 590 837]"},
                      {8, "2"}});
    std::vector<PdfPage*> pages = tree->CollectPages();
    EXPECT_EQ(BoxText(pages[0]->GetMediaBox()), "0 0 595 842");
    EXPECT_EQ(BoxText(pages[0]->GetCropBox()), "2 5 590 837");
    EXPECT_EQ(BoxText(pages[1]->GetMediaBox()), "0 0 100 200");
}

// Other readers take every kid of a node as a page unless it is a node itself: a page
// without /Type, or with a wrong one, is a page; a kid that is no dictionary keeps its place as
// a page that cannot be loaded.
TEST_F(PageTreeTest, EveryKidIsAPageOrANode) {
    auto tree = Tree({
        {2,
         "<< /Type /Pages /Kids [3 0 R << /Type /Page /MediaBox [0 0 9 9] >> 4 0 R 5 0 R "
         "6 0 R 7 0 R 99 0 R 10 0 R 17] /MediaBox [0 0 50 60] >>"},
        {3, "<< /Type /Page /MediaBox [0 0 1 1] >>"},
        {4, "(not a dictionary)"},
        {5, "<< /Type /Pgae /MediaBox [0 0 5 5] >>"},
        {6, "<< /Type /Page /Kids [8 0 R] >>"},  // a page with kids is a node
        {7, "<< /MediaBox [0 0 7 7] >>"},        // neither type nor kids
        {8, "<< /Type /Page /MediaBox [0 0 2 2] >>"},
        {10, "<< /Type /Annot >>"},
    });
    PDFPageNode& root = *tree->GetRoot();
    // One child for each entry of /Kids, in order, whether or not it could be read. Index 4 is
    // object 6, a node because it has /Kids, although its /Type says /Page.
    ASSERT_EQ(root.GetChildCount(), 9u);
    EXPECT_EQ(root.GetChild(4)->GetKind(), PdfPageTreeElement::kNode);
    const std::vector<PdfPage*> pages = tree->CollectPages();
    // The count matches the number of kids because node 6 contributes exactly one page, object 8,
    // in its own place. That is why index i means the same position in pages, boxes and failures
    // below.
    ASSERT_EQ(pages.size(), 9u);
    EXPECT_EQ(root.GetPageCount(), 9);
    const char* const boxes[] = {"0 0 1 1", "0 0 9 9",   "0 0 50 60", "0 0 5 5",  "0 0 2 2",
                                 "0 0 7 7", "0 0 50 60", "0 0 50 60", "0 0 50 60"};
    // Three kids fail: a string (index 2), an object the file does not have (6) and a bare number
    // (8). The /Annot dictionary at index 7 loads as a page, since being a dictionary is enough,
    // and takes the inherited box.
    const char* const failures[] = {"",
                                    "",
                                    "Page object 4 0 is no dictionary",
                                    "",
                                    "",
                                    "",
                                    "Page object 99 0 is missing",
                                    "",
                                    "Page tree kid is no page object"};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // A page that cannot be loaded still has the size it inherits, to show in its place.
        EXPECT_EQ(BoxText(pages[i]->GetMediaBox()), boxes[i]);
        // The failure is kept as an exception pointer, so it has to be thrown again before its
        // type, code 49 and text can be checked.
        const std::string failure =
            pages[i]->GetLoadFailure() == nullptr
                ? ""
                : ErrorOf<CPages_Tree_Leaf_Exception>(
                      [&] { std::rethrow_exception(pages[i]->GetLoadFailure()); }, 49);
        if (failures[i][0] == '\0') {
            EXPECT_EQ(failure, "");
        } else {
            EXPECT_THAT(failure, HasSubstr(std::string("Message: ") + failures[i] + "\n"));
        }
        EXPECT_EQ(pages[i]->HasDictionary(), failures[i][0] == '\0');
    }
    // The kid written into /Kids has an object of its own now.
    EXPECT_GT(pages[1]->GetOwnReference().GetObjectNumber(), 10u);
}

// A node written again keeps every kid: an unreadable one under its own reference, one that is
// no reference as it was, and a page written into /Kids under the object it was given.
TEST_F(PageTreeTest, ANodeWrittenAgainKeepsKidsThatCannotBeLoaded) {
    auto tree = Tree({
        {2, "<< /Type /Pages /Kids [3 0 R 99 0 R 17 << /Type /Page >> 4 0 R] >>"},
        {3, "<< /Type /Page >>"},
        {4, "<< /Type /Page >>"},
    });
    PDFPageNode& root = *tree->GetRoot();
    ASSERT_EQ(root.GetChildCount(), 5u);
    // Read before RemoveAt(0) below, which moves this kid from index 3 to index 2.
    const uint32_t made = root.GetChild(3)->GetOwnReference().GetObjectNumber();
    // The kid written into /Kids is reason enough to write the node.
    EXPECT_TRUE(root.IsChanged());
    // Taking out object 3 makes the rewritten /Kids differ from the one read by more than the new
    // reference. The page lives on in this variable, since the node gives up ownership.
    std::unique_ptr<PdfPageTreeElement> removed = root.RemoveAt(0);
    tree->Save();
    auto* node = file_->LoadObjByRef(PDFObjectReference(2, 0))->As<PDFObjectDictionary>(*file_);
    ASSERT_NE(node, nullptr);
    // Each remaining kid is written in the form it needs: 99 0 R keeps its reference though
    // nothing is there, 17 stays a number, and the page that stood inside the array is now named
    // by its new object.
    EXPECT_EQ(Entry(*node, "Kids"), "[99 0 R 17 " + std::to_string(made) + " 0 R 4 0 R]");
    // The two kids that cannot be loaded count as pages too: 99 0 R, 17, the new object and 4 0 R
    // make four.
    EXPECT_EQ(Entry(*node, "Count"), "4");
    auto* page = file_->LoadObjByRef(PDFObjectReference(made, 0))->As<PDFObjectDictionary>(*file_);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Entry(*page, "Type"), "/Page");
}

// The two strings are used differently by the tables. For node errors, node is text placed in the
// node's dictionary and page is text for the page's. In AMalformedPageEntryFailsOnlyThatPage, node
// holds a key and page its value, and both go into the page's dictionary.
struct TreeErrorCase {
    const char* what;
    std::string node;
    std::string page;
    int32_t code;
    const char* message;
};

// Unlike a bad entry on a page, a bad entry on a node fails the whole tree, because its value
// would be inherited by the pages below it or decides which kids there are.
TEST_F(PageTreeTest, MalformedNodesFailWithTheirErrors) {
    const TreeErrorCase nodeErrors[] = {
        {"count", "/Count (3)", "", 45, "Message: Count\n"},
        {"media box", "/MediaBox 5", "", 45, "Message: Inheritable MediaBox\n"},
        {"crop box", "/CropBox /A", "", 45, "Message: Inheritable CropBox\n"},
        {"rotate", "/Rotate [90]", "", 45, "Message: Inheritable Rotate\n"},
    };
    for (const auto& c : nodeErrors) {
        const std::string error = TreeError<CPages_Tree_Exception>(
            {{2, "<< /Type /Pages /Kids [3 0 R] " + c.node + " >>"}, {3, "<< /Type /Page >>"}},
            c.code);
        EXPECT_THAT(error, HasSubstr(c.message)) << c.what;
    }
    // These rows bring their own /Kids, so the loop below must not add one as the first loop does;
    // otherwise the "kids" row would have the key twice. The errors are looked for as
    // CDocument_Exception, and the code differs by entry: 45 for Kids, 49 for Resources.
    const TreeErrorCase wrapperErrors[] = {
        {"kids", "/Kids 5", "", 45, "Message: Kids\n"},
        {"node resources", "/Kids [3 0 R] /Resources 5", "", 49,
         "Message: Inheritable Resources\n"},
    };
    for (const auto& c : wrapperErrors) {
        const std::string error = TreeError<CDocument_Exception>(
            {{2, "<< /Type /Pages " + c.node + " >>"}, {3, "<< /Type /Page " + c.page + " >>"}},
            c.code);
        EXPECT_THAT(error, HasSubstr(c.message)) << c.what;
    }
    // With an empty /Kids the root's own /Parent is the one entry that can fail. The text is
    // compared whole, as this error carries no "Message:" part.
    EXPECT_EQ(TreeError<std::runtime_error>({{2, "<< /Type /Pages /Kids [] /Parent 5 >>"}}, 0),
              "Bad object type.");
}

// A malformed entry of one page makes that page one that cannot be loaded, with the entry's
// error; the tree, and the page beside it, load. Written back, the page keeps the entry as read.
TEST_F(PageTreeTest, AMalformedPageEntryFailsOnlyThatPage) {
    // The /MediaBox row names object 7, a string, so the wrong type shows only once the reference
    // has been resolved; the other rows have the bad value in place.
    const TreeErrorCase pageErrors[] = {
        {"page parent", "/Parent", "5", 49, "Message: Page object format error: Parent\n"},
        {"page media box", "/MediaBox", "7 0 R", 49,
         "Message: Page object format error: MediaBox\n"},
        {"page crop box", "/CropBox", "(x)", 49, "Message: Page object format error: CropBox\n"},
        {"page bleed box", "/BleedBox", "1", 49, "Message: Page object format error: BleedBox\n"},
        {"page trim box", "/TrimBox", "1", 49, "Message: Page object format error: TrimBox\n"},
        {"page art box", "/ArtBox", "1", 49, "Message: Page object format error: ArtBox\n"},
        {"page rotate", "/Rotate", "/R", 49, "Message: Page object format error: Rotate\n"},
        {"page user unit", "/UserUnit", "(2)", 49, "Message: Page object format error: UserUnit\n"},
        {"resources, a number", "/Resources", "42", 49,
         "Message: Page object format error: Resources\n"},
        {"resources, a string", "/Resources", "(abc)", 49,
         "Message: Page object format error: Resources\n"},
        {"resources, an array", "/Resources", "[1]", 49,
         "Message: Page object format error: Resources\n"},
        {"resources, a name", "/Resources", "/Foo", 49,
         "Message: Page object format error: Resources\n"},
        {"resources, true", "/Resources", "true", 49,
         "Message: Page object format error: Resources\n"},
        {"annotations", "/Annots", "<<>>", 49, "Message: Page object format error: Annots\n"},
    };
    for (const auto& c : pageErrors) {
        SCOPED_TRACE(c.what);
        // The good /Rotate 90 is added to show that sound entries survive beside the bad one. It
        // is left out when /Rotate is itself the entry under test, since the dictionary would then
        // have the key twice.
        auto tree = Tree({{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /MediaBox [0 0 30 40] >>"},
                          {3, "<< /Type /Page " + c.node + " " + c.page +
                                  (c.node == "/Rotate" ? "" : " /Rotate 90") + " >>"},
                          {4, "<< /Type /Page >>"},
                          {7, "(box)"}});
        const std::vector<PdfPage*> pages = tree->CollectPages();
        ASSERT_EQ(pages.size(), 2u);
        ASSERT_NE(pages[0]->GetLoadFailure(), nullptr);
        const std::string error = ErrorOf<CCore_Exception>(
            [&] { std::rethrow_exception(pages[0]->GetLoadFailure()); }, c.code);
        EXPECT_THAT(error, HasSubstr(c.message));
        EXPECT_EQ(pages[1]->GetLoadFailure(), nullptr);
        std::shared_ptr<PDFObjectDictionary> saved = pages[0]->Save();
        // /Parent is not compared with what was read: ParentLoopsAreHarmless shows that saving
        // puts the reference of the node holding the page there. For the other keys substr(1)
        // drops the slash, as Entry takes names without it, and /MediaBox must come back as "7 0
        // R", not as the string it names.
        if (c.node != "/Parent") {
            EXPECT_EQ(Entry(*saved, c.node.substr(1)), c.page);
        }
        if (c.node != "/Rotate") {
            EXPECT_EQ(Entry(*saved, "Rotate"), "90");
        }
        // A value set anew takes the place of the one that could not be read.
        pages[0]->SetRotate(180);
        // In the /Rotate row this replaces the unreadable /R; in the others it replaces the 90
        // that was read.
        EXPECT_EQ(Entry(*pages[0]->Save(), "Rotate"), "180");
    }
}

TEST_F(PageTreeTest, PagesAreReadOnFirstUseAndInheritFromWhereTheyWereFound) {
    auto tree = Tree({
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Rotate 90 /MediaBox [0 0 10 20] >>"},
        {3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Rotate 180 /MediaBox [0 0 30 40] >>"},
        {4, "<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>"},
        {5, "<< /Type /Page /Parent 3 0 R /CropBox [1 1 5 5] >>"},
        // An indirect box may name anything: this page is read whole at once.
        {6, "<< /Type /Page /Parent 2 0 R /MediaBox 7 0 R >>"},
        {7, "[0 0 50 60]"},
    });
    // The nodes and the page with the indirect box were read; the other pages were not.
    EXPECT_EQ(file_->GetParseCount(), 4u);  // 2, 3, 6 and 7
    std::vector<PdfPage*> pages = tree->CollectPages();
    ASSERT_EQ(pages.size(), 3u);
    // Moved before its first use, the page keeps what it inherited where it was found.
    PDFPageNode& inner = static_cast<PDFPageNode&>(*tree->GetRoot()->GetChild(0));
    std::unique_ptr<PdfPageTreeElement> moved = tree->GetRoot()->RemoveAt(1);
    // SetParentNode loads the page while its parent is still the root, and only then changes the
    // pointer. In the opposite order the page would inherit 180 and [0 0 30 40] from node 3
    // instead of 90 and [0 0 10 20].
    moved->SetParentNode(&inner);
    inner.InsertAt(0, std::move(moved));
    pages = tree->CollectPages();
    EXPECT_EQ(pages[1]->GetRotate(), 90);
    EXPECT_EQ(BoxText(pages[1]->GetMediaBox()), "0 0 10 20");
    // /Contents is kept as a reference and not followed; the file has no object 9, and the page
    // still loads.
    ASSERT_EQ(pages[1]->GetContents()->GetType(), EPOT_Reference);
    EXPECT_EQ(static_cast<const PDFObjectReference*>(pages[1]->GetContents())->GetObjectNumber(),
              9u);
    EXPECT_EQ(pages[0]->GetRotate(), 180);
    EXPECT_EQ(BoxText(pages[0]->GetCropBox()), "1 1 5 5");
    EXPECT_EQ(BoxText(pages[0]->GetMediaBox()), "0 0 30 40");
    EXPECT_EQ(BoxText(pages[2]->GetMediaBox()), "0 0 50 60");
    EXPECT_EQ(pages[2]->GetLoadedParent()->GetObjectNumber(), 2u);
}

// A tree of pages that follow each other in the file is read in a few large reads, not one
// a page, and every page, those across the ends of the reads too, has its own values.
TEST_F(PageTreeTest, PagesFollowingEachOtherAreReadTogether) {
    constexpr uint32_t kPages = 1500;
    std::map<uint32_t, std::string> objects;
    std::string kids;
    for (uint32_t page = 0; page < kPages; ++page) {
        // Numbers start at 3 because 1 is the catalog and 2 the root. Rotation repeats every four
        // pages and the width is 100 plus the index, so page 5 has 90 and 105; a width taken from
        // a neighbour would show.
        const uint32_t number = 3 + page;
        kids += std::to_string(number) + " 0 R ";
        objects.emplace(number, "<< /Type /Page /Parent 2 0 R /Rotate " +
                                    std::to_string(page % 4 * 90) + " /MediaBox [0 0 " +
                                    std::to_string(100 + page) + " 50] >>");
    }
    objects.emplace(
        2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
    objects.emplace(1, "<< /Type /Catalog /Pages 2 0 R >>");
    file_ = LoadObjects(objects);
    // The counter is static and may already hold reads made elsewhere, so only the difference
    // counts. The tree is built here and not through Tree(), so that loading the file falls
    // outside the measured span.
    const uint64_t before = PDFFile::CountOutlineReads();
    PDFPageTree tree(*file_, PDFObjectReference(2, 0));
    // About 90 KB of page dictionaries: a read for the first, then reads of 64 KB.
    EXPECT_LE(PDFFile::CountOutlineReads() - before, 4u);
    const std::vector<PdfPage*> pages = tree.CollectPages();
    ASSERT_EQ(pages.size(), kPages);
    // ASSERT stops at the first wrong page; with EXPECT one slip in the reading could print up to
    // 1500 failures.
    for (uint32_t page = 0; page < kPages; ++page) {
        ASSERT_EQ(pages[page]->GetRotate(), static_cast<int32_t>(page % 4 * 90)) << page;
        ASSERT_EQ(BoxText(pages[page]->GetMediaBox()), "0 0 " + std::to_string(100 + page) + " 50")
            << page;
    }
}

// Leaves kept in object streams, several streams of them: the tree reads each stream once, and
// every page, read afterwards in any order, has its own values.
TEST_F(PageTreeTest, PagesInObjectStreamsHaveTheirOwnValues) {
    // The numbering follows from these: streams are objects 10 to 12, pages are 100 to 699, and
    // the cross-reference stream is 700.
    constexpr uint32_t kStreams = 3;
    constexpr uint32_t kEach = 200;
    constexpr uint32_t kFirstPage = 100;
    using Testing::PdfBuilder;
    PdfBuilder pdf;
    std::string rows;
    // Adds one row of the cross-reference stream, six bytes with widths 1, 3 and 2, which must
    // match /W [1 3 2] below. Type 1 means a byte offset and a generation; type 2 means the number
    // of an object stream and an index in it.
    auto row = [&rows](uint64_t type, uint64_t field2, uint64_t field3) {
        rows += PdfBuilder::Row({{type, 1}, {field2, 3}, {field3, 2}});
    };
    std::string kids;
    for (uint32_t page = 0; page < kStreams * kEach; ++page) {
        kids += std::to_string(kFirstPage + page) + " 0 R ";
    }
    // Rows must be added in the order /Index lists the objects: 1 and 2, then the streams, then
    // the pages, then the cross-reference stream itself. A row out of order would give its place
    // to another object.
    row(1, static_cast<uint64_t>(pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")), 0);
    row(1,
        static_cast<uint64_t>(pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                                std::to_string(kStreams * kEach) + " >>")),
        0);
    for (uint32_t s = 0; s < kStreams; ++s) {
        std::vector<std::pair<uint32_t, std::string>> pages;
        for (uint32_t i = 0; i < kEach; ++i) {
            const uint32_t page = s * kEach + i;
            pages.emplace_back(kFirstPage + page, "<< /Type /Page /Parent 2 0 R /Rotate " +
                                                      std::to_string(page % 4 * 90) +
                                                      " /MediaBox [0 0 " +
                                                      std::to_string(1000 + page) + " 50] >>");
        }
        size_t first = 0;
        // Sets first, the offset of the first object in the stream's data, which the /First entry
        // below needs; so it has to run before the dictionary text is put together.
        const std::string data = PdfBuilder::ObjectStreamData(pages, first);
        row(1,
            static_cast<uint64_t>(
                pdf.Object(10 + s, PdfBuilder::Stream("/Type /ObjStm /N " + std::to_string(kEach) +
                                                          " /First " + std::to_string(first),
                                                      data))),
            0);
    }
    for (uint32_t page = 0; page < kStreams * kEach; ++page) {
        // Page 450, for example, is object 550 and lies in stream 10 + 450 / 200 = 12 at index 450
        // % 200 = 50.
        row(2, 10 + page / kEach, page % kEach);
    }
    // The offset is taken before the object is written, because the stream's own data must already
    // contain the row that says where it starts.
    const int64_t xref = pdf.Offset();
    row(1, static_cast<uint64_t>(xref), 0);
    // Taking the number right after the last page lets one /Index range, 100 with 601 entries,
    // cover the pages and this stream together. /Size is one more than the highest number, 701.
    const uint32_t xrefNumber = kFirstPage + kStreams * kEach;
    pdf.Object(xrefNumber,
               PdfBuilder::Stream("/Type /XRef /Size " + std::to_string(xrefNumber + 1) +
                                      " /W [1 3 2] /Index [1 2 10 " + std::to_string(kStreams) +
                                      " " + std::to_string(kFirstPage) + " " +
                                      std::to_string(kStreams * kEach + 1) + "] /Root 1 0 R",
                                  rows));
    file_ = std::make_unique<PDFFile>();
    file_->Load(scratch_.Write("streams.pdf", pdf.Finish(xref)));
    PDFPageTree tree(*file_, PDFObjectReference(2, 0));
    // Checked before any page value is read: building the tree has looked into each stream exactly
    // one time, though each holds 200 kids.
    EXPECT_EQ(file_->GetObjectStreamDecodeCount(), kStreams);
    const std::vector<PdfPage*> pages = tree.CollectPages();
    ASSERT_EQ(pages.size(), kStreams * kEach);
    // From the last page back to the first, against the order the tree read them in.
    for (uint32_t page = kStreams * kEach; page-- > 0;) {
        ASSERT_EQ(pages[page]->GetRotate(), static_cast<int32_t>(page % 4 * 90)) << page;
        ASSERT_EQ(BoxText(pages[page]->GetMediaBox()), "0 0 " + std::to_string(1000 + page) + " 50")
            << page;
    }
    // Each stream once for the tree, and at most once more for the pages read after it.
    EXPECT_LE(file_->GetObjectStreamDecodeCount(), 2 * kStreams);
    // Each page keeps its own values: none of their objects stays in the store beside them.
    for (uint32_t page = 0; page < kStreams * kEach; ++page) {
        ASSERT_EQ(file_->GetObjectStore()->Find(kFirstPage + page), nullptr) << page;
    }
}

// A page read on first use takes its entries from its object and leaves no copy of the object
// in the store; a page whose object is in memory already (read by another, or changed) takes
// it from there, and what the store handed out stays valid.
TEST_F(PageTreeTest, PagesReadOnFirstUseLeaveNoCopyOfTheirObjectInTheStore) {
    auto tree = Tree({
        {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /Rotate 90 >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 20] /Resources << /Font << /F1 7 "
         "0 R >> >> /Contents [8 0 R 9 0 R] /Annots [10 0 R] /StructParents 4 >>"},
        {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 30 40] >>"},
        {5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 60] >>"},
    });
    // Puts object 4 in the store after the tree was built and before the page's first use; the
    // pointer is compared further down.
    PDFObject* held = file_->LoadObjByRef(PDFObjectReference(4, 0));
    auto changed = std::make_shared<PDFObjectDictionary>();
    changed->SetObject("Type", std::make_unique<PDFObjectName>("Page"));
    changed->SetObject("MediaBox", Testing::Arr({Testing::Int(0), Testing::Int(0), Testing::Int(70),
                                                 Testing::Int(80)}));
    // Object 5 now differs between file and memory: [0 0 50 60] in the bytes, [0 0 70 80] in the
    // store. The page's box tells which of the two was used.
    file_->SetObject(changed, 5, 0);

    const std::vector<PdfPage*> pages = tree->CollectPages();
    ASSERT_EQ(pages.size(), 3u);
    PdfPage& first = *pages[0];
    EXPECT_EQ(BoxText(first.GetMediaBox()), "0 0 10 20");
    EXPECT_EQ(first.GetRotate(), 90);
    const std::shared_ptr<PDFObjectDictionary> saved = first.Save();
    EXPECT_THAT(Entry(*saved, "Resources"), HasSubstr("/F1 7 0 R"));
    EXPECT_EQ(Entry(*saved, "Contents"), "[8 0 R 9 0 R]");
    EXPECT_NE(first.GetAnnotations(), nullptr);
    EXPECT_EQ(Entry(*saved, "StructParents"), "4");
    // Must stay ahead of WriteBack below, which puts the page's dictionary back as object 3. Up to
    // here getters and Save have run, and none of them stored the object.
    EXPECT_EQ(file_->GetObjectStore()->Find(3), nullptr);

    EXPECT_EQ(BoxText(pages[1]->GetMediaBox()), "0 0 30 40");
    // The same pointer as before shows that reading the page neither replaced nor dropped the
    // stored object, so whoever holds it can go on using it.
    EXPECT_EQ(file_->LoadObjByRef(PDFObjectReference(4, 0)), held);
    EXPECT_EQ(BoxText(pages[2]->GetMediaBox()), "0 0 70 80");

    // Written back, the page read without the store is whole.
    first.WriteBack();
    auto* written =
        static_cast<PDFObjectDictionary*>(file_->LoadObjByRef(PDFObjectReference(3, 0)));
    ASSERT_EQ(written->GetType(), EPOT_Dictionary);
    EXPECT_EQ(Entry(*written, "Contents"), "[8 0 R 9 0 R]");
    EXPECT_EQ(Entry(*written, "StructParents"), "4");
}

// A page already in memory, changed or only read, is what the tree takes, never the bytes of
// the file.
TEST_F(PageTreeTest, PagesInMemoryAreTakenAsTheyStandThere) {
    auto tree = Tree({{2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] >>"},
                      {3, "<< /Type /Page /MediaBox [0 0 10 10] >>"},
                      {4, "<< /Type /Page /MediaBox [0 0 20 20] >>"},
                      {5, "<< /Type /Page /MediaBox [0 0 30 30] >>"}});
    // One outline serves all the calls, as it does during a load. ReadOutline returns true just
    // for object 3, which is still only in the file; for an object in memory it returns false, and
    // the caller has to take the object itself.
    DictionaryOutline outline;
    EXPECT_TRUE(file_->ReadOutline(PDFObjectReference(3, 0), outline));
    ASSERT_NE(file_->LoadObjByRef(PDFObjectReference(4, 0)), nullptr);
    EXPECT_FALSE(file_->ReadOutline(PDFObjectReference(4, 0), outline));
    auto changed = std::make_shared<PDFObjectDictionary>();
    changed->SetObject("Type", std::make_unique<PDFObjectName>("Annot"));
    file_->SetObject(changed, 5, 0);
    EXPECT_FALSE(file_->ReadOutline(PDFObjectReference(5, 0), outline));
    // Adding /Kids makes a node of the same dictionary, although its /Type still says /Annot. Its
    // array is empty, so the rebuilt tree has two pages, 3 and 4, beside this node.
    changed->SetObject("Kids", std::make_unique<PDFObjectArray>());
    file_->SetObject(changed, 5, 0);
    EXPECT_FALSE(file_->ReadOutline(PDFObjectReference(5, 0), outline));
    // Built again, the tree takes the page that is a node now for one.
    PDFPageTree again(*file_, PDFObjectReference(2, 0));
    const std::vector<PdfPage*> pages = again.CollectPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(BoxText(pages[1]->GetMediaBox()), "0 0 20 20");
    EXPECT_EQ(again.GetRoot()->GetChild(2)->GetKind(), PdfPageTreeElement::kNode);
}

// A kid of unknown kind becomes a page, but the root has no such fallback: an array, a missing
// object and a lone page are all refused.
TEST_F(PageTreeTest, TheRootMustBeANode) {
    EXPECT_THAT(TreeError<CPages_Tree_Exception>({{2, "[1 2]"}}, 45),
                HasSubstr("Message: Missing page tree node\n"));
    // This one is passed on as the bare message.
    EXPECT_EQ(TreeError<CPages_Tree_Exception>({{2, "<< /Type /Page >>"}}, 45),
              "Page tree node type isn't Node");
    EXPECT_THAT(TreeError<CPages_Tree_Exception>({}, 45),
                HasSubstr("Message: Missing page tree node\n"));
}

TEST_F(PageTreeTest, KidsThatLeadBackIntoTheTreeStopTheLoad) {
    // The first two lead back to a node still being loaded. The third has no loop, yet node 5 is
    // met a second time, and that is enough to stop: each node may have one place in the tree.
    const std::map<uint32_t, std::string> cycles[] = {
        {{2, "<< /Type /Pages /Kids [2 0 R] >>"}},
        {{2, "<< /Type /Pages /Kids [3 0 R] >>"},
         {3, "<< /Type /Pages /Kids [4 0 R 2 0 R] >>"},
         {4, "<< /Type /Page >>"}},
        // One node under two parents.
        {{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>"},
         {3, "<< /Type /Pages /Kids [5 0 R] >>"},
         {4, "<< /Type /Pages /Kids [5 0 R] >>"},
         {5, "<< /Type /Pages /Kids [] >>"}},
    };
    for (const auto& objects : cycles) {
        EXPECT_THAT(TreeError<CPages_Tree_Exception>(objects, 45), HasSubstr("Message: Kids\n"));
    }
    // Forty levels of nodes whose kids name the next level twice would mean 2^40 visits.
    std::map<uint32_t, std::string> doubling;
    // Objects 2 to 41 each name the next one twice, ending at page 42. The load must stop at the
    // first node it meets again, after about forty nodes; a check on depth alone would not help,
    // as forty levels are far fewer than the 300 below.
    for (uint32_t level = 0; level < 40; ++level) {
        const std::string next = std::to_string(level + 3) + " 0 R";
        doubling[level + 2] = "<< /Type /Pages /Kids [" + next + " " + next + "] >>";
    }
    doubling[42] = "<< /Type /Page >>";
    EXPECT_THAT(TreeError<CPages_Tree_Exception>(doubling, 45), HasSubstr("Message: Kids\n"));
    // A tree too deep to be real.
    std::map<uint32_t, std::string> chain;
    // All 300 nodes are different, so the set of nodes seen has nothing to object to and the depth
    // is what ends the load.
    for (uint32_t level = 0; level < 300; ++level) {
        chain[level + 2] = "<< /Type /Pages /Kids [" + std::to_string(level + 3) + " 0 R] >>";
    }
    EXPECT_THAT(TreeError<CPages_Tree_Exception>(chain, 45), HasSubstr("Message: Kids\n"));
}

TEST_F(PageTreeTest, ParentLoopsAreHarmless) {
    // /Parent is kept, never followed.
    auto tree = Tree({{2, "<< /Type /Pages /Kids [3 0 R] /Parent 3 0 R >>"},
                      {3, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 5 5] >>"}});
    ASSERT_EQ(tree->CollectPages().size(), 1u);
    PdfPage& page = *tree->CollectPages()[0];
    // The reference read from the file stays available as 3 0 R, while Save writes 2 0 R, the node
    // that really holds the page.
    EXPECT_EQ(page.GetLoadedParent()->GetObjectNumber(), 3u);
    EXPECT_EQ(Entry(*page.Save(), "Parent"), "2 0 R");
}

TEST_F(PageTreeTest, InsertionPositions) {
    auto tree = Tree({{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>"},
                      {3, "<< /Type /Page /MediaBox [0 0 3 3] >>"},
                      {4, "<< /Type /Page /MediaBox [0 0 4 4] >>"},
                      {10, "<< /Type /Page /MediaBox [0 0 10 10] >>"}});
    PDFPageNode& root = *tree->GetRoot();
    // Each call makes a new element for the same object, with the root as its parent but not yet
    // among the root's children. Several elements may share one object number, which is why
    // order() can show 10 more than once.
    const auto fresh = [&](uint32_t number) {
        return PdfPageTreeElement::Create(*file_, Testing::Ref(number).get(), &root);
    };
    const auto order = [&] {
        std::string numbers;
        for (size_t i = 0; i < root.GetChildCount(); ++i) {
            numbers += std::to_string(root.GetChild(i)->GetOwnReference().GetObjectNumber());
            numbers += " ";
        }
        return numbers;
    };
    EXPECT_FALSE(root.IsChanged());
    // InsertAt(i) places the element after child i, so -1 means the front and 0 the second place.
    // An index at or past the last child appends.
    root.InsertAt(-1, fresh(10));
    EXPECT_EQ(order(), "10 3 4 ");
    EXPECT_TRUE(root.IsChanged());
    root.InsertAt(0, fresh(10));
    EXPECT_EQ(order(), "10 10 3 4 ");
    root.InsertAt(3, fresh(10));  // at the last child: appended
    root.InsertAt(99, fresh(10));
    EXPECT_EQ(order(), "10 10 3 4 10 10 ");
    // InsertPage places the new element after the given child: child 2 is object 3, so the new 10
    // lands between 3 and 4.
    root.InsertPage(root.GetChild(2), fresh(10));
    EXPECT_EQ(order(), "10 10 3 10 4 10 10 ");
    root.InsertPage(nullptr, fresh(10));
    // Two pages from the file and six insertions so far.
    EXPECT_EQ(root.GetPageCount(), 8);

    // Its parent pointer already names the root, yet both calls below must fail: membership is
    // decided by the list of children and not by that pointer.
    auto stranger = fresh(10);
    try {
        root.InsertPage(stranger.get(), fresh(10));
        ADD_FAILURE() << "inserted after a stranger";
    } catch (const CPages_Tree_Element_Exception& e) {
        EXPECT_EQ(e.GetCode(), 48);
        EXPECT_THAT(e.what(), HasSubstr("Message: PDFPageNode::Insert_Page\n"));
    }
    try {
        root.RemovePage(stranger.get());
        ADD_FAILURE() << "removed a stranger";
    } catch (const CPages_Tree_Element_Exception& e) {
        EXPECT_EQ(e.GetCode(), 48);
        EXPECT_THAT(e.what(), HasSubstr("Message: Cannot find page for deleting\n"));
    }
    // An index out of range gives null and no exception, unlike RemovePage with a stranger. 8 is
    // one past the last of the eight children, so the refused insertion has left nothing behind
    // either.
    EXPECT_EQ(root.RemoveAt(-1), nullptr);
    EXPECT_EQ(root.RemoveAt(8), nullptr);
}

TEST_F(PageTreeTest, RemovingTheLastPageOfANodeRemovesTheNode) {
    auto tree = Tree({{2,
                       "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /Foo (kept) "
                       "/MediaBox [0 0 612 792] >>"},
                      {3, "<< /Type /Pages /Parent 2 0 R /Kids 6 0 R /Count 1 >>"},
                      {4, "<< /Type /Page /Parent 3 0 R >>"},
                      {5, "<< /Type /Page /Parent 2 0 R >>"},
                      {6, "[4 0 R]"}});
    PDFPageNode& root = *tree->GetRoot();
    auto* inner = static_cast<PDFPageNode*>(root.GetChild(0));
    PdfPage* page = tree->CollectPages()[0];
    // Ownership passes to the caller, so the page outlives its place in the tree. Node 3 had no
    // other kid and leaves the root in the same step.
    std::unique_ptr<PdfPageTreeElement> removed = page->RemoveFromParent();
    ASSERT_EQ(removed.get(), page);
    EXPECT_EQ(root.GetChildCount(), 1u);         // the emptied node went too
    EXPECT_EQ(removed->GetParentNode(), inner);  // and stays valid
    // The change is recorded on the root, whose /Kids has to be rewritten, and not on the emptied
    // node, which is no longer part of the tree.
    EXPECT_FALSE(inner->IsChanged());
    EXPECT_TRUE(root.IsChanged());

    tree->Save();
    // The dictionary is updated and not built anew: /Count and /Kids follow the tree, entries such
    // as /Foo stay, and no /Parent is made up for the root.
    PDFObjectDictionary* saved = GetDictionary(*file_, 2);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Entry(*saved, "Count"), "1");
    EXPECT_EQ(Entry(*saved, "Kids"), "[5 0 R]");
    EXPECT_EQ(Entry(*saved, "Type"), "/Pages");
    EXPECT_EQ(Entry(*saved, "Foo"), "(kept)");
    EXPECT_EQ(Entry(*saved, "MediaBox"), "[0 0 612 792]");
    EXPECT_EQ(Entry(*saved, "Parent"), "(none)");

    // The root emptied in turn stays in place.
    tree->CollectPages()[0]->RemoveFromParent();
    // Only a node with a parent is removed when it runs empty; the tree needs its root, which is
    // saved with /Count 0.
    EXPECT_EQ(root.GetChildCount(), 0u);
    tree->Save();
    EXPECT_EQ(Entry(*GetDictionary(*file_, 2), "Count"), "0");
}

TEST_F(PageTreeTest, SavingRewritesAnIndirectKidsArrayInPlace) {
    auto tree = Tree({{2, "<< /Type /Pages /Kids 6 0 R /Count 1 >>"},
                      {4, "<< /Type /Page /Parent 2 0 R >>"},
                      {5, "<< /Type /Page /Parent 2 0 R >>"},
                      {6, "[4 0 R]"}});
    PDFPageNode& root = *tree->GetRoot();
    // Index 0 means after page 4, hence [4 0 R 5 0 R] below.
    root.InsertAt(0, PdfPageTreeElement::Create(*file_, Testing::Ref(5).get(), &root));
    tree->Save();
    // The new list goes into object 6, and the node goes on naming it by reference; a direct array
    // in the node would leave object 6 with the old list.
    EXPECT_EQ(Saved(*Get(*file_, 6)), "[4 0 R 5 0 R]");
    PDFObjectDictionary* saved = GetDictionary(*file_, 2);
    EXPECT_EQ(Entry(*saved, "Kids"), "6 0 R");
    EXPECT_EQ(Entry(*saved, "Count"), "2");
    // Saving again gives the same result.
    tree->Save();
    EXPECT_EQ(Saved(*Get(*file_, 6)), "[4 0 R 5 0 R]");
}

TEST_F(PageTreeTest, UnchangedNodesAreNotWritten) {
    auto tree = Tree({{2, "<< /Type /Pages /Kids [3 0 R] /Count 7 >>"},
                      {3, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"},
                      {4, "<< /Type /Page >>"},
                      {5, "<< /Type /Page >>"}});
    auto* inner = static_cast<PDFPageNode*>(tree->GetRoot()->GetChild(0));
    tree->Save();
    // The /Count of 7 does not fit the single page, but a node nobody changed is left as it was
    // read.
    EXPECT_EQ(Entry(*GetDictionary(*file_, 2), "Count"), "7");
    // Only the inner node gains a kid, yet the root must be written too: its /Count covers all
    // pages below it, so 7 becomes 2.
    inner->InsertAt(0, PdfPageTreeElement::Create(*file_, Testing::Ref(5).get(), inner));
    tree->Save();
    EXPECT_EQ(Entry(*GetDictionary(*file_, 2), "Count"), "2");
    EXPECT_EQ(Entry(*GetDictionary(*file_, 3), "Kids"), "[4 0 R 5 0 R]");
}

TEST_F(PageTreeTest, AChangedNodeWithoutKidsCannotBeSaved) {
    auto tree = Tree({{2, "<< /Type /Pages /Kids [3 0 R] >>"},
                      {3, "<< /Type /Pages /Count 0 /Kids 9 0 R >>"},
                      {4, "<< /Type /Page >>"},
                      {9, "null"}});
    auto* inner = static_cast<PDFPageNode*>(tree->GetRoot()->GetChild(0));
    // /Kids leads to a null object here, which counts as a node without children and not as a
    // malformed entry.
    EXPECT_EQ(inner->GetChildCount(), 0u);
    auto noKids = Tree({{2, "<< /Type /Pages /Kids [3 0 R] >>"},
                        {3, "<< /Type /Pages /Count 0 >>"},
                        {4, "<< /Type /Page >>"}});
    auto* bare = static_cast<PDFPageNode*>(noKids->GetRoot()->GetChild(0));
    // The insertion itself succeeds; the error comes at Save, because the node's dictionary has no
    // /Kids entry to write the list into.
    bare->InsertAt(0, PdfPageTreeElement::Create(*file_, Testing::Ref(4).get(), bare));
    try {
        noKids->Save();
        ADD_FAILURE() << "saved";
    } catch (const CPages_Tree_Element_Exception& e) {
        EXPECT_EQ(e.GetCode(), 48);
        EXPECT_THAT(e.what(), HasSubstr("Message: No or wrong kids\n"));
    }
}

TEST_F(PageTreeTest, PageDictionariesAreWrittenWhole) {
    auto tree = Tree({{2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Resources 8 0 R >>"},
                      {3,
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /UserUnit 2 "
                       "/Annots [9 0 R] /Contents [10 0 R 11 0 R] /Foo /Bar >>"},
                      {4, "<< /Type /Page /MediaBox [0 0 10 20] /UserUnit 1 /Annots 12 0 R >>"},
                      {8, "<< /ProcSet [/PDF] >>"},
                      {12, "[]"}});
    std::vector<PdfPage*> pages = tree->CollectPages();
    std::shared_ptr<PDFObjectDictionary> first = pages[0]->Save();
    // Saving writes effective values: all five boxes appear though only /MediaBox was read,
    // /Rotate gets its default 0, and the /Resources inherited from the root are written out in
    // place. Unknown entries such as /Foo are carried over.
    EXPECT_EQ(Saved(*first),
              "<</Annots 13 0 R/ArtBox[0.0 0.0 612.0 792.0]/BleedBox[0.0 0.0 612.0 792.0]"
              "/Contents[10 0 R 11 0 R]/CropBox[0.0 0.0 612.0 792.0]/Foo/Bar"
              "/MediaBox[0.0 0.0 612.0 792.0]/Parent 2 0 R/Resources<</ProcSet[/PDF]>>"
              "/Rotate 0/TrimBox[0.0 0.0 612.0 792.0]/Type/Page/UserUnit 2.0>>");
    // 13 is the first number after the highest one in the file, 12.
    EXPECT_EQ(Saved(*Get(*file_, 13)), "[9 0 R]");  // the direct /Annots became indirect

    PdfPage& second = *pages[1];
    std::shared_ptr<PDFObjectDictionary> saved = second.Save();
    // This page had no /Parent when read, and Save adds none, while the first page, which had one,
    // gets it written.
    EXPECT_EQ(Entry(*saved, "Parent"), "(none)");
    // 1 is the default unit and is left out; the 2 on the first page is written. /Annots was
    // already a reference, so it stays 12 0 R and needs no new object.
    EXPECT_EQ(Entry(*saved, "UserUnit"), "(none)");
    EXPECT_EQ(Entry(*saved, "Annots"), "12 0 R");
    second.SetRotate(90);
    // WriteBack puts the page's dictionary into the file, so the new angle can be read back there
    // as object 4.
    second.WriteBack();
    EXPECT_EQ(Entry(*GetDictionary(*file_, 4), "Rotate"), "90");
}

}  // namespace
}  // namespace Core
