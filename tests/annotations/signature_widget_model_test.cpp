// Signature fields and their widgets on small forms: the appearance text, the automatic text
// size, the fitted logo, borders of unsigned widgets, the signing time and the signature
// dictionary with its placeholders.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/forms/predefined_app_streams_man.h"
#include "engine/forms/signature_form_field.h"
#include "engine/forms/signature_widget_annotation.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/security/signatures/signature_certificate.h"
#include "tests/annotations/widget_form_fixture.h"

namespace AnnotationTesting {
namespace {

using Core::SignatureFormField;
using Core::SignatureWidgetAnnotation;

// Field and widget in one dictionary, with a 200 by 100 box and a border 2 wide. It names no text
// size, and it must end in the outer ">>", because the border test inserts a V entry just before
// those last two characters.
constexpr const char* kField =
    "<< /FT /Sig /T (Sig1) /Type /Annot /Subtype /Widget /Rect [0 0 200 100] "
    "/MK << /BC [0 0 1] >> /BS << /W 2 >> >>";

class SignatureWidgetTest : public WidgetFormTest {
protected:
    // Stores `field` as object 10, replacing any entry 10 in `more`, and opens a form from the
    // result. The cast gives null when the widget is of another class.
    std::shared_ptr<SignatureWidgetAnnotation> OpenWidget(
        const std::string& field, std::map<uint32_t, std::string> more = {}) {
        more[10] = field;
        Open(more);
        return std::dynamic_pointer_cast<SignatureWidgetAnnotation>(Widget(10));
    }
    // Looked up afresh through form_ on each call, so it means the field of the form opened last.
    // Null when object 10 is no signature field.
    std::shared_ptr<SignatureFormField> Field() {
        return std::dynamic_pointer_cast<SignatureFormField>(
            form_->FindFieldByReference(Core::PDFObjectReference(10, 0)));
    }
    // Only the name is set, which is all the appearance text takes from it.
    static std::shared_ptr<SignatureCertificate> Id(const std::u16string& name) {
        auto id = std::make_shared<SignatureCertificate>();
        id->SetName(name);
        return id;
    }
    // The elements of the widget's normal appearance.
    static Core::PageElementSequence& Content(Core::WidgetAnnotation& widget) {
        // Neither the element nor the cast is checked: the widget needs a normal appearance that
        // is a form XObject, so the tests call UpdateAppearance first.
        auto element = widget.GetAppearances().GetNormal("");
        return *static_cast<Core::XObjectForm&>(*element->GetXObject()).GetContent();
    }
    // Looks at the direct children only and returns the first of type T. Null means there is none,
    // which the logo test uses to show that a picture or text is absent. The sequence still owns
    // the element.
    template <typename T>
    static T* FindElement(Core::PageElementSequence& content) {
        for (size_t i = 0; i < content.size(); ++i) {
            if (auto* found = dynamic_cast<T*>(content.GetChild(i)))
                return found;
        }
        return nullptr;
    }
};

TEST_F(SignatureWidgetTest, TheTextNamesTheSignerAndTheDate) {
    auto widget = OpenWidget(kField);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetAppearanceText(), u"");
    // With an empty name the label stays and nothing follows it: "Signed by: ", then the date
    // line.
    for (const std::u16string name : {u"Ann Lee", u""}) {
        Field()->SetCertificate(Id(name));
        // Read back from the field, since the signing time differs from run to run. The date is
        // plain ASCII, so it can be widened character by character.
        const std::string date = Field()->GetSigningTimeText();
        EXPECT_EQ(widget->GetAppearanceText(),
                  u"Signed by: " + name + u"\rDate: " + std::u16string(date.begin(), date.end()));
    }
}

TEST_F(SignatureWidgetTest, AnAutomaticSizeDrawsAtFourteenAtTheBottom) {
    auto widget = OpenWidget(kField);
    Field()->SetCertificate(Id(u"Ann Lee"));
    widget->UpdateAppearance();
    auto* text = FindElement<Core::TextObject>(Content(*widget));
    ASSERT_NE(text, nullptr);
    // The carriage return between signer and date splits the text into two lines, one run each.
    ASSERT_EQ(text->GetRuns().size(), 2u);
    for (const auto& run : text->GetRuns())
        EXPECT_FLOAT_EQ(run->GetTextState().font.size, 14.0f);
    // The last line sits on the bottom of the box, 1 inside the border the unsigned widget
    // lost.
    const Math::Rectangle last = text->GetRuns().back()->GetBoundingBox();
    // Taking the smaller edge finds the lower one whichever way round the rectangle stores them.
    EXPECT_NEAR(std::min(last.top, last.bottom), 1.0f, 0.01f);
    EXPECT_GT(text->GetRuns().front()->GetBoundingBox().top, last.top);
}

TEST_F(SignatureWidgetTest, TheLogoFitsTheBoxAcrossTheFreeDirection) {
    Open({{10, kField}});
    Core::PredefinedAppStreamsMan predefined;
    predefined.Build(file_->Repository());
    const auto logo =
        std::dynamic_pointer_cast<Core::XObjectForm>(predefined.GetSignatureSeal()->GetXObject());
    ASSERT_NE(logo, nullptr);
    // The cases below divide by this width to get their scales.
    EXPECT_EQ(logo->GetBoundingBox().Width(), 230.0f);
    struct Case {
        Math::Rectangle box;
        float s, x, y;
    };
    // Boxes are given as left, top, right, bottom; s is the scale, x and y the shift. In the wide
    // box, 460 by 100, the logo is scaled by 100/230 to 100 across, which leaves 360 free: half of
    // that plus the left edge 10 puts x at 190. In the tall box 300 is left over, so y is 150.
    const Case cases[] = {
        // Wide: the height decides, centred across.
        {Math::Rectangle(10, 110, 470, 10), 100.0f / 230.0f, 10 + (460 - 100) * 0.5f, 10},
        // Tall: the width decides, centred vertically.
        {Math::Rectangle(0, 400, 100, 0), 100.0f / 230.0f, 0, (400 - 100) * 0.5f},
        // Square: a tie takes the width.
        {Math::Rectangle(0, 46, 46, 0), 0.2f, 0, 0},
    };
    for (const Case& c : cases) {
        // A new form for each case, so that the image found is the one just added.
        Core::XObjectForm form;
        form.SetContent(std::make_shared<Core::PageElementSequence>());
        SignatureWidgetAnnotation::AddFittedImage(form, c.box, logo);
        auto* image = FindElement<Core::RasterImage>(*form.GetContent());
        ASSERT_NE(image, nullptr);
        const Math::Matrix& m = image->params.ctm;
        // The same scale both ways keeps the logo's proportions.
        EXPECT_NEAR(m.a(), c.s, 1e-4f);
        EXPECT_NEAR(m.d(), c.s, 1e-4f);
        EXPECT_NEAR(m.e(), c.x, 1e-3f);
        EXPECT_NEAR(m.f(), c.y, 1e-3f);
    }
    EXPECT_EQ(SignatureWidgetAnnotation::GetLogoFilter(), 0);
    // The length is passed because the content comes as a byte pointer, and only its first four
    // bytes are compared.
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(SignatureWidgetAnnotation::GetLogoContent()), 4),
        "q\r\n0");
}

TEST_F(SignatureWidgetTest, AWidgetMadeHereShowsTheLogoALoadedOneNone) {
    Open({{10, kField}});
    Core::PredefinedAppStreamsMan predefined;
    predefined.Build(file_->Repository());
    const Core::PDFObjectReference reference(10, 0);
    // Built from the same dictionary as the loaded widget below, so the logo can only come from
    // the way it was made. `predefined` is declared first and so outlives this pointer.
    auto made = std::make_shared<SignatureWidgetAnnotation>(
        file_->Repository(), catalog_.get(), Math::Rectangle(0, 100, 200, 0), &predefined);
    made->SetFormField(Field());
    ASSERT_TRUE(made->Load(file_->Dictionary(10), &reference));
    made->UpdateAppearance();
    // No digital ID: the picture only.
    EXPECT_NE(made->GetIcon(0), nullptr);
    EXPECT_NE(FindElement<Core::RasterImage>(Content(*made)), nullptr);
    EXPECT_EQ(FindElement<Core::TextObject>(Content(*made)), nullptr);

    auto loaded = OpenWidget(kField);
    loaded->UpdateAppearance();
    EXPECT_EQ(loaded->GetIcon(0), nullptr);
    EXPECT_EQ(FindElement<Core::RasterImage>(Content(*loaded)), nullptr);
}

TEST_F(SignatureWidgetTest, AnUnsignedWidgetLosesItsBorderASignedOneKeepsIt) {
    auto unsignedWidget = OpenWidget(kField);
    EXPECT_EQ(unsignedWidget->GetEffectiveBorderWidth(), 0.0f);
    std::string signedField = kField;
    // Puts V inside the outer dictionary: "/W 2 >> >>" becomes "/W 2 >>  /V 20 0 R>>".
    signedField.insert(signedField.size() - 2, " /V 20 0 R");
    // This opens a second form, so Field() below is the signed field.
    auto signedWidget = OpenWidget(
        signedField, {{20, "<< /Type /Sig /Contents <3082AB> /ByteRange [0 10 20 30] >>"}});
    EXPECT_EQ(signedWidget->GetEffectiveBorderWidth(), 2.0f);
    EXPECT_FALSE(Field()->IsBlank());
    // Offset 0 for 10 bytes and offset 20 for 30 end at byte 50, the length of the data validated
    // below, so the ranges fit it.
    EXPECT_EQ(Field()->GetByteRange(), (std::vector<int64_t>{0, 10, 20, 30}));
    // Not a signature over anything: not valid.
    EXPECT_EQ(Field()->Validate(std::string(50, ' ')), SignatureFormField::kNotValid);
}

TEST_F(SignatureWidgetTest, ANewFieldWritesPlaceholdersOnlyOnceItHasAnId) {
    Open({{10, "<< /FT /Sig /T (Sig1) /Type /Annot /Subtype /Widget /Rect [0 0 200 100] >>"}});
    auto field = Field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetCertificate(), nullptr);
    EXPECT_EQ(Stored(10)->GetObject("V"), nullptr);
    EXPECT_FALSE(form_->HasPendingSignatures());
    EXPECT_EQ(field->Validate(""), SignatureFormField::kBlank);
    // Deliberately unlike the certificate's name: the Name entry checked below must hold this one,
    // not "Ann Lee".
    field->SetSignerName(u"Signer A");
    field->SetCertificate(Id(u"Ann Lee"));
    EXPECT_TRUE(form_->HasPendingSignatures());
    // V reaches the field's dictionary when the form is saved.
    form_->Save();
    const Core::PDFObject* v = Stored(10)->GetObject("V");
    ASSERT_NE(v, nullptr);
    const Core::PDFObjectDictionary* signature = v->As<Core::PDFObjectDictionary>(file_->File());
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(Syntax(signature->GetObject("Filter")), "/Adobe.PPKLite");
    EXPECT_EQ(Syntax(signature->GetObject("SubFilter")), "/adbe.pkcs7.detached");
    EXPECT_EQ(Syntax(signature->GetObject("Name")), "(Signer A)");
    const Core::PDFObject* contents = signature->GetObject("Contents");
    // The class is checked before the unchecked cast that follows, as it is for the array below.
    ASSERT_TRUE(Core::PDFObjectHexSignature::ClassOf(*contents));
    // 2048 zero bytes take 4096 digits when written as a hexadecimal string.
    EXPECT_EQ(static_cast<const Core::PDFObjectString*>(contents)->GetValue(),
              std::string(2048, '\0'));
    const Core::PDFObject* range = signature->GetObject("ByteRange");
    ASSERT_TRUE(Core::PDFObjectArraySignature::ClassOf(*range));
    EXPECT_EQ(static_cast<const Core::PDFObjectArray*>(range)->GetCount(), 128u);
    // The partial name stays.
    EXPECT_EQ(Syntax(Stored(10)->GetObject("T")), "(Sig1)");
    // Placeholders are no signature.
    EXPECT_TRUE(field->IsBlank());
    std::string error;
    // The folder does not exist, so signing must fail, and it must report that in the message as
    // well as in the result.
    EXPECT_FALSE(field->Sign("/nonexistent/saved.pdf", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SignatureWidgetTest, TheSigningTimeKeepsTheMinutesOfTheOffset) {
    const char* old = getenv("TZ");
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = old != nullptr ? old : "";
    // This zone is five and a half hours ahead all year, so the expected offset does not depend on
    // the date, and dropped minutes would show.
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
    Open({{10, "<< /FT /Sig /T (Sig1) /Type /Annot /Subtype /Widget /Rect [0 0 200 100] >>"}});
    Field()->SetCertificate(Id(u"Ann Lee"));
    const std::string m = Field()->GetPDFDateText();
    const std::string date = Field()->GetSigningTimeText();
    if (old != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // The zone belongs to the whole process, so it is put back before the checks, once both texts
    // have been taken.
    tzset();
    // The offset with its apostrophes is the last 7 characters here; the readable form below ends
    // in 6.
    EXPECT_EQ(m.substr(m.size() - 7), "+05'30'") << m;
    EXPECT_EQ(date.substr(date.size() - 6), "+05:30") << date;
    EXPECT_EQ(m.size(), std::string("D:20260101000000+05'30'").size());
    // A loaded M keeps its offset.
    Open({{10, "<< /FT /Sig /T (S) /V 20 0 R >>"},
          {20,
           "<< /Type /Sig /Contents <3082> /ByteRange [0 1 2 3] /Name (Signer A) "
           "/M (D:20240229235959-03'30') >>"}});
    // One second before the end of a leap day: converted to UTC this would read 2024.03.01
    // 03:29:59, so a shifted time could not pass unnoticed.
    EXPECT_EQ(Field()->GetSigningTimeText(), "2024.02.29 23:59:59 -03:30");
    EXPECT_EQ(Field()->GetSignerName(), u"Signer A");
}

}  // namespace
}  // namespace AnnotationTesting
