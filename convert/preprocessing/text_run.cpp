#include "convert/preprocessing/text_run.h"

#include <cmath>
#include <locale>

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

std::u16string GetPhraseText(const Core::CPhrase& phrase) {
    std::u16string text;
    text.reserve(phrase.GetChars().size());
    for (const std::unique_ptr<Core::PhraseGlyph>& glyph : phrase.GetChars())
        AppendLetters(text, *glyph, false, 0);
    return text;
}

std::u16string GetPhraseLineText(const Core::CPhrase& phrase) {
    std::u16string text;
    text.reserve(phrase.GetChars().size());
    for (const std::unique_ptr<Core::PhraseGlyph>& glyph : phrase.GetChars())
        AppendLetters(text, *glyph, true, u' ');
    return text;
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
