// Simple fonts of files that Ghostscript, cairo and LibreOffice write load through our reader:
// descriptors, programs, widths and encodings agree with what qpdf reads of the same objects,
// and without ToUnicode maps the Unicode values of the codes shown give the text pdftotext
// extracts.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/strings/string_helpers.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/page/content/recording_content_adaptor.h"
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
using Testing::TestSimpleFont;

// Latin text in three standard faces, with StandardEncoding codes above 127 (bullet, Oslash,
// ordmasculine, quoteright) that Ghostscript re-encodes through /Differences.
constexpr const char* kLatinPs =
    "%!PS\n"
    "/Times-Roman findfont 24 scalefont setfont\n"
    "72 700 moveto (Hello World caf\\351 \\267 Zo\\353 it\\047s) show\n"
    "/Helvetica-Bold findfont 18 scalefont setfont\n"
    "72 650 moveto (Quick brown fox: 1+2=3) show\n"
    "/Courier findfont 12 scalefont setfont\n"
    "72 600 moveto (mono text {} ~) show\n"
    "showpage\n";

// In Symbol's own encoding the codes a, b, g and W stand for alpha, beta, gamma and Omega, so this
// text comes out right only when the codes go through the font's encoding instead of being read as
// Latin letters.
constexpr const char* kSymbolPs =
    "%!PS\n"
    "/Symbol findfont 20 scalefont setfont 72 700 moveto (abgW) show\n"
    "/Times-Italic findfont 20 scalefont setfont 72 650 moveto (Italic) show\n"
    "showpage\n";

// What qpdf reads of one font (see qpdf_simple_fonts.py).
struct QpdfFont {
    // Object number of the font dictionary; the loaders below pair it with generation 0.
    uint32_t number = 0;
    int32_t flags = 0;
    float box[4] = {};
    float ascent = 0, descent = 0, missing = 0;
    int32_t program = 0;
    // Length of the font program in bytes, compared with the size of the bytes our reader holds.
    size_t size = 0;
    int32_t first = 0;
    // Widths in thousandths of a text unit; entry i belongs to code first + i.
    std::vector<float> widths;
    std::string base;
    // Character code to glyph name, as changed by the encoding's differences.
    std::map<int, std::string> diffs;
};

// Text that is no number, or is out of range, leaves the result at 0, and parsing stops at the
// first character that does not fit. Integers pass through here as well, so object numbers and
// sizes are exact only up to 16,777,216, the limit of a float's mantissa.
float Number(const std::string& text) {
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Empty parts between separators are kept, but a trailing separator adds none: "a,,b," gives "a",
// "" and "b". Empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// Runs the script and turns each line of 27 space-separated fields into a QpdfFont. A failing
// script is recorded as a test failure, yet whatever it printed is still parsed, so the result may
// be short or empty.
std::vector<QpdfFont> FontsThroughQpdf(const ScratchFolder& scratch, const fs::path& pdf) {
    const auto listed = RunTool(
        scratch,
        {"python3", std::string(VORLA_TEST_SOURCE_DIR) + "/qpdf_simple_fonts.py", pdf.string()});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<QpdfFont> fonts;
    for (const std::string& line : Split(listed.out, '\n')) {
        const std::vector<std::string> f = Split(line, ' ');
        // The values are picked by fixed position, so a line with another field count is skipped
        // whole. Empty lists have to arrive as "-", since an empty last field would vanish in
        // Split and leave 26.
        if (f.size() != 27 || f[0] != "font")
            continue;
        QpdfFont font;
        font.number = static_cast<uint32_t>(Number(f[1]));
        font.flags = static_cast<int32_t>(Number(f[3]));
        for (int i = 0; i < 4; ++i)
            font.box[i] = Number(f[5 + i]);
        font.ascent = Number(f[10]);
        font.descent = Number(f[12]);
        font.missing = Number(f[14]);
        font.program = static_cast<int32_t>(Number(f[16]));
        font.size = static_cast<size_t>(Number(f[18]));
        font.first = static_cast<int32_t>(Number(f[20]));
        // "500,600" becomes two widths, while "-" leaves the list empty.
        if (f[22] != "-")
            for (const std::string& w : Split(f[22], ','))
                font.widths.push_back(Number(w));
        font.base = f[24];
        if (f[26] != "-") {
            // An entry such as "233=eacute" stores "eacute" under code 233; if a code comes twice,
            // the last name stays.
            for (const std::string& d : Split(f[26], ',')) {
                const size_t eq = d.find('=');
                font.diffs[static_cast<int>(Number(d.substr(0, eq)))] = d.substr(eq + 1);
            }
        }
        fonts.push_back(font);
    }
    return fonts;
}

// The reference is a local that ends with this call, whereas the CFree_Type and the context belong
// to the caller. Load's outcome is not checked here, so callers test the font themselves.
std::shared_ptr<TestSimpleFont> LoadFont(CFree_Type& freeType, FileResourceContext& context,
                                         uint32_t number) {
    auto font = std::make_shared<TestSimpleFont>(freeType);
    PDFObjectReference reference(number, 0);
    font->Load(&reference, &context);
    return font;
}

// Null means there is no table to compare with: silently for "-", where the encoding names no
// base, and with a recorded failure for a name not handled here.
const EncodingMap* NamedTable(const std::string& base) {
    if (base == "WinAnsiEncoding")
        return &StandardEncodings::WinAnsi();
    if (base == "MacRomanEncoding")
        return &StandardEncodings::MacRoman();
    if (base == "-")
        return nullptr;
    ADD_FAILURE() << "unexpected base " << base;
    return nullptr;
}

// Every simple font of the file against qpdf's reading; answers how many there were.
size_t ExpectFontsAgreeWithQpdf(const ScratchFolder& scratch, const fs::path& pdf) {
    const std::vector<QpdfFont> expected = FontsThroughQpdf(scratch, pdf);
    PDFFile file;
    file.Load(pdf);
    FileResourceContext context(file);
    // Declared after the file and context but before the fonts, so the fonts are destroyed first.
    CFree_Type freeType;
    for (const QpdfFont& q : expected) {
        SCOPED_TRACE(pdf.filename().string() + " font " + std::to_string(q.number));
        auto font = LoadFont(freeType, context, q.number);
        // The description is dereferenced below, so a font without one is reported and skipped,
        // and the remaining fonts are still checked.
        if (!font->IsLoaded() || font->GetDescription() == nullptr) {
            ADD_FAILURE() << "not loaded";
            continue;
        }
        const FontDescription& d = *font->GetDescription();
        // Descriptor flags are a bit set: 2 is serif, 4 symbolic, 64 italic. A value of 34, which
        // is 32 + 2, therefore means serif, not symbolic and not italic.
        EXPECT_EQ(d.serif, (q.flags & 2) != 0);
        EXPECT_EQ(d.symbolic, (q.flags & 4) != 0);
        EXPECT_EQ(d.italic, (q.flags & 64) != 0);
        EXPECT_FLOAT_EQ(d.fontBox.left, q.box[0]);
        EXPECT_FLOAT_EQ(d.fontBox.bottom, q.box[1]);
        EXPECT_FLOAT_EQ(d.fontBox.right, q.box[2]);
        EXPECT_FLOAT_EQ(d.fontBox.top, q.box[3]);
        EXPECT_FLOAT_EQ(d.ascent, q.ascent);
        EXPECT_FLOAT_EQ(d.descent, q.descent);
        EXPECT_FLOAT_EQ(d.missingWidth, q.missing);
        // A zero ascent falls back to the top of the font box. With ascent 0 and a box top of 900
        // the font must answer 0.9.
        const float ascent = (q.ascent != 0 ? q.ascent : q.box[3]) * 0.001f;
        EXPECT_NEAR(font->GetAscent(), ascent, 1e-6);
        // Only the magnitude of the descent counts, with the bottom of the box standing in for
        // zero. The sign follows the ascent: with a positive ascent, both -217 and 217 in the
        // descriptor must give -0.217.
        const float depth = std::fabs(q.descent != 0 ? q.descent : q.box[1]) * 0.001f;
        EXPECT_NEAR(font->GetDescent(), ascent > 0 ? -depth : depth, 1e-6);
        // Compared as plain numbers, so the script has to use the same values as the reader's
        // program kinds.
        EXPECT_EQ(d.program.kind, q.program);
        EXPECT_EQ(d.program.bytes.size(), q.size);
        EXPECT_NE(font->GetGlyphSource(), nullptr) << "FreeType opens the program";
        EXPECT_EQ(font->GetWidths().firstChar, q.first);
        for (size_t i = 0; i < q.widths.size(); ++i) {
            // Codes above 127 may turn negative as char, but the string still carries the right
            // byte: first 32 and i 201 give code 233, byte 0xE9. A failure message prints the
            // index i, not the code.
            const auto code = static_cast<char>(q.first + static_cast<int>(i));
            EXPECT_NEAR(font->GetWidth(std::string(1, code)), q.widths[i] * 0.001f, 1e-6) << i;
        }
        // The code just before the first one lies outside the widths and must get the missing
        // width. With a first code of 0 there is no such code to try.
        if (q.first > 0) {
            EXPECT_NEAR(font->GetWidth(std::string(1, static_cast<char>(q.first - 1))),
                        q.missing * 0.001f, 1e-6);
        }
        const EncodingMap& map = font->GetEncoding()->map;
        // These entries must be present whatever the base is. For a font without a named base they
        // are the only part of the map that is checked.
        for (const auto& [code, name] : q.diffs) {
            const auto found = map.find(static_cast<uint8_t>(code));
            EXPECT_TRUE(found != map.end() && found->second == name) << code << " " << name;
        }
        // With a named base the whole map is known: the base table with the differences written
        // over it. The equality also catches entries that are extra or lacking, which the loop
        // above would not see.
        if (const EncodingMap* base = NamedTable(q.base)) {
            EncodingMap overlaid = *base;
            for (const auto& [code, name] : q.diffs)
                overlaid[static_cast<uint8_t>(code)] = name;
            EXPECT_EQ(map, overlaid);
        }
    }
    // Counts the fonts qpdf listed, including those that failed to load. An empty listing runs no
    // checks and gives 0, so callers must compare the count with what they expect.
    return expected.size();
}

// The text shown in each simple font, decoded through UnicodeForCode.
class TextThroughFonts final : public Testing::RecordingContentAdaptor {
public:
    explicit TextThroughFonts(std::map<std::string, std::shared_ptr<TestSimpleFont>> fonts)
        : RecordingContentAdaptor(false), fonts_(std::move(fonts)) {}

    // An unknown name clears the current font, so text shown next fails in Decode instead of being
    // read with the font selected before.
    void SetFont(std::string_view name, double /*size*/) override {
        const auto found = fonts_.find(std::string(name));
        font_ = found == fonts_.end() ? nullptr : found->second.get();
    }
    void ShowText(PDFObjectString& text) override { Decode(text.GetValue()); }
    void NextLineShowText(PDFObjectString& text) override { Decode(text.GetValue()); }
    // The two spacing values move glyphs but add no characters, so they are dropped.
    void SetSpacingNextLineShowText(double, double, PDFObjectString& text) override {
        Decode(text.GetValue());
    }
    void ShowTextArray(PDFObjectArray& array) override {
        // Numbers between the strings only shift the position: [(He) -20 (llo)] decodes to
        // "Hello".
        for (size_t i = 0; i < array.GetCount(); ++i) {
            if (PDFObjectString::ClassOf(*array.Get(i)))
                Decode(static_cast<PDFObjectString*>(array.Get(i))->GetValue());
        }
    }

    // Grows across all content streams parsed with this adaptor; spaces are left out.
    std::u16string text;

private:
    // Takes each byte as one code, as simple fonts do, and gets one UTF-16 unit for it. The
    // assertion leaves only this function, so parsing goes on after a failure.
    void Decode(const std::string& codes) {
        ASSERT_NE(font_, nullptr) << "text in a font that is not simple";
        for (char code : codes) {
            const char16_t unit = font_->UnicodeForCode(std::string(1, code));
            if (unit != u' ')
                text.push_back(unit);
        }
    }

    std::map<std::string, std::shared_ptr<TestSimpleFont>> fonts_;
    // Points into fonts_, which keeps the font alive as long as the adaptor.
    TestSimpleFont* font_ = nullptr;
};

// The form feed is in the list because pdftotext ends each page with one. Tabs and no-break spaces
// are kept and would count as differences.
std::u16string WithoutSpaces(const std::u16string& text) {
    std::u16string kept;
    for (char16_t unit : text) {
        if (unit != u' ' && unit != u'\n' && unit != u'\f' && unit != u'\r')
            kept.push_back(unit);
    }
    return kept;
}

// Decodes the shown strings of every page with the page's fonts and compares the result with
// pdftotext's, white space aside.
void ExpectTextAgreesWithPdftotext(const ScratchFolder& scratch, const fs::path& pdf) {
    // With -raw the text comes in content stream order, the order in which the adaptor decodes it;
    // the final "-" sends it to standard output.
    const auto extracted = RunTool(scratch, {"pdftotext", "-raw", pdf.string(), "-"});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    PDFFile file;
    file.Load(pdf);
    FileResourceContext context(file);
    CFree_Type freeType;
    std::u16string ours;
    const uint32_t last = file.GetXrefTable()->GetMaxNumber();
    // Pages are found by trying every object number, so their text is joined in number order and
    // not in page tree order. For the one-page files used here the two are the same.
    for (uint32_t number = 1; number <= last; ++number) {
        PDFObjectReference reference(number, 0);
        auto* page = reference.As<PDFObjectDictionary>(file);
        if (page == nullptr || !page->CheckType(file, "Page", true))
            continue;
        std::map<std::string, std::shared_ptr<TestSimpleFont>> fonts;
        auto* resources = page->GetObject("Resources")->As<PDFObjectDictionary>(file);
        ASSERT_NE(resources, nullptr);
        auto* fontTable = resources->GetObject("Font")->As<PDFObjectDictionary>(file);
        ASSERT_NE(fontTable, nullptr);
        for (const auto& [name, object] : fontTable->GetEntries()) {
            auto font = std::make_shared<TestSimpleFont>(freeType);
            font->Load(object.get(), &context);
            // With such a map the Unicode values need not come from the encoding and glyph names,
            // which are what this comparison is about.
            ASSERT_EQ(font->GetToUnicode(), nullptr) << name << " has a ToUnicode map";
            fonts[name] = font;
        }
        // Font names are local to a page's resources, so each page gets its own adaptor and table.
        TextThroughFonts adaptor(fonts);
        PDFObject* contents = page->GetObject("Contents")->Resolve(file);
        std::vector<PDFObject*> streams;
        // Contents may be one stream or an array of them. All parts go through the same adaptor in
        // order, so a font selected in one part still applies in the next.
        if (auto* array = contents->As<PDFObjectArray>(file)) {
            for (size_t i = 0; i < array->GetCount(); ++i)
                streams.push_back(array->Get(i)->Resolve(file));
        } else {
            streams.push_back(contents);
        }
        for (PDFObject* stream : streams) {
            const std::string content = stream->GetStream(file)->GetDecodedData(file);
            EXPECT_EQ(Testing::ParseContent(content, adaptor), 0u);
        }
        ours += adaptor.text;
    }
    const std::vector<uint8_t> ourText = StringHelpers::ToUtf8(WithoutSpaces(ours));
    const std::vector<uint8_t> theirText =
        StringHelpers::ToUtf8(WithoutSpaces(StringHelpers::FromUtf8(extracted.out)));
    EXPECT_EQ(std::string(ourText.begin(), ourText.end()),
              std::string(theirText.begin(), theirText.end()));
    // Keeps two empty texts from passing as equal. The Symbol sample just reaches the limit: 4
    // Greek letters and the 6 of "Italic" make 10.
    EXPECT_GE(ours.size(), 10u);
}

// The stem names both the source and the result, so it must be unique within a scratch folder. The
// path is returned even when the conversion fails.
fs::path Ps2Pdf(const ScratchFolder& scratch, const std::string& stem, const char* ps) {
    const fs::path source = scratch.Write(stem + ".ps", ps);
    const fs::path pdf = scratch / (stem + ".pdf");
    // Prepress settings embed the standard faces as well.
    const auto made =
        RunTool(scratch, {"ps2pdf", "-dPDFSETTINGS=/prepress", source.string(), pdf.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return pdf;
}

// The same file without its ToUnicode maps: qpdf's uncompressed copy with the key renamed in
// place, so that every offset stays right.
fs::path WithoutToUnicode(const ScratchFolder& scratch, const fs::path& pdf) {
    // The key can be found as plain bytes only because object streams are disabled; inside a
    // compressed one, the font dictionaries would hide it.
    const fs::path qdf = scratch / (pdf.stem().string() + "-qdf.pdf");
    const auto made =
        RunTool(scratch, {"qpdf", "--qdf", "--object-streams=disable", pdf.string(), qdf.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    std::string bytes = ScratchFolder::Read(qdf);
    // Both names are 10 bytes long, so nothing moves. The search resumes at the same position,
    // which is fine because the renamed key no longer matches.
    for (size_t at = bytes.find("/ToUnicode"); at != std::string::npos;
         at = bytes.find("/ToUnicode", at))
        bytes.replace(at, 10, "/ToUnicodX");
    return scratch.Write(pdf.stem().string() + "-plain.pdf", bytes);
}

TEST(SimpleFontInterop, GhostscriptFonts) {
    ScratchFolder scratch;
    const fs::path latin = Ps2Pdf(scratch, "latin", kLatinPs);
    // One font for each of the three faces in the sample.
    EXPECT_EQ(ExpectFontsAgreeWithQpdf(scratch, latin), 3u);
    ExpectTextAgreesWithPdftotext(scratch, latin);

    const fs::path symbol = Ps2Pdf(scratch, "symbol", kSymbolPs);
    EXPECT_EQ(ExpectFontsAgreeWithQpdf(scratch, symbol), 2u);
    ExpectTextAgreesWithPdftotext(scratch, symbol);
}

TEST(SimpleFontInterop, CairoFonts) {
    ScratchFolder scratch;
    const fs::path latin = Ps2Pdf(scratch, "latin", kLatinPs);
    const fs::path cairo = scratch / "cairo.pdf";
    const auto made = RunTool(scratch, {"pdftocairo", "-pdf", latin.string(), cairo.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(ExpectFontsAgreeWithQpdf(scratch, cairo), 3u);
    // The fonts were compared on cairo's own file; the text check refuses fonts with a ToUnicode
    // map, so it gets the copy with the key renamed.
    ExpectTextAgreesWithPdftotext(scratch, WithoutToUnicode(scratch, cairo));
}

TEST(SimpleFontInterop, LibreOfficeTrueTypeFonts) {
    ScratchFolder scratch;
    // The two escaped bytes are e acute in UTF-8, matching the input filter below. The space after
    // them matters, since a hex escape would take in a digit that follows directly.
    const fs::path text = scratch.Write("writer.txt", "Hello LibreOffice caf\xC3\xA9 5\n");
    const auto result =
        RunTool(scratch, {"soffice", "--headless", "--norestore",
                          "-env:UserInstallation=file://" + (scratch / "profile").string(),
                          "--infilter=Text (encoded):UTF8,LF,,,", "--convert-to", "pdf", "--outdir",
                          scratch.Path().string(), text.string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The converter names its output after the input file, hence writer.pdf from writer.txt.
    const fs::path pdf = scratch / "writer.pdf";
    EXPECT_GE(ExpectFontsAgreeWithQpdf(scratch, pdf), 1u);
    // Its TrueType programs open as TrueType faces.
    PDFFile file;
    file.Load(pdf);
    FileResourceContext context(file);
    CFree_Type freeType;
    for (const QpdfFont& q : FontsThroughQpdf(scratch, pdf)) {
        auto font = LoadFont(freeType, context, q.number);
        // Must stop the test here, because the next line dereferences the glyph source.
        ASSERT_NE(font->GetGlyphSource(), nullptr);
        EXPECT_EQ(font->GetGlyphSource()->FaceKind(), kFaceKindTrueType);
        EXPECT_EQ(font->GetDescription()->program.kind, kFontProgramTrueType);
    }
}

// A program whose filter fails leaves the font without a program; the font still loads, and
// qpdf reads the same file.
TEST(SimpleFontInterop, ProgramWithBrokenFilter) {
    ScratchFolder scratch;
    Testing::PdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The page tree is empty; the font is reached directly by its object number, 3.
    builder.Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    builder.Object(3,
                   "<< /Type /Font /Subtype /Type1 /BaseFont /Broken /FirstChar 65 /LastChar 65 "
                   "/Widths [600] /FontDescriptor 4 0 R >>");
    builder.Object(4, "<< /Type /FontDescriptor /FontName /Broken /Flags 34 /FontFile 5 0 R >>");
    // The data starts with "t", 0x74, whose low four bits are 4 where a zlib header needs 8, so it
    // cannot be inflated.
    builder.Object(
        5, Testing::PdfBuilder::Stream("/Filter /FlateDecode", "this is no deflate stream at all"));
    // Size is the highest object number plus one: 5 + 1.
    const int64_t xref = builder.Xref(builder.Objects(), "/Size 6 /Root 1 0 R");
    const fs::path pdf = scratch.Write("broken.pdf", builder.Finish(xref));
    // Shows the font dictionary, not stream 5, so the broken data does not stop qpdf from
    // succeeding.
    const auto checked = RunTool(scratch, {"qpdf", "--show-object=3", pdf.string()});
    EXPECT_EQ(checked.exitCode, 0) << checked.err;

    PDFFile file;
    file.Load(pdf);
    FileResourceContext context(file);
    CFree_Type freeType;
    auto font = LoadFont(freeType, context, 3);
    EXPECT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->GetDescription()->program.kind, kFontProgramNone);
    EXPECT_TRUE(font->GetDescription()->program.bytes.empty());
    EXPECT_EQ(font->GetGlyphSource(), nullptr);
    // Flags 34 contains the serif bit, 2, so the descriptor was read although its program was not.
    EXPECT_TRUE(font->IsSerif());
    // "A" is code 65, the only one in Widths, and 600 thousandths give 0.6 without any help from
    // the program.
    EXPECT_FLOAT_EQ(font->GetWidth("A"), 0.6f);
}

}  // namespace
}  // namespace Core
