/*
 * Tests a page through its life: its sizes, loading and unloading, writing back, and what it keeps
 * in memory. The documents are built from small object tables, in which a test replaces the
 * entries it cares about before opening them. Costs are checked by counting instead of timing:
 * parsed objects, pages that hold used state, and heap bytes. Many tests reach the page through
 * Find, which leaves it unloaded, and call Load themselves to control when reading happens.
 */
#include "engine/document/model/page.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <string>

#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/page/resources/page_resources.h"
#include "engine/render/colour/resource.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Testing::TwoPageObjects;

// Pixels for one point at 96 per inch, about 1.33334; 0.013889 is 1/72 rounded, and the rounding
// is kept so that the expected sizes agree with the page's own.
const float kPerUnit = static_cast<float>(0.013889) * 96.0f;

class PageTest : public Testing::DocumentTest {
protected:
    // A one-page document whose page has the given entries.
    std::unique_ptr<Testing::TestDocument> OnePage(const std::string& entries) {
        // Kids and Count must change together, so that the page tree holds object 3 and nothing
        // else.
        auto objects = TwoPageObjects();
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
        objects[3] = "<< /Type /Page /Parent 2 0 R " + entries + " >>";
        return Open(objects);
    }
};

// A quarter turn in either direction swaps width and height, a half turn does not, and a crop box
// takes the place of the media box: [10 10 110 60] gives 100 by 50.
TEST_F(PageTest, SizesFollowTheCropBoxRotationAndUserUnit) {
    struct Case {
        const char* entries;
        Math::Size size;  // in points, before the pixel factor
        // Not scaled by the user unit: the last case expects the same 70.5556 by 35.2778 as the
        // first.
        Math::Size millimetres;
        float unit;
    } cases[] = {
        {"/MediaBox [0 0 200 100]", {200, 100}, {70.5556f, 35.2778f}, 1},
        {"/MediaBox [0 0 200 100] /CropBox [10 10 110 60]", {100, 50}, {35.2778f, 17.6389f}, 1},
        {"/MediaBox [0 0 200 100] /Rotate 90", {100, 200}, {35.2778f, 70.5556f}, 1},
        {"/MediaBox [0 0 200 100] /Rotate 180", {200, 100}, {70.5556f, 35.2778f}, 1},
        {"/MediaBox [0 0 200 100] /Rotate -90", {100, 200}, {35.2778f, 70.5556f}, 1},
        {"/MediaBox [0 0 200 100] /UserUnit 2", {200, 100}, {70.5556f, 35.2778f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        auto document = OnePage(c.entries);
        Page& page = *document->GetPage(0);
        // With a user unit of 2, a width of 200 becomes 200 * 1.33334 * 2, about 533.34 pixels.
        EXPECT_FLOAT_EQ(page.GetSize().width, c.size.width * kPerUnit * c.unit);
        EXPECT_FLOAT_EQ(page.GetSize().height, c.size.height * kPerUnit * c.unit);
        EXPECT_NEAR(page.GetSizeMm().width, c.millimetres.width, 0.001);
        EXPECT_NEAR(page.GetSizeMm().height, c.millimetres.height, 0.001);
        EXPECT_FLOAT_EQ(page.GetPixelsPerUnit().width, kPerUnit * c.unit);
        EXPECT_NEAR(page.GetInchesPerUnit(), 0.013889 * c.unit, 1e-7);
        // The factor for one unit does follow the user unit, 0.70556 in the last case, unlike the
        // size in millimetres above.
        EXPECT_NEAR(page.GetMillimetresPerUnit(), 0.35278 * c.unit, 1e-6);
        // The pixel size keeps the box's own orientation only when asked to.
        const Math::Size turned = page.GetPixelSize(false);
        const Math::Size kept = page.GetPixelSize(true);
        EXPECT_FLOAT_EQ(turned.width, page.GetSize().width);
        EXPECT_FLOAT_EQ(kept.width, page.GetSize().height);
    }
}

TEST_F(PageTest, AnEmptyCropBoxBecomesLetterSizeInThePageObject) {
    auto document = OnePage("/MediaBox [0 0 0 0]");
    Page& page = *document->GetPage(0);
    const Math::Rectangle box = page.GetCropBox();
    EXPECT_FLOAT_EQ(box.Width(), 612.0f);
    EXPECT_FLOAT_EQ(box.Height(), 792.0f);
    // Asked of the page object too: the replacement box is stored there, not just returned by the
    // page.
    EXPECT_FLOAT_EQ(page.GetPdfPage()->GetCropBox().Height(), 792.0f);
}

TEST_F(PageTest, LoadingAndUnloadingMoveTheLoadState) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    Page* page = document->GetPageRepository().Find(0);
    page->Unload(true);
    EXPECT_EQ(page->GetLoadState(), Page::NotLoaded);
    // Unloading a page that is not loaded changes nothing.
    page->Unload(true);
    EXPECT_EQ(page->GetLoadState(), Page::NotLoaded);
    EXPECT_EQ(document->GetPageRepository().GetLoadedPage(0), page);
    EXPECT_TRUE(page->IsLoaded());
    // WasLoadedOnce outlives the unload below, while IsLoaded does not.
    EXPECT_TRUE(page->WasLoadedOnce());
    page->Unload(false);
    EXPECT_FALSE(page->IsLoaded());
    EXPECT_TRUE(page->WasLoadedOnce());
    // The document has one page, so index 1 is already past the end; such an index gives null
    // instead of an exception.
    EXPECT_EQ(document->GetPageRepository().GetLoadedPage(1), nullptr);
    EXPECT_EQ(document->GetPageRepository().GetPage(-1), nullptr);
}

// Unloaded, a page of the file keeps its fonts in use and named, but no copy of its Resources
// dictionary; loaded again, it reads it again and draws the same content.
TEST_F(PageTest, AnUnloadedPageKeepsItsFontsNamedButNoCopyOfItsResources) {
    auto objects = TwoPageObjects();
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[3] =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 5 0 R /Resources << "
        "/Font << /F1 7 0 R >> /XObject << /Fm1 6 0 R >> /ProcSet [/PDF /Text] >> >>";
    // The stream uses both resources, the font for a text and the form through Do, which makes the
    // two elements expected below.
    objects[5] = Testing::PdfBuilder::Stream("", "BT /F1 12 Tf (one) Tj ET /Fm1 Do");
    objects[6] = Testing::PdfBuilder::Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]",
                                             "0 0 5 5 re f");
    objects[7] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    auto document = Open(objects);
    Page& page = *document->GetPageRepository().GetLoadedPage(0);
    const size_t elements = page.GetContent().size();
    // An assertion that ends the test, since the counts after the reload are compared with this
    // one.
    ASSERT_EQ(elements, 2u);
    EXPECT_EQ(page.GetResources().GetTable(Resource::kXObject).count("Fm1"), 1u);
    EXPECT_EQ(page.GetResources().GetTable(Resource::kFont).count("F1"), 1u);
    EXPECT_TRUE(page.GetResources().Names("Fm1", Resource::kXObject));

    page.Unload(false);
    // The form's name came from the page's copy of the dictionary and goes with it; the font's
    // entry in the next check stays.
    EXPECT_FALSE(page.GetResources().Names("Fm1", Resource::kXObject));
    EXPECT_EQ(page.GetResources().GetTable(Resource::kFont).count("F1"), 1u);

    // The dictionary has to be read again before the content, or Fm1 would lead nowhere and the
    // element count would drop.
    page.Load();
    EXPECT_EQ(page.GetContent().size(), elements);
    EXPECT_EQ(page.GetResources().GetTable(Resource::kXObject).count("Fm1"), 1u);
    EXPECT_TRUE(page.GetResources().Names("Fm1", Resource::kXObject));
    EXPECT_EQ(page.GetResources().GetTable(Resource::kFont).count("F1"), 1u);
}

TEST_F(PageTest, EveryLoadIsReportedToTheHeaderAndFooterManager) {
    // Counts the reports by overriding the hook; the inherited constructors let it be made from
    // the document.
    class CountingManager : public CoreColontitleMng {
    public:
        using CoreColontitleMng::CoreColontitleMng;
        void OnPageLoaded(Page&) override { ++loads; }
        int loads = 0;
    };
    auto document = OnePage("/MediaBox [0 0 200 100]");
    auto manager = std::make_unique<CountingManager>(*document);
    // Taken before the move below: the document then owns the manager, and the reference stays
    // valid as long as the document lives.
    CountingManager& counting = *manager;
    document->SetColontitleManager(std::move(manager));
    Page& page = *document->GetPageRepository().Find(0);
    page.Unload(true);
    page.Load();
    page.Load();
    // The second Load finds the page loaded and reports nothing, so two calls give a count of 1.
    EXPECT_EQ(counting.loads, 1);
}

TEST_F(PageTest, OnlyAModifiedPageIsWrittenBack) {
    auto document = OnePage("/MediaBox [0 0 200 100] /Contents 5 0 R");
    Page& page = *document->GetPageRepository().Find(0);
    PDFFile& file = document->GetFile();
    // Kept as a pointer: getting the same one after the save shows that the object was not
    // replaced.
    const PDFObject* before = file.LoadObjByRef(PDFObjectReference(3, 0));
    page.SaveContent();
    EXPECT_EQ(file.LoadObjByRef(PDFObjectReference(3, 0)), before);
    // Changed before the first Load, to show that attributes can be saved without touching the
    // content.
    page.SetRotate(270);
    page.SetModified(true);
    page.SaveContent();
    // The save clears the mark, so the next one has to be set again further down.
    EXPECT_FALSE(page.IsModified());
    const auto* written = file.LoadObjByRef(PDFObjectReference(3, 0))->AsDictionary(file);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->GetObject("Rotate")->AsInt(file)->GetInteger(), 270);
    // Never loaded, the page has no elements: its content stream stays as it is.
    ASSERT_NE(written->GetObject("Contents"), nullptr);
    EXPECT_EQ(written->GetObject("Contents")->AsReference()->GetObjectNumber(), 5u);
    // Loaded, the content is written anew from the page's elements.
    page.Load();
    page.SetRotate(90);
    page.SetModified(true);
    page.SaveContent();
    // Looked up again, because the save may have put a new object in place of the one that written
    // points to.
    written = file.LoadObjByRef(PDFObjectReference(3, 0))->AsDictionary(file);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->GetObject("Rotate")->AsInt(file)->GetInteger(), 90);
    ASSERT_NE(written->GetObject("Contents"), nullptr);
    // A number other than 5 means that the content went into another stream object.
    EXPECT_NE(written->GetObject("Contents")->AsReference()->GetObjectNumber(), 5u);
}

TEST_F(PageTest, AHeaderAndFooterPageHasNoPageObjectAndIsBornLoaded) {
    auto document = OnePage("/MediaBox [0 0 200 100]");
    // Serves just as an address to recognise the page by; the value is not looked at.
    const int item = 0;
    std::unique_ptr<ColontitlePage> page = document->CreateColontitlePage(&item);
    EXPECT_EQ(page->GetItem(), &item);
    EXPECT_EQ(page->GetPdfPage(), nullptr);
    EXPECT_TRUE(page->IsLoaded());
    // Without a page object the empty box stays empty and is not replaced by letter size, so the
    // size is zero as well.
    EXPECT_TRUE(page->GetCropBox().IsEmpty());
    EXPECT_EQ(page->GetRotate(), 0);
    EXPECT_EQ(page->GetSize(), Math::Size(0.0f, 0.0f));
}

// Opens 2000 pages and checks that neither opening them nor the routine calls below make a page
// allocate its used state.
TEST_F(PageTest, PagesNeverUsedHoldOnlyTheirLeaf) {
    constexpr int kPages = 2000;
    auto objects = TwoPageObjects();
    std::string kids;
    for (int i = 0; i < kPages; ++i) {
        kids += std::to_string(10 + i) + " 0 R ";
        // Numbered from 10 up to 2009, clear of the low numbers of the shared objects.
        objects[static_cast<uint32_t>(10 + i)] = "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>";
    }
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) +
                 " /MediaBox [0 0 612 792] >>";
    objects[5] = Testing::PdfBuilder::Stream("", "0 0 10 10 re f");
    auto document = Open(objects);
    // Goes through Find, as loading the pages to count them would create the very state being
    // counted.
    auto used = [&] {
        int count = 0;
        for (int i = 0; i < kPages; ++i) {
            count += document->GetPageRepository().Find(i)->HoldsUsedState() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(used(), 0);
    // What views and saves ask of every page makes nothing for the pages never shown.
    for (int i = 0; i < kPages; ++i) {
        Page& page = *document->GetPageRepository().Find(i);
        page.ResetRendering();
        page.DropRasters();
        EXPECT_EQ(page.GetRasterPixelCount(), 0);
        EXPECT_EQ(page.GetTextBlockCount(), 0u);
        EXPECT_FALSE(page.GetWorkRaster().surface);
        page.SaveAnnotations();
        page.Unload(true);
    }
    EXPECT_EQ(used(), 0);
    Page& shown = *document->GetPageRepository().Find(7);
    shown.Load();
    EXPECT_TRUE(shown.IsLoaded());
    EXPECT_EQ(shown.GetContent().size(), 1u);
    shown.Unload(true);
    // Unloading drops the content but not the used state, so the page that was shown still counts.
    EXPECT_EQ(used(), 1);
    shown.Load();
    EXPECT_EQ(shown.GetContent().size(), 1u);
}

// A page read and let go again, as a search through a long document reads each, keeps little
// more than its fonts' names: not its content, its text, its copy of the Resources dictionary,
// change signals nobody connected to, nor name tables of kinds it names nothing of. Measured on
// the heap, over 2,000 pages that share one font.
TEST_F(PageTest, APageReadAndLetGoKeepsLittleOfWhatItRead) {
    constexpr int kPages = 2000;
    auto objects = TwoPageObjects();
    std::string kids;
    for (int i = 0; i < kPages; ++i) {
        kids += std::to_string(10 + i) + " 0 R ";
        // The resources are written out in each page, not inherited, so that a copy kept for every
        // page would add up.
        objects[static_cast<uint32_t>(10 + i)] =
            "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << /Font << /F1 7 0 R >> "
            "/ProcSet [/PDF /Text /ImageB /ImageC /ImageI] >> >>";
    }
    objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) +
                 " /MediaBox [0 0 612 792] >>";
    objects[5] = Testing::PdfBuilder::Stream(
        "", "BT /F1 12 Tf 72 700 Td (the words of a line of the page) Tj ET");
    objects[7] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    auto document = Open(objects);
    PageRepository& pages = document->GetPageRepository();
    const auto readAndLetGo = [&](int index) {
        Page& page = *pages.GetLoadedPage(index);
        // Needs the loaded page from the line before, as the blocks of an unloaded page are not
        // built.
        page.BuildTextBlocks();
        ASSERT_EQ(page.GetTextBlockCount(), 1u);
        page.Unload(false);
    };
    // The font and the file's objects every page shares are read with the first.
    readAndLetGo(0);
    // The page objects themselves, read with the page tree, are not what is measured.
    for (int i = 1; i < kPages; ++i)
        pages.Find(i)->GetPdfPage()->GetResources();
    // Bytes in use as glibc's allocator counts them, taken after the shared reading, so that the
    // difference belongs to the pages in the loop.
    const size_t before = mallinfo2().uordblks;
    for (int i = 1; i < kPages; ++i)
        readAndLetGo(i);
    const size_t held = mallinfo2().uordblks - before;
    // An average over the 1999 pages after the first: 1400 bytes for each allows about 2.8 million
    // in total.
    EXPECT_LT(held / (kPages - 1), 1400u) << held;
}

TEST_F(PageTest, ABrokenObjectNamedTenThousandTimesIsParsedOnce) {
    // Every "Do" looks the name up afresh (a resource that failed is not kept), and the name
    // leads to an object whose dictionary never ends.
    std::string content;
    for (int i = 0; i < 10000; ++i) {
        content += "/X1 Do\n";
    }
    auto objects = TwoPageObjects();
    objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[3] =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 5 0 R "
        "/Resources << /XObject << /X1 7 0 R >> >> >>";
    objects[5] = Testing::PdfBuilder::Stream("", content);
    // Neither the dictionary nor the object is closed, so parsing it fails.
    objects[7] = "<< /Type /XObject /Subtype /Form";
    auto document = Open(objects);
    Page& page = *document->GetPageRepository().Find(0);
    page.Unload(true);
    // The counter covers the whole file, so what matters is its growth across this one Load.
    const uint64_t before = document->GetFile().GetParseCount();
    page.Load();
    EXPECT_TRUE(page.IsLoaded());
    // Leaves room for the objects that the page itself needs; parsing object 7 again at each use
    // would add about 10000.
    EXPECT_LT(document->GetFile().GetParseCount() - before, 10u);
    // The broken object still reads as null, and a new object for its number is read.
    PDFFile& file = document->GetFile();
    EXPECT_EQ(file.LoadObjByRef(PDFObjectReference(7, 0)), PDFFile::NullObject());
    // Setting an object must also clear the remembered failure, or number 7 would go on reading as
    // null.
    file.SetObject(std::make_shared<PDFObjectInt>(7), 7, 0);
    EXPECT_EQ(file.LoadObjByRef(PDFObjectReference(7, 0))->GetType(), EPOT_Int);
}

// Compares the two kinds of load by the number of objects parsed, then asks for the links in both
// cases.
TEST_F(PageTest, AContentLoadLeavesTheAnnotationsUnreadUntilTheyAreAskedFor) {
    // The second page holds 200 links, each an object of its own.
    constexpr int kLinks = 200;
    auto objects = TwoPageObjects();
    std::string annots;
    for (int i = 0; i < kLinks; ++i) {
        // Links take the numbers 100 to 299, and link i covers the strip from y = i to i + 1.
        const uint32_t number = 100 + static_cast<uint32_t>(i);
        objects[number] = "<< /Type /Annot /Subtype /Link /Rect [10 " + std::to_string(i) + " 20 " +
                          std::to_string(i + 1) + "] /Border [0 0 0] /Dest [3 0 R /Fit] >>";
        annots += std::to_string(number) + " 0 R ";
    }
    objects[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 5 0 R /Annots [" +
                 annots + "] >>";
    struct Case {
        Page::LoadParts parts;
        bool annotationsRead;
    } cases[] = {
        {Page::LoadParts::kContent, false},
        {Page::LoadParts::kContentAndAnnotations, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annotationsRead ? "content and annotations" : "content");
        // Opened afresh for each case: links already parsed in the first would lower the count in
        // the second.
        auto document = Open(objects);
        Page& page = *document->GetPageRepository().Find(1);
        ASSERT_FALSE(page.IsLoaded());
        PDFFile& file = document->GetFile();
        const uint64_t before = file.GetParseCount();
        page.Load(c.parts);
        EXPECT_TRUE(page.IsLoaded());
        EXPECT_EQ(page.GetContent().size(), 1u);
        const uint64_t read = file.GetParseCount() - before;
        if (c.annotationsRead) {
            EXPECT_GE(read, static_cast<uint64_t>(kLinks));
        } else {
            // Fewer than 10 parses cannot include the 200 link objects.
            EXPECT_LT(read, 10u);
        }
        // Asked for, the links are there either way.
        EXPECT_EQ(page.GetAnnotationsManager().GetLinks().size(), static_cast<size_t>(kLinks));
        // Counted from before the load, so the total reaches 200 whether the links were read then
        // or just now.
        EXPECT_GE(file.GetParseCount() - before, static_cast<uint64_t>(kLinks));
    }
}

}  // namespace
}  // namespace Core
