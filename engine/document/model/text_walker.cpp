/*
 * Moves a six-level position (page, block, paragraph, word, part, symbol) through the text and
 * reads the symbol under it, caching the page's blocks, the word and the word part. Reads go from
 * SymbolHere through WordHere and GetTextBlock to Blocks, which loads and locks the page on first
 * use. Steps take the counts of the levels and carry over like an odometer: StepSymbol turns
 * symbol and part, NextWordOver the levels above them. The cached pointers are good only while the
 * page's lock is held, so a move to another page drops them with the lock.
 */
#include "engine/document/model/text_walker.h"

#include <stdexcept>

#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/text/blocks/checked_index.h"
#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

// No page is loaded or locked here: a position outside the text raises at the first read or step
// that resolves it.
TextWalker::TextWalker(const TextLocation& from)
    : repository_(from.GetRepository()), position_(from.GetPosition()) {}

int32_t TextWalker::PageCount() const {
    return repository_ != nullptr ? static_cast<int32_t>(repository_->GetCount()) : 0;
}

bool TextWalker::IsEndLocation() const {
    return position_.page == PageCount() && position_.block == 0 && position_.paragraph == 0 &&
           position_.word == 0 && position_.part == 0 && position_.symbol == 0;
}

const std::vector<TextBlock>& TextWalker::Blocks() const {
    if (blocks_ != nullptr && pageIndex_ == position_.page)
        return *blocks_;
    // Unlocks a page kept from an earlier position, or one whose GetTextBlocks threw after the
    // lock was taken.
    LeavePage();
    if (position_.page < 0 || position_.page >= PageCount())
        ThrowOutOfRange();
    // Loads the page and builds its blocks as the location would.
    Page& page = TextLocation(repository_, {position_.page, 0, 0, 0, 0, 0}).GetPage();
    lock_ = std::unique_lock(page.GetContentLock());
    blocks_ = &page.GetTextBlocks();
    pageIndex_ = position_.page;
    return *blocks_;
}

void TextWalker::LeavePage() const {
    // unique_lock::unlock throws when nothing is locked, and this also runs before the first page
    // is taken.
    if (lock_.owns_lock())
        lock_.unlock();
    // pageIndex_ may stay stale, since it is read only beside a non-null blocks_.
    blocks_ = nullptr;
    word_ = nullptr;
    partRun_ = nullptr;
}

const TextBlock& TextWalker::GetTextBlock() const {
    const std::vector<TextBlock>& blocks = Blocks();
    const size_t block = CheckedIndex(position_.block);
    CheckIndex(block, blocks.size());
    return blocks[block];
}

const Word& TextWalker::WordHere() const {
    // word_ is cleared when the position leaves the word, so a non-null one belongs to the current
    // indexes.
    if (word_ != nullptr)
        return *word_;
    const TextBlock& block = GetTextBlock();
    const Paragraph& paragraph = block.GetParagraph(CheckedIndex(position_.paragraph));
    const Word& word = paragraph.GetWord(CheckedIndex(position_.word));
    // Every index down to the word fits: none stands at its count.
    word_ = &word;
    wordCounts_.blocks = static_cast<int32_t>(blocks_->size());
    wordCounts_.paragraphs = static_cast<int32_t>(block.GetParagraphCount());
    wordCounts_.words = static_cast<int32_t>(paragraph.GetWordCount());
    wordCounts_.positions = static_cast<int32_t>(word.GetPartCount()) + 1;
    return word;
}

TextChar TextWalker::SymbolHere() const {
    const Word& word = WordHere();
    const size_t part = CheckedIndex(position_.part);
    const size_t symbol = CheckedIndex(position_.symbol);
    // The index one past the last part is the word's space, which has the single symbol 0.
    if (part == word.GetPartCount()) {
        if (symbol != 0)
            ThrowOutOfRange();
        return word.GetSpace().GetSymbol();
    }
    return ResolvedPart(word).GetSymbol(symbol);
}

const WordPart& TextWalker::ResolvedPart(const Word& word) const {
    // Looked up before the fields are written, so a lookup that throws leaves the part remembered
    // earlier intact.
    const WordPart& part = word.GetPart(CheckedIndex(position_.part));
    partIndex_ = position_.part;
    partRun_ = part.GetPhrase();
    partSymbols_ = static_cast<int32_t>(part.GetSymbolCount());
    return part;
}

int32_t TextWalker::SymbolCountAt(const Word& word, int32_t positions) const {
    // A word of two parts has 3 positions: parts 0 and 1 give their own counts, part 2, the space,
    // gives 1, and part 3 gives 0.
    if (position_.part == positions)
        return 0;
    if (position_.part == positions - 1)
        return 1;
    // Only the cached word has its parts remembered.
    if (&word != word_)
        return static_cast<int32_t>(word.GetPart(CheckedIndex(position_.part)).GetSymbolCount());
    return static_cast<int32_t>(ResolvedPart(word).GetSymbolCount());
}

// As TextLocation::CountsHere: a level is resolved only when the index above it is not at its
// count. Within a word only the symbol count changes.
TextWalker::Counts TextWalker::CountsHere() const {
    if (word_ != nullptr) {
        Counts counts = wordCounts_;
        counts.symbols = SymbolCountAt(*word_, counts.positions);
        return counts;
    }
    Counts counts;
    if (position_.page != PageCount())
        counts.blocks = static_cast<int32_t>(Blocks().size());
    const TextBlock* block = nullptr;
    if (position_.block != counts.blocks) {
        block = &GetTextBlock();
        counts.paragraphs = static_cast<int32_t>(block->GetParagraphCount());
    }
    const Paragraph* paragraph = nullptr;
    if (position_.paragraph != counts.paragraphs) {
        // When the block index stands at its count, block is null and GetTextBlock raises: a
        // paragraph index other than 0 has no block to stand in.
        paragraph = &(block != nullptr ? *block : GetTextBlock())
                         .GetParagraph(CheckedIndex(position_.paragraph));
        counts.words = static_cast<int32_t>(paragraph->GetWordCount());
    }
    if (position_.word != counts.words) {
        if (paragraph == nullptr) {
            paragraph = &(block != nullptr ? *block : GetTextBlock())
                             .GetParagraph(CheckedIndex(position_.paragraph));
        }
        // Every index above the word fits: the counts hold for the whole word.
        const Word& word = paragraph->GetWord(CheckedIndex(position_.word));
        counts.positions = static_cast<int32_t>(word.GetPartCount()) + 1;
        // Set before SymbolCountAt runs, which remembers a part only for the word in word_.
        word_ = &word;
        wordCounts_ = counts;
        counts.symbols = SymbolCountAt(word, counts.positions);
        return counts;
    }
    // No word here: what the location finds, and raises, without one.
    counts.symbols = position_.part == 0    ? 0
                     : position_.part == -1 ? 1
                                            : SymbolCountAt(WordHere(), 0);
    return counts;
}

void TextWalker::ToNextPage() {
    LeavePage();
    TextLocation next(repository_, {position_.page, 0, 0, 0, 0, 0});
    next.NextPage();
    position_.page = next.GetPageField();
}

void TextWalker::StepSymbol() {
    // Taken before an index moves, since the counts belong to the old position. In a word of parts
    // "ab" and "cde", a step from part 1, symbol 2 brings the symbol to its count 3 and lands on
    // part 2, the space; the next step brings the part to 3 and goes on to the next word.
    const Counts counts = CountsHere();
    if (++position_.symbol < counts.symbols)
        return;
    position_.symbol = 0;
    if (++position_.part < counts.positions)
        return;
    position_.part = 0;
    NextWordOver(counts);
}

// TextLocation::NextWord's counts are those of the levels above the word: nothing below it is
// resolved.
void TextWalker::NextWordStart() {
    // The word index itself is not checked: one at or beyond its count carries over to the next
    // paragraph, where NextSymbol raises for one beyond it.
    Counts counts;
    if (position_.page != PageCount())
        counts.blocks = static_cast<int32_t>(Blocks().size());
    const TextBlock* block = position_.block != counts.blocks ? &GetTextBlock() : nullptr;
    if (block != nullptr)
        counts.paragraphs = static_cast<int32_t>(block->GetParagraphCount());
    if (position_.paragraph != counts.paragraphs) {
        counts.words = static_cast<int32_t>((block != nullptr ? *block : GetTextBlock())
                                                .GetParagraph(CheckedIndex(position_.paragraph))
                                                .GetWordCount());
    }
    position_.part = position_.symbol = 0;
    NextWordOver(counts);
}

void TextWalker::NextWordOver(const Counts& counts) {
    TextPosition& at = position_;
    // Without this, part 0 of the next word could pass InResolvedPart and read the old word's run.
    word_ = nullptr;
    partRun_ = nullptr;
    if (++at.word < counts.words)
        return;
    at.word = 0;
    if (++at.paragraph < counts.paragraphs)
        return;
    at.paragraph = 0;
    if (++at.block < counts.blocks)
        return;
    at.block = 0;
    // At the end the page equals the page count and the lower indexes are back at 0, so the end
    // steps to itself.
    if (at.page != PageCount())
        ToNextPage();
}

}  // namespace Core
