// `pdfcore insert`, `move` and `remove` on files written by Ghostscript and qpdf: the results
// pass `qpdf --check`, and pdfinfo and pdftotext find the pages in the expected order. Pages
// made from forms and pictures by the engine document are checked the same way, and drawn by
// pdftoppm.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/model/document.h"
#include "engine/document/model/form_xobject_holder.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/document/open_document.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;
using DocumentInterop::Raster;
using DocumentInterop::ReadPpm;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// A document of pages whose only text is their word: one page per word.
std::string PostScript(const std::vector<std::string>& words) {
    std::string ps = "%!PS\n/Helvetica findfont 24 scalefont setfont\n";
    for (const std::string& word : words) {
        ps += "72 700 moveto (" + word + ") show showpage\n";
    }
    return ps;
}

class PageOperationsInterop : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = MakePdf("source", {"alpha", "bravo", "charlie", "delta", "echo"});
        target_ = MakePdf("target", {"one", "two"});
    }

    fs::path MakePdf(const std::string& name, const std::vector<std::string>& words) {
        const fs::path pdf = scratch_ / (name + ".pdf");
        const ToolResult made =
            RunTool(scratch_, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sOutputFile=" + pdf.string(),
                               scratch_.Write(name + ".ps", PostScript(words)).string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return pdf;
    }

    ToolResult Pdfcore(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), kPdfcore);
        return RunTool(scratch_, arguments);
    }

    // qpdf --check passes without warnings.
    void ExpectSound(const fs::path& pdf) {
        const ToolResult check = RunTool(scratch_, {"qpdf", "--check", pdf.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos)
            << check.out;
    }

    // The page count pdfinfo reports and the word pdftotext finds on each page.
    std::vector<std::string> PageWords(const fs::path& pdf) {
        const ToolResult info = RunTool(scratch_, {"pdfinfo", pdf.string()});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        std::smatch match;
        const std::regex pages("Pages:\\s+(\\d+)");
        if (!std::regex_search(info.out, match, pages)) {
            ADD_FAILURE() << info.out;
            return {};
        }
        const int count = std::stoi(match[1]);
        std::vector<std::string> words;
        for (int n = 1; n <= count; ++n) {
            const ToolResult text = RunTool(scratch_, {"pdftotext", "-f", std::to_string(n), "-l",
                                                       std::to_string(n), pdf.string(), "-"});
            EXPECT_EQ(text.exitCode, 0) << text.err;
            std::string word;
            for (char c : text.out) {
                if (std::isalpha(static_cast<unsigned char>(c))) {
                    word += c;
                }
            }
            words.push_back(word);
        }
        return words;
    }

    // Object numbers of each page's content streams, as qpdf lists them.
    std::vector<std::set<std::string>> PageContents(const fs::path& pdf) {
        const ToolResult pages = RunTool(scratch_, {"qpdf", "--show-pages", pdf.string()});
        EXPECT_EQ(pages.exitCode, 0) << pages.err;
        std::vector<std::set<std::string>> contents;
        std::istringstream lines(pages.out);
        std::string line;
        // "page N: ref", then "  content:" and one indented reference a line.
        const std::regex content("^\\s+(\\d+ \\d+ R)\\s*$");
        while (std::getline(lines, line)) {
            std::smatch match;
            if (line.rfind("page ", 0) == 0) {
                contents.emplace_back();
            } else if (std::regex_search(line, match, content) && !contents.empty()) {
                contents.back().insert(match[1]);
            }
        }
        return contents;
    }

    // The size pdfinfo gives the first page, as "W x H".
    std::string PageSize(const fs::path& pdf) {
        const ToolResult info = RunTool(scratch_, {"pdfinfo", pdf.string()});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        std::smatch match;
        const std::regex size("Page size:\\s+([0-9.]+ x [0-9.]+) pts");
        return std::regex_search(info.out, match, size) ? std::string(match[1]) : info.out;
    }

    ScratchFolder scratch_;
    fs::path source_;
    fs::path target_;
};

// An engine document opened without a password.
class OpenDocument final : public DocumentInterop::OpenedDocument {
public:
    using OpenedDocument::OpenedDocument;

    void SaveTo(const fs::path& path) {
        SaveContext context;
        ASSERT_EQ(SaveCopy(path, false, false, context, {}), Core::kSaved);
    }
};

// Names the stream of a form of the repository's document, saving a form made in memory first.
class NamedForm final : public Core::FormXObjectHolder {
public:
    explicit NamedForm(std::shared_ptr<Core::XObjectForm> form) : form_(std::move(form)) {}
    std::shared_ptr<const Core::PDFObject> GetFormReference(
        Core::Repository& repository) const override {
        if (!form_->HasReference()) {
            form_->Save(&repository);
        }
        const Core::PDFObjectReference* reference = form_->GetReference();
        return reference != nullptr ? std::shared_ptr<const Core::PDFObject>(reference->Clone())
                                    : nullptr;
    }

private:
    std::shared_ptr<Core::XObjectForm> form_;
};

// A one-page document turned by `rotate`, with the content given (none when empty).
std::string TemplateFile(int rotate, const std::string& content = {}) {
    Core::Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " +
                      std::to_string(rotate) + (content.empty() ? "" : " /Contents 4 0 R") + " >>");
    if (!content.empty()) {
        pdf.Object(4, Core::Testing::PdfBuilder::Stream("", content));
    }
    return pdf.Finish(pdf.Xref(pdf.Objects(), "/Size 5 /Root 1 0 R"));
}

// 40 x 30 pixels at 96 dpi: the top half red on the left and green on the right, the bottom
// half blue.
std::shared_ptr<Core::Image1> Picture() {
    auto image = std::make_shared<Core::Image1>(40, 30, 8, Core::ColorSpaceDeviceRgb::GetShared());
    std::vector<uint8_t> samples;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool top = y < 15;
            const bool left = x < 20;
            samples.push_back(top && left ? 255 : 0);
            samples.push_back(top && !left ? 255 : 0);
            samples.push_back(top ? 0 : 255);
        }
    }
    image->FillSamples(samples);
    image->SetResolution(96, 96);
    return image;
}

// The RGB of the picture's pixel.
std::vector<int> PictureAt(int x, int y) {
    if (y >= 15) {
        return {0, 0, 255};
    }
    return x < 20 ? std::vector<int>{255, 0, 0} : std::vector<int>{0, 255, 0};
}

using Words = std::vector<std::string>;

TEST_F(PageOperationsInterop, InsertedPagesReadBackInOrder) {
    const fs::path out = scratch_ / "inserted.pdf";
    const ToolResult inserted =
        Pdfcore({"insert", target_.string(), source_.string(), "1,3", out.string()});
    ASSERT_EQ(inserted.exitCode, 0) << inserted.err;
    ExpectSound(out);
    EXPECT_EQ(PageWords(out), (Words{"one", "two", "alpha", "charlie"}));

    // Ranges, repeats and reversed order.
    const fs::path more = scratch_ / "more.pdf";
    ASSERT_EQ(
        Pdfcore({"insert", target_.string(), source_.string(), "4-, 2, 1", more.string()}).exitCode,
        0);
    ExpectSound(more);
    EXPECT_EQ(PageWords(more), (Words{"one", "two", "delta", "echo", "bravo", "alpha"}));
}

TEST_F(PageOperationsInterop, APageInsertedTwiceIsCopiedTwice) {
    const fs::path out = scratch_ / "twice.pdf";
    ASSERT_EQ(Pdfcore({"insert", target_.string(), source_.string(), "2,2", out.string()}).exitCode,
              0);
    ExpectSound(out);
    EXPECT_EQ(PageWords(out), (Words{"one", "two", "bravo", "bravo"}));
    const std::vector<std::set<std::string>> contents = PageContents(out);
    ASSERT_EQ(contents.size(), 4u);
    ASSERT_FALSE(contents[2].empty());
    for (const std::string& stream : contents[2]) {
        EXPECT_EQ(contents[3].count(stream), 0u) << stream << " is shared";
    }
}

TEST_F(PageOperationsInterop, PagesFromAFileWithObjectStreams) {
    const fs::path packed = scratch_ / "packed.pdf";
    const ToolResult made =
        RunTool(scratch_, {"qpdf", "--object-streams=generate", source_.string(), packed.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const fs::path out = scratch_ / "from-packed.pdf";
    ASSERT_EQ(Pdfcore({"insert", target_.string(), packed.string(), "5,1", out.string()}).exitCode,
              0);
    ExpectSound(out);
    EXPECT_EQ(PageWords(out), (Words{"one", "two", "echo", "alpha"}));
}

TEST_F(PageOperationsInterop, MovedAndRemovedPagesReadBackInOrder) {
    struct Move {
        const char* from;
        const char* to;
        Words words;
    };
    const Move moves[] = {
        {"1", "3", {"bravo", "charlie", "alpha", "delta", "echo"}},
        {"4", "0", {"delta", "alpha", "bravo", "charlie", "echo"}},
        {"5", "1", {"alpha", "echo", "bravo", "charlie", "delta"}},
    };
    int n = 0;
    for (const Move& move : moves) {
        const fs::path out = scratch_ / ("moved-" + std::to_string(++n) + ".pdf");
        const ToolResult moved =
            Pdfcore({"move", source_.string(), move.from, move.to, out.string()});
        ASSERT_EQ(moved.exitCode, 0) << moved.err;
        ExpectSound(out);
        EXPECT_EQ(PageWords(out), move.words) << move.from << " after " << move.to;
    }

    const fs::path removed = scratch_ / "removed.pdf";
    ASSERT_EQ(Pdfcore({"remove", source_.string(), "2, 4-5", removed.string()}).exitCode, 0);
    ExpectSound(removed);
    EXPECT_EQ(PageWords(removed), (Words{"alpha", "charlie"}));
}

TEST_F(PageOperationsInterop, APageThroughAFormBecomesAnotherDocumentsFirstPage) {
    // Page 3 of the Ghostscript file as a form of a second document, then as the first page of
    // a third.
    OpenDocument source(source_);
    OpenDocument holder(target_);
    const auto form = holder.CreateFormXObjectFromPage(source, 2);
    ASSERT_NE(form, nullptr);
    const fs::path blank = scratch_.Write("blank.pdf", TemplateFile(0));
    OpenDocument made(blank);
    NamedForm named(form);
    ASSERT_TRUE(made.SetFirstPageFromForm(&named, &holder));
    const fs::path out = scratch_ / "from-form.pdf";
    made.SaveTo(out);
    ExpectSound(out);
    EXPECT_EQ(PageWords(out), (Words{"charlie"}));
    EXPECT_EQ(PageSize(out), PageSize(source_));
}

TEST_F(PageOperationsInterop, APageFormPlacedOnAPageIsWrittenWithIt) {
    // Page 3 of the Ghostscript file as a form, placed at half size below the text of the
    // first page of another document.
    OpenDocument source(source_);
    OpenDocument holder(target_);
    const auto form = holder.CreateFormXObjectFromPage(source, 2);
    ASSERT_NE(form, nullptr);
    Core::Page* page = holder.GetPageRepository().Find(0);
    page->Load();
    {
        std::lock_guard content(page->GetContentLock());
        Core::GraphicsParameters placed;
        placed.ctm.ScalePercent(50.0f, false);
        const std::string name = page->GetResources().AddResource(form);
        page->GetContent().Append(std::make_unique<Core::RasterImage>(name, form, placed));
        page->MarkContentEdited();
    }
    const fs::path out = scratch_ / "with-form.pdf";
    holder.SaveTo(out);
    ExpectSound(out);
    // The page's own word at the top, then the form's further down.
    EXPECT_EQ(PageWords(out), (Words{"onecharlie", "two"}));
}

TEST_F(PageOperationsInterop, APictureBecomesTheFirstPageUpright) {
    struct Case {
        int rotate;
        std::string size;
        std::string content;
    };
    const Case cases[] = {
        {0, "30 x 22.5", ""},
        {90, "22.5 x 30", ""},
        {270, "22.5 x 30", ""},
        // Content that leaves a matrix, a clip and a colour set: none of them reaches the
        // picture, which still fills the page.
        {0, "30 x 22.5", "2 0 0 2 0 0 cm 0 0 5 5 re W n 1 1 0 rg 0 0 612 792 re f"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotate) + " " + c.content);
        const std::string stem = std::to_string(c.rotate) + "-" + std::to_string(++n);
        const fs::path blank =
            scratch_.Write("blank-" + stem + ".pdf", TemplateFile(c.rotate, c.content));
        OpenDocument made(blank);
        made.SetFirstPageImage(Picture(), nullptr);
        const fs::path out = scratch_ / ("picture-" + stem + ".pdf");
        made.SaveTo(out);
        ExpectSound(out);
        // The picture's size in inches: 40 x 30 pixels of no stated resolution, taken as 96 dpi,
        // are 30 x 22.5 points. pdfinfo gives the boxes before the rotation.
        EXPECT_EQ(PageSize(out), c.size) << c.rotate;
        // Drawn at 96 dpi, one pixel per picture pixel, turned as the page is shown: the
        // picture as it was made.
        const ToolResult drawn = RunTool(scratch_, {"pdftoppm", "-r", "96", "-singlefile",
                                                    out.string(), (scratch_ / "drawn").string()});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        const Raster raster = ReadPpm(scratch_ / "drawn.ppm");
        ASSERT_EQ(raster.width, 40) << c.rotate;
        ASSERT_EQ(raster.height, 30) << c.rotate;
        // Every pixel the picture's, but for the first past an edge between two colours,
        // which pdftoppm blends with the one before it.
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                const bool edge = (x > 0 && PictureAt(x - 1, y) != PictureAt(x, y)) ||
                                  (y > 0 && PictureAt(x, y - 1) != PictureAt(x, y));
                if (!edge) {
                    ASSERT_EQ(raster.At(x, y), PictureAt(x, y)) << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(PageOperationsInterop, APictureFormIsDrawnOverItsBox) {
    const fs::path blank = scratch_.Write("blank.pdf", TemplateFile(0));
    OpenDocument made(blank);
    NamedForm named(made.CreateFormXObjectFromImage(Picture()));
    ASSERT_TRUE(made.SetFirstPageFromForm(&named, &made));
    const fs::path out = scratch_ / "picture-form.pdf";
    made.SaveTo(out);
    ExpectSound(out);
    EXPECT_EQ(PageSize(out), "40 x 30");
    const ToolResult drawn = RunTool(scratch_, {"pdftoppm", "-r", "72", "-singlefile", out.string(),
                                                (scratch_ / "form").string()});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const Raster raster = ReadPpm(scratch_ / "form.ppm");
    ASSERT_EQ(raster.width, 40);
    EXPECT_EQ(raster.At(5, 5), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(raster.At(20, 25), (std::vector<int>{0, 0, 255}));
}

// Pages or ranges the files do not have are wrong calls (2, with the usage); a file that does
// not open, or a removal of every page, is a failure (1).
TEST_F(PageOperationsInterop, BadArgumentsAreRefused) {
    const std::string out = (scratch_ / "bad.pdf").string();
    const std::vector<std::pair<std::vector<std::string>, int>> refused = {
        {{"insert", target_.string(), source_.string(), "6", out}, 2},
        {{"insert", target_.string(), source_.string(), "0", out}, 2},
        {{"insert", target_.string(), source_.string(), "3-2", out}, 2},
        {{"insert", target_.string(), source_.string(), "1,,2", out}, 2},
        {{"insert", target_.string(), (scratch_ / "missing.pdf").string(), "1", out}, 1},
        {{"move", source_.string(), "6", "1", out}, 2},
        {{"move", source_.string(), "1", "6", out}, 2},
        {{"move", source_.string(), "x", "1", out}, 2},
        {{"remove", source_.string(), "1-5", out}, 1},
        {{"remove", source_.string(), "9", out}, 2},
    };
    for (const auto& [arguments, status] : refused) {
        const ToolResult result = Pdfcore(arguments);
        EXPECT_EQ(result.exitCode, status)
            << arguments[0] << " " << arguments[arguments.size() - 2];
        if (status == 2) {
            EXPECT_NE(result.err.find("usage: pdfcore " + arguments[0]), std::string::npos);
        }
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(Pdfcore({"insert", target_.string()}).exitCode, 2);
}

}  // namespace
