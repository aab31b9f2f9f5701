// A single-line text field filled by pdfcore keeps the size its default appearance names when
// its letters fit the box, however tall the font's bounding box is: poppler draws the filled
// value as tall as the same words shown at that size in the page's own text. A value too tall
// for its box still shrinks to fit it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;

// A page of two empty fields 14.2 high in Arial (a descriptor whose bounding box reaches far
// beyond its letters, as the writers of forms give it), one at 11 points and one at 30, and
// the words "Main St" at 11 points in the page's own text, all in the same font.
constexpr const char* kFormScript = R"(import sys
objs = {}
text = "BT /Arial 11 Tf 100 500 Td (Main St) Tj ET"
objs[1] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [10 0 R 11 0 R] /DR << /Font << /Arial 20 0 R >> >> /DA (/Arial 0 Tf 0 g) >> >>"
objs[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
objs[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /Arial 20 0 R >> >> /Annots [10 0 R 11 0 R] >>"
objs[4] = "<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text)
objs[10] = "<< /FT /Tx /T (street) /Type /Annot /Subtype /Widget /Rect [100 700 300 714.2] /F 4 /P 3 0 R /DA (/Arial 11 Tf 0 g) /MK << /BC [0 0 0] >> /BS << /W 1 >> >>"
objs[11] = "<< /FT /Tx /T (large) /Type /Annot /Subtype /Widget /Rect [100 600 300 614.2] /F 4 /P 3 0 R /DA (/Arial 30 Tf 0 g) /MK << /BC [0 0 0] >> /BS << /W 1 >> >>"
# Arial's widths are Helvetica's: those of its metric twin in the URW fonts, 556 without them.
widths = dict((c, 556) for c in range(32, 127))
try:
    for line in open("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm"):
        if line.startswith("C "):
            fields = [f.strip() for f in line.split(";")]
            code = int(fields[0].split()[1])
            if 32 <= code <= 126:
                widths[code] = int(fields[1].split()[1])
except OSError:
    pass
objs[20] = "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 126 /Widths [%s] /FontDescriptor 21 0 R >>" % " ".join(str(widths[c]) for c in range(32, 127))
objs[21] = "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [-665 -325 2000 1006] /ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 >>"
out = "%PDF-1.7\n"
offsets = {}
for n in sorted(objs):
    offsets[n] = len(out)
    out += "%d 0 obj\n%s\nendobj\n" % (n, objs[n])
xref = len(out)
top = max(objs) + 1
out += "xref\n0 %d\n0000000000 65535 f \n" % top
for n in range(1, top):
    out += ("%010d 00000 n \n" % offsets[n]) if n in offsets else "0000000000 65535 f \n"
out += "trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (top, xref)
open(sys.argv[1], "w").write(out)
)";

// The ink inside a PDF box, drawn at 144 dpi: the first and last rows and columns that hold a
// dark pixel, a margin in from the box's edges (its frame).
struct InkRows {
    int top = -1;
    int bottom = -1;
    int left = 1 << 30;
    int right = -1;
    int Height() const { return top < 0 ? 0 : bottom - top + 1; }
    int Width() const { return right < 0 ? 0 : right - left + 1; }
};

InkRows RowsOfInk(const PageScreenshot::Picture& page, double x0, double y0, double x1, double y1) {
    constexpr int kMargin = 4;
    InkRows rows;
    for (int y = static_cast<int>((792 - y1) * 2) + kMargin;
         y < static_cast<int>((792 - y0) * 2) - kMargin; ++y) {
        for (int x = static_cast<int>(x0 * 2) + kMargin; x < static_cast<int>(x1 * 2) - kMargin;
             ++x) {
            const uint32_t pixel = page.At(x, y);
            if ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) < 300) {
                rows.top = rows.top < 0 ? y : rows.top;
                rows.bottom = y;
                rows.left = std::min(rows.left, x);
                rows.right = std::max(rows.right, x);
            }
        }
    }
    return rows;
}

TEST(TextFieldSize, AValueThatFitsKeepsItsSizeAndOneTooTallShrinksIntoTheBox) {
    Core::Testing::ScratchFolder scratch;
    const fs::path form = scratch / "form.pdf";
    ASSERT_EQ(RunTool(scratch, {"/usr/bin/python3", scratch.Write("form.py", kFormScript).string(),
                                form.string()})
                  .exitCode,
              0);
    const fs::path filled = scratch / "filled.pdf";
    const CodecInterop::ToolResult fill =
        RunTool(scratch, {std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore", "fill",
                          form.string(), filled.string(), "street=Main St", "large=Main St"});
    ASSERT_EQ(fill.exitCode, 0) << fill.err;
    EXPECT_EQ(RunTool(scratch, {"qpdf", "--check", filled.string()}).exitCode, 0);

    const PageScreenshot::Picture page =
        PageScreenshot::RenderPageAtResolution(scratch, filled, 1, 144);
    ASSERT_EQ(page.height, 792 * 2);
    // The page's own "Main St" at 11 points: the letters' height as poppler draws them.
    const InkRows reference = RowsOfInk(page, 96, 490, 300, 515);
    ASSERT_GT(reference.Height(), 12);
    const InkRows street = RowsOfInk(page, 100, 700, 300, 714.2);
    EXPECT_NEAR(street.Height(), reference.Height(), 1) << "drawn smaller than 11 points";
    EXPECT_NEAR(street.Width(), reference.Width(), 2);
    // 30 points do not fit 14.2 (capitals of 21 points): the letters are shrunk into the box's
    // 10.2 points inside its border, give or take a row of smoothing, and stay readable.
    const InkRows large = RowsOfInk(page, 100, 600, 300, 614.2);
    EXPECT_GT(large.Height(), reference.Height());
    EXPECT_LE(large.Height(), static_cast<int>(10.2 * 2) + 1);
}

}  // namespace
