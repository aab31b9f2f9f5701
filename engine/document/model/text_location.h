#pragma once

#include <cstdint>

#include "engine/base/geometry/point.h"

namespace Core {

class CPhrase;
class Page;
class PageElement;
class PageRepository;
class Paragraph;
class TextBlock;
class TextChar;
class Word;
class WordPart;

// The six indexes of a text position, all 0-based: page, text block, paragraph, word, word part
// (the part count stands for the word's space) and symbol (0 at the space).
struct TextPosition {
    int32_t page = 0;
    int32_t block = 0;
    int32_t paragraph = 0;
    int32_t word = 0;
    int32_t part = 0;
    int32_t symbol = 0;

    bool operator==(const TextPosition&) const = default;
};

// The block, paragraph, word, position and symbol counts at a text position, each 0 when the
// index above it stands at its own count.
struct TextCounts {
    int32_t blocks = 0;
    int32_t paragraphs = 0;
    int32_t words = 0;
    int32_t positions = 0;
    int32_t symbols = 0;
};

// One position in the editable text of a document: a symbol of a word part of a word of a
// paragraph of a text block on a page, by index, over the document's page list. The end
// location (page = page count, the rest 0) stands one past the last text.
//
// The comparisons, copies and predicates read the indexes only. Everything else resolves them
// afresh in the text model, loading pages and building their blocks on the way; an index that
// no longer fits raises std::out_of_range.
class TextLocation {
public:
    TextLocation() = default;
    TextLocation(PageRepository* repository, const TextPosition& position);

    // The first position of the first page with text (the end location when none has any).
    static TextLocation Begin(PageRepository* repository);
    static TextLocation End(PageRepository* repository);
    static TextLocation BeginOrEnd(PageRepository* repository, bool begin);
    static TextLocation PageStart(PageRepository* repository, int32_t page);
    static TextLocation PageEnd(PageRepository* repository, int32_t page);
    // The symbol position nearest to the page point in the word of the page that holds the run;
    // the end location when no word on the page holds it.
    static TextLocation FromElement(PageRepository* repository, int32_t page,
                                    const PageElement* element, const Math::Point& point);
    // The symbol whose glyph box holds the page point (the nearest box centre among the blocks
    // that hold it); the end location when there is none.
    static TextLocation FromPoint(PageRepository* repository, int32_t page,
                                  const Math::Point& point);

    PageRepository* GetRepository() const noexcept { return repository_; }
    TextPosition GetPosition() const noexcept;
    void SetPosition(const TextPosition& position) noexcept;
    TextLocation GetBlockStart() const;
    TextLocation GetPageStart() const;

    // The page, except at the end location, where it is the last page.
    int32_t GetPageIndex() const;
    int32_t GetBlockIndex() const noexcept { return block_; }
    int32_t GetParagraphIndex() const noexcept { return paragraph_; }
    int32_t GetWordIndex() const noexcept { return word_; }
    int32_t GetPartIndex() const noexcept { return part_; }
    int32_t GetSymbolIndex() const noexcept { return symbol_; }
    // The page field as it is, the page count at the end location.
    int32_t GetPageField() const noexcept { return page_; }
    int32_t GetPageCount() const;

    // Index comparisons; the page list is not compared.
    bool Equal(const TextLocation& other) const noexcept;
    bool NotEqual(const TextLocation& other) const noexcept { return !Equal(other); }
    bool Less(const TextLocation& other) const noexcept;
    static bool Greater(const TextLocation& a, const TextLocation& b) noexcept { return b.Less(a); }
    bool operator==(const TextLocation& other) const noexcept { return Equal(other); }

    bool IsValid() const noexcept { return repository_ != nullptr; }
    bool IsEnd() const;
    bool IsPartStart() const noexcept { return symbol_ == 0; }
    bool IsWordStart() const noexcept { return part_ == 0 && symbol_ == 0; }
    bool IsParagraphStart() const noexcept { return word_ == 0 && IsWordStart(); }
    bool IsBlockStart() const noexcept { return paragraph_ == 0 && IsParagraphStart(); }
    bool IsPageStart() const noexcept { return block_ == 0 && IsBlockStart(); }
    bool IsSamePage(const TextLocation& other) const noexcept { return page_ == other.page_; }
    bool IsSameBlock(const TextLocation& other) const noexcept {
        return IsSamePage(other) && block_ == other.block_;
    }
    bool IsSameParagraph(const TextLocation& other) const noexcept {
        return IsSameBlock(other) && paragraph_ == other.paragraph_;
    }
    bool IsSameWord(const TextLocation& other) const noexcept {
        return IsSameParagraph(other) && word_ == other.word_;
    }
    bool IsSamePart(const TextLocation& other) const noexcept {
        return IsSameWord(other) && part_ == other.part_;
    }

    // Resolving, with range-tested access from the page down.
    Page& GetPage() const;
    TextBlock& GetTextBlock() const;
    Paragraph& GetParagraph() const;
    Word& GetWord() const;
    WordPart& GetWordPart() const;
    // At the space, the space's symbol.
    TextChar GetSymbol() const;
    // At the space, the space's run.
    CPhrase* GetPhrase() const;

    // Counts, each 0 when the index above it is past its own count.
    int32_t GetBlockCount() const;
    int32_t GetParagraphCount() const;
    int32_t GetWordCount() const;
    // The word's parts and its space.
    int32_t GetPositionCount() const;
    // 1 at the space, the part's symbols otherwise.
    int32_t GetSymbolCount() const;

    bool IsAtSpace() const;
    bool IsAtLastSymbolOfPart() const;
    bool IsAtParagraphEnd() const;
    bool IsAtBlockEnd() const;
    bool IsAtPageEnd() const;
    bool IsPastLastPosition() const;
    // Same paragraph, and the two words start the same visual line.
    bool SameLine(const TextLocation& other) const;

    // Steps in place.
    void NextSymbol();
    // At the first position of the text these leave the location as it is.
    void PreviousSymbol();
    void NextPosition();
    void NextWord();
    void PreviousWord();
    void NextBlock();
    void PreviousBlock();
    void NextPage();
    void PreviousPage();

    TextLocation LineStart() const;
    TextLocation LineEnd() const;
    TextLocation WordStart() const;
    TextLocation NextWordStart() const;
    TextLocation BlockEnd() const;
    TextLocation PageEnd() const;
    TextLocation Advanced(int32_t count) const;
    TextLocation Retreated(int32_t count) const;
    // The nearest symbol by x on the visual line above or below; the end location without one.
    TextLocation LineAbove() const;
    TextLocation LineBelow() const;
    // The number of NextSymbol steps from the other location to this one.
    // std::invalid_argument when the other lies after this one.
    int32_t Distance(const TextLocation& other) const;

private:
    // What the Get...Count functions answer at this location, in one descent through the text
    // model.
    using Counts = TextCounts;
    Counts CountsHere() const;

    // The next page with text after the index, the page count when none.
    int32_t NextPageWithText(int32_t page) const;
    // The nearest page with text before the index, -1 when none.
    int32_t PreviousPageWithText(int32_t page) const;
    // The page at the index, its blocks built; std::out_of_range outside the list.
    Page& PageAt(int32_t page) const;
    bool HasText(int32_t page) const;
    // Whether this is the first paragraph of the first block of the first page with text.
    bool IsInFirstParagraphOfText() const;
    // The symbol position of the words [first, last] of the paragraph nearest to x.
    void NearestOnLine(int32_t first, int32_t last, float x);
    bool PreviousBlockStep();
    bool PreviousWordStep();

    PageRepository* repository_ = nullptr;
    int32_t page_ = 0;
    int32_t block_ = 0;
    int32_t paragraph_ = 0;
    int32_t word_ = 0;
    int32_t part_ = 0;
    int32_t symbol_ = 0;
};

// A location in backward form: it designates the symbol before its base, and advancing it
// moves the base one symbol back.
struct ReverseTextLocation {
    TextLocation base;

    void Advance() { base.PreviousSymbol(); }
    void Retreat() { base.NextSymbol(); }
};

// A location kept by the caret: a flag (0) and the location.
struct SavedTextLocation {
    int32_t flag = 0;
    TextLocation location;
};

}  // namespace Core
