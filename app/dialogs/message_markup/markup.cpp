#include "app/dialogs/message_markup/markup.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace Message {
namespace {

constexpr std::u16string_view kOpen = u"{hl}";
constexpr std::u16string_view kSeparator = u"{hl=";

// Letters, digits and "_" of any script, and the punctuation that URLs and paths use. No space
// and no "}": those end a target.
bool IsTargetCodePoint(UChar32 c) {
    constexpr std::u16string_view kPunctuation = u"&.\\=-+?_~)($;/%@#:";
    if (c < 0x80 && kPunctuation.find(static_cast<char16_t>(c)) != std::u16string_view::npos) {
        return true;
    }
    return u_isalnum(c) != 0;
}

// The length of the run of target characters at the start of text.
size_t TargetBodyLength(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i;
        UChar32 c;
        U16_NEXT(text.data(), next, text.size(), c);
        if (!IsTargetCodePoint(c)) {
            break;
        }
        i = next;
    }
    return i;
}

bool IsLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\f' || c == u'\u0085' || c == u'\u2028' ||
           c == u'\u2029';
}

// Appends the elements of one line and the breaks between lines; the element kind comes from
// the factory.
struct BackInserter {
    TextList& elements;
    std::function<std::shared_ptr<Text>(std::u16string_view)> make;

    // With more of the message after the text, a break that ends it still ends its line.
    void operator()(std::u16string_view text, bool moreFollows = false) const {
        auto lines = SplitLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            elements.push_back(make(lines[i]));
            if (i + 1 < lines.size()) {
                elements.push_back(std::make_shared<LineSeparator>());
            }
        }
        if (moreFollows && !text.empty() && IsLineBreak(text.back())) {
            elements.push_back(std::make_shared<LineSeparator>());
        }
    }
};

BackInserter PlainInserter(TextList& elements) {
    return {elements, [](std::u16string_view line) -> std::shared_ptr<Text> {
                return std::make_shared<PlainText>(std::u16string(line));
            }};
}

BackInserter LinkInserter(TextList& elements, std::u16string_view target) {
    return {elements, [target](std::u16string_view line) -> std::shared_ptr<Text> {
                return std::make_shared<HyperLink>(std::u16string(line), std::u16string(target));
            }};
}

}  // namespace

size_t MatchTarget(std::u16string_view text) {
    // In the order they are tried; "http" takes an optional "s".
    static constexpr std::array<std::u16string_view, 7> kSchemes = {
        u"http", u"ftp", u"gopher", u"telnet", u"file", u"notes", u"ms-help"};
    for (std::u16string_view scheme : kSchemes) {
        if (!text.starts_with(scheme)) {
            continue;
        }
        size_t colon = scheme.size();
        if (scheme == u"http" && colon < text.size() && text[colon] == u's' &&
            colon + 1 < text.size() && text[colon + 1] == u':') {
            ++colon;
        }
        if (colon < text.size() && text[colon] == u':') {
            // The separators "//" and "\\" are target characters themselves, so the body run
            // takes them with the rest.
            return colon + 1 + TargetBodyLength(text.substr(colon + 1));
        }
    }
    return 0;
}

std::optional<LinkMatch> FindLink(std::u16string_view text, size_t from) {
    size_t open = text.find(kOpen, from);
    if (open == std::u16string_view::npos) {
        return std::nullopt;
    }
    // The display text is as short as possible: the first separator followed by a target and
    // "}" ends it. When no separator after this opening works, none works after a later opening
    // either, so a failed search ends the whole scan. Each target scan stops at the next "{",
    // which is where the next separator could start: the scan stays linear.
    size_t displayBegin = open + kOpen.size();
    for (size_t sep = text.find(kSeparator, displayBegin); sep != std::u16string_view::npos;
         sep = text.find(kSeparator, sep + 1)) {
        size_t targetBegin = sep + kSeparator.size();
        size_t length = MatchTarget(text.substr(targetBegin));
        size_t close = targetBegin + length;
        if (length > 0 && close < text.size() && text[close] == u'}') {
            return LinkMatch{open, close + 1, text.substr(displayBegin, sep - displayBegin),
                             text.substr(targetBegin, length)};
        }
    }
    return std::nullopt;
}

void ParseMarkup(std::u16string_view text, TextList& elements) {
    size_t position = 0;
    while (auto match = FindLink(text, position)) {
        if (match->begin > position) {
            PlainInserter(elements)(text.substr(position, match->begin - position), true);
        }
        if (!match->display.empty() || !match->target.empty()) {
            LinkInserter(elements, match->target)(match->display, match->end < text.size());
        }
        position = match->end;
    }
    if (position < text.size()) {
        SplitAndAdd(elements, text.substr(position));
    }
}

void SplitAndAdd(TextList& elements, std::u16string_view text) {
    PlainInserter(elements)(text);
}

void SplitAndAdd(TextList& elements, std::u16string_view text, std::u16string_view target) {
    LinkInserter(elements, target)(text);
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (!IsLineBreak(text[i])) {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        i += (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

std::vector<std::u16string_view> SplitWords(std::u16string_view line) {
    std::vector<std::u16string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        size_t start = i;
        if (line[i] == u' ') {
            // Spaces at the start of the line.
            while (i < line.size() && line[i] == u' ') {
                ++i;
            }
        } else {
            while (i < line.size() && line[i] != u' ') {
                ++i;
            }
            while (i < line.size() && line[i] == u' ') {
                ++i;
            }
        }
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

}  // namespace Message
