#include "engine/text/blocks/paragraph.h"

#include <algorithm>
#include <utility>

#include "engine/text/blocks/checked_index.h"

namespace Core {

Paragraph::Paragraph(const Math::Point& position, float spaceBefore, float leftIndent,
                     float rightIndent, float firstLineIndent, int32_t lineSpacingKind,
                     float lineSpacing, int32_t alignment)
    : position_(position),
      indents_{spaceBefore, leftIndent, rightIndent, firstLineIndent},
      lineSpacing_{lineSpacingKind, lineSpacing},
      alignment_(alignment) {}

Word& Paragraph::GetWord(size_t index) {
    CheckIndex(index, words_.size());
    return words_[index];
}

const Word& Paragraph::GetWord(size_t index) const {
    CheckIndex(index, words_.size());
    return words_[index];
}

void Paragraph::InsertWord(size_t index, const Word& word) {
    CheckInsertIndex(index, words_.size());
    words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(index), word);
}

void Paragraph::AppendWord(Word word) {
    words_.push_back(std::move(word));
}

Word Paragraph::RemoveWord(size_t index) {
    CheckIndex(index, words_.size());
    Word word = std::move(words_[index]);
    words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(index));
    return word;
}

bool Paragraph::ContainsPhrase(const PageElement* element) const {
    for (const Word& word : words_) {
        if (word.ContainsPhrase(element))
            return true;
    }
    return false;
}

bool Paragraph::IsReadOnly() const {
    return std::any_of(words_.begin(), words_.end(),
                       [](const Word& word) { return word.IsReadOnly(); });
}

ParagraphIterator Paragraph::Begin() const {
    CheckIndex(0, words_.size());
    return ParagraphIterator(this, 0);
}

ParagraphIterator Paragraph::End() const {
    return ParagraphIterator(this, words_.size());
}

}  // namespace Core
