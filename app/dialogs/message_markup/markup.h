#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "app/dialogs/message_markup/message_text.h"

// The markup of message texts: links written "{hl}text{hl=scheme:target}", cut into lines at line
// breaks and into words for wrapping. Every scan is linear in the text: message texts may come
// from outside.
namespace Message {

struct LinkMatch {
    size_t begin = 0;  // Where "{hl}" starts.
    size_t end = 0;    // Past the closing "}".
    std::u16string_view display;
    std::u16string_view target;
};

// The first link markup at or after `from`.
std::optional<LinkMatch> FindLink(std::u16string_view text, size_t from);

// The length of the target at the start of `text` ("http:", "https:", "ftp:" ... followed by
// target characters), 0 when none starts there.
size_t MatchTarget(std::u16string_view text);

// Appends the elements of a message text: plain lines, link lines and line breaks.
void ParseMarkup(std::u16string_view text, TextList& elements);

// Appends a plain element for each line of the text, a line break between two lines.
void SplitAndAdd(TextList& elements, std::u16string_view text);
// The same with link elements of the target.
void SplitAndAdd(TextList& elements, std::u16string_view text, std::u16string_view target);

// The lines between line breaks (CR LF, LF, CR, FF, U+0085, U+2028, U+2029). A break at the end
// adds no line; a break at the start gives an empty first line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// The words of one line: runs of non-spaces with their trailing spaces, and the spaces at its
// start as a word of their own.
std::vector<std::u16string_view> SplitWords(std::u16string_view line);

}  // namespace Message
