/*
 * Checks name normalisation, the order of the lookup steps, the cache and the symbol rule of the
 * font mapper. The cases on hand-made family sets pass a null system font list, so no face names
 * are known and a failed family lookup goes straight to the fallback. The last test uses the
 * machine's own font list and passes only where the families it names are listed.
 */
#include "convert/font_mapper.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/fonts/system_font_list.h"

namespace Converter {
namespace {

// The control code 1 is neither space nor punctuation and stays. So do the middle dot, the
// no-break space and the ideographic space, which lie above 127.
TEST(FontMapperTest, NormalisingDropsAsciiSpacesAndPunctuationOnly) {
    const struct {
        std::u16string name;
        std::u16string normalised;
    } cases[] = {
        {u"Times New Roman", u"TimesNewRoman"},
        {u"TimesNewRomanPS-BoldMT", u"TimesNewRomanPSBoldMT"},
        {u" \t\r\n\v\fA!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~Z", u"AZ"},
        {u"Font7\x01", u"Font7\x01"},
        {u"\u00dcn\u00efcode\u00b7Sans", u"\u00dcn\u00efcode\u00b7Sans"},
        {u"\u00a0\u3000", u"\u00a0\u3000"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseFontName(c.name), c.normalised) << testing::PrintToString(c.name);
}

TEST(FontMapperTest, ASymbolFamilyShowsPlainTextInThePlainFamily) {
    // With no font list, only the three given names can match; "SymbolNeu" finds "Symbol Neu" by
    // its key, and the lowered key still contains "symbol".
    FontMapper mapper({u"OpenSymbol", u"DejaVu Serif", u"Symbol Neu"}, nullptr);
    const struct {
        std::u16string requested;
        bool serif;
        std::u16string text;
        std::u16string family;
    } cases[] = {
        {u"OpenSymbol", false, u"\u2022 ", u"Arial"},
        {u"OpenSymbol", true, u"\u2192", u"Times New Roman"},
        {u"SymbolNeu", false, u"\u03B1", u"Arial"},
        // A private code is the symbol font's own picture.
        {u"OpenSymbol", false, u"\uE00A", u"OpenSymbol"},
        {u"DejaVuSerif", true, u"\u2022", u"DejaVu Serif"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.requested + u" " + c.text));
        EXPECT_EQ(mapper.MapRunFamily(c.requested, c.serif, c.text), c.family);
    }
}

TEST(FontMapperTest, MapsOnAGivenFamilyList) {
    const std::set<std::u16string> families = {
        u"Arial",   u"Arial Black", u"Times New Roman", u"DejaVu Sans",           u"Sans",
        u"Foo-Bar", u"Foo Bar",     u"Liberation Sans", u"\u00dcn\u00efcode Sans"};
    // "Arial,Bold" becomes "ArialBold", which no key contains, so the serif flag gives Times New
    // Roman. "arial" falls back too, since keys are compared with case. "---" normalises to
    // nothing and skips the lookups.
    const struct {
        std::u16string requested;
        bool serif;
        std::u16string family;
    } cases[] = {
        {u"Times New Roman", true, u"Times New Roman"},
        {u"TimesNewRoman", false, u"Times New Roman"},
        {u"TimesNewRomanPS-BoldMT", true, u"Times New Roman"},
        {u"TimesNewRomanPS-BoldMT", false, u"Arial"},
        {u"Arial", false, u"Arial"},
        {u"Arial,Bold", true, u"Times New Roman"},
        {u"ArialBlack", false, u"Arial Black"},
        // The exact key wins although an earlier key ("DejaVuSans") contains it.
        {u"Sans", false, u"Sans"},
        {u"Black", true, u"Arial Black"},
        {u"Liberation-Sans", true, u"Liberation Sans"},
        {u"eration", true, u"Liberation Sans"},
        {u"arial", true, u"Times New Roman"},
        {u"courier", true, u"Times New Roman"},
        {u"FooBar", true, u"Foo Bar"},
        {u"\u00dcn\u00efcodeSans", false, u"\u00dcn\u00efcode Sans"},
        {u"\u00dcnicodeSans", true, u"Times New Roman"},
        {u"---", true, u"Times New Roman"},
        {u"", false, u"Arial"},
    };
    for (const auto& c : cases) {
        // A fresh mapper for each case: "TimesNewRomanPS-BoldMT" is asked with both flags, and a
        // shared cache would repeat the first answer.
        FontMapper mapper(families, nullptr);
        EXPECT_EQ(mapper.MapFontName(c.requested, c.serif), c.family)
            << testing::PrintToString(c.requested) << (c.serif ? " serif" : " sans");
    }
}

TEST(FontMapperTest, ArialBeatsArialBlackWhenBothAreListed) {
    for (const std::set<std::u16string>& families :
         {std::set<std::u16string>{u"Arial Black", u"Arial"},
          std::set<std::u16string>{u"Arial Black", u"Arial", u"Arial Narrow"}}) {
        FontMapper mapper(families, nullptr);
        EXPECT_EQ(mapper.MapFontName(u"Arial", false), u"Arial");
    }
}

TEST(FontMapperTest, ARepeatedRequestAnswersFromTheCache) {
    FontMapper mapper({u"Arial"}, nullptr);
    EXPECT_EQ(mapper.MapFontName(u"Garamond", true), u"Times New Roman");
    // The cache keeps the first answer for the name, whatever the flag says now.
    EXPECT_EQ(mapper.MapFontName(u"Garamond", false), u"Times New Roman");
    // The trailing space makes a new cache key although the normalised name is the same, so the
    // fallback is worked out afresh with the sans flag.
    EXPECT_EQ(mapper.MapFontName(u"Garamond ", false), u"Arial") << "another request";
}

TEST(FontMapperTest, MapsOnThisMachinesFonts) {
    const std::shared_ptr<FontMapper> mapper = MakeFontMapper();
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->GetSystemFonts(), &Core::SystemFonts());
    // The installed list names the default families on their metric-compatible faces.
    EXPECT_EQ(mapper->MapFontName(u"Times New Roman", false), u"Times New Roman");
    // The flag points at the other fallback, so this answer can only come from a match.
    EXPECT_EQ(mapper->MapFontName(u"Arial", true), u"Arial");
    EXPECT_EQ(mapper->MapFontName(u"TimesNewRomanPS-BoldMT", true), u"Times New Roman");
    EXPECT_EQ(mapper->MapFontName(u"Arial-BoldMT", false), u"Arial");
    EXPECT_EQ(mapper->MapFontName(u"LiberationSerif", true), u"Liberation Serif");
    EXPECT_EQ(mapper->MapFontName(u"DejaVuSans", true), u"DejaVu Sans");
    // A styled font of a PDF by its face's PostScript name, as fc-list names these faces.
    EXPECT_EQ(mapper->MapFontName(u"LiberationSans-Bold", true), u"Liberation Sans");
    // "DejaVuSerifBold" is longer than the family key "DejaVuSerif", so that key cannot contain it
    // and the face lookup has to answer; a miss would give Arial here.
    EXPECT_EQ(mapper->MapFontName(u"DejaVuSerif-Bold", false), u"DejaVu Serif");
    EXPECT_EQ(mapper->MapFontName(u"DejaVuSerif-BoldItalic", false), u"DejaVu Serif");
}

}  // namespace
}  // namespace Converter
