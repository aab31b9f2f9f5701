/*
 * Tests the table of font families, the repository that answers font requests from it, the objects
 * written for an embedded TrueType file and the splitting of Type 1 programs. The repository tests
 * share a small file whose object 5 is an Arial font. Their factory turns dictionaries into test
 * fonts that report /BaseFont as the family, so checking the name shows which dictionary was
 * loaded. Whether a request wrote anything is seen from the object numbers taken before and after
 * it, and whether a font was reused from pointer equality.
 */
#include "engine/page/resources/font_families.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/resources/font_embedding.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/resource_factory.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Testing::ObjectFile;

// A font that only keeps what it was loaded from and reports a family name and style: its
// /BaseFont and a style from /FontWeight (0 to 3; -1 for "Mixed").
class TestFont final : public FontResource {
public:
    std::vector<GlyphRecord> SplitIntoGlyphs(std::string_view, const GlyphSpacing&,
                                             Math::Matrix&) override {
        return {};
    }
    std::string JoinCodes(const std::vector<GlyphRecord>&) const override { return {}; }
    float GetWidth(std::string_view) const override { return 0.5f; }
    int32_t GetGlyphIndex(std::string_view) override { return 0; }
    float GetAscent() const override { return 0.8f; }
    float GetDescent() const override { return -0.2f; }
    bool IsSerif() const override { return false; }
    void DrawPhrase(Graphics::Surface&, const GlyphRun&) override {}
    FontFamilyHandle GetName() override { return {family, kind}; }
    int32_t GetStyle() override { return style; }
    bool GetSerifFlag() const override { return false; }
    // Entries that are absent or of another type leave the defaults in place: empty family, Type 1
    // kind, style 0. Only /Subtype /TrueType changes the kind, so a font embedded as /Type0 is
    // listed under the Type 1 kind even when its program is TrueType.
    void LoadFont(PDFObjectDictionary& dictionary, ResourceContext* context) override {
        PDFObjectResolver& file = PdfValues::FileOf(context);
        if (auto* name = dictionary.GetObject("BaseFont"); name != nullptr)
            if (auto* resolved = name->AsName(file))
                family = resolved->GetValue();
        if (auto* weight = dictionary.GetObject("FontWeight"); weight != nullptr)
            if (auto* number = weight->AsNumber(file))
                style = static_cast<int32_t>(number->GetInteger());
        if (dictionary.CheckSubtype(file, "TrueType", false))
            kind = kFamilyKindTrueType;
    }
    bool AcceptsSubtype(std::string_view) const override { return true; }
    // Codes are single bytes equal to the Unicode value, so characters from U+0100 up have no code
    // and give an empty string.
    std::string CodeForUnicode(char16_t unicode) const override {
        return unicode < 0x100 ? std::string(1, static_cast<char>(unicode)) : std::string();
    }
    char16_t UnicodeForCode(std::string_view codes) const override {
        // The cast to an unsigned byte keeps codes from 0x80 up positive: byte 0xE9 gives U+00E9,
        // where a signed char would be extended to 0xFFE9.
        return codes.empty() ? 0 : static_cast<uint8_t>(codes[0]);
    }
    void DoUnload() override {}

    std::string family;
    int32_t kind = kFamilyKindType1;
    int32_t style = 0;
};

// Fonts of every dictionary are test fonts.
class FamiliesFactory final : public ResourceFactory {
public:
    std::shared_ptr<FontResource> MakeFont(Repository&, PDFObject* object) override {
        // Anything but a dictionary gives no font. Since every font made here is a TestFont, the
        // fixture may downcast without a check.
        if (object == nullptr || !PDFObjectDictionary::ClassOf(*object))
            return nullptr;
        return std::make_shared<TestFont>();
    }
};

// Tests that need the contents of this file are skipped where it is missing; others only use the
// path to fill an installed entry.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::shared_ptr<TestFont> Font(std::string family, int32_t kind, int32_t style) {
    auto font = std::make_shared<TestFont>();
    font->family = std::move(family);
    font->kind = kind;
    font->style = style;
    return font;
}

SystemFontEntry Installed(std::string family, int32_t kind, int32_t style, std::string path) {
    SystemFontEntry entry;
    entry.familyName = std::move(family);
    entry.kind = kind;
    entry.style = style;
    entry.path = std::move(path);
    return entry;
}

// Gives the object as the text it is saved as, so that expectations can be written in PDF syntax.
std::string Saved(PDFObject& object) {
    CMemory_Output_Buffer out;
    object.Save(out);
    return out.GetString();
}

const FontFamilyHandle kArialTrueType{"Arial", kFamilyKindTrueType};

TEST(FontFamilyTable, MergesDocumentFontsAndInstalledFilesByNameKindAndStyle) {
    // The first two fonts differ only in identity: name, kind and style are equal, so they compete
    // for one slot and pointer comparison tells which of them stayed.
    auto first = Font("Arial", kFamilyKindTrueType, kStyleRegular);
    auto second = Font("Arial", kFamilyKindTrueType, kStyleRegular);
    auto type1 = Font("Arial", kFamilyKindType1, kStyleBold);
    auto mixed = Font("Mixed", kFamilyKindType1, kStyleMixed);
    const SystemFontList installed({
        Installed("Arial", kFamilyKindTrueType, kStyleRegular, "/fonts/old.ttf"),
        Installed("Arial", kFamilyKindTrueType, kStyleBold, "/fonts/bold.ttf"),
        Installed("Arial", kFamilyKindTrueType, kStyleRegular, "/fonts/new.ttf"),
        Installed("Courier", kFamilyKindType1, kStyleItalic, "/fonts/courier.pfb"),
        Installed("Odd", kFamilyKindType1, 7, "/fonts/odd.pfb"),
    });
    const FontFamilyTable table = BuildFontFamilyTable({first, second, type1, mixed}, installed);

    // TrueType and Type 1 faces of one name are separate families; styles outside 0 to 3 and
    // families made only of them do not appear.
    std::vector<FontFamilyHandle> families;
    // Iterating the map yields its sort order, so the comparison below checks the order as well as
    // the content. For the name Arial the Type 1 kind comes before the TrueType kind; Mixed (style
    // -1) and Odd (style 7) had no usable style and so no entry.
    for (const auto& [family, styles] : table)
        families.push_back(family);
    EXPECT_EQ(families,
              (std::vector<FontFamilyHandle>{
                  {"Arial", kFamilyKindType1}, kArialTrueType, {"Courier", kFamilyKindType1}}));

    const FontStyles& arial = table.at(kArialTrueType);
    ASSERT_NE(arial[kStyleRegular], nullptr);
    EXPECT_EQ(arial[kStyleRegular]->font, second);            // the later font wins
    EXPECT_EQ(arial[kStyleRegular]->path, "/fonts/new.ttf");  // and the later file
    ASSERT_NE(arial[kStyleBold], nullptr);
    // Bold is known for the TrueType family from a file alone. The document's bold Arial is of the
    // Type 1 kind and must not show up here; it is checked under its own family below.
    EXPECT_EQ(arial[kStyleBold]->font, nullptr);
    EXPECT_EQ(arial[kStyleBold]->path, "/fonts/bold.ttf");
    // A style that neither source has stays a null pointer, not an empty handle, so callers must
    // test the slot before they read it.
    EXPECT_EQ(arial[kStyleItalic], nullptr);
    EXPECT_EQ(table.at({"Arial", kFamilyKindType1})[kStyleBold]->font, type1);
    EXPECT_TRUE(table.at({"Arial", kFamilyKindType1})[kStyleBold]->path.empty());
}

TEST(FontFamilyTable, OrdersNamesByteWiseWithTheShorterPrefixFirst) {
    const FontFamilyLess less;
    // The name decides before the kind: the shorter prefix comes first here although its kind, 1,
    // is the greater one.
    EXPECT_TRUE(less({"Arial", 1}, {"Arial Black", 0}));
    EXPECT_TRUE(less({"Arial", 0}, {"Arial", 1}));
    // Bytes are compared, not letters: 'Z' is 0x5A and 'a' is 0x61, so capitals sort before small
    // letters.
    EXPECT_TRUE(less({"Zeta", 1}, {"alpha", 0}));
    // A map's ordering must be strict. Were a handle less than itself, lookups could not recognise
    // equal keys.
    EXPECT_FALSE(less({"Arial", 1}, {"Arial", 1}));
}

class RepositoryFontsTest : public ::testing::Test {
protected:
    RepositoryFontsTest()
        : objects_({{5, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"}}),
          repository_(objects_.File(), std::make_shared<FamiliesFactory>()) {
        // The repository is given the address of the list, so a test changes the installed fonts
        // by assigning to installed_ without registering it again.
        repository_.SetInstalledFonts(&installed_);
    }

    // The number the file gives its next new object.
    uint32_t NextObjectNumber() {
        // Asking takes a number itself, because the probe is a real new object. If the probe gets
        // 10 the answer is 11; when nothing else is written, the next probe gets 11 and the answer
        // is 12. Hence two calls with nothing in between differ by exactly 1, which is what the
        // tests compare with.
        auto probe = repository_.AddIndirectObject(std::make_shared<PDFObjectNull>());
        return probe->GetObjectNumber() + 1;
    }

    std::string BaseFontOf(const std::shared_ptr<FontResource>& font) {
        return std::static_pointer_cast<TestFont>(font)->family;
    }

    // The repository is declared last and so destroyed first, while the list and the file it was
    // given still exist.
    SystemFontList installed_{std::vector<SystemFontEntry>{}};
    ObjectFile objects_;
    Repository repository_;
};

TEST_F(RepositoryFontsTest, TheStandardFontsAreMadeOnceAndKeptWhileTheirObjectsExist) {
    // No font is installed at this point, so the default comes from the standard fonts instead of
    // an embedded file.
    std::shared_ptr<FontResource> times = repository_.GetDefaultFont();
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(BaseFontOf(times), "Times-Roman");
    // Having a reference shows that the font was entered into the file as an indirect object and
    // is not just held in memory.
    ASSERT_TRUE(times->HasReference());
    const uint32_t made = NextObjectNumber();
    EXPECT_EQ(repository_.GetDefaultFont(), times);
    EXPECT_EQ(NextObjectNumber(), made + 1);  // nothing was written in between

    std::shared_ptr<FontResource> helvetica = repository_.GetHelveticaFont();
    std::shared_ptr<FontResource> dingbats = repository_.GetZapfDingbatsFont();
    EXPECT_EQ(BaseFontOf(helvetica), "Helvetica");
    EXPECT_EQ(BaseFontOf(dingbats), "ZapfDingbats");
    EXPECT_EQ(repository_.GetHelveticaFont(), helvetica);
    EXPECT_EQ(repository_.GetZapfDingbatsFont(), dingbats);
    EXPECT_NE(helvetica, times);
}

TEST_F(RepositoryFontsTest, ADocumentFontIsFoundByItsFamilyAndAMissingStyleGivesTheDefault) {
    PDFObjectReference arialReference(5, 0);
    // Loading through the reference is what makes object 5 known to the families; its dictionary
    // gives the name Arial, the TrueType kind and, having no /FontWeight, style 0.
    std::shared_ptr<FontResource> arial = repository_.GetFont(&arialReference);
    ASSERT_NE(arial, nullptr);
    // The same family and style is now available from both sources, and the document's font has to
    // be preferred over embedding the file.
    installed_ =
        SystemFontList({Installed("Arial", kFamilyKindTrueType, kStyleRegular, kDejaVuSans)});

    const uint32_t before = NextObjectNumber();
    EXPECT_EQ(repository_.GetFontByFamily(kArialTrueType, kStyleRegular), arial);
    EXPECT_EQ(NextObjectNumber(), before + 1) << "the document's font embeds nothing";

    FontStyles styles;
    EXPECT_TRUE(repository_.FindFontFamily(kArialTrueType, styles));
    // The name alone is not enough: the document and the installed list both have Arial only as
    // TrueType, so the Type 1 kind is not found.
    EXPECT_FALSE(repository_.FindFontFamily({"Arial", kFamilyKindType1}, styles));

    // The ways a request can miss: a known family without the style, style codes just above and
    // below the range 0 to 3, and a family nobody has. The out-of-range codes must be refused
    // before they are used as an index.
    for (const auto& [family, style] :
         std::vector<std::pair<FontFamilyHandle, int32_t>>{{kArialTrueType, kStyleItalic},
                                                           {kArialTrueType, 4},
                                                           {kArialTrueType, -1},
                                                           {{"Nowhere", 1}, kStyleRegular}}) {
        SCOPED_TRACE(family.name + " " + std::to_string(style));
        EXPECT_EQ(BaseFontOf(repository_.GetFontByFamily(family, style)), "Times-Roman");
    }
}

// A style the standard Type 1 families lack on the system is their standard font of that
// style (the base-14 names of the PDF reference); made once; other kinds and families still
// get the default.
TEST_F(RepositoryFontsTest, AStyleAStandardFamilyLacksIsItsStandardFontOfThatStyle) {
    // The order of the cases matters because fonts made by one case stay in the repository for the
    // next. A TestFont reports its /BaseFont as family and style 0, so once the second case has
    // made Helvetica-Bold, that name would be a document family with a regular face of its own.
    struct Case {
        FontFamilyHandle family;
        int32_t style;
        const char* baseFont;
    };
    // A style name's family first: later cases make the document fonts of those names.
    for (const Case& c : std::vector<Case>{
             {{"Helvetica-Bold", kFamilyKindType1}, kStyleRegular, "Helvetica"},
             {{"Helvetica", kFamilyKindType1}, kStyleBold, "Helvetica-Bold"},
             {{"Helvetica", kFamilyKindType1}, kStyleBoldItalic, "Helvetica-BoldOblique"},
             {{"Times-Roman", kFamilyKindType1}, kStyleItalic, "Times-Italic"},
             {{"Times", kFamilyKindType1}, kStyleBold, "Times-Bold"},
             {{"Courier", kFamilyKindType1}, kStyleItalic, "Courier-Oblique"},
             {{"Helvetica", kFamilyKindTrueType}, kStyleBold, "Times-Roman"},
             {{"Helvetica", kFamilyKindType1}, 4, "Times-Roman"},
             {{"Helveticas", kFamilyKindType1}, kStyleBold, "Times-Roman"},
         }) {
        SCOPED_TRACE(c.family.name + " " + std::to_string(c.style));
        const std::shared_ptr<FontResource> font = repository_.GetFontByFamily(c.family, c.style);
        ASSERT_NE(font, nullptr);
        // The style asked for outweighs the one in the family's name: Helvetica-Bold in regular
        // gives Helvetica. The last three cases fall back to the default because of the TrueType
        // kind, style 4 and a name that merely begins like a standard one.
        EXPECT_EQ(BaseFontOf(font), c.baseFont);
        const uint32_t made = NextObjectNumber();
        // Asking again must give the same font object, for the fallbacks as well as for the
        // standard fonts.
        EXPECT_EQ(repository_.GetFontByFamily(c.family, c.style), font);
        EXPECT_EQ(NextObjectNumber(), made + 1) << "made once";
    }
}

// The text editor's font change: the family's font entered into a page's resources once, by
// its fresh name, at size 0.
TEST_F(RepositoryFontsTest, AddFontEntersTheFamilysFontIntoThePageResources) {
    // The document's Arial, known to the families once loaded.
    PDFObjectReference arialReference(5, 0);
    ASSERT_NE(repository_.GetFont(&arialReference), nullptr);
    PageResources resources(&repository_);
    const CCore_Font arial = resources.AddFont(kArialTrueType, kStyleRegular);
    ASSERT_TRUE(arial.IsValid());
    EXPECT_EQ(arial.name, "F0");
    EXPECT_EQ(arial.GetSize(), 0.0f);
    EXPECT_EQ(BaseFontOf(arial.font), "Arial");
    // Adding the same font again finds the entry already in the resources and returns its name
    // instead of using up F1.
    EXPECT_EQ(resources.AddFont(kArialTrueType, kStyleRegular).name, "F0");
    // An unknown family still yields a usable font, the default. It is a different font from
    // Arial, so it gets the next free name.
    const CCore_Font fallback = resources.AddFont({"Nowhere", kFamilyKindTrueType}, kStyleBold);
    EXPECT_EQ(BaseFontOf(fallback.font), "Times-Roman");
    EXPECT_EQ(fallback.name, "F1");

    // Without a repository there is nowhere to look a font up, and the result is an invalid font
    // that callers can test for.
    PageResources detached(nullptr);
    EXPECT_FALSE(detached.AddFont(kArialTrueType, kStyleRegular).IsValid());
}

TEST_F(RepositoryFontsTest, AnInstalledFileIsEmbeddedOnceAndThenFoundAsADocumentFont) {
    if (!std::filesystem::exists(kDejaVuSans))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // The first entry is a readable font under the default family's name. The other two cover the
    // ways an installed entry can fail: a path that does not exist and a file that is not a font.
    installed_ = SystemFontList({
        Installed("Times New Roman", kFamilyKindTrueType, kStyleRegular, kDejaVuSans),
        Installed("Broken", kFamilyKindTrueType, kStyleRegular, "/nonexistent/font.ttf"),
        Installed("NotAFont", kFamilyKindTrueType, kStyleRegular, "/etc/hostname"),
    });

    // The default family is installed: it becomes the default font.
    std::shared_ptr<FontResource> font = repository_.GetDefaultFont();
    ASSERT_NE(font, nullptr);
    // The name comes from the font program that was embedded, not from the family name in the
    // installed entry.
    EXPECT_EQ(BaseFontOf(font), "DejaVuSans");
    EXPECT_EQ(repository_.GetDefaultFont(), font);
    // The families now list it from the document (its TestFont reports its BaseFont).
    const FontFamilyTable table = repository_.GetFontFamilies();
    // The kind is Type 1 because the embedded font's dictionary has the subtype Type0, and
    // TestFont switches to TrueType only for the subtype TrueType.
    ASSERT_TRUE(table.contains({"DejaVuSans", kFamilyKindType1}));

    // Files that cannot be read or opened give the default font.
    EXPECT_EQ(repository_.GetFontByFamily({"Broken", kFamilyKindTrueType}, 0), font);
    EXPECT_EQ(repository_.GetFontByFamily({"NotAFont", kFamilyKindTrueType}, 0), font);
}

// Typing asks for the family of every letter: the installed file is written into the document
// the first time only, and the same font answers afterwards.
TEST_F(RepositoryFontsTest, AFamilyAskedForAgainGivesTheFontItsFileBecameTheFirstTime) {
    if (!std::filesystem::exists(kDejaVuSans))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    installed_ =
        SystemFontList({Installed("DejaVu Sans", kFamilyKindTrueType, kStyleRegular, kDejaVuSans)});
    const FontFamilyHandle family{"DejaVu Sans", kFamilyKindTrueType};
    // The embedded font calls itself DejaVuSans and, as a Type0 font, reports the Type 1 kind. It
    // therefore does not match the requested name and kind exactly, and the repeated requests
    // below check that the repository still leads them back to it.
    const std::shared_ptr<FontResource> first = repository_.GetFontByFamily(family, kStyleRegular);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BaseFontOf(first), "DejaVuSans");
    const uint32_t next = NextObjectNumber();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(repository_.GetFontByFamily(family, kStyleRegular), first);
    // Nothing was written meanwhile but the probe's own object.
    EXPECT_EQ(NextObjectNumber(), next + 1);
}

// The table is kept between calls (typing asks for it at every letter) and made anew when the
// document's fonts or the installed fonts change.
TEST_F(RepositoryFontsTest, TheFamiliesFollowTheDocumentsFontsAndTheInstalledOnes) {
    // Object 5 is in the file from the start, but a document font counts among the families only
    // once it has been loaded.
    EXPECT_FALSE(repository_.GetFontFamilies().contains(kArialTrueType));
    PDFObjectReference arialReference(5, 0);
    std::shared_ptr<FontResource> arial = repository_.GetFont(&arialReference);
    ASSERT_NE(arial, nullptr);
    EXPECT_TRUE(repository_.GetFontFamilies().contains(kArialTrueType));
    const FontFamilyHandle serif{"Serif Book", kFamilyKindTrueType};
    EXPECT_FALSE(repository_.GetFontFamilies().contains(serif));
    // The list changes in place while its address stays the same, so a table kept between calls
    // must notice new contents and not just a new pointer.
    installed_ =
        SystemFontList({Installed("Serif Book", kFamilyKindTrueType, kStyleBold, kDejaVuSans)});
    EXPECT_TRUE(repository_.GetFontFamilies().contains(serif));
    // The opposite change: another list at another address, empty this time, which must make the
    // installed family disappear.
    SystemFontList other{std::vector<SystemFontEntry>{}};
    repository_.SetInstalledFonts(&other);
    EXPECT_FALSE(repository_.GetFontFamilies().contains(serif));
    // The other list is a local variable and ends with this test body, before the fixture's
    // repository does; putting the fixture's list back keeps the repository from holding a
    // dangling pointer.
    repository_.SetInstalledFonts(&installed_);
}

TEST_F(RepositoryFontsTest, ATrueTypeFileWritesItsObjectsInOrder) {
    if (!std::filesystem::exists(kDejaVuSans))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    const std::optional<std::string> bytes = ReadFontFile(kDejaVuSans);
    ASSERT_TRUE(bytes.has_value());
    auto face = repository_.GetFonts().GetFreeType().OpenMemoryFace(*bytes);
    ASSERT_NE(face, nullptr);
    // Taken right before embedding, so this is the exact number of the first object written. The
    // six objects follow in a fixed order: font file, widths, descendant font, encoding,
    // ToUnicode, and the font dictionary at first + 5. Each one refers only to objects with lower
    // numbers.
    const uint32_t first = NextObjectNumber();
    std::shared_ptr<FontResource> font = repository_.GetFonts().EmbedTrueTypeFace(*face, *bytes);
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->HasReference());
    EXPECT_EQ(font->GetReference()->GetObjectNumber(), first + 5);

    PDFFile& file = objects_.File();
    auto object = [&](uint32_t offset) {
        return file.LoadObjByRef(PDFObjectReference(first + offset, 0));
    };
    auto* fontFile = static_cast<PDFObjectStream*>(object(0));
    ASSERT_TRUE(PDFObjectStream::ClassOf(*fontFile));
    // Length1 is the size of the font program before compression, so it equals the size of the
    // file although the stream is stored Flate-compressed.
    EXPECT_EQ(Saved(*fontFile->GetObject("Length1")), std::to_string(bytes->size()));
    // A TrueType program goes under FontFile2, which needs no Subtype; FontFile3 is the key whose
    // streams name their format that way.
    EXPECT_EQ(fontFile->GetObject("Subtype"), nullptr);

    // Runs of consecutive glyphs: a first glyph and the list of the run's widths.
    auto* widths = static_cast<PDFObjectArray*>(object(1));
    ASSERT_TRUE(PDFObjectArray::ClassOf(*widths));
    ASSERT_GE(widths->GetCount(), 2u);
    // Entries come in pairs, so an odd count would mean a run without its widths.
    EXPECT_EQ(widths->GetCount() % 2, 0u);
    for (size_t i = 0; i + 1 < widths->GetCount(); i += 2) {
        EXPECT_EQ(widths->Get(i)->GetType(), EPOT_Int) << i;
        EXPECT_EQ(widths->Get(i + 1)->GetType(), EPOT_Array) << i;
    }

    auto* descendant = static_cast<PDFObjectDictionary*>(object(2));
    ASSERT_TRUE(PDFObjectDictionary::ClassOf(*descendant));
    EXPECT_EQ(Saved(*descendant->GetObject("Subtype")), "/CIDFontType2");
    // With no CIDToGIDMap the identity mapping applies and a CID is the glyph index itself, which
    // is how the encoding CMap and the width array number the glyphs.
    EXPECT_EQ(descendant->GetObject("CIDToGIDMap"), nullptr);
    // Without DW, glyphs that have no entry in the width array get the PDF default of 1000.
    EXPECT_EQ(descendant->GetObject("DW"), nullptr);
    EXPECT_EQ(Saved(*descendant->GetObject("CIDSystemInfo")),
              "<</Ordering(Identity)/Registry(Adobe)/Supplement 0>>");
    auto* descriptor = descendant->GetObject("FontDescriptor");
    // The entry is a dictionary in itself, not a reference, so the descriptor takes no object
    // number and the encoding stays at first + 3.
    ASSERT_TRUE(PDFObjectDictionary::ClassOf(*descriptor)) << "the descriptor is direct";
    const std::string described = Saved(*descriptor);
    // DejaVu Sans has 2048 units per em and an ascender of 1901: 1000 / 2048 * 1901 = 928.2.
    for (const char* entry :
         {"/Flags 6", "/StemV 1000", "/Ascent 928", "/CapHeight 928", "/ItalicAngle 0",
          "/FontName/DejaVuSans", "/FontFamily(DejaVu Sans)", "/Type/FontDescriptor"})
        EXPECT_NE(described.find(entry), std::string::npos) << entry << " in " << described;
    // The descriptor has to point back to the font file, which was written first so that its
    // number was already known.
    EXPECT_NE(described.find("/FontFile2 " + std::to_string(first) + " 0 R"), std::string::npos);

    auto* encoding = static_cast<PDFObjectStream*>(object(3));
    auto* toUnicode = static_cast<PDFObjectStream*>(object(4));
    ASSERT_TRUE(PDFObjectStream::ClassOf(*encoding));
    ASSERT_TRUE(PDFObjectStream::ClassOf(*toUnicode));
    auto data = [](PDFObjectStream* stream) {
        return std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetDataSize());
    };
    // The encoding maps character codes to CIDs, here glyph indexes, and begincidchar opens a list
    // of such single mappings.
    EXPECT_NE(data(encoding).find("begincidchar"), std::string::npos);
    // Codes are two-byte Unicode values, so ToUnicode maps each one to itself: the code 00e9
    // stands for U+00E9.
    EXPECT_NE(data(toUnicode).find("<00e9> <00e9>"), std::string::npos)
        << "the font's load keeps the data";

    const std::string composite = Saved(*object(5));
    // The font dictionary ties the objects together by number: descendant at first + 2, encoding
    // at first + 3, ToUnicode at first + 4.
    for (std::string entry : {std::string("/Subtype/Type0"), std::string("/BaseFont/DejaVuSans"),
                              "/DescendantFonts[" + std::to_string(first + 2) + " 0 R]",
                              "/Encoding " + std::to_string(first + 3) + " 0 R",
                              "/ToUnicode " + std::to_string(first + 4) + " 0 R"})
        EXPECT_NE(composite.find(entry), std::string::npos) << entry << " in " << composite;
}

TEST(Type1Program, SplitsPfbSegmentsAndPfaTextIntoTheirThreeParts) {
    // A Type 1 program ends with 512 zeros and cleartomark. They are not encrypted data, so the
    // splitter has to find where the zeros begin.
    const std::string zeros(512, '0');
    // PFA with hexadecimal encrypted data.
    const std::string pfa =
        "%!PS-AdobeFont-1.0: X\ncurrentfile eexec\n41 42\n4330\n" + zeros + "\ncleartomark\n";
    // The digits 41 42 43 30 decode to A, B, C and the character 0; blanks and line ends between
    // them are skipped. The last digit is a zero that belongs to the data although the trailer's
    // zeros follow after the line end.
    const std::optional<Type1Parts> text = SplitType1Program(pfa);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->clearText, "%!PS-AdobeFont-1.0: X\ncurrentfile eexec\n");
    EXPECT_EQ(text->encrypted, "ABC0");
    EXPECT_EQ(text->trailer, "\n" + zeros + "\ncleartomark\n");

    // Binary encrypted data that ends in '0' bytes keeps them.
    const std::string binary =
        "%!FontType1\ncurrentfile eexec\r\x01\x02\xff"
        "00\n" +
        zeros + "\ncleartomark\n";
    const std::optional<Type1Parts> raw = SplitType1Program(binary);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->encrypted,
              "\x01\x02\xff"
              "00");

    // PFB: text, binary, text, end.
    auto segment = [](int type, const std::string& data) {
        // A PFB segment is the byte 0x80, a type (1 for text, 2 for binary), the data length in
        // four bytes with the lowest first, and the data. For "clear" the length bytes are 05 00
        // 00 00.
        std::string out = {'\x80', static_cast<char>(type)};
        const uint32_t n = static_cast<uint32_t>(data.size());
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
        return out + data;
    };
    // The binary data starts with a zero byte, so its length is passed explicitly; otherwise the
    // string would end before it began. The closing marker, type 3, has neither length nor data.
    const std::string pfb = segment(1, "clear") + segment(2, std::string("\x00\x01", 2)) +
                            segment(1, "trailer") + std::string("\x80\x03", 2);
    const std::optional<Type1Parts> parts = SplitType1Program(pfb);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->clearText, "clear");
    EXPECT_EQ(parts->encrypted, std::string("\x00\x01", 2));
    EXPECT_EQ(parts->trailer, "trailer");

    // A segment longer than the file, and a text without eexec, are no Type 1 programs.
    EXPECT_FALSE(
        SplitType1Program(segment(1, "clear").substr(0, 8) + std::string("\xff\xff\xff\x7f", 4)));
    // Only a segment header, announcing 0x7fffffff bytes where none follow; the length has to be
    // checked against what is left of the input.
    EXPECT_FALSE(SplitType1Program(std::string("\x80\x01\xff\xff\xff\x7f", 6)));
    // Without eexec nothing marks the start of the encrypted part, so the text cannot be divided.
    EXPECT_FALSE(SplitType1Program("%!PS no encrypted part"));
}

// The font commands ask which of the four faces a family has; a document names the family as
// its program does ("DejaVuSans"), the system with blanks ("DejaVu Sans").
TEST_F(RepositoryFontsTest, FamilyFacesJoinTheDocumentsAndTheSystemsFaces) {
    PDFObjectReference arialReference(5, 0);
    // Loaded for its effect only: the regular face of Arial now comes from the document, while the
    // list below adds its bold italic.
    ASSERT_NE(repository_.GetFont(&arialReference), nullptr);
    installed_ =
        SystemFontList({Installed("DejaVu Sans", kFamilyKindTrueType, kStyleRegular, kDejaVuSans),
                        Installed("DejaVu Sans", kFamilyKindTrueType, kStyleBold, kDejaVuSans),
                        Installed("Arial", kFamilyKindTrueType, kStyleBoldItalic, kDejaVuSans)});
    struct Case {
        const char* name;
        bool known;
        std::array<bool, 4> faces;
    };
    for (const Case& c : {Case{"DejaVu Sans", true, {true, true, false, false}},
                          Case{"DejaVuSans", true, {true, true, false, false}},
                          Case{"Arial", true, {true, false, false, true}},
                          Case{"Nowhere", false, {false, false, false, false}}}) {
        // Only a name is given, and the faces of both sources are joined: Arial is regular from
        // the document and bold italic from the system, hence true, false, false, true. DejaVu
        // Sans gives the same faces with or without the blank.
        const FamilyFaces faces = repository_.FindFamilyFaces(c.name);
        EXPECT_EQ(faces.known, c.known) << c.name;
        EXPECT_EQ(faces.faces, c.faces) << c.name;
    }
    // The styles of a family named without blanks come from the one named with them.
    FontStyles styles;
    ASSERT_TRUE(repository_.FindFontFamily({"DejaVuSans", kFamilyKindTrueType}, styles));
    EXPECT_NE(styles[kStyleBold], nullptr);
    EXPECT_EQ(styles[kStyleItalic], nullptr);
    // Leaving out blanks loosens only the name; the kind must still match, and both installed
    // faces are TrueType.
    EXPECT_FALSE(repository_.FindFontFamily({"DejaVuSans", kFamilyKindType1}, styles));
}

}  // namespace
}  // namespace Core
