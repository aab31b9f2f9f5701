#pragma once

// Test and benchmark support: the words of a known text that a reading lost letters of without
// marking the place, for OCR readings held against what pdftotext says a page holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/edit_distance.h"

namespace Core::Testing {

// The code points of UTF-8 text.
inline std::u32string CodePoints(const std::string& text) {
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t point = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        points += point;
        i += static_cast<size_t>(length);
    }
    return points;
}

inline std::vector<std::u32string> Words(const std::u32string& text) {
    std::vector<std::u32string> words;
    std::u32string word;
    for (const char32_t c : text) {
        if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' ||
            c == 0xA0) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

struct ShortenedWord {
    std::u32string known;
    std::u32string read;  // the closest reading; empty when the reading has no words
};

// Each word of `known` is looked for in `read` near its place (the same share of the way
// through the text, give or take a tenth of the words or 20, whichever is more: a reader may
// order the cells of a table otherwise), within a word read (a reader may miss a space), or as
// one to four neighbouring words run together (a reader may split a word). The closest reading by
// edit distance counts, the longer of equals (a letter read as two, "l" as "I" beside it, is a
// misreading, not a loss). A word is reported when that reading is shorter and holds no `mark`:
// letters went missing and nothing says so. Misread letters are not reported.
inline std::vector<ShortenedWord> ShortenedWithoutMark(const std::string& read,
                                                       const std::string& known,
                                                       char32_t mark = U'_') {
    const std::vector<std::u32string> reads = Words(CodePoints(read));
    const std::vector<std::u32string> knowns = Words(CodePoints(known));
    std::vector<ShortenedWord> found;
    const size_t window = std::max<size_t>(20, knowns.size() / 10);
    for (size_t k = 0; k < knowns.size(); ++k) {
        const std::u32string& word = knowns[k];
        const size_t place = knowns.size() > 1 ? k * reads.size() / knowns.size() : 0;
        const size_t from = place > window ? place - window : 0;
        const size_t to = std::min(reads.size(), place + window + 1);
        // Read whole, perhaps run into its neighbour (a space missed).
        bool whole = false;
        for (size_t i = from; i < to && !whole; ++i) {
            whole = reads[i].find(word) != std::u32string::npos;
        }
        if (whole) {
            continue;
        }
        size_t best = SIZE_MAX;
        std::u32string closest;
        for (size_t i = from; i < to; ++i) {
            std::u32string joined;
            for (size_t n = 0; n < 4 && i + n < reads.size(); ++n) {
                joined += reads[i + n];
                const size_t d = EditDistance(joined, word);
                if (d < best || (d == best && joined.size() > closest.size())) {
                    best = d;
                    closest = joined;
                }
            }
        }
        if (closest.size() < word.size() && closest.find(mark) == std::u32string::npos) {
            found.push_back({word, closest});
        }
    }
    return found;
}

inline std::string Utf8(const std::u32string& points) {
    std::string text;
    for (const char32_t p : points) {
        if (p < 0x80) {
            text += static_cast<char>(p);
        } else if (p < 0x800) {
            text += static_cast<char>(0xC0 | (p >> 6));
            text += static_cast<char>(0x80 | (p & 0x3F));
        } else if (p < 0x10000) {
            text += static_cast<char>(0xE0 | (p >> 12));
            text += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (p & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (p >> 18));
            text += static_cast<char>(0x80 | ((p >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (p & 0x3F));
        }
    }
    return text;
}

// The reported words as "known->read" pairs, for a test's message.
inline std::string Listed(const std::vector<ShortenedWord>& words) {
    std::string text;
    for (const ShortenedWord& w : words) {
        text += (text.empty() ? "" : ", ") + Utf8(w.known) + "->" +
                (w.read.empty() ? std::string("(none)") : Utf8(w.read));
    }
    return text;
}

}  // namespace Core::Testing
