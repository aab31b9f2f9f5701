#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "pdf_document/text_location.h"

namespace Core {

class Page;
class PageRepository;
class TextBlock;
class TextChar;
class Word;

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
    bool IsEnd() const;
    bool IsAt(const TextLocation& location) const noexcept;
    // At the space, the space's symbol.
    TextChar GetSymbol() const;
    const TextBlock& GetTextBlock() const;

    void NextSymbol();
    // To the start of the next word.
    void NextWordStart();

private:
    using Counts = TextCounts;
    Counts CountsHere() const;
    // The word the walker stands in, resolved once for it.
    const Word& WordHere() const;
    // The symbol count at the part index in the word of so many positions.
    int32_t SymbolCountAt(const Word& word, int32_t positions) const;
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
    mutable std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace Core
