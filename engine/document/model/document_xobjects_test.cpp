#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/document/model/form_xobject_holder.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/object_cast.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/test_canvas.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/resources/repository.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_indexed.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {
namespace {

using Testing::PdfBuilder;
using Testing::TestDocument;

// A holder of a form of a document: it names the form's stream, saving a form made in memory
// into the repository's document first.
class FormHolder final : public FormXObjectHolder {
public:
    explicit FormHolder(std::shared_ptr<XObjectForm> form) : form_(std::move(form)) {}
    std::shared_ptr<const PDFObject> GetFormReference(Repository& repository) const override {
        if (!form_->HasReference()) {
            form_->Save(&repository);
        }
        const PDFObjectReference* reference = form_->GetReference();
        return reference != nullptr ? std::shared_ptr<const PDFObject>(reference->Clone())
                                    : nullptr;
    }

private:
    std::shared_ptr<XObjectForm> form_;
};

// A holder that names whatever it was given.
class FixedHolder final : public FormXObjectHolder {
public:
    explicit FixedHolder(std::shared_ptr<const PDFObject> named) : named_(std::move(named)) {}
    std::shared_ptr<const PDFObject> GetFormReference(Repository&) const override { return named_; }

private:
    std::shared_ptr<const PDFObject> named_;
};

std::shared_ptr<Image1> GreyImage(int32_t width, int32_t height, float dpi = 96.0f) {
    auto image = std::make_shared<Image1>(width, height, 8, ColorSpaceDeviceGray::GetShared());
    std::vector<uint8_t> samples(static_cast<size_t>(width * height));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<uint8_t>(i);
    }
    image->FillSamples(samples);
    image->SetResolution(dpi, dpi);
    return image;
}

class DocumentXObjectsTest : public Testing::DocumentTest {
protected:
    // Page 0 shows three content streams (the second hex-encoded) and has its own resources with
    // a font; page 1 has no content and inherits its box and resources; page 2 is turned a
    // quarter; page 3 paints two coloured boxes and a line of text.
    static std::map<uint32_t, std::string> SourceObjects() {
        return {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2,
             "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 /MediaBox [0 0 300 200]"
             " /Resources << /Font << /F9 21 0 R >> >> >>"},
            {3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 500]"
             " /Resources << /Font << /F1 20 0 R >> >> /Contents [10 0 R 11 0 R 12 0 R] >>"},
            {4, "<< /Type /Page /Parent 2 0 R >>"},
            {5,
             "<< /Type /Page /Parent 2 0 R /Rotate 90 /MediaBox [0 0 200 100]"
             " /Contents 13 0 R >>"},
            {6,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 120 80]"
             " /Resources << /Font << /F1 20 0 R >> >> /Contents 14 0 R >>"},
            {10, PdfBuilder::Stream("", "BT /F1 12 Tf")},
            {11, PdfBuilder::Stream("/Filter /ASCIIHexDecode", "2028612920546a>")},
            {12, PdfBuilder::Stream("", "ET")},
            {13, PdfBuilder::Stream("", "0 0 1 rg 10 10 60 30 re f 0 0 m 10 10 l S")},
            {14, PdfBuilder::Stream("",
                                    "1 0 0 rg 10 10 50 30 re f 0 0 1 rg 70 40 30 30 re f"
                                    " 0 g BT /F1 18 Tf 10 50 Td (Hi) Tj ET")},
            {20, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
            {21, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
        };
    }

    // Pages whose objects a test reads are taken with Find: a page handed out by GetPage may
    // load on a loader thread, and its content streams are not read beside that load.
    static PDFObjectStream& StreamOf(Document& document, const PDFObjectReference& reference) {
        PDFObject* object = document.GetFile().LoadObjByRef(reference);
        EXPECT_EQ(object->GetType(), EPOT_Stream);
        return static_cast<PDFObjectStream&>(*object);
    }

    static PDFObjectStream& StreamOf(Document& document, const XObjectForm& form) {
        EXPECT_TRUE(form.HasReference());
        return StreamOf(document, *form.GetReference());
    }

    static std::string DataOf(Document& document, PDFObjectStream& stream) {
        return stream.GetDecodedData(document.GetFile());
    }

    static std::vector<float> Numbers(Document& document, const PDFObject* array) {
        EXPECT_NE(array, nullptr);
        const auto* resolved =
            array == nullptr ? nullptr : array->As<PDFObjectArray>(document.GetFile());
        EXPECT_NE(resolved, nullptr);
        return resolved == nullptr ? std::vector<float>{}
                                   : resolved->GetNumbers(document.GetFile());
    }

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

    static std::vector<float> Box(const Math::Rectangle& box) {
        return {box.left, box.bottom, box.right, box.top};
    }

    // The first page's content as written by a copy saved and opened again.
    std::string SavedFirstPage(Document& document, const std::string& name) {
        const auto path = scratch_ / name;
        SaveContext context;
        EXPECT_EQ(document.SaveCopy(path, false, false, context, {}), kSaved);
        TestDocument reopened;
        EXPECT_TRUE(reopened.Load(path, {}));
        const auto* saved = DirectAs<PDFObjectReference>(
            reopened.GetPageRepository().Find(0)->GetPdfPage()->GetContents());
        EXPECT_NE(saved, nullptr);
        return saved == nullptr ? std::string() : DataOf(reopened, StreamOf(reopened, *saved));
    }
};

TEST_F(DocumentXObjectsTest, APageBecomesOneFormXObject) {
    auto source = Open(SourceObjects());
    auto target = Open(Testing::TwoPageObjects());
    EXPECT_EQ(target->CreateFormXObjectFromPage(*source, -1), nullptr);
    EXPECT_EQ(target->CreateFormXObjectFromPage(*source, 4), nullptr);

    // Three streams, the encoded one decoded, a line feed between each two: "Tj" and "ET" stay
    // two operators.
    const auto form = target->CreateFormXObjectFromPage(*source, 0);
    ASSERT_NE(form, nullptr);
    PDFObjectStream& stream = StreamOf(*target, *form);
    EXPECT_EQ(stream.GetDataState(), StreamDataState::Decoded);
    EXPECT_EQ(DataOf(*target, stream), "BT /F1 12 Tf\n (a) Tj\nET");
    EXPECT_EQ(Numbers(*target, stream.GetObject("BBox")), (std::vector<float>{0, 0, 400, 500}));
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

    // The form is loaded: the text became one text object over the copied font, and the form's
    // box and matrix are the stream's.
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_EQ(Box(form->GetBBox()), (std::vector<float>{0, 0, 400, 500}));
    EXPECT_TRUE(form->matrix.IsIdentity());
    ASSERT_NE(form->GetContent(), nullptr);
    ASSERT_EQ(form->GetContent()->size(), 1u);
    EXPECT_EQ(form->GetContent()->GetChild(0)->GetType(), PageElement::kTextObject);
    ASSERT_NE(form->GetResources(), nullptr);
    EXPECT_EQ(form->GetResources()->GetTable(Resource::kFont).count("F1"), 1u);
    // Unchanged, it saves as the stream it was made from.
    const std::unique_ptr<PDFObject> saved = form->Save(target->GetRepository());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(static_cast<PDFObjectReference&>(*saved).GetObjectNumber(),
              form->GetReference()->GetObjectNumber());
}

TEST_F(DocumentXObjectsTest, AFormTakesWhatThePageInheritsAndItsRotation) {
    auto source = Open(SourceObjects());
    auto target = Open(Testing::TwoPageObjects());

    // No content: an empty stream, with the box and resources of the node above the page.
    const auto empty = target->CreateFormXObjectFromPage(*source, 1);
    ASSERT_NE(empty, nullptr);
    PDFObjectStream& stream = StreamOf(*target, *empty);
    EXPECT_EQ(stream.GetDataSize(), 0u);
    EXPECT_EQ(Numbers(*target, stream.GetObject("BBox")), (std::vector<float>{0, 0, 300, 200}));
    const PDFObjectDictionary* fonts = Sub(*target, stream.GetObject("Resources"), "Font");
    ASSERT_NE(fonts, nullptr);
    EXPECT_NE(fonts->GetObject("F9"), nullptr);
    ASSERT_NE(empty->GetContent(), nullptr);
    EXPECT_TRUE(empty->GetContent()->empty());

    // A quarter turn: the matrix shows the 200 x 100 box upright, 100 wide and 200 high, from
    // the box's own corner.
    const auto turned = target->CreateFormXObjectFromPage(*source, 2);
    PDFObjectStream& form = StreamOf(*target, *turned);
    EXPECT_EQ(DataOf(*target, form), "0 0 1 rg 10 10 60 30 re f 0 0 m 10 10 l S");
    const std::vector<float> m = Numbers(*target, form.GetObject("Matrix"));
    ASSERT_EQ(m.size(), 6u);
    const auto matrix = Math::Matrix::MatrixFromCoefficients(m[0], m[1], m[2], m[3], m[4], m[5]);
    EXPECT_EQ(turned->matrix, matrix);
    Math::Rectangle box(0.0f, 100.0f, 200.0f, 0.0f);
    matrix.TransformRectangle(box);
    EXPECT_EQ(Box(box), (std::vector<float>{0, 0, 100, 200}));
    EXPECT_EQ(Box(turned->GetBoundingBox()), (std::vector<float>{0, 0, 100, 200}));
    // Clockwise: the box's top-left corner ends at the top-right.
    Math::Point corner(0.0f, 100.0f);
    matrix.TransformPoint(corner);
    EXPECT_NEAR(corner.x, 100.0f, 0.001f);
    EXPECT_NEAR(corner.y, 200.0f, 0.001f);
}

// The form drawn shows what the page shows: the same pixels as the page's own elements drawn
// through the page's upright display.
TEST_F(DocumentXObjectsTest, AFormDrawsAsItsPage) {
    auto source = Open(SourceObjects());
    auto target = Open(Testing::TwoPageObjects());
    struct Case {
        int32_t page;
        int width;
        int height;
    };
    for (const Case& c : {Case{3, 120, 80}, Case{2, 100, 200}}) {
        SCOPED_TRACE(c.page);
        const auto form = target->CreateFormXObjectFromPage(*source, c.page);
        ASSERT_NE(form, nullptr);
        Testing::Canvas drawn(c.width, c.height);
        DrawContext context = drawn.Context();
        CancelFlag cancel(false);
        form->Draw(&context, GraphicsParameters(), cancel);

        Page* page = source->GetPageRepository().Find(c.page);
        page->Load();
        Testing::Canvas direct(c.width, c.height);
        // The page's rotation, as its display shows it.
        Math::Matrix upright;
        upright.RotateBox(static_cast<float>(page->GetRotate()), page->GetCropBox(), false);
        direct.surface->Transform() = upright * direct.surface->GetTransform();
        DrawContext pageContext = direct.Context();
        page->GetContent().Draw(&pageContext, cancel);

        size_t painted = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                ASSERT_EQ(drawn.Device(x, y), direct.Device(x, y)) << x << ", " << y;
                painted += drawn.Device(x, y) != 0xFFFFFFFFu ? 1 : 0;
            }
        }
        EXPECT_GT(painted, 0u);
    }
    // Where the boxes are: red at the lower left, blue at the upper right of page 3.
    const auto form = target->CreateFormXObjectFromPage(*source, 3);
    Testing::Canvas canvas(120, 80);
    DrawContext context = canvas.Context();
    CancelFlag cancel(false);
    form->Draw(&context, GraphicsParameters(), cancel);
    EXPECT_EQ(canvas.Rgb(30, 20), 0xFF0000u);
    EXPECT_EQ(canvas.Rgb(85, 55), 0x0000FFu);
}

TEST_F(DocumentXObjectsTest, AnImageBecomesAFormOverItsWholeBox) {
    auto target = Open(Testing::TwoPageObjects());
    EXPECT_EQ(target->CreateFormXObjectFromImage(nullptr), nullptr);
    const auto image = GreyImage(200, 100);
    const auto form = target->CreateFormXObjectFromImage(image);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Box(form->GetBBox()), (std::vector<float>{0, 0, 200, 100}));
    EXPECT_TRUE(form->matrix.IsIdentity());
    EXPECT_FALSE(form->HasReference());

    // One image element mapping the unit square onto the box, under the name the form's
    // resources gave the picture.
    ASSERT_NE(form->GetContent(), nullptr);
    ASSERT_EQ(form->GetContent()->size(), 1u);
    ASSERT_EQ(form->GetContent()->GetChild(0)->GetType(), PageElement::kRasterImage);
    const auto& element = static_cast<const RasterImage&>(*form->GetContent()->GetChild(0));
    EXPECT_EQ(element.params.ctm, Math::Matrix::MatrixFromCoefficients(200, 0, 0, 100, 0, 0));
    EXPECT_EQ(Box(element.GetBoundingBox()), (std::vector<float>{0, 0, 200, 100}));
    const auto picture = std::dynamic_pointer_cast<XObjectImage>(element.GetXObject());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetDecodedImage(), image);
    ASSERT_NE(form->GetResources(), nullptr);
    const auto& names = form->GetResources()->GetTable(Resource::kXObject);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->second, element.GetXObject());
    EXPECT_EQ(names.begin()->first, element.GetResourceName());

    // Saved, it is a form stream that paints the image stream it names.
    const std::unique_ptr<PDFObject> saved = form->Save(target->GetRepository());
    ASSERT_NE(saved, nullptr);
    PDFObjectStream& stream = StreamOf(*target, static_cast<PDFObjectReference&>(*saved));
    EXPECT_EQ(static_cast<const PDFObjectName*>(stream.GetObject("Subtype"))->GetValue(), "Form");
    EXPECT_EQ(Numbers(*target, stream.GetObject("BBox")), (std::vector<float>{0, 0, 200, 100}));
    EXPECT_EQ(DataOf(*target, stream),
              "q\n200.0000 0.0000 0.0000 100.0000 0.0000 0.0000 cm\n/X0 Do\nQ\n");
    const PDFObjectDictionary* xobjects = Sub(*target, stream.GetObject("Resources"), "XObject");
    ASSERT_NE(xobjects, nullptr);
    const auto* written = DirectAs<PDFObjectReference>(xobjects->GetObject("X0"));
    ASSERT_NE(written, nullptr);
    PDFObjectStream& samples = StreamOf(*target, *written);
    EXPECT_EQ(static_cast<const PDFObjectName*>(samples.GetObject("Subtype"))->GetValue(), "Image");
    const std::string pixels = DataOf(*target, samples);
    ASSERT_EQ(pixels.size(), 200u * 100u);
    EXPECT_EQ(static_cast<uint8_t>(pixels[201]), 201u);
}

TEST_F(DocumentXObjectsTest, AnImageBecomesTheFirstPage) {
    struct Case {
        const char* name;
        float dpi;
        int32_t rotate;
        std::vector<float> box;
        std::string matrix;
    };
    const Case cases[] = {
        // Its size in inches at 72 units to the inch: 40 x 30 pixels at 96 dpi are 30 x 22.5.
        {"96 dpi", 96.0f, 0, {0, 0, 30, 22.5f}, "30.0000 0.0000 0.0000 22.5000 0.0000 0.0000"},
        // Twice the resolution: half the units.
        {"192 dpi", 192.0f, 0, {0, 0, 15, 11.25f}, "15.0000 0.0000 0.0000 11.2500 0.0000 0.0000"},
        // 72 dpi: one unit per pixel.
        {"72 dpi", 72.0f, 0, {0, 0, 40, 30}, "40.0000 0.0000 0.0000 30.0000 0.0000 0.0000"},
        // Unknown resolution: taken as 96.
        {"no dpi", 0.0f, 0, {0, 0, 30, 22.5f}, "30.0000 0.0000 0.0000 22.5000 0.0000 0.0000"},
        // A page turned a quarter clockwise gets the picture turned back, upright on screen.
        {"turned", 96.0f, 90, {0, 0, 22.5f, 30}, "0.0000 30.0000 -22.5000 0.0000 22.5000 0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto objects = Testing::TwoPageObjects();
        objects[3] = "<< /Type /Page /Parent 2 0 R /Rotate " + std::to_string(c.rotate) + " >>";
        auto document = Open(objects);
        const auto image = GreyImage(40, 30, c.dpi);
        document->SetFirstPageImage(image, nullptr);
        Page* page = document->GetPageRepository().Find(0);
        PdfPage* leaf = page->GetPdfPage();
        EXPECT_TRUE(page->IsModified());
        for (const Math::Rectangle& box :
             {leaf->GetMediaBox(), leaf->GetCropBox(), leaf->GetBleedBox(), leaf->GetTrimBox(),
              leaf->GetArtBox()}) {
            EXPECT_EQ(Box(box), c.box);
        }
        // The page's one element is the picture, entered into the page's resources.
        ASSERT_EQ(page->GetContent().size(), 1u);
        ASSERT_EQ(page->GetContent().GetChild(0)->GetType(), PageElement::kRasterImage);
        const auto& element = static_cast<const RasterImage&>(*page->GetContent().GetChild(0));
        EXPECT_EQ(element.params.ctm.ToString(), c.matrix);
        EXPECT_EQ(Box(element.GetBoundingBox()), c.box);
        const auto picture = std::dynamic_pointer_cast<XObjectImage>(element.GetXObject());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetDecodedImage(), image);
        EXPECT_EQ(page->GetResources().GetName(picture.get()), element.GetResourceName());

        EXPECT_EQ(SavedFirstPage(*document, std::string("image-page-") + c.name + ".pdf"),
                  "q\n" + c.matrix + " cm\n/X0 Do\nQ\n");
    }
}

TEST_F(DocumentXObjectsTest, TheFirstPageImageGoesAfterWhatThePageHad) {
    // The page shows text and names an XObject X0 and a font already.
    auto objects = Testing::TwoPageObjects();
    objects[3] =
        "<< /Type /Page /Parent 2 0 R /Contents 5 0 R"
        " /Resources << /Font << /F1 6 0 R >> /XObject << /X0 7 0 R >> >> >>";
    objects[6] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    objects[7] = PdfBuilder::Stream("/Subtype /Form /BBox [0 0 1 1]", "");
    struct Case {
        const char* name;
        std::shared_ptr<Image1> mask;
        const char* key;  // the entry of the image that names the mask
    };
    const Case cases[] = {
        {"soft mask", std::make_shared<Image1>(4, 2, 8, ColorSpaceDeviceGray::GetShared()),
         "SMask"},
        {"stencil",
         std::make_shared<Image1>(4, 2, 1, nullptr, std::vector<Math::Point>{}, 1, false, true),
         "Mask"},
        // Colour samples as a soft mask are made grey.
        {"colour mask", std::make_shared<Image1>(4, 2, 8, ColorSpaceDeviceRgb::GetShared()),
         "SMask"},
        {"no mask", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mask != nullptr) {
            c.mask->FillSamples(std::vector<uint8_t>(8 * 3, 0x80));
        }
        auto document = Open(objects);
        // At 72 dpi: one unit per pixel.
        document->SetFirstPageImage(GreyImage(4, 2, 72.0f), c.mask);
        Page* page = document->GetPageRepository().Find(0);
        ASSERT_EQ(page->GetContent().size(), 2u);
        EXPECT_EQ(page->GetContent().GetChild(0)->GetType(), PageElement::kTextObject);
        EXPECT_EQ(page->GetContent().GetChild(1)->GetType(), PageElement::kRasterImage);

        // Written: the text, then the picture in a graphics state of its own, named afresh.
        EXPECT_EQ(SavedFirstPage(*document, std::string("kept-") + c.name + ".pdf"),
                  "BT\n/F0 12.0 Tf\n1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 Tm\n(one)Tj\nET\n"
                  "q\n4.0000 0.0000 0.0000 2.0000 0.0000 0.0000 cm\n/X0 Do\nQ\n");
        TestDocument reopened;
        ASSERT_TRUE(reopened.Load(scratch_ / (std::string("kept-") + c.name + ".pdf"), {}));
        PdfPage* leaf = reopened.GetPageRepository().Find(0)->GetPdfPage();
        EXPECT_EQ(Box(leaf->GetMediaBox()), (std::vector<float>{0, 0, 4, 2}));
        EXPECT_EQ(Box(leaf->GetArtBox()), (std::vector<float>{0, 0, 4, 2}));
        PDFObjectDictionary* resources = leaf->GetResources()->Get_Dictionary(reopened.GetFile());
        EXPECT_NE(Sub(reopened, resources, "Font"), nullptr);
        const PDFObjectDictionary* names = Sub(reopened, resources, "XObject");
        ASSERT_NE(names, nullptr);
        const auto* added = DirectAs<PDFObjectReference>(names->GetObject("X0"));
        ASSERT_NE(added, nullptr);
        PDFObjectStream& image = StreamOf(reopened, *added);
        EXPECT_EQ(DataOf(reopened, image).size(), 8u);
        if (c.key == nullptr) {
            EXPECT_EQ(image.GetObject("SMask"), nullptr);
            EXPECT_EQ(image.GetObject("Mask"), nullptr);
            continue;
        }
        const auto* maskReference = DirectAs<PDFObjectReference>(image.GetObject(c.key));
        ASSERT_NE(maskReference, nullptr);
        PDFObjectStream& mask = StreamOf(reopened, *maskReference);
        if (std::string(c.key) == "SMask") {
            EXPECT_EQ(static_cast<const PDFObjectName*>(mask.GetObject("ColorSpace"))->GetValue(),
                      "DeviceGray");
        } else {
            EXPECT_TRUE(
                mask.GetObject("ImageMask")->As<PDFObjectBool>(reopened.GetFile())->GetValue());
        }
    }
}

// The form page's content "BT /F1 12 Tf (a) Tj ET" as the page writes it back.
constexpr const char* kWrittenFormPage =
    "BT\n/F0 12.0 Tf\n1.0000 0.0000 0.0000 1.0000 0.0000 0.0000 Tm\n(a)Tj\nET\n";

TEST_F(DocumentXObjectsTest, AFormOfAnotherDocumentBecomesTheFirstPage) {
    auto source = Open(SourceObjects());
    auto middle = Open(Testing::TwoPageObjects());
    auto target = Open(Testing::TwoPageObjects());

    EXPECT_FALSE(target->SetFirstPageFromForm(nullptr, middle.get()));
    FormHolder holder(middle->CreateFormXObjectFromPage(*source, 0));
    EXPECT_FALSE(target->SetFirstPageFromForm(&holder, nullptr));
    FixedHolder notAReference(std::make_shared<PDFObjectInt>(3));
    EXPECT_FALSE(target->SetFirstPageFromForm(&notAReference, middle.get()));
    // A page dictionary, and an image, are no forms.
    FixedHolder pageObject(std::make_shared<PDFObjectReference>(3, 0));
    EXPECT_FALSE(target->SetFirstPageFromForm(&pageObject, middle.get()));
    const auto pictureForm = middle->CreateFormXObjectFromImage(GreyImage(2, 2));
    FormHolder image(pictureForm);
    ASSERT_TRUE(target->SetFirstPageFromForm(&image, middle.get()));
    EXPECT_EQ(target->GetPageRepository().Find(0)->GetContent().GetChild(0)->GetType(),
              PageElement::kRasterImage);
    const PDFObjectDictionary* xobjects =
        Sub(*middle, StreamOf(*middle, *pictureForm).GetObject("Resources"), "XObject");
    ASSERT_NE(xobjects, nullptr);
    FixedHolder picture(xobjects->GetObject("X0")->Clone());
    EXPECT_FALSE(target->SetFirstPageFromForm(&picture, middle.get()));

    ASSERT_TRUE(target->SetFirstPageFromForm(&holder, middle.get()));
    Page* page = target->GetPageRepository().Find(0);
    EXPECT_TRUE(page->IsModified());
    PdfPage* leaf = page->GetPdfPage();
    EXPECT_EQ(Box(leaf->GetMediaBox()), (std::vector<float>{0, 0, 400, 500}));
    EXPECT_EQ(Box(leaf->GetTrimBox()), (std::vector<float>{0, 0, 400, 500}));
    // The form's elements replaced the page's, over the form's resource names.
    ASSERT_EQ(page->GetContent().size(), 1u);
    ASSERT_EQ(page->GetContent().GetChild(0)->GetType(), PageElement::kTextObject);
    EXPECT_EQ(page->GetResources().GetTable(Resource::kXObject).size(), 0u);
    const auto& fonts = page->GetResources().GetTable(Resource::kFont);
    ASSERT_EQ(fonts.count("F1"), 1u);
    EXPECT_TRUE(page->GetResources().Names("F1", Resource::kFont));

    // Saved and opened again: the page shows the form's content. The changed page is written
    // from its elements: the same text under a fresh font name.
    EXPECT_EQ(SavedFirstPage(*target, "form-page.pdf"), kWrittenFormPage);

    // The new content is in memory only: a second copy and a save still write it.
    for (const char* name : {"form-page-again.pdf", "form-page-saved.pdf"}) {
        SCOPED_TRACE(name);
        const auto next = scratch_ / name;
        SaveContext again;
        ASSERT_EQ(std::string(name) == "form-page-again.pdf"
                      ? target->SaveCopy(next, false, false, again, {})
                      : target->SaveAs(next, false, false, again, {}),
                  kSaved);
        TestDocument copy;
        ASSERT_TRUE(copy.Load(next, {}));
        const auto* written = DirectAs<PDFObjectReference>(
            copy.GetPageRepository().Find(0)->GetPdfPage()->GetContents());
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(DataOf(copy, StreamOf(copy, *written)), kWrittenFormPage);
    }
}

// What a picture placed on the first page is written as, for each kind of sampled image.
TEST_F(DocumentXObjectsTest, APlacedImageIsWrittenWithItsSpaceSamplesAndDecode) {
    auto indexed = std::make_shared<ColorSpaceIndexed>(ColorSpaceDeviceRgb::GetShared(), 1,
                                                       std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
    struct Case {
        const char* name;
        std::shared_ptr<Image1> image;
        std::vector<uint8_t> samples;
        std::string space;  // the name, or the first element of the array
        int64_t bits;
        std::string stored;
    };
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
        // 16-bit words stored big-endian.
        {"16 bits",
         make(1, 16, ColorSpaceDeviceGray::GetShared()),
         {0x34, 0x12},
         "DeviceGray",
         16,
         std::string("\x12\x34", 2)},
        // A calibrated space is written with its own definition.
        {"calibrated",
         make(2, 8, std::make_shared<ColorSpaceCieGray>()),
         {0, 255},
         "CalGray",
         8,
         std::string("\x00\xFF", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.image->FillSamples(c.samples);
        if (c.bits == 16) {
            // FillSamples copies bytes; a machine-order word of 0x1234.
            const uint16_t word = 0x1234;
            std::memcpy(c.image->GetData(Image1::kWrite), &word, 2);
        }
        auto objects = Testing::TwoPageObjects();
        objects[3] = "<< /Type /Page /Parent 2 0 R >>";
        auto document = Open(objects);
        document->SetFirstPageImage(c.image, nullptr);
        const auto path = scratch_ / (std::string("kind-") + c.name + ".pdf");
        SaveContext context;
        ASSERT_EQ(document->SaveCopy(path, false, false, context, {}), kSaved);
        TestDocument reopened;
        ASSERT_TRUE(reopened.Load(path, {}));
        PDFFile& file = reopened.GetFile();
        const PDFObjectDictionary* names =
            Sub(reopened,
                reopened.GetPageRepository().Find(0)->GetPdfPage()->GetResources()->Get_Dictionary(
                    file),
                "XObject");
        ASSERT_NE(names, nullptr);
        const auto* reference = DirectAs<PDFObjectReference>(names->GetObject("X0"));
        ASSERT_NE(reference, nullptr);
        PDFObjectStream& stream = StreamOf(reopened, *reference);
        EXPECT_EQ(DataOf(reopened, stream), c.stored);
        const PDFObject* bits = stream.GetObject("BitsPerComponent");
        const PDFObject* space = stream.GetObject("ColorSpace");
        if (c.space.empty()) {
            // A stencil: one bit, said or not.
            EXPECT_TRUE(bits == nullptr || bits->As<PDFObjectNumber>(file)->GetInteger() == 1);
            EXPECT_EQ(space, nullptr);
            const PDFObject* stencil = stream.GetObject("ImageMask");
            ASSERT_NE(stencil, nullptr);
            EXPECT_TRUE(stencil->As<PDFObjectBool>(file)->GetValue());
            EXPECT_EQ(Numbers(reopened, stream.GetObject("Decode")), (std::vector<float>{1, 0}));
            continue;
        }
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(bits->As<PDFObjectNumber>(file)->GetInteger(), c.bits);
        ASSERT_NE(space, nullptr);
        const PDFObject* resolved = space->Resolve(file);
        if (const auto* array = DirectAs<PDFObjectArray>(resolved)) {
            EXPECT_EQ(static_cast<const PDFObjectName*>(array->Get(0))->GetValue(), c.space);
            if (c.space == "Indexed") {
                ASSERT_EQ(array->GetCount(), 4u);
                EXPECT_EQ(array->Get(3)->As<PDFObjectString>(file)->GetValue(),
                          std::string("\x01\x02\x03\x04\x05\x06", 6));
            }
        } else {
            EXPECT_EQ(resolved->As<PDFObjectName>(file)->GetValue(), c.space);
        }
    }
}

}  // namespace
}  // namespace Core
