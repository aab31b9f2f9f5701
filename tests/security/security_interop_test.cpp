// Encrypted files of other writers open here with the keys, streams and rights they have there,
// and what pdfcore encrypts opens in qpdf, poppler and MuPDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/security/encryption/aes_cipher.h"
#include "engine/security/encryption/cipher_test_util.h"
#include "engine/security/encryption/crypt_algorithm.h"
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_128.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_40.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_from_40_to_128.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/security/encryption/md5.h"
#include "engine/security/encryption/rc4.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Testing::Bytes;
using Testing::FromHex;
using Testing::ScratchFolder;
using Testing::ToHex;

// Compares the encryption code with qpdf, poppler, MuPDF and OpenSSL, partly by calling PDFFile
// and CryptSystem directly and partly by running the pdfcore program. The suite makes two plain
// PDFs once; the tests encrypt copies of them, or of small files from MakePdf, and compare keys,
// stream bytes, text, images and permissions. The scratch folder is shared by the whole suite and
// Encrypted reuses files it finds there by name, so a test needs names of its own for what it
// writes. The last test stands apart and checks the bare ciphers and the hash on random data.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Two pages with different text, and a title and author, so the PDF made from it has strings to
// encrypt as well as streams.
constexpr const char* kPostScript = R"(%!PS
[ /Title (Secured) /Author (Vorla) /DOCINFO pdfmark
/Helvetica findfont 20 scalefont setfont
72 700 moveto (alpha page) show showpage
72 700 moveto (bravo page) show showpage
)";

constexpr const char* kText = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text"><office:body><office:text>
<text:h text:outline-level="1">Charlie heading</text:h><text:p>Delta text.</text:p>
</office:text></office:body></office:document>
)";

// A file of objects given as their bodies, numbered from 1, with a classic table.
std::string MakePdf(const std::vector<std::string>& objects, const std::string& trailer) {
    // The second line is a comment of bytes above 127, the customary sign for tools that the file
    // is binary.
    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t k = 0; k < objects.size(); ++k) {
        // The offset is taken before the object is appended, so it points at the object's number.
        // The header is 9 + 6 bytes long, which puts object 1 at offset 15 and gives the table
        // line "0000000015 00000 n ".
        offsets.push_back(pdf.size());
        pdf += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    // Entry 0, the head of the free list, is counted along with the objects: three objects give "0
    // 4" here and /Size 4 in the trailer.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[24];
        // A classic table entry is exactly 20 bytes: ten digits, a space, five digits, a space,
        // the letter, a space and the line end. With the closing null that is 21, which fits the
        // buffer.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    // The caller's part of the trailer carries /Root and, where the test needs them, /ID and
    // /Encrypt; Size and the table's offset are worked out here.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " " + trailer +
           " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

// qpdf ends with 3 when it did its work but had warnings, so 3 counts as success. Tests that want
// no warnings compare the exit code with 0 themselves.
bool Succeeded(const ToolResult& result) {
    return result.exitCode == 0 || result.exitCode == 3;
}

struct Variant {
    std::string name;
    // Placed after the two passwords and before the "--" that ends qpdf's encryption options; the
    // first one is the key length in bits.
    std::vector<std::string> arguments;  // of qpdf --encrypt u o
    int32_t revision;
};

// One entry for each way of encrypting that the tests run through. Some tests pick entries by
// position, [1] for r3 and [3] for r4-aes, so a new variant belongs at the end.
const std::vector<Variant>& Variants() {
    static const std::vector<Variant> variants = {
        {"r2", {"40"}, 2},
        {"r3", {"128", "--use-aes=n"}, 3},
        {"r4-rc4", {"128", "--use-aes=n", "--force-V4"}, 4},
        {"r4-aes", {"128", "--use-aes=y"}, 4},
        {"r4-clear", {"128", "--use-aes=y", "--cleartext-metadata"}, 4},
        {"r5", {"256", "--force-R5"}, 5},
        {"r6", {"256"}, 6},
    };
    return variants;
}

// Everything is static because the sources and the encrypted copies serve all tests of the suite.
// A test must leave files that others may read, those in sources_ and those made by Encrypted, as
// they are.
class SecurityInterop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder has to exist before the first Must, because Run hands it to the tool runner.
        scratch_ = std::make_unique<ScratchFolder>();
        sources_ = std::make_unique<std::map<std::string, fs::path>>();
        const ScratchFolder& s = *scratch_;
        const fs::path gs = s / "ghostscript.pdf";
        Must({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + gs.string(), s.Write("pages.ps", kPostScript).string()});
        (*sources_)["ghostscript"] = gs;
        const fs::path text = s.Write("text.fodt", kText);
        // LibreOffice gets a profile inside the scratch folder, so a running instance or the
        // user's own settings do not interfere. It names its output after the input, hence
        // text.pdf from text.fodt.
        Must({"soffice", "-env:UserInstallation=file://" + (s / "profile").string(), "--headless",
              "--convert-to", "pdf", "--outdir", s.Path().string(), text.string()});
        (*sources_)["libreoffice"] = s / "text.pdf";
    }
    static void TearDownTestSuite() {
        sources_.reset();
        scratch_.reset();
        sources_ = nullptr;
        scratch_ = nullptr;
    }

    // Returns whatever exit code the command ended with, for commands that are meant to be refused
    // or whose code is checked exactly.
    static ToolResult Run(const std::vector<std::string>& command) {
        return RunTool(*scratch_, command);
    }
    // For commands that have to work: a failure is recorded, but the test goes on with whatever
    // was printed. A command needs at least two parts, since the failure message reads command[1].
    static std::string Must(const std::vector<std::string>& command) {
        const ToolResult result = Run(command);
        EXPECT_TRUE(Succeeded(result)) << command[0] << " " << command[1] << ": " << result.err;
        return result.out;
    }
    // The source encrypted by qpdf with "u" and "o".
    static fs::path Encrypted(const std::string& source, const Variant& variant,
                              const std::string& user = "u") {
        // The name is the key of the cache: source, variant and user password, as in
        // "ghostscript-r3-u.pdf". Whichever test asks first has the file made and later ones reuse
        // it, so anything else that changes the output must become part of the name.
        const fs::path out = *scratch_ / (source + "-" + variant.name + "-" + user + ".pdf");
        if (!fs::exists(out)) {
            // qpdf refuses to write RC4 encryption unless weak cryptography is allowed explicitly.
            // The option does no harm to the AES variants.
            std::vector<std::string> command = {"qpdf", "--allow-weak-crypto", "--encrypt", user,
                                                "o"};
            command.insert(command.end(), variant.arguments.begin(), variant.arguments.end());
            command.insert(command.end(), {"--", sources_->at(source).string(), out.string()});
            Must(command);
        }
        return out;
    }

    inline static std::unique_ptr<ScratchFolder> scratch_;
    inline static std::unique_ptr<std::map<std::string, fs::path>> sources_;
};

// Cuts the hex key out of qpdf's report. With the 17-character lead at 5 and the line end at 54,
// the length is 54 - 5 - 17 = 32 digits, a 128-bit key. Without the lead the result is empty and
// cannot equal a real key.
std::string QpdfKey(const std::string& output) {
    const std::string lead = "Encryption key = ";
    const size_t at = output.find(lead);
    return at == std::string::npos
               ? ""
               : output.substr(at + lead.size(), output.find('\n', at) - at - lead.size());
}

// The O and U that the file's parameters give for "u" and "o" here.
void ExpectSameValues(const CryptParams& stored, const std::string& id) {
    // Works on a copy: the stored parameters are needed unchanged for the comparison, while the
    // copy gets the passwords from which O and U are computed anew. This suits revisions 2 to 4
    // only, where both values follow from the passwords, the parameters and the ID.
    CryptParams params = stored;
    params.SetUserPassword(u"u");
    params.SetOwnerPassword(u"o");
    std::unique_ptr<CryptAlgorithmRC4BitCount40> algorithm;
    if (params.GetAlgorithmType() == kCryptRc4BitCount40) {
        algorithm = std::make_unique<CryptAlgorithmRC4BitCount40>(params, id);
    } else {
        // AES files of revision 4 come here too. Only their strings and streams use AES; their O
        // and U are still made with MD5 and RC4.
        algorithm = std::make_unique<CryptAlgorithmRC4BitCountFrom40To128>(params, id);
    }
    algorithm->ComputeSecurityValues();
    EXPECT_EQ(ToHex(algorithm->GetParams().GetO()), ToHex(stored.GetO().substr(0, 32)));
    // From revision 3 on just the first 16 bytes of U are computed and the other 16 are arbitrary
    // padding, which two writers may fill differently. Revision 2 defines all 32.
    const size_t compared = params.GetR() >= 3 ? 16 : 32;
    EXPECT_EQ(ToHex(algorithm->GetParams().GetU().substr(0, compared)),
              ToHex(stored.GetU().substr(0, compared)));
}

TEST_F(SecurityInterop, KeysValuesAndStreamsAgreeWithQpdf) {
    for (const auto& [source, path] : *sources_) {
        for (const Variant& variant : Variants()) {
            SCOPED_TRACE(source + " " + variant.name);
            const fs::path file = Encrypted(source, variant);
            PDFFile pdf;
            pdf.Load(file);
            CryptSystem& crypt = *pdf.GetCryptSystem();
            ASSERT_TRUE(crypt.IsEncrypted());
            EXPECT_EQ(crypt.GetParams().GetR(), variant.revision);
            // The wrong password is tried before any right one, so a key already found cannot make
            // it pass.
            EXPECT_FALSE(crypt.CheckUserPassword(u"wrong"));
            ASSERT_TRUE(crypt.CheckUserPassword(u"u"));
            const std::string shown = Must({"qpdf", "--show-encryption-key", "--show-encryption",
                                            "--password=u", file.string()});
            // Read before the owner password is tried, so this is the key reached from "u", the
            // same password qpdf was given.
            EXPECT_EQ(ToHex(crypt.GetFileKey()), QpdfKey(shown));
            EXPECT_FALSE(crypt.CheckOwnerPassword(u"wrong"));
            EXPECT_TRUE(crypt.CheckOwnerPassword(u"o"));
            // Revisions 5 and 6 put random salts into O and U, so computing them again from the
            // passwords would not give the stored bytes.
            if (variant.revision < 5) {
                ExpectSameValues(crypt.GetParams(), crypt.GetDocumentId());
            }

            size_t streams = 0;
            std::vector<uint32_t> numbers;
            // The numbers are gathered first and the objects loaded afterwards, so nothing is
            // loaded while the table is being walked. Type 1 entries are objects standing directly
            // in the file; those inside object streams can be left out because a stream is never
            // stored there.
            pdf.GetXrefTable()->ForEachEntry([&numbers](uint32_t number, const XrefEntry& entry) {
                if (entry.type == 1) {
                    numbers.push_back(number);
                }
            });
            for (uint32_t number : numbers) {
                PDFObject* object = pdf.LoadObjByRef(PDFObjectReference(number, 0));
                if (object->GetType() != EPOT_Stream) {
                    continue;
                }
                auto& stream = static_cast<PDFObjectStream&>(*object);
                ASSERT_TRUE(pdf.LoadRawStreamData(stream));
                const std::string ours(reinterpret_cast<const char*>(stream.GetData()),
                                       stream.GetDataSize());
                // qpdf decrypts the data but leaves the stream's filters unapplied, so the
                // comparison is about decryption alone and not about inflating.
                const std::string theirs =
                    Must({"qpdf", "--password=u", "--show-object=" + std::to_string(number),
                          "--raw-stream-data", file.string()});
                EXPECT_EQ(ours, theirs) << "object " << number;
                ++streams;
            }
            // Without this count the loop would also pass on a file in which no stream was found.
            EXPECT_GT(streams, 2u);
        }
    }
}

TEST_F(SecurityInterop, TheWholeOfALongFirstIdTakesPart) {
    // 64 hex digits make an ID of 32 bytes, twice the usual 16. The first ID goes into the hash
    // that gives the key, so using only its first 16 bytes would lead to another key and another
    // U.
    const std::string id(64, 'a');
    const fs::path plain = scratch_->Write(
        "long-id.pdf",
        MakePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                 "<< /Length 11 >>\nstream\n0 0 m 9 9 l\nendstream"},
                "/Root 1 0 R /ID [<" + id + "> <" + std::string(32, 'b') + ">]"));
    const fs::path file = *scratch_ / "long-id-r3.pdf";
    Must({"qpdf", "--allow-weak-crypto", "--encrypt", "u", "o", "128", "--use-aes=n", "--",
          plain.string(), file.string()});
    PDFFile pdf;
    pdf.Load(file);
    CryptSystem& crypt = *pdf.GetCryptSystem();
    // Checked before the password: with a shortened ID the password would already be refused, and
    // the cause would be harder to see.
    ASSERT_EQ(crypt.GetDocumentId().size(), 32u);
    ASSERT_TRUE(crypt.CheckUserPassword(u"u"));
    EXPECT_EQ(ToHex(crypt.GetFileKey()),
              QpdfKey(Must({"qpdf", "--show-encryption-key", "--show-encryption", "--password=u",
                            file.string()})));
    ExpectSameValues(crypt.GetParams(), crypt.GetDocumentId());
}

TEST_F(SecurityInterop, EncryptedFilesShowThePlainContentWithEitherPassword) {
    for (const auto& [source, path] : *sources_) {
        // The unencrypted source gives the reference. It must not be empty, or the comparisons
        // below could agree on nothing.
        const std::string content = Must({kPdfcore, "content", path.string(), "1"});
        ASSERT_FALSE(content.empty());
        Must({kPdfcore, "render", path.string(), "1", "36", (*scratch_ / "plain.png").string()});
        // The images are compared byte for byte, so the encrypted file has to be rendered with the
        // same page and size arguments as the plain one.
        const std::string plainImage = ScratchFolder::Read(*scratch_ / "plain.png");
        for (const Variant& variant : Variants()) {
            SCOPED_TRACE(source + " " + variant.name);
            const fs::path file = Encrypted(source, variant);
            for (const char* password : {"u", "o"}) {
                EXPECT_EQ(Must({kPdfcore, "content", file.string(), "1", "--password", password}),
                          content);
            }
            const fs::path image = *scratch_ / (source + variant.name + ".png");
            Must({kPdfcore, "render", file.string(), "1", "36", image.string(), "--password", "u"});
            EXPECT_EQ(ScratchFolder::Read(image), plainImage);
            // Opening with "o" has to be reported as owner access, although the content is the
            // same as with "u".
            const std::string info = Must({kPdfcore, "info", file.string(), "--password", "o"});
            EXPECT_NE(info.find("opened with: owner password"), std::string::npos) << info;
            EXPECT_NE(info.find("R: " + std::to_string(variant.revision)), std::string::npos);
        }
        // Without a password, or with a wrong one, a clear message.
        const fs::path file = Encrypted(source, Variants()[3]);
        // Run and not Must, because the command has to fail. The message is checked along with the
        // code, since a missing password and a wrong one both end with 1.
        ToolResult refused = Run({kPdfcore, "content", file.string(), "1"});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find("needs a password"), std::string::npos) << refused.err;
        refused = Run({kPdfcore, "info", file.string(), "--password", "x"});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find("wrong password"), std::string::npos) << refused.err;
        // An empty user password needs none.
        const fs::path open = Encrypted(source, Variants()[1], "");
        EXPECT_EQ(Must({kPdfcore, "content", open.string(), "1"}), content);
    }
}

TEST_F(SecurityInterop, WhatPdfcoreEncryptsOpensElsewhere) {
    // What qpdf should report for each method. The strings are searched in its JSON as they stand,
    // so they include the quotes and the space after the colon.
    const struct {
        const char* method;
        const char* revision;
        const char* version;
    } methods[] = {{"rc4-40", "\"R\": 2", "\"V\": 1"},
                   {"rc4-128", "\"R\": 3", "\"V\": 2"},
                   {"aes-128", "\"R\": 4", "\"V\": 4"},
                   {"aes-256", "\"R\": 6", "\"V\": 5"}};
    for (const auto& [source, path] : *sources_) {
        const std::string text = Must({"pdftotext", path.string(), "-"});
        for (const auto& m : methods) {
            SCOPED_TRACE(source + " " + m.method);
            const fs::path out = *scratch_ / (source + "-ours-" + m.method + ".pdf");
            // In -3904 none of the permission bits is set, only the bits the PDF standard reserves
            // as ones. The text and drawing checks below must succeed all the same, since both
            // need only the password.
            Must({kPdfcore, "encrypt", path.string(), out.string(), "--user", "u", "--owner", "o",
                  "--method", m.method, "--permissions", "-3904"});
            for (const char* password : {"--password=u", "--password=o"}) {
                const ToolResult check = Run({"qpdf", "--check", password, out.string()});
                // Stricter than Must: a file with mere warnings ends with 3 and fails here.
                EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
            }
            const std::string json =
                Must({"qpdf", "--json", "--json-key=encrypt", "--password=u", out.string()});
            EXPECT_NE(json.find(m.revision), std::string::npos) << json;
            EXPECT_NE(json.find(m.version), std::string::npos) << json;
            EXPECT_NE(json.find("\"P\": -3904"), std::string::npos) << json;
            EXPECT_EQ(Must({"pdftotext", "-upw", "u", out.string(), "-"}), text);
            Must({"mutool", "draw", "-q", "-p", "u", "-o", (*scratch_ / "mutool.png").string(),
                  out.string(), "1"});
            // Decrypted again: no security left.
            const fs::path plain = *scratch_ / (source + "-decrypted.pdf");
            // The user password opens the file but must not be enough to take its security away;
            // the same command with the owner password then has to work.
            const ToolResult refused =
                Run({kPdfcore, "decrypt", out.string(), plain.string(), "--password", "u"});
            EXPECT_EQ(refused.exitCode, 1);
            Must({kPdfcore, "decrypt", out.string(), plain.string(), "--password", "o"});
            EXPECT_NE(
                Must({"qpdf", "--show-encryption", plain.string()}).find("File is not encrypted"),
                std::string::npos);
            EXPECT_EQ(Must({"pdftotext", plain.string(), "-"}), text);
        }
    }
}

// The permissions as the security settings offer them, through pdfcore encrypt: the P of each
// choice (worked out by hand from the bits), what qpdf reads of it, and the guard's verdicts of
// pdfcore permissions with the open password and with the owner's.
TEST_F(SecurityInterop, PermissionChoicesReachQpdfAndTheGuardJudgesByThem) {
    const fs::path source = sources_->at("ghostscript");
    // One row for each choice: the options given to pdfcore and what each of the two programs must
    // say about the result. The rows differ in print level, change level, copying and reader
    // access.
    const struct {
        const char* name;
        std::vector<std::string> options;
        // Each value is -3904, no rights, plus the bits granted. Low printing adds 4: -3900.
        // Annotations 32 and forms 256 give -3616. Printing 4 and 2048, accessibility 512 and
        // assembly 1024 give -316. In -1028 every right but assembly is set: -4 - 1024.
        const char* p;
        std::vector<std::string> qpdfLines;
        // Each is looked for together with its line end, so it has to match through to the last
        // word of the line. Only the listed operations are checked, not all that the program
        // prints.
        std::vector<std::string> verdicts;
    } cases[] = {
        {"aes-128",
         {"--print", "low", "--changes", "0"},
         "-3900",
         {"print low resolution: allowed", "print high resolution: not allowed",
          "modify document assembly: not allowed", "extract for accessibility: not allowed",
          "extract for any purpose: not allowed"},
         {"0 HighQualityPrint refused", "1 Print allowed", "2 InsertPages refused",
          "6 Copy refused", "8 ModifyContents refused", "16 ModifyAnnotations refused",
          "27 FillForms refused"}},
        {"aes-256",
         {"--print", "high", "--changes", "4", "--copy", "--reader"},
         "-1028",
         {"print high resolution: allowed", "modify document assembly: not allowed",
          "modify other: allowed", "extract for any purpose: allowed"},
         {"0 HighQualityPrint allowed", "2 InsertPages allowed", "7 Cut allowed",
          "8 ModifyContents allowed", "28 EditFormFields allowed"}},
        {"rc4-128",
         {"--print", "high", "--changes", "1", "--reader"},
         "-316",
         {"modify document assembly: allowed", "extract for accessibility: allowed",
          "extract for any purpose: not allowed", "modify other: not allowed"},
         // Below revision 5 the accessibility bit alone allows copying.
         {"2 InsertPages allowed", "4 DeletePages allowed", "5 ReplacePages refused",
          "6 Copy allowed", "7 Cut refused", "17 ConvertToDoc refused"}},
        {"aes-256",
         {"--changes", "3"},
         "-3616",
         {"print low resolution: not allowed", "modify annotations: allowed",
          "modify forms: allowed", "modify other: not allowed"},
         {"1 Print refused", "16 ModifyAnnotations allowed", "22 ModifyStamps allowed",
          "27 FillForms allowed", "28 EditFormFields allowed", "21 ModifyLinks refused",
          "6 Copy refused"}},
    };
    // Numbers the output files, because two of the cases use aes-256 and a name made from the
    // method would collide.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " P " + c.p);
        const fs::path out = *scratch_ / ("choice-" + std::to_string(n++) + ".pdf");
        std::vector<std::string> command = {kPdfcore,   "encrypt", source.string(), out.string(),
                                            "--user",   "u",       "--owner",       "o",
                                            "--method", c.name};
        command.insert(command.end(), c.options.begin(), c.options.end());
        Must(command);
        // qpdf reports the rights stored in P even when it is given the owner password, so the
        // "not allowed" lines appear here as well.
        const std::string shown = Must({"qpdf", "--show-encryption", "--password=o", out.string()});
        // The line end belongs to the match, so that a longer number beginning with the same
        // digits does not pass.
        EXPECT_NE(shown.find(std::string("P = ") + c.p + "\n"), std::string::npos) << shown;
        for (const std::string& line : c.qpdfLines)
            EXPECT_NE(shown.find(line + "\n"), std::string::npos) << line << "\n" << shown;
        EXPECT_EQ(Run({"qpdf", "--check", "--password=u", out.string()}).exitCode, 0);

        const std::string user = Must({kPdfcore, "permissions", out.string(), "--password", "u"});
        // The P that qpdf reads in the file, whatever the program judges by.
        EXPECT_EQ(user.rfind(std::string("P ") + c.p + "\n", 0), 0u) << user;
        for (const std::string& verdict : c.verdicts)
            EXPECT_NE(user.find(verdict + "\n"), std::string::npos) << verdict << "\n" << user;
        const std::string owner = Must({kPdfcore, "permissions", out.string(), "--password", "o"});
        EXPECT_NE(owner.find("(owner access)"), std::string::npos) << owner;
        // The owner password lifts the restrictions: the same file that refused operations above
        // must refuse none now.
        EXPECT_EQ(owner.find("refused"), std::string::npos) << owner;
    }

    // A file qpdf restricted: no changes, no extraction (the revision 6 accessibility bit that
    // qpdf keeps set does not allow copying).
    const fs::path locked = *scratch_ / "qpdf-locked.pdf";
    Must({"qpdf", "--encrypt", "u", "o", "256", "--modify=none", "--extract=n", "--",
          source.string(), locked.string()});
    const std::string verdicts =
        Must({kPdfcore, "permissions", locked.string(), "--password", "u"});
    for (const char* verdict :
         {"1 Print allowed", "0 HighQualityPrint allowed", "6 Copy refused", "24 Snapshot refused",
          "8 ModifyContents refused", "27 FillForms refused", "16 ModifyAnnotations refused"})
        EXPECT_NE(verdicts.find(std::string(verdict) + "\n"), std::string::npos) << verdicts;
    // qpdf's P first, then the one without the accessibility bit, then the 29 verdicts.
    const std::string lockedShown =
        Must({"qpdf", "--show-encryption", "--password=o", locked.string()});
    const size_t at = lockedShown.find("P = ");
    ASSERT_NE(at, std::string::npos) << lockedShown;
    // The 4 is the length of "P = ", so what remains is the number up to the end of its line.
    const std::string lockedP = lockedShown.substr(at + 4, lockedShown.find('\n', at) - at - 4);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // output begins. Clearing 0x200 takes away the accessibility bit: a P of -1340 would be judged
    // as -1852.
    EXPECT_EQ(verdicts.rfind("P " + lockedP + "\njudged by P " +
                                 std::to_string(std::stoi(lockedP) & ~0x200) + ": ",
                             0),
              0u)
        << verdicts;
    // Two lines for the P values and one for each of the 29 verdicts make 31, so an operation
    // added to the program's list changes this number.
    EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), '\n'), 31);

    // Refusals: an unknown level, changes out of range, raw P beside a choice, a wrong password.
    const std::string in = source.string();
    const std::string bad = (*scratch_ / "bad.pdf").string();
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--print", "medium"},
                                                  {"--changes", "5"},
                                                  {"--permissions", "-4", "--copy"}}) {
        std::vector<std::string> command = {kPdfcore, "encrypt", in,         bad,
                                            "--user", "u",       "--method", "aes-256"};
        command.insert(command.end(), wrong.begin(), wrong.end());
        // Code 2 is for a command line that is not accepted, as in these three cases. A file that
        // cannot be opened with the given password ends with 1, as checked further down.
        EXPECT_EQ(Run(command).exitCode, 2) << wrong[0];
    }
    // The options have to be refused before any output is created.
    EXPECT_FALSE(fs::exists(bad));
    EXPECT_EQ(Run({kPdfcore, "permissions", locked.string(), "--password", "x"}).exitCode, 1);
    EXPECT_EQ(Run({kPdfcore, "permissions"}).exitCode, 2);
}

// Revision 6 passwords both ways: qpdf's files open here with either password, and what pdfcore
// secures opens in qpdf and poppler. Passwords are UTF-8 as typed, without normalisation.
TEST_F(SecurityInterop, RevisionSixPasswordsOpenBothWays) {
    const fs::path source = sources_->at("ghostscript");
    const std::string text = Must({"pdftotext", source.string(), "-"});
    // The passwords are given as bytes, so the accented letters take two each. 127 bytes is the
    // most that revision 6 uses of a password.
    const struct {
        const char* name;
        std::string user;
        std::string owner;
    } cases[] = {
        {"empty-user", "", "owner"},
        {"unicode", "p\xC3\xA4ssw\xC3\xB6rd", "\xC3\x96wn\xC3\x89r"},
        {"longest", std::string(127, 'l'), "o"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path theirs = *scratch_ / (std::string("r6-qpdf-") + c.name + ".pdf");
        // No permission for weak cryptography is needed here, as 256 bits without further options
        // means AES and revision 6.
        Must({"qpdf", "--encrypt", c.user, c.owner, "256", "--", source.string(), theirs.string()});
        const fs::path ours = *scratch_ / (std::string("r6-ours-") + c.name + ".pdf");
        Must({kPdfcore, "encrypt", source.string(), ours.string(), "--user", c.user, "--owner",
              c.owner, "--method", "aes-256"});
        for (const fs::path& file : {theirs, ours}) {
            // An empty user password opens without asking, whatever is given.
            const std::vector<std::pair<std::string, const char*>> passwords = {
                {c.user, "opened with: user password"},
                {c.owner,
                 c.user.empty() ? "opened with: user password" : "opened with: owner password"}};
            for (const auto& [password, opened] : passwords) {
                const std::string info =
                    Must({kPdfcore, "info", file.string(), "--password", password});
                EXPECT_NE(info.find("R: 6"), std::string::npos) << info;
                EXPECT_NE(info.find(opened), std::string::npos) << info;
                EXPECT_EQ(
                    Run({"qpdf", "--check", "--password=" + password, file.string()}).exitCode, 0);
            }
            if (c.user.empty()) {
                EXPECT_EQ(Must({kPdfcore, "content", file.string(), "1"}),
                          Must({kPdfcore, "content", source.string(), "1"}));
            } else {
                // Tried only where there is a user password; otherwise the empty one would open
                // the file and "wrong" would not be refused.
                const ToolResult wrong =
                    Run({kPdfcore, "info", file.string(), "--password", "wrong"});
                EXPECT_EQ(wrong.exitCode, 1);
                EXPECT_NE(wrong.err.find("wrong password"), std::string::npos) << wrong.err;
            }
            // poppler takes no more than 32 bytes of a password.
            if (c.user.size() <= 32) {
                EXPECT_EQ(Must({"pdftotext", "-upw", c.user, file.string(), "-"}), text);
            }
            // A plain copy made here reads in both tools.
            const fs::path plain = *scratch_ / "r6-decrypted.pdf";
            // The owner password must do here in every case, including the file with an empty user
            // password, where info reports user access. The output name is reused, so each copy is
            // checked before the next is made.
            Must({kPdfcore, "decrypt", file.string(), plain.string(), "--password", c.owner});
            EXPECT_EQ(Run({"qpdf", "--check", plain.string()}).exitCode, 0);
            EXPECT_EQ(Must({"pdftotext", plain.string(), "-"}), text);
        }
    }
}

// The hash library, libtiff and libcurl are opened with the first file that needs them (through
// their modules), not at every start.
TEST_F(SecurityInterop, PdfcoreStartsWithoutTheLibrariesOfItsModules) {
    // ldd lists what the loader brings in at the start, including what those libraries need
    // themselves. Finding libc first shows that the list is a real one, so that the missing names
    // below mean something.
    const std::string libraries = Must({"ldd", kPdfcore});
    EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    for (const char* library : {"libcrypto++", "libtiff", "libcurl"}) {
        EXPECT_EQ(libraries.find(library), std::string::npos) << library << "\n" << libraries;
    }
}

TEST_F(SecurityInterop, AFileWithoutIdIsSecuredWithANewOne) {
    const fs::path cairo = *scratch_ / "cairo.pdf";
    Must({"pdftocairo", "-pdf", sources_->at("ghostscript").string(), cairo.string()});
    // The test depends on cairo writing no ID. Should that change, it stops here instead of
    // passing without having tried the case.
    ASSERT_EQ(ScratchFolder::Read(cairo).find("/ID"), std::string::npos);
    const std::string info = Must({kPdfcore, "info", cairo.string()});
    EXPECT_NE(info.find("encrypted: no"), std::string::npos);
    // These are methods whose key is derived with the document ID, so a file without one needs a
    // new ID that is also written out. The aes-256 key does not depend on it.
    for (const char* method : {"rc4-128", "aes-128"}) {
        const fs::path out = *scratch_ / (std::string("cairo-") + method + ".pdf");
        Must({kPdfcore, "encrypt", cairo.string(), out.string(), "--user", "u", "--owner", "o",
              "--method", method});
        const ToolResult check = Run({"qpdf", "--check", "--password=u", out.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
}

TEST_F(SecurityInterop, OnlyASignaturesContentsStaysUndecrypted) {
    // 32 bytes of one letter, so the value is easy to recognise. The annotation has a /Contents of
    // its own, which is an ordinary encrypted string and has to be decrypted.
    const std::string signature(32, '\x5a');
    const fs::path plain = scratch_->Write(
        "annotated.pdf",
        MakePdf({"<< /Type /Catalog /Pages 2 0 R /Signature 5 0 R >>",
                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
                 "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (A note here) "
                 "/T (Reviewer) >>",
                 "<< /Type /Sig /Filter /Adobe.PPKLite /ByteRange [0 10 20 30] /Contents <" +
                     ToHex(signature) + "> >>"},
                "/Root 1 0 R /ID [<00112233445566778899aabbccddeeff> "
                "<00112233445566778899aabbccddeeff>]"));
    const fs::path encrypted = *scratch_ / "annotated-aes.pdf";
    Must({"qpdf", "--encrypt", "u", "o", "128", "--use-aes=y", "--", plain.string(),
          encrypted.string()});
    const fs::path resaved = *scratch_ / "annotated-resaved.pdf";
    // The copy stays encrypted, since the loop opens it with "u" just like the original. It shows
    // whether the signature's bytes also survive being written.
    Must({kPdfcore, "copy", encrypted.string(), resaved.string(), "--password", "u"});
    for (const fs::path& file : {encrypted, resaved}) {
        SCOPED_TRACE(file.filename().string());
        PDFFile pdf;
        pdf.Load(file);
        // The password comes before the strings are read, because decrypting them needs the file
        // key.
        ASSERT_TRUE(pdf.GetCryptSystem()->CheckUserPassword(u"u"));
        // Qpdf may renumber: the objects are found from the catalog.
        const auto entry = [&pdf](const PDFObject* from, const char* key) -> const PDFObject* {
            // A null passed in, a value that is not a dictionary and a missing key all give null,
            // so steps can be chained and only the last result tested.
            const PDFObjectDictionary* dictionary =
                from != nullptr ? from->AsDictionary(pdf) : nullptr;
            const PDFObject* value = dictionary != nullptr ? dictionary->GetObject(key) : nullptr;
            return value != nullptr ? value->Resolve(pdf) : nullptr;
        };
        const PDFObject* root = pdf.GetXrefTable()->GetRoot();
        const PDFObject* kids = entry(entry(root, "Pages"), "Kids");
        ASSERT_NE(kids, nullptr);
        const PDFObject* annots = entry(kids->AsArray(pdf)->Get(0), "Annots");
        ASSERT_NE(annots, nullptr);
        const PDFObject* note = annots->AsArray(pdf)->Get(0);
        const PDFObject* contents = entry(note, "Contents");
        ASSERT_NE(contents, nullptr);
        EXPECT_EQ(contents->AsString(pdf)->GetValue(), "A note here");
        EXPECT_EQ(entry(note, "T")->AsString(pdf)->GetValue(), "Reviewer");
        const PDFObject* sig = entry(root, "Signature");
        ASSERT_NE(entry(sig, "Contents"), nullptr);
        // These bytes were never encrypted. Decrypting them anyway would take the first 16 as the
        // initialisation vector and leave at most 16 bytes, so the original 32 show that the
        // string was left alone.
        EXPECT_EQ(entry(sig, "Contents")->AsString(pdf)->GetValue(), signature);
    }
    const ToolResult check = Run({"qpdf", "--check", "--password=u", resaved.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

TEST_F(SecurityInterop, CleartextMetadataStaysPlainWhenSavedAgain) {
    const std::string xmp =
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/></x:xmpmeta>"
        "<?xpacket end='w'?>";
    const fs::path plain = scratch_->Write(
        "metadata.pdf",
        MakePdf({"<< /Type /Catalog /Pages 2 0 R /Metadata 5 0 R >>",
                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                 "<< /Length 11 >>\nstream\n0 0 m 9 9 l\nendstream",
                 "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) +
                     " >>\nstream\n" + xmp + "\nendstream"},
                "/Root 1 0 R /ID [<00112233445566778899aabbccddeeff> "
                "<00112233445566778899aabbccddeeff>]"));
    const fs::path file = *scratch_ / "metadata-clear.pdf";
    Must({"qpdf", "--encrypt", "u", "o", "128", "--use-aes=y", "--cleartext-metadata", "--",
          plain.string(), file.string()});
    // Makes sure that qpdf did leave the metadata readable; otherwise the checks after saving
    // would prove nothing about keeping it so.
    ASSERT_NE(ScratchFolder::Read(file).find("x:xmpmeta"), std::string::npos);
    // Taken before saving, as the reference for what the same tool must read from the saved file.
    const std::string before = Must({"pdfinfo", "-meta", "-upw", "u", file.string()});
    const fs::path saved = *scratch_ / "metadata-saved.pdf";
    Must({kPdfcore, "save", file.string(), saved.string(), "--password", "u"});
    EXPECT_EQ(Must({"pdfinfo", "-meta", "-upw", "u", saved.string()}), before);
    // The stream is stored plain: its XMP stands in the file's bytes.
    EXPECT_NE(ScratchFolder::Read(saved).find("x:xmpmeta"), std::string::npos);
    const ToolResult check = Run({"qpdf", "--check", "--password=u", saved.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

TEST_F(SecurityInterop, PermsLimitsTheRightsOfAPatchedP) {
    const fs::path file = *scratch_ / "no-print-r5.pdf";
    // Revision 5 keeps the rights twice: in P, which anyone can edit, and in Perms, encrypted with
    // the file key. P is not part of the key, so the file still opens after the change below.
    Must({"qpdf", "--encrypt", "u", "o", "256", "--force-R5", "--print=none", "--",
          sources_->at("ghostscript").string(), file.string()});
    std::string bytes = ScratchFolder::Read(file);
    const size_t at = bytes.find("/P -");
    ASSERT_NE(at, std::string::npos);
    // The search starts at the minus sign, three characters after the slash, and ends at the first
    // character that is not part of the number.
    const size_t end = bytes.find_first_not_of("-0123456789", at + 3);
    const std::string patched = "/P -4";
    ASSERT_GE(end - at, patched.size());
    // Spaces fill up the old length, so no byte after it moves and the offsets of the
    // cross-reference data stay right. For example, "/P -2056" becomes "/P -4" and three spaces.
    bytes.replace(at, end - at, patched + std::string(end - at - patched.size(), ' '));
    const fs::path patchedFile = scratch_->Write("patched-r5.pdf", bytes);
    const std::string info = Must({kPdfcore, "info", patchedFile.string(), "--password", "u"});
    // In -4 every right is set, so the refusal to print can come only from Perms. Modifying is
    // granted by both and stays allowed, which shows that the rights are combined and not simply
    // all withdrawn.
    EXPECT_NE(info.find("  print: no\n"), std::string::npos) << info;
    EXPECT_NE(info.find("  modify: yes\n"), std::string::npos) << info;
}

TEST_F(SecurityInterop, OtherSecurityHandlersGetAClearMessage) {
    const fs::path file = scratch_->Write(
        "public-key.pdf",
        MakePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>",
                 "<< /Filter /Adobe.PubSec /SubFilter /adbe.pkcs7.s5 /V 4 /R 4 >>"},
                "/Root 1 0 R /Encrypt 3 0 R /ID [<00112233445566778899aabbccddeeff> "
                "<00112233445566778899aabbccddeeff>]"));
    // No password is given: the handler has to be recognised as unsupported before one would be
    // asked for.
    const ToolResult refused = Run({kPdfcore, "info", file.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("unsupported security handler"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("{hl"), std::string::npos) << refused.err;
}

// ---- The primitives against OpenSSL's command line -------------------------------------------

std::string Openssl(const ScratchFolder& scratch, std::vector<std::string> arguments,
                    const std::string& input) {
    const fs::path in = scratch.Write("openssl-in.bin", input);
    const fs::path out = scratch / "openssl-out.bin";
    // Noted before "openssl" is put in front, because arguments[0] is the subcommand only until
    // then. dgst takes its input as the last plain argument, while enc wants it after -in.
    const bool digest = arguments[0] == "dgst";
    arguments.insert(arguments.begin(), "openssl");
    arguments.insert(arguments.end(), {"-out", out.string()});
    if (digest) {
        arguments.push_back(in.string());
    } else {
        arguments.insert(arguments.end(), {"-in", in.string()});
    }
    const ToolResult result = RunTool(scratch, arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Input and output names are the same for each call, so the result is read at once and
    // returned by value.
    return ScratchFolder::Read(out);
}

TEST(CipherPrimitivesInterop, AgreeWithOpensslOnRandomData) {
    ScratchFolder scratch;
    // The 7 extra bytes make the length no multiple of a block, which MD5 and RC4 must cope with.
    // AES without padding takes whole blocks only, so it gets the first 4096 bytes, 256 blocks of
    // 16.
    const std::string data = CryptAlgorithm::RandomBytes(4096 + 7);
    const std::string blocks = data.substr(0, 4096);

    uint8_t digest[kMd5DigestSize];
    Md5Digest(data.data(), data.size(), digest);
    EXPECT_EQ(Openssl(scratch, {"dgst", "-md5", "-binary"}, data),
              std::string(reinterpret_cast<char*>(digest), sizeof digest));

    // 16 bytes, because the rc4 cipher of the openssl command takes a 128-bit key.
    const std::string rc4Key = CryptAlgorithm::RandomBytes(16);
    std::string rc4(data.size(), '\0');
    Rc4Crypt(Bytes(rc4Key), rc4Key.size(), Bytes(data), Bytes(rc4), data.size());
    // OpenSSL 3 keeps RC4 in its legacy provider. Naming one provider stops the default one from
    // being loaded by itself, so both are named.
    EXPECT_EQ(
        Openssl(scratch,
                {"enc", "-rc4", "-provider", "legacy", "-provider", "default", "-K", ToHex(rc4Key)},
                data),
        rc4);

    for (int bits : {128, 256}) {
        const std::string key = CryptAlgorithm::RandomBytes(static_cast<size_t>(bits / 8));
        AesCipher cipher;
        // Both sizes are in bits: the key length under test, and the block of 128 that AES has in
        // either case.
        cipher.SetSizes(bits, 128);
        cipher.SetEncryptKey(Bytes(key));
        std::string ours(blocks.size(), '\0');
        cipher.EncryptBlocks(Bytes(blocks), Bytes(ours), blocks.size() / 16, AesChainMode::Cbc);
        // The 32 zeros are hex digits, an initialisation vector of 16 zero bytes. Our side sets
        // none, so the results agree only if the cipher starts its chain from zeros.
        EXPECT_EQ(ToHex(Openssl(scratch,
                                {"enc", "-aes-" + std::to_string(bits) + "-cbc", "-nopad", "-K",
                                 ToHex(key), "-iv", std::string(32, '0')},
                                blocks)),
                  ToHex(ours))
            << bits;
    }
}

}  // namespace
}  // namespace Core
