#include "ocr/context_correction.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ocr/code_to_text.h"

namespace Ocr {

namespace {

// The ASCII classes, tested on the 16-bit codes without the locale.
bool Upper(uint16_t c) {
    return c >= 'A' && c <= 'Z';
}
bool Lower(uint16_t c) {
    return c >= 'a' && c <= 'z';
}
bool Letter(uint16_t c) {
    return Upper(c) || Lower(c);
}
bool Digit(uint16_t c) {
    return c >= '0' && c <= '9';
}
bool White(uint16_t c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
bool In(uint16_t c, const char* set) {
    return c != 0 && c < 128 && std::strchr(set, static_cast<char>(c)) != nullptr;
}

box* Data(list_element* e, const list& l) {
    return e == nullptr || e == &l.start || e == &l.stop ? nullptr : static_cast<box*>(e->data);
}

// Raised to the best weight, a reading still stands behind an equal one: it moves to the front
// of its equals, and the box's code follows the first reading.
void MoveToFront(box* b, uint16_t code) {
    for (int32_t i = 1; i < b->num_ac; ++i) {
        if (b->ac_code[i] == code && b->ac_string[i] == nullptr) {
            for (; i > 0 && b->ac_weight[i - 1] == b->ac_weight[i]; --i) {
                std::swap(b->ac_code[i], b->ac_code[i - 1]);
                std::swap(b->ac_weight[i], b->ac_weight[i - 1]);
                std::swap(b->ac_string[i], b->ac_string[i - 1]);
            }
            break;
        }
    }
    if (b->num_ac > 0 && b->ac_string[0] == nullptr) {
        b->c = b->ac_code[0];
    }
}

// What a box can be inside a figure.
enum class FigurePart { kNone, kDigit, kLookalike, kSeparator, kSign };

// The digit a mark that looks like one stands for: 0 for O and o, 1 for l, I and |, else the
// best digit among its readings; 0 when it has none.
uint16_t DigitItCanBe(const box* b) {
    if (b->c == 'O' || b->c == 'o') {
        return '0';
    }
    if (b->c == 'l' || b->c == 'I' || b->c == '|') {
        return '1';
    }
    for (int32_t i = 0; i < b->num_ac; ++i) {
        if (b->ac_string[i] == nullptr && Digit(b->ac_code[i])) {
            return b->ac_code[i];
        }
    }
    return 0;
}

// Gives a mark its digit as the best reading; answers 1.
int32_t ReadAsDigit(box* b) {
    const uint16_t code = DigitItCanBe(b);
    const int32_t weight = std::max(b->ac_weight[0], testac(b, code));
    setac(b, code, (weight + 100) / 2);
    MoveToFront(b, code);
    return 1;
}

FigurePart PartOfFigure(const box* b) {
    if (b->num_ac == 0 || b->ac_string[0] != nullptr) {
        return FigurePart::kNone;
    }
    const uint16_t c = b->c;
    if (Digit(c)) {
        return FigurePart::kDigit;
    }
    if (c == ',' || c == '.') {
        return FigurePart::kSeparator;
    }
    // Signs, units and brackets of amounts: -21, +3.5 %, (1,410), $3.50, 5 EUR, 12:30, 1/4.
    if (In(c, "+-:/%$#()'") || c == 0x20AC || c == 0xA3 || c == 0xA5 || c == 0x2212 ||
        c == 0x2013) {
        return FigurePart::kSign;
    }
    return DigitItCanBe(b) != 0 ? FigurePart::kLookalike : FigurePart::kNone;
}

// A word of digits, separators and signs is a figure: a mark in it that looks like a digit
// (an O between zeros, an l after a 1) is that digit when it stands beside a digit or beside a
// separator that has one on its other side, and a separator between digits is kept even when
// its reading was uncertain. A word with any other letter (Q1, 2nd, CO2) is left as read.
// Answers the number of changed boxes.
int32_t ReadFigure(const std::vector<box*>& word, int32_t certainty) {
    std::vector<FigurePart> parts;
    bool digit = false;
    for (const box* b : word) {
        parts.push_back(PartOfFigure(b));
        if (parts.back() == FigurePart::kNone) {
            return 0;
        }
        digit = digit || parts.back() == FigurePart::kDigit;
    }
    const size_t n = word.size();
    std::vector<bool> digits(n);
    for (size_t k = 0; k < n; ++k) {
        digits[k] = parts[k] == FigurePart::kDigit;
    }
    if (!digit) {
        // Without a digit read as such, marks on both sides of a separator (O.OO, O,O) still
        // make a figure: no word is written so. So does a lone ring read as much a zero as an
        // O that stands taller than wide by a quarter, as the zeros of every office face do
        // (their O is round): a table's 0.
        for (size_t k = 1; k + 1 < n && !digit; ++k) {
            digit = parts[k] == FigurePart::kSeparator && parts[k - 1] == FigurePart::kLookalike &&
                    parts[k + 1] == FigurePart::kLookalike;
        }
        const box* b = word.empty() ? nullptr : word[0];
        const bool lone_zero = n == 1 && b->c == 'O' && testac(word[0], '0') == b->ac_weight[0] &&
                               4 * (b->y1 - b->y0 + 1) >= 5 * (b->x1 - b->x0 + 1);
        // Marks before a per cent sign are a figure too (ll% is 11%): no word ends in one.
        bool per_cent = n >= 2 && word.back()->c == '%' && parts[0] == FigurePart::kLookalike;
        for (size_t k = 1; k + 1 < n && per_cent; ++k) {
            per_cent = parts[k] == FigurePart::kLookalike || parts[k] == FigurePart::kSeparator;
        }
        if (!digit && !lone_zero && !per_cent) {
            return 0;
        }
        for (size_t k = 0; k < n; ++k) {
            digits[k] = parts[k] == FigurePart::kLookalike;
        }
    }
    auto digit_at = [&](size_t k, int step) {
        const auto at = static_cast<std::ptrdiff_t>(k) + step;
        return at >= 0 && at < static_cast<std::ptrdiff_t>(n) && digits[static_cast<size_t>(at)];
    };
    auto separator_at = [&](size_t k, int step) {
        const auto at = static_cast<std::ptrdiff_t>(k) + step;
        return at >= 0 && at < static_cast<std::ptrdiff_t>(n) &&
               parts[static_cast<size_t>(at)] == FigurePart::kSeparator;
    };
    int32_t changed = 0;
    // Marks that stand for digits already (a figure of marks alone) change at once.
    for (size_t k = 0; k < n; ++k) {
        if (parts[k] == FigurePart::kLookalike && digits[k]) {
            changed += ReadAsDigit(word[k]);
        }
    }
    for (bool more = true; more;) {
        more = false;
        for (size_t k = 0; k < n; ++k) {
            if (parts[k] != FigurePart::kLookalike || digits[k]) {
                continue;
            }
            bool beside = false;
            for (const int step : {-1, 1}) {
                beside =
                    beside || digit_at(k, step) || (separator_at(k, step) && digit_at(k, 2 * step));
            }
            if (!beside) {
                continue;
            }
            changed += ReadAsDigit(word[k]);
            digits[k] = true;
            more = true;
        }
    }
    for (size_t k = 0; k < n; ++k) {
        box* b = word[k];
        if (parts[k] == FigurePart::kSeparator && b->ac_weight[0] < certainty && digit_at(k, -1) &&
            digit_at(k, 1)) {
            setac(b, b->c, certainty);
            MoveToFront(b, b->c);
            ++changed;
        }
    }
    return changed;
}

// The figures of the page, word by word: the boxes between spaces and line breaks.
int32_t ReadFigures(ocr_job* job) {
    int32_t changed = 0;
    std::vector<box*> word;
    for (list_element* e = job->boxes.start.next;; e = e->next) {
        box* b = e != &job->boxes.stop ? static_cast<box*>(e->data) : nullptr;
        if (b == nullptr || b->c == ' ' || b->c == '\n' ||
            (!word.empty() && word.back()->line != b->line)) {
            changed += ReadFigure(word, job->certainty);
            word.clear();
        }
        if (b == nullptr) {
            break;
        }
        if (b->c != ' ' && b->c != '\n') {
            word.push_back(b);
        }
    }
    return changed;
}

}  // namespace

int32_t change_char(uint16_t code, box* b) {
    const int32_t w0 = b->num_ac > 0 ? b->ac_weight[0] : 0;
    const int32_t w = testac(b, code);
    const ocr_job* job = current_job();
    if (job != nullptr && job->verbose) {
        const std::string from = code_to_text(b->c, kFormatAscii);
        std::fprintf(stderr, "\n#  change %s (%d) to %s (%d) at (%d,%d)", from.c_str(), w0,
                     code_to_text(code, kFormatAscii), w, b->x0, b->y0);
    }
    if (w == 0 || code == b->c) {
        return 0;
    }
    setac(b, code, (w + 100) / 2);
    // The change is counted, so the reading goes before its equals.
    MoveToFront(b, code);
    return 1;
}

void context_correction(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    if (job->verbose) {
        std::fprintf(stderr, "# context correction Il1 0O");
    }
    list& boxes = job->boxes;
    int32_t corrected = ReadFigures(job);
    int32_t removed = 0;
    for (list_element* e = boxes.start.next; e != nullptr && e != &boxes.stop; e = e->next) {
        box* B = static_cast<box*>(e->data);
        box* A = Data(e->previous, boxes);
        box* C = Data(e->next, boxes);
        const uint16_t c = B->c;
        const uint16_t a = A != nullptr ? A->c : 0;
        const uint16_t n = C != nullptr ? C->c : 0;
        // 1. What is skipped.
        if (c >= 256 || (A != nullptr && a >= 256) || (C != nullptr && n >= 256) || B->num_ac < 2 ||
            (B->ac_weight[0] == 100 && B->ac_weight[1] < 100) || B->ac_string[0] != nullptr) {
            continue;
        }
        // 2. The code the neighbours call for.
        if (A != nullptr && C != nullptr) {
            uint16_t x = 0;
            if (In(c, "Il1|")) {
                const box* before_a = Data(e->previous->previous, boxes);
                if ((Letter(n) && n != 'i' && a == '\n') ||
                    (a == ' ' && before_a != nullptr && before_a->c == '.')) {
                    x = 'I';
                } else if (c != '1' && In(n, "bcdfghjklmnpqrstvwxz") &&
                           (a == '"' || a == ' ' || a == '\n')) {
                    x = 'I';
                } else if (In(n, "aeiouy")) {
                    x = 'l';
                } else if (Upper(n) && !In(n, "O0I123456789") && !In(a, "O0I123456789")) {
                    x = 'I';
                } else if (Lower(a)) {
                    x = 'l';
                } else if (Digit(a) || Digit(n) || (n == 'O' && !Letter(a))) {
                    x = '1';
                }
            } else if (In(c, "O0") || In(c, "5S")) {
                const bool round = In(c, "O0");
                if ((White(a) && Letter(n)) || (Letter(a) && Letter(n) && Upper(n))) {
                    x = round ? 'O' : 'S';
                } else if (Digit(a) || Digit(n)) {
                    x = round ? '0' : '5';
                }
            }
            if (x != 0 && change_char(x, B) == 1) {
                ++corrected;
            }
        }
        // 3. A missing word space before a capital.
        if (A != nullptr && C != nullptr && Upper(B->c) && Lower(a) && Lower(n) &&
            3 * (C->x0 - B->x1) < 2 * (B->x0 - A->x1)) {
            box* space = malloc_box(nullptr);
            if (space != nullptr) {
                space->x0 = A->x1 + 2;
                space->x1 = B->x0 - 2;
                space->y0 = B->y0;
                space->y1 = B->y1;
                space->x = B->x0 - 1;
                space->y = B->y0;
                space->num = -1;
                space->line = A->line;
                space->p = &job->image;
                setac(space, ' ', 99);
                if (list_ins_element(&boxes, e, space) != 0) {
                    free_box(space);
                }
            }
        }
        A = Data(e->previous, boxes);
        // 4. No space before punctuation.
        if (C != nullptr && A != nullptr && A->c == ' ' && (n == ' ' || n == '\n') &&
            In(B->c, ".,;:!?)") && A->x1 - A->x0 < 2 * job->avX) {
            list_delete_element(&boxes, e->previous);
            free_box(A);
            ++removed;
            A = Data(e->previous, boxes);
        }
        // 5. Two quote marks make a double quote.
        if (A != nullptr && (A->c == '`' || A->c == '\'') && (B->c == '`' || B->c == '\'') &&
            A->x1 - B->x0 < job->avX) {
            B->c = '"';
            list_delete_element(&boxes, e->previous);
            free_box(A);
        }
    }
    if (job->verbose) {
        std::fprintf(stderr, " num_corrected= %d removed_spaces= %d\n", corrected, removed);
    }
}

}  // namespace Ocr
