// Signatures that poppler's pdfsig adds with a key of an NSS database, verified by pdfcore
// verify: the signer's common name, trust "Unknown" for a key outside the user's store, and
// "not valid" once a byte outside the signature has changed; damaged byte ranges.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const std::string kScripts = std::string(VORLA_TEST_SOURCE_DIR) + "/../annotations";

class DocumentSigningInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        ScratchFolder& s = *scratch_;
        const std::string nss = "sql:" + (s / "nss").string();
        fs::create_directories(s / "nss");
        Make({"certutil", "-N", "-d", nss, "--empty-password"});
        Make({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
              File("key.pem"), "-out", File("cert.pem"), "-subj", "/CN=NSS Tester", "-days", "10"});
        Make({"openssl", "pkcs12", "-export", "-inkey", File("key.pem"), "-in", File("cert.pem"),
              "-out", File("tester.p12"), "-passout", "pass:pw", "-name", "tester"});
        Make({"pk12util", "-i", File("tester.p12"), "-d", nss, "-W", "pw"});
        Make({"/usr/bin/python3", kScripts + "/reportlab_form.py", File("form.pdf")});
        Make({"pdfsig", "-add-signature", "-nssdir", nss, "-nick", "tester", File("form.pdf"),
              File("signed.pdf")});
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    void SetUp() override {
        // The user's folders (and so the certificate store) in the scratch folder.
        setenv("XDG_DATA_HOME", (*scratch_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (*scratch_ / "config").c_str(), 1);
    }
    static ToolResult Make(const std::vector<std::string>& command) {
        const ToolResult made = RunTool(*scratch_, command);
        EXPECT_EQ(made.exitCode, 0) << command[0] << " " << command[1] << ": " << made.err;
        return made;
    }
    static std::string File(const std::string& name) { return (*scratch_ / name).string(); }
    static ToolResult Verify(const std::string& name) {
        return RunTool(*scratch_, {kPdfcore, "verify", File(name)});
    }

    inline static std::unique_ptr<ScratchFolder> scratch_;
};

TEST_F(DocumentSigningInterop, APdfsigSignatureVerifiesHere) {
    const ToolResult verified = Verify("signed.pdf");
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_NE(verified.out.find("signer=\"NSS Tester\""), std::string::npos) << verified.out;
    // pdfsig appends the signature to the form as an update: the file's second revision, the
    // second cross-reference section.
    const std::string bytes = ScratchFolder::Read(*scratch_ / "signed.pdf");
    size_t sections = 0;
    for (size_t at = bytes.find("startxref"); at != std::string::npos;
         at = bytes.find("startxref", at + 1))
        ++sections;
    EXPECT_EQ(sections, 2u);
    EXPECT_NE(verified.out.find("valid=Yes unchanged=Yes trust=Unknown revision=2/2 state=3"),
              std::string::npos)
        << verified.out;
}

TEST_F(DocumentSigningInterop, ChangedAndAppendedBytesAreSeen) {
    std::string bytes = ScratchFolder::Read(*scratch_ / "signed.pdf");
    // One byte of the first range, far from the signature.
    std::string changed = bytes;
    changed[20] = changed[20] == 'x' ? 'y' : 'x';
    scratch_->Write("changed.pdf", changed);
    const ToolResult one = Verify("changed.pdf");
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_NE(one.out.find("valid=No"), std::string::npos) << one.out;
    EXPECT_NE(one.out.find("state=4"), std::string::npos);
    // Bytes appended after the signed ones: still valid, but not the whole file.
    scratch_->Write("appended.pdf", bytes + "\n% appended\n");
    const ToolResult appended = Verify("appended.pdf");
    EXPECT_EQ(appended.exitCode, 1);
    // The revision as signed is the file without what was appended.
    const std::string field = appended.out.substr(1, appended.out.find('"', 1) - 1);
    const ToolResult revision =
        RunTool(*scratch_,
                {kPdfcore, "signed-revision", File("appended.pdf"), field, File("revision.pdf")});
    EXPECT_EQ(revision.exitCode, 0) << revision.err;
    EXPECT_TRUE(ScratchFolder::Read(*scratch_ / "revision.pdf") == bytes);
    EXPECT_NE(appended.out.find("valid=Yes unchanged=No trust=Unknown revision=2/2 state=1"),
              std::string::npos)
        << appended.out;
}

TEST_F(DocumentSigningInterop, DamagedByteRangesAreNotValid) {
    const std::string bytes = ScratchFolder::Read(*scratch_ / "signed.pdf");
    const size_t open = bytes.find("/ByteRange");
    ASSERT_NE(open, std::string::npos);
    const size_t start = bytes.find('[', open);
    const size_t end = bytes.find(']', start);
    // Past the end, three numbers, and a range whose gap is not the Contents string.
    for (const std::string& range :
         {std::string("0 10 20 99999999"), std::string("0 10 20"), std::string("0 10 20 30")}) {
        SCOPED_TRACE(range);
        std::string damaged = bytes;
        std::string text = range;
        text.resize(end - start - 1, ' ');
        damaged.replace(start + 1, end - start - 1, text);
        scratch_->Write("damaged.pdf", damaged);
        const ToolResult verified = Verify("damaged.pdf");
        EXPECT_EQ(verified.exitCode, 1);
        EXPECT_NE(verified.out.find("state=4"), std::string::npos) << verified.out;
    }
    // A file without signature fields.
    const ToolResult none = Verify("form.pdf");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.out.find("no signature fields"), std::string::npos);
}

}  // namespace
