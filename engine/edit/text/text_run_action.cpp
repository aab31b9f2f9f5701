/*
 * Gives format-changing actions their common steps: running a change under the page's lock, and
 * reading or writing the rise and spacing at a location. One index addresses both a word's parts
 * and its trailing space, so callers need no separate case for the space.
 */
#include "engine/edit/text/text_run_action.h"

#include <mutex>
#include <stdexcept>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/text/blocks/word.h"
#include "engine/text/blocks/word_part.h"
#include "engine/text/blocks/word_space.h"

namespace Core {

TextRunAction::TextRunAction(const TextLocation& location)
    : RollableAction(true, location.GetPageIndex()), location_(location) {}

void TextRunAction::UnderContentLock(Document& document, const std::function<void()>& change) {
    Page* page = pageIndex_ >= 0 ? document.GetPage(pageIndex_) : nullptr;
    if (page == nullptr)
        return;
    std::lock_guard content(page->GetContentLock());
    change();
}

TextRunAction::Element TextRunAction::ElementAt() const {
    const Word& word = location_.GetWord();
    const int32_t part = location_.GetPartIndex();
    // Tested before the cast to size_t, which would turn -1 into a huge index.
    if (part < 0)
        throw std::out_of_range("invalid vector<T> subscript");
    // In a word of two parts, 0 and 1 are the parts and 2 is the space.
    if (static_cast<size_t>(part) == word.GetPartCount()) {
        const WordSpace& space = word.GetSpace();
        return {space.GetPhrase(), space.GetRise(), space.GetSpacing()};
    }
    const WordPart& wordPart = word.GetPart(static_cast<size_t>(part));
    return {wordPart.GetPhrase(), wordPart.GetRise(), wordPart.GetSpacing()};
}

// Follows the same index rule as ElementAt, which the scale action calls first and which rejects a
// negative index.
void TextRunAction::SetRiseAndSpacing(float rise, float spacing) const {
    Word& word = location_.GetWord();
    const auto part = static_cast<size_t>(location_.GetPartIndex());
    if (part == word.GetPartCount()) {
        word.GetSpace().SetRise(rise);
        word.GetSpace().SetSpacing(spacing);
    } else {
        word.GetPart(part).SetRise(rise);
        word.GetPart(part).SetSpacing(spacing);
    }
}

}  // namespace Core
