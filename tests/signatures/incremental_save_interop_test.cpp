// Saving a signed file appends to it: after pdfcore signs it again, adds a note or fills a field,
// poppler's pdfsig still finds every signature valid, qpdf checks the file, the earlier file is
// the start of the new one byte for byte, and the new content is there for pdftotext and qpdf.
// Files signed by pdfsig itself (classic table and cross-reference streams) keep their
// signature through our save; a file without a signature is still written whole.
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

constexpr const char* kFormScript =
    "import sys\n"
    "from reportlab.pdfgen import canvas\n"
    "c = canvas.Canvas(sys.argv[1])\n"
    "c.drawString(72, 750, 'Contract to sign')\n"
    "c.acroForm.textfield(name='name', x=72, y=600, width=200, height=20)\n"
    "c.save()\n";

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class IncrementalSaveInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        ScratchFolder& s = *scratch_;
        SetFolders();
        s.Write("page.ps",
                "%!\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Signed page) show "
                "showpage\n");
        Make({"ps2pdf", File("page.ps"), File("classic.pdf")});
        // The same page with object streams and cross-reference streams.
        Make({"qpdf", "--object-streams=generate", File("classic.pdf"), File("streams.pdf")});
        s.Write("form.py", kFormScript);
        Make({"/usr/bin/python3", File("form.py"), File("form.pdf")});
        for (const std::string name : {"first", "second"}) {
            Make({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                  File(name + ".key"), "-out", File(name + ".pem"), "-subj",
                  "/CN=" + name + " signer", "-days", "10"});
            Make({"openssl", "pkcs12", "-export", "-inkey", File(name + ".key"), "-in",
                  File(name + ".pem"), "-out", File(name + ".p12"), "-passout", "pass:u", "-name",
                  name});
        }
        // pdfsig signs with the first ID from an NSS database of its own.
        fs::create_directories(s / "nss");
        Make({"certutil", "-N", "-d", "sql:" + File("nss"), "--empty-password"});
        Make({"pk12util", "-i", File("first.p12"), "-d", "sql:" + File("nss"), "-W", "u"});
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    void SetUp() override { SetFolders(); }
    static void SetFolders() {
        setenv("XDG_DATA_HOME", (*scratch_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (*scratch_ / "config").c_str(), 1);
    }
    static ToolResult Make(const std::vector<std::string>& command) {
        const ToolResult made = RunTool(*scratch_, command);
        EXPECT_EQ(made.exitCode, 0)
            << command[0] << " " << command[1] << ": " << made.out << made.err;
        return made;
    }
    static ToolResult Run(const std::vector<std::string>& command) {
        return RunTool(*scratch_, command);
    }
    static std::string File(const std::string& name) { return (*scratch_ / name).string(); }
    static std::string Bytes(const std::string& name) { return ScratchFolder::Read(File(name)); }

    // pdfsig finds `count` signatures and every one valid; qpdf checks the file; `before` is
    // the start of `after`, byte for byte.
    static void ExpectUpdateOf(const std::string& before, const std::string& after, size_t count,
                               const std::string& password = "") {
        SCOPED_TRACE(before + " -> " + after);
        std::vector<std::string> sigCommand = {"pdfsig", "-nssdir", "sql:" + File("nss"),
                                               "-nocert"};
        std::vector<std::string> checkCommand = {"qpdf", "--check"};
        if (!password.empty()) {
            sigCommand.insert(sigCommand.end(), {"-upw", password});
            checkCommand.push_back("--password=" + password);
        }
        sigCommand.push_back(File(after));
        checkCommand.push_back(File(after));
        const ToolResult sig = Run(sigCommand);
        EXPECT_EQ(Count(sig.out, "Signature #"), count) << sig.out << sig.err;
        EXPECT_EQ(Count(sig.out, "Signature is Valid."), count) << sig.out;
        const ToolResult check = Run(checkCommand);
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        const std::string old = Bytes(before);
        const std::string now = Bytes(after);
        ASSERT_GT(now.size(), old.size());
        EXPECT_TRUE(now.compare(0, old.size(), old) == 0) << "the earlier revision was rewritten";
    }

    // The field name pdfcore sign reports.
    static std::string SignedField(const ToolResult& signedIt) {
        const size_t open = signedIt.out.find('"');
        const size_t close = signedIt.out.find('"', open + 1);
        return close == std::string::npos ? std::string()
                                          : signedIt.out.substr(open + 1, close - open - 1);
    }

    inline static std::unique_ptr<ScratchFolder> scratch_;
};

TEST_F(IncrementalSaveInterop, SigningAgainAnnotatingAndFillingKeepEverySignatureValid) {
    const ToolResult first = Make({kPdfcore, "sign", File("form.pdf"), File("signed-1.pdf"), "--id",
                                   File("first.p12"), "--password", "u"});
    // A second ID signs a second field; the first signature covers the first revision only.
    const ToolResult second = Make({kPdfcore, "sign", File("signed-1.pdf"), File("signed-2.pdf"),
                                    "--id", File("second.p12"), "--password", "u", "--name",
                                    "Witness", "--rect", "300,36,500,136"});
    ExpectUpdateOf("signed-1.pdf", "signed-2.pdf", 2);
    const ToolResult sig = Run({"pdfsig", "-nocert", File("signed-2.pdf")});
    EXPECT_NE(sig.out.find("first signer"), std::string::npos) << sig.out;
    EXPECT_NE(sig.out.find("second signer"), std::string::npos) << sig.out;
    EXPECT_EQ(Count(sig.out, "Total document signed"), 1u) << sig.out;

    Make({kPdfcore, "annotate", File("signed-2.pdf"), File("noted.pdf"), "1", "note",
          "100,500,120,520", "Seen and agreed"});
    ExpectUpdateOf("signed-2.pdf", "noted.pdf", 2);
    const ToolResult json = Make({"qpdf", "--json", File("noted.pdf")});
    EXPECT_NE(json.out.find("Seen and agreed"), std::string::npos);
    EXPECT_NE(json.out.find("/Text"), std::string::npos);

    Make({kPdfcore, "fill", File("noted.pdf"), File("filled.pdf"), "name=Grace Hopper"});
    ExpectUpdateOf("noted.pdf", "filled.pdf", 2);
    const ToolResult fields = Make({"qpdf", "--json", File("filled.pdf")});
    EXPECT_NE(fields.out.find("Grace Hopper"), std::string::npos);
    const ToolResult text = Make({"pdftotext", File("filled.pdf"), "-"});
    EXPECT_NE(text.out.find("Contract to sign"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Grace Hopper"), std::string::npos) << text.out;

    // A plain save of the signed file says what it did.
    const ToolResult saved = Make({kPdfcore, "save", File("filled.pdf"), File("saved.pdf")});
    EXPECT_NE(saved.out.find("saved as an update of the signed file"), std::string::npos);
    ExpectUpdateOf("filled.pdf", "saved.pdf", 2);

    // Each signature still gives back the revision it signed, byte for byte.
    const std::vector<std::pair<std::string, std::string>> revisions = {
        {SignedField(first), "signed-1.pdf"}, {SignedField(second), "signed-2.pdf"}};
    for (const auto& [field, revision] : revisions) {
        SCOPED_TRACE(field);
        Make({kPdfcore, "signed-revision", File("filled.pdf"), field, File("revision.pdf")});
        EXPECT_TRUE(Bytes("revision.pdf") == Bytes(revision));
    }
}

TEST_F(IncrementalSaveInterop, AFileSignedByPdfsigKeepsItsSignatureThroughOurSave) {
    // The update's section is of the kind the file's newest section is.
    const std::vector<std::pair<std::string, std::string>> cases = {{"classic", "\nxref\r\n"},
                                                                    {"streams", "/Type/XRef"}};
    for (const auto& [source, section] : cases) {
        SCOPED_TRACE(source);
        Make({"pdfsig", "-add-signature", "-nssdir", "sql:" + File("nss"), "-nick", "first",
              File(source + ".pdf"), File(source + "-poppler.pdf")});
        Make({kPdfcore, "annotate", File(source + "-poppler.pdf"), File(source + "-noted.pdf"), "1",
              "square", "300,300,400,400", "Checked"});
        ExpectUpdateOf(source + "-poppler.pdf", source + "-noted.pdf", 1);
        const std::string appended =
            Bytes(source + "-noted.pdf").substr(Bytes(source + "-poppler.pdf").size());
        EXPECT_NE(appended.find(section), std::string::npos) << appended.substr(0, 2000);
        EXPECT_EQ(Count(appended, "%%EOF"), 1u);
        const ToolResult json = Make({"qpdf", "--json", File(source + "-noted.pdf")});
        EXPECT_NE(json.out.find("/Square"), std::string::npos);
        const ToolResult text = Make({"pdftotext", File(source + "-noted.pdf"), "-"});
        EXPECT_NE(text.out.find("Signed page"), std::string::npos) << text.out;
        // Our reader takes the update back: the square is listed.
        const ToolResult annots = Make({kPdfcore, "annots", File(source + "-noted.pdf")});
        EXPECT_NE(annots.out.find("Square"), std::string::npos) << annots.out;
    }
}

TEST_F(IncrementalSaveInterop, AnEncryptedSignedFileIsAppendedToWithItsOwnKeys) {
    Make({"qpdf", "--encrypt", "u", "o", "256", "--", File("classic.pdf"), File("aes.pdf")});
    // One password opens the file and the ID here.
    Make({kPdfcore, "sign", File("aes.pdf"), File("aes-signed.pdf"), "--id", File("first.p12"),
          "--password", "u"});
    Make({kPdfcore, "annotate", File("aes-signed.pdf"), File("aes-noted.pdf"), "1", "note",
          "100,500,120,520", "Secret note", "--password", "u"});
    ExpectUpdateOf("aes-signed.pdf", "aes-noted.pdf", 1, "u");
    const ToolResult check = Make({"qpdf", "--check", "--password=u", File("aes-noted.pdf")});
    EXPECT_NE(check.out.find("R = 6"), std::string::npos) << check.out;
    const ToolResult json =
        Make({"qpdf", "--json", "--password=u", "--decrypt", File("aes-noted.pdf")});
    EXPECT_NE(json.out.find("Secret note"), std::string::npos);
    // The note's text is stored encrypted, as every string of the file.
    EXPECT_EQ(Bytes("aes-noted.pdf").find("Secret note"), std::string::npos);
    Make({kPdfcore, "sign", File("aes-noted.pdf"), File("aes-twice.pdf"), "--id",
          File("second.p12"), "--password", "u", "--name", "Witness", "--rect", "300,36,500,136"});
    ExpectUpdateOf("aes-noted.pdf", "aes-twice.pdf", 2, "u");
}

TEST_F(IncrementalSaveInterop, AFileWithoutASignatureIsWrittenWhole) {
    Make({kPdfcore, "annotate", File("classic.pdf"), File("classic-noted.pdf"), "1", "note",
          "100,500,120,520", "Plain"});
    const std::string saved = Bytes("classic-noted.pdf");
    EXPECT_EQ(Count(saved, "%%EOF"), 1u);
    EXPECT_EQ(saved.find("/Prev"), std::string::npos);
    const ToolResult check = Run({"qpdf", "--check", File("classic-noted.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
