#include "convert/preprocessing/text_run.h"

#include <cmath>
#include <iterator>
#include <locale>
#include <string_view>

#include "common/strings/string_helpers.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/glyph_text.h"
#include "engine/page/elements/phrase.h"
#include "engine/render/colour/color.h"

namespace Converter::Preprocessing {

namespace {

struct FontFacts {
    std::u16string name;
    bool serif = false;
    bool bold = false;
    bool italic = false;
};

FontFacts FactsOf(const Core::CPhrase& phrase) {
    FontFacts facts;
    const std::shared_ptr<Core::FontResource>& font = phrase.GetTextState().font.font;
    if (font == nullptr)
        return facts;
    facts.name = StringHelpers::WidenByLocale(font->GetName().name, std::locale());
    facts.serif = font->IsSerif();
    const int32_t style = font->GetStyle();
    facts.bold = style == Core::kStyleBold || style == Core::kStyleBoldItalic;
    facts.italic = style == Core::kStyleItalic || style == Core::kStyleBoldItalic;
    return facts;
}

uint32_t RgbOf(const std::shared_ptr<Core::Color>& color) {
    // The PDF default colour is black.
    return color == nullptr ? 0xFF000000u : color->ToRGB(0);
}

}  // namespace

float RoundToHalfPoints(float size) {
    const float twice = 2.0f * size;
    const float rounded = twice >= 0.0f ? std::floor(twice + 0.5f) : std::ceil(twice - 0.5f);
    return rounded * 0.5f;
}

namespace {

// A glyph's whole text where its one unit does not tell it (a ligature's letters, a code mapped
// to several characters); `unknown` stands for a glyph without any value, nothing when 0.
void AppendLetters(std::u16string& text, const Core::PhraseGlyph& glyph, bool keepTab,
                   char16_t unknown) {
    if (glyph.text != nullptr) {
        // An empty text is an accent drawn over the letter before it, which holds both.
        text += *glyph.text;
    } else if (glyph.unicode == 0) {
        if (unknown != 0)
            text.push_back(unknown);
    } else if (const std::u16string_view letters = Core::PresentationFormLetters(glyph.unicode);
               !letters.empty()) {
        text += letters;
    } else if (glyph.unicode != u'\t' || keepTab) {
        text.push_back(glyph.unicode);
    }
}

}  // namespace

namespace {

// The characters of the symbol encoding from its space on, which a symbol font's text gives as
// U+F020 and up (the private codes of a font without a character map of its own): 0 where the
// code has no plain character.
constexpr char16_t kSymbolCharacters[] = {
    // 0x20
    u' ', u'!', u'\u2200', u'#', u'\u2203', u'%', u'&', u'\u220B', u'(', u')', u'\u2217', u'+',
    u',', u'\u2212', u'.', u'/',
    // 0x30
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40
    u'\u2245', u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393',
    u'\u0397', u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F',
    // 0x50
    u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5', u'\u03C2', u'\u03A9',
    u'\u039E', u'\u03A8', u'\u0396', u'[', u'\u2234', u']', u'\u22A5', u'_',
    // 0x60
    0, u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3', u'\u03B7',
    u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BF',
    // 0x70
    u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5', u'\u03D6', u'\u03C9',
    u'\u03BE', u'\u03C8', u'\u03B6', u'{', u'|', u'}', u'\u223C', 0,
    // 0x80 to 0x9F: none
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    u'\u20AC', u'\u03D2', u'\u2032', u'\u2264', u'\u2044', u'\u221E', u'\u0192', u'\u2663',
    u'\u2666', u'\u2665', u'\u2660', u'\u2194', u'\u2190', u'\u2191', u'\u2192', u'\u2193',
    // 0xB0
    u'\u00B0', u'\u00B1', u'\u2033', u'\u2265', u'\u00D7', u'\u221D', u'\u2202', u'\u2022',
    u'\u00F7', u'\u2260', u'\u2261', u'\u2248', u'\u2026', 0, 0, u'\u21B5',
    // 0xC0
    u'\u2135', u'\u2111', u'\u211C', u'\u2118', u'\u2297', u'\u2295', u'\u2205', u'\u2229',
    u'\u222A', u'\u2283', u'\u2287', u'\u2284', u'\u2282', u'\u2286', u'\u2208', u'\u2209',
    // 0xD0
    u'\u2220', u'\u2207', 0, 0, 0, u'\u220F', u'\u221A', u'\u22C5', u'\u00AC', u'\u2227', u'\u2228',
    u'\u21D4', u'\u21D0', u'\u21D1', u'\u21D2', u'\u21D3',
    // 0xE0
    u'\u25CA', u'\u2329', 0, 0, 0, u'\u2211'};
static_assert(std::size(kSymbolCharacters) == 0xE6 - 0x20, "codes 0x20 to 0xE5");

// Fonts whose text in the private codes of the symbol encoding means the symbol encoding's
// characters: the symbol fonts by their names (a font that draws its own pictures under such
// codes keeps them).
bool IsSymbolEncodedFont(std::u16string_view name) {
    std::u16string lower(name);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return lower.find(u"symbol") != std::u16string::npos;
}

// The symbol font's private codes as the characters they stand for, where they are plain ones.
void ReadSymbolCodes(std::u16string& text) {
    constexpr char16_t kFirst = 0xF020;
    constexpr size_t kCount = std::size(kSymbolCharacters);
    for (char16_t& c : text) {
        if (c >= kFirst && static_cast<size_t>(c - kFirst) < kCount &&
            kSymbolCharacters[c - kFirst] != 0)
            c = kSymbolCharacters[c - kFirst];
    }
}

std::u16string PhraseText(const Core::CPhrase& phrase, bool keepTab, char16_t unknown) {
    std::u16string text;
    text.reserve(phrase.GetChars().size());
    for (const std::unique_ptr<Core::PhraseGlyph>& glyph : phrase.GetChars())
        AppendLetters(text, *glyph, keepTab, unknown);
    if (IsSymbolEncodedFont(FactsOf(phrase).name))
        ReadSymbolCodes(text);
    return text;
}

}  // namespace

std::u16string GetPhraseText(const Core::CPhrase& phrase) {
    return PhraseText(phrase, false, 0);
}

std::u16string GetPhraseLineText(const Core::CPhrase& phrase) {
    return PhraseText(phrase, true, u' ');
}

TextRun::TextRun(const Core::CPhrase& phrase) : text_(GetPhraseText(phrase)) {
    const FontFacts facts = FactsOf(phrase);
    fontName_ = facts.name;
    serif_ = facts.serif;
    bold_ = facts.bold;
    italic_ = facts.italic;
    fontSize_ = RoundToHalfPoints(phrase.GetFontSize());
    fillColor_ = RgbOf(phrase.params.fillColor);
    strokeColor_ = RgbOf(phrase.params.strokeColor);
    const Core::TextState& state = phrase.GetTextState();
    // Modes 4 to 7 clip besides painting as 0 to 3.
    const int32_t mode = ((state.renderingMode % 4) + 4) % 4;
    filled_ = mode == 0 || mode == 2;
    stroked_ = mode == 1 || mode == 2;
    fillAlpha_ = phrase.params.fillAlpha;
    strokeAlpha_ = phrase.params.strokeAlpha;
    rise_ = state.rise;
    wordSpacing_ = state.wordSpacing;
    charSpacing_ = state.characterSpacing;
    leading_ = state.leading;
}

TextRun::TextRun(std::u16string text, std::u16string fontName, float fontSize, uint32_t fillColor,
                 bool bold, bool italic)
    : text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      fillColor_(fillColor),
      bold_(bold),
      italic_(italic) {}

bool HasSameStyle(const TextRun& a, const TextRun& b) {
    return a.GetFontName() == b.GetFontName() && a.GetFontSize() == b.GetFontSize() &&
           a.GetFillColor() == b.GetFillColor() && a.IsBold() == b.IsBold() &&
           a.IsItalic() == b.IsItalic() && a.GetStrokeColor() == b.GetStrokeColor() &&
           a.GetRise() == b.GetRise() && a.GetCharSpacing() == b.GetCharSpacing() &&
           a.GetWordSpacing() == b.GetWordSpacing() && a.GetStrokeAlpha() == b.GetStrokeAlpha() &&
           a.GetFillAlpha() == b.GetFillAlpha() && a.IsFilled() == b.IsFilled() &&
           a.IsStroked() == b.IsStroked();
}

bool HaveSameStyle(const Core::CPhrase& a, const Core::CPhrase& b) {
    const FontFacts first = FactsOf(a);
    const FontFacts second = FactsOf(b);
    const Core::TextState& stateA = a.GetTextState();
    const Core::TextState& stateB = b.GetTextState();
    return first.name == second.name &&
           RoundToHalfPoints(a.GetFontSize()) == RoundToHalfPoints(b.GetFontSize()) &&
           RgbOf(a.params.fillColor) == RgbOf(b.params.fillColor) && first.bold == second.bold &&
           first.italic == second.italic && stateA.characterSpacing == stateB.characterSpacing &&
           stateA.renderingMode == stateB.renderingMode && stateA.rise == stateB.rise &&
           stateA.wordSpacing == stateB.wordSpacing;
}

void TextRun::TrimTrailingSpaces() {
    const size_t end = text_.find_last_not_of(u' ');
    text_.erase(end == std::u16string::npos ? 0 : end + 1);
}

}  // namespace Converter::Preprocessing
