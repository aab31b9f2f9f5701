/*
 * Measures, places and edits one piece of a word by passing the work to its run and adding the
 * piece's own rise and spacing. The symbol count is read from the run once, at construction, and
 * after that moves only with the insert, append and remove methods. Glyph edits to the run must go
 * through them to keep symbol i on glyph i.
 */
#include "engine/text/blocks/word_part.h"

#include <stdexcept>

#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/text/blocks/checked_index.h"

namespace Core {

// A null run gives a part without symbols; measuring, placing and editing dereference the run and
// need a real one.
WordPart::WordPart(float rise, CPhrase* phrase)
    : rise_(rise),
      phrase_(phrase),
      symbolCount_(phrase != nullptr ? phrase->GetChars().size() : 0) {}

int WordPart::GetIndexInTextObject() const {
    if (phrase_ == nullptr || phrase_->GetTextObject() == nullptr)
        return -1;
    return phrase_->GetTextObject()->IndexOf(phrase_);
}

TextChar WordPart::GetSymbol(size_t index) const {
    CheckIndex(index, symbolCount_);
    return TextChar(phrase_, static_cast<uint32_t>(index));
}

float WordPart::GetAscent() const {
    return phrase_->GetAscent() + rise_;
}

float WordPart::GetDescent() const {
    return phrase_->GetDescent() + rise_;
}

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
    // The glyph was taken by value, so when this check throws it is destroyed, not handed back.
    CheckInsertIndex(index, symbolCount_);
    phrase_->InsertGlyph(index, std::move(glyph));
    phrase_->RecalculateWidths();
    ++symbolCount_;
}

void WordPart::AppendSymbol(std::unique_ptr<PhraseGlyph> glyph) {
    phrase_->InsertGlyph(phrase_->GetChars().size(), std::move(glyph));
    phrase_->RecalculateWidths();
    ++symbolCount_;
}

std::unique_ptr<PhraseGlyph> WordPart::RemoveSymbol(size_t index) {
    CheckIndex(index, symbolCount_);
    std::unique_ptr<PhraseGlyph> glyph = phrase_->TakeGlyph(index);
    --symbolCount_;
    phrase_->RecalculateWidths();
    return glyph;
}

}  // namespace Core
