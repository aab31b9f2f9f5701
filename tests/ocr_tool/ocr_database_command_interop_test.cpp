// pdfcore ocr --db: a pattern database learned here from a sheet the page maker set, answered
// from the page maker's own record of where it placed each character.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Testing::kPdfcore;

const std::string kTeacher = std::string(VORLA_TEST_SOURCE_DIR) + "/../ocr/db_teacher.py";

// Lower case before capitals: an example learned on the page knows its base lines, so a
// capital is not taken for the small letter seen before it.
const std::vector<std::string> kSheet = {
    "a b c d e f g h i j k l m", "n o p q r s t u v w x y z", "A B C D E F G H I J K L M",
    "N O P Q R S T U V W X Y Z", "0 1 2 3 4 5 6 7 8 9",       "ä ö ü é ß",
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct Glyph {
    std::string c;
    double left, right, base;
};

std::vector<Glyph> ReadGlyphs(const std::filesystem::path& file) {
    std::vector<Glyph> glyphs;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string number;
        Glyph g;
        std::getline(fields, number, '\t');
        std::getline(fields, g.c, '\t');
        fields >> g.left >> g.right >> g.base;
        if (g.c != " ") {
            glyphs.push_back(g);
        }
    }
    return glyphs;
}

// One box of a chars listing: its bounds and its best reading.
struct Listed {
    int x0, y0, x1, y1;
    std::string best;  // empty: no reading
};

std::vector<Listed> ReadListing(const std::string& listing) {
    std::vector<Listed> boxes;
    const std::regex line(
        R"re(box (\d+) (\d+) (\d+) (\d+) line=\S+ num=(-?\d+) c=\S+( "(.*?)" \d+)?.*)re");
    for (const std::string& text : Lines(listing)) {
        std::smatch m;
        if (!std::regex_match(text, m, line) || m[5] == "-1") {
            continue;  // spaces and line breaks
        }
        boxes.push_back(
            {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), m[7].str()});
    }
    return boxes;
}

// The glyph under the centre of a box on the nearest base line.
const Glyph* GlyphOf(const std::vector<Glyph>& glyphs, const Listed& b) {
    const double x = (b.x0 + b.x1) / 2.0;
    const Glyph* best = nullptr;
    for (const Glyph& g : glyphs) {
        if (x >= g.left - 1 && x < g.right + 1 &&
            (best == nullptr || std::fabs(g.base - b.y1) < std::fabs(best->base - b.y1))) {
            best = &g;
        }
    }
    return best;
}

struct Share {
    int right = 0;
    int boxes = 0;
    double Percent() const { return boxes > 0 ? 100.0 * right / boxes : 0; }
};

Share Score(const std::string& listing, const std::vector<Glyph>& glyphs) {
    Share share;
    for (const Listed& b : ReadListing(listing)) {
        const Glyph* g = GlyphOf(glyphs, b);
        if (g == nullptr) {
            continue;
        }
        ++share.boxes;
        share.right += b.best == g->c;
    }
    return share;
}

struct Sheet {
    std::filesystem::path pgm;
    std::filesystem::path glyphs;
};

Sheet MakeSheet(const Core::Testing::ScratchFolder& scratch, const std::string& name,
                const std::vector<std::string>& lines, const std::string& font) {
    Testing::PageSpec spec;
    spec.lines = lines;
    spec.font = font;
    const std::filesystem::path glyphs = scratch / (name + ".glyphs");
    spec.options = {"--page", "420", "200", "--glyphs", glyphs.string()};
    return {Testing::MakePage(scratch, name, spec), glyphs};
}

// Runs pdfcore with the teacher answering its questions; the questions asked go to `asked`.
ToolResult Teach(const Core::Testing::ScratchFolder& scratch, const Sheet& sheet,
                 const std::vector<std::string>& arguments, const std::filesystem::path& asked) {
    const std::filesystem::path out = scratch / (asked.stem().string() + ".out");
    std::vector<std::string> args = {"/usr/bin/python3", kTeacher,       sheet.glyphs.string(),
                                     out.string(),       asked.string(), "--",
                                     kPdfcore,           "ocr",          sheet.pgm.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    ToolResult result = RunTool(scratch, args);
    result.out = Core::Testing::ScratchFolder::Read(out);
    return result;
}

TEST(OcrDatabaseCommand, LearnsASheetAndReadsItBack) {
    Core::Testing::ScratchFolder scratch;
    const Sheet sheet = MakeSheet(scratch, "sheet", kSheet, "DejaVuSerif");
    ASSERT_FALSE(sheet.pgm.empty());
    const std::filesystem::path db = scratch / "db";
    std::filesystem::create_directories(db);
    const ToolResult learned =
        Teach(scratch, sheet, {"--db", db.string(), "--learn", "--db-only"}, scratch / "first");
    ASSERT_EQ(learned.exitCode, 0) << learned.err;
    const std::vector<std::string> asked =
        Lines(Core::Testing::ScratchFolder::Read(scratch / "first"));
    const std::vector<Glyph> glyphs = ReadGlyphs(sheet.glyphs);
    ASSERT_EQ(glyphs.size(), 67u);
    // Every character of the sheet was asked for once, in reading order.
    std::string answers;
    for (const std::string& line : asked) {
        answers += line.substr(line.rfind(' ') + 1);
    }
    std::string expected;
    for (const Glyph& g : glyphs) {
        expected += g.c;
    }
    EXPECT_EQ(answers, expected);

    // One P4 file per box, named and listed as stored, each read by netpbm.
    const std::vector<std::string> list = Lines(Core::Testing::ScratchFolder::Read(db / "db.lst"));
    ASSERT_EQ(list.size(), 67u);
    const std::regex entry(R"re((db_([0-9a-f]{4})_\d+(_\d+)?\.pbm) (.+))re");
    std::set<std::string> files;
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i]);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(list[i], m, entry));
        files.insert(m[1]);
        const std::string c = glyphs[i].c;
        const bool alnum = c.size() == 1 && std::isalnum(static_cast<unsigned char>(c[0]));
        char32_t code = static_cast<unsigned char>(c[0]);
        if (c.size() == 2) {
            code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(c[1]) & 0x3F);
        }
        char hex[8];
        std::snprintf(hex, sizeof(hex), "%04x", static_cast<unsigned>(code));
        EXPECT_EQ(m[2].str(), hex);
        EXPECT_EQ(m[4].str(), alnum ? c : std::string(hex));
        const ToolResult pam = RunTool(scratch, {"pamfile", (db / m[1].str()).string()});
        EXPECT_EQ(pam.exitCode, 0) << pam.err;
        EXPECT_NE(pam.out.find("PBM raw"), std::string::npos) << pam.out;
    }
    EXPECT_EQ(files.size(), 67u);  // no file written over another

    // A second run asks nothing and gives every box its character.
    const ToolResult again =
        Teach(scratch, sheet, {"--db", db.string(), "--learn", "--db-only", "--stage", "chars"},
              scratch / "second");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Core::Testing::ScratchFolder::Read(scratch / "second"), "");
    const Share share = Score(again.out, glyphs);
    EXPECT_EQ(share.boxes, 67);
    EXPECT_EQ(share.right, 67) << again.out;
}

TEST(OcrDatabaseCommand, ProseBesideTheShapes) {
    Core::Testing::ScratchFolder scratch;
    const Sheet sheet = MakeSheet(scratch, "sheet", kSheet, "DejaVuSerif");
    ASSERT_FALSE(sheet.pgm.empty());
    const std::filesystem::path db = scratch / "db";
    std::filesystem::create_directories(db);
    ASSERT_EQ(Teach(scratch, sheet, {"--db", db.string(), "--learn", "--db-only"}, scratch / "l")
                  .exitCode,
              0);
    const Sheet prose = MakeSheet(
        scratch, "prose",
        {"The quick brown fox jumps over the lazy dog.", "Pack my box with five dozen liquor jugs!",
         "Zwei Boxkämpfer jagen Eva quer durch Sylt.",
         "Voilà une idée: écrire 2048 fois, sans fin."},
        "DejaVuSerif");
    ASSERT_FALSE(prose.pgm.empty());
    const std::vector<Glyph> glyphs = ReadGlyphs(prose.glyphs);
    auto share = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {kPdfcore, "ocr", prose.pgm.string(), "--stage", "chars"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ToolResult run = RunTool(scratch, args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return Score(run.out, glyphs);
    };
    const Share shapes = share({});
    const Share patterns = share({"--db", db.string(), "--db-only"});
    const Share both = share({"--db", db.string()});
    std::printf(
        "DejaVu Serif 12 pt prose, right boxes: shapes %d/%d (%.0f %%), database only "
        "%d/%d (%.0f %%), both %d/%d (%.0f %%)\n",
        shapes.right, shapes.boxes, shapes.Percent(), patterns.right, patterns.boxes,
        patterns.Percent(), both.right, both.boxes, both.Percent());
    EXPECT_GT(shapes.boxes, 100);
    EXPECT_GE(both.right, shapes.right);
    // Examples learned from one sheet still read most letters of the same font.
    EXPECT_GE(patterns.Percent(), 80.0);
}

TEST(OcrDatabaseCommand, BadDatabasesLeaveTheShapes) {
    Core::Testing::ScratchFolder scratch;
    const Sheet sheet = MakeSheet(scratch, "sheet", {"a b c"}, "DejaVuSans");
    ASSERT_FALSE(sheet.pgm.empty());
    const ToolResult plain = RunTool(scratch, {kPdfcore, "ocr", sheet.pgm.string()});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;

    // No list: its message, and the shapes read the page as before.
    const std::filesystem::path empty = scratch / "empty";
    std::filesystem::create_directories(empty);
    const ToolResult none =
        RunTool(scratch, {kPdfcore, "ocr", sheet.pgm.string(), "--db", empty.string()});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_NE(none.err.find(" DB " + empty.string() + "/db.lst not found\n"), std::string::npos)
        << none.err;
    EXPECT_EQ(none.out, plain.out);

    // A folder that cannot be written: each answer is kept for the run only, which goes on.
    const std::filesystem::path file = scratch.Write("file", "not a folder");
    const std::filesystem::path answers = scratch.Write("answers", "a\nb\nc\n");
    const ToolResult unwritable = RunTool(
        scratch,
        {kPdfcore, "ocr", sheet.pgm.string(), "--db", file.string(), "--learn", "--db-only"},
        answers);
    EXPECT_EQ(unwritable.exitCode, 0);
    EXPECT_NE(unwritable.err.find(" could not access " + file.string() + "/db.lst\n"),
              std::string::npos)
        << unwritable.err;
    EXPECT_NE(unwritable.out.find('a'), std::string::npos) << unwritable.out;

    // Options that need a database, and learning from an image on the standard input.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--learn"}, std::vector<std::string>{"--db-only"},
          std::vector<std::string>{"--db", empty.string(), "--learn", "-"}}) {
        std::vector<std::string> command = {kPdfcore, "ocr"};
        if (args.back() != "-") {
            command.push_back(sheet.pgm.string());
        }
        command.insert(command.end(), args.begin(), args.end());
        // A wrong call: why, then the usage.
        const ToolResult refused = RunTool(scratch, command);
        EXPECT_EQ(refused.exitCode, 2) << args[0];
        EXPECT_EQ(Lines(refused.err).size(), 2u) << refused.err;
        EXPECT_EQ(refused.err.find("usage: pdfcore ocr "), refused.err.find('\n') + 1)
            << refused.err;
    }
}

}  // namespace
}  // namespace Ocr
