#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/geometry/rectangle.h"
#include "engine/document/model/text_location.h"

namespace Core {

class CCaret;
class Document;
class MultipleAction;

// Where the text of a line stands: the baseline its words are set on, the height of its
// tallest run (its ascent less its descent, without a rise) and its biggest font size.
struct LineBody {
    float baseline = 0.0f;
    float height = 0.0f;
    float size = 0.0f;
};

// A block as it stood before an edit changed it: where it starts, how many lines it had, where
// its text stood, how high its first line was, and whether it is upright and one paragraph.
struct BlockBefore {
    TextLocation start;
    size_t lines = 0;
    // The union of its words' boxes.
    Math::Rectangle extent;
    // The highest ascent less the lowest descent of the words of its first line.
    float lineHeight = 0.0f;
    // Its first line's; none without runs.
    std::optional<LineBody> body;
    bool upright = false;
    bool single = false;

    // The block of the location as it stands now; an empty record at the end of the text.
    static BlockBefore Of(const TextLocation& at);
};

// After an edit changed blocks, so that no text is drawn over text that follows:
// - a block that now has more lines than before takes the room its paragraph's lines have on
//   the page (the right edge of the column they form) and their line spacing, and is joined
//   with the following lines of its paragraph (one block per line, as files give them), so
//   that the words pushed off a line go on at the start of the next line, as a paragraph wraps;
// - a block whose text now reaches lower than before pushes the text below it in its column
//   down by as much, when the page has room for it; where it has none, the block widens so
//   that its lines stay within the room they had.
// Applied; undone in the opposite order. The caret's anchor and position follow.
std::unique_ptr<MultipleAction> RewrapFollowingLines(CCaret& caret, Document& document,
                                                     const std::vector<BlockBefore>& touched);

}  // namespace Core
