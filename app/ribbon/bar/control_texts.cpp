/*
 * Turns a command's UI text into the strings its control shows: SplitControlText cuts it into
 * description and caption, and WithoutMnemonics strips the marks from a caption.
 */
#include "app/ribbon/bar/control_texts.h"

#include <vector>

ControlTexts SplitControlText(std::u16string_view text) {
    ControlTexts texts;
    if (text.empty())
        return texts;
    std::vector<std::u16string_view> pieces;
    size_t start = 0;
    // The start may equal the size, as after a final line break; that last piece is empty and is
    // not kept.
    while (start <= text.size()) {
        const size_t end = text.find(u'\n', start);
        const std::u16string_view piece = text.substr(
            start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    if (pieces.empty())
        return texts;
    texts.description = pieces[0];
    if (pieces.size() >= 2) {
        // Pieces after the second are ignored.
        texts.caption = texts.tooltip = pieces[1];
    } else if (text.back() != u'\n') {
        texts.caption = texts.tooltip = pieces[0];
    }
    return texts;
}

std::u16string WithoutMnemonics(std::u16string_view caption) {
    std::u16string plain;
    for (size_t i = 0; i < caption.size(); ++i) {
        // A mark followed by another yields one "&" and skips both; a single one is dropped, also
        // at the end. "a&&&b" gives "a&b".
        if (caption[i] != u'&') {
            plain.push_back(caption[i]);
        } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            plain.push_back(u'&');
            ++i;
        }
    }
    return plain;
}
