/*
 * Steps through the text of a document with six indexes: page, block, paragraph, word, part and
 * symbol. The position at a word's part count stands for the space after the word and has one
 * symbol. The end of the text is the page index equal to the page count with the other indexes
 * zero. Forward steps carry from the lowest index upwards, backward steps borrow from the level
 * above, and both pass over pages without text. Objects are looked up again from the indexes at
 * each use, so a location holds no pointer into the text, and its indexes must be set anew after
 * edits that shift them.
 */
#include "engine/document/model/text_location.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/base/runtime/core_exception.h"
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

namespace {

// Edges included, whichever way the rectangle is turned.
bool Holds(const Math::Rectangle& box, const Math::Point& point) {
    return std::fmin(box.left, box.right) <= point.x && point.x <= std::fmax(box.left, box.right) &&
           std::fmin(box.bottom, box.top) <= point.y && point.y <= std::fmax(box.bottom, box.top);
}

float DistanceBetween(const Math::Point& a, const Math::Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The symbol of a word at a position: a part's glyph, or the space at the part count.
TextChar SymbolOf(const Word& word, size_t part, size_t symbol) {
    if (part == word.GetPartCount()) {
        // A space is a single symbol, so any index but 0 is refused instead of being answered with
        // the same space.
        if (symbol != 0)
            ThrowOutOfRange();
        return word.GetSpace().GetSymbol();
    }
    return word.GetPart(part).GetSymbol(symbol);
}

// Goes with loops that run the part up to and including the part count. For the parts "ab" and
// "cde", with a symbol per letter, the counts are 2, 3 and then 1 for the space.
size_t SymbolCountOf(const Word& word, size_t part) {
    return part == word.GetPartCount() ? 1 : word.GetPart(part).GetSymbolCount();
}

}  // namespace

TextLocation::TextLocation(PageRepository* repository, const TextPosition& position)
    : repository_(repository) {
    // The indexes are taken as given, with no range check; a bad one shows only when a getter
    // resolves it.
    SetPosition(position);
}

// Searching from -1 makes page 0 the first candidate. In a document without text the search
// returns the page count, so Begin and End are then equal.
TextLocation TextLocation::Begin(PageRepository* repository) {
    TextLocation location(repository, {});
    location.page_ = location.NextPageWithText(-1);
    return location;
}

TextLocation TextLocation::End(PageRepository* repository) {
    TextLocation location(repository, {});
    location.page_ = location.GetPageCount();
    return location;
}

TextLocation TextLocation::BeginOrEnd(PageRepository* repository, bool begin) {
    return begin ? Begin(repository) : End(repository);
}

TextLocation TextLocation::PageStart(PageRepository* repository, int32_t page) {
    return TextLocation(repository, {page, 0, 0, 0, 0, 0});
}

TextLocation TextLocation::PageEnd(PageRepository* repository, int32_t page) {
    return PageStart(repository, page).PageEnd();
}

TextPosition TextLocation::GetPosition() const noexcept {
    return {page_, block_, paragraph_, word_, part_, symbol_};
}

void TextLocation::SetPosition(const TextPosition& position) noexcept {
    page_ = position.page;
    block_ = position.block;
    paragraph_ = position.paragraph;
    word_ = position.word;
    part_ = position.part;
    symbol_ = position.symbol;
}

// Keeps page and block and clears the four indexes below them.
TextLocation TextLocation::GetBlockStart() const {
    TextLocation start = *this;
    start.paragraph_ = start.word_ = start.part_ = start.symbol_ = 0;
    return start;
}

TextLocation TextLocation::GetPageStart() const {
    TextLocation start = GetBlockStart();
    start.block_ = 0;
    return start;
}

// Without a repository the count is 0, so a location with all indexes zero is then the end of the
// text.
int32_t TextLocation::GetPageCount() const {
    return repository_ != nullptr ? static_cast<int32_t>(repository_->GetCount()) : 0;
}

// The end belongs to no page, so the last page is reported for it; with no pages at all the result
// is -1.
int32_t TextLocation::GetPageIndex() const {
    return IsEnd() ? page_ - 1 : page_;
}

bool TextLocation::Equal(const TextLocation& other) const noexcept {
    return page_ == other.page_ && block_ == other.block_ && paragraph_ == other.paragraph_ &&
           word_ == other.word_ && part_ == other.part_ && symbol_ == other.symbol_;
}

// Compares from page down to symbol, and the first difference decides: (0 0 0 5 2 1) comes before
// (0 0 1 0 0 0) because of the paragraph. The end sorts after every position on a real page, as
// its page index is larger.
bool TextLocation::Less(const TextLocation& other) const noexcept {
    const int32_t mine[] = {page_, block_, paragraph_, word_, part_, symbol_};
    const int32_t theirs[] = {other.page_, other.block_, other.paragraph_,
                              other.word_, other.part_,  other.symbol_};
    for (size_t i = 0; i < 6; ++i) {
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i];
    }
    return false;
}

bool TextLocation::IsEnd() const {
    return page_ == GetPageCount() && block_ == 0 && paragraph_ == 0 && word_ == 0 && part_ == 0 &&
           symbol_ == 0;
}

// Text blocks are built the first time a page is reached, so even const questions about a location
// can change the page. A missing repository or page throws.
Page& TextLocation::PageAt(int32_t page) const {
    if (repository_ == nullptr)
        ThrowOutOfRange();
    Page* found = repository_->GetTextPage(static_cast<int64_t>(CheckedIndex(page)));
    if (found == nullptr)
        ThrowOutOfRange();
    if (!found->AreTextBlocksBuilt())
        found->BuildTextBlocks();
    return *found;
}

bool TextLocation::HasText(int32_t page) const {
    // A page whose content cannot be read holds no text to step through: the text runs on from
    // the page before it to the page after. The commands over the whole text name such a page.
    Page* found = nullptr;
    // Only a CCore_Exception marks the page as unreadable; any other exception goes on to the
    // caller.
    try {
        found = &PageAt(page);
    } catch (const CCore_Exception&) {
        return false;
    }
    return found->GetTextBlockCount() > 0;
}

// The search starts after the given page and returns the page count when nothing is left, which is
// the page index of the end. If only page 2 of four has no text, the search from 1 gives 3.
int32_t TextLocation::NextPageWithText(int32_t page) const {
    const int32_t count = GetPageCount();
    for (int32_t next = page + 1; next < count; ++next) {
        if (HasText(next))
            return next;
    }
    return count;
}

// The clamp lets the search start from the end or from a page index that is too large: with four
// pages, 4 and 9 both begin at page 3. A result of -1 means that no earlier page has text.
int32_t TextLocation::PreviousPageWithText(int32_t page) const {
    for (int32_t previous = std::min(page, GetPageCount()) - 1; previous >= 0; --previous) {
        if (HasText(previous))
            return previous;
    }
    return -1;
}

Page& TextLocation::GetPage() const {
    return PageAt(page_ == GetPageCount() ? page_ - 1 : page_);
}

// This getter and the ones below each resolve the levels above again, starting from the page.
// Loops over many words should keep the returned reference, as NearestOnLine does.
TextBlock& TextLocation::GetTextBlock() const {
    return PageAt(page_).GetTextBlock(CheckedIndex(block_));
}

Paragraph& TextLocation::GetParagraph() const {
    return GetTextBlock().GetParagraph(CheckedIndex(paragraph_));
}

Word& TextLocation::GetWord() const {
    return GetParagraph().GetWord(CheckedIndex(word_));
}

// Unlike GetSymbol and GetPhrase, this has no case for the space, so check IsAtSpace first.
WordPart& TextLocation::GetWordPart() const {
    return GetWord().GetPart(CheckedIndex(part_));
}

TextChar TextLocation::GetSymbol() const {
    return SymbolOf(GetWord(), CheckedIndex(part_), CheckedIndex(symbol_));
}

CPhrase* TextLocation::GetPhrase() const {
    const Word& word = GetWord();
    const size_t part = CheckedIndex(part_);
    return part == word.GetPartCount() ? word.GetSpace().GetPhrase()
                                       : word.GetPart(part).GetPhrase();
}

// This and the next three counts give 0 when the index one level up stands at its own count.
// Nothing below such a position exists to be resolved.
int32_t TextLocation::GetBlockCount() const {
    if (page_ == GetPageCount())
        return 0;
    return static_cast<int32_t>(PageAt(page_).GetTextBlockCount());
}

int32_t TextLocation::GetParagraphCount() const {
    if (block_ == GetBlockCount())
        return 0;
    return static_cast<int32_t>(GetTextBlock().GetParagraphCount());
}

int32_t TextLocation::GetWordCount() const {
    if (paragraph_ == GetParagraphCount())
        return 0;
    return static_cast<int32_t>(GetParagraph().GetWordCount());
}

int32_t TextLocation::GetPositionCount() const {
    if (word_ == GetWordCount())
        return 0;
    // One more than the parts, for the space after the word.
    return static_cast<int32_t>(GetWord().GetPartCount()) + 1;
}

int32_t TextLocation::GetSymbolCount() const {
    return CountsHere().symbols;
}

bool TextLocation::IsAtSpace() const {
    return part_ == static_cast<int32_t>(GetWord().GetPartCount());
}

bool TextLocation::IsAtLastSymbolOfPart() const {
    return symbol_ + 1 == GetSymbolCount();
}

bool TextLocation::IsAtParagraphEnd() const {
    return word_ + 1 == GetWordCount() && IsAtSpace();
}

// True only on the space after the last word of the last paragraph; the last letter of the block
// is not yet its end.
bool TextLocation::IsAtBlockEnd() const {
    return paragraph_ + 1 == GetParagraphCount() && word_ + 1 == GetWordCount() &&
           part_ + 1 == GetPositionCount() && symbol_ + 1 == GetSymbolCount();
}

bool TextLocation::IsAtPageEnd() const {
    return IsAtBlockEnd() && block_ + 1 == GetBlockCount();
}

bool TextLocation::IsPastLastPosition() const {
    return part_ == GetPositionCount() && symbol_ + 1 == GetSymbolCount();
}

bool TextLocation::SameLine(const TextLocation& other) const {
    if (!IsSameParagraph(other))
        return false;
    const Paragraph& paragraph = GetParagraph();
    // Word indexes count within a paragraph, which is why the paragraphs are compared first. Two
    // words are then on one line when that line starts with the same word.
    return paragraph.FirstWordOfLine(word_) == paragraph.FirstWordOfLine(other.word_);
}

// A level is resolved only when the index above it is not at its count, as the count functions
// do; resolving one whose parent was not resolved throws as GetTextBlock and the rest do.
TextLocation::Counts TextLocation::CountsHere() const {
    Counts counts;
    Page* page = nullptr;
    // The pointer found at each level is used for the next one, so the page is resolved once and
    // not again for every count.
    if (page_ != GetPageCount()) {
        page = &PageAt(page_);
        counts.blocks = static_cast<int32_t>(page->GetTextBlockCount());
    }
    const TextBlock* block = nullptr;
    if (block_ != counts.blocks) {
        block = page != nullptr ? &page->GetTextBlock(CheckedIndex(block_)) : &GetTextBlock();
        counts.paragraphs = static_cast<int32_t>(block->GetParagraphCount());
    }
    const Paragraph* paragraph = nullptr;
    if (paragraph_ != counts.paragraphs) {
        paragraph =
            block != nullptr ? &block->GetParagraph(CheckedIndex(paragraph_)) : &GetParagraph();
        counts.words = static_cast<int32_t>(paragraph->GetWordCount());
    }
    const Word* word = nullptr;
    if (word_ != counts.words) {
        word = paragraph != nullptr ? &paragraph->GetWord(CheckedIndex(word_)) : &GetWord();
        counts.positions = static_cast<int32_t>(word->GetPartCount()) + 1;
    }
    // For a word of two parts there are three positions: part 2 is the space with one symbol, part
    // 3 is past the word and has none, and parts 0 and 1 have their own counts.
    if (part_ == counts.positions)
        counts.symbols = 0;
    else if (part_ == counts.positions - 1)
        counts.symbols = 1;
    else
        counts.symbols = static_cast<int32_t>(
            (word != nullptr ? *word : GetWord()).GetPart(CheckedIndex(part_)).GetSymbolCount());
    return counts;
}

// NextPosition, NextWord and NextBlock in one, from counts taken once: no count depends on the
// indexes below its own level, so each stays what those steps would find.
void TextLocation::NextSymbol() {
    // The counts must be taken before any index moves, because they describe the objects at the
    // present position.
    const Counts counts = CountsHere();
    // Take the word "ab|cde" followed by "fg". From b, symbol 2 reaches the count of 2, so the
    // step goes to part 1, the letter c. From the space at part 2, both symbol and part run out
    // and the step goes to f in the next word.
    if (++symbol_ < counts.symbols)
        return;
    symbol_ = 0;
    if (++part_ < counts.positions)
        return;
    part_ = 0;
    if (++word_ < counts.words)
        return;
    word_ = 0;
    if (++paragraph_ < counts.paragraphs)
        return;
    paragraph_ = 0;
    if (++block_ < counts.blocks)
        return;
    // A step from the end falls through all levels back to zero and leaves the page alone, so the
    // end stays the end.
    block_ = 0;
    if (page_ != GetPageCount())
        page_ = NextPageWithText(page_);
}

// Leaves symbol_ as it was, unlike NextSymbol.
void TextLocation::NextPosition() {
    ++part_;
    if (part_ >= GetPositionCount()) {
        part_ = 0;
        NextWord();
    }
}

// Leaves part_ and symbol_ as they were; callers that want the start of the word clear them, as
// NextWordStart does. Each index is compared with its count before the level above moves, since
// the count belongs to the old parent.
void TextLocation::NextWord() {
    ++word_;
    if (word_ >= GetWordCount()) {
        word_ = 0;
        ++paragraph_;
        if (paragraph_ >= GetParagraphCount()) {
            paragraph_ = 0;
            NextBlock();
        }
    }
}

void TextLocation::NextBlock() {
    ++block_;
    if (block_ >= GetBlockCount()) {
        block_ = 0;
        if (page_ != GetPageCount())
            page_ = NextPageWithText(page_);
    }
}

void TextLocation::NextPage() {
    if (page_ != GetPageCount())
        page_ = NextPageWithText(page_);
}

// Stays where it is when no earlier page has text, whereas NextPage can run on to the page count.
// Both keep the indexes below the page.
void TextLocation::PreviousPage() {
    const int32_t previous = PreviousPageWithText(page_);
    if (previous >= 0)
        page_ = previous;
}

// Returns false and changes nothing when there is no block before this one. Paragraph and lower
// indexes are left for the caller to set.
bool TextLocation::PreviousBlockStep() {
    if (block_ == 0) {
        // Before the first block of the first page with text there is nothing: no wrapping.
        const int32_t previous = PreviousPageWithText(page_);
        if (previous < 0)
            return false;
        // The page has to change first, because GetBlockCount counts the blocks of the current
        // page. The decrement below then makes the count the index of the last block.
        page_ = previous;
        block_ = GetBlockCount();
    }
    --block_;
    return true;
}

bool TextLocation::PreviousWordStep() {
    const TextLocation before = *this;
    if (word_ == 0) {
        if (paragraph_ == 0) {
            if (!PreviousBlockStep())
                return false;
            // Asked after the block step, so it is the count of the block just entered.
            paragraph_ = GetParagraphCount();
        }
        --paragraph_;
        word_ = GetWordCount();
        // A paragraph without words has nothing to land on, so the whole step is undone, including
        // a block or page already crossed.
        if (word_ == 0) {
            *this = before;
            return false;
        }
    }
    --word_;
    return true;
}

void TextLocation::PreviousBlock() {
    PreviousBlockStep();
}

void TextLocation::PreviousWord() {
    PreviousWordStep();
}

// The reverse of NextSymbol, borrowing where that one carries. From the c of "ab|cde" it goes to
// part 0, whose count of 2 gives symbol 1, the b. From the end it reaches the last space of the
// last page with text, and at the first symbol it stays.
void TextLocation::PreviousSymbol() {
    const TextLocation before = *this;
    if (symbol_ == 0) {
        if (part_ == 0) {
            if (!PreviousWordStep()) {
                *this = before;
                return;
            }
            part_ = GetPositionCount();
        }
        --part_;
        symbol_ = GetSymbolCount();
    }
    --symbol_;
}

TextLocation TextLocation::LineStart() const {
    TextLocation start = *this;
    start.word_ = GetParagraph().FirstWordOfLine(word_);
    start.part_ = start.symbol_ = 0;
    return start;
}

TextLocation TextLocation::LineEnd() const {
    TextLocation end = *this;
    end.word_ = GetParagraph().LastWordOfLine(word_);
    // The last position is the space after the line's last word. The word must be set first, since
    // the count is that of the word now pointed at.
    end.part_ = end.GetPositionCount() - 1;
    end.symbol_ = 0;
    return end;
}

TextLocation TextLocation::WordStart() const {
    TextLocation start = *this;
    // From a word's start the step goes to the word before, so repeated calls walk backwards. At
    // the first word of the text the step fails and the location stays.
    if (IsWordStart())
        start.PreviousWordStep();
    start.part_ = start.symbol_ = 0;
    return start;
}

// Crosses paragraphs, blocks and pages as NextWord does, and gives the end after the last word of
// the text.
TextLocation TextLocation::NextWordStart() const {
    TextLocation next = *this;
    next.NextWord();
    next.part_ = next.symbol_ = 0;
    return next;
}

TextLocation TextLocation::BlockEnd() const {
    TextLocation end = *this;
    // Goes from the top level down, because each count depends on the index set just before it.
    end.paragraph_ = end.GetParagraphCount() - 1;
    end.word_ = end.GetWordCount() - 1;
    end.part_ = end.GetPositionCount() - 1;
    end.symbol_ = 0;
    return end;
}

// The end of the text has no blocks either, so it is its own page end.
TextLocation TextLocation::PageEnd() const {
    TextLocation end = GetPageStart();
    // A page without text (only drawing) ends where it starts.
    if (end.GetBlockCount() == 0)
        return end;
    end.block_ = end.GetBlockCount() - 1;
    return end.BlockEnd();
}

// A count of zero or less returns an unchanged copy, and steps beyond the last symbol remain at
// the end.
TextLocation TextLocation::Advanced(int32_t count) const {
    TextLocation moved = *this;
    for (int32_t i = 0; i < count; ++i)
        moved.NextSymbol();
    return moved;
}

TextLocation TextLocation::Retreated(int32_t count) const {
    TextLocation moved = *this;
    for (int32_t i = 0; i < count; ++i)
        moved.PreviousSymbol();
    return moved;
}

bool TextLocation::IsInFirstParagraphOfText() const {
    return paragraph_ == 0 && block_ == 0 && page_ == NextPageWithText(-1);
}

// Expects page, block and paragraph to be set, and takes the words `first` to `last` inclusive.
// Left edges are compared: with edges at 72, 78 and 84 and x at 80, the second symbol wins. On
// equal distances the earlier symbol is kept.
void TextLocation::NearestOnLine(int32_t first, int32_t last, float x) {
    const Paragraph& paragraph = GetParagraph();
    float best = std::numeric_limits<float>::infinity();
    TextPosition found = GetPosition();
    for (int32_t w = first; w <= last; ++w) {
        const Word& word = paragraph.GetWord(CheckedIndex(w));
        // Includes the part count, so the space after a word can be chosen too.
        for (size_t part = 0; part <= word.GetPartCount(); ++part) {
            for (size_t symbol = 0; symbol < SymbolCountOf(word, part); ++symbol) {
                const float distance =
                    std::fabs(x - SymbolOf(word, part, symbol).GetGlyphBox().left);
                if (distance < best) {
                    best = distance;
                    found.word = w;
                    found.part = static_cast<int32_t>(part);
                    found.symbol = static_cast<int32_t>(symbol);
                }
            }
        }
    }
    SetPosition(found);
}

// Returns the end of the text when there is no line above, so callers must test for it before
// using the result as a position.
TextLocation TextLocation::LineAbove() const {
    const float x = GetSymbol().GetGlyphBox().left;
    TextLocation above = *this;
    int32_t first = GetParagraph().FirstWordOfLine(word_);
    if (first == 0) {
        if (IsInFirstParagraphOfText())
            return End(repository_);
        if (above.paragraph_ == 0) {
            if (!above.PreviousBlockStep())
                return End(repository_);
            above.paragraph_ = above.GetParagraphCount();
        }
        --above.paragraph_;
        above.word_ = 0;
        // Setting `first` to the word count makes `first - 1` the last word of the paragraph
        // above. Inside a paragraph the same subtraction gives the last word of the line above: a
        // line starting at word 4 follows one ending at word 3.
        first = above.GetWordCount();
    }
    const int32_t last = first - 1;
    above.NearestOnLine(above.GetParagraph().FirstWordOfLine(last), last, x);
    return above;
}

TextLocation TextLocation::LineBelow() const {
    const float x = GetSymbol().GetGlyphBox().left;
    TextLocation below = *this;
    const int32_t last = GetParagraph().LastWordOfLine(word_);
    int32_t start = last + 1;
    // True on the last line of the paragraph; the search then moves to the first line of the next
    // paragraph, possibly in another block or page.
    if (last + 1 >= GetWordCount()) {
        below.word_ = below.part_ = below.symbol_ = 0;
        ++below.paragraph_;
        if (below.paragraph_ >= below.GetParagraphCount()) {
            below.paragraph_ = 0;
            below.NextBlock();
            // NextBlock found no further page with text, so there is no line below, and the end is
            // returned as in LineAbove.
            if (below.page_ == GetPageCount())
                return End(repository_);
        }
        start = 0;
    }
    below.word_ = start;
    below.NearestOnLine(start, below.GetParagraph().LastWordOfLine(start), x);
    return below;
}

// Counts the steps from `other` forward to this location, which must not come before it. On a page
// with "lm no", the distance from l to n is 3: m, the space, n. The cost grows with the distance,
// as every symbol between is stepped over.
int32_t TextLocation::Distance(const TextLocation& other) const {
    if (Less(other))
        throw std::invalid_argument("invalid vector<T> argument");
    TextLocation walker = other;
    int32_t steps = 0;
    while (!walker.Equal(*this)) {
        // Indexes that order before this one but are not reached by stepping.
        if (walker.IsEnd())
            throw std::invalid_argument("invalid vector<T> argument");
        walker.NextSymbol();
        ++steps;
    }
    return steps;
}

// Looks for the first word that contains the element and picks the symbol in it nearest to the
// point. The result is the end of the text when no word on the page contains it.
TextLocation TextLocation::FromElement(PageRepository* repository, int32_t page,
                                       const PageElement* element, const Math::Point& point) {
    TextLocation location = PageStart(repository, page);
    Page& onPage = location.PageAt(page);
    for (size_t b = 0; b < onPage.GetTextBlockCount(); ++b) {
        const TextBlock& block = onPage.GetTextBlock(b);
        for (size_t p = 0; p < block.GetParagraphCount(); ++p) {
            const Paragraph& paragraph = block.GetParagraph(p);
            for (size_t w = 0; w < paragraph.GetWordCount(); ++w) {
                const Word& word = paragraph.GetWord(w);
                if (!word.ContainsPhrase(element))
                    continue;
                // Glyph boxes are in the block's own coordinates, so the point is brought into
                // them before measuring.
                const Math::Point inBlock = block.InverseTransformPoint(point);
                float best = std::numeric_limits<float>::infinity();
                TextPosition found{page,
                                   static_cast<int32_t>(b),
                                   static_cast<int32_t>(p),
                                   static_cast<int32_t>(w),
                                   0,
                                   0};
                for (size_t part = 0; part <= word.GetPartCount(); ++part) {
                    for (size_t symbol = 0; symbol < SymbolCountOf(word, part); ++symbol) {
                        const Math::Rectangle box = SymbolOf(word, part, symbol).GetGlyphBox();
                        // Measures to the middle of the left edge, so a point in the right half of
                        // a glyph tends to the next symbol. With edges at 0 and 10 on one height
                        // and the point at 7, the distances are 7 and 3.
                        const float distance = DistanceBetween(
                            inBlock, Math::Point(box.left, (box.top + box.bottom) * 0.5f));
                        if (distance < best) {
                            best = distance;
                            found.part = static_cast<int32_t>(part);
                            found.symbol = static_cast<int32_t>(symbol);
                        }
                    }
                }
                return TextLocation(repository, found);
            }
        }
    }
    return End(repository);
}

TextLocation TextLocation::FromPoint(PageRepository* repository, int32_t page,
                                     const Math::Point& point) {
    TextLocation location = PageStart(repository, page);
    Page& onPage = location.PageAt(page);
    // These are shared by all blocks, so where blocks overlap, a later one takes over only with a
    // glyph whose centre is nearer.
    bool found = false;
    float best = 0.0f;
    TextPosition bestPosition;
    for (size_t b = 0; b < onPage.GetTextBlockCount(); ++b) {
        const TextBlock& block = onPage.GetTextBlock(b);
        const Math::Point inBlock = block.InverseTransformPoint(point);
        if (!Holds(block.GetBounds(), inBlock))
            continue;
        // Every symbol up to the block's last position, in reading order; the first box that
        // holds the point and is nearer than the best so far ends the walk of the block.
        bool walked = false;
        // The space that closes the block is set aside during the walk and tried afterwards, so
        // any other symbol holding the point goes before it.
        bool hasLast = false;
        TextPosition last;
        for (size_t p = 0; p < block.GetParagraphCount() && !walked; ++p) {
            const Paragraph& paragraph = block.GetParagraph(p);
            for (size_t w = 0; w < paragraph.GetWordCount() && !walked; ++w) {
                const Word& word = paragraph.GetWord(w);
                for (size_t part = 0; part <= word.GetPartCount() && !walked; ++part) {
                    for (size_t symbol = 0; symbol < SymbolCountOf(word, part); ++symbol) {
                        const TextPosition here{page,
                                                static_cast<int32_t>(b),
                                                static_cast<int32_t>(p),
                                                static_cast<int32_t>(w),
                                                static_cast<int32_t>(part),
                                                static_cast<int32_t>(symbol)};
                        const bool isLast = p + 1 == block.GetParagraphCount() &&
                                            w + 1 == paragraph.GetWordCount() &&
                                            part == word.GetPartCount();
                        if (isLast) {
                            last = here;
                            hasLast = true;
                            break;
                        }
                        const Math::Rectangle box = SymbolOf(word, part, symbol).GetGlyphBox();
                        if (!Holds(box, inBlock))
                            continue;
                        // The box already holds the point, so the distance to its centre serves to
                        // choose between boxes that overlap.
                        const float distance = DistanceBetween(inBlock, box.Center());
                        if (!found || distance < best) {
                            found = true;
                            best = distance;
                            bestPosition = here;
                            walked = true;
                            break;
                        }
                    }
                }
            }
        }
        // Reached with nothing found in this block or in an earlier one; only then can the closing
        // space take the point.
        if (!found && hasLast) {
            const TextLocation end(repository, last);
            const Math::Rectangle box = end.GetSymbol().GetGlyphBox();
            if (Holds(box, inBlock)) {
                found = true;
                best = DistanceBetween(inBlock, box.Center());
                bestPosition = last;
            }
        }
    }
    // A point that no glyph box holds gives the end of the text, even when it lies within a
    // block's bounds.
    return found ? TextLocation(repository, bestPosition) : End(repository);
}

}  // namespace Core
