/*
 * Turns a page's boxes, in list order, into the job's output lines, as plain text or as XML
 * elements. store_lines first measures the page: the median line gap decides where blank lines go,
 * and the least indent is the zero from which indents are counted. It then walks the boxes once,
 * gathering text in one buffer that Store copies into the job's list and empties. In text a break
 * box ends a line, in XML a change of line number does, so the boxes must already be in reading
 * order and the line records filled in.
 */
#include "ocr/text_assembly.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocr/box.h"
#include "ocr/code_to_text.h"
#include "ocr/text_lines.h"

namespace Ocr {

// Of an even number of gaps the upper middle one is taken, not a mean: 20, 20, 20, 50 give index
// 2, so 20, and one wide gap does not shift the result. Fewer than two lines give 0, and
// overlapping lines can give a negative value; store_lines replaces both.
int32_t median_line_gap(const ocr_job* job) {
    const line_record& lines = job->lines;
    const int32_t n = std::min(lines.num_lines, kMaxLines);
    if (n < 2) {
        return 0;
    }
    std::vector<int32_t> gaps;
    // Entry 0 counts as a line here, so n entries give n - 1 gaps.
    for (int32_t i = 0; i + 1 < n; ++i) {
        gaps.push_back(lines.m2[i + 1] - lines.m3[i]);
    }
    std::sort(gaps.begin(), gaps.end());
    return gaps[static_cast<size_t>((n - 1) / 2)];
}

int32_t get_least_line_indent(const list* boxes, int32_t dx, int32_t dy) {
    const ocr_job* job = current_job();
    const bool verbose = job != nullptr && job->verbose;
    if (verbose) {
        std::fprintf(stderr, "get_least_line_indent: rot.vector dxdy %d %d\n", dx, dy);
    }
    int32_t least = INT32_MAX;
    for (const list_element* e = boxes->start.next; e != &boxes->stop; e = e->next) {
        const box* b = static_cast<const box*>(e->data);
        if (b->num == -1) {
            continue;
        }
        // The shift grows with the height on the page: dx 1000, dy 10 and y0 500 move x0 by 5. The
        // product is taken in 64 bits so that it cannot overflow. store_lines repeats this formula
        // for its indents, and the two must stay alike.
        const int32_t x =
            dx != 0 ? b->x0 + static_cast<int32_t>(static_cast<int64_t>(dy) * b->y0 / dx) : b->x0;
        if (x < least) {
            least = x;
            if (verbose && dy != 0) {
                std::fprintf(stderr, "# Line %2d, unadjusted xy %3d %3d, adjusted x %2d\n", b->line,
                             b->x0, b->y0, x);
            }
        }
    }
    // With no box but inserted ones, the indent is 0 rather than the start value.
    if (least == INT32_MAX) {
        least = 0;
    }
    if (verbose) {
        std::fprintf(stderr, "# Minimum adjusted x: %d (min_indent)\n", least);
    }
    return least;
}

void append_text(std::string& buffer, const char* text) {
    if (text == nullptr || text[0] == '\0') {
        std::fprintf(stderr, "\n#BUG: appending 0 to a line makes no sense!");
        return;
    }
    buffer += text;
}

namespace {

// A box at least half as high as its line's small letters (off the lines, as half the average
// box): a letter, not a speck or a fragment of one (a blurred scan breaks letters into many).
bool LetterSized(const ocr_job* job, const box* b) {
    const int32_t height = b->y1 - b->y0 + 1;
    // Both sides are doubled to avoid halving an odd number: with m2 20 and m3 40, a box 10 rows
    // high passes and one of 9 does not.
    return b->line > 0 && b->m3 > b->m2 ? 2 * height >= b->m3 - b->m2 : 2 * height >= job->avY;
}

// Ends an output line. The copy is freed here only if it could not be appended; the buffer is
// emptied either way, so a failed line is lost but does not run into the next.
void Store(ocr_job* job, std::string& buffer) {
    char* line = copy_string(buffer.c_str());
    if (line == nullptr || list_append(&job->out_lines, line) != 0) {
        std::free(line);
        std::fprintf(stderr, "malloc failed!\n");
    }
    buffer.clear();
}

std::string Printed(const char* format, int32_t a, int32_t b, int32_t c, int32_t d) {
    // Room enough for the formats used here, whose four numbers take at most 11 characters each;
    // longer text would be cut off.
    char text[160];
    std::snprintf(text, sizeof(text), format, a, b, c, d);
    return text;
}

// The text of one reading in the output format: a string as it stands, a code by its table.
std::string ReadingText(const box* b, int32_t i, int32_t format) {
    // A string that starts with '<' is markup rather than a reading, so the code is used instead.
    if (b->ac_string[i] != nullptr && b->ac_string[i][0] != '<') {
        return b->ac_string[i];
    }
    return code_to_text(b->ac_code[i], format);
}

}  // namespace

void store_lines(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    const int32_t format = job->out_format;
    const bool xml = format == kFormatXml;
    const line_record& lines = job->lines;
    if (job->verbose & 1) {
        std::fprintf(stderr, "# store boxtree to lines ...");
    }
    int32_t g = median_line_gap(job);
    int32_t blank_threshold = 7 * g / 4;
    // The gap must be positive, because the blank line loop below subtracts it until nothing is
    // left.
    if (g <= 0) {
        std::fprintf(stderr, "# Warning: non-positive median line gap of %d\n", g);
        g = 8;
        blank_threshold = 12;
    }
    const int32_t least = get_least_line_indent(&job->boxes, lines.dx, lines.dy);
    std::string buffer;
    buffer.reserve(1024);
    if (xml) {
        append_text(buffer, "<page x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n");
        append_text(buffer, "<block x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n");
    }
    int32_t current = -1;
    int32_t placed = 0;
    int32_t boxes = 0;
    int32_t chars = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        box* b = static_cast<box*>(e->data);
        ++boxes;
        // a. An uncertain reading counts as unknown.
        if (b->num_ac > 0 && b->ac_weight[0] < job->certainty) {
            // This changes the box itself and comes before the break and space tests, so an
            // inserted box with a first weight below the certainty no longer acts as a break or
            // space. A split reading with code 0 becomes unknown too, and so can get the mark.
            b->c = kUnknown;
        }
        // Only the index into the line records is clamped; line changes are judged by the box's
        // own number.
        const int32_t line = std::clamp(b->line, 0, kMaxLines - 1);
        // b. A new line.
        if (b->line != current) {
            if (xml) {
                if (current >= 0) {
                    append_text(buffer, "</line>\n");
                }
                Store(job, buffer);
                append_text(buffer,
                            (Printed("<line x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\"", lines.x0[line],
                                     lines.m1[line], lines.x1[line] - lines.x0[line] + 1,
                                     lines.m4[line] - lines.m1[line]) +
                             " value=\"" + std::to_string(b->line) + "\">\n")
                                .c_str());
            }
            // In text nothing is stored here: without a break box, two lines would run together.
            current = b->line;
        }
        const bool is_break = b->num == -1 && b->c == '\n';
        const bool is_space = b->num == -1 && b->c == ' ';
        // c. A line break: blank lines for large gaps, then the line is stored.
        if (is_break && !xml) {
            if (line > 0) {
                // The break box carries the number of the line it opens. With a median gap of 20
                // the threshold is 35: a gap of 80 leaves 45, 25, 5, so three blank lines. They
                // are added to the end of the line being closed.
                int32_t d = lines.m2[line] - lines.m3[line - 1] - blank_threshold;
                while (d > 0) {
                    append_text(buffer, "\n");
                    d -= g;
                }
            }
            Store(job, buffer);
            placed = 0;
            continue;
        }
        if (is_break) {
            placed = 0;
            continue;
        }
        // d. A space box.
        if (is_space) {
            if (job->avX != 0) {
                if (xml) {
                    append_text(buffer,
                                Printed(" <space x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\" />\n", b->x0,
                                        b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1)
                                    .c_str());
                } else {
                    // With avX 10, a box from 10 to 30 gives 20 / 20 + 1 = 2 spaces, one from 10
                    // to 29 gives 1. The lower bound keeps a negative count from becoming a huge
                    // size.
                    const int32_t spaces = (b->x1 - b->x0) / (2 * job->avX) + 1;
                    buffer.append(static_cast<size_t>(std::max(spaces, 1)), ' ');
                }
            }
            continue;
        }
        // e. Any other box.
        if (placed == 0 && job->avX != 0) {
            if (xml) {
                append_text(buffer, Printed(" <space x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\" />\n",
                                            b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1)
                                        .c_str());
            } else {
                // The indent is measured from the page's least indent, so that an indented line
                // keeps its indent.
                const int32_t m =
                    b->x0 + (lines.dx != 0 ? static_cast<int32_t>(static_cast<int64_t>(lines.dy) *
                                                                  b->y0 / lines.dx)
                                           : 0);
                // Rounded down: with avX 10, a box 29 pixels right of the least indent gets 2
                // spaces.
                const int32_t spaces = (m - least) / job->avX;
                if (spaces > 0) {
                    buffer.append(static_cast<size_t>(spaces), ' ');
                }
            }
        }
        if (xml) {
            append_text(buffer, Printed(" <box x=\"%d\" y=\"%d\" dx=\"%d\" dy=\"%d\" value=\"",
                                        b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1)
                                    .c_str());
        }
        const bool string_best = b->num_ac > 0 && b->ac_string[0] != nullptr;
        // The string is tried before the code, since a split reading may have code 0, which writes
        // nothing.
        if (string_best && b->ac_string[0][0] != '<' && b->ac_weight[0] >= job->certainty) {
            // A split reading such as "rn" stands as the box's text.
            buffer += b->ac_string[0];
        } else if (b->c != kUnknown && b->c != 0) {
            buffer += code_to_text(b->c, format);
        } else if (b->c == kUnknown && !xml && LetterSized(job, b)) {
            // A letter nobody could read keeps its place as the unknown mark: one that only
            // vanished would pass for a text read whole. The layout's box element marks any.
            buffer += code_to_text(kUnknown, format);
        }
        if (xml) {
            if (b->num_ac > 0) {
                // Each attribute's closing quote is written by whatever follows it, so the last
                // one, be it value, weights or achars, is closed by the end of the element.
                buffer += "\" numac=\"" + std::to_string(b->num_ac) + "\" weights=\"";
                for (int32_t i = 0; i < b->num_ac; ++i) {
                    buffer += (i ? "," : "") + std::to_string(b->ac_weight[i]);
                }
                if (b->num_ac >= 2) {
                    buffer += "\" achars=\"";
                    // Starts at 1 because the first reading is already the value.
                    for (int32_t i = 1; i < b->num_ac; ++i) {
                        buffer += (i > 1 ? "," : "") + ReadingText(b, i, kFormatXml);
                    }
                }
            }
            buffer += "\" />\n";
        }
        // Markup goes out after the box, in text as well as XML, whatever its weight.
        if (string_best && b->ac_string[0][0] == '<') {
            buffer += b->ac_string[0];
            buffer += "\n";
        }
        ++placed;
        ++chars;
    }
    if (xml) {
        if (current >= 0) {
            append_text(buffer, "</line>\n");
        }
        append_text(buffer, "</block>\n</page>\n");
    }
    // No break box need follow the last line, so what is left in the buffer is stored here.
    Store(job, buffer);
    if (job->verbose & 1) {
        std::fprintf(stderr, "... %d lines, boxes= %d, chars= %d\n", job->out_lines.n, boxes,
                     chars);
    }
}

}  // namespace Ocr
