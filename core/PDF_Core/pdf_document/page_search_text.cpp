/*
 * Flattens a page's text blocks into one run of folded units for searching, and records for each
 * unit the symbol it came from and for each symbol its place on the page. The constructor walks
 * blocks, paragraphs, words and parts in order, closing each word with its space. GetPosition
 * leads from a symbol number back to a text position. The text searched for has to be folded with
 * the same matchCase setting, or equal letters may not compare equal.
 */
#include "pdf_document/page_search_text.h"

#include <mutex>
#include <stdexcept>

#include "base/unicode_library.h"
#include "elements/phrase.h"
#include "elements/phrase_glyph.h"
#include "fonts/glyph_text.h"
#include "pdf_document/page.h"
#include "text_blocks/text_char.h"

namespace Core {

namespace {

// Above every code point: no folded unit of a searched text equals it.
constexpr char32_t kMatchesNothing = 0x110000;

}  // namespace

// Folds the low units once into a table, so that Fold answers them with a lookup and calls the
// Unicode library only for units beyond it.
SearchFolding::SearchFolding(bool matchCase) : matchCase_(matchCase) {
    for (char16_t unit = 0; unit < ascii_.size(); ++unit)
        ascii_[unit] = matchCase ? unit : static_cast<char32_t>(Unicode::ToLower(unit));
}

char32_t SearchFolding::Fold(char16_t unit) const {
    if (unit < ascii_.size())
        return ascii_[unit];
    return matchCase_ ? unit : static_cast<char32_t>(Unicode::ToLower(unit));
}

// Each unit gives exactly one folded unit, so an index into the result is also an index into the
// text.
std::u32string SearchFolding::Fold(std::u16string_view text) const {
    std::u32string folded;
    folded.reserve(text.size());
    for (const char16_t unit : text)
        folded.push_back(Fold(unit));
    return folded;
}

PageSearchText::PageSearchText(Page& page, int32_t pageIndex, const SearchFolding& folding)
    : pageIndex_(pageIndex) {
    std::lock_guard content(page.GetContentLock());
    const auto add = [&](const TextChar& symbol, const Place& place) {
        const CPhrase* phrase = symbol.GetPhrase();
        if (phrase == nullptr || symbol.GetIndex() >= phrase->GetChars().size())
            throw std::out_of_range("invalid vector<T> subscript");
        const PhraseGlyph& glyph = *phrase->GetChars()[symbol.GetIndex()];
        // Taken before the place is added, so it is this symbol's own number. A glyph whose text
        // is "fi", added as symbol 7, pushes two units that both map back to 7.
        const auto index = static_cast<uint32_t>(positions_.size());
        positions_.push_back(place);
        const auto push = [&](char32_t unit) {
            units_.push_back(unit);
            unitSymbols_.push_back(index);
        };
        // What the glyph reads as (AppendGlyphText); no text matches a glyph without a value.
        if (glyph.text != nullptr) {
            for (const char16_t unit : *glyph.text)
                push(folding.Fold(unit));
        } else if (glyph.unicode == 0) {
            // The glyph still takes up a unit, so that its neighbours do not become adjacent and
            // match as one text.
            push(kMatchesNothing);
        } else if (const std::u16string_view letters = PresentationFormLetters(glyph.unicode);
                   !letters.empty()) {
            for (const char16_t unit : letters)
                push(folding.Fold(unit));
        } else {
            push(folding.Fold(glyph.unicode));
        }
    };
    const std::vector<TextBlock>& blocks = page.GetTextBlocks();
    // Most symbols read as one unit: the counts taken first spare the growing of the lists.
    size_t symbols = 0;
    for (const TextBlock& block : blocks) {
        for (const Paragraph& paragraph : block.GetParagraphs()) {
            for (const Word& word : paragraph.GetWords()) {
                // This one is for the word's space: parts of 3 and 2 symbols make 6 places.
                ++symbols;
                for (const WordPart& part : word.GetParts())
                    symbols += part.GetSymbolCount();
            }
        }
    }
    positions_.reserve(symbols);
    units_.reserve(symbols);
    unitSymbols_.reserve(symbols);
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
                    const WordPart& part = parts[static_cast<size_t>(place.part)];
                    const auto symbols = static_cast<int32_t>(part.GetSymbolCount());
                    for (place.symbol = 0; place.symbol < symbols; ++place.symbol)
                        add(part.GetSymbol(static_cast<size_t>(place.symbol)), place);
                }
                // The loop has left place.part one past the last part, and that is how the space
                // is addressed: in a word of 2 parts it stands at part 2, symbol 0.
                place.symbol = 0;
                add(word.GetSpace().GetSymbol(), place);
            }
        }
    }
}

TextPosition PageSearchText::GetPosition(uint32_t symbol) const {
    const Place& place = positions_.at(symbol);
    return {pageIndex_, place.block, place.paragraph, place.word, place.part, place.symbol};
}

}  // namespace Core
