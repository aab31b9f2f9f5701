// Type 1 and TrueType fonts of files that Ghostscript, cairo and LibreOffice write load through
// the factory: standard faces that are not embedded take the built-in programs and widths,
// embedded subsets open with their own programs, names like installed faces take those, and
// every code shown finds the glyph whose advance the file's /Widths gives it, and draws.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/fonts/font_factory.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/glyph_record.h"
#include "engine/fonts/standard_fonts.h"
#include "engine/fonts/system_font_list.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/fonts/test_true_type_builder.h"
#include "engine/fonts/true_type_font_resource.h"
#include "engine/fonts/type1_font_resource.h"
#include "engine/page/content/recording_content_adaptor.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Testing::FileResourceContext;
using Testing::ScratchFolder;

// Two faces, each shown in one string, so the tests that use this page expect exactly two fonts.
// One test reads Ghostscript's file itself, the other a copy written by cairo.
constexpr const char* kStandardFacesPs =
    "%!PS\n"
    "/Helvetica findfont 24 scalefont setfont 72 700 moveto (Hello World) show\n"
    "/Times-Bold findfont 18 scalefont setfont 72 650 moveto (Quick brown fox) show\n"
    "showpage\n";

// The codes each font of a page shows.
class ShownCodes final : public Testing::RecordingContentAdaptor {
public:
    ShownCodes() : RecordingContentAdaptor(false) {}

    // The name selects the entry to which later strings are added. Strings of one font are joined
    // even when another font is used between them; the order across fonts is not kept.
    void SetFont(std::string_view name, double /*size*/) override { font_ = std::string(name); }
    void ShowText(PDFObjectString& text) override { codes[font_] += text.GetValue(); }
    void NextLineShowText(PDFObjectString& text) override { codes[font_] += text.GetValue(); }
    void SetSpacingNextLineShowText(double, double, PDFObjectString& text) override {
        codes[font_] += text.GetValue();
    }
    // Numbers in the array only move the text position, so they are passed over. The ClassOf test
    // is what makes the static_cast valid.
    void ShowTextArray(PDFObjectArray& array) override {
        for (size_t i = 0; i < array.GetCount(); ++i) {
            if (PDFObjectString::ClassOf(*array.Get(i)))
                codes[font_] += static_cast<PDFObjectString*>(array.Get(i))->GetValue();
        }
    }

    std::map<std::string, std::string> codes;

private:
    std::string font_;
};

// A loaded font of the first page with the codes it shows there.
struct PageFont {
    std::string resourceName;
    std::shared_ptr<FontResource> font;
    // Empty when the page lists the font but never shows anything in it.
    std::string codes;
};

class OpenedFile {
public:
    // The context is built from the file before the file is loaded. This works because file_ is
    // declared first and so already exists. The tests keep this object in a local declared ahead
    // of the fonts, so it is destroyed after them.
    explicit OpenedFile(const fs::path& pdf) : context_(file_) { file_.Load(pdf); }

    std::vector<PageFont> FirstPageFonts() {
        std::vector<PageFont> fonts;
        const uint32_t last = file_.GetXrefTable()->GetMaxNumber();
        // The page with the lowest object number is taken, not the first in the page tree. The
        // scan stops there, and a file without a page gives an empty list.
        for (uint32_t number = 1; number <= last; ++number) {
            PDFObjectReference reference(number, 0);
            auto* page = reference.As<PDFObjectDictionary>(file_);
            if (page == nullptr || !page->CheckType(file_, "Page", true))
                continue;
            auto* resources = page->GetObject("Resources")->As<PDFObjectDictionary>(file_);
            auto* table = resources->GetObject("Font")->As<PDFObjectDictionary>(file_);
            ShownCodes shown;
            PDFObject* contents = page->GetObject("Contents")->Resolve(file_);
            // Starts with the single-stream case and is refilled when /Contents is an array, which
            // cannot be decoded as a stream itself.
            std::vector<PDFObject*> streams{contents};
            if (auto* array = contents->As<PDFObjectArray>(file_)) {
                streams.clear();
                for (size_t i = 0; i < array->GetCount(); ++i)
                    streams.push_back(array->Get(i)->Resolve(file_));
            }
            for (PDFObject* stream : streams)
                Testing::ParseContent(stream->GetStream(file_)->GetDecodedData(file_), shown);
            // Runs after all the streams are parsed, since the codes are copied into each entry
            // here. The subscript creates an empty string for a font that showed nothing, where
            // at() would throw.
            for (const auto& [name, object] : table->GetEntries()) {
                auto font = CreateFontResource(&context_, freeType_, object.get());
                font->Load(object.get(), &context_);
                fonts.push_back({name, font, shown.codes[name]});
            }
            break;
        }
        return fonts;
    }

private:
    PDFFile file_;
    FileResourceContext context_;
    CFree_Type freeType_;
};

// The two simple font classes are tried one by one to reach their glyph source. A font of another
// class gives null, which callers have to check before they measure.
const FreeTypeFace* FaceOf(const FontResource& font) {
    if (const auto* type1 = dynamic_cast<const Type1FontResource*>(&font))
        return type1->GetGlyphSource().get();
    if (const auto* trueType = dynamic_cast<const TrueTypeFontResource*>(&font))
        return trueType->GetGlyphSource().get();
    return nullptr;
}

// Pixels a run of the codes paints at 24 units per em.
int PaintedPixels(FontResource& font, const std::string& codes) {
    Graphics::CairoImage image(400, 60, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    GlyphRun run;
    run.matrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 5, 45);
    run.fontSize = 24;
    // Simple fonts have one-byte codes, so each byte is looked up by itself. Widths are fractions
    // of an em: 0.5 at a size of 24 moves the next glyph 12 pixels on.
    for (char code : codes) {
        const std::string one(1, code);
        run.glyphs.push_back({font.GetGlyphIndex(one), font.GetWidth(one) * 24});
    }
    // The alpha of this black is what makes a painted pixel differ from zero. With the background
    // left at zero, counting non-zero pixels counts whatever the run covered, soft edges included.
    run.brush = surface.CreateBrush(0xFF000000u);
    font.DrawPhrase(surface, run);
    Graphics::LockedBits bits = image.LockBits(false);
    int painted = 0;
    for (uint32_t y = 0; y < image.GetHeight(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(bits.second + bits.first * y);
        for (uint32_t x = 0; x < image.GetWidth(); ++x)
            painted += row[x] != 0 ? 1 : 0;
    }
    image.UnlockBits();
    return painted;
}

// Every code shown finds a glyph with an outline whose advance is the code's width, and the
// run of them draws.
void ExpectShownGlyphsMatchTheirWidths(const PageFont& page) {
    SCOPED_TRACE(page.resourceName + " " + page.font->GetName().name);
    const FreeTypeFace* face = FaceOf(*page.font);
    ASSERT_NE(face, nullptr);
    // Without codes the loop below would check nothing, so a font that the page lists but never
    // shows is a failure here.
    ASSERT_FALSE(page.codes.empty());
    // Glyph 0 is the missing glyph. Advances and widths are compared in thousandths of an em, and
    // 1.5 leaves room for widths rounded to whole numbers. In the messages the cast to uint8_t
    // prints a code such as 0xE9 as 233, where a signed char would give -23.
    for (char code : page.codes) {
        const std::string one(1, code);
        const int32_t glyph = page.font->GetGlyphIndex(one);
        EXPECT_GT(glyph, 0) << "code " << int(static_cast<uint8_t>(code));
        EXPECT_NEAR(face->GlyphAdvance(static_cast<uint32_t>(glyph)),
                    page.font->GetWidth(one) * 1000.0f, 1.5f)
            << "code " << int(static_cast<uint8_t>(code));
        // Subsets number their codes as they like: the text tells the blank glyphs.
        if (page.font->UnicodeOf(one) != u' ')
            EXPECT_NE(face->GlyphOutline(static_cast<uint32_t>(glyph)), nullptr)
                << "code " << int(static_cast<uint8_t>(code)) << " glyph " << glyph;
    }
    EXPECT_GT(PaintedPixels(*page.font, page.codes), 50);
}

// The stem names both the source and the result, so it must be unique within one scratch folder.
// The exit code is checked with EXPECT because a fatal assertion cannot be used in a function that
// returns a value.
fs::path Ps2Pdf(const ScratchFolder& scratch, const std::string& stem, const char* ps) {
    const fs::path source = scratch.Write(stem + ".ps", ps);
    const fs::path pdf = scratch / (stem + ".pdf");
    const auto made = RunTool(scratch, {"ps2pdf", source.string(), pdf.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

fs::path CairoCopy(const ScratchFolder& scratch, const fs::path& pdf) {
    // The suffix keeps the copy beside its source without overwriting it: "standard.pdf" becomes
    // "standard-cairo.pdf".
    const fs::path copy = scratch / (pdf.stem().string() + "-cairo.pdf");
    const auto made = RunTool(scratch, {"pdftocairo", "-pdf", pdf.string(), copy.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return copy;
}

// Ghostscript leaves the standard faces out: the built-in programs and widths stand in.
TEST(OutlineFontInterop, GhostscriptStandardFacesWithoutPrograms) {
    ScratchFolder scratch;
    OpenedFile file(Ps2Pdf(scratch, "standard", kStandardFacesPs));
    const std::vector<PageFont> fonts = file.FirstPageFonts();
    ASSERT_EQ(fonts.size(), 2u);
    for (const PageFont& page : fonts) {
        auto* font = dynamic_cast<Type1FontResource*>(page.font.get());
        ASSERT_NE(font, nullptr);
        const std::string name = font->GetDescription()->fontName;
        SCOPED_TRACE(name);
        // Links the font back to the built-in table by name. The assertion must come first, as the
        // result is used as an index into the standard fonts right after.
        const int32_t standard = FindStandardFont(name);
        ASSERT_NE(standard, kNoStandardFont);
        // The file embeds nothing, yet the source counts as the font's own: its description holds
        // the built-in program, which the next line compares with that of the standard face.
        EXPECT_EQ(font->GetProgramSource(), kProgramSourceOwn);
        EXPECT_EQ(font->GetDescription()->program, StandardFont(standard).description.program);
        // Goes from code to glyph name through the encoding and from there to the built-in width.
        // Equality is exact up to float rounding, tighter than the 1.5 allowed against the
        // program's advances.
        for (char code : page.codes) {
            const std::string glyphName = font->GetEncoding()->encodingMap.at(code);
            EXPECT_FLOAT_EQ(font->GetWidth(std::string(1, code)) * 1000.0f,
                            *StandardFont(standard).FindWidth(glyphName))
                << glyphName;
        }
        ExpectShownGlyphsMatchTheirWidths(page);
    }
}

// cairo embeds the faces it drew them with as compact subsets under tagged names.
TEST(OutlineFontInterop, CairoCompactSubsets) {
    ScratchFolder scratch;
    OpenedFile file(CairoCopy(scratch, Ps2Pdf(scratch, "standard", kStandardFacesPs)));
    const std::vector<PageFont> fonts = file.FirstPageFonts();
    ASSERT_EQ(fonts.size(), 2u);
    for (const PageFont& page : fonts) {
        auto* font = dynamic_cast<Type1FontResource*>(page.font.get());
        ASSERT_NE(font, nullptr);
        const std::string tagged = font->GetDescription()->fontName;
        SCOPED_TRACE(tagged);
        // Six tag letters, a plus sign and at least one more character. This covers both the index
        // 6 and the substr(7) below: "ABCDEF+Sans" has its plus at 6 and leaves "Sans".
        ASSERT_GT(tagged.size(), 7u);
        EXPECT_EQ(tagged[6], '+');
        // Type1C is the compact form, so the font dictionary is still a Type 1 one while its
        // program is CFF data.
        EXPECT_EQ(font->GetDescription()->program.kind, kFontProgramType1C);
        EXPECT_EQ(font->GetProgramSource(), kProgramSourceOwn);
        // The name is the descriptor's family when it has one, else the untagged font name.
        const std::string& family = font->GetDescription()->family;
        EXPECT_EQ(font->GetName().name, family.empty() ? tagged.substr(7) : family);
        ExpectShownGlyphsMatchTheirWidths(page);
    }
}

// A font that names an installed URW face and embeds nothing draws with the installed file.
TEST(OutlineFontInterop, InstalledFaceOfTheFontName) {
    const SystemFontList& installed = SystemFonts();
    const auto entry = installed.FindByPostScriptName(kFamilyKindType1, "NimbusSans-Bold");
    // The test depends on a font of the machine it runs on, so without that font it is skipped and
    // not failed.
    if (entry == installed.end())
        GTEST_SKIP() << "URW Nimbus Sans Bold is not installed";
    ScratchFolder scratch;
    Testing::PdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    builder.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    builder.Object(3,
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Resources << /Font << "
                   "/F1 5 0 R >> >> /Contents 4 0 R >>");
    builder.Object(4, Testing::PdfBuilder::Stream("", "BT /F1 24 Tf 10 40 Td (Bold Sans) Tj ET"));
    // The array has 91 entries for the codes 32 to 122. "B" is code 66, entry 34 counted from 0,
    // with a width of 722. These numbers have to agree with the installed face, as the last check
    // compares them with its advances.
    builder.Object(5,
                   "<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Bold /FirstChar 32 "
                   "/LastChar 122 /Widths [278 333 474 556 556 889 722 238 333 333 389 584 278 "
                   "333 278 278 556 556 556 556 556 556 556 556 556 556 333 333 584 584 584 611 "
                   "975 722 722 722 722 667 611 778 722 278 556 722 611 833 722 778 667 778 722 "
                   "667 611 722 667 944 667 667 611 333 278 333 584 556 333 556 611 556 611 556 "
                   "333 611 611 278 278 556 278 889 611 611 611 611 389 556 333 611 556 778 556 "
                   "556 500] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>");
    // The descriptor has no font file entry, so nothing is embedded and the program has to come
    // from elsewhere.
    builder.Object(6,
                   "<< /Type /FontDescriptor /FontName /NimbusSans-Bold /Flags 32 /FontBBox [-173 "
                   "-307 1097 979] /ItalicAngle 0 /Ascent 729 /Descent -218 /CapHeight 729 "
                   "/StemV 140 >>");
    const int64_t xref = builder.Xref(builder.Objects(), "/Size 7 /Root 1 0 R");
    const fs::path pdf = scratch.Write("installed.pdf", builder.Finish(xref));
    // Other readers take the file as it is and find the same text.
    const auto checked = RunTool(scratch, {"qpdf", "--check", pdf.string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    const auto text = RunTool(scratch, {"pdftotext", pdf.string(), "-"});
    EXPECT_NE(text.out.find("Bold Sans"), std::string::npos);

    OpenedFile file(pdf);
    const std::vector<PageFont> fonts = file.FirstPageFonts();
    ASSERT_EQ(fonts.size(), 1u);
    auto* font = dynamic_cast<Type1FontResource*>(fonts[0].font.get());
    ASSERT_NE(font, nullptr);
    // Tells the installed file apart from an own or a standard program. The family and style
    // checks then show that the bold face of the right family was picked.
    EXPECT_EQ(font->GetProgramSource(), kProgramSourceInstalled);
    ASSERT_NE(font->GetGlyphSource(), nullptr);
    EXPECT_EQ(font->GetGlyphSource()->FamilyName(), "Nimbus Sans");
    EXPECT_EQ(font->GetStyle(), kStyleBold);
    ExpectShownGlyphsMatchTheirWidths(fonts[0]);
}

fs::path LibreOfficePdf(const ScratchFolder& scratch) {
    // An accented letter, a digit and braces join the plain letters, so the subset needs glyphs
    // beyond the ASCII alphabet. The space after \xA9 also ends the escape, which would otherwise
    // take in a following hex digit.
    const fs::path text = scratch.Write("writer.txt", "Hello LibreOffice caf\xC3\xA9 5 {x}\n");
    const auto result =
        RunTool(scratch, {"soffice", "--headless", "--norestore",
                          "-env:UserInstallation=file://" + (scratch / "profile").string(),
                          "--infilter=Text (encoded):UTF8,LF,,,", "--convert-to", "pdf", "--outdir",
                          scratch.Path().string(), text.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return scratch / "writer.pdf";
}

// LibreOffice's and cairo's TrueType subsets: the codes reach their glyphs through the
// programs' charmaps or glyph names.
TEST(OutlineFontInterop, TrueTypeSubsets) {
    ScratchFolder scratch;
    const fs::path writer = LibreOfficePdf(scratch);
    // The same text is checked twice, as LibreOffice wrote it and after pdftocairo has written its
    // fonts anew. Both files exist before the first pass starts, because the list is built before
    // the loop runs.
    for (const fs::path& pdf : {writer, CairoCopy(scratch, writer)}) {
        SCOPED_TRACE(pdf.filename().string());
        OpenedFile file(pdf);
        const std::vector<PageFont> fonts = file.FirstPageFonts();
        ASSERT_GE(fonts.size(), 1u);
        for (const PageFont& page : fonts) {
            // Every font on the page has to be a simple TrueType one; a composite or Type 1 font
            // fails the test instead of being skipped.
            auto* font = dynamic_cast<TrueTypeFontResource*>(page.font.get());
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->GetDescription()->program.kind, kFontProgramTrueType);
            EXPECT_EQ(font->GetProgramSource(), kProgramSourceOwn);
            EXPECT_EQ(font->GetGlyphSource()->FaceKind(), kFaceKindTrueType);
            EXPECT_EQ(font->GetName().kind, kFamilyKindTrueType);
            EXPECT_EQ(font->GetName().name.find('+'), std::string::npos);
            ExpectShownGlyphsMatchTheirWidths(page);
        }
    }
}

// Columns of a page picture (a binary PGM) that are dark in the given row.
int DarkColumns(const std::string& pgm, int row) {
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    // One white-space byte ends the header.
    const auto pixels = static_cast<size_t>(header.tellg()) + 1;
    EXPECT_EQ(magic, "P5");
    EXPECT_LT(row, height);
    int dark = 0;
    // Each pixel is one byte, so x columns into a row is row * width + x. Without the cast to
    // uint8_t, white (255) would be -1 where char is signed, and would count as dark.
    for (int x = 0; x < width; ++x)
        dark += static_cast<uint8_t>(pgm[pixels + static_cast<size_t>(row * width + x)]) < 128;
    return dark;
}

// A symbol font whose program maps its glyphs at 0xF041 and 0xF042 of a (3,0) charmap, shown
// with the codes 0x41 and 0x42: poppler draws the glyphs we choose, whose widths differ.
TEST(OutlineFontInterop, SymbolCharmapAsPopplerDrawsIt) {
    Testing::TrueTypeSpec spec;
    // The numbers are platform 3 and encoding 0, followed by pairs of character code and glyph
    // index.
    spec.charmaps = {{3, 0, {{0xF041, 2}, {0xF042, 3}}}};
    const std::string program = Testing::TrueTypeBuilder::Build(spec);
    ScratchFolder scratch;
    std::map<char, fs::path> pages;
    // One file per letter, so that each picture has a single glyph in it and its dark columns
    // belong to that glyph alone.
    for (char code : {'A', 'B'}) {
        Testing::PdfBuilder builder;
        builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        builder.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        builder.Object(3,
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Font "
                       "<< /F1 5 0 R >> >> /Contents 4 0 R >>");
        builder.Object(4, Testing::PdfBuilder::Stream(
                              "", std::string("BT /F1 100 Tf 10 10 Td (") + code + ") Tj ET"));
        // Code 65 is 250 wide and code 66 is 350. Since the widths differ, taking the wrong glyph
        // shows up in the width check as well as in the picture.
        builder.Object(5,
                       "<< /Type /Font /Subtype /TrueType /BaseFont /Sym /FirstChar 65 /LastChar "
                       "66 /Widths [250 350] /FontDescriptor 6 0 R >>");
        builder.Object(6,
                       "<< /Type /FontDescriptor /FontName /Sym /Flags 4 /FontBBox [-100 -250 1100 "
                       "900] /ItalicAngle 0 /Ascent 900 /Descent -250 /CapHeight 700 /StemV 80 "
                       "/FontFile2 7 0 R >>");
        // /Length1 is the size of the font program, taken from the built bytes so that it stays
        // right when the spec above changes.
        builder.Object(
            7, Testing::PdfBuilder::Stream("/Length1 " + std::to_string(program.size()), program));
        const int64_t xref = builder.Xref(builder.Objects(), "/Size 8 /Root 1 0 R");
        pages[code] = scratch.Write(std::string(1, code) + ".pdf", builder.Finish(xref));
        const auto checked = RunTool(scratch, {"qpdf", "--check", pages[code].string()});
        EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    }

    for (const auto& [code, pdf] : pages) {
        SCOPED_TRACE(std::string(1, code));
        OpenedFile file(pdf);
        const std::vector<PageFont> fonts = file.FirstPageFonts();
        ASSERT_EQ(fonts.size(), 1u);
        const int32_t glyph = fonts[0].font->GetGlyphIndex(std::string(1, code));
        // The codes are found 0xF000 higher in the charmap: "A" is 0x41, reaches 0xF041 and gives
        // glyph 2, and "B" gives glyph 3 in the same way.
        EXPECT_EQ(glyph, code == 'A' ? 2 : 3);
        ExpectShownGlyphsMatchTheirWidths(fonts[0]);

        // At 72 dpi the glyph's rectangle of 100 × glyph units is glyph × 10 pixels wide.
        const auto drawn = RunTool(scratch, {"pdftoppm", "-r", "72", "-gray", "-singlefile",
                                             pdf.string(), (scratch / "page").string()});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        // With -singlefile the picture's name has no page number. The second letter's picture
        // replaces the first, which has been read by then.
        const std::string pgm = ScratchFolder::Read(scratch / "page.pgm");
        // The baseline lies 10 units above the bottom of a 100-unit page, so row 100 - 10 - 35 =
        // 55 cuts the glyph 35 pixels above it. Glyph 2 should darken 20 columns and glyph 3
        // should darken 30, give or take one at the edges.
        EXPECT_NEAR(DarkColumns(pgm, 100 - 10 - 35), glyph * 10, 1);
    }
}

}  // namespace
}  // namespace Core
