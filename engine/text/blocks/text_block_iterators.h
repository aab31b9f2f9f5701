#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {

class CPhrase;
class Paragraph;
class TextBlock;
class Word;
class WordSpace;

// Three nested iterators walk the runs of a text block in reading order: for every word its
// parts, then its space. They are values pointing into the model, which they do not own; a
// change of the sequences they walk makes them invalid. Only iterators of the same word,
// paragraph or block are compared.

// The positions of one word: 0 to part count - 1 are its parts, part count its space, and
// part count + 1 is past the word.
class WordIterator {
public:
    WordIterator() = default;
    WordIterator(const Word* word, int32_t index);

    void Next() noexcept { ++index_; }
    bool Equals(const WordIterator& other) const noexcept { return index_ == other.index_; }
    bool IsAtSpace() const;
    bool IsPastWord() const;
    // The space's run at the space, else the run of the part; std::out_of_range past the word.
    CPhrase* GetPhrase() const;
    int32_t GetIndex() const noexcept { return index_; }

private:
    const Word* word_ = nullptr;
    const WordSpace* space_ = nullptr;
    int32_t index_ = 0;
};

// The words of one paragraph, each through its word iterator.
class ParagraphIterator {
public:
    ParagraphIterator() = default;
    // At the word of the index (its first position), or the end when the index is the count.
    ParagraphIterator(const Paragraph* paragraph, size_t word);

    // To the next position; past a word's space to the next word, at the last one to the end.
    void Next();
    bool Equals(const ParagraphIterator& other) const noexcept;
    bool IsAtEnd() const noexcept;
    CPhrase* GetPhrase() const;
    bool IsAtSpace() const;
    // At the space of the last word of a visual line (by the line starts of the last layout).
    bool IsAtLineEnd() const;
    size_t GetWordIndex() const noexcept { return word_; }
    const WordIterator& GetWordIterator() const noexcept { return inner_; }

private:
    const Paragraph* paragraph_ = nullptr;
    size_t word_ = 0;
    WordIterator inner_;
};

// The paragraphs of a block, each through its paragraph iterator. Paragraphs without words
// hold no run and are passed over.
class TextBlockIterator {
public:
    TextBlockIterator() = default;
    // At the first word of the first paragraph from the index on that has one; the end when
    // none is left.
    TextBlockIterator(const TextBlock* block, size_t paragraph);

    void Next();
    bool Equals(const TextBlockIterator& other) const noexcept;
    bool IsAtEnd() const noexcept;
    CPhrase* GetPhrase() const;
    size_t GetParagraphPosition() const noexcept { return paragraph_; }
    bool IsAtSpace() const;
    bool IsAtLineEnd() const;
    const ParagraphIterator& GetParagraphIterator() const noexcept { return inner_; }

private:
    // From paragraph_ on, to the first paragraph with a word, or the end.
    void SeekWord();

    const TextBlock* block_ = nullptr;
    size_t paragraph_ = 0;
    ParagraphIterator inner_;
};

}  // namespace Core
