// Image, form and PostScript XObjects, the element of Do and inline images, over files the
// tests write: what they read from their dictionaries and data, how they draw on a real
// surface, what they write back, and how they fail on broken input.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/structure/optimize_settings.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/form_bound_calculator.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_factory.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/elements/x_object_post_script.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

using Testing::PdfBuilder;
using Testing::ScratchFolder;

// A path-like element with a box that counts its drawings and writes its text.
class TestElement final : public GraphicsObject {
public:
    // The box is kept apart from the parameters, so a test can give an element that writes and
    // draws without a CTM the extent it likes.
    TestElement(std::string text, const Math::Rectangle& box,
                const GraphicsParameters& parameters = GraphicsParameters())
        : GraphicsObject(parameters), text_(std::move(text)), box_(box) {}

    // The base class writes first, so whatever the graphics parameters need comes before the text.
    // With default parameters the base adds nothing: the save test expects exactly the text and
    // one line feed.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override {
        GraphicsObject::WriteContent(out, resources, context, file);
        out.WriteString(text_);
        out.PutChar('\n');
    }
    // The count goes up before the hook runs, so a drawing whose hook raises the cancel flag still
    // counts as one draw.
    void DrawInternal(DrawContext* context, const CancelFlag& cancel) override {
        ++draws;
        if (onDraw)
            onDraw(context, cancel);
    }
    // Answers the box as it was given, with no matrix applied. The form bound tests therefore
    // state it in the coordinates of the form's content.
    Math::Rectangle GetBoundingBox() const override { return box_; }
    int32_t GetType() const override { return kVectorImage; }
    // Both visitors get nothing from this element. The form bound tests still see its box, so the
    // calculator does not depend on these calls for it.
    void Accept(EditablePageElementVisitor&) override {}
    void Accept(PageElementVisitor&) override {}

    int draws = 0;
    // Runs inside the form's drawing with the context the form passes on, which lets a test paint
    // or cancel halfway. Locals captured by reference must live until the last Draw of the form
    // that owns the element.
    std::function<void(DrawContext*, const CancelFlag&)> onDraw;

private:
    std::string text_;
    Math::Rectangle box_;
};

// Data given as a plain literal ends at its first zero byte, because the view is built from a C
// string. Samples that contain zeros are therefore passed as a std::string with an explicit
// length.
std::string ImageStream(const std::string& entries, std::string_view data) {
    return PdfBuilder::Stream("/Type /XObject /Subtype /Image " + entries, data);
}

// Uses EXPECT and not ASSERT, since an ASSERT returns without a value and works only in a void
// function. A failed compression marks the test as failed and the function goes on to return what
// the buffer holds.
std::string Flate(std::string_view data) {
    MallocBuffer out;
    EXPECT_TRUE(FlateCompress({reinterpret_cast<const uint8_t*>(data.data()), data.size()}, out));
    return std::string(reinterpret_cast<const char*>(out.Data()), out.Size());
}

// Decodes what a save wrote through a separate stream, so the stream under test is left as it was.
// Only the filter name is carried over, not a filter array or decode parameters, so this fits
// streams with at most one filter and no parameters.
std::string Inflate(const PDFObjectStream& stream) {
    PDFObjectStream copy(
        std::string_view(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize()));
    copy.SetFilterName(stream.GetFilterName());
    // The bytes are plain filter data already. Marking them decrypted lets them be decoded against
    // an empty file that has no encryption to offer.
    copy.SetDataState(StreamDataState::Decrypted);
    PDFFile none;
    return copy.GetDecodedData(none);
}

// An opaque raster to draw on, y up: the surface maps a page of width x height points to its
// pixels one to one.
class Canvas {
public:
    // The default background is opaque red, a colour that none of the images or fills here paint,
    // so a red pixel means that the page shows through.
    Canvas(int width, int height, uint32_t background = 0xFFFF0000u)
        : image_(
              std::make_shared<Graphics::CairoImage>(width, height, Graphics::kImageFormatArgb32)),
          surface_(*image_),
          height_(height) {
        surface_.Clear(background);
        // Device y is height minus page y: on a canvas 10 high, page y 10 lands on the top row and
        // page y 0 on the bottom edge.
        surface_.Transform() = Math::Matrix::MatrixFromCoefficients(1.0f, 0.0f, 0.0f, -1.0f, 0.0f,
                                                                    static_cast<float>(height));
    }
    Graphics::CairoSurface& Surface() { return surface_; }
    // The context holds a pointer to this canvas's surface, so the canvas must outlive it. The
    // flag decides whether forms drawn through it keep a raster for the next drawing.
    DrawContext Context(bool formCache = false) {
        return DrawContext(&surface_, Math::Rectangle(), formCache);
    }
    // 0xAARRGGBB of the pixel, y counted from the top.
    uint32_t At(int x, int y) {
        // The pair is the bytes per row and the first byte. With 80 bytes per row, pixel (4, 5)
        // starts at 5 x 80 + 4 x 4 = 416. The four bytes are copied before the unlock, and x and y
        // are not checked against the size.
        const Graphics::LockedBits bits = image_->LockBits(false);
        uint32_t pixel = 0;
        std::memcpy(&pixel, bits.second + static_cast<size_t>(bits.first) * y + 4 * x, 4);
        image_->UnlockBits();
        return pixel;
    }

private:
    // Declared before the surface, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the pixels exist for as long as the surface does.
    std::shared_ptr<Graphics::CairoImage> image_;
    Graphics::CairoSurface surface_;
    int height_;
};

// Open writes a file and builds a repository over it, Get loads an XObject through that
// repository, and Saved and EntryText look at what a save produced. Open has to come before the
// others, since file_ and repository_ are null until then. GoogleTest makes a new fixture for each
// test, but the optimise settings are shared by the whole process.
class XObjects : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // started engine.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }
    // Runs also after a test stopped at an ASSERT. The settings are global, so whatever a test
    // switches on has to be reset here, or later saves in the same process would downsample,
    // compress or drop metadata. A test that touches another setting needs a line here too.
    void TearDown() override {
        OptimizeSettings::SetEnabled(false);
        ImageOptimizeSettings& images = OptimizeSettings::GetImageSettings();
        images.SetSectionEnabled(false);
        // Assigning a fresh group puts all its fields back to their defaults at once, including
        // the downsample and compression values that single tests set.
        images.colour = ImageOptimizeSettings::Group();
        images.greyscale = ImageOptimizeSettings::Group();
        images.monochrome = ImageOptimizeSettings::MonochromeGroup();
        MetadataOptimizeSettings& metadata = OptimizeSettings::GetMetadataSettings();
        metadata.SetSectionEnabled(false);
        metadata.SetRemoveForms(false);
        metadata.SetRemoveImages(false);
    }

    // A file of a catalog (1), an empty page tree (2) and the given objects.
    void Open(const std::map<uint32_t, std::string>& objects) {
        PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
        // Objects 0, 1 and 2 are always present, so the size begins at 3.
        uint32_t size = 3;
        // The map yields the objects by rising number, whatever order the test lists them in.
        for (const auto& [number, body] : objects) {
            pdf.Object(number, body);
            // Size is one more than the highest object number: objects 4 and 5 give 6. Numbers in
            // between, such as 3, may stay undefined.
            size = std::max(size, number + 1);
        }
        const int64_t xref =
            pdf.Xref(pdf.Objects(), "/Size " + std::to_string(size) + " /Root 1 0 R");
        // The repository was built on a reference to the old file, so it goes before the file is
        // replaced.
        repository_.reset();
        file_ = std::make_unique<PDFFile>();
        file_->Load(scratch_.Write("objects.pdf", pdf.Finish(xref)));
        // A new repository for each file keeps XObjects of an earlier Open from being found under
        // the same numbers.
        repository_ = std::make_unique<Repository>(*file_, std::make_shared<XObjectFactory>());
    }

    // Null means either that the XObject could not be loaded or that it is of another class than
    // T. With the default T only the first is possible, so tests that expect a failed load can ask
    // for the plain XObject.
    template <class T = XObject>
    std::shared_ptr<T> Get(uint32_t number) {
        PDFObjectReference reference(number, 0);
        return std::dynamic_pointer_cast<T>(repository_->GetXObject(&reference));
    }

    // The stream a save answered the reference of.
    PDFObjectStream& Saved(const std::unique_ptr<PDFObject>& saved) {
        // The answer must be an indirect reference, which is then looked up in file_. The stream
        // is found there and not in the reference, so callers go on using it after the temporary
        // answer of Save is gone.
        EXPECT_TRUE(saved != nullptr && PDFObjectReference::ClassOf(*saved));
        return *saved->AsStream(*file_);
    }

    // Gives the entry in the form it is written to a file. An indirect entry shows as its
    // reference, such as 5 0 R, and is not followed. An absent entry gives a text of its own,
    // which keeps it apart from one that is written as false.
    std::string EntryText(PDFObjectStream& stream, std::string_view key) {
        PDFObject* entry = stream.GetObject(key);
        if (entry == nullptr)
            return "(none)";
        CMemory_Output_Buffer out;
        entry->Save(out);
        return out.GetString();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // repository goes before the file it uses, and the engine outlives them both.
    Testing::StartedEngine engine_;
    ScratchFolder scratch_;
    std::unique_ptr<PDFFile> file_;
    std::unique_ptr<Repository> repository_;
};

// ---- Image XObjects: reading

TEST_F(XObjects, ImageReadsItsDictionaryAndDefaults) {
    // 3 x 2 pixels of three 8-bit components take exactly the 18 bytes given. The seven Decode
    // numbers make the pairs 1 0, 0 1 and 0.5 1.
    Open({{4, ImageStream("/Width 3 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                          "/Interpolate true /Decode [1 0 0 1 0.5 1 7]",
                          std::string(18, '\x40'))},
          {5, ImageStream("/Width 1 /Height 1", "\x80")}});
    auto image = Get<XObjectImage>(4);
    ASSERT_NE(image, nullptr);
    // Loading must not mark the image as changed, because Save writes a changed image anew instead
    // of answering its old reference.
    EXPECT_FALSE(image->IsModified());
    std::shared_ptr<Image1> samples = image->GetDecodedImage();
    EXPECT_EQ(samples->GetWidth(), 3);
    EXPECT_EQ(samples->GetBitsPerComponent(), 8);
    EXPECT_EQ(samples->GetColorSpace()->GetSpaceKind(), ColorSpace::kDeviceRgb);
    EXPECT_TRUE(samples->GetInterpolate());
    // Pairs only; the odd last element is ignored.
    ASSERT_EQ(samples->GetDecodeRanges().size(), 3u);
    // x holds the first number of a pair, the value for the lowest sample, so a range that starts
    // at 1 is kept inverted and not sorted.
    EXPECT_EQ(samples->GetDecodeRanges()[0].x, 1.0f);
    EXPECT_EQ(samples->GetDecodeRanges()[2].x, 0.5f);

    // Absent entries: one bit per component, DeviceGray, no mask flag, intent 1.
    std::shared_ptr<Image1> plain = Get<XObjectImage>(5)->GetDecodedImage();
    EXPECT_EQ(plain->GetBitsPerComponent(), 1);
    EXPECT_EQ(plain->GetColorSpace()->GetSpaceKind(), ColorSpace::kDeviceGray);
    EXPECT_FALSE(plain->IsImageMask());
    EXPECT_EQ(plain->GetRenderingIntent(), 1);
    // One pixel of one bit still takes a whole byte, and the unused low bits are read as they are.
    EXPECT_EQ(plain->GetData(Image1::kRead)[0], 0x80);
}

// Only three names lead away from intent 1. A missing entry, an unknown name, a number and the
// spelling with an underscore all count as relative colorimetric, and the save writes that name
// out. Inline images differ: they take the underscore spelling as intent 3.
TEST_F(XObjects, IntentNamesAreReadAndWrittenBack) {
    struct Case {
        const char* entry;
        int32_t intent;
        const char* written;
    };
    const Case cases[] = {
        {"/Intent /Perceptual", 0, "/Perceptual"},
        {"/Intent /Saturation", 2, "/Saturation"},
        {"/Intent /AbsoluteColorimetric", 3, "/AbsoluteColorimetric"},
        {"/Intent /RelativeColorimetric", 1, "/RelativeColorimetric"},
        {"", 1, "/RelativeColorimetric"},
        {"/Intent /Absolute_Colorimetric", 1, "/RelativeColorimetric"},
        {"/Intent 3", 1, "/RelativeColorimetric"},
    };
    std::map<uint32_t, std::string> objects;
    uint32_t number = 4;
    for (const Case& c : cases)
        objects[number++] = ImageStream(
            std::string("/Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray ") +
                c.entry,
            "abcd");
    Open(objects);
    // Both loops number the cases from 4 in table order, so case and object stay matched.
    number = 4;
    for (const Case& c : cases) {
        auto image = Get<XObjectImage>(number++);
        ASSERT_NE(image, nullptr) << c.entry;
        EXPECT_EQ(image->GetDecodedImage()->GetRenderingIntent(), c.intent) << c.entry;
        // Setting the image's own samples again changes no pixel but marks it as changed, which
        // makes Save write the whole dictionary. The later tests use the same step to force a
        // rewrite.
        image->SetImage(image->GetDecodedImage());
        EXPECT_EQ(EntryText(Saved(image->Save(repository_.get())), "Intent"), c.written) << c.entry;
    }
}

TEST_F(XObjects, ShortDataIsZeroFilledAndLongDataCut) {
    // The first image needs 4 x 2 = 8 bytes and has three, so five zeros follow. The second needs
    // two bytes and its Flate data holds five, so three are dropped.
    Open({{4, ImageStream("/Width 4 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray",
                          "\x11\x22\x33")},
          {5, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                          "/Filter /FlateDecode",
                          Flate("\x01\x02\x03\x04\x05"))}});
    std::shared_ptr<Image1> shortImage = Get<XObjectImage>(4)->GetDecodedImage();
    const uint8_t* samples = shortImage->GetData(Image1::kRead);
    // Both strings are built with the length 8, because a comparison as C strings would stop at
    // the first zero and miss the filled part.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(samples), 8),
              std::string("\x11\x22\x33\0\0\0\0\0", 8));
    std::shared_ptr<Image1> longImage = Get<XObjectImage>(5)->GetDecodedImage();
    EXPECT_EQ(longImage->GetDataSize(), 2);
    EXPECT_EQ(longImage->GetData(Image1::kRead)[1], 2);
}

TEST_F(XObjects, DamagedAndHugeImagesLoadWithoutSamplesOrFailInOrder) {
    // 64 bytes are exactly the samples of the 8 x 8 image below, so cutting the compressed text in
    // half is the only thing wrong with that image.
    const std::string flate = Flate(std::string(64, '\x7F'));
    Open(
        {// 100000 x 100000 RGB would be 30 GB: no samples, nothing decoded or allocated.
         {4, ImageStream("/Width 100000 /Height 100000 /BitsPerComponent 8 /ColorSpace "
                         "/DeviceRGB /Filter /FlateDecode",
                         flate)},
         {5, ImageStream("/Width -5 /Height 2 /BitsPerComponent 8", "ab")},
         // Three bits per component is no PDF depth: the XObject is absent.
         {6, ImageStream("/Width 2 /Height 2 /BitsPerComponent 3", "ab")},
         // Flate data cut in the middle: what was inflated is kept, the rest stays zero.
         {7, ImageStream("/Width 8 /Height 8 /BitsPerComponent 8 /Filter /FlateDecode",
                         flate.substr(0, flate.size() / 2))},
         // An Indexed space too short for its family counts as no space.
         {9, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB]",
                         "ab")},
         // A JPEG that is no JPEG leaves no garbage in the samples.
         {8, ImageStream("/Width 2 /Height 2 /BitsPerComponent 8 /Filter /DCTDecode",
                         "not a jpeg at all")}});
    auto huge = Get<XObjectImage>(4);
    ASSERT_NE(huge, nullptr);
    // A size of -1 stands for an image without samples. The XObject itself still loads, so callers
    // have to check the size before they read data.
    EXPECT_EQ(huge->GetDecodedImage()->GetDataSize(), -1);
    ASSERT_NE(Get<XObjectImage>(9), nullptr);
    EXPECT_EQ(Get<XObjectImage>(9)->GetDecodedImage()->GetColorSpace()->GetSpaceKind(),
              ColorSpace::kDeviceGray);
    // A negative width does not make the load fail. The drawing loop below shows that such an
    // image is passed over.
    auto negative = Get<XObjectImage>(5);
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(Get<XObjectImage>(6), nullptr);
    // The size follows from the dimensions, 8 x 8 x 1 byte, and not from how much could be
    // inflated.
    EXPECT_EQ(Get<XObjectImage>(7)->GetDecodedImage()->GetDataSize(), 64);
    std::shared_ptr<Image1> broken = Get<XObjectImage>(8)->GetDecodedImage();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(broken->GetData(Image1::kRead)), 4),
              std::string(4, '\0'));

    // None of them draws anything, or fails to.
    Canvas canvas(8, 8);
    DrawContext context = canvas.Context();
    for (uint32_t number : {4u, 5u}) {
        GraphicsParameters params;
        // The unit square covers the whole 8 x 8 canvas, so anything painted would also show at
        // the corner pixel checked below.
        params.ctm = Math::Matrix::MatrixFromCoefficients(8, 0, 0, 8, 0, 0);
        RasterImage element("Im", Get<XObject>(number), params);
        CancelFlag cancel(false);
        element.Draw(&context, cancel);
    }
    EXPECT_EQ(canvas.At(0, 0), 0xFFFF0000u);
}

TEST_F(XObjects, SixteenBitSamplesAreReadBigEndianAndWrittenSo) {
    Open({{4, ImageStream("/Width 2 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceGray",
                          std::string("\x12\x34\xAB\xCD", 4))}});
    auto image = Get<XObjectImage>(4);
    std::shared_ptr<Image1> samples = image->GetDecodedImage();
    // The first byte is the high one: 0x12 x 256 + 0x34 = 0x1234. Sample 1 starts two bytes
    // further on.
    EXPECT_EQ(samples->ReadSample(samples->GetData(Image1::kRead), 0), 0x1234u);
    EXPECT_EQ(samples->ReadSample(samples->GetData(Image1::kRead), 1), 0xABCDu);
    image->SetImage(samples);
    PDFObjectStream& written = Saved(image->Save(repository_.get()));
    // The bytes come back in the order they had in the file, so neither reading nor writing may
    // leave them swapped to the machine's own order.
    EXPECT_EQ(Inflate(written), std::string("\x12\x34\xAB\xCD", 4));
    EXPECT_EQ(EntryText(written, "BitsPerComponent"), "16");
}

TEST_F(XObjects, MasksSoftMasksAndColorKeysAreRead) {
    // The image, its soft mask and its explicit mask have different sizes on purpose, and the
    // largest width and the largest height belong to different ones.
    Open({{4, ImageStream("/Width 4 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                          "/SMask 5 0 R /Mask 6 0 R",
                          "abcd")},
          {5, ImageStream("/Width 8 /Height 3 /BitsPerComponent 8 /ColorSpace /DeviceGray",
                          std::string(24, 'x'))},
          {6, ImageStream("/Width 2 /Height 9 /ImageMask true", std::string(9, 'x'))},
          {7, ImageStream("/Width 2 /Height 1 /BitsPerComponent 4 /ColorSpace /DeviceRGB "
                          "/Decode [0 1 1 0 0 0.5] /Mask [3 5 0 15 15 15]",
                          "abc")},
          {8, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace [/Indexed "
                          "/DeviceRGB 3 <000000FF0000FFFFFF00FF00>] /Mask [2 3]",
                          "ab")},
          {9, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /Mask [0 /Oops]", "ab")},
          // Not an image: no mask.
          {10, ImageStream("/Width 1 /Height 1 /SMask 11 0 R", "a")},
          {11, PdfBuilder::Stream("/Subtype /Form /BBox [0 0 1 1]", "")}});
    auto image = Get<XObjectImage>(4);
    ASSERT_NE(image->GetSoftMask(), nullptr);
    ASSERT_NE(image->GetMask(), nullptr);
    // The explicit mask is loaded as an image of its own, with its mask flag set, and is reached
    // through the image that names it.
    EXPECT_TRUE(image->GetMask()->GetDecodedImage()->IsImageMask());
    // Width is the largest of 4, 8 and 2, height the largest of 1, 3 and 9. Each side is taken by
    // itself, so the pair need not be the size of any one image.
    EXPECT_EQ(image->GetMaxWidth(), 8);
    EXPECT_EQ(image->GetMaxHeight(), 9);

    // Key values through the decode ranges: low = Dmin + first / 15 x (Dmax - Dmin).
    auto keyed = Get<XObjectImage>(7);
    ASSERT_NE(keyed->GetColorKeyLow(), nullptr);
    // Four bits per component make 15 the top value. Component 0 has the range 0 to 1, so key 3
    // gives 3 / 15 = 0.2 and key 5 gives 5 / 15.
    EXPECT_FLOAT_EQ(keyed->GetColorKeyLow()->GetComponent(0), 0.2f);
    EXPECT_FLOAT_EQ(keyed->GetColorKeyHigh()->GetComponent(0), 5.0f / 15.0f);
    // Component 1 is decoded from 1 down to 0, so key 0 gives 1 and key 15 gives 0. With an
    // inverted range the low key is larger than the high one, and code that compares against them
    // must allow for that.
    EXPECT_FLOAT_EQ(keyed->GetColorKeyLow()->GetComponent(1), 1.0f);
    EXPECT_FLOAT_EQ(keyed->GetColorKeyHigh()->GetComponent(1), 0.0f);
    // Component 2 ends at 0.5, so the top key 15 gives 15 / 15 x 0.5.
    EXPECT_FLOAT_EQ(keyed->GetColorKeyHigh()->GetComponent(2), 0.5f);
    // Indexed keys are palette indexes, scaled by the highest index.
    auto indexed = Get<XObjectImage>(8);
    EXPECT_FLOAT_EQ(indexed->GetColorKeyLow()->GetComponent(0), 2.0f);
    EXPECT_FLOAT_EQ(indexed->GetColorKeyHigh()->GetComponent(0), 3.0f);
    // One entry that is no number drops the whole key, not just its half of the pair.
    EXPECT_EQ(Get<XObjectImage>(9)->GetColorKeyLow(), nullptr);
    // The reference leads to a form, and a soft mask has to be an image, so the entry is ignored
    // and the image still loads.
    EXPECT_EQ(Get<XObjectImage>(10)->GetSoftMask(), nullptr);
}

TEST_F(XObjects, AFilterArrayOfAKeptStreamStaysAsItIs) {
    Open({{4, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /Filter [/ASCIIHexDecode "
                          "/FlateDecode]",
                          "789c63606000000004000300>")}});
    // Hex of the Flate bytes of "\0\0": the chain must run in order.
    {
        PDFObjectReference reference(4, 0);
        auto* stream = reference.AsStream(*file_);
        // Has to be set before the image is made from this stream, since the test is about a
        // stream whose data is kept while the image reads it.
        stream->SetReleasable(false);
    }
    auto image = Get<XObjectImage>(4);
    ASSERT_NE(image, nullptr);
    PDFObjectReference reference(4, 0);
    const PDFObjectStream* stream = reference.AsStream(*file_);
    ASSERT_NE(stream->GetFilterArray(), nullptr);
    EXPECT_EQ(stream->GetFilterArray()->GetCount(), 2u);
    // The filters stay in the array, and no single filter name is set beside it.
    EXPECT_EQ(stream->GetFilterName(), nullptr);
    // The chain ends in Flate after the hex step, and that is the kind the image reports for its
    // samples.
    EXPECT_EQ(image->GetFilterKind(), SFK_FlateDecode);
}

// ---- Image XObjects: saving

TEST_F(XObjects, AnUnchangedImageIsSavedAsItsOldReference) {
    Open({{4, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /Metadata 5 0 R", "ab")},
          {5, PdfBuilder::Stream("/Type /Metadata /Subtype /XML", "<x/>")}});
    auto image = Get<XObjectImage>(4);
    // Nothing was set on the image, so no stream is written and the answer is the number it was
    // loaded from.
    std::unique_ptr<PDFObject> saved = image->Save(repository_.get());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(static_cast<PDFObjectReference&>(*saved).GetObjectNumber(), 4u);

    // Optimised saving that drops image metadata takes it out of the stream in place.
    OptimizeSettings& settings = OptimizeSettings::Instance();
    // The master switch, the section and the single option are all turned on before metadata is
    // dropped. TearDown turns them off again.
    settings.SetEnabled(true);
    settings.GetMetadataSettings().SetSectionEnabled(true);
    settings.GetMetadataSettings().SetRemoveImages(true);
    saved = image->Save(repository_.get());
    // The number is still 4: the entry was removed from the existing stream, and no new object
    // took its place.
    EXPECT_EQ(static_cast<PDFObjectReference&>(*saved).GetObjectNumber(), 4u);
    PDFObjectReference reference(4, 0);
    EXPECT_EQ(reference.AsStream(*file_)->GetObject("Metadata"), nullptr);
}

// None of the streams holds any data, so the samples are zeros. The choice of filter follows from
// the size, depth, colour space and earlier filter, not from the pixels.
TEST_F(XObjects, RewrittenImagesChooseFlateOrDct) {
    // Changed samples keep their kind of encoding: a 640 x 480 RGB JPEG stays DCT, the same
    // stored uncompressed stays lossless; 63 pixels wide, 1-bit and Indexed: Flate whatever
    // they were.
    Open({{4, ImageStream("/Width 63 /Height 100 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                          "/Filter /DCTDecode",
                          "")},
          {5, ImageStream("/Width 640 /Height 480 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                          "/Filter /DCTDecode",
                          "")},
          {6, ImageStream("/Width 640 /Height 480 /BitsPerComponent 1", "")},
          {7, ImageStream("/Width 640 /Height 480 /BitsPerComponent 8 /ColorSpace [/Indexed "
                          "/DeviceRGB 1 <000000FFFFFF>]",
                          "")},
          {8,
           ImageStream("/Width 640 /Height 480 /BitsPerComponent 8 /ColorSpace /DeviceRGB", "")}});
    const std::pair<uint32_t, const char*> cases[] = {{4, "FlateDecode"},
                                                      {5, "DCTDecode"},
                                                      {6, "FlateDecode"},
                                                      {7, "FlateDecode"},
                                                      {8, "FlateDecode"}};
    for (const auto& [number, filter] : cases) {
        auto image = Get<XObjectImage>(number);
        image->SetImage(image->GetDecodedImage());
        PDFObjectStream& written = Saved(image->Save(repository_.get()));
        ASSERT_NE(written.GetFilterName(), nullptr) << number;
        EXPECT_EQ(written.GetFilterName()->GetValue(), filter) << number;
        // The save also updates the kind that the image remembers, so a later save starts from the
        // encoding that was really written.
        EXPECT_EQ(image->GetFilterKind(), StreamFilterKindOfName(filter)) << number;
        EXPECT_EQ(EntryText(written, "Type"), "/XObject");
        EXPECT_EQ(EntryText(written, "ImageMask"), "false");
    }
    // An image made in memory is written losslessly unless it says it came from a JPEG.
    auto fresh = std::make_shared<XObjectImage>(
        std::make_shared<Image1>(640, 480, 8, ColorSpaceDeviceRgb::GetShared()));
    EXPECT_EQ(Saved(fresh->Save(repository_.get())).GetFilterName()->GetValue(), "FlateDecode");
    // The kind stands for where the samples came from. Setting it after a save is enough for the
    // next save to encode the same samples as DCT.
    fresh->SetFilterKind(SFK_DCTDecode);
    EXPECT_EQ(Saved(fresh->Save(repository_.get())).GetFilterName()->GetValue(), "DCTDecode");
}

TEST_F(XObjects, RewritingKeepsDecodeAndColorKeyMaskArrays) {
    // A colour key has two numbers for each component: two for grey, six for RGB. The Decode array
    // has the same length.
    Open({{4, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                          "/Decode [1 0] /Mask [0 0]",
                          "ab")},
          {5, ImageStream("/Width 100 /Height 100 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
                          "/Decode [1 0 1 0 1 0] /Mask [0 0 0 0 0 0]",
                          "")}});
    for (uint32_t number : {4u, 5u}) {
        auto image = Get<XObjectImage>(number);
        image->SetImage(image->GetDecodedImage());
        PDFObjectStream& written = Saved(image->Save(repository_.get()));
        // The key is written back as integers in sample units, although the image offers it as
        // decoded colours.
        EXPECT_EQ(EntryText(written, "Mask"), number == 4 ? "[0 0]" : "[0 0 0 0 0 0]");
        // Decode values are written as reals, so the integers of the source come back as 1.0 and
        // 0.0.
        EXPECT_EQ(EntryText(written, "Decode"),
                  number == 4 ? "[1.0 0.0]" : "[1.0 0.0 1.0 0.0 1.0 0.0]");
        // Colour keys need the exact samples: never JPEG.
        EXPECT_EQ(written.GetFilterName()->GetValue(), "FlateDecode");
    }
}

TEST_F(XObjects, AnUnchangedLosslessImageWithDataInMemoryStaysLossless) {
    // 100 x 100 pixels of one byte, the same size as the image declares, so nothing is filled or
    // cut.
    const std::string grey(100 * 100, '\x55');
    Open({{4, ImageStream("/Width 100 /Height 100 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                          "/Filter /FlateDecode",
                          Flate(grey))}});
    {
        PDFObjectReference reference(4, 0);
        PDFObjectStream* stream = reference.AsStream(*file_);
        stream->SetReleasable(false);
        // Brings the stream's bytes into memory before the image is made. Together with the line
        // above they stay there, and this is the state the save is tested in.
        ASSERT_TRUE(file_->LoadStreamData(*stream));
    }
    auto image = Get<XObjectImage>(4);
    PDFObjectStream& written = Saved(image->Save(repository_.get()));
    EXPECT_EQ(written.GetFilterName()->GetValue(), "FlateDecode");
    // The filter name alone would not show a lossy step in between, so all 10,000 samples are
    // compared.
    EXPECT_EQ(Inflate(written), grey);

    // Lossy compression asked for in optimised saving gives JPEG.
    OptimizeSettings& settings = OptimizeSettings::Instance();
    settings.SetEnabled(true);
    settings.GetImageSettings().SetSectionEnabled(true);
    // The image is 8-bit grey, so it is the greyscale group that applies. The value 2 leads to the
    // DCT result checked below.
    settings.GetImageSettings().greyscale.compression = 2;
    PDFObjectStream& optimised = Saved(image->Save(repository_.get()));
    EXPECT_EQ(optimised.GetFilterName()->GetValue(), "DCTDecode");
}

// Follows one image through several saves: 64 pixels, then 32, then 16. Each step starts from the
// samples the last one left, so the order of the blocks matters.
TEST_F(XObjects, OptimisedSavingDownsamplesOnlyImagesAboveTheThreshold) {
    Open(
        {{4, ImageStream("/Width 64 /Height 64 /BitsPerComponent 8 /ColorSpace /DeviceGray", "")}});
    auto image = Get<XObjectImage>(4);
    OptimizeSettings& settings = OptimizeSettings::Instance();
    settings.SetEnabled(true);
    settings.GetImageSettings().SetSectionEnabled(true);
    // Only the greyscale group is set, which is the one that applies to this DeviceGray image.
    settings.GetImageSettings().greyscale.downsample = 1;
    // At its own 96 dpi the image is below 225 dpi: written again, not scaled up.
    Saved(image->Save(repository_.get()));
    EXPECT_EQ(image->GetDecodedImage()->GetWidth(), 64);
    std::shared_ptr<Image1> fine = image->GetDecodedImage();
    // The decoded image is shared with the XObject, so the resolution set here is what the next
    // save sees. At 300 dpi it is above the 225 dpi threshold and is brought to 150: 64 x 150 /
    // 300 = 32.
    fine->SetResolution(300.0f, 300.0f);
    PDFObjectStream& written = Saved(image->Save(repository_.get()));
    EXPECT_EQ(EntryText(written, "Width"), "32");
    // The save replaces the samples in memory as well as in the stream, and later saves work on
    // the 32 pixels.
    EXPECT_EQ(image->GetDecodedImage()->GetWidth(), 32);

    // Where it is placed decides, not its own 150 dpi: shown 16 points wide its 32 pixels are
    // 144 ppi, kept; shown 8 points wide (and 4 points wide elsewhere) they are 288 ppi, the
    // largest placement, and come down to 150 ppi over those 8 points.
    image->NotePlacement(Math::Matrix::MatrixFromCoefficients(16, 0, 0, 16, 0, 0));
    Saved(image->Save(repository_.get()));
    EXPECT_EQ(image->GetDecodedImage()->GetWidth(), 32);
    // Taken alone, 4 points would mean 576 ppi, but the larger placement noted next needs more
    // pixels and decides.
    image->NotePlacement(Math::Matrix::MatrixFromCoefficients(4, 0, 0, 4, 0, 0));
    // A quarter turn: a and d are zero, so the shown size has to come from the length of the
    // matrix's vectors, here 8 each. That gives 32 x 72 / 8 = 288 ppi, and 150 x 8 / 72 = 16.7,
    // which is cut to 16.
    image->NotePlacement(Math::Matrix::MatrixFromCoefficients(0, -8, 8, 0, 0, 0));
    PDFObjectStream& placed = Saved(image->Save(repository_.get()));
    EXPECT_EQ(EntryText(placed, "Width"), "16");
    EXPECT_EQ(EntryText(placed, "Height"), "16");
    // The save forgot the placements: its own 150 dpi is below the threshold again.
    Saved(image->Save(repository_.get()));
    EXPECT_EQ(image->GetDecodedImage()->GetWidth(), 16);
}

TEST_F(XObjects, MasksAndSpacesAreSavedAndRegistered) {
    // The colour space is an indirect object, and the image has both kinds of mask, so each of
    // them must find its way back into the written dictionary.
    Open({{4, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace 7 0 R /SMask 5 0 R "
                          "/Mask 6 0 R",
                          "ab")},
          {5, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "xy")},
          {6, ImageStream("/Width 2 /Height 1 /ImageMask true", "\x40")},
          {7, "[/CalGray << /WhitePoint [0.95 1 1.09] >>]"}});
    auto image = Get<XObjectImage>(4);
    // Only the image itself is marked as changed. Its two masks are not, and so they come back
    // under their old numbers, 5 and 6.
    image->SetImage(image->GetDecodedImage());
    PDFObjectStream& written = Saved(image->Save(repository_.get()));
    EXPECT_EQ(EntryText(written, "SMask"), "5 0 R");
    EXPECT_EQ(EntryText(written, "Mask"), "6 0 R");
    // The source has no such entry. A rewrite states the value anyway.
    EXPECT_EQ(EntryText(written, "Interpolate"), "false");
    // The mask image itself: no colour space, no depth.
    auto mask = image->GetMask();
    // The mask is changed in its own right, after the image was saved, to see how a stencil mask's
    // dictionary is written.
    mask->SetImage(mask->GetDecodedImage());
    PDFObjectStream& writtenMask = Saved(mask->Save(repository_.get()));
    EXPECT_EQ(EntryText(writtenMask, "ImageMask"), "true");
    EXPECT_EQ(EntryText(writtenMask, "ColorSpace"), "(none)");
    EXPECT_EQ(EntryText(writtenMask, "BitsPerComponent"), "(none)");
}

TEST_F(XObjects, AnImageWithoutAColourSpaceIsWrittenAsGrey) {
    // Without a colour space the image could not be read back: its one component is grey.
    Open({});
    auto image = std::make_shared<XObjectImage>(std::make_shared<Image1>(2, 1, 8, nullptr));
    PDFObjectStream& written = Saved(image->Save(repository_.get()));
    EXPECT_EQ(EntryText(written, "ColorSpace"), "/DeviceGray");
    EXPECT_EQ(EntryText(written, "BitsPerComponent"), "8");
}

// Samples of an unchanged image can be read from the file again, so they may go. Those of a
// changed image exist only in memory, and dropping them would lose the change.
TEST_F(XObjects, UnloadDropsSamplesOfUnchangedImagesOnly) {
    Open({{4, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8", "ab")},
          {5, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8", "cd")}});
    auto unchanged = Get<XObjectImage>(4);
    auto changed = Get<XObjectImage>(5);
    changed->SetImage(changed->GetDecodedImage());
    unchanged->Unload();
    changed->Unload();
    // After an unload the decoded image is null until Reload runs, so users of an unloaded image
    // have to be ready for that.
    EXPECT_EQ(unchanged->GetDecodedImage(), nullptr);
    EXPECT_NE(changed->GetDecodedImage(), nullptr);
    unchanged->Reload(repository_.get());
    ASSERT_NE(unchanged->GetDecodedImage(), nullptr);
    // The second sample is checked to show that real data was read again, and not just that an
    // empty image was made.
    EXPECT_EQ(unchanged->GetDecodedImage()->GetData(Image1::kRead)[1], 'b');
}

// ---- Image XObjects: drawing

TEST_F(XObjects, ColorKeyZeroZeroOnGreyMakesBlackTransparent) {
    Open({{4, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                          "/Mask [0 0]",
                          std::string("\x00\xFF", 2))}});
    Canvas canvas(20, 10);
    DrawContext context = canvas.Context();
    GraphicsParameters params;
    // Two samples across 20 pixels: sample 0 covers x 0 to 9 and sample 1 covers x 10 to 19. The
    // pixels checked, 4 and 15, lie well away from the border at 10, so smoothing there cannot
    // disturb them. The other drawing tests use the same layout.
    params.ctm = Math::Matrix::MatrixFromCoefficients(20, 0, 0, 10, 0, 0);
    RasterImage element("Im0", Get<XObject>(4), params);
    CancelFlag cancel(false);
    element.Draw(&context, cancel);
    EXPECT_EQ(canvas.At(4, 5), 0xFFFF0000u);   // black keyed out: the red page shows
    EXPECT_EQ(canvas.At(15, 5), 0xFFFFFFFFu);  // white painted
}

TEST_F(XObjects, ImageMasksPaintInTheFillColourOrTheLockedBrushColour) {
    // Bits 0 paint, bits 1 leave the page.
    Open({{4, ImageStream("/Width 2 /Height 1 /ImageMask true", "\x40")}});
    GraphicsParameters params;
    params.ctm = Math::Matrix::MatrixFromCoefficients(20, 0, 0, 10, 0, 0);
    params.fillColor = Color::MakeRgb(0.0f, 0.0f, 1.0f);
    // The same element is drawn in both blocks, so the only difference between them is the state
    // of the surface.
    RasterImage element("Im0", Get<XObject>(4), params);
    CancelFlag cancel(false);
    {
        Canvas canvas(20, 10);
        DrawContext context = canvas.Context();
        element.Draw(&context, cancel);
        EXPECT_EQ(canvas.At(4, 5), 0xFF0000FFu);
        EXPECT_EQ(canvas.At(15, 5), 0xFFFF0000u);
    }
    {
        // A glyph description draws with the text's colour locked in the surface's brush.
        Canvas canvas(20, 10);
        canvas.Surface().SetBrush(canvas.Surface().CreateBrush(0xFF00FF00u));
        // With the lock on, the green brush of the surface wins over the blue fill colour of the
        // element's parameters. Without it the left pixel would be blue, as in the block above.
        canvas.Surface().colorLock = true;
        DrawContext context = canvas.Context();
        element.Draw(&context, cancel);
        EXPECT_EQ(canvas.At(4, 5), 0xFF00FF00u);
        EXPECT_EQ(canvas.At(15, 5), 0xFFFF0000u);
    }
}

TEST_F(XObjects, SoftMaskAndExplicitMaskLetThePageThrough) {
    // Both images are white throughout, so a red pixel can come only from the mask. The soft mask
    // hides its sample 0 on the left, the explicit mask its set bit on the right.
    Open({{4, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                          "/SMask 5 0 R",
                          std::string("\xFF\xFF", 2))},
          {5, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray",
                          std::string("\x00\xFF", 2))},
          {6, ImageStream("/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray "
                          "/Mask 7 0 R",
                          std::string("\xFF\xFF", 2))},
          {7, ImageStream("/Width 2 /Height 1 /ImageMask true", "\x40")}});
    for (uint32_t number : {4u, 6u}) {
        Canvas canvas(20, 10);
        DrawContext context = canvas.Context();
        GraphicsParameters params;
        params.ctm = Math::Matrix::MatrixFromCoefficients(20, 0, 0, 10, 0, 0);
        RasterImage element("Im0", Get<XObject>(number), params);
        CancelFlag cancel(false);
        element.Draw(&context, cancel);
        // The soft mask's 0 and the mask's set bit hide the right... or left pixel.
        const uint32_t left = canvas.At(4, 5);
        const uint32_t right = canvas.At(15, 5);
        if (number == 4) {
            EXPECT_EQ(left, 0xFFFF0000u);
            EXPECT_EQ(right, 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(left, 0xFFFFFFFFu);
            EXPECT_EQ(right, 0xFFFF0000u);
        }
    }
}

TEST_F(XObjects, DownscalingDecidesTheInterpolation) {
    auto image = std::make_shared<XObjectImage>(std::make_shared<Image1>(100, 50, 8, nullptr));
    // The matrix maps pixels: 100 x 50 shown on 50 x 50 device pixels is downscaled.
    EXPECT_TRUE(image->IsDownscaled(Math::Matrix::MatrixFromCoefficients(0.5f, 0, 0, -1, 0, 0)));
    // One image pixel to one device pixel is the border case and does not count as downscaled.
    EXPECT_FALSE(image->IsDownscaled(Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 0, 0)));
    EXPECT_FALSE(image->IsDownscaled(Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0)));
    auto interpolated = std::make_shared<XObjectImage>(
        std::make_shared<Image1>(100, 50, 8, nullptr, std::vector<Math::Point>{}, 1, true));
    // The last argument is the image's Interpolate flag. It makes the answer true even for a
    // twofold enlargement, so the result means that smoothing is wanted, not strictly that the
    // image shrinks.
    EXPECT_TRUE(interpolated->IsDownscaled(Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0)));
}

// ---- Forms

std::string FormStream(const std::string& entries) {
    return PdfBuilder::Stream("/Type /XObject /Subtype /Form " + entries, "0 0 m");
}

TEST_F(XObjects, FormsReadTheirGeometryGroupAndMetadata) {
    Open({{4, FormStream("/FormType 1 /BBox [10 20 110 70] /Matrix [2 0 0 2 5 5] /Group << /S "
                         "/Transparency /CS /DeviceRGB /I true >> /Metadata 5 0 R /Resources << "
                         "/XObject << /Im 6 0 R >> >>")},
          {5, PdfBuilder::Stream("/Type /Metadata", "<x/>")},
          {6, ImageStream("/Width 1 /Height 1", "a")},
          {7, FormStream("/BBox [0 0 1 1] /Matrix [1 0 0 1 0]")},
          {8, FormStream("/BBox [0 0 1 1] /Matrix 5")},
          {9, PdfBuilder::Stream("/Subtype /PS", "showpage")},
          {10, PdfBuilder::Stream("/Subtype /Whatever /BBox [0 0 3 3]", "")}});
    auto form = Get<XObjectForm>(4);
    ASSERT_NE(form, nullptr);
    // The file gives left, bottom, right, top, while the rectangle takes left, top, right, bottom,
    // so 20 and 70 change places.
    EXPECT_EQ(form->bbox, Math::Rectangle(10, 70, 110, 20));
    EXPECT_EQ(form->matrix, Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 5, 5));
    ASSERT_NE(form->group, nullptr);
    EXPECT_TRUE(form->group->isolated);
    EXPECT_FALSE(form->group->knockout);
    EXPECT_EQ(form->group->colorSpace->GetSpaceKind(), ColorSpace::kDeviceRgb);
    ASSERT_NE(form->metadata, nullptr);
    EXPECT_EQ(form->metadata->GetObjectNumber(), 5u);
    // The image is found through the form's own resources, by the name its dictionary gives it.
    EXPECT_NE(form->resources->Get("Im", Resource::kXObject), nullptr);
    // The box goes through the form's matrix, twice the value plus 5: x 10 and 110 become 25 and
    // 225, y 20 and 70 become 45 and 145.
    EXPECT_EQ(form->GetBoundingBox(), Math::Rectangle(25, 145, 225, 45));
    // A Matrix of five numbers, or no array, aborts the load: the form is absent.
    EXPECT_EQ(Get<XObject>(7), nullptr);
    EXPECT_EQ(Get<XObject>(8), nullptr);
    auto postScript = Get<XObjectPostScript>(9);
    ASSERT_NE(postScript, nullptr);
    EXPECT_EQ(postScript->GetSubtype(), XObject::kPostScript);
    EXPECT_EQ(postScript->GetBoundingBox(), Math::Rectangle());
    EXPECT_EQ(
        static_cast<PDFObjectReference&>(*postScript->Save(repository_.get())).GetObjectNumber(),
        9u);
    // An object made in memory has no reference to answer, and no new stream is written for it.
    EXPECT_EQ(XObjectPostScript().Save(repository_.get()), nullptr);
    // An unknown subtype is read as a form.
    EXPECT_NE(Get<XObjectForm>(10), nullptr);

    // Content and group are dropped, but the box stays, so an unloaded form can still tell its
    // extent.
    form->Unload();
    EXPECT_EQ(form->content, nullptr);
    EXPECT_EQ(form->group, nullptr);
    EXPECT_EQ(form->bbox, Math::Rectangle(10, 70, 110, 20));
}

// A form of one test element over the bounding box.
std::shared_ptr<XObjectForm> FormOf(const Math::Rectangle& bbox, TestElement*& element) {
    auto form = std::make_shared<XObjectForm>();
    form->bbox = bbox;
    form->content = std::make_shared<PageElementSequence>();
    auto owned = std::make_unique<TestElement>("content", bbox);
    // The address is taken before the element is moved into the content. The form owns the element
    // from then on, so the pointer is good only while the form keeps this content.
    element = owned.get();
    form->content->Append(std::move(owned));
    return form;
}

TEST_F(XObjects, AFormRendersOncePerScaleAndMovesItsRasterOnScroll) {
    TestElement* element = nullptr;
    auto form = FormOf(Math::Rectangle(0, 50, 50, 0), element);
    GraphicsParameters params;
    auto raster = std::make_shared<Graphics::CairoImage>(200, 200, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(*raster);
    // The last argument turns the form cache on. The draws counter then shows whether the content
    // was painted again or the kept raster was used.
    DrawContext context(&surface, Math::Rectangle(), true);
    CancelFlag cancel(false);
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 0, 200);
    form->Draw(&context, params, cancel);
    EXPECT_EQ(element->draws, 1);
    ASSERT_NE(form->GetCachedImage(), nullptr);
    // 50 pixels for the box at scale 1 and 2 more. At scale 2 below it is 100 + 2 = 102, so the
    // extra does not grow with the zoom.
    EXPECT_EQ(form->GetCachedImage()->GetWidth(), 52u);
    // Scrolled by some pixels: the raster only moves.
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 7, 190);
    form->Draw(&context, params, cancel);
    EXPECT_EQ(element->draws, 1);
    // Zoomed: rendered again.
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(2, 0, 0, -2, 0, 200);
    form->Draw(&context, params, cancel);
    EXPECT_EQ(element->draws, 2);
    EXPECT_EQ(form->GetCachedImage()->GetWidth(), 102u);
    // The raster has to be gone before the uncached part, where the last check expects that no
    // drawing made a new one.
    form->ReleaseCache();
    EXPECT_EQ(form->GetCachedImage(), nullptr);

    // Without the cache every drawing paints the content, clipped to the box.
    DrawContext direct(&surface, Math::Rectangle(), false);
    form->Draw(&direct, params, cancel);
    form->Draw(&direct, params, cancel);
    // Two drawings with the cache and two without. The cache saved the one in between.
    EXPECT_EQ(element->draws, 4);
    EXPECT_EQ(form->GetCachedImage(), nullptr);
}

TEST_F(XObjects, ACachedFormPaintsWhereTheDirectDrawingPaints) {
    // A form whose content fills its box with blue, drawn through a matrix.
    auto form = std::make_shared<XObjectForm>();
    form->bbox = Math::Rectangle(0, 10, 10, 0);
    // The box 0..10 is doubled and then moved by (30, 40), so a drawing that leaves out the scale
    // or the shift misses the pixels checked below.
    form->matrix = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 30, 40);
    form->content = std::make_shared<PageElementSequence>();
    auto fill = std::make_unique<TestElement>("fill", form->bbox);
    fill->onDraw = [](DrawContext* context, const CancelFlag&) {
        // Paints on the surface of the context it is given, whichever that is. The same hook
        // therefore serves the direct drawing and the one that goes through a raster.
        context->surface->FillRectangle(Math::Rectangle(0, 0, 10, 10),
                                        context->surface->CreateBrush(0xFF0000FFu), Math::Matrix());
    };
    form->content->Append(std::move(fill));
    // The direct drawing comes first, when the form has no raster yet, so its result cannot come
    // from the cache.
    for (bool cached : {false, true}) {
        Canvas canvas(100, 100);
        DrawContext context = canvas.Context(cached);
        CancelFlag cancel(false);
        form->Draw(&context, GraphicsParameters(), cancel);
        // Page (30..50, 40..60) is device x 30..50, y 40..60 from the top.
        EXPECT_EQ(canvas.At(40, 50), 0xFF0000FFu) << cached;
        EXPECT_EQ(canvas.At(25, 50), 0xFFFF0000u) << cached;
        EXPECT_EQ(canvas.At(40, 65), 0xFFFF0000u) << cached;
        // This pixel and the next lie one or two inside opposite corners of the square, so a
        // raster put down a few pixels off would show red at one of them.
        EXPECT_EQ(canvas.At(31, 41), 0xFF0000FFu) << cached;
        EXPECT_EQ(canvas.At(48, 58), 0xFF0000FFu) << cached;
    }
}

TEST_F(XObjects, AHugeFormCacheIsCutToTheVisibleArea) {
    TestElement* element = nullptr;
    // At scale 1 the whole box would be 20,000 x 20,000 = 400 million pixels.
    auto form = FormOf(Math::Rectangle(0, 20000, 20000, 0), element);
    auto raster = std::make_shared<Graphics::CairoImage>(300, 200, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(*raster);
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, -100, 200);
    DrawContext context(&surface, Math::Rectangle(), true);
    CancelFlag cancel(false);
    form->Draw(&context, GraphicsParameters(), cancel);
    ASSERT_NE(form->GetCachedImage(), nullptr);
    // The width is widened before the multiplication so that the product is formed in 64 bits and
    // cannot wrap round to a small number that passes.
    EXPECT_LE(int64_t{form->GetCachedImage()->GetWidth()} * form->GetCachedImage()->GetHeight(),
              XObjectForm::kMaxCachePixels);
    // The surface is 300 x 200 pixels, and the raster may have 2 more on each axis.
    EXPECT_LE(form->GetCachedImage()->GetWidth(), 302u);
    EXPECT_LE(form->GetCachedImage()->GetHeight(), 202u);
    EXPECT_EQ(element->draws, 1);
    // A scroll shows another part of it: rendered again.
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, -5000, 3000);
    form->Draw(&context, GraphicsParameters(), cancel);
    EXPECT_EQ(element->draws, 2);

    // One side beyond 32,767 pixels, few pixels in all: cut as well.
    auto wide = FormOf(Math::Rectangle(0, 10, 40000, 0), element);
    wide->Draw(&context, GraphicsParameters(), cancel);
    ASSERT_NE(wide->GetCachedImage(), nullptr);
    EXPECT_LE(wide->GetCachedImage()->GetWidth(), 302u);
}

TEST_F(XObjects, CancelledAndEmptyFormsPaintNothing) {
    TestElement* element = nullptr;
    auto form = FormOf(Math::Rectangle(0, 50, 50, 0), element);
    Canvas canvas(60, 60);
    DrawContext context = canvas.Context(true);
    // Raised before the drawing starts: neither the content nor a raster may come into being.
    CancelFlag cancelled(true);
    form->Draw(&context, GraphicsParameters(), cancelled);
    EXPECT_EQ(element->draws, 0);
    EXPECT_EQ(form->GetCachedImage(), nullptr);
    // Cancelled while rendering: the raster is not kept.
    CancelFlag cancel(false);
    // The element is drawn, but the flag is up when the form gets control back. A raster kept now
    // could be half painted and would be shown again on later drawings.
    element->onDraw = [&cancel](DrawContext*, const CancelFlag&) { cancel = true; };
    form->Draw(&context, GraphicsParameters(), cancel);
    EXPECT_EQ(form->GetCachedImage(), nullptr);
    // Never given any content. The check is only that drawing it returns normally.
    XObjectForm empty;
    CancelFlag go(false);
    empty.Draw(&context, GraphicsParameters(), go);
}

TEST_F(XObjects, FormBoundsUniteImagesAndNestedFormContent) {
    auto image = std::make_shared<XObjectImage>(std::make_shared<Image1>(1, 1, 8, nullptr));
    TestElement* inner = nullptr;
    auto nested = FormOf(Math::Rectangle(0, 10, 10, 0), inner);
    nested->matrix = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 0, 0);

    XObjectForm form;
    // The box is left at its default. The result below reaches beyond any such box, so a form
    // without one does not clip its content.
    form.matrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 100, 0);
    form.content = std::make_shared<PageElementSequence>();
    GraphicsParameters imageParams;
    imageParams.ctm = Math::Matrix::MatrixFromCoefficients(5, 0, 0, 5, -10, -10);
    form.content->Append(std::make_unique<RasterImage>("Im", image, imageParams));
    // The nested form sits in a sequence inside the sequence, so the calculator has to go down
    // through containers as well as through forms.
    auto span = std::make_unique<PageElementSequence>();
    GraphicsParameters formParams;
    formParams.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 30, 40);
    span->Append(std::make_unique<RasterImage>("Fm", nested, formParams));
    form.content->Append(std::move(span));

    FormBoundCalculator calculator;
    Math::Rectangle bounds;
    ASSERT_TRUE(calculator.ComputeFormBounds(form, Math::Matrix(), bounds));
    // Image -10..-5; nested content 0..10 by 2 then moved by (30, 40): 30..50, 40..60; the
    // form's matrix moves all by 100.
    EXPECT_EQ(bounds, Math::Rectangle(90, 60, 150, -10));

    XObjectForm nothing;
    nothing.content = std::make_shared<PageElementSequence>();
    FormBoundCalculator empty;
    // Content without any element has no bounds. The answer is false, and callers must look at it
    // before they use the rectangle.
    EXPECT_FALSE(empty.ComputeFormBounds(nothing, Math::Matrix(), bounds));
}

TEST_F(XObjects, FormBoundsStopAtTheFormsBox) {
    // A slide placed as a form: its content reaches far beyond the box, which alone is seen.
    XObjectForm slide;
    slide.bbox = Math::Rectangle(0, 272, 363, 0);
    // Maps (x, y) to (300 - y, x). The visible y of 100 to 272 becomes x 200 down to 28, and x
    // becomes y.
    slide.matrix = Math::Matrix::MatrixFromCoefficients(0, 1, -1, 0, 300, 0);
    slide.content = std::make_shared<PageElementSequence>();
    slide.content->Append(
        std::make_unique<TestElement>("wide", Math::Rectangle(-10, 2300, 2400, 100)));
    FormBoundCalculator calculator;
    Math::Rectangle bounds;
    ASSERT_TRUE(calculator.ComputeFormBounds(slide, Math::Matrix(), bounds));
    // 0..363 by 100..272, turned a quarter and moved right by 300: x 28..200, y 0..363.
    EXPECT_NEAR(bounds.left, 28, 0.01);
    EXPECT_NEAR(bounds.right, 200, 0.01);
    // The turn may swap which edge is called top, so the lower and the higher value are compared
    // instead of the names.
    EXPECT_NEAR(std::min(bounds.top, bounds.bottom), 0, 0.01);
    EXPECT_NEAR(std::max(bounds.top, bounds.bottom), 363, 0.01);
    // Content wholly outside the box shows nothing.
    XObjectForm beside;
    beside.bbox = Math::Rectangle(0, 10, 10, 0);
    beside.content = std::make_shared<PageElementSequence>();
    beside.content->Append(std::make_unique<TestElement>("far", Math::Rectangle(50, 60, 60, 50)));
    FormBoundCalculator outside;
    EXPECT_FALSE(outside.ComputeFormBounds(beside, Math::Matrix(), bounds));
}

TEST_F(XObjects, FormsAreSavedAsTheirReferenceOrWrittenAnew) {
    Open({{4, FormStream("/BBox [0 0 10 10] /Group << /S /Transparency /CS /DeviceGray /K true "
                         ">> /Metadata 5 0 R")},
          {6, FormStream("/BBox [0 0 10 10] /Metadata << /Not /AReference >>")},
          {5, PdfBuilder::Stream("/Type /Metadata", "<x/>")}});
    auto form = Get<XObjectForm>(4);
    std::unique_ptr<PDFObject> saved = form->Save(repository_.get());
    EXPECT_EQ(static_cast<PDFObjectReference&>(*saved).GetObjectNumber(), 4u);
    ASSERT_NE(Get<XObjectForm>(6), nullptr);
    // Metadata has to be a reference. A dictionary written in place is left out, and the form
    // loads all the same.
    EXPECT_EQ(Get<XObjectForm>(6)->metadata, nullptr);

    // A form made in memory writes its content, box, matrix and group.
    XObjectForm made;
    made.bbox = Math::Rectangle(0, 20, 30, 0);
    made.matrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 5, 6);
    made.group = std::make_shared<FormGroup>();
    made.group->isolated = true;
    made.content = std::make_shared<PageElementSequence>();
    made.content->Append(std::make_unique<TestElement>("0 0 10 10 re f", Math::Rectangle()));
    // The form is not loaded from a file, so the resources that its content is written with are
    // supplied here.
    made.resources = std::make_shared<PageResources>(repository_.get());
    PDFObjectStream& written = Saved(made.Save(repository_.get()));
    EXPECT_EQ(EntryText(written, "Subtype"), "/Form");
    // The rectangle 0, 20, 30, 0 is written in the file's order: left, bottom, right, top.
    EXPECT_EQ(EntryText(written, "BBox"), "[0.0 0.0 30.0 20.0]");
    EXPECT_EQ(EntryText(written, "Matrix"), "[1.0 0.0 0.0 1.0 5.0 6.0]");
    // Only what is set is written: knockout is false and there is no colour space, so K and CS do
    // not appear.
    EXPECT_EQ(EntryText(written, "Group"), "<</I true/S/Transparency>>");
    // The content is the element's text and its line feed, with no q, Q or cm around it, since the
    // element has default parameters.
    EXPECT_EQ(Inflate(written), "0 0 10 10 re f\n");

    // Optimised saving that drops form metadata rewrites a loaded form and keeps its group.
    OptimizeSettings& settings = OptimizeSettings::Instance();
    settings.SetEnabled(true);
    settings.GetMetadataSettings().SetSectionEnabled(true);
    settings.GetMetadataSettings().SetRemoveForms(true);
    // Without these settings the same form was answered as object 4 above. With them it goes
    // through the writing path, so its loaded group has to survive being written out again.
    PDFObjectStream& rewritten = Saved(form->Save(repository_.get()));
    EXPECT_EQ(EntryText(rewritten, "Group"), "<</CS/DeviceGray/K true/S/Transparency>>");
    EXPECT_EQ(EntryText(rewritten, "Metadata"), "5 0 R");
}

// ---- The element of Do

TEST_F(XObjects, RasterImagesHitTheirUnitSquare) {
    GraphicsParameters params;
    // The unit square becomes x 10 to 110 and y 20 to 70. Points on its edges and corners count as
    // hits; (60, 71) is one above the top.
    params.ctm = Math::Matrix::MatrixFromCoefficients(100, 0, 0, 50, 10, 20);
    auto image = std::make_shared<XObjectImage>(std::make_shared<Image1>(1, 1, 8, nullptr));
    RasterImage element("Im0", image, params);
    const std::pair<Math::Point, bool> cases[] = {
        {{60, 45}, true}, {{110, 70}, true}, {{10, 20}, true}, {{5, 20}, false}, {{60, 71}, false}};
    for (const auto& [point, expected] : cases) {
        // Starts as null for each point, so a miss is also seen to leave the caller's pointer
        // alone.
        PageElement* hit = nullptr;
        EXPECT_EQ(element.HitTest(point, hit), expected) << point.x << " " << point.y;
        EXPECT_EQ(hit, expected ? &element : nullptr);
    }
    EXPECT_EQ(element.GetBoundingBox(), Math::Rectangle(10, 70, 110, 20));
    // Corner 2 is where the unit square's point (1, 1) lands: 100 + 10 and 50 + 20.
    EXPECT_EQ(element.GetCornerTetragon().Corner(2), Math::Point(110, 70));
}

TEST_F(XObjects, RasterImagesWriteDoWithTheirResourceName) {
    Open({{4, ImageStream("/Width 1 /Height 1", "a")}});
    PageResources resources(repository_.get());
    GraphicsParameters params;
    params.ctm = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 3, 4, 5);
    RasterImage placed("Old", Get<XObject>(4), params);
    RasterImage identity("Old", Get<XObject>(4), GraphicsParameters());
    ContentWriteContext context;
    CMemory_Output_Buffer out;
    placed.WriteContent(out, resources, context, *file_);
    identity.WriteContent(out, resources, context, *file_);
    // Writing registers the XObject with the resources and takes the name they give, so Old never
    // reaches the output. The second element shows the same XObject and gets the same name. Its
    // identity matrix needs no cm, and so no q and Q either.
    EXPECT_EQ(out.GetString(),
              "q\n2.0000 0.0000 0.0000 3.0000 4.0000 5.0000 cm\n/X0 Do\nQ\n/X0 Do\n");
    EXPECT_EQ(placed.GetResourceName(), "X0");

    // Released: no XObject, nothing written or drawn, a box of zero size; reloaded by name.
    const int32_t uses = repository_->GetUseCount(placed.GetXObject().get());
    resources.Get("X0", Resource::kXObject);
    placed.ReleaseXObject(resources);
    EXPECT_EQ(placed.GetXObject(), nullptr);
    CMemory_Output_Buffer none;
    placed.WriteContent(none, resources, context, *file_);
    EXPECT_EQ(none.GetString(), "");
    EXPECT_EQ(placed.GetBoundingBox().Width(), 0.0f);
    // The element kept its name X0 when the XObject was released, and that is what it is found by
    // again.
    placed.ReloadXObject(resources);
    ASSERT_NE(placed.GetXObject(), nullptr);
    EXPECT_EQ(repository_->GetUseCount(placed.GetXObject().get()), uses + 1);

    SetImageSelected(placed, true);
    EXPECT_TRUE(placed.IsSelected());
}

// ---- Inline images

std::unique_ptr<PDFObjectDictionary> Dictionary(const std::string& text) {
    // Ownership passes from the parsed object to the narrower pointer. The cast is not checked, so
    // the text has to be a dictionary.
    std::unique_ptr<PDFObject> object = Testing::ObjectText::Parse(text);
    return std::unique_ptr<PDFObjectDictionary>(
        static_cast<PDFObjectDictionary*>(object.release()));
}

// Builds on the other fixture with an empty file, since an inline image gets its dictionary and
// data handed over directly. All images of one test share the resources, so the names of
// registered colour spaces count up across them.
class InlineImages : public XObjects {
protected:
    void SetUp() override {
        XObjects::SetUp();
        Open({});
        resources_ = std::make_unique<PageResources>(repository_.get());
    }
    std::unique_ptr<InlineImage> Make(const std::string& dictionary, std::string_view data,
                                      const GraphicsParameters& params = GraphicsParameters()) {
        // The parsed dictionary is a temporary, gone at the end of this statement, and so are many
        // of the data strings passed in. The image must take what it needs from them while it is
        // constructed.
        return std::make_unique<InlineImage>(*Dictionary(dictionary), data, *resources_, params,
                                             *file_);
    }
    std::string Written(InlineImage& image) {
        ContentWriteContext context;
        CMemory_Output_Buffer out;
        image.WriteContent(out, *resources_, context, *file_);
        return out.GetString();
    }
    // Belongs to the derived class and so is destroyed before the repository and the file of the
    // base class.
    std::unique_ptr<PageResources> resources_;
};

TEST_F(InlineImages, AbbreviatedAndFullKeysReadAndWriteTheSame) {
    const std::string samples("\x10\x20\x30\x40", 4);
    // Writing always uses the short keys and compresses with Flate, even though the source had no
    // filter. The data stands between the line feed after ID and the one before EI.
    const std::string expected = "BI\n/W 2/H 2/BPC 8/CS/G/F/Fl\nID\n" + Flate(samples) + "\nEI\n";
    auto abbreviated = Make("<< /W 2 /H 2 /BPC 8 /CS /G >>", samples);
    EXPECT_EQ(Written(*abbreviated), expected);
    auto full =
        Make("<< /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray >>", samples);
    EXPECT_EQ(Written(*full), expected);

    const std::string rgb(12, '\x7F');
    auto color = Make(
        "<< /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB "
        "/Interpolate true /Decode [1 0 1 0 1 0] >>",
        rgb);
    // Interpolate and Decode are written here but missing from the output above: they appear only
    // where the image has something to say with them.
    EXPECT_EQ(Written(*color),
              "BI\n/W 2/H 2/BPC 8/CS/RGB/I true/D[1.0 0.0 1.0 0.0 1.0 0.0]/F/Fl\nID\n" +
                  Flate(rgb) + "\nEI\n");

    // Placed by a CTM, inside q and Q; a mask writes /IM.
    GraphicsParameters params;
    params.ctm = Math::Matrix::MatrixFromCoefficients(10, 0, 0, 10, 0, 0);
    auto mask = Make("<< /W 8 /H 1 /IM true >>", "\x0F", params);
    // A mask gets no colour space, but its depth of 1 is written, unlike in the dictionary of a
    // mask XObject.
    EXPECT_EQ(Written(*mask),
              "q\n10.0000 0.0000 0.0000 10.0000 0.0000 0.0000 cm\nBI\n/W 8/H 1/BPC "
              "1/IM true/F/Fl\nID\n" +
                  Flate("\x0F") + "\nEI\nQ\n");
}

TEST_F(InlineImages, DefaultsFiltersSpacesAndIntents) {
    auto plain = Make("<< /W 8 /H 1 >>", "\xAA");
    ASSERT_NE(plain->GetImage(), nullptr);
    EXPECT_EQ(plain->GetImage()->GetBitsPerComponent(), 1);
    EXPECT_EQ(plain->GetImage()->GetColorSpace()->GetSpaceKind(), ColorSpace::kDeviceGray);
    EXPECT_EQ(plain->GetImage()->GetRenderingIntent(), 1);

    // Flate data with predictor parameters, through the abbreviations.
    auto filtered = Make("<< /W 2 /H 1 /BPC 8 /CS /RGB /F /Fl /Intent /Absolute_Colorimetric >>",
                         Flate("abcdef"));
    ASSERT_NE(filtered->GetFilterName(), nullptr);
    // The name is kept in its short form as read, while the decoding understands it.
    EXPECT_EQ(filtered->GetFilterName()->GetValue(), "Fl");
    // The spelling with an underscore counts as absolute colorimetric here, although an image
    // XObject reads it as the default 1.
    EXPECT_EQ(filtered->GetImage()->GetRenderingIntent(), 3);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(filtered->GetImage()->GetData(Image1::kRead)), 6),
        "abcdef");
    auto chained = Make("<< /W 2 /H 1 /BPC 8 /F [/AHx] /DP [null] >>", "6162>");
    ASSERT_NE(chained->GetFilterArray(), nullptr);
    EXPECT_NE(chained->GetDecodeParmsArray(), nullptr);
    // The hex pair 62 is the letter b, so the filter in the array was applied even with a null as
    // its parameters.
    EXPECT_EQ(chained->GetImage()->GetData(Image1::kRead)[1], 'b');

    // An indexed space given in the abbreviated array form; written under a resource name.
    auto indexed = Make("<< /W 2 /H 1 /BPC 8 /CS [/I /RGB 1 <FF000000FF00>] >>", "\x00\x01");
    ASSERT_NE(indexed->GetImage(), nullptr);
    EXPECT_EQ(indexed->GetImage()->GetColorSpace()->GetSpaceKind(), ColorSpace::kIndexed);
    const std::string written = Written(*indexed);
    // An Indexed space is registered as a resource, and its name stands in the dictionary. The 30
    // characters compared are the part before ID, which leaves out the compressed data.
    EXPECT_EQ(written.substr(0, 30), "BI\n/W 2/H 1/BPC 8/CS/Cs0/F/Fl\n");

    const std::pair<const char*, int32_t> intents[] = {{"Perceptual", 0},
                                                       {"Saturation", 2},
                                                       {"AbsoluteColorimetric", 3},
                                                       {"RelativeColorimetric", 1},
                                                       {"Other", 1}};
    for (const auto& [name, intent] : intents)
        EXPECT_EQ(Make(std::string("<< /W 1 /H 1 /Intent /") + name + " >>", "a")
                      ->GetImage()
                      ->GetRenderingIntent(),
                  intent)
            << name;
}

TEST_F(InlineImages, ShortDataFillsWhatItCoversAndLongDataIsCut) {
    auto shortImage = Make("<< /W 4 /H 1 /BPC 8 >>", "ab");
    EXPECT_EQ(std::string(
                  reinterpret_cast<const char*>(shortImage->GetImage()->GetData(Image1::kRead)), 4),
              std::string("ab\0\0", 4));
    auto longImage = Make("<< /W 1 /H 1 /BPC 8 >>", "abcdef");
    // One pixel of one byte: only the a is kept, and it is what gets compressed, not the six bytes
    // given.
    EXPECT_EQ(Written(*longImage), "BI\n/W 1/H 1/BPC 8/CS/G/F/Fl\nID\n" + Flate("a") + "\nEI\n");
}

TEST_F(InlineImages, BrokenDictionariesFailInOrder) {
    // In turn: no width, no height, a depth that does not exist, a width that is a name, a size of
    // about 2 x 10^16 bytes, an unknown filter, and an Indexed space that lacks its palette.
    for (const char* dictionary :
         {"<< /H 2 /BPC 8 >>", "<< /W 2 /BPC 8 >>", "<< /W 2 /H 2 /BPC 5 >>", "<< /W /Oops /H 2 >>",
          "<< /W 99999999 /H 99999999 /BPC 16 >>", "<< /W 2 /H 2 /F /NoSuchFilter >>",
          "<< /W 2 /H 1 /BPC 2 /CS [/I /RGB] >>"}) {
        GraphicsParameters params;
        params.ctm = Math::Matrix::MatrixFromCoefficients(10, 0, 0, 10, 0, 0);
        std::unique_ptr<InlineImage> image;
        // The constructor must not throw. A failure shows only as a null image or one without
        // data, and the element itself stays usable.
        ASSERT_NO_THROW(image = Make(dictionary, "abcd", params)) << dictionary;
        // Nothing is written for an image that could not be made, and drawing paints nothing.
        if (image->GetImage() == nullptr || image->GetImage()->GetDataSize() <= 0) {
            EXPECT_EQ(Written(*image), "") << dictionary;
        }
        Canvas canvas(10, 10);
        DrawContext context = canvas.Context();
        CancelFlag cancel(false);
        image->Draw(&context, cancel);
        // The box comes from the CTM alone, so the place of a broken image is still known.
        EXPECT_EQ(image->GetBoundingBox(), Math::Rectangle(0, 10, 10, 0));
    }
}

TEST_F(InlineImages, AnInlineMaskPaintsInTheFillColour) {
    GraphicsParameters params;
    params.ctm = Math::Matrix::MatrixFromCoefficients(20, 0, 0, 10, 0, 0);
    params.fillColor = Color::MakeRgb(0.0f, 1.0f, 0.0f);
    auto mask = Make("<< /W 2 /H 1 /IM true >>", "\x40", params);
    Canvas canvas(20, 10);
    DrawContext context = canvas.Context();
    CancelFlag cancel(false);
    mask->Draw(&context, cancel);
    EXPECT_EQ(canvas.At(4, 5), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(15, 5), 0xFFFF0000u);

    // The green fill colour is passed here too, but an image that is no mask has its own colours
    // and must come out black and white.
    auto grey = Make("<< /W 2 /H 1 /BPC 8 >>", std::string("\x00\xFF", 2), params);
    Canvas second(20, 10);
    DrawContext secondContext = second.Context();
    grey->Draw(&secondContext, cancel);
    EXPECT_EQ(second.At(4, 5), 0xFF000000u);
    EXPECT_EQ(second.At(15, 5), 0xFFFFFFFFu);
    PageElement* hit = nullptr;
    // (20, 10) is the far corner of the placed square and still counts. One unit further to the
    // right does not.
    EXPECT_TRUE(grey->HitTest(Math::Point(20, 10), hit));
    EXPECT_FALSE(grey->HitTest(Math::Point(21, 5), hit));
}

}  // namespace
}  // namespace Core
