/*
 * Keeps the ranked store of readings inside each box, along with the making and freeing of boxes.
 * A reading is one index across ac_code, ac_weight and ac_string, sorted by falling weight, with
 * b->c following the code of entry 0. setac and setas run the same path: check the count, apply
 * the job's character filter, scale the weight by the job's run, remove a weaker duplicate, then
 * insert by rank. The box owns its strings, which are released with std::free, while the box
 * itself comes from new.
 */
#include "ocr/box.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "ocr/box_list.h"
#include "ocr/code_to_text.h"
#include "ocr/compose.h"
#include "ocr/debug_listing.h"
#include "ocr/ocr_job.h"

namespace Ocr {

box* malloc_box(const box* templ) {
    auto* b = new (std::nothrow) box{};
    if (b == nullptr) {
        return nullptr;
    }
    if (templ == nullptr) {
        return b;
    }
    *b = *templ;
    // The assignment copied pointers, not text, so each slot gets its own duplicate or null;
    // otherwise two boxes would free the same string. Slots from num_ac on are nulled even if the
    // template holds a pointer there.
    for (int32_t i = 0; i < kAlternativeSlots; ++i) {
        if (templ->ac_string[i] == nullptr || i >= templ->num_ac) {
            b->ac_string[i] = nullptr;
            continue;
        }
        b->ac_string[i] = copy_string(templ->ac_string[i]);
        if (b->ac_string[i] == nullptr) {
            b->num_ac = i;
            free_box(b);
            return nullptr;
        }
    }
    return b;
}

void free_box_strings(box* b) {
    if (b == nullptr) {
        return;
    }
    // Covers all ten slots whatever num_ac says. Nulling each one means a repeated call only frees
    // null, which does nothing.
    for (char*& text : b->ac_string) {
        std::free(text);
        text = nullptr;
    }
    b->num_ac = 0;
}

void free_box(box* b) {
    if (b == nullptr) {
        return;
    }
    free_box_strings(b);
    delete b;
}

void free_boxes(list* l) {
    if (l == nullptr) {
        return;
    }
    for (list_element* e = l->start.next; e != nullptr && e != &l->stop; e = e->next) {
        free_box(static_cast<box*>(e->data));
        e->data = nullptr;
    }
    // Comes last because the walk above still reads e->next from the elements.
    list_clear(l);
}

namespace {

int32_t Verbose() {
    const ocr_job* job = current_job();
    return job != nullptr ? job->verbose : 0;
}

// Later runs count for slightly less: a weight of 95 stays 95 in run 0 and becomes 94 in run 1,
// the division cutting off the fraction. Without a job the weight is unchanged.
int32_t ReducedWeight(int32_t weight) {
    const ocr_job* job = current_job();
    const int32_t run = job != nullptr ? job->run : 0;
    return weight * (100 - run) / 100;
}

void RemoveAlternative(box* b, int32_t i) {
    std::free(b->ac_string[i]);
    for (int32_t k = i; k + 1 < b->num_ac; ++k) {
        b->ac_code[k] = b->ac_code[k + 1];
        b->ac_weight[k] = b->ac_weight[k + 1];
        b->ac_string[k] = b->ac_string[k + 1];
    }
    --b->num_ac;
    // The last string has moved down one slot, so its old slot must drop the pointer or two slots
    // would own it.
    b->ac_string[b->num_ac] = nullptr;
}

// Inserts a reading at its rank: after every entry of equal or higher weight, nine at most.
// `text` is taken over (freed when the reading finds no place).
void InsertAlternative(box* b, uint16_t code, char* text, int32_t weight) {
    int32_t i = 0;
    // With weights 90, 80, 70 a new 80 gets index 2, so the earlier of two equal readings stays
    // ahead.
    while (i < b->num_ac && b->ac_weight[i] >= weight) {
        ++i;
    }
    if (i >= kMaxAlternatives) {
        std::free(text);
        return;
    }
    if (b->num_ac < kMaxAlternatives) {
        ++b->num_ac;
    } else {
        // A full store loses its lowest entry; its string is freed now because the shift or the
        // new entry overwrites the slot.
        std::free(b->ac_string[b->num_ac - 1]);
        b->ac_string[b->num_ac - 1] = nullptr;
    }
    // Runs from the end down so that no entry is overwritten before it has been moved.
    for (int32_t k = b->num_ac - 1; k > i; --k) {
        b->ac_code[k] = b->ac_code[k - 1];
        b->ac_weight[k] = b->ac_weight[k - 1];
        b->ac_string[k] = b->ac_string[k - 1];
    }
    b->ac_code[i] = code;
    b->ac_weight[i] = weight;
    b->ac_string[i] = text;
    if (i == 0) {
        b->c = code;
    }
}

}  // namespace

int setac(box* b, uint16_t code, int32_t weight) {
    if (b == nullptr || b->num_ac < 0 || b->num_ac > kAlternativeSlots) {
        std::fprintf(stderr, "\nDBG: This is a bad call to setac()!");
        if (b == nullptr) {
            return 0;
        }
        if (Verbose() & 6) {
            dump_box(b);
        }
        b->num_ac = 0;
    }
    if (code == 0 || code == kUnknown) {
        std::fprintf(stderr, "\nDBG: setac(0) makes no sense!");
        return 0;
    }
    const ocr_job* job = current_job();
    // The filter judges the code as passed in, before any accent is composed into it.
    if (job != nullptr && job->char_filter != nullptr && !char_allowed(code, job->char_filter)) {
        return 0;
    }
    if (b->modifier != 0 && b->modifier != ' ') {
        const uint16_t composed = compose(b->modifier, code);
        if (composed == code && (Verbose() & 7)) {
            std::fprintf(stderr, "\nDBG setac(%s): compose was useless @ %d %d",
                         code_to_text(code, 6), b->x0, b->y0);
        }
        code = composed;
    }
    weight = ReducedWeight(weight);
    for (int32_t i = 0; i < b->num_ac; ++i) {
        if (b->ac_code[i] == code && b->ac_string[i] == nullptr) {
            if (b->ac_weight[i] >= weight) {
                return 0;
            }
            // Reached only with a higher weight than the entry removed, so if entry 0 goes, the
            // new reading takes index 0 and sets b->c again.
            RemoveAlternative(b, i);
            break;
        }
    }
    InsertAlternative(b, code, nullptr, weight);
    return 0;
}

int setas(box* b, const char* text, int32_t weight) {
    if (b == nullptr || b->num_ac < 0 || b->num_ac > kAlternativeSlots) {
        std::fprintf(stderr, "\nDBG: There is something wrong with setas()!");
        if (b == nullptr) {
            return 0;
        }
        b->num_ac = 0;
    }
    if (text == nullptr) {
        std::fprintf(stderr, "\nDBG: setas(NULL) makes no sense!");
        return 0;
    }
    if (text[0] == '\0') {
        std::fprintf(stderr, "\nDBG: setas(\"\") makes no sense! x= %d %d", b->x0, b->y0);
        return 0;
    }
    const ocr_job* job = current_job();
    const auto first = static_cast<unsigned char>(text[0]);
    // Only a string of one ASCII character is filtered; longer strings and multibyte characters
    // are stored whatever the filter holds.
    if (job != nullptr && job->char_filter != nullptr && text[1] == '\0' && first < 128 &&
        !char_allowed(first, job->char_filter)) {
        return 0;
    }
    weight = ReducedWeight(weight);
    for (int32_t i = 0; i < b->num_ac; ++i) {
        if (b->ac_string[i] != nullptr && std::strcmp(b->ac_string[i], text) == 0) {
            if (b->ac_weight[i] >= weight) {
                return 0;
            }
            RemoveAlternative(b, i);
            break;
        }
    }
    char* copy = copy_string(text);
    if (copy == nullptr) {
        return 0;
    }
    // Code 0 marks a string reading, so b->c becomes 0 when it ranks first. The store takes over
    // the copy, and the caller keeps its own text.
    InsertAlternative(b, 0, copy, weight);
    return 0;
}

// Answers the stored weight, already reduced by the run, so a reading stored with weight 0 looks
// the same as an absent one.
int32_t testac(box* b, uint16_t code) {
    if (b == nullptr) {
        return 0;
    }
    if (b->num_ac < 0 || b->num_ac > kAlternativeSlots) {
        std::fprintf(stderr, "\n#DEBUG: There is something wrong with testac()!");
        b->num_ac = 0;
    }
    for (int32_t i = 0; i < b->num_ac; ++i) {
        if (b->ac_code[i] == code) {
            return b->ac_weight[i];
        }
    }
    return 0;
}

namespace {

// The code points of a UTF-8 filter; a byte that starts no sequence stands for itself.
std::vector<uint32_t> DecodeFilter(const char* filter) {
    std::vector<uint32_t> codes;
    const auto* s = reinterpret_cast<const unsigned char*>(filter);
    while (*s != 0) {
        uint32_t c = *s;
        int follow = 0;
        if (c >= 0xF0 && c < 0xF8) {
            c &= 0x07;
            follow = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            follow = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            follow = 1;
        }
        ++s;
        // Stops at the first byte that is no continuation, including the terminating zero, so a
        // cut-off sequence never reads past the end. Bytes C3 A9 give 3, then (3 << 6) | 0x29 =
        // 0xE9.
        for (int k = 0; k < follow && (*s & 0xC0) == 0x80; ++k, ++s) {
            c = (c << 6) | (*s & 0x3F);
        }
        codes.push_back(c);
    }
    return codes;
}

}  // namespace

int char_allowed(uint16_t code, const char* filter) {
    if (filter == nullptr) {
        return 0;
    }
    // A single hyphen denotes a range, so the hyphen itself passes only if the filter contains it
    // doubled.
    if (code == '-') {
        return std::strstr(filter, "--") != nullptr ? 1 : 0;
    }
    if (std::strstr(filter, code_to_text(code, 5)) != nullptr && code != 0) {
        return 1;
    }
    const std::vector<uint32_t> codes = DecodeFilter(filter);
    // A hyphen needs a neighbour on both sides, neither of them a hyphen: "0-9" admits '5', "a--z"
    // forms no range. Adding to i rather than subtracting from size() keeps an empty filter from
    // wrapping the unsigned bound.
    for (size_t i = 1; i + 1 < codes.size(); ++i) {
        if (codes[i] == '-' && codes[i - 1] != '-' && codes[i + 1] != '-' && codes[i - 1] <= code &&
            code <= codes[i + 1]) {
            return 1;
        }
    }
    return 0;
}

}  // namespace Ocr
