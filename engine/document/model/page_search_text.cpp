/*
 * Flattens the text blocks of a page into parallel lists that a search can scan without going back
 * to the page. The constructor counts the symbols, sizes the lists, then walks blocks, paragraphs,
 * words and parts; Add records a place and passes the folded units to AddUnit, which notes the
 * symbol they came from. GetPosition turns a symbol into a text position and FirstSymbolFrom goes
 * the other way. Both rest on the symbols being stored in walking order.
 */
#include "engine/document/model/page_search_text.h"

#include <algorithm>
#include <mutex>
#include <tuple>

#include "engine/base/runtime/unicode_library.h"
#include "engine/document/model/page.h"
#include "engine/fonts/glyph_text.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/text/blocks/checked_index.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

namespace {

// Above every code point: no folded unit of a searched text equals it.
constexpr char32_t kMatchesNothing = 0x110000;

}  // namespace

// The index into the table is the unit itself: with matchCase off, entry 0x41 ('A') holds 0x61
// ('a').
SearchFolding::SearchFolding(bool matchCase) : matchCase_(matchCase) {
    for (char16_t unit = 0; unit < ascii_.size(); ++unit)
        ascii_[unit] = matchCase ? unit : static_cast<char32_t>(Unicode::ToLower(unit));
}

char32_t SearchFolding::Fold(char16_t unit) const {
    if (unit < ascii_.size())
        return ascii_[unit];
    return matchCase_ ? unit : static_cast<char32_t>(Unicode::ToLower(unit));
}

// One unit in gives one unit out, so indices into the folded text are indices into the original.
std::u32string SearchFolding::Fold(std::u16string_view text) const {
    std::u32string folded;
    folded.reserve(text.size());
    for (const char16_t unit : text)
        folded.push_back(Fold(unit));
    return folded;
}

PageSearchText::PageSearchText(Page& page, int32_t pageIndex, const SearchFolding& folding)
    : pageIndex_(pageIndex) {
    // Held to the end of the constructor: the count and the fill must see the same blocks, since
    // Add writes positions_ by index without growing it.
    std::lock_guard content(page.GetContentLock());
    const std::vector<TextBlock>& blocks = page.GetTextBlocks();
    // Most symbols read as one unit: the lists are made as long as the symbols first and
    // filled in place; a symbol of several units makes them longer.
    size_t symbols = 0;
    for (const TextBlock& block : blocks) {
        for (const Paragraph& paragraph : block.GetParagraphs()) {
            for (const Word& word : paragraph.GetWords()) {
                // This one is for the word's space: parts of 3 and 2 symbols make 3 + 2 + 1 = 6.
                ++symbols;
                for (const WordPart& part : word.GetParts())
                    symbols += part.GetSymbolCount();
            }
        }
    }
    positions_.resize(symbols);
    units_.resize(symbols);
    unitSymbols_.resize(symbols);
    Filling filling{folding};
    for (size_t b = 0; b < blocks.size(); ++b) {
        const std::vector<Paragraph>& paragraphs = blocks[b].GetParagraphs();
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            const std::vector<Word>& words = paragraphs[p].GetWords();
            for (size_t w = 0; w < words.size(); ++w) {
                const Word& word = words[w];
                Place place{static_cast<int32_t>(b), static_cast<int32_t>(p),
                            static_cast<int32_t>(w), 0, 0};
                const std::vector<WordPart>& parts = word.GetParts();
                for (; static_cast<size_t>(place.part) < parts.size(); ++place.part) {
                    // Symbol i of a part is glyph i of its run.
                    const WordPart& part = parts[static_cast<size_t>(place.part)];
                    const CPhrase* run = part.GetPhrase();
                    // Checked ahead of the loop below, which indexes the glyphs without a bounds
                    // check of its own.
                    if (run == nullptr || part.GetSymbolCount() > run->GetChars().size())
                        ThrowOutOfRange();
                    const std::vector<std::unique_ptr<PhraseGlyph>>& glyphs = run->GetChars();
                    const auto count = static_cast<int32_t>(part.GetSymbolCount());
                    for (place.symbol = 0; place.symbol < count; ++place.symbol)
                        Add(*glyphs[static_cast<size_t>(place.symbol)], place, filling);
                }
                // The loop left place.part at the number of parts, so the space of a two-part word
                // stands at part 2, symbol 0, and sorts after the word's last letter.
                place.symbol = 0;
                const TextChar space = word.GetSpace().GetSymbol();
                const CPhrase* run = space.GetPhrase();
                if (run == nullptr || space.GetIndex() >= run->GetChars().size())
                    ThrowOutOfRange();
                Add(*run->GetChars()[space.GetIndex()], place, filling);
            }
        }
    }
    // An accent that reads as nothing leaves a symbol without a unit.
    units_.resize(filling.units);
    unitSymbols_.resize(filling.units);
}

void PageSearchText::Add(const PhraseGlyph& glyph, const Place& place, Filling& filling) {
    positions_[filling.symbols] = place;
    // What the glyph reads as (AppendGlyphText); no text matches a glyph without a value.
    if (glyph.text != nullptr) {
        // A text of several units puts all of them under one symbol; an empty text adds none.
        AddUnits(*glyph.text, filling);
    } else if (const std::u16string_view letters = glyph.unicode != 0
                                                       ? PresentationFormLetters(glyph.unicode)
                                                       : std::u16string_view();
               !letters.empty()) {
        AddUnits(letters, filling);
    } else {
        // The marker goes in unfolded, as it does not fit the char16_t that Fold takes.
        AddUnit(glyph.unicode == 0 ? kMatchesNothing : filling.folding.Fold(glyph.unicode),
                filling);
    }
    // Advanced last, because AddUnit stamps the units with the current count.
    ++filling.symbols;
}

void PageSearchText::AddUnits(std::u16string_view text, Filling& filling) {
    for (const char16_t unit : text)
        AddUnit(filling.folding.Fold(unit), filling);
}

// With lists sized for 3 symbols that read "a", "fi" and "b", three units are written in place and
// the fourth is appended, leaving unitSymbols_ at 0, 1, 1, 2. The two lists grow together, so one
// size check serves both.
void PageSearchText::AddUnit(char32_t unit, Filling& filling) {
    if (filling.units == units_.size()) {
        units_.push_back(unit);
        unitSymbols_.push_back(filling.symbols);
    } else {
        units_[filling.units] = unit;
        unitSymbols_[filling.units] = filling.symbols;
    }
    ++filling.units;
}

// Throws std::out_of_range for a symbol past the last, which includes the symbol count that
// FirstSymbolFrom may return.
TextPosition PageSearchText::GetPosition(uint32_t symbol) const {
    const Place& place = positions_.at(symbol);
    return {pageIndex_, place.block, place.paragraph, place.word, place.part, place.symbol};
}

uint32_t PageSearchText::FirstSymbolFrom(const TextPosition& position) const {
    // The symbols stand in the order of their positions.
    const auto key =
        std::tie(position.block, position.paragraph, position.word, position.part, position.symbol);
    // If the first word has one part of two symbols, position (0, 0, 0, 0, 5) lies past both and
    // finds symbol 2, the space at (0, 0, 0, 1, 0). The page index of the position is not
    // compared.
    const auto found = std::lower_bound(
        positions_.begin(), positions_.end(), key, [](const Place& place, const auto& wanted) {
            return std::tie(place.block, place.paragraph, place.word, place.part, place.symbol) <
                   wanted;
        });
    return static_cast<uint32_t>(found - positions_.begin());
}

}  // namespace Core
