/*
 * Tests how a raster image is added to a page: created from a picture and an optional mask, placed
 * in the content by the caller, saved and read back. OnePage builds a small document in memory,
 * CreateRasterImage registers the image in the page's resources, and the test inserts the returned
 * element under the content lock before SaveContent writes it. The static helpers then look at the
 * written objects rather than at the page's elements, so both sides of a save are checked. Further
 * cases cover the conversion of masks, refused input, content that parsed only in part, and undo
 * across saved copies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/document/model/image_action.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/resource.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {
namespace {

using Testing::PdfBuilder;

// A 4 x 2 RGB picture and a grey mask of the same size, each pixel its own value.
std::shared_ptr<Image1> Picture() {
    // Red rises by 30 a pixel from 0 to 210 while green stays 0 and blue 255, so a pixel read from
    // the wrong place shows up. Pixel (2, 1) is the seventh, i = 6, with red 180.
    auto image = std::make_shared<Image1>(4, 2, 8, ColorSpaceDeviceRgb::GetShared());
    std::vector<uint8_t> samples;
    for (int i = 0; i < 8; ++i) {
        samples.insert(samples.end(), {static_cast<uint8_t>(i * 30), 0, 255});
    }
    image->FillSamples(samples);
    return image;
}

// The default size gives the values 0, 10, ... 70. A zero side gives an image that never receives
// samples, which the test of refused input uses as its empty mask.
std::shared_ptr<Image1> GreyMask(int width = 4, int height = 2) {
    auto mask = std::make_shared<Image1>(width, height, 8, ColorSpaceDeviceGray::GetShared());
    std::vector<uint8_t> samples(static_cast<size_t>(width * height));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint8_t>(i * 10);
    }
    if (!samples.empty()) {
        mask->FillSamples(samples);
    }
    return mask;
}

class PageRasterImageTest : public Testing::DocumentTest {
protected:
    // A one-page document whose page shows `content`; its resources name an image Im0 and an
    // XObject whose object is not one.
    std::unique_ptr<Testing::TestDocument> OnePage(const std::string& content) {
        // Im0 is 1 x 1, so its width tells it apart from the 4 x 2 picture after a save has
        // renamed both. Broken points at the plain number 42, so a Do of that name has no XObject
        // to paint.
        return Open({
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
             "/Resources << /XObject << /Im0 5 0 R /Broken 6 0 R >> >> >>"},
            {4, PdfBuilder::Stream("", content)},
            {5, PdfBuilder::Stream("/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                   "/ColorSpace /DeviceGray /BitsPerComponent 8",
                                   "\x80")},
            {6, "42"},
        });
    }

    // The element types in painting order as numbers with spaces between: a filled rectangle
    // followed by an image gives "7 9". Both the order and the count of elements are compared at
    // once.
    static std::string Kinds(const PageElementSequence& sequence) {
        std::string kinds;
        for (const auto& child : sequence.GetChildren()) {
            kinds += (kinds.empty() ? "" : " ") + std::to_string(child->GetType());
        }
        return kinds;
    }

    static std::string ContentOf(Page& page) {
        PDFFile& file = page.GetPdfPage()->GetFile();
        if (page.GetPdfPage()->GetContents() == nullptr)
            return {};
        // The stream is decoded from a clone, so looking at the content does not work on the
        // page's own object. A page without contents, or whose contents are not a single stream,
        // gives an empty string.
        std::unique_ptr<PDFObject> contents = page.GetPdfPage()->GetContents()->Clone();
        PDFObjectStream* stream = contents->AsStream(file);
        return stream != nullptr ? stream->GetDecodedData(file) : std::string();
    }

    // The page's /Resources /XObject entry of the name, resolved.
    static PDFObjectStream* XObjectOf(Page& page, const std::string& name) {
        PDFFile& file = page.GetPdfPage()->GetFile();
        const PDFObjectDictionary* resources =
            page.GetPdfPage()->GetResources()->Get_Dictionary(file);
        const PDFObject* xobjects =
            resources != nullptr ? resources->GetObject("XObject") : nullptr;
        const auto* names = xobjects != nullptr ? xobjects->As<PDFObjectDictionary>(file) : nullptr;
        const PDFObject* entry = names != nullptr ? names->GetObject(name) : nullptr;
        // A missing table or name gives null, so a test can assert on the result before it reads
        // the entries. The cast is there because the dictionaries are walked as const while the
        // callers take a plain stream pointer.
        return entry != nullptr ? const_cast<PDFObjectStream*>(entry->AsStream(file)) : nullptr;
    }

    // An entry that is absent or not a name gives an empty string, so a comparison with the
    // expected name fails with a message instead of reading through null.
    static std::string NameEntry(const PDFObjectStream& stream, PDFFile& file, const char* key) {
        const PDFObjectName* name =
            stream.GetObject(key) != nullptr ? stream.GetObject(key)->AsName(file) : nullptr;
        return name != nullptr ? name->GetValue() : std::string();
    }
};

TEST_F(PageRasterImageTest, TheImageEntersThePageResourcesAndIsWrittenWhereTheCallerPutsIt) {
    auto document = OnePage("0 0 10 10 re f /Im0 Do");
    Page& page = *document->GetPageRepository().Find(0);
    // Unloading first makes sure that the load seen below is the work of CreateRasterImage and not
    // left from opening the document.
    page.Unload(false);
    ASSERT_FALSE(page.IsLoaded());
    const std::shared_ptr<Image1> picture = Picture();
    const std::shared_ptr<Image1> mask = GreyMask();

    std::unique_ptr<RasterImage> element = page.CreateRasterImage(picture, mask);
    // The page was loaded for it, and the element is not in the content yet.
    EXPECT_TRUE(page.IsLoaded());
    // Still the rectangle and Im0 alone: creating the element changes the resources and marks the
    // page modified, but the caller decides where in the painting order it goes.
    EXPECT_EQ(Kinds(page.GetContent()), "7 9");
    EXPECT_TRUE(page.IsModified());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetType(), PageElement::kRasterImage);
    EXPECT_TRUE(element->params.ctm.IsIdentity());
    EXPECT_FALSE(element->IsSelected());

    // A new image XObject of the picture with the mask as its soft mask, under a name of its
    // own in the page's table.
    auto xObject = std::dynamic_pointer_cast<XObjectImage>(element->GetXObject());
    ASSERT_NE(xObject, nullptr);
    EXPECT_EQ(xObject->GetDecodedImage(), picture);
    EXPECT_TRUE(xObject->IsModified());
    ASSERT_NE(xObject->GetSoftMask(), nullptr);
    EXPECT_EQ(xObject->GetSoftMask()->GetDecodedImage(), mask);
    EXPECT_EQ(xObject->GetMask(), nullptr);
    EXPECT_NE(element->GetResourceName(), "Im0");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the name begins with X.
    EXPECT_EQ(element->GetResourceName().rfind('X', 0), 0u) << element->GetResourceName();
    EXPECT_EQ(page.GetResources().Get(element->GetResourceName(), Resource::kXObject), xObject);

    // The caller places it and puts it between the rectangle and the old image.
    element->params.ctm = Math::Matrix::MatrixFromCoefficients(100, 0, 0, 50, 10, 20);
    {
        // The braces end the lock right after the insertion, before SaveContent runs. Index 1 puts
        // the image after the rectangle and before Im0. The element has been moved from here on,
        // so its name and type had to be checked earlier.
        std::lock_guard content(page.GetContentLock());
        page.GetContent().Insert(std::move(element), 1);
    }
    page.SaveContent();
    EXPECT_FALSE(page.IsModified());
    const std::string written = ContentOf(page);
    // XObjects are named anew in the order they are painted: the inserted picture becomes X0 and
    // the old Im0 becomes X1. The picture's matrix stands between q and Q so that it does not
    // reach the old image, which has no matrix of its own and is written as a bare Do.
    EXPECT_EQ(written,
              "0.0 0.0 10.0 10.0 re\nf\nq\n100.0000 0.0000 0.0000 50.0000 10.0000 20.0000 cm\n/X0 "
              "Do\nQ\n/X1 Do\n");

    PDFFile& file = page.GetPdfPage()->GetFile();
    PDFObjectStream* image = XObjectOf(page, "X0");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(NameEntry(*image, file, "Subtype"), "Image");
    EXPECT_EQ(NameEntry(*image, file, "ColorSpace"), "DeviceRGB");
    EXPECT_EQ(image->GetObject("Width")->AsInt(file)->GetInteger(), 4);
    EXPECT_EQ(image->GetObject("Height")->AsInt(file)->GetInteger(), 2);
    // The mask is written as a stream of its own that the image refers to, so it is resolved
    // through the file before its colour space is read.
    const PDFObject* softMaskEntry = image->GetObject("SMask");
    ASSERT_NE(softMaskEntry, nullptr);
    const PDFObjectStream* softMask = softMaskEntry->AsStream(file);
    ASSERT_NE(softMask, nullptr);
    EXPECT_EQ(NameEntry(*softMask, file, "ColorSpace"), "DeviceGray");
    // The old image is still there under its new name.
    ASSERT_NE(XObjectOf(page, "X1"), nullptr);
    EXPECT_EQ(XObjectOf(page, "X1")->GetObject("Width")->AsInt(file)->GetInteger(), 1);

    // Loaded again from what was written, in this document and after the file is saved and
    // opened again, the page paints the picture through its soft mask.
    page.Unload(false);
    // Unload drops the elements built in memory, so what Load brings back can come only from the
    // written content and resources. There are now two images after the rectangle, and the new one
    // is child 1.
    page.Load();
    ASSERT_EQ(Kinds(page.GetContent()), "7 9 9");
    auto reloaded = std::dynamic_pointer_cast<XObjectImage>(
        static_cast<RasterImage&>(*page.GetContent().GetChild(1)).GetXObject());
    ASSERT_NE(reloaded, nullptr);
    ASSERT_NE(reloaded->GetDecodedImage(), nullptr);
    EXPECT_EQ(reloaded->GetDecodedImage()->GetPixel(2, 1), picture->GetPixel(2, 1));
    ASSERT_NE(reloaded->GetSoftMask(), nullptr);
    const std::filesystem::path saved = scratch_ / "saved.pdf";
    SaveContext context;
    ASSERT_EQ(document->SaveAs(saved, false, false, context, {}), kSaved);
    Testing::TestDocument reopened;
    ASSERT_TRUE(reopened.Load(saved, {}));
    Page& again = *reopened.GetPageRepository().Find(0);
    again.Load();
    ASSERT_EQ(Kinds(again.GetContent()), "7 9 9");
    auto& read = static_cast<RasterImage&>(*again.GetContent().GetChild(1));
    // a and f are the first and last of the six coefficients given above, 100 and 20, so the
    // placement has survived the text form in the content stream.
    EXPECT_FLOAT_EQ(read.params.ctm.a(), 100.0f);
    EXPECT_FLOAT_EQ(read.params.ctm.f(), 20.0f);
    auto readImage = std::dynamic_pointer_cast<XObjectImage>(read.GetXObject());
    ASSERT_NE(readImage, nullptr);
    ASSERT_NE(readImage->GetSoftMask(), nullptr);
    // Pixel (3, 1) is the last of the mask, sample 7 with the value 70, so a mask cut short or
    // read with the wrong row length would differ here.
    EXPECT_EQ(readImage->GetSoftMask()->GetDecodedImage()->GetPixel(3, 1), mask->GetPixel(3, 1));
    EXPECT_EQ(readImage->GetDecodedImage()->GetPixel(2, 1), picture->GetPixel(2, 1));
}

TEST_F(PageRasterImageTest, WithoutAMaskTheImageHasNoSoftMask) {
    auto document = OnePage("");
    Page& page = *document->GetPageRepository().Find(0);
    std::unique_ptr<RasterImage> element = page.CreateRasterImage(Picture(), nullptr);
    auto xObject = std::dynamic_pointer_cast<XObjectImage>(element->GetXObject());
    ASSERT_NE(xObject, nullptr);
    EXPECT_EQ(xObject->GetSoftMask(), nullptr);
    {
        std::lock_guard content(page.GetContentLock());
        page.GetContent().Append(std::move(element));
    }
    page.SaveContent();
    // An element left at the identity matrix is written without q, cm and Q.
    EXPECT_EQ(ContentOf(page), "/X0 Do\n");
    ASSERT_NE(XObjectOf(page, "X0"), nullptr);
    EXPECT_EQ(XObjectOf(page, "X0")->GetObject("SMask"), nullptr);
}

TEST_F(PageRasterImageTest, AMaskThatIsNotEightBitGreyBecomesOneAndAStencilAnExplicitMask) {
    auto rgb = std::make_shared<Image1>(2, 1, 8, ColorSpaceDeviceRgb::GetShared());
    // The two pixels are (10, 20, 30) and (200, 0, 0). The soft mask is expected to hold 10 / 255
    // and 200 / 255, the first component of each pixel, and not a mix of the three.
    rgb->FillSamples(std::vector<uint8_t>{10, 20, 30, 200, 0, 0});
    auto fourBits = std::make_shared<Image1>(2, 1, 4, ColorSpaceDeviceGray::GetShared());
    // One byte holds both samples of four bits: 0 and then 15, the largest, which become 0.0 and
    // 1.0 in the mask of eight bits.
    fourBits->FillSamples(std::vector<uint8_t>{0x0F});
    // The decode range runs from 1 to 0, so the samples 0 and 255 mean 1.0 and 0.0. The soft mask
    // must hold the turned values themselves, as it is expected to have no decode range left.
    auto inverted = std::make_shared<Image1>(1, 2, 8, ColorSpaceDeviceGray::GetShared(),
                                             std::vector<Math::Point>{Math::Point(1.0f, 0.0f)});
    inverted->FillSamples(std::vector<uint8_t>{0, 255});
    struct Case {
        const char* name;
        std::shared_ptr<Image1> mask;
        float first;  // the soft mask's first and last pixel
        float last;
    } cases[] = {
        {"rgb", rgb, 10 / 255.0f, 200 / 255.0f},
        {"four bits", fourBits, 0.0f, 1.0f},
        {"decode", inverted, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = OnePage("");
        std::unique_ptr<RasterImage> element =
            document->GetPageRepository().Find(0)->CreateRasterImage(Picture(), c.mask);
        auto xObject = std::dynamic_pointer_cast<XObjectImage>(element->GetXObject());
        ASSERT_NE(xObject->GetSoftMask(), nullptr);
        EXPECT_EQ(xObject->GetMask(), nullptr);
        std::shared_ptr<Image1> softMask = xObject->GetSoftMask()->GetDecodedImage();
        ASSERT_NE(softMask, nullptr);
        EXPECT_EQ(softMask->GetBitsPerComponent(), 8);
        EXPECT_FALSE(softMask->IsImageMask());
        ASSERT_NE(softMask->GetColorSpace(), nullptr);
        EXPECT_EQ(softMask->GetColorSpace()->GetSpaceKind(), ColorSpace::kDeviceGray);
        EXPECT_TRUE(softMask->GetDecodeRanges().empty());
        EXPECT_EQ(softMask->GetWidth(), c.mask->GetWidth());
        EXPECT_EQ(softMask->GetHeight(), c.mask->GetHeight());
        ASSERT_EQ(softMask->GetPixel(0, 0).size(), 1u);
        EXPECT_NEAR(softMask->GetPixel(0, 0)[0], c.first, 1e-3);
        // The last pixel is found from the mask's own size, since the cases differ in shape: (1,
        // 0) for the two that are 2 x 1 and (0, 1) for the one that is 1 x 2.
        EXPECT_NEAR(softMask->GetPixel(softMask->GetWidth() - 1, softMask->GetHeight() - 1)[0],
                    c.last, 1e-3);
    }

    // A stencil keeps its bits as the explicit mask, written as /Mask.
    auto stencil =
        std::make_shared<Image1>(4, 2, 1, nullptr, std::vector<Math::Point>{}, 1, false, true);
    // Each row of four pixels takes one byte, and its upper four bits count: 0xA0 is 1 0 1 0 and
    // 0x50 is 0 1 0 1.
    stencil->FillSamples(std::vector<uint8_t>{0xA0, 0x50});
    auto document = OnePage("");
    Page& page = *document->GetPageRepository().Find(0);
    std::unique_ptr<RasterImage> element = page.CreateRasterImage(Picture(), stencil);
    auto xObject = std::dynamic_pointer_cast<XObjectImage>(element->GetXObject());
    EXPECT_EQ(xObject->GetSoftMask(), nullptr);
    ASSERT_NE(xObject->GetMask(), nullptr);
    // The very same image object is kept, with no conversion, unlike the masks above, which become
    // new images of eight bits.
    EXPECT_EQ(xObject->GetMask()->GetDecodedImage(), stencil);
    {
        std::lock_guard content(page.GetContentLock());
        page.GetContent().Append(std::move(element));
    }
    page.SaveContent();
    PDFFile& file = page.GetPdfPage()->GetFile();
    PDFObjectStream* image = XObjectOf(page, "X0");
    ASSERT_NE(image, nullptr);
    // An image carries one kind of mask or the other: with a stencil there must be a Mask stream
    // marked as ImageMask and no SMask entry.
    EXPECT_EQ(image->GetObject("SMask"), nullptr);
    ASSERT_NE(image->GetObject("Mask"), nullptr);
    const PDFObjectStream* mask = image->GetObject("Mask")->AsStream(file);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(mask->GetObject("ImageMask"), nullptr);
    EXPECT_EQ(mask->GetObject("ImageMask")->AsBool(file)->GetValue(), true);
}

TEST_F(PageRasterImageTest, AnImageOrMaskWithoutSamplesIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        std::shared_ptr<Image1> image;
        std::shared_ptr<Image1> mask;
    } cases[] = {
        {"no image", nullptr, GreyMask()},
        {"empty image", std::make_shared<Image1>(0, 2, 8, ColorSpaceDeviceRgb::GetShared()),
         nullptr},
        {"empty mask", Picture(), GreyMask(3, 0)},
        {"huge image",
         std::make_shared<Image1>(1 << 30, 1 << 30, 8, ColorSpaceDeviceRgb::GetShared()), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = OnePage("0 0 10 10 re f");
        Page& page = *document->GetPageRepository().Find(0);
        // Loaded before the call, so that the checks below see only what the refused call did. The
        // content paints a rectangle and no XObject, which leaves the XObject table empty unless a
        // failed call has added to it.
        page.Load();
        EXPECT_THROW(page.CreateRasterImage(c.image, c.mask), std::invalid_argument);
        EXPECT_FALSE(page.IsModified());
        EXPECT_TRUE(page.GetResources().GetTable(Resource::kXObject).empty());
    }
}

TEST_F(PageRasterImageTest, APageWhoseContentDidNotAllParseIsWrittenWithTheNewImage) {
    auto document = OnePage("0 0 10 10 re f /Broken Do 1 1 2 2 re f");
    Page& page = *document->GetPageRepository().Find(0);
    std::unique_ptr<RasterImage> element = page.CreateRasterImage(Picture(), nullptr);
    // Broken names a number instead of a stream, so its Do gives no element and the content counts
    // as incomplete. The page can still take an image and be saved.
    EXPECT_FALSE(page.IsContentComplete());
    {
        std::lock_guard content(page.GetContentLock());
        page.GetContent().Insert(std::move(element), 0);
    }
    page.SaveContent();
    // The new image comes first because it was inserted at index 0. Both rectangles around the
    // failed operator are kept, and the operator itself is gone from the written content.
    EXPECT_EQ(ContentOf(page), "/X0 Do\n0.0 0.0 10.0 10.0 re\nf\n1.0 1.0 2.0 2.0 re\nf\n");
    EXPECT_NE(XObjectOf(page, "X0"), nullptr);
}

// A copy saved beside the document leaves the pages it wrote loaded, so the insertion recorded
// before it still undoes (it used to reach for an element the save had unloaded); a copy that
// takes the place of the document's own file is read from then on, and starts a new history.
TEST_F(PageRasterImageTest, AnInsertionUndoesAfterACopyAndACopyOverItsOwnFileEndsTheHistory) {
    auto document = OnePage("0 0 10 10 re f");
    Page& page = *document->GetPageRepository().Find(0);
    std::unique_ptr<RasterImage> element = page.CreateRasterImage(Picture(), nullptr);
    element->params.ctm = Math::Matrix::MatrixFromCoefficients(40, 0, 0, 20, 10, 10);
    // The action takes over the element, so its matrix is set beforehand. The test applies the
    // action itself and then hands it to the history.
    auto insertion = std::make_unique<ImageAction>(0, page.GetContent(), std::move(element), page);
    insertion->Apply(*document);
    document->GetUndoHistory().Add(std::move(insertion));
    page.SetModified(true);

    SaveContext context;
    ASSERT_EQ(document->SaveCopy(scratch_ / "with.pdf", false, false, context, {}), kSaved);
    ASSERT_TRUE(document->GetUndoHistory().CanUndo());
    EXPECT_TRUE(page.IsLoaded());
    // Taking the insertion back needs the elements that were there when it was applied, which is
    // why the page has to be still loaded after the copy.
    document->GetUndoHistory().Undo(*document);
    EXPECT_EQ(Kinds(page.GetContent()), "7");
    page.SetModified(true);
    SaveContext again;
    ASSERT_EQ(document->SaveCopy(scratch_ / "without.pdf", false, false, again, {}), kSaved);
    // And back again, after the second copy too.
    document->GetUndoHistory().Redo(*document);
    EXPECT_EQ(Kinds(page.GetContent()), "7 9");

    // Each copy must show the page as it was when that copy was made: the first was saved with the
    // image in place, the second after the undo.
    for (const auto& [name, kinds] :
         {std::pair<const char*, const char*>{"with.pdf", "7 9"}, {"without.pdf", "7"}}) {
        Testing::TestDocument copy;
        ASSERT_TRUE(copy.Load(scratch_ / name, {}));
        Page& copied = *copy.GetPageRepository().Find(0);
        copied.Load();
        EXPECT_EQ(Kinds(copied.GetContent()), kinds) << name;
    }

    page.SetModified(true);
    SaveContext own;
    ASSERT_EQ(document->SaveCopy(document->GetFilePath(), false, false, own, {}), kSaved);
    // With the history emptied, the Undo that follows has nothing to take back. The page loaded
    // afterwards still has the image, because the redo had put it back before this save.
    EXPECT_FALSE(document->GetUndoHistory().CanUndo());
    document->GetUndoHistory().Undo(*document);
    page.Load();
    EXPECT_EQ(Kinds(page.GetContent()), "7 9");
}

}  // namespace
}  // namespace Core
