// pdfcore sign on files of Ghostscript and LibreOffice, checked by poppler's pdfsig, qpdf,
// OpenSSL's cms, pdftoppm, mutool and pdfcore verify; an AES-256 file keeps its security; an ID
// whose key does not match its certificate leaves the unsigned save.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

// Prepares two unsigned PDFs and one self-signed ID once for the whole suite, then runs pdfcore
// sign as a separate process and judges the files it leaves with outside tools. The tests share
// one scratch folder, so each uses output names of its own and leaves the prepared inputs alone.
// Find reads the signature's place straight from the file's bytes, which lets a test rebuild the
// signed data without pdfcore's help. Make is for steps that must succeed, Run for results that a
// test judges itself.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// The /ByteRange and /Contents of the one signature of a file, as written.
struct Written {
    // Text between the square brackets, kept so that a test can check the padded width as well as
    // the numbers.
    std::string rangeText;
    // Pairs of offset and length once signed: 0 1000 5098 700 covers bytes 0 to 999 and 5098 to
    // 5797. An unfilled placeholder parses to 128 zeros instead.
    std::vector<long long> range;
    // Hex digits without their angle brackets; empty unless range holds exactly four numbers.
    std::string digits;
};

// Takes the first /ByteRange in the file, so it suits files with a single signature. A missing key
// or bracket gives an empty Written, which callers notice by the size of range.
Written Find(const std::string& bytes) {
    Written written;
    const size_t key = bytes.find("/ByteRange");
    // A failed search hands npos on to the next step, so the one test below covers all three
    // searches.
    const size_t open = key == std::string::npos ? key : bytes.find('[', key);
    const size_t close = open == std::string::npos ? open : bytes.find(']', open);
    if (close == std::string::npos)
        return written;
    written.rangeText = bytes.substr(open + 1, close - open - 1);
    std::istringstream numbers(written.rangeText);
    long long value = 0;
    while (numbers >> value)
        written.range.push_back(value);
    // The gap between the two ranges includes both angle brackets: with range[1] = 1000 and
    // range[2] = 5098 the digits start at 1001 and number 5098 - 1000 - 2 = 4096.
    if (written.range.size() == 4 && written.range[2] <= static_cast<long long>(bytes.size()))
        written.digits =
            bytes.substr(written.range[1] + 1, written.range[2] - written.range[1] - 2);
    return written;
}

class SignCommandInterop : public ::testing::Test {
protected:
    // Runs once before the first test. The folder has to exist before SetFolders and File, which
    // dereference scratch_. A failed step is reported by Make but does not stop the ones after it.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        ScratchFolder& s = *scratch_;
        SetFolders();
        s.Write("page.ps",
                "%!\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Signed page) show "
                "showpage\n");
        Make({"ps2pdf", File("page.ps"), File("ghostscript.pdf")});
        s.Write("letter.txt", "A letter to be signed.\n");
        // A profile inside the scratch folder keeps the conversion apart from the user's own
        // LibreOffice settings and from an instance already running on them.
        Make({"soffice", "-env:UserInstallation=file://" + (s / "profile").string(), "--headless",
              "--convert-to", "pdf", "--outdir", s.Path().string(), File("letter.txt")});
        // soffice names its output after the input, letter.pdf; the new name lets the tests build
        // paths from the producer's name.
        fs::rename(s / "letter.pdf", s / "libreoffice.pdf");
        Make({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
              File("key.pem"), "-out", File("cert.pem"), "-subj", "/CN=Pat Signer", "-days", "10"});
        // The password u given here is the one the tests pass to pdfcore with --password.
        Make({"openssl", "pkcs12", "-export", "-inkey", File("key.pem"), "-in", File("cert.pem"),
              "-out", File("signer.p12"), "-passout", "pass:u", "-name", "signer"});
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    // Set again before each test because the environment belongs to the whole process, and another
    // fixture may have pointed these variables at its own folder.
    void SetUp() override { SetFolders(); }
    static void SetFolders() {
        // The user's folders (the ID list and the certificate store) in the scratch folder.
        setenv("XDG_DATA_HOME", (*scratch_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (*scratch_ / "config").c_str(), 1);
    }
    // Records a failure on a non-zero exit but still returns, so the test goes on. The command
    // needs at least two entries, since the failure message prints command[1].
    static ToolResult Make(const std::vector<std::string>& command) {
        const ToolResult made = RunTool(*scratch_, command);
        EXPECT_EQ(made.exitCode, 0) << command[0] << " " << command[1] << ": " << made.err;
        return made;
    }
    // Leaves the exit code to the caller, for commands expected to fail or whose output belongs in
    // the failure message.
    static ToolResult Run(const std::vector<std::string>& command) {
        return RunTool(*scratch_, command);
    }
    static std::string File(const std::string& name) { return (*scratch_ / name).string(); }

    inline static std::unique_ptr<ScratchFolder> scratch_;
};

// Checks one signed file per producer at three levels: the verdict of other tools, the raw bytes
// of the signature, and the visible widget. An ASSERT that fails for the first source ends the
// test before the second.
TEST_F(SignCommandInterop, SignedFilesVerifyEverywhere) {
    for (const std::string source : {"ghostscript", "libreoffice"}) {
        SCOPED_TRACE(source);
        const std::string out = File(source + "-signed.pdf");
        const ToolResult signedIt =
            Run({kPdfcore, "sign", File(source + ".pdf"), out, "--id", File("signer.p12"),
                 "--password", "u", "--reason", "Approved"});
        ASSERT_EQ(signedIt.exitCode, 0) << signedIt.out << signedIt.err;
        EXPECT_NE(signedIt.out.find("signer=\"Pat Signer\""), std::string::npos) << signedIt.out;

        // -nocert leaves the certificate's trust out of the check; the signer is self-signed, so
        // only the signature and its coverage matter here.
        const ToolResult sig = Run({"pdfsig", "-nocert", out});
        EXPECT_NE(sig.out.find("Signature is Valid."), std::string::npos) << sig.out;
        EXPECT_NE(sig.out.find("Total document signed"), std::string::npos) << sig.out;
        EXPECT_NE(sig.out.find("adbe.pkcs7.detached"), std::string::npos) << sig.out;
        const ToolResult check = Run({"qpdf", "--check", out});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

        const std::string bytes = ScratchFolder::Read(out);
        const Written written = Find(bytes);
        ASSERT_EQ(written.range.size(), 4u) << written.rangeText;
        // The array keeps its reserved width after patching, so no later offset moves: 128 single
        // zeros with 127 separators also make 255 characters.
        EXPECT_EQ(written.rangeText.size(), 255u);
        EXPECT_EQ(written.range[0], 0);
        // 4096 digits plus the two angle brackets.
        EXPECT_EQ(written.range[2], written.range[1] + 4098);
        // With a first offset of 0, an end equal to the file size means that nothing but the
        // /Contents string is left unsigned.
        EXPECT_EQ(written.range[2] + written.range[3], static_cast<long long>(bytes.size()));
        EXPECT_EQ(written.digits.size(), 4096u);
        EXPECT_EQ(written.digits.find_first_of("ABCDEF"), std::string::npos);

        // OpenSSL's own verification of the extracted ranges and signature.
        std::string der;
        // Two hex digits make one byte, so 4096 digits give 2048 bytes, the unused zeros at the
        // end included.
        for (size_t i = 0; i + 1 < written.digits.size(); i += 2)
            der.push_back(static_cast<char>(std::stoi(written.digits.substr(i, 2), nullptr, 16)));
        // The DER's own length (a SEQUENCE with a two-byte length); the zeros after it are gap.
        ASSERT_EQ(der.substr(0, 2), "\x30\x82");
        // Four header bytes plus the big-endian length: 30 82 05 DC means 0x05DC = 1500, so 1504
        // bytes are kept. The unsigned casts stop a byte of 0x80 or more from turning negative
        // where char is signed.
        der.resize(4 +
                   (static_cast<unsigned char>(der[2]) << 8 | static_cast<unsigned char>(der[3])));
        scratch_->Write("contents.der", der);
        // The signed data is what stands on either side of the gap, joined without it.
        scratch_->Write("ranges.bin", bytes.substr(0, written.range[1]) +
                                          bytes.substr(written.range[2], written.range[3]));
        // The signature is detached, so -content supplies the data and -binary keeps its line ends
        // untouched. -noverify skips the certificate chain, which a self-signed certificate would
        // fail.
        const ToolResult cms =
            Run({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-noverify", "-content",
                 File("ranges.bin"), "-in", File("contents.der"), "-out", "/dev/null"});
        EXPECT_EQ(cms.exitCode, 0) << cms.err;

        // pdfcore's own check comes after the outside ones, so a mistake shared by its signing and
        // verifying code cannot pass unnoticed.
        const ToolResult verify = Run({kPdfcore, "verify", out});
        EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
        EXPECT_NE(verify.out.find("valid=Yes unchanged=Yes"), std::string::npos) << verify.out;

        // The widget's text and logo on the page: poppler's text and both renderers' pixels.
        const ToolResult text = Run({"pdftotext", out, "-"});
        EXPECT_NE(text.out.find("Signed by: Pat Signer"), std::string::npos) << text.out;
        EXPECT_NE(text.out.find("Date: "), std::string::npos) << text.out;
        // At 72 dpi one pixel is one point, which makes the crop 200 points wide from x = 36.
        // pdftoppm adds the page number to the name, hence -1.pgm below.
        Make({"pdftoppm", "-r", "72", "-gray", "-x", "36", "-y", "0", "-W", "200", "-H", "900",
              "-f", "1", "-l", "1", out, File(source + "-poppler")});
        Make({"mutool", "draw", "-r", "72", "-c", "gray", "-o", File(source + "-mupdf.pgm"), out,
              "1"});
        for (const std::string& picture :
             {File(source + "-poppler-1.pgm"), File(source + "-mupdf.pgm")}) {
            const std::string pixels = ScratchFolder::Read(picture);
            // The logo's dark blue: many dark pixels; a blank page has none.
            size_t dark = 0;
            // Rows are stored from the top, so starting at a quarter skips the header and the top
            // of the page. On a page 792 points high that is about 198 rows, which hides the
            // Ghostscript page's own line at 700 points, 92 rows down.
            for (size_t i = pixels.size() / 4; i < pixels.size(); ++i)
                dark += static_cast<unsigned char>(pixels[i]) < 80 ? 1 : 0;
            EXPECT_GT(dark, 2000u) << picture;
        }
    }
}

// A file signed, then signed again as an update appended to it: qpdf sees two cross-reference
// sections, and each signature covers its own of the two revisions.
TEST_F(SignCommandInterop, EachOfTwoSignaturesCoversItsOwnRevision) {
    ASSERT_EQ(Run({kPdfcore, "sign", File("ghostscript.pdf"), File("once.pdf"), "--id",
                   File("signer.p12"), "--password", "u", "--name", "First"})
                  .exitCode,
              0);
    // Another field name and rectangle make this a second signature field beside the first.
    ASSERT_EQ(
        Run({kPdfcore, "sign", File("once.pdf"), File("twice.pdf"), "--id", File("signer.p12"),
             "--password", "u", "--name", "Second", "--rect", "300,36,500,136"})
            .exitCode,
        0);
    const ToolResult sections = Run({"qpdf", "--show-xref", File("twice.pdf")});
    EXPECT_EQ(sections.exitCode, 0) << sections.err;
    const std::string bytes = ScratchFolder::Read(*scratch_ / "twice.pdf");
    size_t revisions = 0;
    // Each revision ends with its own startxref, so the count shows that the second signing
    // appended to the file; a complete rewrite would leave one.
    for (size_t at = bytes.find("startxref"); at != std::string::npos;
         at = bytes.find("startxref", at + 1))
        ++revisions;
    ASSERT_EQ(revisions, 2u);
    const ToolResult verified = Run({kPdfcore, "verify", File("twice.pdf")});
    EXPECT_NE(verified.out.find("\"First\" signer=\"Pat Signer\""), std::string::npos)
        << verified.out;
    // The first signature covers revision 1 of 2, and the bytes appended after it make it report
    // unchanged=No.
    EXPECT_NE(verified.out.find("unchanged=No trust=Unknown revision=1/2 state=1"),
              std::string::npos)
        << verified.out;
    // The second signature reaches the end of the file, so it alone is reported as unchanged.
    EXPECT_NE(verified.out.find("unchanged=Yes trust=Unknown revision=2/2 state=3"),
              std::string::npos)
        << verified.out;
}

TEST_F(SignCommandInterop, AnEncryptedFileKeepsItsSecurity) {
    // u is the user password and also the ID's password, so the single --password below opens
    // both.
    Make({"qpdf", "--allow-weak-crypto", "--encrypt", "u", "o", "256", "--force-R5", "--",
          File("ghostscript.pdf"), File("aes.pdf")});
    const ToolResult signedIt = Run({kPdfcore, "sign", File("aes.pdf"), File("aes-signed.pdf"),
                                     "--id", File("signer.p12"), "--password", "u"});
    ASSERT_EQ(signedIt.exitCode, 0) << signedIt.out << signedIt.err;
    const ToolResult check = Run({"qpdf", "--check", "--password=u", File("aes-signed.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // Revision 5 was forced on the input, so finding it again shows that signing kept the
    // encryption scheme as it was.
    EXPECT_NE(check.out.find("R = 5"), std::string::npos) << check.out;
    const ToolResult sig = Run({"pdfsig", "-upw", "u", "-nocert", File("aes-signed.pdf")});
    EXPECT_NE(sig.out.find("Signature is Valid."), std::string::npos) << sig.out << sig.err;
    const ToolResult verify = Run({kPdfcore, "verify", File("aes-signed.pdf"), "--password", "u"});
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

TEST_F(SignCommandInterop, AFailedSigningLeavesTheUnsignedSave) {
    // An ID file with one ID's certificate and another's key.
    Make({kPdfcore, "id-new", "First", File("first.certificate")});
    Make({kPdfcore, "id-new", "Second", File("second.certificate")});
    const std::string first = ScratchFolder::Read(*scratch_ / "first.certificate");
    const std::string second = ScratchFolder::Read(*scratch_ / "second.certificate");
    // The file starts with an 11-character decimal length, followed by the certificate; a length
    // of 800 puts the certificate's end at 811. What follows that offset is taken from the other
    // file.
    const size_t firstCertificate = 11 + std::stoul(first.substr(0, 11));
    const size_t secondCertificate = 11 + std::stoul(second.substr(0, 11));
    scratch_->Write("mixed.certificate",
                    first.substr(0, firstCertificate) + second.substr(secondCertificate));
    const ToolResult failed = Run({kPdfcore, "sign", File("ghostscript.pdf"), File("failed.pdf"),
                                   "--id", File("mixed.certificate")});
    // The command fails, yet the output file stays and is examined below.
    EXPECT_EQ(failed.exitCode, 1) << failed.out;
    EXPECT_NE(failed.err.find("signing failed"), std::string::npos) << failed.err;
    // The placeholders as the save wrote them: nothing patched.
    const std::string bytes = ScratchFolder::Read(*scratch_ / "failed.pdf");
    // Searched for directly, because Find fills digits only when the range has four numbers and
    // here it has 128.
    EXPECT_NE(bytes.find("<" + std::string(4096, '0') + ">"), std::string::npos);
    const Written written = Find(bytes);
    EXPECT_EQ(written.range, std::vector<long long>(128, 0));
    // The save itself is sound: qpdf reads it, and only the signature is missing.
    const ToolResult check = Run({"qpdf", "--check", File("failed.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

// Covers a missing output path, a rectangle of three numbers and a page beyond the one-page file.
// No other test here writes x.pdf, so its absence shows that the refusal came before any save.
TEST_F(SignCommandInterop, BadArgumentsAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {kPdfcore, "sign", File("ghostscript.pdf")},
        {kPdfcore, "sign", File("ghostscript.pdf"), File("x.pdf"), "--rect", "1,2,3"},
        {kPdfcore, "sign", File("ghostscript.pdf"), File("x.pdf"), "--page", "9", "--id",
         File("signer.p12"), "--password", "u"},
    };
    for (const auto& command : cases) {
        const ToolResult refused = Run(command);
        EXPECT_NE(refused.exitCode, 0) << command.back();
        EXPECT_FALSE(fs::exists(*scratch_ / "x.pdf"));
    }
    const ToolResult missing = Run({kPdfcore, "sign", File("ghostscript.pdf"), File("x.pdf"),
                                    "--id", File("none.p12"), "--password", "u"});
    EXPECT_EQ(missing.exitCode, 1);
    // Compared whole, so any additional line on standard error fails the test too.
    EXPECT_EQ(missing.err,
              "pdfcore: cannot load " + File("none.p12") + ": No such file or directory\n");
}

}  // namespace
