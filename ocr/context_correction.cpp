#include "ocr/context_correction.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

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
    // Raised to the best weight, the reading still stands behind an equal one; the change is
    // counted, so it moves to the front of its equals.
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
    int32_t corrected = 0;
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
