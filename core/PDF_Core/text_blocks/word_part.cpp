/*
 * Presents a run as a part of a word, raised by a fixed amount from the word's baseline. The
 * symbols mirror the run's glyphs one to one by index, so glyphs have to be added and removed
 * through this class to keep the two in step.
 */
#include "text_blocks/word_part.h"

#include <stdexcept>

#include "elements/phrase.h"
#include "elements/text_object.h"
#include "text_blocks/checked_index.h"

namespace Core {

WordPart::WordPart(float rise, CPhrase* phrase) : rise_(rise), phrase_(phrase) {
    // A part without a run has no symbols and reports index -1; measuring, moving or editing it
    // needs a run.
    if (phrase_ == nullptr)
        return;
    const size_t count = phrase_->GetChars().size();
    symbols_.reserve(count);
    for (size_t i = 0; i < count; ++i)
        symbols_.emplace_back(phrase_, static_cast<uint32_t>(i));
}

int WordPart::GetIndexInTextObject() const {
    if (phrase_ == nullptr || phrase_->GetTextObject() == nullptr)
        return -1;
    return phrase_->GetTextObject()->IndexOf(phrase_);
}

const TextChar& WordPart::GetSymbol(size_t index) const {
    CheckIndex(index, symbols_.size());
    return symbols_[index];
}

float WordPart::GetAscent() const {
    return phrase_->GetAscent() + rise_;
}

float WordPart::GetDescent() const {
    return phrase_->GetDescent() + rise_;
}

// The spacing is the gap to whatever follows, so the advance reaches past the run itself.
float WordPart::GetAdvance() const {
    return phrase_->GetAdvanceWidth() + spacing_;
}

void WordPart::SetPosition(const Math::Point& point) {
    const Math::Point target(point.x, point.y + rise_);
    // A run already in place keeps its matrix untouched, and with it the numbers it saves.
    if (phrase_->GetOrigin() != target)
        phrase_->SetPosition(target);
}

void WordPart::InsertSymbol(size_t index, std::unique_ptr<PhraseGlyph> glyph) {
    CheckInsertIndex(index, symbols_.size());
    phrase_->InsertGlyph(index, std::move(glyph));
    phrase_->RecalculateWidths();
    // Later symbols must follow their glyphs. Inserting at 1 among three turns indexes 1 and 2
    // into 2 and 3, and the new symbol takes 1.
    for (size_t i = index; i < symbols_.size(); ++i)
        symbols_[i].Next();
    symbols_.insert(symbols_.begin() + static_cast<std::ptrdiff_t>(index),
                    TextChar(phrase_, static_cast<uint32_t>(index)));
}

void WordPart::AppendSymbol(std::unique_ptr<PhraseGlyph> glyph) {
    const size_t count = phrase_->GetChars().size();
    phrase_->InsertGlyph(count, std::move(glyph));
    phrase_->RecalculateWidths();
    symbols_.emplace_back(phrase_, static_cast<uint32_t>(count));
}

// The caller receives ownership of the glyph. The symbol is erased first, so that only those
// behind it step back by one.
std::unique_ptr<PhraseGlyph> WordPart::RemoveSymbol(size_t index) {
    CheckIndex(index, symbols_.size());
    std::unique_ptr<PhraseGlyph> glyph = phrase_->TakeGlyph(index);
    symbols_.erase(symbols_.begin() + static_cast<std::ptrdiff_t>(index));
    for (size_t i = index; i < symbols_.size(); ++i)
        symbols_[i].Previous();
    phrase_->RecalculateWidths();
    return glyph;
}

}  // namespace Core
