// pdfcore word on pages Ghostscript makes (two paragraphs and a JPEG on a letter page; three
// pages of text): the package of our own read by unzip and python-docx, and before and after
// qpdf turns the page; the results of the word processor (LibreOffice, in a runtime folder of
// the test's own) as .docx and .doc; LibreOffice's PDF of every result holds each word of the
// source as pdftotext reads it and the source's page size as pdfinfo gives it; a stopped job
// kept or dropped, and a refused destination replaced by another file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/test_scratch_folder.h"
#include "platform/office/office_instance.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/codecs/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

constexpr const char* kParagraphs[] = {
    "The orchard report for the autumn season shows a fine harvest of apples.",
    "A second paragraph speaks of the cider press and its keepers."};

constexpr const char* kReadDocument = R"(
import sys, docx
doc = docx.Document(sys.argv[1])
for p in doc.paragraphs:
    if p.text.strip():
        print('paragraph', p.text.strip())
for s in doc.sections:
    print('section', round(s.page_width / 635), round(s.page_height / 635))
for rel in doc.part.rels.values():
    if rel.reltype.endswith('/image'):
        print('picture', rel.target_part.partname, len(rel.target_part.blob))
)";

class WordConverterInterop : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch_ / "run");
        environment_.Set("XDG_RUNTIME_DIR", (scratch_ / "run").string());
    }
    void TearDown() override {
        Platform::OfficeInstance::StopRunning(scratch_ / "run" / "vorla-pdf");
    }

    // A letter page: the two paragraphs in Helvetica and a 200 × 100 JPEG shown at 2 × 1 in.
    fs::path LetterPage() {
        const fs::path jpeg = scratch_ / "picture.jpg";
        EXPECT_EQ(
            RunTool(scratch_, {"convert", "-size", "200x100", "gradient:red-blue", jpeg.string()})
                .exitCode,
            0);
        const std::string ps =
            std::string("%!PS\n<< /PageSize [612 792] >> setpagedevice\n") +
            "/Helvetica findfont 12 scalefont setfont\n72 700 moveto (" + kParagraphs[0] +
            ") show\n72 640 moveto (" + kParagraphs[1] + ") show\n/F (" + jpeg.string() +
            ") (r) file def\ngsave 72 400 translate 144 72 scale /DeviceRGB setcolorspace\n"
            "<< /ImageType 1 /Width 200 /Height 100 /BitsPerComponent 8 /Decode [0 1 0 1 0 1] "
            "/ImageMatrix [200 0 0 -100 0 100] /DataSource F /DCTDecode filter >> image\n"
            "grestore showpage\n";
        return Ghostscript("letter", ps);
    }

    fs::path Ghostscript(const std::string& name, const std::string& ps) {
        const fs::path source = scratch_.Write(name + ".ps", ps);
        const fs::path pdf = scratch_ / (name + ".pdf");
        const auto made =
            RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                               "--permit-file-read=" + scratch_.Path().string() + "/",
                               "-sOutputFile=" + pdf.string(), source.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return pdf;
    }

    ToolResult Word(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {kPdfcore, "word"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunTool(scratch_, command);
    }

    std::string ReadDocument(const fs::path& docx) {
        const auto read = RunTool(
            scratch_,
            {"/usr/bin/python3", scratch_.Write("read.py", kReadDocument).string(), docx.string()});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        return read.out;
    }

    // LibreOffice's PDF of the document.
    fs::path ToPdf(const fs::path& document) {
        const fs::path folder = scratch_ / ("pdf-" + document.filename().string());
        const auto converted = RunTool(
            scratch_,
            {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
             "--headless", "--convert-to", "pdf", "--outdir", folder.string(), document.string()});
        EXPECT_EQ(converted.exitCode, 0) << converted.err;
        return folder / (document.stem().string() + ".pdf");
    }

    std::set<std::string> Words(const fs::path& pdf) {
        const auto text = RunTool(scratch_, {"pdftotext", pdf.string(), "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        std::set<std::string> words;
        std::istringstream in(text.out);
        for (std::string word; in >> word;)
            words.insert(word);
        return words;
    }

    std::string PageSize(const fs::path& pdf) {
        const auto info = RunTool(scratch_, {"pdfinfo", pdf.string()});
        std::smatch size;
        if (!std::regex_search(info.out, size, std::regex("Page size: +([0-9.]+ x [0-9.]+) pts")))
            return "none in: " + info.out;
        return size[1].str();
    }

    ScratchFolder scratch_;
    Platform::Testing::ScopedEnvironment environment_;
};

TEST_F(WordConverterInterop, ALetterPageBecomesAPackageWithItsParagraphsItsPictureAndItsSize) {
    const fs::path source = LetterPage();
    const fs::path out = scratch_ / "letter.docx";
    const auto run = Word({source.string(), out.string(), "--no-office"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, out.string() + "\n");
    const auto listed = RunTool(scratch_, {"unzip", "-Z1", out.string()});
    EXPECT_EQ(listed.out,
              "[Content_Types].xml\n_rels/.rels\ndocProps/app.xml\ndocProps/core.xml\n"
              "word/settings.xml\nword/_rels/document.xml.rels\nword/styles.xml\n"
              "word/document.xml\nword/media/image1.jpeg\n");
    const std::string read = ReadDocument(out);
    for (const char* paragraph : kParagraphs)
        EXPECT_NE(read.find(std::string("paragraph ") + paragraph), std::string::npos) << read;
    EXPECT_NE(read.find("section 12240 15840"), std::string::npos) << read;
    // The picture is the page's JPEG stream, byte for byte, as pdfimages copies it out.
    fs::create_directories(scratch_ / "images");
    ASSERT_EQ(
        RunTool(scratch_, {"pdfimages", "-j", source.string(), (scratch_ / "images/i").string()})
            .exitCode,
        0);
    const size_t jpegSize = fs::file_size(scratch_ / "images/i-000.jpg");
    EXPECT_NE(read.find("picture /word/media/image1.jpeg " + std::to_string(jpegSize)),
              std::string::npos)
        << read;

    // The page turned by a quarter: the section is as wide as the page was high.
    const fs::path turned = scratch_ / "turned.pdf";
    ASSERT_EQ(
        RunTool(scratch_, {"qpdf", "--rotate=+90", source.string(), turned.string()}).exitCode, 0);
    const fs::path turnedOut = scratch_ / "turned.docx";
    ASSERT_EQ(Word({turned.string(), turnedOut.string(), "--no-office"}).exitCode, 0);
    EXPECT_NE(ReadDocument(turnedOut).find("section 15840 12240"), std::string::npos);

    // LibreOffice lays the package out with every word of the source on a letter page.
    const std::set<std::string> words = Words(source);
    const fs::path pdf = ToPdf(out);
    const std::set<std::string> shown = Words(pdf);
    for (const std::string& word : words)
        EXPECT_TRUE(shown.count(word)) << word;
    EXPECT_EQ(PageSize(pdf), "612 x 792");
}

TEST_F(WordConverterInterop, TheWordProcessorSavesDocxAndDocThatHoldEveryWordOfTheSource) {
    const fs::path source = LetterPage();
    const std::set<std::string> words = Words(source);
    for (const char* name : {"letter.docx", "letter.doc"}) {
        SCOPED_TRACE(name);
        const fs::path out = scratch_ / name;
        const auto run = Word({source.string(), out.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.out, out.string() + "\n") << run.err;
        const auto type = RunTool(scratch_, {"file", "-b", out.string()});
        EXPECT_NE(type.out.find(fs::path(name).extension() == ".docx" ? "Microsoft Word 2007+"
                                                                      : "Composite Document File"),
                  std::string::npos)
            << type.out;
        const fs::path pdf = ToPdf(out);
        const std::set<std::string> shown = Words(pdf);
        for (const std::string& word : words)
            EXPECT_TRUE(shown.count(word)) << word;
        EXPECT_EQ(PageSize(pdf), "612 x 792");
    }
}

// Three pages of text, one word each page beside the sentence.
std::string ThreePages() {
    std::string ps = "%!PS\n<< /PageSize [612 792] >> setpagedevice\n";
    for (const char* word : {"Applewood", "Birchwood", "Cedarwood"}) {
        ps += "/Helvetica findfont 14 scalefont setfont\n72 700 moveto (Page of " +
              std::string(word) + " and its long sentence of text.) show showpage\n";
    }
    return ps;
}

TEST_F(WordConverterInterop, AJobStoppedAfterTwoPagesKeepsThemOnYesAndNothingOnNo) {
    const fs::path source = Ghostscript("three", ThreePages());
    const fs::path kept = scratch_ / "kept.docx";
    const auto yes =
        Word({source.string(), kept.string(), "--no-office", "--cancel-at", "3", "--keep", "yes"});
    ASSERT_EQ(yes.exitCode, 0) << yes.err;
    EXPECT_NE(yes.err.find("Vorla PDF: Do you want to save completed conversion?"),
              std::string::npos)
        << yes.err;
    const std::string read = ReadDocument(kept);
    EXPECT_NE(read.find("Applewood"), std::string::npos) << read;
    EXPECT_NE(read.find("Birchwood"), std::string::npos) << read;
    EXPECT_EQ(read.find("Cedarwood"), std::string::npos) << read;
    // The package is whole: LibreOffice reads it too.
    EXPECT_TRUE(Words(ToPdf(kept)).count("Birchwood"));

    const fs::path dropped = scratch_ / "dropped.docx";
    const auto no = Word(
        {source.string(), dropped.string(), "--no-office", "--cancel-at", "3", "--keep", "no"});
    EXPECT_NE(no.err.find("Do you want to save completed conversion?"), std::string::npos);
    EXPECT_EQ(no.out, "no output\n");
    EXPECT_FALSE(fs::exists(dropped));

    // Stopped before the first page: nothing is asked.
    const auto first = Word(
        {source.string(), dropped.string(), "--no-office", "--cancel-at", "1", "--keep", "yes"});
    EXPECT_EQ(first.err.find("Do you want"), std::string::npos) << first.err;
    EXPECT_EQ(first.out, "no output\n");
    EXPECT_FALSE(fs::exists(dropped));
}

TEST_F(WordConverterInterop, ADestinationThatCannotBeWrittenAsksForAnotherFile) {
    const fs::path source = Ghostscript("three", ThreePages());
    // A folder stands at the output path.
    fs::create_directories(scratch_ / "taken.docx");
    const auto declined =
        Word({source.string(), (scratch_ / "taken.docx").string(), "--no-office"});
    EXPECT_NE(
        declined.err.find("Destination file is locked. Do you want to specify another file name?"),
        std::string::npos)
        << declined.err;
    EXPECT_EQ(declined.out, "no output\n");
    const auto other = Word({source.string(), (scratch_ / "taken.docx").string(), "--no-office",
                             "--other", (scratch_ / "notes.txt").string()});
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(other.out, (scratch_ / "notes.txt.docx").string() + "\n");
    EXPECT_NE(ReadDocument(scratch_ / "notes.txt.docx").find("Cedarwood"), std::string::npos);
}

}  // namespace
