/*
 * Exercises how a document turns a page or an image into a form XObject, how an image or a form
 * becomes its first page, and how sampled images are stored as image XObjects. The fixture's
 * object map is opened as the source document, while small two-page documents serve as targets.
 * Results are read back through helpers that follow references inside the document they are given,
 * so object and document must match. Some tests also save the target and open the file again,
 * which checks the written bytes rather than the state in memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "colour/color_space_cie.h"
#include "colour/color_space_device.h"
#include "colour/color_space_indexed.h"
#include "colour/test_started_engine.h"
#include "document/object_cast.h"
#include "document/pdf_page.h"
#include "geometry/matrix.h"
#include "images/image1.h"
#include "objects/pdf_objects.h"
#include "parser/save_context.h"
#include "pdf_document/form_xobject_holder.h"
#include "pdf_document/image_xobject_writer.h"
#include "pdf_document/page.h"
#include "pdf_document/test_document.h"
#include "wrappers/pdf_object_wrapper.h"

namespace Core {
namespace {

using Testing::PdfBuilder;
using Testing::TestDocument;

// A holder that names whatever it was given.
class FixedHolder final : public FormXObjectHolder {
public:
    // Takes the pointer by value and moves it, so the holder shares ownership and a temporary can
    // be passed in directly.
    explicit FixedHolder(std::shared_ptr<const PDFObject> named) : named_(std::move(named)) {}
    // The argument is ignored, so the same object number is answered for whichever file asks. The
    // tests must therefore pass the document in which that number was created.
    std::shared_ptr<const PDFObject> GetFormReference(Repository&) const override { return named_; }

private:
    std::shared_ptr<const PDFObject> named_;
};

// One byte per pixel, counting up and wrapping at 256: in a 200 x 100 image sample 255 is 255,
// sample 256 is 0 again and sample 300 is 44.
std::shared_ptr<Image1> GreyImage(int32_t width, int32_t height, float dpi = 96.0f) {
    auto image = std::make_shared<Image1>(width, height, 8, ColorSpaceDeviceGray::GetShared());
    std::vector<uint8_t> samples(static_cast<size_t>(width * height));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint8_t>(i);
    }
    image->FillSamples(samples);
    // Zero is a legal argument here: the "no dpi" case uses it to stand for an image that does not
    // know its resolution.
    image->SetResolution(dpi, dpi);
    return image;
}

class DocumentXObjectsTest : public Testing::DocumentTest {
protected:
    // Page 0 shows three content streams (the second hex-encoded) and has its own resources with
    // a font; page 1 has no content and inherits its box and resources; page 2 is turned a
    // quarter.
    static std::map<uint32_t, std::string> SourceObjects() {
        // The keys are the object numbers that the references in the values use. The hex stream
        // decodes to " (a) Tj", with a leading space: 20 is the space, 28 61 29 is "(a)", 54 6a is
        // "Tj", and ">" ends the data.
        return {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2,
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 300 200]"
             " /Resources << /Font << /F9 21 0 R >> >> >>"},
            {3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 500]"
             " /Resources << /Font << /F1 20 0 R >> >> /Contents [10 0 R 11 0 R 12 0 R] >>"},
            {4, "<< /Type /Page /Parent 2 0 R >>"},
            {5,
             "<< /Type /Page /Parent 2 0 R /Rotate 90 /MediaBox [0 0 200 100]"
             " /Contents 13 0 R >>"},
            {10, PdfBuilder::Stream("", "BT /F1 12 Tf")},
            {11, PdfBuilder::Stream("/Filter /ASCIIHexDecode", "2028612920546a>")},
            {12, PdfBuilder::Stream("", "ET")},
            {13, PdfBuilder::Stream("", "0 0 m 10 10 l S")},
            {20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
            {21, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
        };
    }

    // Precondition: the reference names an object of this same document. The check is an EXPECT
    // because ASSERT macros need a function returning void, so a wrong type is recorded and the
    // cast below still runs.
    static PDFObjectStream& StreamOf(Document& document, const PDFObjectReference& reference) {
        PDFObject* object = document.GetFile().LoadObjByRef(reference);
        EXPECT_EQ(object->GetType(), EPOT_Stream);
        return static_cast<PDFObjectStream&>(*object);
    }

    static std::string DataOf(Document& document, PDFObjectStream& stream) {
        return stream.GetDecodedData(document.GetFile());
    }

    // A missing or mistyped array records a failure and yields an empty vector, so a caller's
    // comparison fails without a null being read. A caller that indexes the result has to check
    // its size first.
    static std::vector<float> Numbers(Document& document, const PDFObject* array) {
        EXPECT_NE(array, nullptr);
        const auto* resolved =
            array == nullptr ? nullptr : array->As<PDFObjectArray>(document.GetFile());
        EXPECT_NE(resolved, nullptr);
        return resolved == nullptr ? std::vector<float>{}
                                   : resolved->GetNumbers(document.GetFile());
    }

    // Looks up one nested dictionary, passing the file to both conversions so that a value held by
    // reference can be followed. Null input, a wrong type or a missing key gives null, so callers
    // can pass GetObject results straight in and assert once at the end.
    static const PDFObjectDictionary* Sub(Document& document, const PDFObject* object,
                                          const char* key) {
        const auto* dictionary =
            object == nullptr ? nullptr : object->As<PDFObjectDictionary>(document.GetFile());
        if (dictionary == nullptr) {
            return nullptr;
        }
        const PDFObject* entry = dictionary->GetObject(key);
        return entry == nullptr ? nullptr : entry->As<PDFObjectDictionary>(document.GetFile());
    }

    // Uses the order of a PDF box array, lower-left corner and then upper-right, so expected
    // values read like the /MediaBox entries above.
    static std::vector<float> Box(const Math::Rectangle& box) {
        return {box.left, box.bottom, box.right, box.top};
    }
};

TEST_F(DocumentXObjectsTest, APageBecomesOneFormXObject) {
    auto source = Open(SourceObjects());
    auto target = Open(Testing::TwoPageObjects());
    // The source has three pages, so the valid indexes are 0 to 2. One below and one above that
    // range must give null.
    EXPECT_EQ(target->CreateFormXObjectFromPage(*source, -1), nullptr);
    EXPECT_EQ(target->CreateFormXObjectFromPage(*source, 3), nullptr);

    // Three streams, the encoded one decoded, a line feed between each two: "Tj" and "ET" stay
    // two operators.
    const auto form = target->CreateFormXObjectFromPage(*source, 0);
    ASSERT_NE(form, nullptr);
    PDFObjectStream& stream = StreamOf(*target, *form);
    // The filter of the middle stream must be gone too: the three parts are joined as plain bytes,
    // so the result can carry no single encoding taken from the source.
    EXPECT_EQ(stream.GetDataState(), StreamDataState::Decoded);
    EXPECT_EQ(DataOf(*target, stream), "BT /F1 12 Tf\n (a) Tj\nET");
    EXPECT_EQ(Numbers(*target, stream.GetObject("BBox")), (std::vector<float>{0, 0, 400, 500}));
    // Page 0 has no rotation, so no Matrix is written; PDF then takes the identity.
    EXPECT_EQ(stream.GetObject("Matrix"), nullptr);
    const PDFObjectDictionary* fonts = Sub(*target, stream.GetObject("Resources"), "Font");
    ASSERT_NE(fonts, nullptr);
    // The font is a new object of the target, not a reference into the source.
    const auto* font = DirectAs<PDFObjectReference>(fonts->GetObject("F1"));
    ASSERT_NE(font, nullptr);
    const auto* copied =
        target->GetFile().LoadObjByRef(*font)->As<PDFObjectDictionary>(target->GetFile());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(static_cast<const PDFObjectName*>(copied->GetObject("BaseFont"))->GetValue(),
              "Helvetica");
    EXPECT_GE(font->GetObjectNumber(), 13u);
}

TEST_F(DocumentXObjectsTest, AFormTakesWhatThePageInheritsAndItsRotation) {
    auto source = Open(SourceObjects());
    auto target = Open(Testing::TwoPageObjects());

    // No content: an empty stream, with the box and resources of the node above the page.
    const auto empty = target->CreateFormXObjectFromPage(*source, 1);
    ASSERT_NE(empty, nullptr);
    PDFObjectStream& stream = StreamOf(*target, *empty);
    // A page without content still has to give a form, so the result is a stream of zero bytes and
    // not null.
    EXPECT_EQ(stream.GetDataSize(), 0u);
    EXPECT_EQ(Numbers(*target, stream.GetObject("BBox")), (std::vector<float>{0, 0, 300, 200}));
    const PDFObjectDictionary* fonts = Sub(*target, stream.GetObject("Resources"), "Font");
    ASSERT_NE(fonts, nullptr);
    // F9 is named only in the Pages node, so finding it shows that the resources were inherited.
    EXPECT_NE(fonts->GetObject("F9"), nullptr);

    // A quarter turn: the matrix shows the 200 x 100 box upright, 100 wide and 200 high, from
    // the box's own corner.
    const auto turned = target->CreateFormXObjectFromPage(*source, 2);
    PDFObjectStream& form = StreamOf(*target, *turned);
    EXPECT_EQ(DataOf(*target, form), "0 0 m 10 10 l S");
    const std::vector<float> m = Numbers(*target, form.GetObject("Matrix"));
    // Must stay an ASSERT, because the next line reads m[0] to m[5].
    ASSERT_EQ(m.size(), 6u);
    const auto matrix = Math::Matrix::MatrixFromCoefficients(m[0], m[1], m[2], m[3], m[4], m[5]);
    // The constructor takes left, top, right, bottom, unlike the order Box answers in: this is the
    // page's [0 0 200 100].
    Math::Rectangle box(0.0f, 100.0f, 200.0f, 0.0f);
    matrix.TransformRectangle(box);
    EXPECT_EQ(Box(box), (std::vector<float>{0, 0, 100, 200}));
    // Clockwise: the box's top-left corner ends at the top-right.
    Math::Point corner(0.0f, 100.0f);
    // The bounds alone can't tell the direction, since a turn either way gives 100 x 200 at the
    // origin. Clockwise sends (x, y) to (y, 200 - x), so (0, 100) lands on (100, 200);
    // counter-clockwise, (100 - y, x), would put it on (0, 0).
    matrix.TransformPoint(corner);
    EXPECT_NEAR(corner.x, 100.0f, 0.001f);
    EXPECT_NEAR(corner.y, 200.0f, 0.001f);
}

TEST_F(DocumentXObjectsTest, AnImageBecomesAFormOverItsWholeBox) {
    auto target = Open(Testing::TwoPageObjects());
    EXPECT_EQ(target->CreateFormXObjectFromImage(nullptr), nullptr);
    const auto form = target->CreateFormXObjectFromImage(GreyImage(200, 100));
    ASSERT_NE(form, nullptr);
    PDFObjectStream& stream = StreamOf(*target, *form);
    EXPECT_EQ(static_cast<const PDFObjectName*>(stream.GetObject("Subtype"))->GetValue(), "Form");
    EXPECT_EQ(Numbers(*target, stream.GetObject("BBox")), (std::vector<float>{0, 0, 200, 100}));
    // An image XObject paints the unit square, so the matrix has to scale it by 200 and 100 to
    // fill the BBox exactly. The q and Q pair keeps that scaling from outliving the picture.
    EXPECT_EQ(DataOf(*target, stream),
              "q\n200.0000 0.0000 0.0000 100.0000 0.0000 0.0000 cm\n/X0 Do\nQ\n");
    const PDFObjectDictionary* xobjects = Sub(*target, stream.GetObject("Resources"), "XObject");
    ASSERT_NE(xobjects, nullptr);
    const auto* image = DirectAs<PDFObjectReference>(xobjects->GetObject("X0"));
    ASSERT_NE(image, nullptr);
    PDFObjectStream& picture = StreamOf(*target, *image);
    EXPECT_EQ(static_cast<const PDFObjectName*>(picture.GetObject("Subtype"))->GetValue(), "Image");
    // Decoded 8-bit grey takes one byte per pixel, so 20000 bytes here.
    EXPECT_EQ(picture.GetDataSize(), 200u * 100u);
}

TEST_F(DocumentXObjectsTest, AnImageBecomesTheFirstPage) {
    struct Case {
        const char* name;
        float dpi;
        int32_t rotate;
        std::vector<float> box;
        // Worked for the turned case: (x, y) of the unit square goes to (30 - 30y, 40x), so the
        // picture's top-left (0, 1) lands on (0, 0), the page's bottom-left. The clockwise turn of
        // the page then brings that corner to the top-left of the screen.
        std::string matrix;
    };
    // A side in units is its pixels times 96 divided by the resolution: 40 pixels at 192 dpi give
    // 20 units and 30 give 15. At a quarter turn the box swaps its sides, 30 wide and 40 high,
    // while the image keeps its 40 x 30 pixels.
    const Case cases[] = {
        // One unit per pixel at 96 dpi.
        {"96 dpi", 96.0f, 0, {0, 0, 40, 30}, "40.0000 0.0000 0.0000 30.0000 0.0000 0.0000"},
        // Twice the resolution: the same size in inches, half the units.
        {"192 dpi", 192.0f, 0, {0, 0, 20, 15}, "20.0000 0.0000 0.0000 15.0000 0.0000 0.0000"},
        // Unknown resolution: taken as 96.
        {"no dpi", 0.0f, 0, {0, 0, 40, 30}, "40.0000 0.0000 0.0000 30.0000 0.0000 0.0000"},
        // A page turned a quarter clockwise gets the picture turned back, upright on screen.
        {"turned", 96.0f, 90, {0, 0, 30, 40}, "0.0000 40.0000 -30.0000 0.0000 30.0000 0.0000"},
    };
    for (const Case& c : cases) {
        auto objects = Testing::TwoPageObjects();
        // Object 3 is the first page. It is replaced by one without content, boxes or resources of
        // its own, so what is found below was set by the call or inherited.
        objects[3] = "<< /Type /Page /Parent 2 0 R /Rotate " + std::to_string(c.rotate) + " >>";
        auto document = Open(objects);
        document->SetFirstPageImage(GreyImage(40, 30, c.dpi), nullptr);
        Page* page = document->GetPage(0);
        PdfPage* leaf = page->GetPdfPage();
        EXPECT_TRUE(page->IsModified()) << c.name;
        // All five boxes have to follow the image; one left at its old size could crop the picture
        // or leave an empty margin around it.
        for (const Math::Rectangle& box :
             {leaf->GetMediaBox(), leaf->GetCropBox(), leaf->GetBleedBox(), leaf->GetTrimBox(),
              leaf->GetArtBox()}) {
            EXPECT_EQ(Box(box), c.box) << c.name;
        }
        const auto* contents = DirectAs<PDFObjectArray>(leaf->GetContents());
        ASSERT_NE(contents, nullptr) << c.name;
        // The page had no content to keep, so the array holds the placement stream alone, without
        // the extra stream that wraps older content.
        ASSERT_EQ(contents->GetCount(), 1u) << c.name;
        PDFObjectStream& placement =
            StreamOf(*document, static_cast<const PDFObjectReference&>(*contents->Get(0)));
        EXPECT_EQ(DataOf(*document, placement), "q\n" + c.matrix + " cm\n/X0 Do\nQ\n") << c.name;
        const PDFObject* xobject =
            leaf->GetResources()->Get_Dictionary(document->GetFile())->GetObject("XObject");
        const auto* names = xobject->As<PDFObjectDictionary>(document->GetFile());
        ASSERT_NE(names, nullptr);
        EXPECT_NE(names->GetObject("X0"), nullptr) << c.name;
    }
}

TEST_F(DocumentXObjectsTest, TheFirstPageImageKeepsWhatThePageHad) {
    // The page shows a stream and names an XObject X0 and a font already.
    auto objects = Testing::TwoPageObjects();
    // The page's content refers to F1, and the name X0 is already taken, so the new picture must
    // neither drop the font nor claim X0.
    objects[3] =
        "<< /Type /Page /Parent 2 0 R /Contents 5 0 R"
        " /Resources << /Font << /F1 6 0 R >> /XObject << /X0 7 0 R >> >> >>";
    objects[6] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    objects[7] = PdfBuilder::Stream("/Subtype /Form /BBox [0 0 1 1]", "");
    auto document = Open(objects);
    // The mask is never filled with samples. The test looks at how it is linked and at its colour
    // space, not at its pixels.
    auto mask = std::make_shared<Image1>(4, 2, 8, ColorSpaceDeviceGray::GetShared());
    document->SetFirstPageImage(GreyImage(4, 2), mask);
    PdfPage* leaf = document->GetPage(0)->GetPdfPage();
    PDFObjectDictionary* resources = leaf->GetResources()->Get_Dictionary(document->GetFile());
    EXPECT_NE(resources->GetObject("Font"), nullptr);
    const auto* names =
        resources->GetObject("XObject")->As<PDFObjectDictionary>(document->GetFile());
    ASSERT_NE(names, nullptr);
    EXPECT_NE(names->GetObject("X0"), nullptr);
    // With X0 in use the picture gets the next free name, X1. Reusing X0 would make anything that
    // draws the old form show the picture instead.
    const auto* added = DirectAs<PDFObjectReference>(names->GetObject("X1"));
    ASSERT_NE(added, nullptr);
    PDFObjectStream& image = StreamOf(*document, *added);
    const auto* softMask = DirectAs<PDFObjectReference>(image.GetObject("SMask"));
    ASSERT_NE(softMask, nullptr);
    PDFObjectStream& maskStream = StreamOf(*document, *softMask);
    EXPECT_EQ(static_cast<const PDFObjectName*>(maskStream.GetObject("ColorSpace"))->GetValue(),
              "DeviceGray");

    // The old content runs in a graphics state of its own, then the picture.
    const auto* contents = DirectAs<PDFObjectArray>(leaf->GetContents());
    ASSERT_NE(contents, nullptr);
    // One stream opens the saved state, the old content follows, and the last one closes that
    // state and draws the picture.
    ASSERT_EQ(contents->GetCount(), 3u);
    std::string shown;
    for (size_t i = 0; i < contents->GetCount(); ++i) {
        shown +=
            DataOf(*document,
                   StreamOf(*document, static_cast<const PDFObjectReference&>(*contents->Get(i))));
    }
    // The loop joins the streams with nothing between them, which is why "ET" and "Q" touch. In a
    // page's content array PDF treats the break between two streams as a break between tokens, so
    // they stay two operators.
    EXPECT_EQ(shown,
              "q\nBT /F1 12 Tf (one) Tj ETQ\nq\n4.0000 0.0000 0.0000 2.0000 0.0000 0.0000 cm\n"
              "/X1 Do\nQ\n");

    // Saved and opened again, the page has the image's size.
    const auto path = scratch_ / "image-page.pdf";
    SaveContext context;
    ASSERT_EQ(document->SaveCopy(path, false, false, context, {}), kSaved);
    // A fresh document reads the boxes from the saved file, so values that were changed only in
    // memory would show up here.
    TestDocument reopened;
    ASSERT_TRUE(reopened.Load(path, {}));
    EXPECT_EQ(Box(reopened.GetPage(0)->GetPdfPage()->GetMediaBox()),
              (std::vector<float>{0, 0, 4, 2}));
    EXPECT_EQ(Box(reopened.GetPage(0)->GetPdfPage()->GetArtBox()),
              (std::vector<float>{0, 0, 4, 2}));
}

// The form page's content "BT /F1 12 Tf (a) Tj ET" as the page writes it back.
constexpr const char* kWrittenFormPage =
    "BT\n/F0 12.0 Tf\n1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 Tm\n(a)Tj\nET\n";

TEST_F(DocumentXObjectsTest, AFormOfAnotherDocumentBecomesTheFirstPage) {
    auto source = Open(SourceObjects());
    auto middle = Open(Testing::TwoPageObjects());
    auto target = Open(Testing::TwoPageObjects());

    // A missing holder and, below, a missing document are both refused with false; neither call
    // may throw.
    EXPECT_FALSE(target->SetFirstPageFromForm(nullptr, middle.get()));
    const auto form = middle->CreateFormXObjectFromPage(*source, 0);
    FixedHolder holder(form);
    EXPECT_FALSE(target->SetFirstPageFromForm(&holder, nullptr));
    // A holder may answer with something other than a reference, here a direct integer, and that
    // counts as having no form.
    FixedHolder notAReference(std::make_shared<PDFObjectInt>(3));
    EXPECT_FALSE(target->SetFirstPageFromForm(&notAReference, middle.get()));
    // A page dictionary, and an image, are no forms.
    FixedHolder pageObject(std::make_shared<PDFObjectReference>(3, 0));
    // Object 3 of the middle document is a page dictionary. The reference resolves, so the refusal
    // has to come from looking at what it names.
    EXPECT_FALSE(target->SetFirstPageFromForm(&pageObject, middle.get()));
    FixedHolder image(middle->CreateFormXObjectFromImage(GreyImage(2, 2)));
    // A form made from an image is accepted, which shows that the refusal of the bare picture
    // below is due to its being an image XObject and not to its document. This call already
    // changes the target's first page.
    ASSERT_TRUE(target->SetFirstPageFromForm(&image, middle.get()));
    auto* xobjects = Sub(*middle,
                         StreamOf(*middle, static_cast<const PDFObjectReference&>(
                                               *image.GetFormReference(*middle->GetRepository())))
                             .GetObject("Resources"),
                         "XObject");
    // The dictionary keeps ownership of its entry, while the holder needs a pointer of its own,
    // hence the clone. It still names the same image stream.
    FixedHolder picture(xobjects->GetObject("X0")->Clone());
    EXPECT_FALSE(target->SetFirstPageFromForm(&picture, middle.get()));

    // Runs on a page that already shows the image form from above, so the checks that follow also
    // show that the earlier content is replaced and not added to.
    ASSERT_TRUE(target->SetFirstPageFromForm(&holder, middle.get()));
    Page* page = target->GetPage(0);
    EXPECT_TRUE(page->IsModified());
    PdfPage* leaf = page->GetPdfPage();
    // The size comes from the form's BBox, 400 x 500, which came in turn from page 0 of the
    // source.
    EXPECT_EQ(Box(leaf->GetMediaBox()), (std::vector<float>{0, 0, 400, 500}));
    EXPECT_EQ(Box(leaf->GetTrimBox()), (std::vector<float>{0, 0, 400, 500}));
    // The form's content replaces the page's, so a single reference is expected here, not the
    // array that an added image produces.
    const auto* content = DirectAs<PDFObjectReference>(leaf->GetContents());
    ASSERT_NE(content, nullptr);
    PDFObjectStream& stream = StreamOf(*target, *content);
    EXPECT_EQ(DataOf(*target, stream), "BT /F1 12 Tf\n (a) Tj\nET");
    // As page content the stream is no longer an XObject, so the entries that describe a form must
    // not come along.
    EXPECT_EQ(stream.GetObject("BBox"), nullptr);
    EXPECT_EQ(stream.GetObject("Subtype"), nullptr);
    // Kept in a named variable because the dictionary found below points into it; passing a
    // temporary would leave that pointer dangling.
    const std::shared_ptr<PDFObject> resources = leaf->GetResources()->Save();
    const PDFObjectDictionary* fonts = Sub(*target, resources.get(), "Font");
    ASSERT_NE(fonts, nullptr);
    EXPECT_NE(fonts->GetObject("F1"), nullptr);

    // Saved and opened again: the page shows the form's content.
    const auto path = scratch_ / "form-page.pdf";
    SaveContext context;
    ASSERT_EQ(target->SaveCopy(path, false, false, context, {}), kSaved);
    TestDocument reopened;
    ASSERT_TRUE(reopened.Load(path, {}));
    const auto* saved =
        DirectAs<PDFObjectReference>(reopened.GetPage(0)->GetPdfPage()->GetContents());
    ASSERT_NE(saved, nullptr);
    // The changed page is written from its elements: the same text under a fresh font name.
    EXPECT_EQ(DataOf(reopened, StreamOf(reopened, *saved)), kWrittenFormPage);

    // The new content is in memory only: a second copy and a save still write it.
    for (const char* name : {"form-page-again.pdf", "form-page-saved.pdf"}) {
        // Adds the file name to failures in this round, including those raised inside helpers such
        // as StreamOf.
        SCOPED_TRACE(name);
        const auto next = scratch_ / name;
        SaveContext again;
        // The name picks the call: the first round goes through SaveCopy, the second through
        // SaveAs.
        ASSERT_EQ(std::string(name) == "form-page-again.pdf"
                      ? target->SaveCopy(next, false, false, again, {})
                      : target->SaveAs(next, false, false, again, {}),
                  kSaved);
        TestDocument copy;
        ASSERT_TRUE(copy.Load(next, {}));
        const auto* written =
            DirectAs<PDFObjectReference>(copy.GetPage(0)->GetPdfPage()->GetContents());
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(DataOf(copy, StreamOf(copy, *written)), kWrittenFormPage);
    }
}

// What the image writer stores for each kind of sampled image.
TEST_F(DocumentXObjectsTest, ImagesAreWrittenWithTheirSpacesSamplesAndMasks) {
    auto document = Open(Testing::TwoPageObjects());
    PDFFile& file = document->GetFile();

    // The highest index is 1, so there are two RGB entries of three bytes. The table is exactly
    // the 6 bytes the writer expects and is neither cut nor padded.
    auto indexed = std::make_shared<ColorSpaceIndexed>(ColorSpaceDeviceRgb::GetShared(), 1,
                                                       std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
    struct Case {
        const char* name;
        std::shared_ptr<Image1> image;
        std::vector<uint8_t> samples;
        std::string space;  // the name, or the first element of the array
        int64_t bits;
        // Built with explicit lengths in the cases, because the indexed samples begin with a zero
        // byte that would otherwise end the string at once.
        std::string stored;
    };
    // The height is fixed at 1, so a case is described by one row: the stencil's 8 one-bit pixels
    // fill one byte, and the single CMYK pixel takes four.
    auto make = [](int32_t width, int32_t bits, std::shared_ptr<ColorSpace> space,
                   std::vector<Math::Point> decode = {}, bool mask = false) {
        return std::make_shared<Image1>(width, 1, bits, std::move(space), std::move(decode), 1,
                                        false, mask);
    };
    const Case cases[] = {
        {"grey",
         make(2, 8, ColorSpaceDeviceGray::GetShared()),
         {7, 9},
         "DeviceGray",
         8,
         std::string("\x07\x09", 2)},
        {"cmyk",
         make(1, 8, ColorSpaceDeviceCmyk::GetShared()),
         {1, 2, 3, 4},
         "DeviceCMYK",
         8,
         std::string("\x01\x02\x03\x04", 4)},
        {"stencil",
         make(8, 1, nullptr, {Math::Point(1, 0)}, true),
         {0xA5},
         "",
         1,
         std::string("\xA5", 1)},
        {"indexed", make(2, 8, indexed), {0, 1}, "Indexed", 8, std::string("\x00\x01", 2)},
        // Without a colour space: one grey component.
        {"no space", make(1, 8, nullptr), {200}, "DeviceGray", 8, std::string("\xC8", 1)},
        // 16-bit words stored big-endian.
        {"16 bits",
         make(1, 16, ColorSpaceDeviceGray::GetShared()),
         {0x34, 0x12},
         "DeviceGray",
         16,
         std::string("\x12\x34", 2)},
    };
    for (const Case& c : cases) {
        c.image->FillSamples(c.samples);
        if (c.bits == 16) {
            // FillSamples copies bytes; a machine-order word of 0x1234.
            const uint16_t word = 0x1234;
            // Writing the word itself makes the case hold on either byte order. The bytes filled
            // in before, 34 12, mean 0x1234 only on a little-endian machine.
            std::memcpy(c.image->GetData(Image1::kWrite), &word, 2);
        }
        const auto reference = WriteImageXObject(file, *c.image);
        auto& stream = static_cast<PDFObjectStream&>(*file.LoadObjByRef(*reference));
        EXPECT_EQ(stream.GetDataState(), StreamDataState::Decoded) << c.name;
        // The stream is decoded, so its raw bytes are the samples. Passing the size keeps zero
        // bytes in the comparison.
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize()),
            c.stored)
            << c.name;
        EXPECT_EQ(
            static_cast<const PDFObjectNumber*>(stream.GetObject("BitsPerComponent"))->GetInteger(),
            c.bits)
            << c.name;
        const PDFObject* space = stream.GetObject("ColorSpace");
        // PDF allows no ColorSpace on a stencil mask; its one bit per pixel only says where to
        // paint. The decode range (1, 0) must survive, since it swaps painted and unpainted
        // pixels.
        if (c.space.empty()) {
            EXPECT_EQ(space, nullptr) << c.name;
            EXPECT_NE(stream.GetObject("ImageMask"), nullptr) << c.name;
            EXPECT_EQ(Numbers(*document, stream.GetObject("Decode")), (std::vector<float>{1, 0}))
                << c.name;
        } else if (const auto* array = DirectAs<PDFObjectArray>(space)) {
            EXPECT_EQ(static_cast<const PDFObjectName*>(array->Get(0))->GetValue(), c.space);
            // The four elements are the name, the base space, the highest index and the table, so
            // the colours are at index 3.
            ASSERT_EQ(array->GetCount(), 4u);
            EXPECT_EQ(static_cast<const PDFObjectString*>(array->Get(3))->GetValue(),
                      std::string("\x01\x02\x03\x04\x05\x06", 6));
        } else {
            ASSERT_NE(space, nullptr) << c.name;
            EXPECT_EQ(static_cast<const PDFObjectName*>(space)->GetValue(), c.space) << c.name;
        }
    }

    // A calibrated space is not copied: the pixels become DeviceRGB bytes, which takes the
    // engine's colour profiles.
    Testing::StartedEngine engine;
    ASSERT_TRUE(engine.IsStarted());
    auto calibrated = make(2, 8, std::make_shared<ColorSpaceCieGray>());
    calibrated->FillSamples(std::vector<uint8_t>{0, 255});
    const auto reference = WriteImageXObject(file, *calibrated);
    auto& stream = static_cast<PDFObjectStream&>(*file.LoadObjByRef(*reference));
    EXPECT_EQ(static_cast<const PDFObjectName*>(stream.GetObject("ColorSpace"))->GetValue(),
              "DeviceRGB");
    // Two pixels of three bytes each. The exact levels are left to the colour conversion: the test
    // asks only that black is neutral and darker than white.
    ASSERT_EQ(stream.GetDataSize(), 6u);
    const uint8_t* rgb = stream.GetData();
    EXPECT_EQ(rgb[0], rgb[1]);
    EXPECT_EQ(rgb[1], rgb[2]);
    EXPECT_LT(rgb[0], rgb[3]);
}

}  // namespace
}  // namespace Core
