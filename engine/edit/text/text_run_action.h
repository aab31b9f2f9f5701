#pragma once

#include <cstdint>
#include <functional>

#include "engine/document/model/text_location.h"
#include "engine/edit/undo/rollable_action.h"

namespace Core {

class CPhrase;
class Word;

// The base of the actions that change the format of one run or one container of a page's text
// at a text location. The location is resolved afresh on every call; the change runs under the
// page's content lock, which drawing and the converters take on their threads. Without a page
// at the index nothing happens.
class TextRunAction : public RollableAction {
public:
    const TextLocation& GetLocation() const noexcept { return location_; }

protected:
    explicit TextRunAction(const TextLocation& location);

    void UnderContentLock(Document& document, const std::function<void()>& change);

    // The word part at the location's part index, or the word's space when the index is the
    // word's part count: its run, rise and spacing.
    struct Element {
        CPhrase* run = nullptr;
        float rise = 0.0f;
        float spacing = 0.0f;
    };
    Element ElementAt() const;
    void SetRiseAndSpacing(float rise, float spacing) const;

    TextLocation location_;
};

}  // namespace Core
