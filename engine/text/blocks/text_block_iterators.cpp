/*
 * Steps through a text block by delegation: the block iterator forwards to a paragraph iterator,
 * which forwards to a word iterator, and an outer index moves on when the inner iterator has run
 * off its end. For paragraphs and blocks the end is not a stored flag but the index compared with
 * the current count. An iterator that reaches the end holds a default inner one, whose null word
 * makes GetPhrase throw.
 */
#include "engine/text/blocks/text_block_iterators.h"

#include <stdexcept>

#include "engine/text/blocks/paragraph.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/word.h"

namespace Core {

WordIterator::WordIterator(const Word* word, int32_t index)
    : word_(word), space_(word != nullptr ? &word->GetSpace() : nullptr), index_(index) {}

// In a word without parts the count is 0, so index 0 is already the space.
bool WordIterator::IsAtSpace() const {
    return word_ != nullptr && index_ == static_cast<int32_t>(word_->GetPartCount());
}

bool WordIterator::IsPastWord() const {
    return word_ == nullptr || index_ > static_cast<int32_t>(word_->GetPartCount());
}

CPhrase* WordIterator::GetPhrase() const {
    // An index beyond the space is not stopped here; it goes on to GetPart, which is relied on to
    // throw the same exception.
    if (word_ == nullptr || index_ < 0)
        throw std::out_of_range("invalid vector<T> subscript");
    if (IsAtSpace())
        return space_->GetPhrase();
    return word_->GetPart(static_cast<size_t>(index_)).GetPhrase();
}

ParagraphIterator::ParagraphIterator(const Paragraph* paragraph, size_t word)
    : paragraph_(paragraph), word_(word) {
    if (paragraph_ != nullptr && word_ < paragraph_->GetWordCount())
        inner_ = paragraph_->GetWord(word_).Begin();
}

void ParagraphIterator::Next() {
    if (IsAtEnd())
        return;
    inner_.Next();
    // With two parts, index 2 is the space and 3 is past the word, so the space is visited before
    // word_ moves.
    if (!inner_.IsPastWord())
        return;
    ++word_;
    inner_ =
        word_ < paragraph_->GetWordCount() ? paragraph_->GetWord(word_).Begin() : WordIterator();
}

bool ParagraphIterator::IsAtEnd() const noexcept {
    return paragraph_ == nullptr || word_ >= paragraph_->GetWordCount();
}

bool ParagraphIterator::Equals(const ParagraphIterator& other) const noexcept {
    // The inner iterators compare bare positions, so without this check the first parts of two
    // different words would be equal.
    if (word_ != other.word_)
        return false;
    if (IsAtEnd() && other.IsAtEnd())
        return true;
    return inner_.Equals(other.inner_);
}

CPhrase* ParagraphIterator::GetPhrase() const {
    return inner_.GetPhrase();
}

bool ParagraphIterator::IsAtSpace() const {
    return inner_.IsAtSpace();
}

bool ParagraphIterator::IsAtLineEnd() const {
    if (IsAtEnd() || !inner_.IsAtSpace())
        return false;
    const auto word = static_cast<int32_t>(word_);
    // With line starts 0, 2, 4, word 1 gives 2 - 1 = 1 and ends its line, while word 0 also gives
    // 1 and does not.
    return paragraph_->LastWordOfLine(word) == word;
}

TextBlockIterator::TextBlockIterator(const TextBlock* block, size_t paragraph)
    : block_(block), paragraph_(paragraph) {
    SeekWord();
}

void TextBlockIterator::SeekWord() {
    // The walk passes over paragraphs without words rather than failing in the middle of a
    // block that an edit has left with one.
    if (block_ == nullptr)
        return;
    // The count is tested first so that GetParagraph gets a valid index. Empty paragraphs at the
    // tail bring paragraph_ to the count, which is the end.
    while (paragraph_ < block_->GetParagraphCount() &&
           block_->GetParagraph(paragraph_).GetWordCount() == 0)
        ++paragraph_;
    inner_ = paragraph_ < block_->GetParagraphCount() ? block_->GetParagraph(paragraph_).Begin()
                                                      : ParagraphIterator();
}

void TextBlockIterator::Next() {
    if (IsAtEnd())
        return;
    inner_.Next();
    if (!inner_.IsAtEnd())
        return;
    ++paragraph_;
    SeekWord();
}

bool TextBlockIterator::IsAtEnd() const noexcept {
    return block_ == nullptr || paragraph_ >= block_->GetParagraphCount();
}

bool TextBlockIterator::Equals(const TextBlockIterator& other) const noexcept {
    if (paragraph_ != other.paragraph_)
        return false;
    if (IsAtEnd() && other.IsAtEnd())
        return true;
    return inner_.Equals(other.inner_);
}

CPhrase* TextBlockIterator::GetPhrase() const {
    return inner_.GetPhrase();
}

bool TextBlockIterator::IsAtSpace() const {
    return inner_.IsAtSpace();
}

bool TextBlockIterator::IsAtLineEnd() const {
    return inner_.IsAtLineEnd();
}

}  // namespace Core
