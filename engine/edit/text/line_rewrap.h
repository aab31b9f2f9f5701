#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/geometry/rectangle.h"
#include "engine/document/model/text_location.h"

namespace Core {

class CCaret;
class Document;
class MultipleAction;

// A block as it stood before an edit changed it: where it starts, how many lines it had, where
// it stood, and whether it is one upright paragraph.
struct BlockBefore {
    TextLocation start;
    size_t lines = 0;
    Math::Rectangle bounds;
    bool single = false;

    // The block of the location as it stands now; an empty record at the end of the text.
    static BlockBefore Of(const TextLocation& at);
};

// After an edit made lines of blocks wrap: each block that now has more lines than before and
// is followed by the other lines of its paragraph (one block per line, as files give them)
// becomes one paragraph with them again, as wide as the block was, so that the words pushed off
// a line go on at the start of the next line instead of being drawn over it, as a paragraph
// wraps. Applied; undone in the opposite order. The caret's anchor and position follow.
std::unique_ptr<MultipleAction> RewrapFollowingLines(CCaret& caret, Document& document,
                                                     const std::vector<BlockBefore>& touched);

}  // namespace Core
