#pragma once

#include <cstdint>
#include <string>

namespace Core {
class CPhrase;
}

namespace Converter::Preprocessing {

// One piece of text in one style, as the converters write it: the characters of one or more
// runs of the page content with their font, size, colours and text state.
class TextRun {
public:
    // From a run of the page content: its characters without codes 0 and tab, the font's name
    // without subset tag, its effective size rounded to half points, its colours as RGB,
    // whether it is filled and stroked by its render mode, its alphas and its text state.
    explicit TextRun(const Core::CPhrase& phrase);
    // A run made in memory: filled, not stroked, opaque, without text state.
    TextRun(std::u16string text, std::u16string fontName, float fontSize, uint32_t fillColor,
            bool bold, bool italic);

    std::u16string GetText() const { return text_; }
    std::u16string GetFontName() const { return fontName_; }
    bool IsSerif() const noexcept { return serif_; }
    // Points, a multiple of 0.5.
    float GetFontSize() const noexcept { return fontSize_; }
    // 0xFFRRGGBB.
    uint32_t GetFillColor() const noexcept { return fillColor_; }
    uint32_t GetStrokeColor() const noexcept { return strokeColor_; }
    bool IsBold() const noexcept { return bold_; }
    bool IsItalic() const noexcept { return italic_; }
    bool IsStroked() const noexcept { return stroked_; }
    bool IsFilled() const noexcept { return filled_; }
    float GetFillAlpha() const noexcept { return fillAlpha_; }
    float GetStrokeAlpha() const noexcept { return strokeAlpha_; }
    float GetRise() const noexcept { return rise_; }
    // Points the run stands above its line's baseline (below when negative).
    void SetRise(float rise) noexcept { rise_ = rise; }
    float GetWordSpacing() const noexcept { return wordSpacing_; }
    float GetCharSpacing() const noexcept { return charSpacing_; }
    float GetLeading() const noexcept { return leading_; }
    // Room before the run that its builder measured; 0 when none.
    float GetGap() const noexcept { return gap_; }
    void SetGap(float gap) noexcept { gap_ = gap; }
    // The run ends a visual line.
    bool IsLineEnd() const noexcept { return lineEnd_; }
    void SetLineEnd(bool lineEnd) noexcept { lineEnd_ = lineEnd; }

    void AppendText(const std::u16string& text) { text_ += text; }
    // Drops the spaces the text ends with.
    void TrimTrailingSpaces();

private:
    std::u16string text_;
    std::u16string fontName_;
    bool serif_ = false;
    float fontSize_ = 0.0f;
    uint32_t fillColor_ = 0xFF000000u;
    bool bold_ = false;
    bool italic_ = false;
    bool stroked_ = false;
    bool filled_ = true;
    uint32_t strokeColor_ = 0xFF000000u;
    float fillAlpha_ = 1.0f;
    float strokeAlpha_ = 1.0f;
    float rise_ = 0.0f;
    float wordSpacing_ = 0.0f;
    float charSpacing_ = 0.0f;
    float leading_ = 0.0f;
    float gap_ = 0.0f;
    bool lineEnd_ = false;
};

// Whether two runs look the same and may be one: font, size, colours, alphas, the filled and
// stroked flags and the text state that moves glyphs, compared exactly (a NaN is never equal).
// Text, serif flag, leading, gap and line end do not count.
bool HasSameStyle(const TextRun& a, const TextRun& b);

// Whether two runs of the page content would give runs of one style as far as a document's
// character formatting goes: font name, rounded size, fill colour, bold, italic, character and
// word spacing, render mode and rise.
bool HaveSameStyle(const Core::CPhrase& a, const Core::CPhrase& b);

// The run's characters without the codes 0 and tab; a ligature gives all its letters, as the
// page's extracted text reads it.
std::u16string GetPhraseText(const Core::CPhrase& phrase);
// The same with its tabs, and a space for each code 0.
std::u16string GetPhraseLineText(const Core::CPhrase& phrase);

// The size rounded to the nearest half point, halves away from zero.
float RoundToHalfPoints(float size);

}  // namespace Converter::Preprocessing
