// Files written by other programs, loaded and written anew by `pdfcore copy`: qpdf must find
// nothing wrong with the copy and pdftotext must read the same text from it as from the input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"
#include "vorla_version.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Several pages of text in two fonts, a link and outline entries on every page, document
// information, and an image.
constexpr std::string_view kPostScript = R"(%!PS
[ /Title (Writer interop) /Author (Vorla tests) /Subject (copy) /DOCINFO pdfmark
/img 768 string def
0 1 767 { img exch dup 7 mul 256 mod put } for
/Times-Roman findfont 14 scalefont setfont
1 1 6 {
  /page exch def
  72 720 moveto (Page ) show page 3 string cvs show
  /Courier findfont 10 scalefont setfont
  1 1 30 {
    /row exch def
    72 700 row 18 mul sub moveto
    (Row ) show row 3 string cvs show ( of a page with words, numbers 12 -3.5 and more text) show
  } for
  /Times-Roman findfont 14 scalefont setfont
  [ /Rect [ 70 100 300 120 ] /Border [ 0 0 1 ] /Action << /Subtype /URI /URI (https://example.org/) >>
    /Subtype /Link /ANN pdfmark
  [ /Title (Entry ) page 3 string cvs concatstrings /Page page /View [ /XYZ 0 792 1 ] /OUT pdfmark
  gsave 400 80 translate 64 64 scale
  16 16 8 [16 0 0 16 0 0]
  { img } false 3 colorimage
  grestore
  showpage
} for
)";

// concatstrings is not in every interpreter's standard set.
constexpr std::string_view kPrelude = R"(%!PS
/concatstrings { exch dup length 2 index length add string dup dup 4 2 roll copy length
  4 -1 roll putinterval } bind def
)";

// A non-zero exit marks the test as failed but does not end it: the result still comes back and
// the caller goes on with whatever output there is. The message names the tool by args[0], so args
// must not be empty.
ToolResult MustRun(const ScratchFolder& scratch, const std::vector<std::string>& args) {
    ToolResult result = RunTool(scratch, args);
    EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
    return result;
}

fs::path GhostscriptFile(const ScratchFolder& scratch) {
    // The prelude goes first because the page program calls concatstrings. It already brings the
    // "%!PS" line, so substr(4) cuts those four characters from the page program and the joined
    // file has a single header.
    const fs::path ps =
        scratch.Write("source.ps", std::string(kPrelude) + std::string(kPostScript).substr(4));
    const fs::path pdf = scratch / "gs.pdf";
    MustRun(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                      "-sOutputFile=" + pdf.string(), ps.string()});
    return pdf;
}

// The name also becomes part of the test's name, which googletest limits to letters, digits and
// underscores and wants unique within the suite.
struct Variant {
    const char* name;
    // Makes the input of the copy from the Ghostscript file.
    std::function<fs::path(const ScratchFolder&, const fs::path&)> make;
};

// Input and output are appended to args in that order, so this fits only tools whose command line
// ends with the two paths. The vector is taken by value and can grow without touching the
// caller's.
fs::path Through(const ScratchFolder& scratch, const fs::path& in, const char* name,
                 std::vector<std::string> args) {
    const fs::path out = scratch / name;
    args.push_back(in.string());
    args.push_back(out.string());
    ToolResult result = RunTool(scratch, args);
    // qpdf answers 3 when it only warned.
    EXPECT_TRUE(result.exitCode == 0 || (args[0] == "qpdf" && result.exitCode == 3))
        << args[0] << ": " << result.err;
    return out;
}

fs::path WithBytesAround(const ScratchFolder& scratch, const fs::path& in, const char* name,
                         size_t before, size_t after) {
    std::string bytes = ScratchFolder::Read(in);
    std::string framed(before, ' ');
    // With before at 0 the string is empty: before - 1 would wrap around and back() would have no
    // character to refer to. With 100 the frame is 99 times 'x' and a newline, so the PDF header
    // starts at offset 100, at the beginning of a line.
    if (before != 0) {
        // Not a header: a line of other bytes.
        framed.replace(0, before - 1, std::string(before - 1, 'x'));
        framed.back() = '\n';
    }
    framed += bytes;
    std::string tail = Core::Testing::PatternBytes(after, 7);
    // Replacing each 's' and '%' by 'x' breaks both markers and leaves the tail's length as it
    // was, so the real end marker stays the last one in the file.
    for (char& c : tail) {
        // No "startxref" or "%%EOF" may hide in the tail.
        c = c == 's' || c == '%' ? 'x' : c;
    }
    framed += tail;
    return scratch.Write(name, framed);
}

// The objects a file holds and the numbers its objects and trailer name, as mutool lists them
// (a line an object, stream data left out).
struct ObjectGraph {
    // Keys in both sets are "number generation", such as "12 0", so they can be looked up in each
    // other directly.
    std::set<std::string> defined;
    std::set<std::string> named;
};

// A line "7 0 obj <</Parent 2 0 R /Next 8 0 R>>" puts "7 0" into defined and "2 0" and "8 0" into
// named. A line that does not start with an object header, such as the trailer's, adds only names.
ObjectGraph GraphOf(const ScratchFolder& scratch, const fs::path& file) {
    const ToolResult shown = RunTool(scratch, {"mutool", "show", file.string(), "grep"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    ObjectGraph graph;
    static const std::regex definition(R"(^(\d+) (\d+) obj\b)");
    static const std::regex reference(R"((\d+) (\d+) R\b)");
    std::istringstream lines(shown.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, definition)) {
            graph.defined.insert(match[1].str() + " " + match[2].str());
            // From here the line is only the object's body. The key has to be stored before this,
            // because match holds iterators into line and the assignment invalidates them.
            line = match.suffix();
        }
        for (std::sregex_iterator at(line.begin(), line.end(), reference), end; at != end; ++at) {
            graph.named.insert((*at)[1].str() + " " + (*at)[2].str());
        }
    }
    return graph;
}

// Every object the copy names is in it, unless the source lacked it too.
void ExpectNothingLeftOut(const ScratchFolder& scratch, const fs::path& source,
                          const fs::path& copy) {
    const ObjectGraph before = GraphOf(scratch, source);
    const ObjectGraph after = GraphOf(scratch, copy);
    // A listing in which no object was recognised would leave the loop without names to check, and
    // the comparison would pass without having looked at anything.
    EXPECT_FALSE(after.defined.empty());
    for (const std::string& named : after.named) {
        // Fails only when the source defines the object and the copy does not; a reference that
        // already led nowhere in the source may stay so. The second half compares numbers across
        // the two files, so it tells something only about objects that keep their number in the
        // copy.
        EXPECT_TRUE(after.defined.contains(named) || !before.defined.contains(named))
            << named << " R is named in the copy but was left out";
    }
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Variant.
// Without it a failing case would print the parameter's raw bytes.
void PrintTo(const Variant& variant, std::ostream* out) {
    *out << variant.name;
}

class CopyOfOtherWriters : public ::testing::TestWithParam<Variant> {};

TEST_P(CopyOfOtherWriters, PassesQpdfCheckWithTheSameText) {
    ScratchFolder scratch;
    const fs::path source = GhostscriptFile(scratch);
    const fs::path input = GetParam().make(scratch, source);
    const fs::path copy = scratch / "copy.pdf";

    MustRun(scratch, {kPdfcore, "copy", input.string(), copy.string()});

    // Run without MustRun so that a failure shows both output streams. Unlike in Through, qpdf's
    // exit code 3 for warnings is a failure here.
    ToolResult check = RunTool(scratch, {"qpdf", "--check", copy.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos)
        << check.out;

    // The text is compared with that of the variant's input, not of the Ghostscript file, so a
    // difference brought in by the tool that made the variant does not count against the copy.
    ToolResult before = MustRun(scratch, {"pdftotext", "-q", input.string(), "-"});
    ToolResult after = MustRun(scratch, {"pdftotext", "-q", copy.string(), "-"});
    // Two empty texts would be equal and prove nothing.
    EXPECT_FALSE(before.out.empty());
    EXPECT_EQ(before.out, after.out);

    // The copy begins with our header and ends with the end marker, nothing after it.
    const std::string bytes = ScratchFolder::Read(copy);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // The header "%PDF-1.x" fills bytes 0 to 7, so the newline is at 8, followed by a comment of
    // four bytes above 127, which marks the file as binary for programs that guess its type.
    EXPECT_EQ(bytes.substr(8, 6), "\n%\xE2\xE3\xCF\xD3");
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "%%EOF");

    ExpectNothingLeftOut(scratch, input, copy);

    // We read our own copy back completely, and mupdf reads it without complaint.
    ToolResult objects = MustRun(scratch, {kPdfcore, "objects", copy.string()});
    EXPECT_NE(objects.out.find("failed: 0\n"), std::string::npos) << objects.out;
    // mutool can repair a damaged file and still exit with 0, reporting it only on the error
    // stream, hence the check that this stream is empty.
    ToolResult mupdf = MustRun(
        scratch, {"mutool", "clean", copy.string(), (scratch / "mupdf-check.pdf").string()});
    EXPECT_EQ(mupdf.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Writers, CopyOfOtherWriters,
    ::testing::Values(
        Variant{"ghostscript", [](const ScratchFolder&, const fs::path& in) { return in; }},
        Variant{"qpdf_object_streams",
                [](const ScratchFolder& s, const fs::path& in) {
                    // Packs objects into compressed streams, which calls for a cross-reference
                    // stream in place of the plain table.
                    return Through(s, in, "objstm.pdf", {"qpdf", "--object-streams=generate"});
                }},
        Variant{"qpdf_linearized",
                [](const ScratchFolder& s, const fs::path& in) {
                    // Linearizing moves the first page's objects to the front and splits the
                    // cross-reference data into two sections.
                    return Through(s, in, "linear.pdf", {"qpdf", "--linearize"});
                }},
        Variant{"qpdf_qdf",
                [](const ScratchFolder& s, const fs::path& in) {
                    return Through(s, in, "qdf.pdf", {"qpdf", "--qdf"});
                }},
        Variant{"pdftocairo",
                [](const ScratchFolder& s, const fs::path& in) {
                    const fs::path out = s / "cairo.pdf";
                    MustRun(s, {"pdftocairo", "-pdf", in.string(), out.string()});
                    return out;
                }},
        Variant{"mutool_clean",
                [](const ScratchFolder& s, const fs::path& in) {
                    return Through(s, in, "mupdf.pdf", {"mutool", "clean"});
                }},
        Variant{"bytes_before_header",
                [](const ScratchFolder& s, const fs::path& in) {
                    // All offsets stored in the file are now 100 less than the real positions
                    // counted from the first byte.
                    return WithBytesAround(s, in, "before.pdf", 100, 0);
                }},
        Variant{"bytes_after_eof",
                [](const ScratchFolder& s, const fs::path& in) {
                    // The end marker is now some 70000 bytes away from the end of the file, so a
                    // search of only the last few kilobytes would miss it.
                    return WithBytesAround(s, in, "after.pdf", 0, 70000);
                }}),
    [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

TEST(PdfcoreCopy, ReplacesItsInputInPlace) {
    ScratchFolder scratch;
    const fs::path source = GhostscriptFile(scratch);
    const fs::path work = scratch / "work.pdf";
    fs::copy_file(source, work);
    // Read before the copy runs, since the copy replaces the only file under this name.
    ToolResult before = MustRun(scratch, {"pdftotext", "-q", work.string(), "-"});
    MustRun(scratch, {kPdfcore, "copy", work.string(), work.string()});
    EXPECT_EQ(RunTool(scratch, {"qpdf", "--check", work.string()}).exitCode, 0);
    EXPECT_EQ(MustRun(scratch, {"pdftotext", "-q", work.string(), "-"}).out, before.out);
    // Nothing is left beside the target.
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(scratch.Path())) {
        // The leading dot keeps work.pdf itself out of the count; a name such as ".work.pdf.1"
        // would be counted.
        entries += entry.path().filename().string().starts_with(".work.pdf") ? 1 : 0;
    }
    EXPECT_EQ(entries, 0u);
}

}  // namespace
