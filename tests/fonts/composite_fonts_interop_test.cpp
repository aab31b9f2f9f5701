// Composite and Type 3 fonts of files that cairo, LibreOffice, mutool and Ghostscript write load
// through the factory: the codes shown decode to the text pdftotext gives, measure with the
// advances of the glyphs they find, and draw; Type 3 glyph procedures are replayed in order.

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/fonts/font_cmap.h"
#include "engine/fonts/font_factory.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/glyph_record.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/fonts/type0_font_resource.h"
#include "engine/fonts/type3_font_resource.h"
#include "engine/page/content/recording_content_adaptor.h"
#include "engine/page/resources/page_resources.h"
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

// The strings shown on a page, in order, with the resource name of their font.
class ShownStrings final : public Testing::RecordingContentAdaptor {
public:
    ShownStrings() : RecordingContentAdaptor(false) {}

    // The size is dropped because glyphs are measured later at sizes the tests choose. The name
    // stays current until the next call, so each string that follows is filed under it.
    void SetFont(std::string_view name, double /*size*/) override { font_ = std::string(name); }
    void ShowText(PDFObjectString& text) override { Add(text); }
    void NextLineShowText(PDFObjectString& text) override { Add(text); }
    void SetSpacingNextLineShowText(double, double, PDFObjectString& text) override { Add(text); }
    // The array mixes strings with position numbers. The ClassOf test skips the numbers and makes
    // the static_cast valid. An array such as [(He) -20 (llo)] adds two entries, "He" and "llo",
    // both under the current font.
    void ShowTextArray(PDFObjectArray& array) override {
        for (size_t i = 0; i < array.GetCount(); ++i) {
            if (PDFObjectString::ClassOf(*array.Get(i)))
                Add(*static_cast<PDFObjectString*>(array.Get(i)));
        }
    }

    // Pairs of resource name and raw string bytes. The bytes are character codes and not text: in
    // a font with two-byte codes, one character takes two of them.
    std::vector<std::pair<std::string, std::string>> shown;

private:
    void Add(PDFObjectString& text) { shown.emplace_back(font_, text.GetValue()); }
    std::string font_;
};

// Turns UTF-16 into UTF-8 so that glyph text can be compared with pdftotext's output and with byte
// literals. Empty input gives an empty string.
std::string ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            // Joins a surrogate pair and steps over its second half. For D83D DE00, 0x3D << 10 is
            // 0xF400, and adding 0x10000 and 0x200 gives U+1F600. The bound on i + 1 keeps a high
            // surrogate at the end of the text from reading past it; it then takes the three-byte
            // branch.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Shifts bind tighter than the bitwise or. U+03B1 gives 0xC0 | 0x0E and 0x80 | 0x31,
            // the bytes CE B1 with which kText starts its Greek part.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+4E2D gives E4 from the top four bits, then B8 and AD from the two groups of six
            // below, the first three bytes the mutool test expects.
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Only joined surrogate pairs get here. U+1F600 becomes F0 9F 98 80.
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Lets texts be compared when the two sides lay out lines and words differently: pdftotext adds
// line ends and a form feed after a page. The dropped bytes are all ASCII, so no multi-byte UTF-8
// character is cut.
std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\f' && c != '\r' && c != '\t')
            out += c;
    }
    return out;
}

// The first page of a file: its fonts by resource name, loaded, and the strings it shows.
class FirstPage {
public:
    // Does all the work at construction: finds the page, records its strings, then creates and
    // loads its fonts. When no object is a page, both public members stay empty, so the tests need
    // their own check that there was something to look at.
    explicit FirstPage(const fs::path& pdf) : context_(file_) {
        file_.Load(pdf);
        const uint32_t last = file_.GetXrefTable()->GetMaxNumber();
        // Walks the object numbers upwards instead of the page tree, so the page with the lowest
        // number is taken, whatever its place in the tree. Numbers that hold no dictionary give
        // null and are passed over.
        for (uint32_t number = 1; number <= last; ++number) {
            PDFObjectReference reference(number, 0);
            auto* page = reference.As<PDFObjectDictionary>(file_);
            if (page == nullptr || !page->CheckType(file_, "Page", true))
                continue;
            // The page must carry its own /Resources with a /Font table; neither lookup goes up to
            // a parent node of the page tree.
            auto* resources = page->GetObject("Resources")->As<PDFObjectDictionary>(file_);
            auto* table = resources->GetObject("Font")->As<PDFObjectDictionary>(file_);
            PDFObject* contents = page->GetObject("Contents")->Resolve(file_);
            // /Contents may be one stream or an array of them. The list starts with the resolved
            // object itself and is cleared when that turns out to be an array, since the array is
            // not a stream to decode.
            std::vector<PDFObject*> streams{contents};
            if (auto* array = contents->As<PDFObjectArray>(file_)) {
                streams.clear();
                for (size_t i = 0; i < array->GetCount(); ++i)
                    streams.push_back(array->Get(i)->Resolve(file_));
            }
            // One recorder takes all the streams in order, so a font set in one stream still holds
            // for strings shown in the next, as PDF treats the parts as one content.
            ShownStrings strings;
            for (PDFObject* stream : streams)
                Testing::ParseContent(stream->GetStream(file_)->GetDecodedData(file_), strings);
            shown = std::move(strings.shown);
            // Loads every entry of the font table, shown or not. The object is handed over as it
            // stands in the table, so it may be a reference or a direct dictionary.
            for (const auto& [name, object] : table->GetEntries()) {
                auto font = CreateFontResource(&context_, freeType_, object.get());
                font->Load(object.get(), &context_);
                fonts.emplace(name, font);
            }
            break;
        }
    }

    // The codes of every string shown in the font of the resource name, joined.
    std::string CodesShownIn(const std::string& font) const {
        // Joining keeps two-byte codes aligned as long as every shown string holds whole codes. A
        // font the page never uses gives an empty string.
        std::string codes;
        for (const auto& [name, text] : shown) {
            if (name == font)
                codes += text;
        }
        return codes;
    }

    // The text of every shown string through its font's glyph records.
    std::string Text() {
        // UTF-16 is gathered over all strings and converted once at the end. Each string gets a
        // fresh matrix, because only the text of the records is used here and positions need not
        // carry on. A string whose font name is not in the table makes at() throw.
        std::u16string text;
        for (const auto& [name, codes] : shown) {
            Math::Matrix matrix;
            for (const GlyphRecord& record :
                 fonts.at(name)->SplitIntoGlyphs(codes, GlyphSpacing{0, 0, 100, 12}, matrix))
                text += record.unicode;
        }
        return ToUtf8(text);
    }

    std::map<std::string, std::shared_ptr<FontResource>> fonts;
    std::vector<std::pair<std::string, std::string>> shown;

private:
    // Declared before context_, which is built from it: members are initialised in declaration
    // order, whatever the initialiser list says. Loading follows in the constructor body.
    PDFFile file_;
    FileResourceContext context_;
    CFree_Type freeType_;
};

std::string PdfToText(const ScratchFolder& scratch, const fs::path& pdf) {
    const auto text = RunTool(scratch, {"pdftotext", pdf.string(), "-"});
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
    // in a function that returns a string. The "-" above sends the text to standard output, where
    // RunTool picks it up.
    EXPECT_EQ(text.exitCode, 0) << text.err;
    return text.out;
}

// Pixels a run of the records paints at 24 units per em.
int PaintedPixels(FontResource& font, const std::vector<GlyphRecord>& records) {
    Graphics::CairoImage image(600, 60, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    GlyphRun run;
    // Flips the y axis and puts the origin at (5, 45), so a point 10 units above the baseline
    // lands on row 35. That leaves 15 rows below the baseline for descenders.
    run.matrix = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 5, 45);
    run.fontSize = 24;
    // The records were split with 12 as the last spacing value while the run is drawn at 24, so
    // each advance is doubled. A caller that splits at another size would get glyphs set too wide
    // or too narrow.
    for (const GlyphRecord& record : records)
        run.glyphs.push_back({record.glyphIndex, record.advance * 2});
    // Opaque black has a non-zero alpha, so a painted pixel differs from an untouched zero pixel
    // although its colour bits are all zero. Partly covered edge pixels count as well.
    run.brush = surface.CreateBrush(0xFF000000u);
    font.DrawPhrase(surface, run);
    // The pair holds the bytes per row first and the address of the pixels second, which is why
    // rows are found by stride and not by width.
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

// Each code of a composite font with an embedded program finds a glyph whose advance is the
// code's /W width, and the codes paint.
template <class Descendant>
void ExpectCompositeMatchesItsProgram(Type0FontResource<Descendant>& font, const std::string& codes,
                                      int32_t nameKind) {
    SCOPED_TRACE(font.GetName().name);
    const FreeTypeFace* face = font.GetDescendant().GetGlyphSource().get();
    // A fatal failure leaves only this function. The caller's loop goes on with the next font.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(font.GetProgramSource(), kProgramSourceOwn);
    EXPECT_EQ(font.GetName().kind, nameKind);
    // A subset tag such as the "ABCDEF+" of "ABCDEF+Sans" must be gone from the name.
    EXPECT_EQ(font.GetName().name.find('+'), std::string::npos);
    Math::Matrix matrix;
    const auto records = font.SplitIntoGlyphs(codes, GlyphSpacing{0, 0, 100, 12}, matrix);
    // A font that stands in the table but shows nothing on the page yields no records and fails
    // here, so callers pass only fonts the page uses.
    ASSERT_FALSE(records.empty());
    // Index 0 is the missing glyph, so a code must find more than that. Both widths are then
    // compared in thousandths of an em: an advance of 1255 in a 2048-unit em is 612.8, which a
    // file may round to 613, and the tolerance of 1.5 takes in such rounding.
    for (const GlyphRecord& record : records) {
        EXPECT_GT(record.glyphIndex, 0);
        EXPECT_NEAR(face->GlyphAdvance(static_cast<uint32_t>(record.glyphIndex)),
                    font.GetWidth(record.codes) * 1000.0f, 1.5f)
            << "glyph " << record.glyphIndex;
    }
    EXPECT_GT(PaintedPixels(font, records), 50);
}

void ExpectTrueTypeCompositeMatchesItsProgram(Type0FontResource<Type2CIDFontResource>& font,
                                              const std::string& codes) {
    ExpectCompositeMatchesItsProgram(font, codes, kFamilyKindTrueType);
}

// Latin, Greek and Cyrillic in one string, more than one Latin single-byte encoding covers. It is
// UTF-8, the form cairo_show_text takes, written as escapes so that it does not depend on the
// source file's encoding.
constexpr const char* kText =
    "Hello \xCE\xB1\xCE\xB2\xCE\xB3 \xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C";

fs::path CairoPdf(const ScratchFolder& scratch, const char* family) {
    const fs::path pdf = scratch / (std::string(family) + ".pdf");
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.string().c_str(), 400, 200);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 20);
    cairo_move_to(cr, 20, 100);
    cairo_show_text(cr, kText);
    cairo_destroy(cr);
    // Finishing the surface writes out the rest of the PDF, so it must come before the path is
    // returned to a caller that opens the file at once.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

// cairo writes a font's subset as an Identity-H composite font with /W and ToUnicode: a
// CIDFontType2 for TrueType outlines, a CIDFontType0 over a CID-keyed CFF program for CFF ones.
template <class Descendant>
void ExpectCairoCompositesMatchTheirPrograms(const char* family, int32_t nameKind) {
    ScratchFolder scratch;
    const fs::path pdf = CairoPdf(scratch, family);
    FirstPage page(pdf);
    int composites = 0;
    // Fonts of another class are skipped here, but their strings still take part in the text
    // comparisons below. The count shows afterwards that at least one composite was examined, so
    // the test cannot pass on an empty loop.
    for (const auto& [name, font] : page.fonts) {
        auto* type0 = dynamic_cast<Type0FontResource<Descendant>*>(font.get());
        if (type0 == nullptr)
            continue;
        ++composites;
        EXPECT_TRUE(type0->GetEncodingCMap().IsIdentity());
        EXPECT_NE(type0->GetToUnicode(), nullptr);
        ExpectCompositeMatchesItsProgram(*type0, page.CodesShownIn(name), nameKind);
    }
    EXPECT_GE(composites, 1);
    EXPECT_EQ(WithoutSpaces(page.Text()), WithoutSpaces(PdfToText(scratch, pdf)));
    EXPECT_EQ(WithoutSpaces(page.Text()), WithoutSpaces(kText));
}

TEST(CompositeFontInterop, CairoIdentityTrueTypeSubsets) {
    ExpectCairoCompositesMatchTheirPrograms<Type2CIDFontResource>("DejaVu Sans",
                                                                  kFamilyKindTrueType);
}

TEST(CompositeFontInterop, CairoIdentityCffSubsets) {
    ExpectCairoCompositesMatchTheirPrograms<Type0CIDFontResource>("Nimbus Sans", kFamilyKindType1);
}

TEST(CompositeFontInterop, LibreOfficeText) {
    ScratchFolder scratch;
    const fs::path text = scratch.Write("writer.txt", std::string(kText) + "\n");
    // The user profile lies in the scratch folder, so the run neither reads nor changes the
    // profile of whoever runs the tests. The input filter names UTF-8, without which the Greek and
    // Cyrillic bytes could be read in another encoding.
    const auto result =
        RunTool(scratch, {"soffice", "--headless", "--norestore",
                          "-env:UserInstallation=file://" + (scratch / "profile").string(),
                          "--infilter=Text (encoded):UTF8,LF,,,", "--convert-to", "pdf", "--outdir",
                          scratch.Path().string(), text.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const fs::path pdf = scratch / "writer.pdf";
    FirstPage page(pdf);
    ASSERT_FALSE(page.fonts.empty());
    // Only TrueType composites are measured. No minimum is asked for, so if every font were a
    // simple one, the text comparison below would be the whole test.
    for (const auto& [name, font] : page.fonts) {
        auto* type0 = dynamic_cast<Type0FontResource<Type2CIDFontResource>*>(font.get());
        if (type0 == nullptr)
            continue;
        ExpectTrueTypeCompositeMatchesItsProgram(*type0, page.CodesShownIn(name));
    }
    EXPECT_EQ(WithoutSpaces(page.Text()), WithoutSpaces(PdfToText(scratch, pdf)));
}

// mutool's CJK font names the collection and leaves the program out: no ToUnicode, the text
// comes from the collection's UCS2 CMap, and a standard substitute draws.
TEST(CompositeFontInterop, MutoolCjkFontThroughTheUcs2CMap) {
    // The predefined CMaps the build gathers into the build folder.
    FontCMap::SetCMapDirectory(fs::path(VORLA_BINARY_DIR) / "CMap");
    ScratchFolder scratch;
    // The hex string holds two UTF-16 codes, 4E2D and 6587. They are shown unchanged, and the
    // checks below expect the same two characters back as UTF-8.
    const fs::path content = scratch.Write(
        "page.txt", "%%CJKFont Song zh-Hans H serif\nBT /Song 24 Tf 72 700 Td <4E2D6587> Tj ET\n");
    const fs::path pdf = scratch / "cjk.pdf";
    const auto made = RunTool(scratch, {"mutool", "create", "-o", pdf.string(), content.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    FirstPage page(pdf);
    ASSERT_EQ(page.fonts.size(), 1u);
    auto* font =
        dynamic_cast<Type0FontResource<Type0CIDFontResource>*>(page.fonts.begin()->second.get());
    ASSERT_NE(font, nullptr);
    // With no ToUnicode map the text has to come by another way, which is what gives the check of
    // page.Text() its meaning.
    EXPECT_EQ(font->GetToUnicode(), nullptr);
    EXPECT_EQ(font->GetEncodingCMap().GetName(), "UniGB-UTF16-H");
    ASSERT_NE(font->GetUcs2CMap(), nullptr);
    EXPECT_EQ(font->GetOrdering(), "GB1");
    EXPECT_EQ(font->GetProgramSource(), kProgramSourceStandard);
    EXPECT_EQ(page.Text(), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(WithoutSpaces(page.Text()), WithoutSpaces(PdfToText(scratch, pdf)));
    // CIDs of the collection, not the Unicode values, address the glyphs.
    EXPECT_NE(font->GetGlyphIndex(std::string("\x4E\x2D", 2)), 0x4E2D);
    // The directory is set by a static call and would otherwise stay in force for tests that run
    // later in the same process.
    FontCMap::SetCMapDirectory({});
}

// Ghostscript's Type 3 font: the procedures parse once, in name order, and a shown string
// replays them glyph by glyph.
struct RecordingGlyphs final : Type3ContentLoader {
    struct Glyph final : Type3GlyphContent {
        // A plain pointer, so the loader must outlive the glyphs it made. The test holds the
        // loader in a shared_ptr of its own until the end.
        RecordingGlyphs* owner = nullptr;
        std::vector<std::string> calls;
        // Paints nothing. It appends the calls noted at load time to the owner's list, which turns
        // the order of drawing into something the test can compare.
        void Draw(Graphics::Surface& /*surface*/, std::atomic<bool>* /*incomplete*/) override {
            owner->drawn.push_back(calls);
        }
    };
    // Must be set before the font loads glyphs, since LoadGlyph resolves the procedure's stream
    // through it.
    PDFFile* file = nullptr;
    std::vector<std::vector<std::string>> drawn;

    // Null is enough here: the procedures of this test only build and fill paths and name no
    // resources.
    std::shared_ptr<PageResources> MakeResources(const PDFObjectDictionary& /*resources*/,
                                                 ResourceContext* /*context*/) override {
        return nullptr;
    }
    // Parses the procedure once and keeps its calls as strings. Later draws replay that list and
    // do not parse again.
    std::shared_ptr<Type3GlyphContent> LoadGlyph(PDFObject& procedure,
                                                 PageResources& /*resources*/) override {
        Testing::RecordingContentAdaptor recorder;
        Testing::ParseContent(procedure.Resolve(*file)->GetStream(*file)->GetDecodedData(*file),
                              recorder);
        auto glyph = std::make_shared<Glyph>();
        glyph->owner = this;
        glyph->calls = recorder.Calls();
        return glyph;
    }
};

TEST(CompositeFontInterop, GhostscriptType3Procedures) {
    ScratchFolder scratch;
    // Code 65 selects the square and code 66 the triangle; the other codes stay at .notdef. Each
    // glyph is 1000 units wide under a matrix of 0.001, hence the width of 1.0 expected for "A"
    // below.
    const fs::path source = scratch.Write(
        "boxes.ps",
        "%!PS\n/Boxes 8 dict begin /FontType 3 def /FontMatrix [0.001 0 0 0.001 0 0] def\n"
        "/FontBBox [0 0 1000 1000] def /Encoding 256 array def\n"
        "0 1 255 { Encoding exch /.notdef put } for Encoding 65 /square put Encoding 66 /tri put\n"
        "/CharProcs 3 dict def CharProcs begin /.notdef { } def\n"
        "/square { 0 0 moveto 800 0 lineto 800 800 lineto 0 800 lineto closepath fill } def\n"
        "/tri { 0 0 moveto 900 0 lineto 450 900 lineto closepath fill } def end\n"
        "/BuildGlyph { 1000 0 0 0 1000 1000 setcachedevice exch /CharProcs get exch get exec }"
        " def\n/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } def\n"
        "currentdict end /Boxes exch definefont pop\n"
        "/Boxes findfont 48 scalefont setfont 72 700 moveto (ABBA) show showpage\n");
    const fs::path pdf = scratch / "boxes.pdf";
    const auto made = RunTool(scratch, {"ps2pdf", source.string(), pdf.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    PDFFile file;
    file.Load(pdf);
    FileResourceContext context(file);
    CFree_Type freeType;
    auto loader = std::make_shared<RecordingGlyphs>();
    loader->file = &file;
    std::shared_ptr<Type3FontResource> font;
    const uint32_t last = file.GetXrefTable()->GetMaxNumber();
    // Stops at the first Type 3 font. Each lookup is guarded by the one before it, because an
    // object number may hold no dictionary, or one without a /Subtype.
    for (uint32_t number = 1; number <= last && font == nullptr; ++number) {
        PDFObjectReference reference(number, 0);
        auto* dictionary = reference.As<PDFObjectDictionary>(file);
        auto* subtype = dictionary == nullptr ? nullptr : dictionary->GetObject("Subtype");
        auto* name = subtype == nullptr ? nullptr : subtype->As<PDFObjectName>(file);
        if (name == nullptr || name->GetValue() != "Type3")
            continue;
        font = std::make_shared<Type3FontResource>(freeType, loader);
        font->Load(&reference, &context);
    }
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 1.0f);
    PageResources resources(nullptr);
    // Has the glyph procedures loaded before the cache is examined. At least two entries are
    // expected, one for the square and one for the triangle; .notdef may add another.
    font->UpdateGlyphDescription(resources);
    ASSERT_GE(font->GetGlyphCache().size(), 2u);
    const int32_t square = font->GetGlyphIndex("A");
    const int32_t triangle = font->GetGlyphIndex("B");
    EXPECT_NE(square, triangle);

    Math::Matrix matrix;
    // The split and the run both use 48, so the advances go into the run unscaled.
    const auto records = font->SplitIntoGlyphs("ABBA", GlyphSpacing{0, 0, 100, 48}, matrix);
    ASSERT_EQ(records.size(), 4u);
    GlyphRun run;
    run.fontSize = 48;
    for (const GlyphRecord& record : records)
        run.glyphs.push_back({record.glyphIndex, record.advance});
    // The size hardly matters, as the recording glyphs leave the surface alone.
    Graphics::CairoImage image(8, 8, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    font->DrawPhrase(surface, run);
    // "ABBA" reads the same both ways, so entries 0 and 3 must agree, and so must 1 and 2. The
    // first two must differ, which shows that the calls really belong to separate glyphs.
    ASSERT_EQ(loader->drawn.size(), 4u);
    EXPECT_EQ(loader->drawn[0], loader->drawn[3]);
    EXPECT_EQ(loader->drawn[1], loader->drawn[2]);
    EXPECT_NE(loader->drawn[0], loader->drawn[1]);
    // Each procedure starts with its d1 metrics.
    for (const auto& calls : loader->drawn) {
        // Guards front() below, which is undefined on an empty vector. The rfind with position 0
        // is a prefix test: it gives 0 only when the call's text begins with that name.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().rfind("SetCacheDevice", 0), 0u) << calls.front();
    }
}

}  // namespace
}  // namespace Core
