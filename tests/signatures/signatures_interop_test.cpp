// pdfcore's digital IDs read by OpenSSL and NSS, and theirs read by pdfcore.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/signatures/id_tool_suite.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

using SignaturesTesting::kPdfcore;

// Checks that digital IDs pass between pdfcore and other tools in both directions. IDs made by
// pdfcore have their DER certificate cut out by CertificateOf and read by OpenSSL, and one is
// exported as PKCS #12 for OpenSSL and NSS; files exported by OpenSSL are imported by pdfcore.
// Each test gets a scratch folder of its own from the base fixture, so file names may repeat
// between tests. Must reports a failing command and carries on, while RunTool is called directly
// where failure is the expected result.
class SignaturesInterop : public SignaturesTesting::IdToolSuite {
protected:
    // The DER certificate of a certificate file: bytes 11 to 11 + L.
    fs::path CertificateOf(const fs::path& file) {
        const std::string bytes = ScratchFolder::Read(file);
        // The first 11 characters hold L in decimal; if they read 800, bytes 11 to 810 are the
        // certificate. std::stoul throws when no number is there, as with an empty file.
        const size_t length = std::stoul(bytes.substr(0, 11));
        // The output takes the input's stem, zoe.certificate giving zoe.der, so inputs in one test
        // need different stems.
        return scratch_.Write(file.stem().string() + ".der", bytes.substr(11, length));
    }
};

// Uses a name and a password outside ASCII on purpose, so that text encoding is tested along with
// the certificate's fields and the handling of the key.
TEST_F(SignaturesInterop, OpensslReadsTheCertificatesPdfcoreMakes) {
    const fs::path file = scratch_ / "zoe.certificate";
    Must({kPdfcore, "id-new", "Zoë Tester", file.string(), "--email", "zoe@example.org",
          "--organization", "Org", "--unit", "Unit", "--country", "ES", "--days", "30",
          "--key-bits", "2048"});
    const fs::path der = CertificateOf(file);
    // -nameopt utf8 makes OpenSSL print ë itself instead of an escape, which the comparisons below
    // rely on.
    const std::string text = Must({"openssl", "x509", "-inform", "DER", "-in", der.string(),
                                   "-noout", "-text", "-nameopt", "utf8"});
    EXPECT_NE(text.find("Version: 3 (0x2)"), std::string::npos) << text;
    EXPECT_NE(text.find("Serial Number: 0 (0x0)"), std::string::npos);
    EXPECT_NE(text.find("sha256WithRSAEncryption"), std::string::npos);
    EXPECT_NE(text.find("Public-Key: (2048 bit)"), std::string::npos);
    EXPECT_NE(text.find("Subject: CN=Zoë Tester"), std::string::npos) << text;
    // Issuer and subject are the same name, as in a self-signed certificate.
    EXPECT_NE(text.find("Issuer: CN=Zoë Tester"), std::string::npos);
    // The text form hides the string types, so the ASN.1 listing is needed to see UTF8String in
    // use and the e-mail address stored as IA5String.
    const std::string asn1 = Must({"openssl", "asn1parse", "-inform", "DER", "-in", der.string()});
    EXPECT_NE(asn1.find("UTF8STRING"), std::string::npos);
    EXPECT_NE(asn1.find("IA5STRING         :zoe@example.org"), std::string::npos) << asn1;
    // 29 days are 2505600 seconds; one day less than the 30 asked for leaves room for the time
    // that has passed since the certificate was made.
    const std::string dates = Must({"openssl", "x509", "-inform", "DER", "-in", der.string(),
                                    "-noout", "-checkend", std::to_string(29 * 86400)});
    EXPECT_NE(dates.find("will not expire"), std::string::npos);

    // The key, through PKCS #12 and OpenSSL, stands nowhere in the file.
    const fs::path p12 = scratch_ / "zoe.p12";
    Must({kPdfcore, "id-export", file.string(), p12.string(), "--password", "пароль"});
    // -nodes writes the key unencrypted, which the byte search below needs.
    const std::string key = Must(
        {"openssl", "pkcs12", "-in", p12.string(), "-passin", "pass:пароль", "-nodes", "-nocerts"});
    ASSERT_NE(key.find("PRIVATE KEY"), std::string::npos);
    const fs::path pem = scratch_.Write("key.pem", key);
    const fs::path keyDer = scratch_ / "key.der";
    // PEM is base64 text, so the key is turned into DER to get the raw bytes that could appear in
    // the file.
    Must({"openssl", "pkey", "-in", pem.string(), "-outform", "DER", "-out", keyDer.string()});
    const std::string keyBytes = ScratchFolder::Read(keyDer);
    // Guards the subtraction of 64 below, which would wrap around for a shorter key.
    ASSERT_GT(keyBytes.size(), 100u);
    // Its last bytes are of the private key alone (the modulus is in the certificate too).
    EXPECT_EQ(ScratchFolder::Read(file).find(keyBytes.substr(keyBytes.size() - 64)),
              std::string::npos);
    // Six question marks match the six Cyrillic letters: an export that had replaced each letter
    // it could not convert with ? would open with this password.
    EXPECT_EQ(RunTool(scratch_, {"openssl", "pkcs12", "-in", p12.string(), "-passin", "pass:??????",
                                 "-nokeys"})
                  .exitCode,
              1);
    // NSS imports it.
    const fs::path db = scratch_ / "nss";
    fs::create_directories(db);
    // The database has to exist before pk12util can import into it.
    Must({"certutil", "-N", "-d", "sql:" + db.string(), "--empty-password"});
    Must({"pk12util", "-i", p12.string(), "-d", "sql:" + db.string(), "-W", "пароль"});
    // Looks only for the ASCII start of the name, so the way certutil prints ë does not matter.
    EXPECT_NE(Must({"certutil", "-L", "-d", "sql:" + db.string()}).find("Zo"), std::string::npos);
}

// A new ID asked for with a 1024-bit key gets 2048 bits all the same; its subject holds only the
// attributes given, each a name part of its own (OpenSSL's RFC 2253 form lists them last part
// first and joins the parts of one multi-valued name with "+").
TEST_F(SignaturesInterop, NewIdsHaveStrongKeysAndSubjectsOfTheGivenAttributes) {
    // The expected subject is the whole output line, newline included, so an attribute that was
    // not asked for fails the comparison. In the last case the certificate's own order is CN, C,
    // OU, O, emailAddress, the reverse of the line.
    const struct {
        std::vector<std::string> options;
        const char* subject;
    } cases[] = {
        {{"--key-bits", "1024"}, "subject=CN=Greta Lind\n"},
        {{"--email", "greta@example.org"},
         "subject=emailAddress=greta@example.org,CN=Greta Lind\n"},
        {{"--email", "greta@example.org", "--organization", "Lind AB", "--unit", "Sales",
          "--country", "SE"},
         "subject=emailAddress=greta@example.org,O=Lind AB,OU=Sales,C=SE,CN=Greta Lind\n"},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        // The running number gives each case its own certificate file and, through the stem, its
        // own .der file.
        const fs::path file = scratch_ / ("greta-" + std::to_string(++made) + ".certificate");
        std::vector<std::string> command = {kPdfcore, "id-new", "Greta Lind", file.string()};
        command.insert(command.end(), c.options.begin(), c.options.end());
        Must(command);
        const fs::path der = CertificateOf(file);
        EXPECT_EQ(Must({"openssl", "x509", "-inform", "DER", "-in", der.string(), "-noout",
                        "-subject", "-nameopt", "RFC2253"}),
                  c.subject);
        const std::string text =
            Must({"openssl", "x509", "-inform", "DER", "-in", der.string(), "-noout", "-text"});
        // Holds for the cases without --key-bits too, so the default size is checked along with
        // the raised one.
        EXPECT_NE(text.find("Public-Key: (2048 bit)"), std::string::npos) << text;
        EXPECT_NE(text.find("sha256WithRSAEncryption"), std::string::npos);
    }
}

TEST_F(SignaturesInterop, PdfcoreImportsWhatOpensslExports) {
    const fs::path key = scratch_ / "key.pem";
    const fs::path cert = scratch_ / "cert.pem";
    Must({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key.string(),
          "-out", cert.string(), "-subj", "/CN=From OpenSSL/O=Elsewhere", "-days", "10"});
    // Runs twice because -legacy makes OpenSSL encrypt the file with older algorithms than its
    // present default, and the import has to read both kinds.
    for (const bool legacy : {false, true}) {
        const fs::path p12 = scratch_ / (legacy ? "legacy.p12" : "modern.p12");
        std::vector<std::string> command = {"openssl",    "pkcs12",   "-export",     "-inkey",
                                            key.string(), "-in",      cert.string(), "-out",
                                            p12.string(), "-passout", "pass:пароль"};
        if (legacy) {
            command.push_back("-legacy");
        }
        Must(command);
        const fs::path imported = scratch_ / (legacy ? "legacy.certificate" : "modern.certificate");
        // id-import prints the new ID's subject, which shows that the certificate was decoded.
        const std::string subject =
            Must({kPdfcore, "id-import", p12.string(), imported.string(), "--password", "пароль"});
        EXPECT_NE(subject.find("From OpenSSL"), std::string::npos) << subject;
        // Same file, wrong password: the import above has just succeeded, so the password alone
        // accounts for this failure.
        const ToolResult wrong = RunTool(scratch_, {kPdfcore, "id-import", p12.string(),
                                                    imported.string(), "--password", "??????"});
        EXPECT_EQ(wrong.exitCode, 1);
        EXPECT_NE(wrong.err.find("Error during digital ID creation"), std::string::npos)
            << wrong.err;
    }
    // A PKCS #12 file without key gives no ID.
    const fs::path noKey = scratch_ / "nokey.p12";
    // Holds the certificate alone and is opened with its correct password, so the missing key is
    // what makes the import fail.
    Must({"openssl", "pkcs12", "-export", "-nokeys", "-in", cert.string(), "-out", noKey.string(),
          "-passout", "pass:x"});
    EXPECT_EQ(RunTool(scratch_, {kPdfcore, "id-import", noKey.string(),
                                 (scratch_ / "none.certificate").string(), "--password", "x"})
                  .exitCode,
              1);
}

}  // namespace
