/*
 * Measures and places the space that ends a word through its run, and finds where that run stands,
 * or would stand, among the runs of its text object.
 */
#include "engine/text/blocks/word_space.h"

#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {

WordSpace::WordSpace(float rise, CPhrase* phrase) : symbol_(phrase, 0), rise_(rise) {}

// The symbol is built from the pointer before the shared pointer is moved from, because symbol_ is
// declared ahead of ownedPhrase_. Swapping the declarations would build it from null.
WordSpace::WordSpace(float rise, std::shared_ptr<CPhrase> ownedPhrase, PageElement* anchor)
    : symbol_(ownedPhrase.get(), 0),
      rise_(rise),
      ownedPhrase_(std::move(ownedPhrase)),
      anchor_(anchor) {}

float WordSpace::GetAdvance() const {
    return GetPhrase()->GetAdvanceWidth() + spacing_;
}

float WordSpace::GetAscent() const {
    return GetPhrase()->GetAscent() + rise_;
}

float WordSpace::GetDescent() const {
    return GetPhrase()->GetDescent() + rise_;
}

void WordSpace::SetPosition(const Math::Point& point) {
    GetPhrase()->SetPosition(Math::Point(point.x, point.y + rise_));
}

int WordSpace::GetIndexInTextObject() const {
    const CPhrase* phrase = GetPhrase();
    const TextObject* text = phrase != nullptr ? phrase->GetTextObject() : nullptr;
    if (text == nullptr)
        return -1;
    if (!HasOwnedPhrase())
        return text->IndexOf(phrase);
    // The anchor may be a run that an edit has removed since (a cut of the word's last part):
    // it is only compared, never followed.
    const auto& runs = text->GetRuns();
    for (size_t i = 0; i < runs.size(); ++i) {
        if (static_cast<const PageElement*>(runs[i].get()) == anchor_)
            return static_cast<int>(i);
    }
    // Without the anchor the space belongs after the last run: with three runs, an anchor at the
    // second gives 1, a vanished one 3.
    return static_cast<int>(runs.size());
}

}  // namespace Core
