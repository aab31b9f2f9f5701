// Text blocks and text locations on one-column pages of ps2pdf, LibreOffice and cairo:
// pdfcore blocks lists the words pdftotext -bbox-layout lists, in its order and at its boxes;
// a point at the centre of every word box lands in that word, and a click there with the
// word's run puts the caret on that symbol.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/text_location.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"
#include "engine/text/blocks/word.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Testing::ScratchFolder;

// The path is fixed at compile time from the build directory macro, so the pdfcore tool has to be
// built there before these tests run.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// The first three baselines are 14 points apart for a 12 point font, close enough to read as one
// paragraph. The next is 72 points lower (672 to 600) and changes face and size, which gives the
// page a second block. The literal starts right after the parenthesis so that %!PS is the very
// start of the file.
constexpr const char* kPostScript = R"(%!PS
<< /PageSize [612 792] >> setpagedevice
/Helvetica findfont 12 scalefont setfont
72 700 moveto (Every word of this line is found where poppler finds it.) show
72 686 moveto (The second line follows close below the first one,) show
72 672 moveto (and a third one ends the short paragraph.) show
/Times-Roman findfont 11 scalefont setfont
72 600 moveto (Another block far below, in another face and size.) show
showpage
)";

constexpr const char* kPlainText =
    "A plain text file that LibreOffice Writer turns into a page of one column.\n"
    "Each line of the file becomes a paragraph of its own, set in the default face.\n"
    "\n"
    "Numbers like 1234 and 56.78 stay words, as do quotes and (brackets).\n";

class OpenDocument final : public Document {
public:
    bool RequestPassword() override { return true; }
};

// Both word lists are brought to this one form, so the test can compare them field by field
// without converting again.
struct Box {
    std::string text;
    // Page space, y up.
    float left = 0, bottom = 0, right = 0, top = 0;
};

// Reads the words of page 1 from pdftotext's markup. The page height is taken first because
// pdftotext measures y down from the top edge, while Box measures it up from the bottom.
std::vector<Box> PopplerWords(const ScratchFolder& scratch, const fs::path& pdf) {
    const auto listed =
        RunTool(scratch, {"pdftotext", "-f", "1", "-l", "1", "-bbox-layout", pdf.string(), "-"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::smatch page;
    const std::regex height(R"re(<page width="[0-9.]+" height="([0-9.]+)")re");
    EXPECT_TRUE(std::regex_search(listed.out, page, height));
    const float pageHeight = std::stof(page[1].str());
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<Box> words;
    for (auto it = std::sregex_iterator(listed.out.begin(), listed.out.end(), word);
         it != std::sregex_iterator(); ++it) {
        std::string text = (*it)[5].str();
        for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&amp;", "&"},
                                                {"&quot;", "\""},
                                                {"&apos;", "'"},
                                                {"&lt;", "<"},
                                                {"&gt;", ">"}}) {
            // The search resumes one past the inserted character, so a decoded ampersand is not
            // taken for the start of the same entity again: in this pass "&amp;amp;" becomes
            // "&amp;" and stays so.
            for (size_t at = text.find(entity); at != std::string::npos;
                 at = text.find(entity, at + 1))
                text.replace(at, entity.size(), character);
        }
        // Flipping y swaps the edges: yMax gives the bottom and yMin the top. On a page 792 high,
        // yMin 80 and yMax 92 become bottom 700 and top 712.
        words.push_back({text, std::stof((*it)[1].str()), pageHeight - std::stof((*it)[4].str()),
                         std::stof((*it)[3].str()), pageHeight - std::stof((*it)[2].str())});
    }
    return words;
}

// Runs the built tool instead of calling the engine, so its printed listing is under test too.
// Only lines that start with "word " count, each holding left, bottom, right, top and then the
// text.
std::vector<Box> OurWords(const ScratchFolder& scratch, const fs::path& pdf) {
    const auto listed = RunTool(scratch, {kPdfcore, "blocks", pdf.string(), "1"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<Box> words;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("word ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(5));
        Box box;
        fields >> box.left >> box.bottom >> box.right >> box.top;
        // Extraction stops at the separator after the last number. Dropping that one character
        // lets getline take the rest of the line as the text, inner spaces included.
        fields.get();
        std::getline(fields, box.text);
        // The lists are matched by index, so an entry without text would shift every later pair.
        if (!box.text.empty())
            words.push_back(box);
    }
    return words;
}

// Encodes each 16-bit unit by itself in one to three bytes. For example, U+00E9 gives C3 A9 and
// U+2019 gives E2 80 99.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The parameter names the program that makes the page. GoogleTest builds a new fixture for each
// case, so each has its own scratch_ member.
class TextLocationInterop : public ::testing::TestWithParam<std::string> {
protected:
    // Returns the path of the PDF it made. A failed tool run is recorded but does not stop here;
    // the caller checks that the file exists before reading it. Any kind other than the two named
    // ones gets the cairo page.
    fs::path MakePage(const std::string& kind) {
        if (kind == "ps2pdf") {
            const fs::path pdf = scratch_ / "ps.pdf";
            const auto made =
                RunTool(scratch_,
                        {"ps2pdf", scratch_.Write("page.ps", kPostScript).string(), pdf.string()});
            EXPECT_EQ(made.exitCode, 0) << made.err;
            return pdf;
        }
        if (kind == "libreoffice") {
            const fs::path text = scratch_.Write("plain.txt", kPlainText);
            // A profile inside the scratch folder keeps the conversion apart from the user's own
            // LibreOffice settings and from an instance already running.
            const auto made = RunTool(
                scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "p").string(),
                           "--headless", "--convert-to", "pdf", "--outdir",
                           scratch_.Path().string(), text.string()});
            EXPECT_EQ(made.exitCode, 0) << made.err;
            // soffice is given only an output folder and names the result after its input, so
            // plain.txt becomes plain.pdf.
            return scratch_ / "plain.pdf";
        }
        const fs::path pdf = scratch_ / "cairo.pdf";
        cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 612, 792);
        cairo_t* cr = cairo_create(surface);
        cairo_select_font_face(cr, "Liberation Serif", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 13);
        const char* lines[] = {"Cairo writes its text in subset fonts of its own,",
                               "one line under the other in a single column,",
                               "and the last line is a little shorter."};
        // Cairo's y runs down from the top, so the baselines at 100, 116 and 132 put each line
        // under the one before.
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 72, 100 + 16 * i);
            cairo_show_text(cr, lines[i]);
        }
        cairo_destroy(cr);
        // Finishing the surface writes out the rest of the PDF, so the file is complete before its
        // path is returned.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        return pdf;
    }

    ScratchFolder scratch_;
};

TEST_P(TextLocationInterop, WordsBoxesPointsAndClicksAgreeWithPoppler) {
    const fs::path pdf = MakePage(GetParam());
    ASSERT_TRUE(fs::exists(pdf));
    const std::vector<Box> theirs = PopplerWords(scratch_, pdf);
    const std::vector<Box> ours = OurWords(scratch_, pdf);
    // Two empty or nearly empty lists would agree trivially, so a minimum is required. The sizes
    // must then match, as the loop below indexes both lists with one counter.
    ASSERT_GT(theirs.size(), 15u);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].text, theirs[i].text) << i;
        EXPECT_NEAR(ours[i].left, theirs[i].left, 0.5f) << theirs[i].text;
        EXPECT_NEAR(ours[i].right, theirs[i].right, 0.5f) << theirs[i].text;
        EXPECT_NEAR(ours[i].bottom, theirs[i].bottom, 2.0f) << theirs[i].text;
        // Poppler tops LibreOffice's embedded TrueType words at the font box (1.078 em for
        // Liberation Serif), the runs at the descriptor's ascent (0.891 em): 2.25 pt at 12 pt.
        EXPECT_NEAR(ours[i].top, theirs[i].top, 2.5f) << theirs[i].text;
    }

    OpenDocument document;
    ASSERT_TRUE(document.Load(pdf, {}));
    PageRepository* repository = &document.GetPageRepository();
    CCaret& caret = document.GetCaret();
    for (const Box& box : theirs) {
        // The points come from poppler's boxes, so the hit test is checked against outside
        // positions. Pages count from 0 here but from 1 on the tools' command lines.
        const Math::Point centre((box.left + box.right) / 2, (box.bottom + box.top) / 2);
        const TextLocation found = TextLocation::FromPoint(repository, 0, centre);
        ASSERT_FALSE(found.IsEnd()) << box.text;
        std::u16string text = found.GetWord().GetText();
        // The engine's word text ends with its space, which poppler's does not have.
        text.pop_back();
        EXPECT_EQ(Utf8(text), box.text);
        // A click on the left half of that symbol, with its run, puts the caret on it.
        const Math::Rectangle glyph = found.GetSymbol().GetGlyphBox();
        // The glyph box is in the text block's own space and the caret takes a page point, hence
        // the transform. A quarter of the width stays clear of the middle: a glyph at 100 that is
        // 8 wide is clicked at 102.
        const Math::Point click = found.GetTextBlock().TransformPoint(
            Math::Point(glyph.left + glyph.Width() * 0.25f, (glyph.top + glyph.bottom) / 2));
        caret.PlaceAt(repository, 0, found.GetPhrase(), click);
        ASSERT_TRUE(caret.IsPlaced()) << box.text;
        // The caret must equal the location found from the point, so the two ways of resolving a
        // position are checked against each other.
        EXPECT_TRUE(caret.GetCaret().Equal(found)) << box.text;
    }
}

// A new value here needs its own branch in MakePage, or it would test the cairo page again under
// another name.
INSTANTIATE_TEST_SUITE_P(Producers, TextLocationInterop,
                         ::testing::Values("ps2pdf", "libreoffice", "cairo"));

}  // namespace
}  // namespace Core
