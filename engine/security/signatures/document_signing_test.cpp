// Signing saved files in place and verifying signatures: the ByteRange text, the Contents
// digits, signatures that do not fit or cannot be made leave the file as it was, the checks of
// stored byte ranges, and OpenSSL's own verification of what is written.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/runtime/file.h"
#include "engine/security/signatures/open_ssl_initializer.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using Id = std::shared_ptr<SignatureCertificate>;

// A file with the placeholders of one signature field, as a save writes them.
struct Placeholders {
    std::string bytes;
    uint64_t contents = 0;
    uint64_t byteRange = 0;
};

Placeholders MakeFile(const std::string& tail = "\n%%EOF\n") {
    Placeholders file;
    file.bytes = "%PDF-1.7\n1 0 obj\n<< /Type /Sig /ByteRange ";
    file.byteRange = file.bytes.size();
    file.bytes += "[";
    for (int i = 0; i < 128; ++i)
        file.bytes += i == 0 ? "0" : " 0";
    file.bytes += "] /Contents ";
    file.contents = file.bytes.size();
    file.bytes += "<" + std::string(4096, '0') + ">";
    file.bytes += " >>\nendobj" + tail;
    return file;
}

class DocumentSigningTest : public ::testing::Test {
protected:
    void SetUp() override { crypto().SetUserFolders(scratch_ / "data", scratch_ / "config"); }
    void TearDown() override { crypto().SetUserFolders({}, {}); }
    static OpenSSLInitializer& crypto() { return OpenSSLInitializer::Instance(); }

    Id Generated(const std::u16string& name) {
        auto id = std::make_shared<SignatureCertificate>();
        id->SetName(name);
        id->SetKeyAlgorithm(1);
        EXPECT_TRUE(crypto().CreateSelfSignedCertificate(id));
        return id;
    }
    // Signs the placeholder file written to the scratch folder; answers its bytes afterwards.
    bool Sign(const Placeholders& placeholders, const Id& id, std::string& after,
              std::vector<uint8_t>& signature, std::vector<uint64_t>& ranges, std::string& error) {
        const fs::path path = scratch_.Write("signed.pdf", placeholders.bytes);
        File file;
        EXPECT_TRUE(file.Open(path, false));
        const bool signedIt = crypto().SignDocumentFile(
            file, id, placeholders.contents, placeholders.byteRange, signature, ranges, error);
        file.Close();
        after = Testing::ScratchFolder::Read(path);
        return signedIt;
    }
    static std::string Covered(const std::string& bytes, const std::vector<uint64_t>& ranges) {
        return bytes.substr(0, ranges[1]) + bytes.substr(ranges[2], ranges[3]);
    }

    Testing::ScratchFolder scratch_;
};

TEST_F(DocumentSigningTest, TheByteRangeTextFillsThePlaceholder) {
    const std::string text = OpenSSLInitializer::ByteRangeText(1000, 10000);
    EXPECT_EQ(text, "0 1000 5098 4902" + std::string(239, ' '));
    EXPECT_EQ(text.size(), 255u);
}

TEST_F(DocumentSigningTest, ASignedFileKeepsItsSizeAndVerifies) {
    const Placeholders placeholders = MakeFile();
    const Id id = Generated(u"Signer");
    std::string after;
    std::vector<uint8_t> signature;
    std::vector<uint64_t> ranges;
    std::string error;
    ASSERT_TRUE(Sign(placeholders, id, after, signature, ranges, error)) << error;
    ASSERT_EQ(after.size(), placeholders.bytes.size());
    const uint64_t size = after.size();
    EXPECT_EQ(ranges, (std::vector<uint64_t>{0, placeholders.contents, placeholders.contents + 4098,
                                             size - placeholders.contents - 4098}));
    EXPECT_EQ(after.substr(placeholders.byteRange + 1, 255),
              OpenSSLInitializer::ByteRangeText(placeholders.contents, size));
    EXPECT_EQ(after[placeholders.byteRange + 256], ']');
    // Lowercase digits of the signature, then 4096 - 2n zeros.
    const std::string digits = after.substr(placeholders.contents + 1, 4096);
    const size_t n = signature.size();
    EXPECT_EQ(digits.find_first_of("ABCDEF"), std::string::npos);
    EXPECT_EQ(digits.substr(2 * n), std::string(4096 - 2 * n, '0'));
    EXPECT_NE(digits.substr(0, 2 * n), std::string(2 * n, '0'));
    // Valid over the covered bytes, not over any other.
    const std::string covered = Covered(after, ranges);
    EXPECT_TRUE(crypto().VerifySignature(signature, covered));
    std::string changed = covered;
    changed[5] ^= 1;
    EXPECT_FALSE(crypto().VerifySignature(signature, changed));
    EXPECT_FALSE(crypto().VerifySignature({}, covered));
    EXPECT_FALSE(crypto().VerifySignature({1, 2, 3}, covered));
    // Self-signed and not in the store: valid all the same.
    EXPECT_FALSE(crypto().IsInSystemStore(id));
    // OpenSSL's own verification of what the file holds.
    const fs::path content = scratch_.Write("covered.bin", covered);
    const fs::path der =
        scratch_.Write("signature.der", std::string(signature.begin(), signature.end()));
    const std::string command = "openssl cms -verify -binary -inform DER -noverify -content " +
                                content.string() + " -in " + der.string() + " -out /dev/null " +
                                "2> " + (scratch_ / "cms.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0)
        << Testing::ScratchFolder::Read(scratch_ / "cms.txt");
}

TEST_F(DocumentSigningTest, AnEmptyIdGetsItsKeyAndJoinsTheStore) {
    const Placeholders placeholders = MakeFile();
    auto id = std::make_shared<SignatureCertificate>();
    id->SetName(u"New Signer");
    id->SetStorageType(1);
    id->SetPassword(u"secret");
    id->SetSavePath((scratch_ / "new.p12").u16string());
    std::string after;
    std::vector<uint8_t> signature;
    std::vector<uint64_t> ranges;
    std::string error;
    ASSERT_TRUE(Sign(placeholders, id, after, signature, ranges, error)) << error;
    EXPECT_FALSE(id->IsEmpty());
    EXPECT_TRUE(crypto().IsInSystemStore(id));
    EXPECT_TRUE(fs::exists(scratch_ / "new.p12"));
    EXPECT_TRUE(crypto().VerifySignature(signature, Covered(after, ranges)));
}

TEST_F(DocumentSigningTest, FailuresLeaveTheFileAsItWas) {
    const Placeholders placeholders = MakeFile();
    std::string after;
    std::vector<uint8_t> signature;
    std::vector<uint64_t> ranges;
    std::string error;
    // A key that does not belong to the certificate.
    const Id mine = Generated(u"Mine");
    const Id other = Generated(u"Other");
    EVP_PKEY_up_ref(other->GetPrivateKey());
    auto mismatched = std::make_shared<SignatureCertificate>(X509_dup(mine->GetCertificate()),
                                                             other->GetPrivateKey());
    EXPECT_FALSE(Sign(placeholders, mismatched, after, signature, ranges, error));
    EXPECT_EQ(after, placeholders.bytes);
    EXPECT_FALSE(error.empty());

    // A signature that does not fit the gap: a 4096-bit key with a long subject.
    EVP_PKEY* key = EVP_RSA_gen(4096);
    ASSERT_NE(key, nullptr);
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    const std::string longName(60, 'x');
    for (const char* field : {"CN", "O", "OU", "L", "ST"})
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(longName.c_str()), -1, -1,
                                   0);
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    auto big = std::make_shared<SignatureCertificate>(certificate, key);
    error.clear();
    EXPECT_FALSE(Sign(placeholders, big, after, signature, ranges, error));
    EXPECT_EQ(after, placeholders.bytes);
    EXPECT_NE(error.find("does not fit the 2048 bytes reserved"), std::string::npos) << error;
    EXPECT_NE(error.find("the signature ("), std::string::npos);

    // Placeholders that are not where they were said to be.
    Placeholders moved = placeholders;
    moved.contents += 1;
    EXPECT_FALSE(Sign(moved, Generated(u"Moved"), after, signature, ranges, error));
    EXPECT_EQ(after, placeholders.bytes);
    // Nothing of the document is copied beside it.
    for (const auto& entry : fs::directory_iterator(scratch_.Path())) {
        if (entry.path().extension() == ".pdf")
            EXPECT_EQ(entry.path(), scratch_ / "signed.pdf");
    }
}

TEST_F(DocumentSigningTest, StoredByteRangesAreCheckedBeforeUse) {
    struct Case {
        std::vector<int64_t> ranges;
        int32_t expected;
    };
    // A file of 10000 bytes with its gap at [1000, 5098).
    const Case cases[] = {
        {{0, 1000, 5098, 4902}, OpenSSLInitializer::kRangeWhole},
        {{0, 1000, 5098, 4000}, OpenSSLInitializer::kRangePart},  // bytes appended since
        {{0, 10, 20, 99999999}, OpenSSLInitializer::kRangeInvalid},
        {{0, 1000, 5098}, OpenSSLInitializer::kRangeInvalid},
        {{5, 995, 5098, 4902}, OpenSSLInitializer::kRangeInvalid},
        {{0, 1000, 900, 9100}, OpenSSLInitializer::kRangeInvalid},
        {{0, 1000, 5098, -1}, OpenSSLInitializer::kRangeInvalid},
        {{0, 999, 5098, 4902}, OpenSSLInitializer::kRangeInvalid},   // not the Contents string
        {{0, 1000, 5098, 4903}, OpenSSLInitializer::kRangeInvalid},  // past the end
        // A start whose sum with the gap's start passes the largest offset.
        {{INT64_MAX, 1000, 5098, 4902}, OpenSSLInitializer::kRangeInvalid},
        {{0, 1000, 5098, INT64_MAX}, OpenSSLInitializer::kRangeInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ranges));
        EXPECT_EQ(OpenSSLInitializer::CheckByteRange(c.ranges, 10000, 1000, 5098), c.expected);
    }
}

}  // namespace
}  // namespace Core
