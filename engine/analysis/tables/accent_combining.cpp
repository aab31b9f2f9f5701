#include "engine/analysis/tables/accent_combining.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/analysis/tables/text_group_map.h"
#include "engine/base/runtime/unicode_library.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/text_object.h"

namespace Core {

namespace {

// The combining mark of a spacing accent, 0 for any other character.
char16_t CombiningMark(char16_t accent) {
    switch (accent) {
        case u'\u0060':
            return u'\u0300';
        case u'\u00B4':
            return u'\u0301';
        case u'\u005E':
        case u'\u02C6':
            return u'\u0302';
        case u'\u007E':
        case u'\u02DC':
            return u'\u0303';
        case u'\u00AF':
        case u'\u02C9':
            return u'\u0304';
        case u'\u02D8':
            return u'\u0306';
        case u'\u02D9':
            return u'\u0307';
        case u'\u00A8':
            return u'\u0308';
        case u'\u02DA':
            return u'\u030A';
        case u'\u02DD':
            return u'\u030B';
        case u'\u02C7':
            return u'\u030C';
        case u'\u00B8':
            return u'\u0327';
        case u'\u02DB':
            return u'\u0328';
        default:
            return 0;
    }
}

struct GlyphAt {
    CPhrase* run = nullptr;
    size_t index = 0;

    PhraseGlyph& Glyph() const { return run->GetGlyph(index); }
};

// The glyphs of the text object in the order they are drawn.
std::vector<GlyphAt> ListGlyphs(const TextObject& text) {
    std::vector<GlyphAt> glyphs;
    for (const std::unique_ptr<CPhrase>& run : text.GetRuns()) {
        for (size_t i = 0; i < run->GetChars().size(); ++i)
            glyphs.push_back({run.get(), i});
    }
    return glyphs;
}

bool IsAccent(const PhraseGlyph& glyph) {
    return glyph.text == nullptr && CombiningMark(glyph.unicode) != 0;
}

bool IsLetter(const PhraseGlyph& glyph) {
    return glyph.text == nullptr && Unicode::IsAlpha(glyph.unicode);
}

// Whether the accent stands over (or under) the letter: of one orientation, the two overlap by
// at least half the narrower one's width, the accent's middle within the letter, and the
// accent is raised (as over a capital) or lowered by less than the letter's height.
bool Over(const GlyphAt& accent, const GlyphAt& letter) {
    if (!(MakeTextGroupKey(*accent.run) == MakeTextGroupKey(*letter.run)))
        return false;
    const Math::Rectangle a = accent.run->GetCharBox(accent.index);
    const Math::Rectangle l = letter.run->GetCharBox(letter.index);
    const float overlap = std::min(a.right, l.right) - std::max(a.left, l.left);
    const float middle = 0.5f * (a.left + a.right);
    const float height = std::fabs(l.Height());
    const float shift = accent.run->GetOrigin().y - letter.run->GetOrigin().y;
    return overlap > 0.0f && overlap >= 0.5f * std::min(a.Width(), l.Width()) && middle >= l.left &&
           middle <= l.right && std::fabs(shift) <= height;
}

void Combine(PhraseGlyph& accent, PhraseGlyph& letter) {
    const char16_t mark = CombiningMark(accent.unicode);
    // TeX puts accents over the dotless i and j.
    int32_t base = letter.unicode;
    if (base == 0x0131)
        base = u'i';
    else if (base == 0x0237)
        base = u'j';
    const int32_t composed = Unicode::ComposePair(base, mark);
    if (composed > 0 && composed <= 0xFFFF) {
        letter.unicode = static_cast<char16_t>(composed);
    } else {
        const std::u16string text{static_cast<char16_t>(base), mark};
        letter.text = MakeGlyphText(text, letter.unicode);
    }
    accent.text = SilentGlyphText();
}

}  // namespace

void CombineAccents(TextObject& text) {
    // Most text has no spacing accent: it is looked for before the glyphs are listed.
    const auto hasAccent = [](const std::unique_ptr<CPhrase>& run) {
        return std::any_of(run->GetChars().begin(), run->GetChars().end(),
                           [](const auto& glyph) { return IsAccent(*glyph); });
    };
    if (std::none_of(text.GetRuns().begin(), text.GetRuns().end(), hasAccent))
        return;
    const std::vector<GlyphAt> glyphs = ListGlyphs(text);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!IsAccent(glyphs[i].Glyph()))
            continue;
        // TeX draws the accent first and the letter under it; others draw the letter first.
        for (const size_t neighbour : {i + 1, i - 1}) {
            if (neighbour >= glyphs.size() || !IsLetter(glyphs[neighbour].Glyph()) ||
                !Over(glyphs[i], glyphs[neighbour]))
                continue;
            Combine(glyphs[i].Glyph(), glyphs[neighbour].Glyph());
            break;
        }
    }
}

void SilenceClosedSpaces(TextObject& text) {
    for (const std::unique_ptr<CPhrase>& run : text.GetRuns()) {
        const auto& glyphs = run->GetChars();
        for (size_t i = 0; i + 1 < glyphs.size(); ++i) {
            PhraseGlyph& glyph = *glyphs[i];
            if (!glyph.IsSpaceChar() || glyph.text != nullptr)
                continue;
            const float width = glyph.GetPlainAdvance(run->GetTextState());
            if (width > 0.0f && glyph.advance < 0.25f * width)
                glyph.text = SilentGlyphText();
        }
    }
}

void SilenceOverprintedCopies(TextObject& text) {
    // A copy is set just after what it copies: the last glyphs of the object are enough (a
    // word or a short line set again), and a page set in one text object is not compared
    // glyph by glyph with itself.
    constexpr size_t kLookBack = 64;
    const std::vector<GlyphAt> glyphs = ListGlyphs(text);
    const auto copies = [](const GlyphAt& copy, const GlyphAt& first) {
        const PhraseGlyph& a = copy.Glyph();
        const PhraseGlyph& b = first.Glyph();
        if (a.unicode != b.unicode || a.text != nullptr || b.text != nullptr ||
            copy.run->GetTextState().font.font != first.run->GetTextState().font.font ||
            copy.run->GetFontSize() != first.run->GetFontSize() ||
            !(MakeTextGroupKey(*copy.run) == MakeTextGroupKey(*first.run)))
            return false;
        const Math::Rectangle c = copy.run->GetCharBox(copy.index);
        const Math::Rectangle f = first.run->GetCharBox(first.index);
        // TeX builds a long arrow of minus signs each a fifth of a size on from the last:
        // those are pieces of one shape, not copies.
        const float size = 0.1f * first.run->GetFontSize();
        const float across = std::min(std::fabs(f.Width()) / 3.0f, size);
        const float up = std::min(std::fabs(f.Height()) / 3.0f, size);
        return across > 0.0f && up > 0.0f && std::fabs(c.left - f.left) < across &&
               std::fabs(c.right - f.right) < across && std::fabs(c.bottom - f.bottom) < up &&
               std::fabs(c.top - f.top) < up;
    };
    for (size_t i = 1; i < glyphs.size(); ++i) {
        const PhraseGlyph& glyph = glyphs[i].Glyph();
        if (glyph.text != nullptr || glyph.unicode == 0 || glyph.IsSpaceChar())
            continue;
        for (size_t j = i; j-- > 0 && i - j <= kLookBack;) {
            if (copies(glyphs[i], glyphs[j])) {
                glyphs[i].Glyph().text = SilentGlyphText();
                break;
            }
        }
    }
}

}  // namespace Core
