// The ToUnicode CMaps that real producers write load through our reader and parse from the
// bytes qpdf decodes, and map the codes of the text shown to that text.

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/fonts/font_cmap.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Testing::ScratchFolder;

// The literal is split after \x9F because a hex escape takes in as many hex digits as follow, so
// an "e" right behind it would be read as part of the number. As UTF-8 this is 14 characters, for
// instance \xE2\x82\xAC is the single character U+20AC.
const char* kText =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xCE\x91\xCE\x92\xCE\x93 \xE2\x82\xAC";

// The units of every /ToUnicode CMap of the file, read through our reader; each must load.
std::set<char16_t> UnitsThroughOurReader(const fs::path& pdf, size_t& maps) {
    std::set<char16_t> units;
    PDFFile file;
    file.Load(pdf);
    // The highest object number is itself a candidate, so the loop runs up to and including it. It
    // starts at 1 because object 0 heads the free list in a PDF and holds no object.
    const uint32_t last = file.GetXrefTable()->GetMaxNumber();
    for (uint32_t number = 1; number <= last; ++number) {
        PDFObjectReference reference(number, 0);
        const auto* font = reference.As<PDFObjectDictionary>(file);
        // Fonts are recognised only by having a ToUnicode entry, so other dictionaries,
        // non-dictionaries and fonts without a map are passed over and not counted.
        if (font == nullptr || font->GetObject("ToUnicode") == nullptr)
            continue;
        PDFObject* stream = const_cast<PDFObject*>(font->GetObject("ToUnicode"))->Resolve(file);
        FontCMap cmap;
        // EXPECT is needed here, since gtest's ASSERT macros return without a value and would not
        // compile in a function that returns a set.
        EXPECT_TRUE(cmap.Load(*stream, file, false)) << pdf << " object " << number;
        ++maps;
        // The codes are dropped and the text is split into UTF-16 units: a code mapped to "fi"
        // adds f and i, and a surrogate pair adds its two halves separately.
        for (const auto& [code, text] : cmap.GetUnicodeMap())
            units.insert(text.begin(), text.end());
    }
    return units;
}

// The same CMaps from the bytes qpdf decodes; each must parse.
std::set<char16_t> UnitsThroughQpdf(const ScratchFolder& scratch, const fs::path& pdf,
                                    size_t& maps) {
    std::set<char16_t> units;
    // The QDF rewrite without object streams leaves dictionaries as plain text, which lets the
    // regex below find references in the raw file bytes.
    const fs::path qdf = scratch / (pdf.stem().string() + "-qdf.pdf");
    const auto made =
        RunTool(scratch, {"qpdf", "--qdf", "--object-streams=disable", pdf.string(), qdf.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const std::string text = ScratchFolder::Read(qdf);
    const std::regex entry("/ToUnicode ([0-9]+) 0 R");
    // A set, so a stream referenced from several places is parsed once. "/ToUnicode 12 0 R"
    // contributes "12".
    std::set<std::string> numbers;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
         it != std::sregex_iterator(); ++it) {
        numbers.insert((*it)[1]);
    }
    for (const std::string& number : numbers) {
        // The query goes to the rewritten file, not the source PDF, because qpdf renumbers objects
        // and the numbers were collected from the rewrite.
        const auto shown = RunTool(
            scratch, {"qpdf", "--show-object=" + number, "--filtered-stream-data", qdf.string()});
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        FontCMap cmap;
        MemoryInputBuffer input(shown.out);
        // Nothing is loaded into this file, so the map has to parse from the decoded bytes alone.
        PDFFile noFile;
        EXPECT_TRUE(cmap.Parse(input, noFile, false)) << pdf << " object " << number << "\n"
                                                      << shown.out;
        ++maps;
        for (const auto& [code, mapped] : cmap.GetUnicodeMap())
            units.insert(mapped.begin(), mapped.end());
    }
    return units;
}

// Runs both readings on one PDF and compares their results. The check against the shown text goes
// one way only: a map may hold more units than were shown.
void ExpectToUnicodeCovers(const ScratchFolder& scratch, const fs::path& pdf,
                           const std::u16string& shown) {
    ASSERT_TRUE(fs::exists(pdf)) << pdf;
    size_t ours = 0;
    size_t theirs = 0;
    const std::set<char16_t> viaReader = UnitsThroughOurReader(pdf, ours);
    const std::set<char16_t> viaQpdf = UnitsThroughQpdf(scratch, pdf, theirs);
    // Without this check, a PDF with no maps would give two zero counts and two equal empty sets.
    EXPECT_GT(ours, 0u) << pdf << " has no ToUnicode map";
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(viaReader, viaQpdf);
    for (char16_t unit : shown) {
        // Spaces are exempt, so a map without an entry for the space still passes.
        if (unit != u' ') {
            EXPECT_TRUE(viaReader.count(unit))
                << pdf << " lacks U+" << std::hex << static_cast<int>(unit);
        }
    }
}

// The PostScript copies the font dictionary except FID, which definefont supplies itself, then
// fills the encoding with .notdef and names only codes 65 to 69. The string ABCDE uses exactly
// those codes, so A is shown as afii10017 and must come back as U+0410, and D as fi, the single
// ligature character U+FB01.
TEST(CMapInterop, GhostscriptToUnicode) {
    ScratchFolder scratch;
    // A font re-encoded with glyph names outside the standard encodings makes Ghostscript
    // write a ToUnicode map.
    const fs::path ps =
        scratch.Write("custom.ps",
                      "%!PS\n/NimbusSans-Regular findfont dup length dict begin\n"
                      "{1 index /FID ne {def} {pop pop} ifelse} forall\n"
                      "/Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for\n"
                      "Encoding 65 /afii10017 put Encoding 66 /Euro put Encoding 67 /uni0416 put\n"
                      "Encoding 68 /fi put Encoding 69 /Aogonek put\n"
                      "currentdict end /Custom exch definefont 24 scalefont setfont\n"
                      "72 720 moveto (ABCDE) show showpage\n");
    const fs::path pdf = scratch / "gs.pdf";
    const auto result =
        RunTool(scratch, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                          "-sOutputFile=" + pdf.string(), ps.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectToUnicodeCovers(scratch, pdf, u"\u0410\u20AC\u0416\uFB01\u0104");
}

fs::path WriteCairoPdf(const ScratchFolder& scratch) {
    const fs::path pdf = scratch / "cairo.pdf";
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 400, 200);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_size(cr, 20);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_move_to(cr, 20, 50);
    cairo_show_text(cr, kText);
    // A second face makes cairo embed another font, so the same text is also mapped through a
    // separate subset.
    cairo_select_font_face(cr, "Nimbus Roman", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_move_to(cr, 20, 100);
    cairo_show_text(cr, kText);
    cairo_destroy(cr);
    // Finishing the surface writes out the rest of the document, so the PDF is complete before its
    // path is returned.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

TEST(CMapInterop, CairoToUnicode) {
    ScratchFolder scratch;
    const fs::path pdf = WriteCairoPdf(scratch);
    ExpectToUnicodeCovers(scratch, pdf, StringHelpers::FromUtf8(std::string(kText)));
}

// Ghostscript writes CMaps of its own when it rewrites another producer's composite fonts.
TEST(CMapInterop, GhostscriptRewrittenCairoToUnicode) {
    ScratchFolder scratch;
    const fs::path source = WriteCairoPdf(scratch);
    const fs::path pdf = scratch / "gs-rewritten.pdf";
    // The cairo PDF serves only as input here; the maps checked are those in Ghostscript's output.
    const auto result =
        RunTool(scratch, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                          "-sOutputFile=" + pdf.string(), source.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectToUnicodeCovers(scratch, pdf, StringHelpers::FromUtf8(std::string(kText)));
}

TEST(CMapInterop, LibreOfficeToUnicode) {
    ScratchFolder scratch;
    const fs::path text = scratch.Write("writer.txt", std::string(kText) + " fi\n");
    // A profile inside the scratch folder keeps the run apart from the user's own LibreOffice
    // settings and from an instance already open. The import filter names UTF-8 so that the
    // non-ASCII bytes are not read in another encoding.
    const auto result =
        RunTool(scratch, {"soffice", "--headless", "--norestore",
                          "-env:UserInstallation=file://" + (scratch / "profile").string(),
                          "--infilter=Text (encoded):UTF8,LF,,,", "--convert-to", "pdf", "--outdir",
                          scratch.Path().string(), text.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The converter names its output after the input, so writer.txt becomes writer.pdf. The added
    // f and i are expected as separate units, even where the font draws them as one ligature.
    ExpectToUnicodeCovers(scratch, scratch / "writer.pdf",
                          StringHelpers::FromUtf8(std::string(kText)) + u"fi");
}

}  // namespace
}  // namespace Core
