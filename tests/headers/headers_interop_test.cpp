// A four-page LibreOffice file gets a header of every page (a text and an image) and a footer of
// even page numbers through the manager and is saved: qpdf finds the file sound and each page's
// content ending with its artifacts in list order, poppler draws and extracts the footer on
// pages 2 and 4 only, and pdfcore headers finds both again with their kinds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_object_stream.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

class PlainDocument final : public Core::Document {
public:
    bool RequestPassword() override { return true; }
};

// Four pages of one body line each, as LibreOffice writes them.
const char* kPages =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
    "<office:automatic-styles><style:style style:name=\"P\" style:family=\"paragraph\">"
    "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
    "</office:automatic-styles>\n<office:body><office:text>\n"
    "<text:p>body of page 1</text:p><text:p text:style-name=\"P\">body of page 2</text:p>"
    "<text:p text:style-name=\"P\">body of page 3</text:p>"
    "<text:p text:style-name=\"P\">body of page 4</text:p>\n"
    "</office:text></office:body></office:document>\n";

// The q and Q operators of a content stream pair up, and each marked-content sequence holds
// whole pairs: the operator tokens only, strings and inline image data being absent here.
bool PairsGraphicsStates(const std::string& content, std::string& why) {
    static const std::regex kToken(R"((?:^|\s)(q|Q|BDC|BMC|EMC)(?=\s|$))");
    int depth = 0;
    std::vector<int> marked;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), kToken);
         it != std::sregex_iterator(); ++it) {
        const std::string op = (*it)[1];
        if (op == "q") {
            ++depth;
        } else if (op == "Q") {
            if (--depth < 0 || (!marked.empty() && depth < marked.back())) {
                why = "a Q closes a q opened before it, at " + std::to_string(it->position());
                return false;
            }
        } else if (op == "EMC") {
            if (marked.empty() || marked.back() != depth) {
                why = "a marked-content sequence ends inside a q it did not open";
                return false;
            }
            marked.pop_back();
        } else {
            marked.push_back(depth);
        }
    }
    if (depth != 0)
        why = std::to_string(depth) + " q left open at the end";
    return depth == 0;
}

class HeadersInterop : public ::testing::Test {
protected:
    // The four pages by LibreOffice.
    void MakePages(const char* pages = kPages) {
        std::ofstream(scratch_ / "pages.fodt") << pages;
        const ToolResult made = RunTool(
            scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
                       "--headless", "--convert-to", "pdf", "--outdir", scratch_.Path().string(),
                       (scratch_ / "pages.fodt").string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        ASSERT_TRUE(fs::exists(scratch_ / "pages.pdf"));
    }

    std::string Run(const std::vector<std::string>& command) {
        const ToolResult result = RunTool(scratch_, command);
        EXPECT_EQ(result.exitCode, 0) << command[0] << ": " << result.err;
        return result.out;
    }

    ScratchFolder scratch_;
};

TEST_F(HeadersInterop, SavedHeadersAreSoundArtifactsThatToolsDrawAndWeReadBack) {
    MakePages();
    PlainDocument document;
    ASSERT_TRUE(document.Load(scratch_ / "pages.pdf", {}));
    auto owned = std::make_unique<Core::CoreColontitleMng>(document);
    Core::CoreColontitleMng& manager = *owned;
    document.SetColontitleManager(std::move(owned));
    // The header's and the footer's content, read over the document's own resources with the
    // standard Helvetica added.
    Core::PageResources resources(document.GetRepository());
    const std::string font = resources.AddResource(document.GetRepository()->GetHelveticaFont());
    const auto parse = [&](const std::string& content) {
        auto sequence = std::make_unique<Core::PageElementSequence>();
        Core::PDFObjectStream stream{std::string_view(content)};
        stream.SetDataState(Core::StreamDataState::Decoded);
        stream.SetReleasable(false);
        sequence->LoadContentStream(&stream, resources);
        return sequence;
    };
    const auto header = parse("BT /" + font + " 12 Tf 72 750 Td (Running Head) Tj ET " +
                              "40 0 0 40 500 740 cm BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI");
    const auto footer = parse("BT /" + font + " 30 Tf 72 30 Td (FOOTEREVEN) Tj ET");
    for (auto [source, kind] :
         {std::pair{header.get(), Core::AllPages}, std::pair{footer.get(), Core::EvenPages}}) {
        auto colontitle =
            std::make_unique<Core::Colontitle>(kind, document.CreateColontitlePage(nullptr));
        std::vector<std::unique_ptr<Core::CPhrase>> runs;
        const auto& text = static_cast<const Core::TextObject&>(*source->GetChild(0));
        runs.push_back(std::make_unique<Core::CPhrase>(*text.GetRuns()[0]));
        colontitle->AddPhrases(std::move(runs));
        if (source->size() > 1)
            colontitle->InsertElement(source->Release(1), -1);
        colontitle->BuildTextBlocks();
        manager.InsertColontitle(std::move(colontitle));
    }
    manager.MarkAllPagesChanged();
    const fs::path saved = scratch_ / "saved.pdf";
    SaveContext context;
    ASSERT_EQ(document.SaveAs(saved, false, true, context, {}), Core::kSaved);
    EXPECT_TRUE(manager.IsEmpty());

    const ToolResult check = RunTool(scratch_, {"qpdf", "--check", saved.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    // Each page's content ends with its artifacts, the header's before the footer's.
    const fs::path qdf = scratch_ / "saved.qdf";
    Run({"qpdf", "--qdf", "--object-streams=disable", saved.string(), qdf.string()});
    std::ifstream in(qdf, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    static const std::regex kContent(
        R"(%% Contents for page (\d+)[\s\S]*?stream\n([\s\S]*?)endstream)");
    std::vector<int> artifactsPerPage;
    const std::string all = text.str();
    for (auto it = std::sregex_iterator(all.begin(), all.end(), kContent);
         it != std::sregex_iterator(); ++it) {
        const std::string content = (*it)[2];
        int count = 0;
        for (size_t at = content.find("/Artifact"); at != std::string::npos;
             at = content.find("/Artifact", at + 1))
            ++count;
        artifactsPerPage.push_back(count);
        const size_t last = content.rfind("EMC");
        ASSERT_NE(last, std::string::npos);
        EXPECT_EQ(content.find_first_not_of(" \r\n", last + 3), std::string::npos)
            << "page " << (*it)[1] << " ends with its artifact";
    }
    EXPECT_EQ(artifactsPerPage, (std::vector<int>{1, 2, 1, 2}));

    for (int page = 1; page <= 4; ++page) {
        const std::string extracted = Run({"pdftotext", "-f", std::to_string(page), "-l",
                                           std::to_string(page), saved.string(), "-"});
        EXPECT_NE(extracted.find("Running Head"), std::string::npos) << page;
        EXPECT_EQ(extracted.find("FOOTEREVEN") != std::string::npos, page % 2 == 0) << page;
        EXPECT_NE(extracted.find("body of page " + std::to_string(page)), std::string::npos);
        // The footer's ink: dark pixels in the band at its baseline.
        const std::string stem = (scratch_ / ("page" + std::to_string(page))).string();
        Run({"pdftoppm", "-r", "36", "-f", std::to_string(page), "-l", std::to_string(page),
             "-singlefile", saved.string(), stem});
        const DocumentInterop::Raster raster = DocumentInterop::ReadPpm(stem + ".ppm");
        int dark = 0;
        // 36 dpi: points halve; the band 30 to 50 points above the bottom.
        for (int y = raster.height - 25; y < raster.height - 15; ++y)
            for (int x = 36; x < 200 && x < raster.width; ++x)
                dark += raster.At(x, y)[0] < 128 ? 1 : 0;
        EXPECT_EQ(dark > 20, page % 2 == 0) << "footer ink on page " << page << ": " << dark;
    }

    const std::string listed = Run({kPdfcore, "headers", saved.string()});
    EXPECT_NE(listed.find("header 1 kind 1 pages 1-4 images 1"), std::string::npos) << listed;
    EXPECT_NE(listed.find("header 2 kind 2 pages 2-4 even images 0"), std::string::npos) << listed;
    EXPECT_NE(listed.find("text \"Running Head\""), std::string::npos) << listed;
    EXPECT_EQ(listed.find("artifacts-left"), std::string::npos) << listed;
}

// A line that Ghostscript draws at one place on pages of a four-page file, captured from page 1
// by pdfcore headers --capture: the kind follows the pages it repeats on, the saved file is
// sound, each page the header stands on ends with its one artifact and no longer shows the
// line itself, poppler extracts the line once per page, and the header comes back.
TEST_F(HeadersInterop, ARepeatedLineCapturedFromPageOneBecomesAHeaderOfItsPages) {
    struct Case {
        const char* name;
        // The pages that show the line, as a PostScript test of the page number n.
        const char* shows;
        int kind;
        std::vector<bool> lineOnPage;
    } cases[] = {
        {"every page", "true", 1, {true, true, true, true}},
        {"page numbers 1 and 3", "n 2 mod 1 eq", 3, {true, false, true, false}},
        {"missing from page 3", "n 3 ne", 0, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        const std::string stem = (scratch_ / ("line-" + std::to_string(c.kind))).string();
        std::ofstream(stem + ".ps")
            << "%!PS\n/Helvetica findfont 14 scalefont setfont\n1 1 4 { /n exch def " << c.shows
            << " { 72 750 moveto (LINE) show } if 72 400 moveto (body of page ) show n 3 string "
               "cvs show showpage } for\n";
        Run({"ps2pdf", stem + ".ps", stem + ".pdf"});
        const std::string out = stem + "-out.pdf";
        const std::string told =
            Run({kPdfcore, "headers", stem + ".pdf", "--capture", "1", "LINE", out});
        EXPECT_EQ(told, "kind " + std::to_string(c.kind) + "\n") << c.name;
        const ToolResult check = RunTool(scratch_, {"qpdf", "--check", out});
        EXPECT_EQ(check.exitCode, 0) << c.name << check.out << check.err;

        Run({"qpdf", "--qdf", "--object-streams=disable", out, out + ".qdf"});
        std::ifstream in(out + ".qdf", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        static const std::regex kContent(
            R"(%% Contents for page (\d+)[\s\S]*?stream\n([\s\S]*?)endstream)");
        int page = 0;
        for (auto it = std::sregex_iterator(all.begin(), all.end(), kContent);
             it != std::sregex_iterator(); ++it, ++page) {
            const std::string content = (*it)[2];
            const bool artifact = content.find("/Artifact") != std::string::npos;
            const bool line = content.find("LINE") != std::string::npos;
            const bool headed = c.kind == 1 || (c.kind == 3 && page % 2 == 0);
            EXPECT_EQ(artifact, headed) << c.name << " page " << page + 1;
            EXPECT_EQ(line, c.lineOnPage[static_cast<size_t>(page)] && !headed)
                << c.name << " page " << page + 1;
        }
        EXPECT_EQ(page, 4);
        for (int p = 1; p <= 4; ++p) {
            const std::string extracted =
                Run({"pdftotext", "-f", std::to_string(p), "-l", std::to_string(p), out, "-"});
            size_t lines = 0;
            for (size_t at = extracted.find("LINE"); at != std::string::npos;
                 at = extracted.find("LINE", at + 1))
                ++lines;
            EXPECT_EQ(lines, c.lineOnPage[static_cast<size_t>(p - 1)] ? 1u : 0u)
                << c.name << " page " << p;
        }
        const std::string listed = Run({kPdfcore, "headers", out});
        if (c.kind == 0) {
            EXPECT_EQ(listed, "") << c.name;
        } else {
            EXPECT_NE(listed.find("header 1 kind " + std::to_string(c.kind)), std::string::npos)
                << listed;
            EXPECT_NE(listed.find("text \"LINE\""), std::string::npos) << listed;
            EXPECT_EQ(listed.find("header 2"), std::string::npos) << listed;
            EXPECT_EQ(listed.find("artifacts-left"), std::string::npos) << listed;
        }
    }
}

// LibreOffice clips each page's content to the page and draws it inside q ... Q: a line it
// repeats at the top of four pages, captured from page 1, becomes a header of every page, which
// comes back; each page's content pairs its q and Q, and the header's artifact stands outside
// the clipping, as does whatever a later tool appends.
TEST_F(HeadersInterop, AHeaderCapturedOnClippedPagesComesBackAsOneHeader) {
    std::string pages = kPages;
    for (int page = 1; page <= 4; ++page) {
        const std::string body = "<text:p";
        const std::string mark = "body of page " + std::to_string(page) + "</text:p>";
        const size_t at = pages.find(mark);
        ASSERT_NE(at, std::string::npos);
        const size_t start = pages.rfind(body, at);
        const std::string style = page == 1 ? "" : " text:style-name=\"P\"";
        pages.replace(start, at + mark.size() - start,
                      "<text:p" + style + ">Company Report</text:p><text:p>" + mark);
    }
    MakePages(pages.c_str());
    const fs::path out = scratch_ / "headed.pdf";
    EXPECT_EQ(Run({kPdfcore, "headers", (scratch_ / "pages.pdf").string(), "--capture", "1",
                   "Company Report", out.string()}),
              "kind 1\n");
    const ToolResult check = RunTool(scratch_, {"qpdf", "--check", out.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    const std::string listed = Run({kPdfcore, "headers", out.string()});
    EXPECT_NE(listed.find("header 1 kind 1 pages 1-4 images 0"), std::string::npos) << listed;
    EXPECT_NE(listed.find("text \"Company Report\""), std::string::npos) << listed;
    // Every later page's artifact is recognised as the header made of page 1's, not imported
    // again, and none stays in its page.
    EXPECT_EQ(listed.find("header 2"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("artifacts-left"), std::string::npos) << listed;

    const fs::path qdf = scratch_ / "headed.qdf";
    Run({"qpdf", "--qdf", "--object-streams=disable", out.string(), qdf.string()});
    std::ifstream in(qdf, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    static const std::regex kContent(
        R"(%% Contents for page (\d+)[\s\S]*?stream\n([\s\S]*?)endstream)");
    int count = 0;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), kContent);
         it != std::sregex_iterator(); ++it, ++count) {
        const std::string content = (*it)[2];
        EXPECT_NE(content.find(" re"), std::string::npos) << "page " << (*it)[1] << " clips";
        std::string why;
        EXPECT_TRUE(PairsGraphicsStates(content, why)) << "page " << (*it)[1] << ": " << why;
    }
    EXPECT_EQ(count, 4);
    for (int page = 1; page <= 4; ++page) {
        const std::string extracted = Run({"pdftotext", "-f", std::to_string(page), "-l",
                                           std::to_string(page), out.string(), "-"});
        EXPECT_NE(extracted.find("Company Report"), std::string::npos) << page;
        EXPECT_NE(extracted.find("body of page " + std::to_string(page)), std::string::npos);
    }
}

// A page that only draws (lines, no text) does not show the text asked for: the capture says so
// and saves nothing.
TEST_F(HeadersInterop, ACaptureOnAPageWithoutTextSaysThePageDoesNotShowIt) {
    std::ofstream(scratch_ / "lines.ps") << "%!PS\n72 72 moveto 500 700 lineto stroke showpage\n"
                                            "100 100 moveto 400 100 lineto stroke showpage\n";
    Run({"ps2pdf", (scratch_ / "lines.ps").string(), (scratch_ / "lines.pdf").string()});
    ASSERT_EQ(Run({"pdftotext", (scratch_ / "lines.pdf").string(), "-"}).find_first_not_of('\f'),
              std::string::npos);
    const fs::path out = scratch_ / "lines-out.pdf";
    const ToolResult result =
        RunTool(scratch_, {kPdfcore, "headers", (scratch_ / "lines.pdf").string(), "--capture", "1",
                           "Report", out.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "pdfcore: page 1 does not show \"Report\"\n");
    EXPECT_FALSE(fs::exists(out));
}

// A pdfTeX running head (fancyhdr) sets "Quarterly Report" and "Draft" in kerned pieces of one
// text object on every page. The capture cuts the head out of that text: the header's form
// draws it, the pages keep "Draft" where it was, and every word stays where poppler found it in
// the original.
TEST_F(HeadersInterop, APdfTexRunningHeadSharingItsTextObjectIsCapturedWhole) {
    std::ofstream(scratch_ / "report.tex")
        << "\\documentclass{article}\\usepackage{fancyhdr}\\pagestyle{fancy}\\fancyhf{}\n"
           "\\fancyhead[L]{Quarterly Report}\\fancyhead[R]{Draft}\n"
           "\\begin{document}First page body.\\newpage Second page body.\\newpage Third page "
           "body.\\end{document}\n";
    RunTool(scratch_,
            {"pdflatex", "-interaction=batchmode", "-output-directory=" + scratch_.Path().string(),
             (scratch_ / "report.tex").string()});
    const fs::path in = scratch_ / "report.pdf";
    ASSERT_TRUE(fs::exists(in)) << "pdflatex made no PDF";
    const fs::path out = scratch_ / "report-out.pdf";
    EXPECT_EQ(
        Run({kPdfcore, "headers", in.string(), "--capture", "1", "Quarterly Report", out.string()}),
        "kind 1\n");
    const ToolResult check = RunTool(scratch_, {"qpdf", "--check", out.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const std::string listed = Run({kPdfcore, "headers", out.string()});
    EXPECT_NE(listed.find("header 1 kind 1 pages 1-3 images 0"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("header 2"), std::string::npos) << listed;

    // The head is drawn by the header's form alone; each page keeps "Draft" and the artifact.
    const fs::path qdf = scratch_ / "report-out.qdf";
    Run({"qpdf", "--qdf", "--object-streams=disable", out.string(), qdf.string()});
    std::ifstream file(qdf, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    static const std::regex kContent(
        R"(%% Contents for page (\d+)[\s\S]*?stream\n([\s\S]*?)endstream)");
    int count = 0;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), kContent);
         it != std::sregex_iterator(); ++it, ++count) {
        const std::string content = (*it)[2];
        EXPECT_EQ(content.find("Quarterly"), std::string::npos) << "page " << (*it)[1];
        EXPECT_NE(content.find("Draft"), std::string::npos) << "page " << (*it)[1];
        EXPECT_NE(content.find("/Artifact"), std::string::npos) << "page " << (*it)[1];
    }
    EXPECT_EQ(count, 3);
    EXPECT_NE(all.find("(Quarterly)"), std::string::npos) << "the header's form draws no head";

    static const std::regex kWord(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    for (int page = 1; page <= 3; ++page) {
        const auto words = [&](const fs::path& pdf) {
            const std::string bbox = Run({"pdftotext", "-bbox", "-f", std::to_string(page), "-l",
                                          std::to_string(page), pdf.string(), "-"});
            std::vector<std::tuple<std::string, double, double>> found;
            for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), kWord);
                 it != std::sregex_iterator(); ++it)
                found.emplace_back((*it)[3], std::stod((*it)[1]), std::stod((*it)[2]));
            return found;
        };
        const auto before = words(in);
        const auto after = words(out);
        ASSERT_EQ(after.size(), before.size()) << "page " << page;
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(std::get<0>(after[i]), std::get<0>(before[i])) << "page " << page;
            EXPECT_NEAR(std::get<1>(after[i]), std::get<1>(before[i]), 0.1)
                << std::get<0>(before[i]) << " on page " << page;
            EXPECT_NEAR(std::get<2>(after[i]), std::get<2>(before[i]), 0.1)
                << std::get<0>(before[i]) << " on page " << page;
        }
    }
}

}  // namespace
