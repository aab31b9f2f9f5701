// Digital IDs, their files and the ID list, in scratch folders of their own.
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/security/signatures/open_ssl_initializer.h"
#include "engine/security/signatures/signature_certificates.h"
#include "engine/security/signatures/ui_text_source.h"
#include "platform/user_certificate_store/user_certificate_store.h"
#include "platform/user_data_protector/user_data_protector.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using Id = std::shared_ptr<SignatureCertificate>;

// Gives a test its own scratch folder and points the process-wide crypto service at two folders
// inside it. The service outlives the test, so TearDown() sets empty paths again, which stand for
// the user's folders.
class SignaturesTest : public ::testing::Test {
protected:
    void SetUp() override { crypto().SetUserFolders(scratch_ / "data", scratch_ / "config"); }
    void TearDown() override { crypto().SetUserFolders({}, {}); }
    static OpenSSLInitializer& crypto() { return OpenSSLInitializer::Instance(); }

    // EXPECT_TRUE is used because the ASSERT macros return without a value and so cannot stand in
    // a function that returns an ID. After a failure the test therefore goes on with the ID as it
    // is.
    Id Generated(const std::u16string& name, int32_t keyAlgorithm = 0, int32_t days = 0) {
        auto id = std::make_shared<SignatureCertificate>();
        id->SetName(name);
        id->SetKeyAlgorithm(keyAlgorithm);
        id->SetDuration(days);
        EXPECT_TRUE(crypto().CreateSelfSignedCertificate(id));
        return id;
    }
    static int Bits(const Id& id) { return EVP_PKEY_get_bits(id->GetPrivateKey()); }
    // ASN1_TIME_diff() splits the span into whole days and leftover seconds; the seconds are
    // dropped, so 10 days and 1 second count as 10.
    static int ValidDays(const Id& id) {
        int days = 0;
        int seconds = 0;
        ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(id->GetCertificate()),
                       X509_get0_notAfter(id->GetCertificate()));
        return days;
    }

    Testing::ScratchFolder scratch_;
};

TEST_F(SignaturesTest, GeneratedCertificatesFollowTheirFields) {
    // Zero days stand for 365, and the key algorithm 5, which the GUI does not offer, still gives
    // 2048 bits. The 30000 days are 2,592,000,000 seconds, more than a signed 32-bit count can
    // hold (2,147,483,647), so a validity computed in such a type would fail here.
    const struct {
        int32_t keyAlgorithm;
        int32_t days;
        int bits;
        int validDays;
    } cases[] = {{0, 0, 2048, 365}, {5, 10, 2048, 10}, {1, 30000, 2048, 30000}};
    for (const auto& c : cases) {
        const Id id = Generated(u"Name", c.keyAlgorithm, c.days);
        EXPECT_EQ(Bits(id), c.bits);
        EXPECT_EQ(ValidDays(id), c.validDays);
        X509* certificate = id->GetCertificate();
        // X.509 stores the version counted from zero, so 2 means v3.
        EXPECT_EQ(X509_get_version(certificate), 2);
        EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(certificate)), 0);
        // A self-signed certificate names itself as issuer, so the two names compare as equal.
        EXPECT_EQ(
            X509_NAME_cmp(X509_get_subject_name(certificate), X509_get_issuer_name(certificate)),
            0);
        // Only the name was given: the empty attributes are left out.
        X509_NAME* subject = X509_get_subject_name(certificate);
        // This has to be an ASSERT, since entry 0 is read right after it.
        ASSERT_EQ(X509_NAME_entry_count(subject), 1);
        X509_NAME_ENTRY* entry = X509_NAME_get_entry(subject, 0);
        EXPECT_EQ(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)), NID_commonName);
        EXPECT_EQ(ASN1_STRING_length(X509_NAME_ENTRY_get_data(entry)), 4);
        EXPECT_EQ(X509_get_signature_nid(certificate), NID_sha256WithRSAEncryption);
    }
}

TEST_F(SignaturesTest, GeneratedSubjectsHoldTheFilledAttributesEachAsANamePartOfItsOwn) {
    const struct {
        const char16_t* email;
        const char16_t* organization;
        const char16_t* unit;
        const char16_t* country;
        // As `openssl x509 -subject -nameopt oneline` prints the subject.
        const char* subject;
    } cases[] = {
        {u"", u"", u"", u"", "CN = Greta Lind"},
        {u"greta@example.org", u"", u"", u"", "CN = Greta Lind, emailAddress = greta@example.org"},
        {u"greta@example.org", u"Lind AB", u"Sales", u"SE",
         "CN = Greta Lind, C = SE, OU = Sales, O = Lind AB, emailAddress = greta@example.org"},
        {u"", u"Lind AB", u"", u"SE", "CN = Greta Lind, C = SE, O = Lind AB"},
    };
    for (const auto& c : cases) {
        auto id = std::make_shared<SignatureCertificate>();
        id->SetName(u"Greta Lind");
        // The order of these setters has no bearing on the subject: the e-mail address is set
        // before the other three, yet it comes last in the expected text.
        id->SetEmail(c.email);
        id->SetOrganization(c.organization);
        id->SetOrganizationUnit(c.unit);
        id->SetCountry(c.country);
        ASSERT_TRUE(crypto().CreateSelfSignedCertificate(id)) << c.subject;
        X509_NAME* subject = X509_get_subject_name(id->GetCertificate());
        BIO* memory = BIO_new(BIO_s_mem());
        X509_NAME_print_ex(memory, subject, 0, XN_FLAG_ONELINE);
        char* data = nullptr;
        // The pointer leads into the BIO's own memory, which has no terminating zero. The text is
        // therefore built with the size, and before BIO_free() releases the memory.
        const long size = BIO_get_mem_data(memory, &data);
        EXPECT_EQ(std::string(data, static_cast<size_t>(size)), c.subject);
        BIO_free(memory);
        // No multi-valued name part: each attribute has a set of its own.
        for (int k = 0; k < X509_NAME_entry_count(subject); ++k)
            EXPECT_EQ(X509_NAME_ENTRY_set(X509_NAME_get_entry(subject, k)), k) << c.subject;
        // A two-letter country is a PrintableString, as the standard's countryName must be.
        if (const int country = X509_NAME_get_index_by_NID(subject, NID_countryName, -1);
            country >= 0) {
            EXPECT_EQ(
                ASN1_STRING_type(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, country))),
                V_ASN1_PRINTABLESTRING);
        }
        EXPECT_EQ(Bits(id), 2048);
    }
}

TEST_F(SignaturesTest, SubjectsReadBackAsWritten) {
    auto id = std::make_shared<SignatureCertificate>();
    id->SetName(u"Zoë \u4E2D");  // outside the narrow code page: "_"
    id->SetEmail(u"zoe@example.org");
    // Of these 300 characters 255 are expected back, so the last 45 are lost.
    id->SetOrganization(std::u16string(300, u'o'));
    id->SetOrganizationUnit(u"Unit");
    id->SetCountry(u"ES");
    ASSERT_TRUE(crypto().CreateSelfSignedCertificate(id));
    // An ID frees the certificate it is given, so this one needs a duplicate; sharing the pointer
    // would free it twice. The constructor leaves the fields empty, so the values checked below
    // can only come from the subject.
    auto copy = std::make_shared<SignatureCertificate>(X509_dup(id->GetCertificate()), nullptr);
    crypto().ReadSubject(copy);
    EXPECT_EQ(copy->GetName(), u"Zoë _");
    EXPECT_EQ(copy->GetEmail(), u"zoe@example.org");
    EXPECT_EQ(copy->GetOrganization(), std::u16string(255, u'o'));
    EXPECT_EQ(copy->GetOrganizationUnit(), u"Unit");
    EXPECT_EQ(copy->GetCountry(), u"ES");
    X509_NAME* subject = X509_get_subject_name(id->GetCertificate());
    // Passing -1 starts the search at the first entry of the subject.
    const auto typeOf = [subject](int nid) {
        return ASN1_STRING_type(X509_NAME_ENTRY_get_data(
            X509_NAME_get_entry(subject, X509_NAME_get_index_by_NID(subject, nid, -1))));
    };
    EXPECT_EQ(typeOf(NID_commonName), V_ASN1_UTF8STRING);
    EXPECT_EQ(typeOf(NID_pkcs9_emailAddress), V_ASN1_IA5STRING);
    // An ID without certificate keeps its fields.
    auto empty = std::make_shared<SignatureCertificate>();
    empty->SetName(u"kept");
    crypto().ReadSubject(empty);
    EXPECT_EQ(empty->GetName(), u"kept");
}

TEST_F(SignaturesTest, CertificateFilesKeepTheKeyProtected) {
    const Id id = Generated(u"Filed");
    const fs::path file = scratch_ / "filed.certificate";
    ASSERT_TRUE(crypto().SaveCertificateFile(id, file));
    const std::string bytes = Testing::ScratchFolder::Read(file);
    // A null pointer makes i2d_PrivateKey() allocate the buffer itself. It is needed again for the
    // plain key block below, so OPENSSL_free() has to wait until that string is built.
    unsigned char* keyDer = nullptr;
    const int keyLength = i2d_PrivateKey(id->GetPrivateKey(), &keyDer);
    ASSERT_GT(keyLength, 0);
    // The key's unprotected encoding must not occur anywhere in the file, wherever the key block
    // starts.
    EXPECT_EQ(bytes.find(std::string(reinterpret_cast<char*>(keyDer), keyLength)),
              std::string::npos);
    const Id loaded = crypto().LoadCertificateFile(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(crypto().IsSameCertificate(loaded, id));
    EXPECT_EQ(EVP_PKEY_eq(loaded->GetPrivateKey(), id->GetPrivateKey()), 1);
    EXPECT_EQ(loaded->GetName(), u"Filed");

    // A plain DER key block is read too.
    const std::string header = bytes.substr(0, 11);
    // The conversion stops at the first character that is not a digit, so padding after the number
    // does no harm. A length of 800 would put the key block at byte 11 + 800 = 811.
    const size_t length = std::stoul(header);
    const std::string plain =
        bytes.substr(0, 11 + length) + std::string(reinterpret_cast<char*>(keyDer), keyLength);
    OPENSSL_free(keyDer);
    EXPECT_NE(crypto().LoadCertificateFile(scratch_.Write("plain.certificate", plain)), nullptr);

    // The rows with a bad length keep the rest of the file as it was, and the broken key block
    // keeps its size, so a refusal has to come from the damaged part itself.
    const struct {
        const char* what;
        std::string bytes;
    } broken[] = {
        {"length 0", "0          " + bytes.substr(11)},
        {"length past the file", std::to_string(bytes.size()) + std::string(11, ' ')},
        {"no digits", std::string(11, ' ') + bytes.substr(11)},
        {"broken key block", bytes.substr(0, bytes.size() - 5) + "xxxxx"},
        {"certificate only", bytes.substr(0, 11 + length)},
        {"empty", ""},
    };
    for (const auto& c : broken) {
        std::string content = c.bytes;
        // The header in the table is too long by its digits: for a file of 2000 bytes it is "2000"
        // and 11 blanks, 15 characters. It is cut to 11 and joined to the original rest, so the
        // file still has 2000 bytes while its header claims a certificate of 2000, which would end
        // at byte 2011.
        if (std::string(c.what) == "length past the file") {
            content = content.substr(0, 11) + bytes.substr(11);
        }
        EXPECT_EQ(crypto().LoadCertificateFile(scratch_.Write("broken.certificate", content)),
                  nullptr)
            << c.what;
    }
    EXPECT_EQ(crypto().LoadCertificateFile(scratch_ / "missing.certificate"), nullptr);
    // Without key material nothing is written.
    auto bare = std::make_shared<SignatureCertificate>(X509_dup(id->GetCertificate()), nullptr);
    EXPECT_FALSE(crypto().SaveCertificateFile(bare, scratch_ / "bare.certificate"));
    EXPECT_FALSE(fs::exists(scratch_ / "bare.certificate"));
}

TEST_F(SignaturesTest, Pkcs12RoundTripsWithItsPassword) {
    const Id id = Generated(u"Exported");
    // ExportPKCS12() takes nothing but the ID, so the password and the path must be set on it
    // beforehand.
    id->SetPassword(u"пароль");
    id->SetSavePath((scratch_ / "id.p12").u16string());
    ASSERT_TRUE(crypto().ExportPKCS12(id));
    // Six question marks are what the six Cyrillic letters would become in a narrow code page
    // without them. If the export converted the password that way, this import would succeed.
    EXPECT_EQ(crypto().ImportPKCS12(scratch_ / "id.p12", u"??????"), nullptr);
    EXPECT_EQ(crypto().ImportPKCS12(scratch_ / "id.p12", u"wrong"), nullptr);
    EXPECT_EQ(crypto().ImportPKCS12(scratch_ / "missing.p12", u"пароль"), nullptr);
    const Id imported = crypto().ImportPKCS12(scratch_ / "id.p12", u"пароль");
    ASSERT_NE(imported, nullptr);
    EXPECT_TRUE(crypto().IsSameCertificate(imported, id));
    // The password stays with the imported ID, which makes SignatureCertificates::Save() skip it.
    // The path of the file it came from is not kept.
    EXPECT_EQ(imported->GetPassword(), u"пароль");
    EXPECT_EQ(imported->GetStorageType(), 0);
    EXPECT_TRUE(imported->GetSavePath().empty());
    EXPECT_EQ(imported->GetName(), u"Exported");
}

TEST_F(SignaturesTest, TheStoreFindsOnlyIdenticalCertificates) {
    // Both certificates have the same subject, the same issuer and serial 0, and differ in their
    // keys. A store that looked them up by name or by issuer and serial would take one for the
    // other.
    const Id first = Generated(u"Same subject");
    const Id second = Generated(u"Same subject");
    EXPECT_FALSE(crypto().IsInSystemStore(first));
    ASSERT_TRUE(crypto().AddToSystemStore(first));
    ASSERT_TRUE(crypto().AddToSystemStore(first));  // replaces its copy
    EXPECT_TRUE(crypto().IsInSystemStore(first));
    EXPECT_FALSE(crypto().IsInSystemStore(second));
    // With a null output i2d_X509() writes nothing and returns the length of the encoding.
    EXPECT_EQ(crypto().CreateCertContext(first).size(),
              static_cast<size_t>(i2d_X509(first->GetCertificate(), nullptr)));
    const auto none = std::make_shared<SignatureCertificate>();
    EXPECT_FALSE(crypto().AddToSystemStore(none));
    EXPECT_TRUE(crypto().CreateCertContext(none).empty());
    // Two IDs without certificate are not equal, even when they are the same object;
    // SignatureCertificates::Add() therefore appends such an ID again.
    EXPECT_FALSE(crypto().IsSameCertificate(none, none));
    EXPECT_FALSE(crypto().IsSameCertificate(first, second));
    EXPECT_TRUE(crypto().IsSameCertificate(first, first));
}

TEST_F(SignaturesTest, SignersComeFromPkcs7Signatures) {
    const Id id = Generated(u"Signer");
    BIO* data = BIO_new_mem_buf("signed bytes", -1);
    // PKCS7_DETACHED leaves the signed data out of the signature, and PKCS7_BINARY keeps OpenSSL
    // from translating line ends in it.
    PKCS7* signature = PKCS7_sign(id->GetCertificate(), id->GetPrivateKey(), nullptr, data,
                                  PKCS7_DETACHED | PKCS7_BINARY);
    ASSERT_NE(signature, nullptr);
    unsigned char* der = nullptr;
    const int length = i2d_PKCS7(signature, &der);
    const std::vector<uint8_t> bytes(der, der + length);
    OPENSSL_free(der);
    PKCS7_free(signature);
    BIO_free(data);
    const Id signer = crypto().CertificateFromSignature(bytes);
    ASSERT_NE(signer, nullptr);
    EXPECT_EQ(signer->GetPrivateKey(), nullptr);
    EXPECT_TRUE(crypto().IsSameCertificate(signer, id));
    EXPECT_EQ(signer->GetName(), u"Signer");
    EXPECT_EQ(crypto().CertificateFromSignature({}), nullptr);
    // The first 40 bytes still begin like a signature, but the length in the outer DER header
    // reaches past them, so parsing must fail.
    EXPECT_EQ(
        crypto().CertificateFromSignature(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40)),
        nullptr);
}

TEST_F(SignaturesTest, TheDataProtectorRefusesKeysOthersCanRead) {
    const Platform::UserDataProtector protector(scratch_ / "config");
    const std::vector<uint8_t> secret = {1, 2, 3, 4, 5};
    const auto envelope = protector.Protect(secret);
    ASSERT_TRUE(envelope.has_value());
    EXPECT_TRUE(Platform::UserDataProtector::IsEnvelope(*envelope));
    EXPECT_EQ(protector.Unprotect(*envelope), secret);
    std::vector<uint8_t> altered = *envelope;
    // One flipped bit must make Unprotect() refuse the envelope instead of returning altered
    // bytes.
    altered[altered.size() - 20] ^= 1;
    EXPECT_FALSE(protector.Unprotect(altered).has_value());
    // Another user's key (here: another key file) does not open it.
    const Platform::UserDataProtector other(scratch_ / "other");
    EXPECT_FALSE(other.Unprotect(*envelope).has_value());
    struct stat status {};
    ASSERT_EQ(::stat(protector.KeyFile().c_str(), &status), 0);
    // The mask leaves the permission bits: 0600 lets the owner alone read and write the key file,
    // and 0700 below does the same for its folder.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(protector.KeyFile().parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ::chmod(protector.KeyFile().c_str(), 0644);
    // Key and envelope are the ones that worked above; what changed is the mode, which now lets
    // group and others read the key. Both directions must refuse it.
    EXPECT_FALSE(protector.Unprotect(*envelope).has_value());
    EXPECT_FALSE(protector.Protect(secret).has_value());
}

TEST_F(SignaturesTest, TheListStartsWithATestCertificateAndKeepsWhatItMayKeep) {
    const fs::path folder = scratch_ / "Certificates";
    std::vector<uint8_t> fingerprint;
    {
        // The list lives in a block of its own because its destructor does the saving; the files
        // can be counted only after the closing brace.
        SignatureCertificates list(folder);
        ASSERT_EQ(list.GetCount(), 1);
        const Id test = list.GetAt(0);
        EXPECT_EQ(test->GetName(), u"Test Certificate");
        EXPECT_EQ(Bits(test), 2048);
        fingerprint = crypto().CreateCertContext(test);
        EXPECT_EQ(list.GetAt(-1), nullptr);
        EXPECT_EQ(list.GetAt(1), nullptr);
        // An equal certificate gives its index; one without certificate is appended.
        auto equal =
            std::make_shared<SignatureCertificate>(X509_dup(test->GetCertificate()), nullptr);
        EXPECT_EQ(list.Add(equal), 0);
        // Add() answered with the entry already there and did not store this object, and IndexOf()
        // compares pointers, not certificates.
        EXPECT_EQ(list.IndexOf(equal), -1);
        const auto empty = std::make_shared<SignatureCertificate>();
        EXPECT_EQ(list.Add(empty), 1);
        EXPECT_EQ(list.Add(empty), 2);
        const Id withPassword = Generated(u"Imported");
        withPassword->SetPassword(u"secret");
        EXPECT_EQ(list.Add(withPassword), 3);
        EXPECT_EQ(list.Add(Generated(u"Kept")), 4);
        int32_t index = 0;
        EXPECT_FALSE(list.Find(test, index));
        EXPECT_EQ(index, 0);
        EXPECT_TRUE(list.Find(empty, index));
        EXPECT_EQ(index, -1);
    }
    // Two files: the test certificate and the ID without password.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files += entry.path().extension() == ".certificate";
    }
    // Of the five entries two have no certificate and one has a password, so 5 - 3 = 2 are
    // written.
    EXPECT_EQ(files, 2u);
    const fs::path unreadable = folder / "unreadable.certificate";
    std::ofstream(unreadable) << "not a digital ID";
    {
        SignatureCertificates list(folder);
        // The unreadable file gives no ID, and no second test certificate is made because the list
        // is not empty after loading.
        ASSERT_EQ(list.GetCount(), 2);
        // Files are named by new GUIDs and loaded in name order, so the test certificate may come
        // first or second; its DER bytes identify it.
        EXPECT_EQ(crypto().CreateCertContext(list.GetAt(0)) == fingerprint ||
                      crypto().CreateCertContext(list.GetAt(1)) == fingerprint,
                  true);
    }
    // A save rewrites every ID under new names and leaves the unreadable file alone.
    files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files += entry.path().extension() == ".certificate";
    }
    // Two rewritten IDs and the unreadable file make 3; had the replaced files stayed, there would
    // be 5.
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(Testing::ScratchFolder::Read(unreadable), "not a digital ID");

    // A folder that cannot be written keeps its files.
    const std::vector<fs::path> before{fs::directory_iterator(folder), {}};
    ::chmod(folder.c_str(), 0500);
    // With mode 0500 the files can still be listed and read, but none can be created or removed,
    // so the save fails for both IDs. Root is not held back by the mode, so the check is left out
    // for it.
    if (::access((folder / "probe").c_str(), F_OK) != 0 && geteuid() != 0) {
        { SignatureCertificates list(folder); }
        const std::vector<fs::path> after{fs::directory_iterator(folder), {}};
        EXPECT_EQ(after.size(), before.size());
    }
    ::chmod(folder.c_str(), 0700);
}

TEST_F(SignaturesTest, TheDefaultNameComesFromTheUiTexts) {
    EXPECT_TRUE(SignatureCertificate().GetName().empty());
    SetUiTextSource([](uint32_t id) { return id == 6057 ? u"Enter Name" : u""; });
    EXPECT_EQ(SignatureCertificate().GetName(), u"Enter Name");
    // The source is shared by the whole process, so it is taken away again before other tests run.
    SetUiTextSource(nullptr);
}

}  // namespace
}  // namespace Core
