/*
 * Makes the characters of a text run and works out their advances. A character comes from a shown
 * code, from a typed character its font encodes, or from a record the font has already decoded.
 * The first two go through Recalculate, which looks up the width by the code and passes it to
 * Advance; a record brings its advance with it.
 */
#include "engine/page/elements/phrase_glyph.h"

#include <algorithm>

#include "engine/base/runtime/object_pool.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/glyph_record.h"
#include "engine/page/elements/text_state.h"

namespace Core {

namespace {

static_assert(alignof(PhraseGlyph) <= ObjectPool::kAlignment);

// One pool per thread, as a pool cuts blocks for one thread at a time; its chunks go once the
// thread has ended and every glyph cut from them has been dropped, on whatever thread.
ObjectPool& GlyphPool() {
    thread_local ObjectPool pool;
    return pool;
}

}  // namespace

void* PhraseGlyph::operator new(size_t size) {
    return GlyphPool().Allocate(size);
}

// Release is given no pool, since the block may come from another thread's pool, which GlyphPool
// would not return here.
void PhraseGlyph::operator delete(void* block) noexcept {
    ObjectPool::Release(block);
}

// Without a font the width counts as 0, so the advance holds the spacing alone, and glyph and
// unicode stay 0.
PhraseGlyph::PhraseGlyph(const TextState& state, std::string codeBytes)
    : code(std::move(codeBytes)) {
    Recalculate(state, state.font.font.get());
    if (FontResource* font = state.font.font.get()) {
        glyph = font->GetGlyphIndex(code);
        unicode = font->UnicodeOf(code, text);
    }
}

PhraseGlyph::PhraseGlyph(const TextState& state, FontResource& font, char16_t character)
    : code(font.CodeOf(character)), unicode(character), text(MakeGlyphText(character)) {
    Recalculate(state, &font);
    glyph = font.GetGlyphIndex(code);
}

PhraseGlyph::PhraseGlyph(const GlyphRecord& record)
    : advance(record.advance),
      fontSize(record.fontSize),
      code(record.codes),
      glyph(record.glyphIndex),
      unicode(record.unicode),
      text(record.text) {}

bool PhraseGlyph::IsSpace() const noexcept {
    return !code.empty() && code.front() == ' ' &&
           std::all_of(code.begin() + 1, code.end(), [](char byte) { return byte == 0; });
}

// The scaling applies to the spacing too: a space of width 0.25 at size 12 with Tc 1, Tw 4 and Tz
// 50 advances (3 + 1 + 4) × 0.5 = 4.
float PhraseGlyph::Advance(float width, const TextState& state, bool space) {
    return (width * state.font.size + state.characterSpacing + (space ? state.wordSpacing : 0.0f)) *
           state.horizontalScaling / 100.0f;
}

void PhraseGlyph::Recalculate(const TextState& state, FontResource* font) {
    const float width = font != nullptr ? font->GetWidth(code) : 0.0f;
    advance = Advance(width, state, IsSpace());
    fontSize = state.font.size;
}

float PhraseGlyph::GetPlainAdvance(const TextState& state) const {
    const FontResource* font = state.font.font.get();
    const float width = font != nullptr ? font->GetWidth(code) : 0.0f;
    return width * state.font.size * state.horizontalScaling / 100.0f;
}

}  // namespace Core
