#pragma once

// Test and benchmark support: how an OCR reading of a page of figures and tables holds against
// what pdftotext -layout says the page holds: the figures read digit for digit, the rows of its
// tables read as lines of their own in order, and the words of chosen letters read as they stand.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/edit_distance.h"
#include "tests/support/shortened_words.h"

namespace Core::Testing {

inline std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// The words of a text, split at white space, in UTF-8.
inline std::vector<std::string> TextWords(const std::string& text) {
    std::vector<std::string> tokens;
    for (const std::u32string& w : Words(CodePoints(text))) {
        tokens.push_back(Utf8(w));
    }
    return tokens;
}

inline bool HasDigit(const std::string& word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline std::string JoinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) {
        text += (text.empty() ? "" : " ") + w;
    }
    return text;
}

// The f ligatures' code points written out as their letters, as pdftotext writes them.
inline std::string LigaturesWrittenOut(std::string text) {
    const std::pair<const char*, const char*> ligatures[] = {
        {"\uFB00", "ff"}, {"\uFB01", "fi"}, {"\uFB02", "fl"}, {"\uFB03", "ffi"}, {"\uFB04", "ffl"}};
    for (const auto& [code, letters] : ligatures) {
        for (size_t at = text.find(code); at != std::string::npos; at = text.find(code, at)) {
            text.replace(at, std::string(code).size(), letters);
        }
    }
    return text;
}

// The figures (words with a digit) of the known text, and those of them the reading lacks, each
// as often as it lacks it: a figure counts when read digit for digit, its separators and signs
// with it.
struct FigureCount {
    size_t figures = 0;
    std::vector<std::string> missed;
};

inline FigureCount FiguresMissed(const std::string& read, const std::string& known) {
    std::vector<std::string> tokens = TextWords(read);
    FigureCount count;
    for (const std::string& word : TextWords(known)) {
        if (!HasDigit(word)) {
            continue;
        }
        ++count.figures;
        const auto found = std::find(tokens.begin(), tokens.end(), word);
        if (found == tokens.end()) {
            count.missed.push_back(word);
        } else {
            tokens.erase(found);
        }
    }
    return count;
}

// A word of the reading that stands for the known one at its place: the same but for a letter
// in three misread (the letters and figures are counted on their own).
inline bool WordStandsFor(const std::string& read, const std::string& known) {
    return EditDistance(read, known) <= std::max<size_t>(1, known.size() / 3);
}

// The line of the reading, from `from` on, whose words stand for the known line's words in
// their order, every one of them, one to a cell (a table's row), or three in four (a line of
// prose, which may gain or lose a space); -1 when none does.
inline int32_t FindReadLine(const std::vector<std::string>& lines, size_t from,
                            const std::vector<std::string>& words, bool every) {
    for (size_t i = from; i < lines.size(); ++i) {
        const std::vector<std::string> tokens = TextWords(lines[i]);
        if (every ? tokens.size() != words.size()
                  : tokens.size() + 2 < words.size() || tokens.size() > words.size() + 2) {
            continue;
        }
        size_t matching = 0;
        for (size_t k = 0, t = 0; k < words.size() && t < tokens.size(); ++k) {
            for (size_t u = t; u < tokens.size() && u <= t + 2; ++u) {
                if (WordStandsFor(tokens[u], words[k])) {
                    ++matching;
                    t = u + 1;
                    break;
                }
            }
        }
        if (every ? matching == words.size() : 4 * matching >= 3 * words.size()) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The rows of the known text's tables of figures (lines of three words or more, two of them
// figures), and those not read as a line of their own after the row before; the line that
// follows a table must come after its last row too.
struct RowCount {
    size_t rows = 0;
    std::vector<std::string> misplaced;  // rows, and lines after a table, not found in order
};

inline RowCount TableRowsInOrder(const std::string& read, const std::string& known) {
    const std::vector<std::string> lines = TextLines(read);
    RowCount count;
    size_t from = 0;
    bool in_table = false;
    for (const std::string& line : TextLines(known)) {
        const std::vector<std::string> words = TextWords(line);
        const bool row =
            words.size() >= 3 && std::count_if(words.begin(), words.end(), HasDigit) >= 2;
        if (!row && !(in_table && !words.empty())) {
            continue;
        }
        in_table = row;
        count.rows += row;
        const int32_t at = FindReadLine(lines, from, words, row);
        if (at < 0) {
            count.misplaced.push_back(JoinedWords(words));
        } else {
            from = static_cast<size_t>(at) + 1;
        }
    }
    return count;
}

// The words of the known text that `chosen` picks, and those of them the reading does not hold
// as they stand (its f ligatures written out).
template <typename Chosen>
std::pair<size_t, std::vector<std::string>> WordsMisread(const std::string& read,
                                                         const std::string& known, Chosen chosen) {
    const std::vector<std::string> tokens = TextWords(LigaturesWrittenOut(read));
    size_t words = 0;
    std::vector<std::string> misread;
    for (const std::string& word : TextWords(known)) {
        if (!chosen(word)) {
            continue;
        }
        ++words;
        if (std::find(tokens.begin(), tokens.end(), word) == tokens.end()) {
            misread.push_back(word);
        }
    }
    return {words, misread};
}

}  // namespace Core::Testing
