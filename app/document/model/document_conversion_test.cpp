// Pictures and text files made into PDF files by the program's own converters, read back by
// pdfinfo, pdfimages, pdftotext and qpdf; the pictures made by ImageMagick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/document/model/text_pages_builder.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/file_info.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;

class DocumentConversion : public ::testing::Test {
protected:
    std::string Tool(const std::vector<std::string>& args) {
        const ToolResult result = RunTool(scratch_, args);
        EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
        return result.out;
    }

    // ImageMagick's picture of the size; `alpha` gives it a transparent half.
    fs::path Picture(const std::string& name, int width, int height, bool alpha = false) {
        const fs::path path = scratch_ / name;
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        if (alpha) {
            Tool({"convert", "-size", size, "xc:none", "-fill", "red", "-draw",
                  "rectangle 0,0 " + std::to_string(width / 2) + "," + std::to_string(height),
                  ("png32:" + path.string())});
        } else {
            Tool({"convert", "-size", size, "gradient:blue-yellow", path.string()});
        }
        return path;
    }

    std::string PageText(const fs::path& pdf, int page) {
        return Tool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page),
                     pdf.string(), "-"});
    }

    std::string Info(const fs::path& pdf) { return Tool({"pdfinfo", pdf.string()}); }

    void ExpectSound(const fs::path& pdf) {
        const ToolResult check = RunTool(scratch_, {"qpdf", "--check", pdf.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }

    static std::vector<std::string> Fields(const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> fields;
        for (std::string field; in >> field;)
            fields.push_back(field);
        return fields;
    }

    // One page holding one picture of the size (with a soft mask when `masked`), the page as
    // large as pdfimages says the picture is drawn: its pixels over its resolution.
    void ExpectOnePictureFillingThePage(const fs::path& pdf, int width, int height, bool masked) {
        const std::string images = Tool({"pdfimages", "-list", pdf.string()});
        std::istringstream lines(images);
        std::vector<std::vector<std::string>> rows;
        for (std::string line; std::getline(lines, line);)
            if (Fields(line).size() >= 14 && Fields(line)[0] == "1")
                rows.push_back(Fields(line));
        ASSERT_EQ(rows.size(), masked ? 2u : 1u) << images;
        EXPECT_EQ(rows[0][2], "image");
        EXPECT_EQ(rows[0][3], std::to_string(width));
        EXPECT_EQ(rows[0][4], std::to_string(height));
        if (masked)
            EXPECT_EQ(rows[1][2], "smask");
        const double ppiX = std::stod(rows[0][12]);
        const double ppiY = std::stod(rows[0][13]);
        const std::string info = Info(pdf);
        EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
        char size[80];
        std::snprintf(size, sizeof size, "Page size:       %g x %g pts", width * 72.0 / ppiX,
                      height * 72.0 / ppiY);
        EXPECT_NE(info.find(size), std::string::npos) << info << size;
    }

    // The words, each followed by one space (so that failures show them all).
    static std::string Words(const std::string& text) {
        std::istringstream in(text);
        std::string words;
        for (std::string word; in >> word;)
            words += word + " ";
        return words;
    }
    static std::string Words(const std::vector<std::string>& list) {
        std::string words;
        for (const std::string& word : list)
            words += word + " ";
        return words;
    }

    static std::string Numbers(int from, int to) {
        std::string out;
        for (int i = from; i <= to; ++i)
            out += std::to_string(i) + " ";
        return out;
    }

    // What pdfimages lists of the first image of the first page: colours, components, bits
    // and encoding.
    std::vector<std::string> FirstImage(const fs::path& pdf) {
        const std::string images = Tool({"pdfimages", "-list", pdf.string()});
        std::istringstream lines(images);
        for (std::string line; std::getline(lines, line);) {
            const std::vector<std::string> fields = Fields(line);
            if (fields.size() >= 14 && fields[0] == "1" && fields[2] == "image")
                return {fields[5], fields[6], fields[7], fields[8]};
        }
        return {};
    }

    // The page drawn by pdftoppm at 72 dpi.
    fs::path Drawn(const fs::path& pdf, const std::string& name) {
        const fs::path stem = scratch_ / name;
        Tool({"pdftoppm", "-r", "72", "-singlefile", pdf.string(), stem.string()});
        return stem.string() + ".ppm";
    }

    static std::string Bytes(const fs::path& file) {
        return Core::Testing::ScratchFolder::Read(file);
    }

    // ImageMagick's count of the pixels that differ.
    std::string Differing(const fs::path& a, const fs::path& b) {
        return RunTool(scratch_, {"compare", "-metric", "AE", a.string(), b.string(),
                                  (scratch_ / "difference.png").string()})
            .err;
    }

    fs::path Converted(const fs::path& source) {
        fs::path target;
        EXPECT_TRUE(DocumentHelpers::ConvertFileToPdf(source, target)) << source;
        if (!target.empty()) {
            EXPECT_EQ(target.extension(), ".pdf");
            EXPECT_EQ(target.parent_path(), Core::PDFCore::GetTempDirectory());
            made_.push_back(target);
        }
        return target;
    }

    void TearDown() override {
        std::error_code ec;
        for (const fs::path& path : made_)
            fs::remove(path, ec);
    }

    Core::Testing::ScratchFolder scratch_;
    std::vector<fs::path> made_;
};

TEST_F(DocumentConversion, APictureBecomesOnePageOfItsSizeWithItsTransparency) {
    // The extension chooses the converter in any case.
    const fs::path photo = Picture("photo.jpg", 120, 80);
    fs::rename(photo, scratch_ / "photo.JPEG");
    const fs::path pdf = Converted(scratch_ / "photo.JPEG");
    ASSERT_FALSE(pdf.empty());
    ExpectSound(pdf);
    ExpectOnePictureFillingThePage(pdf, 120, 80, false);
    const std::string info = Info(pdf);
    EXPECT_NE(info.find("Creator:         Vorla PDF"), std::string::npos) << info;

    const fs::path png = Converted(Picture("half.png", 60, 40, true));
    ASSERT_FALSE(png.empty());
    ExpectOnePictureFillingThePage(png, 60, 40, true);
}

// Pictures of lossless formats keep every pixel (pdfimages gives back what ImageMagick reads
// from the source); a JPEG may be stored as JPEG.
TEST_F(DocumentConversion, LosslessPicturesStayLosslessAndAJpegMayStayJpeg) {
    struct Case {
        const char* name;
        const char* encoding;
    };
    const Case cases[] = {{"shades.png", "image"},
                          {"shades.bmp", "image"},
                          {"shades.gif", "image"},
                          {"shades.jpg", "jpeg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = scratch_ / c.name;
        Tool({"convert", "-size", "300x200", "-seed", "3", "plasma:fractal", "-depth", "8",
              source.string()});
        const fs::path pdf = Converted(source);
        ASSERT_FALSE(pdf.empty());
        ExpectSound(pdf);
        const std::string images = Tool({"pdfimages", "-list", pdf.string()});
        std::istringstream lines(images);
        std::vector<std::string> row;
        for (std::string line; std::getline(lines, line);)
            if (Fields(line).size() >= 14 && Fields(line)[0] == "1")
                row = Fields(line);
        ASSERT_FALSE(row.empty()) << images;
        EXPECT_EQ(row[8], c.encoding) << images;
        if (std::string(c.encoding) != "image")
            continue;
        const fs::path stem = scratch_ / (std::string(c.name) + "-out");
        Tool({"pdfimages", "-png", pdf.string(), stem.string()});
        const ToolResult differing =
            RunTool(scratch_, {"compare", "-metric", "AE", source.string(),
                               stem.string() + "-000.png", (scratch_ / "difference.png").string()});
        EXPECT_EQ(differing.err, "0") << "pixels that differ";
    }
}

// A picture's page is as large as the picture says it is: its pixels over the resolution its
// file states, as img2pdf sizes it (PNG and BMP state it in whole dots per metre, which stand
// for the whole resolution per inch they were made from).
TEST_F(DocumentConversion, APicturePageTakesTheResolutionTheFileStates) {
    const auto pageSize = [&](const fs::path& pdf) {
        const std::string info = Info(pdf);
        const size_t at = info.find("Page size:");
        EXPECT_NE(at, std::string::npos) << info;
        std::istringstream size(info.substr(at == std::string::npos ? 0 : at + 10));
        double width = 0;
        double height = 0;
        std::string times;
        size >> width >> times >> height;
        return std::pair{width, height};
    };
    const struct {
        const char* size;
        const char* density;
        double width;
        double height;
    } cases[] = {{"600x300", "300", 144, 72}, {"300x150", "150", 144, 72}, {"96x48", "96", 72, 36}};
    for (const auto& c : cases) {
        for (const char* name : {"fine.png", "fine.jpg", "fine.bmp"}) {
            SCOPED_TRACE(std::string(name) + " at " + c.density);
            const fs::path source = scratch_ / name;
            Tool({"convert", "-size", c.size, "gradient:blue-yellow", "-units", "PixelsPerInch",
                  "-density", c.density, source.string()});
            const fs::path pdf = Converted(source);
            ASSERT_FALSE(pdf.empty());
            const auto [width, height] = pageSize(pdf);
            EXPECT_NEAR(width, c.width, 0.001);
            EXPECT_NEAR(height, c.height, 0.001);
            // The peer sizes the page so.
            if (std::string(name) != "fine.bmp") {
                const fs::path peer = scratch_ / "peer.pdf";
                Tool({"img2pdf", source.string(), "-o", peer.string()});
                const auto [peerWidth, peerHeight] = pageSize(peer);
                EXPECT_NEAR(width, peerWidth, 0.001);
                EXPECT_NEAR(height, peerHeight, 0.001);
            }
        }
    }
}

// A JPEG goes into the PDF as the file holds it: the image pdfimages takes out is the file,
// byte for byte, not a second encoding of its pixels.
TEST_F(DocumentConversion, AJpegIsStoredWithItsOwnBytes) {
    for (const char* sampling : {"1x1", "2x2"}) {
        SCOPED_TRACE(sampling);
        const fs::path source = scratch_ / (std::string("photo-") + sampling + ".jpg");
        Tool({"convert", "-size", "240x160", "-seed", "5", "plasma:fractal", "-quality", "92",
              "-sampling-factor", sampling, source.string()});
        const fs::path pdf = Converted(source);
        ASSERT_FALSE(pdf.empty());
        ExpectSound(pdf);
        ExpectOnePictureFillingThePage(pdf, 240, 160, false);
        const fs::path stem = scratch_ / (std::string("out-") + sampling);
        Tool({"pdfimages", "-j", pdf.string(), stem.string()});
        const ToolResult same =
            RunTool(scratch_, {"cmp", source.string(), stem.string() + "-000.jpg"});
        EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    }
}

// A JPEG keeps its bytes and its colours whatever they are (grey, RGB, CMYK as ImageMagick
// writes it, inverted under an Adobe marker): the PDF stores it as img2pdf does, and both draw
// the same.
TEST_F(DocumentConversion, AJpegKeepsItsBytesAndItsColoursAsImg2pdfStoresThem) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* colours;
    };
    const Case cases[] = {
        {"rgb.jpg", {"-sampling-factor", "2x2"}, "rgb"},
        {"grey.jpg", {"-colorspace", "Gray"}, "gray"},
        {"cmyk.jpg", {"-colorspace", "CMYK"}, "cmyk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = scratch_ / c.name;
        std::vector<std::string> make = {"convert", "-size", "240x160",
                                         "-seed",   "5",     "plasma:fractal"};
        make.insert(make.end(), c.options.begin(), c.options.end());
        make.insert(make.end(), {"-quality", "92", source.string()});
        Tool(make);
        const fs::path pdf = Converted(source);
        ASSERT_FALSE(pdf.empty());
        ExpectSound(pdf);
        const fs::path peer = scratch_ / (std::string(c.name) + "-img2pdf.pdf");
        Tool({"img2pdf", source.string(), "-o", peer.string()});
        EXPECT_EQ(FirstImage(pdf), FirstImage(peer));
        EXPECT_EQ(FirstImage(pdf).at(0), c.colours);
        const fs::path stem = scratch_ / (std::string(c.name) + "-out");
        Tool({"pdfimages", "-j", pdf.string(), stem.string()});
        const ToolResult same =
            RunTool(scratch_, {"cmp", source.string(), stem.string() + "-000.jpg"});
        EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
        EXPECT_EQ(Differing(Drawn(pdf, std::string(c.name) + "-ours"),
                            Drawn(peer, std::string(c.name) + "-theirs")),
                  "0");
    }
}

// A PNG keeps the grey and the bit depth it stores, as img2pdf stores them, every sample as
// img2pdf has it; its transparency is stored in 8 bits.
TEST_F(DocumentConversion, APngKeepsItsGreyAndItsBitDepth) {
    struct Case {
        const char* name;
        std::vector<std::string> make;    // ImageMagick's arguments before the output
        std::vector<std::string> listed;  // colours, components, bits, encoding; none: img2pdf's
        const char* maskBits;             // the soft mask's bits; none without one
    };
    const std::vector<std::string> grey = {"-size", "64x48", "gradient:black-white"};
    const Case cases[] = {
        {"grey16.png",
         {grey[0], grey[1], grey[2], "-depth", "16", "-define", "png:color-type=0"},
         {},
         nullptr},
        {"grey8.png",
         {grey[0], grey[1], grey[2], "-depth", "8", "-define", "png:color-type=0"},
         {},
         nullptr},
        {"mono.png",
         {"-size", "64x48", "pattern:checkerboard", "-monochrome", "-define", "png:bit-depth=1",
          "-define", "png:color-type=0"},
         {},
         nullptr},
        {"rgb16.png",
         {"-size", "64x48", "gradient:red-blue", "-depth", "16", "-define", "png:color-type=2"},
         {},
         nullptr},
        {"rgba16.png",
         {"-size", "64x48", "gradient:red-blue", "-depth", "16", "-alpha", "set", "-channel", "A",
          "-evaluate", "set", "40%", "+channel", "-define", "png:color-type=6"},
         {"rgb", "3", "16", "image"},
         "8"},
        {"greyalpha8.png",
         {grey[0], grey[1], grey[2], "-depth", "8", "-alpha", "set", "-channel", "A", "-evaluate",
          "set", "40%", "+channel", "-define", "png:color-type=4"},
         {"gray", "1", "8", "image"},
         "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = scratch_ / c.name;
        std::vector<std::string> make = {"convert"};
        make.insert(make.end(), c.make.begin(), c.make.end());
        make.push_back(source.string());
        Tool(make);
        const fs::path pdf = Converted(source);
        ASSERT_FALSE(pdf.empty());
        ExpectSound(pdf);
        std::vector<std::string> expected = c.listed;
        const fs::path peer = scratch_ / (std::string(c.name) + "-img2pdf.pdf");
        if (expected.empty()) {
            // The peer takes no transparency; of the others it stores what the file holds.
            Tool({"img2pdf", source.string(), "-o", peer.string()});
            expected = FirstImage(peer);
        }
        EXPECT_EQ(FirstImage(pdf), expected);
        const std::string images = Tool({"pdfimages", "-list", pdf.string()});
        if (c.maskBits != nullptr) {
            std::istringstream lines(images);
            std::string maskBits;
            for (std::string line; std::getline(lines, line);) {
                const std::vector<std::string> fields = Fields(line);
                if (fields.size() >= 14 && fields[2] == "smask")
                    maskBits = fields[7];
            }
            EXPECT_EQ(maskBits, c.maskBits) << images;
            continue;
        }
        // The samples are the peer's, as pdfimages takes both out.
        const fs::path ours = scratch_ / (std::string(c.name) + "-ours");
        const fs::path theirs = scratch_ / (std::string(c.name) + "-theirs");
        Tool({"pdfimages", "-png", pdf.string(), ours.string()});
        Tool({"pdfimages", "-png", peer.string(), theirs.string()});
        EXPECT_EQ(Differing(ours.string() + "-000.png", theirs.string() + "-000.png"), "0");
        EXPECT_EQ(Bytes(ours.string() + "-000.png"), Bytes(theirs.string() + "-000.png"));
    }
}

TEST_F(DocumentConversion, TextFillsPagesOf69LinesInItsEncoding) {
    std::string lines;
    for (int i = 1; i <= 150; ++i)
        lines += std::to_string(i) + "\n";
    const fs::path pdf = Converted(scratch_.Write("lines.TXT", lines));
    ASSERT_FALSE(pdf.empty());
    ExpectSound(pdf);
    EXPECT_NE(Info(pdf).find("Pages:           3\n"), std::string::npos);
    EXPECT_EQ(Words(PageText(pdf, 1)), Numbers(1, 69));
    EXPECT_EQ(Words(PageText(pdf, 2)), Numbers(70, 138));
    EXPECT_EQ(Words(PageText(pdf, 3)), Numbers(139, 150));

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"empty.txt", "", {}},
        {"utf8.txt",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9 na\xC3\xAFve\r\nend",
         {"café", "naïve", "end"}},
        {"utf16.txt",
         std::string("\xFF\xFE"
                     "c\0a\0f\0\xE9\0 \0\x01\x01\n\0",
                     16),
         {"café", "ā"}},
        {"cp1252.txt", "caf\xE9 \x80", {"café", "€"}},
        // As text editors here save it: UTF-8 without a mark.
        {"plain-utf8.txt", "caf\xC3\xA9 \xE2\x82\xAC na\xC3\xAFve\n", {"café", "€", "naïve"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path made = Converted(scratch_.Write(c.name, c.bytes));
        ASSERT_FALSE(made.empty());
        EXPECT_NE(Info(made).find("Pages:           1\n"), std::string::npos);
        EXPECT_EQ(Words(PageText(made, 1)), Words(c.words));
    }
}

TEST_F(DocumentConversion, FailuresAnswerFalseAndLeaveNothingBehind) {
    const fs::path photo = Picture("photo.png", 30, 20);
    const fs::path text = scratch_.Write("notes.txt", "one two");
    // A PDF beside the source is never touched.
    const fs::path beside = scratch_.Write("notes.pdf", "%PDF-1.4 mine");
    const fs::path rtf = scratch_.Write("notes.rtf", "{\\rtf1 hello}");
    const auto before = fs::last_write_time(beside);

    // Without the template neither converter has a page to start from.
    const fs::path missing = scratch_ / "no-such.template";
    EXPECT_FALSE(DocumentHelpers::ConvertImageToPdf(photo, scratch_ / "a.pdf", missing));
    EXPECT_FALSE(DocumentHelpers::ConvertTextToPdf(text, scratch_ / "b.pdf", missing));
    // A save that fails answers false (the save's own answer and the file are both checked):
    // the target's folder is a file, where no user can write.
    const fs::path blocked = scratch_.Write("blocked", "x") / "out.pdf";
    EXPECT_FALSE(DocumentHelpers::ConvertImageToPdf(photo, blocked));
    EXPECT_FALSE(DocumentHelpers::ConvertTextToPdf(text, blocked));
    // Not a picture, no source, no source path.
    fs::path target = "/left/over.pdf";
    EXPECT_FALSE(
        DocumentHelpers::ConvertFileToPdf(scratch_.Write("scan.jpg", "\xFF\xD8\xFF"), target));
    EXPECT_TRUE(target.empty());
    EXPECT_FALSE(DocumentHelpers::ConvertFileToPdf(scratch_ / "gone.txt", target));
    EXPECT_FALSE(DocumentHelpers::ConvertFileToPdf({}, target));
    // Other files go to the conversion service; none answers here.
    EXPECT_FALSE(DocumentHelpers::ConvertFileToPdf(rtf, target));
    EXPECT_TRUE(target.empty());

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch_.Path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected = {"blocked",   "notes.pdf", "notes.rtf",
                                               "notes.txt", "photo.png", "scan.jpg"};
    std::vector<std::string> sources;
    for (const std::string& name : left)
        if (name.rfind("tool-", 0) != 0)
            sources.push_back(name);
    EXPECT_EQ(sources, expected);
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(beside), "%PDF-1.4 mine");
    EXPECT_EQ(fs::last_write_time(beside), before);
    for (const auto& entry : fs::directory_iterator(Core::PDFCore::GetTempDirectory()))
        EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
}

// A document holding the template's blank page, as the converters start.
class BuilderDocument {
public:
    BuilderDocument() { EXPECT_TRUE(document.Load(DocumentHelpers::GetEmptyTemplatePath(), {})); }
    ~BuilderDocument() { document.StopPageWorkers(); }
    PDFDocument document;
};

std::u16string Lines(int count) {
    std::u16string text;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        text += std::u16string(number.begin(), number.end()) + u"\r\n";
    }
    return text;
}

TEST_F(DocumentConversion, TheBuilderTakesTheTemplateOnlyForPagesAfterTheFirst) {
    ASSERT_FALSE(DocumentHelpers::GetEmptyTemplatePath().empty());
    const fs::path missing = scratch_ / "no-such.template";
    {
        // Text that fits needs no template at all.
        BuilderDocument made;
        TextPagesBuilder builder(made.document, missing, [] { FAIL() << "no font missing"; });
        EXPECT_TRUE(builder.Build(Lines(20)));
        EXPECT_EQ(made.document.GetPageCount(), 1);
        EXPECT_TRUE(!made.document.GetUndoHistory().HasActions());
        EXPECT_FALSE(made.document.GetCaret().IsPlaced());
    }
    {
        // The template is gone when the second page is wanted: the first page keeps its 69
        // lines, and the build says that text remained.
        BuilderDocument made;
        TextPagesBuilder builder(made.document, missing, {});
        EXPECT_FALSE(builder.Build(Lines(100)));
        EXPECT_EQ(made.document.GetPageCount(), 1);
        SaveContext context;
        const fs::path out = scratch_ / "kept.pdf";
        ASSERT_EQ(made.document.SaveAs(out, false, false, context, {}), 0u);
        EXPECT_EQ(Words(PageText(out, 1)), Numbers(1, 69));
    }
}

TEST_F(DocumentConversion, ACharacterNoFontHasIsLeftOutAndTheRestPlaced) {
    BuilderDocument made;
    int told = 0;
    TextPagesBuilder builder(made.document, DocumentHelpers::GetEmptyTemplatePath(),
                             [&told] { ++told; });
    // U+0FFF is assigned to nothing: no font has it.
    EXPECT_TRUE(builder.Build(u"before \u0FFF after\nnext line"));
    EXPECT_EQ(told, 1);
    SaveContext context;
    const fs::path out = scratch_ / "absent.pdf";
    ASSERT_EQ(made.document.SaveAs(out, false, false, context, {}), 0u);
    EXPECT_EQ(Words(PageText(out, 1)), "before after next line ");
}

}  // namespace
