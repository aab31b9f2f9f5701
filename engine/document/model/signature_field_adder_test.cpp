// Signature fields added to documents and signed after the save, then read back: the status of
// the signature (whole or not, trusted or not, not valid), the signed data, the revision it
// covers, the copy of the signed revision, and fields with damaged signature dictionaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/model/page.h"
#include "engine/document/model/signature_field_adder.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/signature_form_field.h"
#include "engine/security/signatures/open_ssl_initializer.h"
#include "engine/security/signatures/signature_certificate.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using Testing::ScratchFolder;
using Testing::TestDocument;
using Testing::TwoPageObjects;

// Runs each test with the initializer's user folders inside the scratch folder, so certificates
// and the trust store a test changes stay within that folder.
class SignatureFieldTest : public Testing::DocumentTest {
protected:
    void SetUp() override {
        OpenSSLInitializer::Instance().SetUserFolders(scratch_ / "data", scratch_ / "config");
    }
    // The initializer is a single instance that outlives the test. Without this reset, later tests
    // in the same process would go on using this test's scratch paths.
    void TearDown() override { OpenSSLInitializer::Instance().SetUserFolders({}, {}); }

    // The name given here is the one the tests expect back, both from the certificate and as the
    // signer's name. A failed creation is recorded, but the id is still returned.
    static std::shared_ptr<SignatureCertificate> NewId() {
        auto id = std::make_shared<SignatureCertificate>();
        id->SetName(u"Field Signer");
        id->SetKeyAlgorithm(1);
        EXPECT_TRUE(OpenSSLInitializer::Instance().CreateSelfSignedCertificate(id));
        return id;
    }
    static SaveResult SaveAs(Document& document, const fs::path& target) {
        SaveContext context;
        return document.SaveAs(target, false, false, context, {});
    }
    // A two-page file signed through a new field on page 2; the document read back from it.
    std::unique_ptr<TestDocument> SignedDocument(const std::shared_ptr<SignatureCertificate>& id,
                                                 fs::path& signedFile) {
        auto document = Open(TwoPageObjects());
        std::string error;
        SignatureFieldAdder adder(*document);
        // Page index 1 is the second page, 200 by 100 units, so this rectangle leaves a margin of
        // ten units on every side.
        const auto field = adder.Add(1, Math::Rectangle(10, 90, 190, 10), "Approval", error);
        EXPECT_NE(field, nullptr) << error;
        if (field == nullptr)
            return nullptr;
        // The certificate must be set before the save: the signature is made while the file is
        // written, which is why IsBlank and the signing error are looked at only after SaveAs.
        field->SetCertificate(id);
        signedFile = scratch_ / "signed.pdf";
        EXPECT_EQ(SaveAs(*document, signedFile), kSaved);
        EXPECT_FALSE(field->IsBlank()) << field->GetSigningError();
        // A fresh document is loaded from the file, so the tests see what was written and not what
        // the signing document still holds in memory.
        auto reread = std::make_unique<TestDocument>();
        EXPECT_TRUE(reread->Load(signedFile, {}));
        return reread;
    }
    static std::shared_ptr<SignatureFormField> FieldOf(Document& document,
                                                       const std::string& name) {
        // The result is null both when no field has the name and when the field found is of
        // another type.
        return std::dynamic_pointer_cast<SignatureFormField>(
            document.GetAcroForm()->FindField(name));
    }
};

TEST_F(SignatureFieldTest, ASignedFieldReadsBackWholeAndValid) {
    const auto id = NewId();
    fs::path path;
    auto document = SignedDocument(id, path);
    ASSERT_NE(document, nullptr);
    const auto field = FieldOf(*document, "Approval");
    ASSERT_NE(field, nullptr);
    // The certificate is self-signed and not yet in the user's store, so the bytes check out while
    // the identity stays unknown.
    EXPECT_EQ(field->Validate(), SignatureFormField::kWholeUnknown);
    EXPECT_EQ(field->GetValidityText(), "Yes");
    EXPECT_EQ(field->GetModifiedText(), "No");
    EXPECT_EQ(field->GetIdentityText(), "Unknown");
    ASSERT_NE(field->GetCertificate(), nullptr);
    EXPECT_EQ(field->GetCertificate()->GetName(), u"Field Signer");
    EXPECT_EQ(field->GetSignerName(), u"Field Signer");
    EXPECT_FALSE(field->IsModifiedAfterSigning());
    int32_t revision = 0;
    int32_t count = 0;
    EXPECT_TRUE(field->GetRevision(revision, count));
    EXPECT_EQ(revision, 1);
    EXPECT_EQ(count, 1);
    // The signed data is the file without the Contents gap.
    const std::string bytes = ScratchFolder::Read(path);
    // The four numbers are two pairs of offset and length. As the first range starts at 0, its
    // length is also the offset of the byte after it, the opening '<' of Contents.
    const std::vector<int64_t>& range = field->GetByteRange();
    ASSERT_EQ(range.size(), 4u);
    EXPECT_EQ(bytes[range[1]], '<');
    EXPECT_EQ(bytes[range[2] - 1], '>');
    // The second piece runs to the end of the file, so this also shows that the second range
    // leaves no byte uncovered at the end.
    EXPECT_EQ(field->GetSignedData(), bytes.substr(0, range[1]) + bytes.substr(range[2]));
    // The page of the widget, and the field's name kept apart from the signer's.
    const auto page = field->GetPageReference();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(
        page->GetObjectNumber(),
        document->GetPageRepository().Find(1)->GetPdfPage()->GetOwnReference().GetObjectNumber());
    EXPECT_EQ(field->GetFullName(), "Approval");
    // The user's store makes the signer trusted.
    ASSERT_TRUE(OpenSSLInitializer::Instance().AddToSystemStore(id));
    // This is the same field object as in the first Validate, so the verdict has to follow the
    // store as it is now and must not be kept from the earlier call.
    EXPECT_EQ(field->Validate(), SignatureFormField::kWholeTrusted);
    EXPECT_EQ(field->GetIdentityText(), "Trusted");
}

TEST_F(SignatureFieldTest, AppendedBytesAndASaveAgainAreSeen) {
    fs::path path;
    auto document = SignedDocument(NewId(), path);
    ASSERT_NE(document, nullptr);
    const std::string bytes = ScratchFolder::Read(path);
    {
        // A line starting with % is a comment to a PDF parser, so the document stays the same
        // while the file grows by 16 bytes past the signed range.
        const fs::path appended = scratch_.Write("appended.pdf", bytes + "% one more line\n");
        TestDocument reread;
        ASSERT_TRUE(reread.Load(appended, {}));
        const auto field = FieldOf(reread, "Approval");
        // Modified here means that the file goes on past the signed ranges; the signed bytes
        // themselves are unchanged.
        EXPECT_EQ(field->Validate(), SignatureFormField::kModifiedUnknown);
        EXPECT_EQ(field->GetModifiedText(), "Yes");
        EXPECT_TRUE(field->IsModifiedAfterSigning());
        // The signed revision copied out, over a longer old file, is the file as signed.
        const fs::path revision =
            scratch_.Write("revision.pdf", std::string(bytes.size() + 99, 'x'));
        // The old file is 99 bytes longer than the signed one, so writing over its start without
        // cutting it off would leave a tail of x and fail the comparison.
        ASSERT_TRUE(field->SaveSignedRevision(revision));
        EXPECT_EQ(ScratchFolder::Read(revision), bytes);
    }
    // A signed document saved again is appended to: the signature still covers its revision,
    // and the file now goes on past it.
    ASSERT_EQ(SaveAs(*document, scratch_ / "again.pdf"), kSaved);
    const std::string saved = ScratchFolder::Read(scratch_ / "again.pdf");
    // The old bytes must come first and unchanged, because the signature's offsets and digest
    // refer to them.
    EXPECT_EQ(saved.substr(0, bytes.size()), bytes);
    TestDocument again;
    ASSERT_TRUE(again.Load(scratch_ / "again.pdf", {}));
    EXPECT_EQ(FieldOf(again, "Approval")->Validate(), SignatureFormField::kModifiedUnknown);
}

TEST_F(SignatureFieldTest, ABlankFieldWritesItsTypeOnly) {
    auto document = Open(TwoPageObjects());
    std::string error;
    SignatureFieldAdder adder(*document);
    // With an empty name the adder chooses one itself, here "Signature1".
    const auto first = adder.Add(0, Math::Rectangle(10, 90, 190, 10), "", error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(first->GetFullName(), "Signature1");
    // A name already taken and, below, a page index past the two pages are both refused with a
    // null field.
    EXPECT_EQ(adder.Add(0, Math::Rectangle(10, 90, 190, 10), "Signature1", error), nullptr);
    EXPECT_NE(error.find("exists already"), std::string::npos);
    EXPECT_EQ(adder.Add(5, Math::Rectangle(10, 90, 190, 10), "Other", error), nullptr);
    ASSERT_EQ(SaveAs(*document, scratch_ / "blank.pdf"), kSaved);
    TestDocument reread;
    ASSERT_TRUE(reread.Load(scratch_ / "blank.pdf", {}));
    const auto field = FieldOf(reread, "Signature1");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsBlank());
    EXPECT_EQ(field->Validate(), SignatureFormField::kBlank);
    // Looks at the dictionary in the file itself, since IsBlank alone would not show whether a V
    // entry had been written.
    const auto* stored =
        reread.GetFile()
            .LoadObjByRef(reread.GetAcroForm()->FindField("Signature1")->GetReference())
            ->AsDictionary(reread.GetFile());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetObject("V"), nullptr);
}

TEST_F(SignatureFieldTest, DamagedSignatureDictionariesAreNotValid) {
    // What each damaged signature must give: `revision` is the result of GetRevision, and `copies`
    // tells whether the signed bytes can be read, both as data and as a copied file.
    struct Case {
        const char* name;
        const char* signature;
        int32_t status;
        bool revision;
        bool copies;
        bool modified;  // the file goes on past the second range
    };
    // The ends decide the flags. In "no PKCS #7" the second range ends at 20 + 30 = 50, inside the
    // file, so bytes can be copied and the file goes on past them. In "past the end" it ends at
    // 100000019, so nothing can be copied and nothing follows. Three numbers do not even give a
    // revision.
    const Case cases[] = {
        {"three numbers", "<< /Type /Sig /Contents <3082AB> /ByteRange [0 10 20] >>",
         SignatureFormField::kNotValid, false, false, false},
        {"past the end", "<< /Type /Sig /Contents <3082AB> /ByteRange [0 10 20 99999999] >>",
         SignatureFormField::kNotValid, true, false, false},
        {"no PKCS #7", "<< /Type /Sig /Contents <0102030405> /ByteRange [0 10 20 30] >>",
         SignatureFormField::kNotValid, true, true, true},
        // Ranges whose ends pass the largest offset.
        {"first end overflows",
         "<< /Type /Sig /Contents <3082AB> /ByteRange [9223372036854775807 10 20 30] >>",
         SignatureFormField::kNotValid, true, false, true},
        {"second end overflows",
         "<< /Type /Sig /Contents <3082AB> /ByteRange [0 10 20 9223372036854775807] >>",
         SignatureFormField::kNotValid, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto objects = TwoPageObjects();
        // The catalog is replaced to name field 30, whose value is object 31, the damaged
        // signature of this case.
        objects[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [30 0 R] >> >>";
        objects[30] = "<< /FT /Sig /T (S) /V 31 0 R >>";
        objects[31] = c.signature;
        auto document = Open(objects);
        const auto field = FieldOf(*document, "S");
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->IsBlank());
        EXPECT_EQ(field->GetCertificate(), nullptr);
        EXPECT_EQ(field->Validate(), c.status);
        int32_t revision = 7;
        int32_t count = 7;
        // Four numbers are enough for a revision, even where their ends overflow or lie outside
        // the file.
        EXPECT_EQ(field->GetRevision(revision, count), c.revision);
        EXPECT_EQ(field->GetSignedData().empty(), !c.copies);
        EXPECT_EQ(field->IsModifiedAfterSigning(), c.modified);
        // Bytes are copied whatever the signature; a range that cannot be read leaves no file.
        const fs::path copy = scratch_ / "copy.pdf";
        EXPECT_EQ(field->SaveSignedRevision(copy), c.copies);
        EXPECT_EQ(fs::exists(copy), c.copies);
        // The copy runs from the start of the file to the end of the second range, 20 + 30 = 50
        // bytes. It includes the gap from 10 to 20, which the signed data leaves out.
        if (c.copies)
            EXPECT_EQ(fs::file_size(copy), 50u);
        // Without the removal, a copy left by one case would satisfy the existence check of the
        // next.
        fs::remove(copy);
    }
}

}  // namespace
}  // namespace Core
