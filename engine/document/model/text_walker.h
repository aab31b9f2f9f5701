#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/document/model/text_location.h"
#include "engine/text/blocks/text_char.h"

namespace Core {

class CPhrase;
class Page;
class PageRepository;
class TextBlock;
class Word;
class WordPart;

// Steps through the text from a location as TextLocation's NextSymbol and NextWordStart do and
// reads its symbols, with the page it stands on resolved once: a location looks its page up in
// the page list and takes the page's content lock again for every level of every read. The
// walker holds that lock while it stands on the page and lets it go before it moves on to
// another, which may have to be loaded; while it lives, nothing else may load or unload the
// page it stands on. It answers what the location would, and raises std::out_of_range where
// the location would.
class TextWalker {
public:
    explicit TextWalker(const TextLocation& from);
    TextWalker(const TextWalker&) = delete;
    TextWalker& operator=(const TextWalker&) = delete;

    TextLocation GetLocation() const { return TextLocation(repository_, position_); }
    bool IsEnd() const {
        // A page the walker holds is in the list.
        return (blocks_ == nullptr || pageIndex_ != position_.page) && IsEndLocation();
    }
    bool IsAt(const TextLocation& location) const noexcept {
        return position_.symbol == location.GetSymbolIndex() &&
               position_.part == location.GetPartIndex() &&
               position_.word == location.GetWordIndex() &&
               position_.paragraph == location.GetParagraphIndex() &&
               position_.block == location.GetBlockIndex() &&
               position_.page == location.GetPageField();
    }
    // At the space, the space's symbol.
    TextChar GetSymbol() const {
        if (InResolvedPart() && position_.symbol < partSymbols_)
            return TextChar(partRun_, static_cast<uint32_t>(position_.symbol));
        return SymbolHere();
    }
    const TextBlock& GetTextBlock() const;

    void NextSymbol() {
        // Most steps stay in their word part.
        if (InResolvedPart() && position_.symbol + 1 < partSymbols_) {
            ++position_.symbol;
            return;
        }
        StepSymbol();
    }
    // To the start of the next word.
    void NextWordStart();

private:
    using Counts = TextCounts;
    bool IsEndLocation() const;
    // Whether the walker stands on a symbol of the word part last resolved.
    bool InResolvedPart() const noexcept {
        return partRun_ != nullptr && position_.part == partIndex_ && position_.symbol >= 0;
    }
    TextChar SymbolHere() const;
    void StepSymbol();
    Counts CountsHere() const;
    // The word the walker stands in, resolved once for it.
    const Word& WordHere() const;
    // The symbol count at the part index in the word of so many positions.
    int32_t SymbolCountAt(const Word& word, int32_t positions) const;
    // The part at the walker's part index of the word the walker stands in, remembered.
    const WordPart& ResolvedPart(const Word& word) const;
    int32_t PageCount() const;
    // The blocks of the page the walker stands on, which is not the end.
    const std::vector<TextBlock>& Blocks() const;
    // The next page with text from the page after the walker's, the page count when none.
    void ToNextPage();
    // The next word, from the counts of the levels above it: the indexes above the word carry
    // over as they reach their counts.
    void NextWordOver(const Counts& counts);
    // Lets the page's lock go.
    void LeavePage() const;

    PageRepository* repository_;
    TextPosition position_;
    // The blocks of the page at pageIndex_, null when the walker holds no page.
    mutable const std::vector<TextBlock>* blocks_ = nullptr;
    mutable int32_t pageIndex_ = -1;
    // The word the walker stands in, null until it is resolved, with the counts of its levels
    // (the symbols' aside).
    mutable const Word* word_ = nullptr;
    mutable Counts wordCounts_;
    // A part of that word (not its space) and its run and symbol count; the run is null when
    // none is resolved.
    mutable int32_t partIndex_ = 0;
    mutable CPhrase* partRun_ = nullptr;
    mutable int32_t partSymbols_ = 0;
    mutable std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace Core
