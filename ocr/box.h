#pragma once

#include <cstdint>

#include "ocr/pixmap.h"

namespace Ocr {

struct list;

constexpr int32_t kMaxNumFrames = 8;
constexpr int32_t kMaxFrameVectors = 128;
// The alternative arrays hold ten entries; a box keeps nine at most.
constexpr int32_t kAlternativeSlots = 10;
constexpr int32_t kMaxAlternatives = 9;

// One object of the page: bounds, a dark reference pixel, traced borders (frames) and the
// weighted readings proposed for it.
struct box {
    int32_t x0, x1, y0, y1;  // bounds, inclusive
    int32_t x, y;            // reference pixel
    int32_t dots;            // separate marks found above the letter
    int32_t num_parts;       // disjoint objects merged into this box
    int32_t num_subboxes;    // boxes lying inside this one
    uint16_t c;              // best code; 0 when the best reading is a string
    uint16_t modifier;       // accent found above the letter; 0 or 32 for none
    int32_t num;             // running number; -1 for inserted spaces and line breaks
    int32_t line;            // text line, 0 until lines are assigned
    int32_t m1, m2, m3, m4;  // the line's four base lines at this box
    pixmap* p;               // the pixmap the box lies in
    int32_t num_ac;
    uint16_t ac_code[kAlternativeSlots];
    int32_t ac_weight[kAlternativeSlots];
    char* ac_string[kAlternativeSlots];  // heap strings, null unless the reading is a string
    int32_t num_frames;
    int32_t frame_vol[kMaxNumFrames];  // signed area measure of each frame
    int32_t frame_per[kMaxNumFrames];  // border steps of each frame
    int32_t frame_end[kMaxNumFrames];  // index after each frame's last vector
    int32_t vectors[kMaxFrameVectors][2];
};

// A new box: a copy of `templ` with its strings duplicated, or, without a template, a box with no
// alternatives and no frames whose other fields are zero. Null when memory runs out.
box* malloc_box(const box* templ);
void free_box_strings(box* b);
void free_box(box* b);
// Frees every box of the list, then clears the list.
void free_boxes(list* l);

// The alternatives store: add a code or a string with a weight; both answer 0.
int setac(box* b, uint16_t code, int32_t weight);
int setas(box* b, const char* text, int32_t weight);
// The weight of a code among the alternatives, 0 when absent.
int32_t testac(box* b, uint16_t code);
// 1 when the code passes the filter string (single characters and ranges such as "0-9").
int char_allowed(uint16_t code, const char* filter);

// The first vector index of frame f and the index after its last.
inline int32_t frame_begin(const box* b, int32_t f) {
    return f == 0 ? 0 : b->frame_end[f - 1];
}
inline int32_t total_vectors(const box* b) {
    return b->num_frames > 0 ? b->frame_end[b->num_frames - 1] : 0;
}

}  // namespace Ocr
