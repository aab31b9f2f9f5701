// pdfcore find and pdfcore replace on pages of ps2pdf (standard Helvetica, not embedded),
// LibreOffice (an embedded subset) and cairo (a CID subset): every hit lies on pdftotext's box
// of the word, a replaced word reads anew in pdftotext with the other lines as they were, and
// qpdf finds the file sound; a replacement with a letter the subset lacks writes nothing.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

class FindReplaceInterop : public ::testing::TestWithParam<std::string> {
protected:
    fs::path MakePage(const std::string& kind) {
        if (kind == "ps2pdf") {
            const fs::path pdf = scratch_ / "ps.pdf";
            RunTool(scratch_, {"ps2pdf", "-dEmbedAllFonts=false",
                               scratch_
                                   .Write("page.ps", R"(%!PS
<< /PageSize [612 792] >> setpagedevice
/Helvetica findfont 12 scalefont setfont
72 700 moveto (The quick brown fox) show
72 680 moveto (jumps over the dog.) show
showpage
)")
                                   .string(),
                               pdf.string()});
            return pdf;
        }
        if (kind == "libreoffice") {
            const fs::path text =
                scratch_.Write("plain.txt", "The quick brown fox\njumps over the dog.\n");
            RunTool(scratch_,
                    {"soffice", "-env:UserInstallation=file://" + (scratch_ / "p").string(),
                     "--headless", "--convert-to", "pdf", "--outdir", scratch_.Path().string(),
                     text.string()});
            return scratch_ / "plain.pdf";
        }
        const fs::path pdf = scratch_ / "cairo.pdf";
        cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 612, 792);
        cairo_t* cr = cairo_create(surface);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, 72, 92);
        cairo_show_text(cr, "The quick brown fox");
        cairo_move_to(cr, 72, 112);
        cairo_show_text(cr, "jumps over the dog.");
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        return pdf;
    }

    ScratchFolder scratch_;
};

TEST_P(FindReplaceInterop, HitsLieOnTheWordBoxesAndAReplacementReadsAnew) {
    const fs::path pdf = MakePage(GetParam());
    ASSERT_TRUE(fs::exists(pdf));
    const auto found = RunTool(scratch_, {kPdfcore, "find", pdf.string(), "brown"});
    ASSERT_EQ(found.exitCode, 0) << found.err;
    std::smatch hit;
    ASSERT_TRUE(std::regex_search(found.out, hit,
                                  std::regex("page 1 box ([0-9.]+) ([0-9.]+) ([0-9.]+) ([0-9.]+) "
                                             "quick \\[brown\\] fox")))
        << found.out;
    const std::string bbox = RunTool(scratch_, {"pdftotext", "-bbox", pdf.string(), "-"}).out;
    std::smatch word;
    ASSERT_TRUE(std::regex_search(bbox, word,
                                  std::regex("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9."
                                             "]+)\" yMax=\"([0-9.]+)\">brown<")))
        << bbox;
    EXPECT_NEAR(std::stof(hit[1]), std::stof(word[1]), 0.5f);
    EXPECT_NEAR(std::stof(hit[3]), std::stof(word[3]), 0.5f);
    // pdftotext measures y downwards from the top of the page.
    std::smatch page;
    ASSERT_TRUE(
        std::regex_search(bbox, page, std::regex("page width=\"[0-9.]+\" height=\"([0-9.]+)\"")));
    const float height = std::stof(page[1]);
    EXPECT_NEAR(std::stof(hit[2]), height - std::stof(word[4]), 2.0f);
    // Poppler tops LibreOffice's embedded TrueType words at the font box, the runs stand at the
    // descriptor's ascent: 2.25 pt apart at 12 pt.
    EXPECT_NEAR(std::stof(hit[4]), height - std::stof(word[2]), 2.5f);
    EXPECT_EQ(RunTool(scratch_, {kPdfcore, "find", pdf.string(), "zebra"}).exitCode, 1);

    // The letters of "brow" and "fox" are in every subset.
    const fs::path out = scratch_ / "replaced.pdf";
    const auto replaced =
        RunTool(scratch_, {kPdfcore, "replace", pdf.string(), out.string(), "1", "quick", "box"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    const std::string text = RunTool(scratch_, {"pdftotext", out.string(), "-"}).out;
    EXPECT_NE(text.find("The box brown fox"), std::string::npos) << text;
    EXPECT_NE(text.find("jumps over the dog."), std::string::npos) << text;
    const auto check = RunTool(scratch_, {"qpdf", "--check", out.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out;

    // A capital Z is in none of the subsets: it is typed in the installed face of the font.
    if (GetParam() != "ps2pdf") {
        const fs::path substituted = scratch_ / "substituted.pdf";
        const auto typed = RunTool(scratch_, {kPdfcore, "replace", pdf.string(),
                                              substituted.string(), "1", "quick", "Zz"});
        ASSERT_EQ(typed.exitCode, 0) << typed.err;
        const std::string read = RunTool(scratch_, {"pdftotext", substituted.string(), "-"}).out;
        EXPECT_NE(read.find("The Zz brown fox"), std::string::npos) << read;
    }
    // A character of the private use area is in no font at all: the replacement is refused.
    const fs::path refused = scratch_ / "refused.pdf";
    const auto failed = RunTool(scratch_, {kPdfcore, "replace", pdf.string(), refused.string(), "1",
                                           "quick", "\xee\x80\x80"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("error 87"), std::string::npos) << failed.err;
    EXPECT_FALSE(fs::exists(refused));
    EXPECT_EQ(
        RunTool(scratch_, {kPdfcore, "replace", pdf.string(), refused.string(), "1", "cat", "dog"})
            .exitCode,
        1);
}

// The find box compares in any case; with --match-case find and replace take only the text in
// the case it is given: pdftotext reads which of the two "the" of the page was typed over.
TEST_F(FindReplaceInterop, MatchCaseTakesOnlyTheTextInItsOwnCase) {
    const fs::path pdf = MakePage("cairo");
    ASSERT_TRUE(fs::exists(pdf));
    const struct {
        const char* old;
        bool matchCase;
        // The page's two lines after "a" is typed over OLD; empty when OLD is not found.
        const char* first;
        const char* second;
    } cases[] = {
        {"the", false, "a quick brown fox", "jumps over the dog."},
        {"the", true, "The quick brown fox", "jumps over a dog."},
        {"The", true, "a quick brown fox", "jumps over the dog."},
        {"THE", false, "a quick brown fox", "jumps over the dog."},
        {"THE", true, "", ""},
        {"Quick", false, "The a brown fox", "jumps over the dog."},
        {"Quick", true, "", ""},
        {"over the", true, "The quick brown fox", "jumps a dog."},
        {"Over The", true, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.old) + (c.matchCase ? " --match-case" : ""));
        const fs::path out = scratch_ / "replaced.pdf";
        fs::remove(out);
        std::vector<std::string> command = {kPdfcore, "replace", pdf.string(), out.string(),
                                            "1",      c.old,     "a"};
        if (c.matchCase)
            command.emplace_back("--match-case");
        const auto replaced = RunTool(scratch_, command);
        if (*c.first == '\0') {
            EXPECT_EQ(replaced.exitCode, 1) << replaced.out;
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
        const std::string text = RunTool(scratch_, {"pdftotext", out.string(), "-"}).out;
        EXPECT_NE(text.find(std::string(c.first) + "\n" + c.second), std::string::npos) << text;
    }
    // find: both "the" in any case, one with --match-case, none of "THE".
    const auto hits = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {kPdfcore, "find", pdf.string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const auto found = RunTool(scratch_, command);
        const std::string& out = found.out;
        return std::make_pair(found.exitCode, std::count(out.begin(), out.end(), '\n'));
    };
    EXPECT_EQ(hits({"the"}), std::make_pair(0, 2L));
    EXPECT_EQ(hits({"the", "--match-case"}), std::make_pair(0, 1L));
    EXPECT_EQ(hits({"THE", "--match-case"}), std::make_pair(1, 0L));
}

INSTANTIATE_TEST_SUITE_P(Producers, FindReplaceInterop,
                         ::testing::Values("ps2pdf", "libreoffice", "cairo"));

}  // namespace
