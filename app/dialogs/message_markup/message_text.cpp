/*
 * Places, paints and hit-tests the elements of a message text. Layout cuts each line into words
 * and each word into parts with rectangles; painting and link lookup then read those rectangles,
 * so they find nothing before a layout. The pen and text size pass from element to element, which
 * lets a link continue the line of the text before it.
 */
#include "app/dialogs/message_markup/message_text.h"

#include <cmath>

#include "app/dialogs/message_markup/markup.h"

namespace Message {
namespace {

void NewLine(SIZE& textSize, POINT& pen, int32_t height) {
    pen.x = 0;
    pen.y += height;
    textSize.cy += height;
}

// The height is set here only for the first line; later lines add theirs in NewLine.
void GrowTextSize(SIZE& textSize, int32_t right, int32_t height) {
    if (right > textSize.cx) {
        textSize.cx = right;
        if (textSize.cy == 0) {
            textSize.cy = height;
        }
    }
}

// Right and bottom edges are outside, so of two parts side by side only one claims a point on
// their common edge.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

// How many of the characters fit into the room, estimated from their mean width.
size_t EstimateFit(std::u16string_view rest, int32_t restWidth, int32_t room) {
    float ratio = static_cast<float>(rest.size()) / static_cast<float>(restWidth);
    float estimate = std::round(static_cast<float>(room) * ratio);
    // Negated so that a rest of width 0, whose ratio is infinite or not a number, also counts as
    // fitting whole.
    if (!(estimate < static_cast<float>(rest.size()))) {
        return rest.size();
    }
    return estimate > 0 ? static_cast<size_t>(estimate) : 0;
}

}  // namespace

std::u16string Text::GetLink(POINT) const {
    return {};
}

bool Text::HitTest(POINT) const {
    return false;
}

void LineSeparator::Layout(TextMeasurer& measurer, SIZE& textSize, POINT& pen, int32_t) {
    NewLine(textSize, pen, measurer.Measure(u"\n").cy);
}

void LineSeparator::Paint(TextPainter&) const {}

void PlainText::Word::Layout(TextMeasurer& measurer, SIZE& textSize, POINT& pen, int32_t maxWidth) {
    parts_.clear();
    SIZE extent = measurer.Measure(text_);
    auto place = [&] {
        parts_.push_back(std::make_shared<WordPart>(
            text_, RECT{pen.x, pen.y, pen.x + extent.cx, pen.y + extent.cy}));
        GrowTextSize(textSize, pen.x + extent.cx, extent.cy);
        pen.x += extent.cx;
        // A line filled exactly ends at once, even if no word follows: "abcde " in 36 pixels
        // leaves the pen at {0, 13}.
        if (pen.x == maxWidth) {
            NewLine(textSize, pen, extent.cy);
        }
    };
    if (pen.x + extent.cx <= maxWidth) {
        place();
        return;
    }
    // Fits on a line, but not behind what is already on this one, so it moves down whole.
    if (extent.cx <= maxWidth) {
        NewLine(textSize, pen, extent.cy);
        place();
        return;
    }
    // Wider than a whole line: cut into pieces, each on a line of its own.
    std::u16string_view rest = text_;
    int32_t room = maxWidth - pen.x;
    while (!rest.empty()) {
        int32_t restWidth = measurer.Measure(rest).cx;
        size_t count = EstimateFit(rest, restWidth, room);
        // On a fresh line at least one character goes, or a line narrower than half a character
        // would never end.
        if (count == 0 && pen.x == 0) {
            count = 1;
        }
        // Never between the two halves of a surrogate pair.
        if (count > 0 && count < rest.size() && rest[count - 1] >= 0xD800 &&
            rest[count - 1] <= 0xDBFF) {
            ++count;
        }
        // The count can be 0 when little room is left behind other words: the part is then empty,
        // and the cut goes on with the full width on the next line.
        std::u16string_view piece = rest.substr(0, count);
        SIZE pieceExtent = measurer.Measure(piece);
        parts_.push_back(std::make_shared<WordPart>(
            std::u16string(piece),
            RECT{pen.x, pen.y, pen.x + pieceExtent.cx, pen.y + pieceExtent.cy}));
        GrowTextSize(textSize, pen.x + pieceExtent.cx, pieceExtent.cy);
        NewLine(textSize, pen, pieceExtent.cy);
        rest.remove_prefix(count);
        room = maxWidth;
    }
}

void PlainText::SplitWords() {
    words_.clear();
    for (std::u16string_view word : Message::SplitWords(text_)) {
        words_.push_back(std::make_shared<Word>(std::u16string(word)));
    }
}

// Splitting again replaces the words and their old rectangles, so a layout can be repeated with
// another width.
void PlainText::Layout(TextMeasurer& measurer, SIZE& textSize, POINT& pen, int32_t maxWidth) {
    SplitWords();
    for (const auto& word : words_) {
        word->Layout(measurer, textSize, pen, maxWidth);
    }
}

void PlainText::PaintWords(TextPainter& painter) const {
    for (const auto& word : words_) {
        for (const auto& part : word->GetParts()) {
            painter.DrawText(part->GetText(), part->GetRect().left, part->GetRect().top);
        }
    }
}

void PlainText::Paint(TextPainter& painter) const {
    PaintWords(painter);
}

std::u16string HyperLink::GetLink(POINT point) const {
    return HitTest(point) ? target_ : std::u16string();
}

// Trailing spaces belong to their word's part, so they answer as link too.
bool HyperLink::HitTest(POINT point) const {
    for (const auto& word : GetWords()) {
        for (const auto& part : word->GetParts()) {
            if (Contains(part->GetRect(), point)) {
                return true;
            }
        }
    }
    return false;
}

void HyperLink::Paint(TextPainter& painter) const {
    painter.SetUnderlined(true);
    PaintWords(painter);
    // The painter keeps this state, and plain text does not set it, so elements after the link
    // would be underlined as well.
    painter.SetUnderlined(false);
}

}  // namespace Message
