#include "engine/forms/acro_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/structure/fdf_document.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

// A form of: text "name" (with a default), check box "ok", "a" with kids "x" and "y", a field
// not to be exported, a required signature, a required text "req" and a button whose
// widgets are its kids.
class AcroFormTest : public ::testing::Test {
protected:
    void SetUp() override { Load("(filled)"); }

    void Load(const std::string& requiredValue) {
        Testing::PdfBuilder pdf;
        pdf.Object(1, "<</Type /Catalog /AcroForm 2 0 R>>");
        pdf.Object(2, "<</Fields [3 0 R 4 0 R 5 0 R 8 0 R 9 0 R 10 0 R 11 0 R]>>");
        pdf.Object(3, "<</FT /Tx /T (name) /V (John Smith) /DV (Nobody)>>");
        pdf.Object(4,
                   "<</FT /Btn /T (ok) /V /Yes /AS /Yes /Subtype /Widget "
                   "/AP <</N <</Yes 20 0 R /Off 20 0 R>>>>>>");
        pdf.Object(5, "<</T (a) /FT /Tx /Kids [6 0 R 7 0 R]>>");
        pdf.Object(6, "<</T (x) /Parent 5 0 R /V (1)>>");
        pdf.Object(7, "<</T (y) /Parent 5 0 R /V (x&y=z)>>");
        pdf.Object(8, "<</FT /Tx /T (hidden) /Ff 8 /V (secret)>>");
        pdf.Object(9, "<</FT /Sig /T (sig) /Ff 2>>");
        pdf.Object(10, "<</FT /Tx /T (req) /Ff 2 /V " + requiredValue + ">>");
        pdf.Object(11, "<</FT /Btn /T (radio) /V /B /Kids [12 0 R 13 0 R]>>");
        pdf.Object(12, "<</Subtype /Widget /AS /Off /AP <</N <</A 20 0 R /Off 20 0 R>>>>>>");
        pdf.Object(13, "<</Subtype /Widget /AS /B /AP <</N <</B 20 0 R /Off 20 0 R>>>>>>");
        pdf.Object(20, "<<>>");
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 21 /Root 1 0 R");
        file_ = std::make_unique<PDFFile>();
        file_->Load(scratch_.Write("form-" + std::to_string(++loads_) + ".pdf", pdf.Finish(xref)));
        PDFObjectReference formReference(2, 0);
        repository_ = std::make_unique<Repository>(*file_);
        form_ = std::make_unique<AcroForm>(&formReference, repository_.get(), nullptr);
        form_->SetMessageHandler([this](std::u16string_view title, std::u16string_view text) {
            messages_.push_back(std::u16string(title) + u"|" + std::u16string(text));
        });
    }

    // A form of its own over the fields of object 2 (objects 1 and 2 are the catalog and the
    // form), in a file of the given objects.
    AcroForm& OwnForm(const std::string& fields, const std::map<uint32_t, std::string>& objects) {
        Testing::PdfBuilder pdf;
        pdf.Object(1, "<</Type /Catalog /AcroForm 2 0 R>>");
        pdf.Object(2, "<</Fields [" + fields + "]>>");
        uint32_t size = 3;
        for (const auto& [number, text] : objects) {
            pdf.Object(number, text);
            size = std::max(size, number + 1);
        }
        const int64_t xref =
            pdf.Xref(pdf.Objects(), "/Size " + std::to_string(size) + " /Root 1 0 R");
        ownFile_ = std::make_unique<PDFFile>();
        ownFile_->Load(
            scratch_.Write("own-" + std::to_string(++loads_) + ".pdf", pdf.Finish(xref)));
        PDFObjectReference reference(2, 0);
        ownRepository_ = std::make_unique<Repository>(*ownFile_);
        ownForm_ = std::make_unique<AcroForm>(&reference, ownRepository_.get(), nullptr);
        return *ownForm_;
    }

    PDFObjectDictionary& Dictionary(uint32_t number) {
        return *file_->LoadObjByRef(PDFObjectReference(number, 0))->GetDictionary(*file_);
    }
    std::string Name(uint32_t number, const char* key) {
        const PDFObject* value = Dictionary(number).GetObject(key);
        return value != nullptr && value->GetType() == EPOT_Name
                   ? static_cast<const PDFObjectName*>(value)->GetValue()
                   : "(none)";
    }
    static FormFieldEntry ByName(std::string name) { return {nullptr, std::move(name), true}; }
    static FormFieldEntry ByReference(uint32_t number) {
        return {std::make_shared<PDFObjectReference>(number, 0), {}, false};
    }

    Testing::ScratchFolder scratch_;
    int loads_ = 0;
    std::unique_ptr<PDFFile> file_;
    std::unique_ptr<Repository> repository_;
    std::unique_ptr<AcroForm> form_;
    std::vector<std::u16string> messages_;
    std::unique_ptr<PDFFile> ownFile_;
    std::unique_ptr<Repository> ownRepository_;
    std::unique_ptr<AcroForm> ownForm_;
};

TEST_F(AcroFormTest, UrlEncodedDataEscapesValuesAndLeavesOutWhatIsNotExported) {
    EXPECT_EQ(form_->ExportUrlEncoded({}, false),
              "name=John%20Smith&ok=Yes&a.x=1&a.y=x%26y%3Dz&req=filled&radio=B&");
    // Selection by root: listed roots only with include set, the others without it.
    EXPECT_EQ(form_->ExportUrlEncoded({ByName("a"), ByReference(4)}, true),
              "ok=Yes&a.x=1&a.y=x%26y%3Dz&");
    EXPECT_EQ(form_->ExportUrlEncoded({ByName("a"), ByName("name"), ByName("req"), ByName("radio")},
                                      false),
              "ok=Yes&");
    // A kid's name does not select it: selection is by root.
    EXPECT_EQ(form_->ExportUrlEncoded({ByName("a.x")}, true), "");
    EXPECT_TRUE(messages_.empty());
}

// Names are escaped like values, and text that is not ASCII leaves as UTF-8.
TEST_F(AcroFormTest, UrlEncodedNamesAreEscapedAndTextLeavesAsUtf8) {
    AcroForm& form =
        OwnForm("3 0 R 4 0 R 5 0 R", {{3, "<</FT /Tx /T (a&b=c) /V <FEFF04160443043A00200035>>>"},
                                      {4, "<</FT /Tx /T (name) /V (Main Street)>>"},
                                      {5, "<</FT /Btn /T (ok) /V /Yes>>"}});
    EXPECT_EQ(form.ExportUrlEncoded({}, false),
              "a%26b%3Dc=%D0%96%D1%83%D0%BA%205&name=Main%20Street&ok=Yes&");
}

// The standard's no-export bit (4) is not the program's (8); a required check box that is off
// has a value; an FDF name of a kid sets that kid.
TEST_F(AcroFormTest, ExportFlagsOffBoxesAndKidNames) {
    AcroForm& form = OwnForm("3 0 R 4 0 R 5 0 R", {{3, "<</FT /Tx /T (four) /Ff 4 /V (kept)>>"},
                                                   {4, "<</FT /Btn /T (box) /Ff 2 /V /Off>>"},
                                                   {5, "<</T (a) /FT /Tx /Kids [6 0 R]>>"},
                                                   {6, "<</T (b) /Parent 5 0 R /V (old)>>"}});
    std::unique_ptr<FdfDocument> fdf = form.ExportFDF({}, false);
    ASSERT_NE(fdf, nullptr);
    EXPECT_EQ(fdf->GetValue("four"), u"kept");
    EXPECT_EQ(fdf->GetValue("box"), u"Off");
    EXPECT_EQ(fdf->GetValue("a.b"), u"old");
    FdfDocument incoming;
    incoming.SetValue("a.b", u"new");
    incoming.SetValue("nowhere", u"x");
    form.ImportFDF(incoming);
    EXPECT_EQ(form.GetValue("a.b"), u"new");
}

TEST_F(AcroFormTest, EmptyRequiredFieldRefusesBothExports) {
    Load("()");
    EXPECT_EQ(form_->ExportUrlEncoded({}, false), "");
    EXPECT_EQ(form_->ExportFDF({}, false), nullptr);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0],
              u"Export Form|You must fill in the field 'req', please, enter the value.");
    // Without the required field the export goes through.
    EXPECT_NE(form_->ExportFDF({ByName("req")}, false), nullptr);
}

TEST_F(AcroFormTest, FdfExportHoldsTheSelectedValues) {
    std::unique_ptr<FdfDocument> fdf = form_->ExportFDF({}, false);
    ASSERT_NE(fdf, nullptr);
    EXPECT_EQ(fdf->GetValue("name"), u"John Smith");
    EXPECT_EQ(fdf->GetValue("a.y"), u"x&y=z");
    EXPECT_EQ(fdf->GetValue("hidden"), std::nullopt);
    EXPECT_EQ(fdf->GetValue("sig"), std::nullopt);
    EXPECT_EQ(fdf->GetFieldCount(), 6u);
}

// An excluded kid stays out of the FDF file (a password under a parent); its sibling and a kid
// listed for inclusion under an unlisted root follow the roots as before.
TEST_F(AcroFormTest, FdfExportLeavesOutAnExcludedKid) {
    std::unique_ptr<FdfDocument> fdf = form_->ExportFDF({ByName("a.y")}, false);
    ASSERT_NE(fdf, nullptr);
    EXPECT_EQ(fdf->GetValue("a.y"), std::nullopt);
    EXPECT_EQ(fdf->GetValue("a.x"), u"1");
    EXPECT_EQ(fdf->GetFieldCount(), 5u);
    fdf = form_->ExportFDF({ByName("a.y")}, true);
    ASSERT_NE(fdf, nullptr);
    EXPECT_EQ(fdf->GetFieldCount(), 0u);
}

TEST_F(AcroFormTest, ResetSetsDefaultsOfTheSelectedRoots) {
    form_->ResetFields({ByName("name")}, true);
    EXPECT_EQ(form_->GetValue("name"), u"Nobody");
    EXPECT_EQ(form_->GetValue("ok"), u"Yes");

    form_->ResetFields({ByName("name")}, false);
    EXPECT_EQ(form_->GetValue("name"), u"Nobody");
    EXPECT_EQ(form_->GetValue("ok"), u"");
    EXPECT_EQ(Name(4, "AS"), "Off");
    EXPECT_EQ(form_->GetValue("a.x"), u"");
    EXPECT_EQ(Name(12, "AS"), "Off");
    EXPECT_EQ(Name(13, "AS"), "Off");
    // The widgets' pages were never loaded: viewers are asked to build the appearances.
    form_->Save();
    const PDFObject* need = Dictionary(2).GetObject("NeedAppearances");
    ASSERT_NE(need, nullptr);
    EXPECT_EQ(need->GetType(), EPOT_Bool);

    // Empty list with include set: nothing.
    Load("(filled)");
    form_->ResetFields({}, true);
    EXPECT_EQ(form_->GetValue("name"), u"John Smith");
    EXPECT_EQ(Dictionary(2).GetObject("NeedAppearances"), nullptr);
}

TEST_F(AcroFormTest, ImportSetsNamedFieldsAndButtonStates) {
    FdfDocument fdf;
    fdf.SetValue("a.x", u"\u20ac 5");
    fdf.SetValue("ok", u"Off");
    fdf.SetValue("radio", u"A");
    fdf.SetValue("nothing.here", u"ignored");
    form_->ImportFDF(fdf);
    EXPECT_EQ(form_->GetValue("a.x"), u"\u20ac 5");
    form_->Save();
    EXPECT_EQ(Name(4, "V"), "Off");
    EXPECT_EQ(Name(4, "AS"), "Off");
    EXPECT_EQ(Name(11, "V"), "A");
    EXPECT_EQ(Name(12, "AS"), "A");
    EXPECT_EQ(Name(13, "AS"), "Off");
    EXPECT_EQ(form_->GetFieldNames(), (std::vector<std::string>{"name", "ok", "a.x", "a.y",
                                                                "hidden", "sig", "req", "radio"}));
}

TEST_F(AcroFormTest, FormsWithoutFieldsAndFieldLoopsAreHarmless) {
    AcroForm none(nullptr, repository_.get(), nullptr);
    EXPECT_EQ(none.ExportUrlEncoded({}, false), "");
    none.ResetFields({}, false);

    Testing::PdfBuilder pdf;
    pdf.Object(1, "<</Type /Catalog>>");
    pdf.Object(2, "<</Fields [3 0 R 3 0 R]>>");
    pdf.Object(3, "<</T (loop) /Kids [3 0 R 4 0 R]>>");
    pdf.Object(4, "<</T (kid) /V (v) /Kids [3 0 R]>>");
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 5 /Root 1 0 R");
    PDFFile file;
    file.Load(scratch_.Write("loop.pdf", pdf.Finish(xref)));
    PDFObjectReference reference(2, 0);
    Repository repository(file);
    AcroForm looped(&reference, &repository, nullptr);
    // Fields without a type hold no value.
    EXPECT_EQ(looped.ExportUrlEncoded({}, false), "loop.kid=&");
}

}  // namespace
}  // namespace Core
