// Every way pdfcore writes a file leaves a cross-reference table that poppler reads as it
// stands. A file holding objects nothing refers to saves with numbers left unused; when one of
// its objects holds a string longer than a few hundred bytes (a JavaScript action, as pgfplots
// writes them), poppler looks up every number of the table and, finding one the table leaves
// out, takes the file for damaged and rebuilds its table ("Couldn't find trailer dictionary").

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pdf_from_objects.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// One page of text with a link whose JavaScript is 700 bytes long; objects 2 and 7 are
// reached from nothing, so a save leaves their numbers unused.
std::string FileWithUnusedNumbers() {
    std::string script = "app.alert(\"";
    for (int i = 0; i < 30; ++i)
        script += "apples and bananas " + std::to_string(i) + " ";
    script += "\");";
    const std::string content = "BT /F1 24 Tf 40 190 Td (Alpha page one apples) Tj ET";
    return PdfFromObjects::Write({
        "<< /Type /Catalog /Pages 3 0 R >>",
        "<< /Unused (left over by an earlier edit) >>",
        "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 400 300] /Resources << /Font << /F1 8 0 R "
        ">> >> /Contents 5 0 R /Annots [6 0 R] >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Annot /Subtype /Link /Rect [40 180 200 210] /Border [0 0 0] /A << /S "
        "/JavaScript /JS (" +
            script + ") >> >>",
        "<< /Unused (another) >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

// A way of writing a file, as a user runs it: the arguments before IN OUT and after them.
struct Writing {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
    std::string userPassword;
};

const std::vector<Writing>& Writings() {
    static const std::vector<Writing> writings = {
        {"save", {"save"}, {}, ""},
        {"save --optimize=document", {"save", "--optimize=document"}, {}, ""},
        {"save --optimize=pages", {"save", "--optimize=pages"}, {}, ""},
        {"save --optimize=forms", {"save", "--optimize=forms"}, {}, ""},
        {"save --optimize=images", {"save", "--optimize=images"}, {}, ""},
        {"save --optimize=fonts", {"save", "--optimize=fonts"}, {}, ""},
        {"save --optimize=icc", {"save", "--optimize=icc"}, {}, ""},
        {"rewrite", {"rewrite"}, {}, ""},
        {"page-numbers",
         {"page-numbers"},
         {"--format", "0", "--position", "1", "--start", "1"},
         ""},
        {"fit-margins", {"fit-margins"}, {"20,20,20,20"}, ""},
        {"annotate", {"annotate"}, {"1", "note", "10,10,30,30", "Hello"}, ""},
        {"copy", {"copy"}, {}, ""},
        {"encrypt rc4-128",
         {"encrypt"},
         {"--user", "u", "--owner", "o", "--method", "rc4-128"},
         "u"},
        {"encrypt aes-256",
         {"encrypt"},
         {"--user", "u", "--owner", "o", "--method", "aes-256"},
         "u"},
    };
    return writings;
}

class SavedCrossReference : public ::testing::Test {
protected:
    ToolResult Pdfcore(std::vector<std::string> args) {
        args.insert(args.begin(), kPdfcore);
        return RunTool(scratch_, args);
    }

    // pdfinfo and pdftotext read the file without a complaint, and pdftotext finds its text.
    void ExpectPopplerReadsAsItStands(const fs::path& pdf, const std::string& userPassword = "") {
        std::vector<std::string> password;
        if (!userPassword.empty())
            password = {"-upw", userPassword};
        std::vector<std::string> info = {"pdfinfo"};
        info.insert(info.end(), password.begin(), password.end());
        info.push_back(pdf.string());
        const ToolResult described = RunTool(scratch_, info);
        EXPECT_EQ(described.exitCode, 0) << described.err;
        EXPECT_THAT(described.err, Not(HasSubstr("Error")));
        std::vector<std::string> text = {"pdftotext"};
        text.insert(text.end(), password.begin(), password.end());
        text.push_back(pdf.string());
        text.push_back("-");
        const ToolResult read = RunTool(scratch_, text);
        EXPECT_EQ(read.exitCode, 0) << read.err;
        EXPECT_THAT(read.err, Not(HasSubstr("Error")));
        EXPECT_THAT(read.out, HasSubstr("Alpha page one apples"));
    }

    ScratchFolder scratch_;
};

TEST_F(SavedCrossReference, EveryWayOfWritingAFileWithUnusedNumbersReadsInPopplerAsItStands) {
    const fs::path fixture = scratch_.Write("unused-numbers.pdf", FileWithUnusedNumbers());
    ExpectPopplerReadsAsItStands(fixture);
    // The same page as qpdf takes it out of the file, numbered afresh.
    const fs::path extract = scratch_ / "extract.pdf";
    const ToolResult extracted = RunTool(
        scratch_, {"qpdf", "--empty", "--pages", fixture.string(), "1", "--", extract.string()});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    int made = 0;
    for (const fs::path& input : {fixture, extract}) {
        SCOPED_TRACE(input.filename().string());
        for (const Writing& writing : Writings()) {
            SCOPED_TRACE(writing.name);
            const fs::path copy = scratch_ / ("copy-" + std::to_string(++made) + ".pdf");
            std::vector<std::string> args = writing.before;
            args.push_back(input.string());
            args.push_back(copy.string());
            args.insert(args.end(), writing.after.begin(), writing.after.end());
            const ToolResult written = Pdfcore(args);
            ASSERT_EQ(written.exitCode, 0) << written.err;
            ExpectPopplerReadsAsItStands(copy, writing.userPassword);
        }
    }
}

TEST_F(SavedCrossReference, ASignedFileAndTheUpdatesAppendedToItReadInPopplerAsTheyStand) {
    const fs::path fixture = scratch_.Write("unused-numbers.pdf", FileWithUnusedNumbers());
    const fs::path id = scratch_ / "tester.certificate";
    const ToolResult made = Pdfcore({"id-new", "Tester", id.string(), "--key-bits", "1024"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const fs::path signedCopy = scratch_ / "signed.pdf";
    const ToolResult signature =
        Pdfcore({"sign", fixture.string(), signedCopy.string(), "--id", id.string()});
    ASSERT_EQ(signature.exitCode, 0) << signature.err;
    ExpectPopplerReadsAsItStands(signedCopy);

    // A signed file is only ever appended to.
    const fs::path annotated = scratch_ / "annotated.pdf";
    const ToolResult note = Pdfcore(
        {"annotate", signedCopy.string(), annotated.string(), "1", "note", "10,10,30,30", "Hi"});
    ASSERT_EQ(note.exitCode, 0) << note.err;
    ASSERT_GT(fs::file_size(annotated), fs::file_size(signedCopy));
    ExpectPopplerReadsAsItStands(annotated);
}

}  // namespace
