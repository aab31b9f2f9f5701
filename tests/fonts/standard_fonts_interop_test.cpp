// The Type 1 programs of the standard faces, embedded in a page as /FontFile streams split at
// their PFB segments, are accepted by qpdf, poppler, MuPDF and Ghostscript, and the text shown with
// them extracts as the glyphs our widths and encodings name.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/standard_fonts.h"
#include "tests/support/pfb_segments.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ScratchFolder;

// Drops the fraction toward zero instead of rounding, so 562.7 is written as 562 and -217.9 as
// -217.
std::string Number(float value) {
    return std::to_string(static_cast<int>(value));
}

// A one-page file that shows `text` in the face at `index`, its program embedded with the
// lengths of its three parts, /Widths from our record through the program's own encoding.
std::string PageWithEmbeddedFace(int32_t index, const std::string& text) {
    const StandardFontMetrics& face = StandardFont(index);
    const FontDescription& d = face.description;
    const std::vector<FontTesting::PfbSegment> segments = FontTesting::ReadPfb(d.program.bytes);
    // ASSERT cannot be used in a function that returns a value, so the empty string below is what
    // tells the caller to stop.
    EXPECT_EQ(segments.size(), 4u);
    if (segments.size() != 4) {
        return {};
    }
    // Declared before the face, so it is destroyed after it.
    CFree_Type freeType;
    const auto program = freeType.OpenMemoryFace(d.program.bytes);
    // A program that does not open leaves this map empty, and every code then gets the missing
    // width.
    const std::map<uint8_t, std::string> encoding =
        program ? program->BuiltInEncoding() : std::map<uint8_t, std::string>{};

    std::string widths = "[";
    // Makes 224 widths, one for each code from /FirstChar 32 to /LastChar 255 of the font
    // dictionary. The counter is an int because a uint8_t would wrap to 0 after 255 and the loop
    // would not end.
    for (int code = 32; code <= 255; ++code) {
        const auto name = encoding.find(static_cast<uint8_t>(code));
        widths +=
            Number(name == encoding.end() ? d.missingWidth : face.WidthOrMissing(name->second)) +
            " ";
    }
    widths += "]";
    // The PFB segment headers stay out of the stream. /Length1, /Length2 and /Length3 below are
    // the sizes of these same bodies, so the order here must match theirs.
    const std::string fontFile = std::string(segments[0].body) + std::string(segments[1].body) +
                                 std::string(segments[2].body);
    // The text enters a PDF literal string unescaped, so it must hold no backslash or unbalanced
    // parenthesis.
    const std::string content = "BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET";
    const std::string baseFont = program ? FT_Get_Postscript_Name(program->GetFace()) : "";

    // The object at position i is written as object i + 1, so references such as 5 0 R depend on
    // this order. The font has no /Encoding, which leaves readers with the one built into the
    // program, the same one the widths were looked up through. /Flags adds 2 for serif, 4 for
    // symbolic or else 32, and 64 for italic: a serif, italic, non-symbolic face gets 98.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont +
            " /FirstChar 32 /LastChar 255 /Widths " + widths + " /FontDescriptor 6 0 R >>",
        "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags " +
            std::to_string((d.serif ? 2 : 0) + (d.symbolic ? 4 : 32) + (d.italic ? 64 : 0)) +
            " /FontBBox [" + Number(d.fontBox.left) + " " + Number(d.fontBox.bottom) + " " +
            Number(d.fontBox.right) + " " + Number(d.fontBox.top) + "] /ItalicAngle 0 /Ascent " +
            Number(d.ascent) + " /Descent " + Number(d.descent) +
            " /CapHeight 700 /StemV 80 /FontFile 7 0 R >>",
        "<< /Length " + std::to_string(fontFile.size()) + " /Length1 " +
            std::to_string(segments[0].body.size()) + " /Length2 " +
            std::to_string(segments[1].body.size()) + " /Length3 " +
            std::to_string(segments[2].body.size()) + " >>\nstream\n" + fontFile + "\nendstream",
    };
    std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so the offset points at its "N 0 obj" line.
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = file.size();
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        // A cross-reference entry is exactly 20 bytes, so the offset is padded to ten digits. The
        // first object follows 15 bytes of header and gets 0000000015.
        std::string entry = std::to_string(offset);
        file += std::string(10 - entry.size(), '0') + entry + " 00000 n \n";
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

// `shown` holds character codes and `extracted` the text they stand for. They differ for the
// symbol face, where the codes abg come out as three Greek letters of two bytes each.
struct FaceCase {
    int32_t index;
    std::string shown;
    std::string extracted;  // UTF-8; empty: not compared
};

// Tool results use EXPECT, so one tool's failure does not hide what the others say of the same
// face.
TEST(StandardFontsInterop, EmbeddedProgramsAreReadByQpdfPopplerMuPdfAndGhostscript) {
    const FaceCase cases[] = {
        {kTimesRoman, "Hello", "Hello"},
        {kTimesBold, "Hello", "Hello"},
        {kTimesItalic, "Hello", "Hello"},
        {kTimesBoldItalic, "Hello", "Hello"},
        {kHelvetica, "Hello", "Hello"},
        {kHelveticaBold, "Hello", "Hello"},
        {kHelveticaOblique, "Hello", "Hello"},
        {kHelveticaBoldOblique, "Hello", "Hello"},
        {kCourier, "Hello", "Hello"},
        {kCourierBold, "Hello", "Hello"},
        {kCourierOblique, "Hello", "Hello"},
        {kCourierBoldOblique, "Hello", "Hello"},
        {kSymbol, "abg", "\xCE\xB1\xCE\xB2\xCE\xB3"},
        {kZapfDingbats, "3", ""},
    };
    ScratchFolder scratch;
    for (const FaceCase& c : cases) {
        const std::string& name = StandardFont(c.index).description.fontName;
        SCOPED_TRACE(name);
        const std::string bytes = PageWithEmbeddedFace(c.index, c.shown);
        ASSERT_FALSE(bytes.empty());
        const auto pdf = scratch.Write(name + ".pdf", bytes);

        const auto check = RunTool(scratch, {"qpdf", "--check", pdf.string()});
        // qpdf exits with 3 when it only has warnings, so 0 rules those out too.
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

        const auto fonts = RunTool(scratch, {"pdffonts", pdf.string()});
        EXPECT_EQ(fonts.exitCode, 0) << fonts.err;
        // The spaces after the 1 keep "Type 1C" from matching.
        EXPECT_NE(fonts.out.find("Type 1       "), std::string::npos) << fonts.out;
        EXPECT_NE(fonts.out.find(" yes "), std::string::npos) << fonts.out;

        const auto text = RunTool(scratch, {"pdftotext", "-q", pdf.string(), "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        if (!c.extracted.empty()) {
            EXPECT_NE(text.out.find(c.extracted), std::string::npos) << text.out;
        }

        // MuPDF opens the program with FreeType and says so when it cannot.
        const auto draw = RunTool(scratch, {"mutool", "draw", "-r", "36", "-o",
                                            (scratch / (name + ".png")).string(), pdf.string()});
        EXPECT_EQ(draw.exitCode, 0) << draw.err;
        EXPECT_EQ(draw.err.find("error"), std::string::npos) << draw.err;

        // Ghostscript runs the program with its own interpreter.
        const auto render = RunTool(scratch, {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                              "-sDEVICE=bbox", pdf.string()});
        EXPECT_EQ(render.exitCode, 0) << render.err;
        // Matches both "Error" and "error".
        EXPECT_EQ(render.err.find("rror"), std::string::npos) << render.err;
        // The bbox device writes its result to the error stream, not to standard output.
        EXPECT_NE(render.err.find("%%BoundingBox:"), std::string::npos) << render.err;
        // An all-zero box means that nothing was painted, as when the glyphs come out blank.
        EXPECT_EQ(render.err.find("%%BoundingBox: 0 0 0 0"), std::string::npos) << render.err;
    }
}

}  // namespace
}  // namespace Core
