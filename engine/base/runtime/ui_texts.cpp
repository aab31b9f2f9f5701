/*
 * Keeps one process-wide lookup in a function-local static, built on first use, which setter and
 * reader share without a lock.
 */
#include "engine/base/runtime/ui_texts.h"

#include <utility>

namespace Core {

namespace {

UITextLookup& Lookup() {
    static UITextLookup lookup;
    return lookup;
}

}  // namespace

void SetUITextLookup(UITextLookup lookup) {
    Lookup() = std::move(lookup);
}

std::u16string LoadUIText(uint32_t id) {
    const UITextLookup& lookup = Lookup();
    return lookup ? lookup(id) : std::u16string();
}

}  // namespace Core
