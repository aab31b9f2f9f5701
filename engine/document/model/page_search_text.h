#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document/model/text_location.h"

namespace Core {

class Page;
class PhraseGlyph;

// How a search compares units: exactly, or through the simple lower-case mapping of Unicode.
// The mapping of the ASCII units is taken once, the rest unit by unit.
class SearchFolding {
public:
    explicit SearchFolding(bool matchCase);

    char32_t Fold(char16_t unit) const;
    std::u32string Fold(std::u16string_view text) const;

private:
    bool matchCase_;
    std::array<char32_t, 128> ascii_{};
};

// The text of one page's text blocks as a search reads it, symbol after symbol in the order a
// text location steps through them (each word's parts, then its space): what each symbol reads
// as, folded, with the symbol that every unit belongs to and each symbol's position, so that
// a match found in the units maps back to the symbols it covers. An accent that reads as
// nothing has no unit, and a glyph without a Unicode value has one that matches no text.
class PageSearchText {
public:
    // From the blocks of the page, which are built; it holds no reference to them.
    PageSearchText(Page& page, int32_t pageIndex, const SearchFolding& folding);

    int32_t GetPageIndex() const noexcept { return pageIndex_; }
    const std::u32string& GetUnits() const noexcept { return units_; }
    size_t GetSymbolCount() const noexcept { return positions_.size(); }
    // The symbol of the unit, counted from the page's first.
    uint32_t SymbolOf(size_t unit) const { return unitSymbols_[unit]; }
    // Whether the unit is the first of its symbol's text, where a match may start.
    bool StartsSymbol(size_t unit) const {
        return unit == 0 || unitSymbols_[unit] != unitSymbols_[unit - 1];
    }
    TextPosition GetPosition(uint32_t symbol) const;
    // The first symbol at or after the position on this page (the symbol count past the last).
    uint32_t FirstSymbolFrom(const TextPosition& position) const;

private:
    struct Place {
        int32_t block;
        int32_t paragraph;
        int32_t word;
        int32_t part;
        int32_t symbol;
    };
    // How far the lists are filled while they are made.
    struct Filling {
        const SearchFolding& folding;
        uint32_t symbols = 0;
        size_t units = 0;
    };
    // The next symbol, what its glyph reads as, at the place.
    void Add(const PhraseGlyph& glyph, const Place& place, Filling& filling);
    void AddUnits(std::u16string_view text, Filling& filling);
    void AddUnit(char32_t unit, Filling& filling);

    int32_t pageIndex_;
    std::u32string units_;
    std::vector<uint32_t> unitSymbols_;
    std::vector<Place> positions_;
};

}  // namespace Core
