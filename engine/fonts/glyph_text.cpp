/*
 * Decides when a glyph needs a text beside its single UTF-16 unit, and turns the pair back into
 * readable text. The makers return null when the unit is enough, and AppendGlyphText takes that
 * null as the cue to read the unit itself.
 */
#include "engine/fonts/glyph_text.h"

#include <array>

namespace Core {

namespace {

// Indexed by unit minus 0xFB00, so the order must follow the code points: U+FB03 is index 3,
// "ffi".
constexpr std::array<std::u16string_view, 7> kPresentationForms = {u"ff",  u"fi", u"fl", u"ffi",
                                                                   u"ffl", u"st", u"st"};

// One shared text per presentation form: ligature glyphs are common in typeset text.
const GlyphText& SharedPresentationForm(char16_t unit) {
    static const std::array<GlyphText, 7> texts = [] {
        std::array<GlyphText, 7> made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = std::make_shared<const std::u16string>(kPresentationForms[i]);
        return made;
    }();
    return texts[static_cast<size_t>(unit - 0xFB00)];
}

bool IsPresentationForm(char16_t unit) noexcept {
    return unit >= 0xFB00 && unit <= 0xFB06;
}

}  // namespace

std::u16string_view PresentationFormLetters(char16_t unit) noexcept {
    return IsPresentationForm(unit) ? kPresentationForms[static_cast<size_t>(unit - 0xFB00)]
                                    : std::u16string_view();
}

const GlyphText& SilentGlyphText() {
    // Empty but not null: a null text would make AppendGlyphText fall back to the unit.
    static const GlyphText silent = std::make_shared<const std::u16string>();
    return silent;
}

GlyphText MakeGlyphText(char16_t unit) {
    return IsPresentationForm(unit) ? SharedPresentationForm(unit) : nullptr;
}

GlyphText MakeGlyphText(std::u16string_view text, char16_t& unit) {
    unit = text.empty() ? u'\0' : text.front();
    if (text.size() <= 1)
        return MakeGlyphText(unit);
    std::u16string whole;
    whole.reserve(text.size());
    // Ligature forms are spelled out and NULs dropped, so U+FB01 followed by "x" becomes "fix".
    for (const char16_t character : text) {
        const std::u16string_view letters = PresentationFormLetters(character);
        if (!letters.empty())
            whole += letters;
        else if (character != 0)
            whole.push_back(character);
    }
    // "A" followed by a NUL shrinks to its unit and needs no text; a NUL followed by "A" keeps
    // "A", since its unit is 0.
    if (whole.size() == 1 && whole.front() == unit)
        return nullptr;
    // A text of NULs alone must not become an empty string, which would count as silent; with null
    // and unit 0 it reads as U+FFFD.
    if (whole.empty())
        return nullptr;
    return std::make_shared<const std::u16string>(std::move(whole));
}

void AppendGlyphText(std::u16string& out, char16_t unit, const GlyphText& text) {
    if (text != nullptr) {
        out += *text;
        return;
    }
    const std::u16string_view letters = PresentationFormLetters(unit);
    if (!letters.empty())
        out += letters;
    else
        out.push_back(unit == 0 ? u'\xFFFD' : unit);
}

}  // namespace Core
