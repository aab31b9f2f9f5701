/*
 * Prints boxes, their readings and their pixels as text on stderr, and draws box and line marks
 * into the job's picture before writing it as a .ppm file. The text views share one scheme: a
 * large area is cut into cells of sx by sy pixels and each cell becomes one character. The
 * threshold that parts dark from light comes from the current job unless a caller of show_box
 * passes its own. The text views leave boxes and images as they are, while write_debug_picture
 * sets mark bits in job->debug_image that stay there after the call.
 */
#include "ocr/debug_listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ocr/code_to_text.h"
#include "ocr/pixel_access.h"
#include "ocr/pnm.h"

namespace Ocr {

namespace {

// Falls back to 160 when there is no current job or its threshold is not positive.
int32_t JobThreshold() {
    const ocr_job* job = current_job();
    return job != nullptr && job->threshold > 0 ? job->threshold : 160;
}

// True when the cell of `p` at (x, y), sx by sy pixels, holds a dark pixel.
bool CellDark(const pixmap* p, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t threshold) {
    for (int32_t j = 0; j < sy; ++j) {
        for (int32_t i = 0; i < sx; ++i) {
            if (pixel_value(p, x + i, y + j) < threshold) {
                return true;
            }
        }
    }
    return false;
}

// Vectors are held in page coordinates, so x and y must be too. The cell is half open: with x = 10
// and sx = 2 it takes columns 10 and 11, and no vector falls into two neighbouring cells.
bool CellHoldsVector(const box* b, int32_t x, int32_t y, int32_t sx, int32_t sy) {
    for (int32_t i = 0; i < total_vectors(b); ++i) {
        if (b->vectors[i][0] >= x && b->vectors[i][0] < x + sx && b->vectors[i][1] >= y &&
            b->vectors[i][1] < y + sy) {
            return true;
        }
    }
    return false;
}

// A line value of 0 counts as unset and never matches. A null box gives false, which lets show_box
// call this when it draws a bare pixmap.
bool RowIsBaseLine(const box* b, int32_t y, int32_t sy) {
    if (b == nullptr) {
        return false;
    }
    for (const int32_t m : {b->m1, b->m2, b->m3, b->m4}) {
        if (m != 0 && m >= y && m < y + sy) {
            return true;
        }
    }
    return false;
}

// A reading's own string goes before its code, as a reading may carry text instead of a single
// character. The loop also stops at kAlternativeSlots, the bound of the arrays, whatever num_ac
// says.
void PrintAlternatives(const box* b) {
    if (b->num_ac <= 0) {
        return;
    }
    std::fprintf(stderr, "\n# list box char: ");
    for (int32_t i = 0; i < b->num_ac && i < kAlternativeSlots; ++i) {
        std::fprintf(stderr, " %s(%d)",
                     b->ac_string[i] != nullptr ? b->ac_string[i]
                                                : code_to_text(b->ac_code[i], kFormatAscii),
                     b->ac_weight[i]);
    }
}

}  // namespace

// The arguments select one of three views. A box alone is drawn from its own page, with the area
// taken from its edges. A pixmap alone is drawn over the area given. With both, the given area of
// the box's page is drawn and, if it is narrower than 40 pixels, the second pixmap stands to its
// right.
void show_box(const box* b, const pixmap* second, int32_t x, int32_t y, int32_t w, int32_t h,
              int32_t threshold) {
    const ocr_job* job = current_job();
    if (threshold == 0) {
        threshold = JobThreshold();
    }
    const pixmap* page = second;
    if (b != nullptr) {
        page = b->p;
        if (second == nullptr) {
            x = b->x0;
            y = b->y0;
            w = b->x1 - b->x0 + 1;
            h = b->y1 - b->y0 + 1;
        }
        std::fprintf(stderr, "\n# list box      x= %4d %4d d= %3d %3d r= %3d %3d nrun=%d p=%p",
                     b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, b->x - b->x0, b->y - b->y0,
                     job != nullptr ? job->run : 0, static_cast<const void*>(b));
        // Copied into a string because the same fprintf calls code_to_text again for the modifier;
        // the first text then does not depend on the returned pointer outlasting that call.
        const std::string c = code_to_text(b->c, kFormatAscii);
        std::fprintf(stderr, "\n#  dots=%d boxes=%d subboxes=%d c=%s mod=%s line=%d m= %d %d %d %d",
                     b->dots, b->num_parts, b->num_subboxes, c.c_str(),
                     code_to_text(b->modifier, kFormatAscii), b->line, b->m1 - b->y0, b->m2 - b->y0,
                     b->m3 - b->y0, b->m4 - b->y0);
        if (b->num_frames > 0) {
            std::fprintf(stderr, "\n#  frames= %d (sumvects=%d)", b->num_frames, total_vectors(b));
            for (int32_t f = 0; f < b->num_frames && f < kMaxNumFrames; ++f) {
                std::fprintf(stderr, "\n#  frame %d (%+4d,%3d,%2d) ", f, b->frame_vol[f],
                             b->frame_per[f], b->frame_end[f] - frame_begin(b, f));
                for (int32_t i = frame_begin(b, f); i < b->frame_end[f] && i < kMaxFrameVectors;
                     ++i) {
                    std::fprintf(stderr, " #%02d %2d %2d", i, b->vectors[i][0] - b->x0,
                                 b->vectors[i][1] - b->y0);
                }
            }
        }
        PrintAlternatives(b);
        std::fprintf(stderr, "\n");
    }
    if (page == nullptr || w <= 0 || h <= 0) {
        return;
    }
    // Keeps the pattern within 80 characters across, and an area h rows high within 40 lines. A
    // width of 79 gives sx = 1, a width of 200 gives sx = 3 and 67 characters. As one dark pixel
    // darkens its whole cell, thin strokes survive the reduction.
    const int32_t sx = w / 80 + 1;
    const int32_t sy = h / 40 + 1;
    // For a box with dots the drawing starts at m1 when that lies higher, so that what stands
    // above the box is seen too; the lower end stays at y + h.
    int32_t top = y;
    if (b != nullptr && b->dots > 0 && b->m2 != 0 && b->m1 < y) {
        top = b->m1;
    }
    std::fprintf(stderr, "# list pattern  x= %4d %4d d= %3d %3d t= %d %d\n", x, y, w, h, sx, sy);
    const bool beside = b != nullptr && second != nullptr && w < 40;
    for (int32_t row = top; row < y + h; row += sy) {
        std::string line;
        for (int32_t col = x; col < x + w; col += sx) {
            const bool dark = CellDark(page, col, row, sx, sy, threshold);
            // Contour vectors show as $ on a dark cell and S on a light one, which tells a vector
            // on the ink from one beside it.
            if (b != nullptr && CellHoldsVector(b, col, row, sx, sy)) {
                line += dark ? '$' : 'S';
            } else {
                line += dark ? '@' : '.';
            }
        }
        if (beside) {
            line += "  ";
            // The second pixmap is read from its own origin, hence col from 0 and row - y, while
            // the page is read at page coordinates.
            for (int32_t col = 0; col < w; col += sx) {
                line += CellDark(second, col, row - y, sx, sy, threshold) ? '@' : '.';
            }
        }
        line += RowIsBaseLine(b, row, sy) ? '<' : ' ';
        line += (row == y || row + sy >= y + h) ? '-' : ' ';
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// The zeros are placeholders: without a second pixmap show_box takes the area from the box. A null
// box prints nothing.
void dump_box(const box* b) {
    show_box(b, nullptr, 0, 0, 0, 0, JobThreshold());
}

void show_box_environment(const box* b) {
    if (b == nullptr || b->p == nullptr) {
        return;
    }
    const pixmap* page = b->p;
    const int32_t threshold = JobThreshold();
    int32_t x0 = b->x0;
    int32_t x1 = b->x1;
    int32_t y0 = b->y0 - 2;
    int32_t y1 = b->y1 + 2;
    if (b->m4 != 0) {
        y0 = std::min(y0, b->m1);
        y1 = std::max(y1, b->m4);
    }
    // Widens by 10 columns a side, at most twice, while the view is under 52 wide, and then once
    // by 5 a side if still under 62. A box 10 wide grows to 30, 50 and then 60; one 35 wide grows
    // to 55 and then 65.
    for (int i = 0; i < 2 && x1 - x0 + 1 < 52; ++i) {
        x0 -= 10;
        x1 += 10;
    }
    if (x1 - x0 + 1 < 62) {
        x0 -= 5;
        x1 += 5;
    }
    if (y1 - y0 + 1 < 10) {
        y0 -= 4;
        y1 += 4;
    }
    // Clamped last, since the margins above may reach past the page. A box wholly off the page
    // leaves w or h at zero or less, and only the heading is printed.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, page->x - 1);
    y1 = std::min(y1, page->y - 1);
    const int32_t w = x1 - x0 + 1;
    const int32_t h = y1 - y0 + 1;
    std::fprintf(stderr, "\n# show box + environment");
    std::fprintf(stderr, "\n# show box     x= %4d %4d d= %3d %3d r= %d %d", b->x0, b->y0,
                 b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, b->x - b->x0, b->y - b->y0);
    PrintAlternatives(b);
    std::fprintf(stderr, "\n");
    if (w <= 0 || h <= 0) {
        return;
    }
    const int32_t sx = w / 80 + 1;
    const int32_t sy = h / 40 + 1;
    std::fprintf(stderr, "# show pattern x= %4d %4d d= %3d %3d t= %d %d\n", x0, y0, w, h, sx, sy);
    for (int32_t row = y0; row <= y1; row += sy) {
        std::string line;
        for (int32_t col = x0; col <= x1; col += sx) {
            const bool dark = CellDark(page, col, row, sx, sy, threshold);
            // A cell belongs to the box by its upper left pixel. Separate characters inside (# and
            // .) and outside (O and ,) keep the box apart from its neighbours.
            const bool in_box = col >= b->x0 && col <= b->x1 && row >= b->y0 && row <= b->y1;
            line += in_box ? (dark ? '#' : '.') : (dark ? 'O' : ',');
        }
        line += RowIsBaseLine(b, row, sy) ? '<' : ' ';
        // Tests whether the cell row covers an edge, not whether it equals it, so the mark appears
        // at coarse steps too: with sy = 2, the row at 10 is marked for y0 = 11.
        line +=
            (row <= b->y0 && b->y0 < row + sy) || (row <= b->y1 && b->y1 < row + sy) ? '-' : ' ';
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void show_two_boxes(const box* b1, const box* b2) {
    const ocr_job* job = current_job();
    if (b1 == nullptr || b2 == nullptr || job == nullptr) {
        return;
    }
    const pixmap* image = &job->image;
    const int32_t threshold = JobThreshold();
    // Indexed by the pixel's marks, plus 8 when it is light, so the marks must stay within 0 to 7.
    // A dark pixel with marks 5 takes entry 5, an x; a light one takes entry 13, a comma.
    static const char kCells[] = "OXXXXxx@.,,,,,,,";
    const int32_t h1 = b1->y1 - b1->y0 + 1;
    const int32_t h2 = b2->y1 - b2->y0 + 1;
    const int32_t w1 = b1->x1 - b1->x0 + 1;
    const int32_t w2 = b2->x1 - b2->x0 + 1;
    // Both steps come from the first box and serve for the second as well, so the two patterns are
    // drawn at the same scale. Here a cell shows just its first pixel, unlike in show_box, so
    // details between the steps drop out.
    const int32_t sy = (h1 - 1) / 40 + 1;
    const int32_t sx = (w1 - 1) / 40 + 1;
    auto cell = [&](const box* b, int32_t w, int32_t i, int32_t j) {
        if (i >= w) {
            return ' ';
        }
        const int32_t px = b->x0 + i;
        const int32_t py = b->y0 + j;
        const int light = pixel_value(image, px, py) >= threshold ? 8 : 0;
        return kCells[pixel_marks(image, px, py) + light];
    };
    std::fprintf(stderr, "\n# list 2 patterns");
    for (int32_t j = 0; j < std::max(h1, h2); j += sy) {
        std::string line = "\n";
        for (int32_t i = 0; i < w1; i += sx) {
            line += j < h1 ? cell(b1, w1, i, j) : ' ';
        }
        line += "  ";
        for (int32_t i = 0; i < w2; i += sx) {
            line += j < h2 ? cell(b2, w2, i, j) : ' ';
        }
        std::fprintf(stderr, "%s", line.c_str());
    }
}

// Without a character list each box is listed. With one, a box is listed when its code or one of
// its readings occurs in the list, or when it is unknown and the list holds an underscore.
void list_shapes(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    const char* chars = job->list_chars;
    std::fprintf(stderr, "\n# list shape for charlist %s", chars != nullptr ? chars : "");
    int32_t number = 0;
    ListWalk walk(&job->boxes);
    while (walk.valid()) {
        const box* b = walk.get<box>();
        bool matched = false;
        if (chars != nullptr) {
            for (int32_t i = 0; i < b->num_ac; ++i) {
                const char* text = b->ac_string[i] != nullptr
                                       ? b->ac_string[i]
                                       : code_to_text(b->ac_code[i], kFormatUtf8);
                // An empty text must be ruled out because strstr finds it in any string.
                if (text[0] != '\0' && std::strstr(chars, text) != nullptr) {
                    matched = true;
                }
            }
        }
        if (matched) {
            std::fprintf(stderr, "\n#            box found in charlist");
        }
        // Zero is excluded because strchr would find the list's terminator, and codes from 256 up
        // because the cast to char would cut them to some other character.
        const bool in_list = chars != nullptr && b->c < 256 && b->c != 0 &&
                             std::strchr(chars, static_cast<char>(b->c)) != nullptr;
        const bool unknown =
            chars != nullptr && std::strchr(chars, '_') != nullptr && b->c == kUnknown;
        if (chars == nullptr || in_list || unknown || matched) {
            std::fprintf(stderr, "\n# list shape %3d x=%4d %4d d= %3d %3d vf=%d ac=%d %04x %s",
                         number, b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, b->num_frames,
                         b->num_ac, b->c, code_to_text(b->c, kFormatAscii));
            if (job->verbose & 4) {
                dump_box(b);
            }
        }
        // Counts unlisted boxes as well, so the printed number is the box's position in the job's
        // list.
        ++number;
        walk.next();
    }
    std::fprintf(stderr, "\n");
}

// Returns 0 when the file was written and also when there is no job, name or picture to write; a
// failed write gives -1. The order matters: old marks are cleared first if flags has 8, then boxes
// are marked, then text lines if flags has 4.
int write_debug_picture(const char* name, ocr_job* job, int32_t flags) {
    if (job == nullptr || name == nullptr) {
        return 0;
    }
    pixmap* image = &job->debug_image;
    if (image->p == nullptr) {
        return 0;
    }
    // Marks go on pixels above 159 and inside the picture, so the ink itself keeps its value.
    auto mark_light = [&](int32_t x, int32_t y, uint8_t mark) {
        if (inside(image, x, y) && *byte_at(image, x, y) > 159) {
            *byte_at(image, x, y) |= mark;
        }
    };
    if (flags & 8) {
        const size_t size = static_cast<size_t>(image->x) * image->y;
        for (size_t i = 0; i < size; ++i) {
            image->p[i] &= 0xF1;
        }
    }
    const int32_t dx = job->lines.dx;
    const int32_t dy = job->lines.dy;
    // The rows by which a slanted line has moved at column x: with dx = 1000 and dy = 20, column
    // 500 is shifted by 10. The product is formed in 64 bits to avoid overflow, and dx = 0 means
    // no slant.
    auto shift = [&](int32_t x) {
        return dx != 0 ? static_cast<int32_t>(static_cast<int64_t>(dy) * x / dx) : 0;
    };
    if ((job->verbose & 32) && dx != 0) {
        for (int32_t x = 0; x < image->x; x += 2) {
            // Of the even columns 0, 2, 4 and 6 in each group of eight the last is left out, which
            // makes the line dashed.
            if (x % 8 < 5) {
                mark_light(x, image->y / 2 + shift(x), 8);
            }
        }
    }
    {
        ListWalk walk(&job->boxes);
        while (walk.valid()) {
            const box* b = walk.get<box>();
            // Advances before the continue below; otherwise a space or newline box would hold the
            // loop forever.
            walk.next();
            if (b->c == 10 || b->c == 32) {
                continue;
            }
            const uint8_t mark = (b->c == kUnknown && (flags & 3)) ? 2 : 4;
            if (b->x0 > 1) {
                for (int32_t y = b->y0; y <= b->y1; ++y) {
                    mark_light(b->x0 - 1, y, mark);
                }
            }
            for (int32_t x = b->x0; x <= b->x1; ++x) {
                mark_light(x, b->y1 + 1, mark);
            }
            if (b->c == kPicture) {
                const int32_t w = b->x1 - b->x0;
                const int32_t h = b->y1 - b->y0;
                // Stepping along the longer side leaves no gaps in the two diagonals. With w = 100
                // and h = 50, step 40 marks 40 columns in from either side, 20 rows down. A
                // one-pixel box has n = 0, and the checks below avoid dividing by it.
                const int32_t n = std::max(w, h);
                for (int32_t k = 0; k <= n; ++k) {
                    const int32_t ox = n > 0 ? w * k / n : 0;
                    const int32_t oy = n > 0 ? h * k / n : 0;
                    for (const auto& [px, py] :
                         {std::pair{b->x0 + ox, b->y0 + oy}, std::pair{b->x1 - ox, b->y0 + oy}}) {
                        if (inside(image, px, py)) {
                            *byte_at(image, px, py) |= 4;
                        }
                    }
                }
            }
        }
    }
    if (flags & 4) {
        if (job->verbose) {
            std::fprintf(stderr, "# mark lines for %s.ppm\n", name);
        }
        const line_record& lines = job->lines;
        // Starts at 1, so the record at index 0 is not drawn.
        for (int32_t i = 1; i < lines.num_lines && i < kMaxLines; ++i) {
            for (int32_t x = lines.x0[i] - 1; x <= lines.x1[i] + 1; ++x) {
                const int32_t s = shift(x);
                for (int32_t y = lines.m1[i] + s; y <= lines.m4[i] + s; ++y) {
                    if (!inside(image, x, y) || (pixel_marks(image, x, y) & 6) != 0) {
                        continue;
                    }
                    // Fills the bands from m1 to m2 and from m3 to m4 but leaves the middle open,
                    // apart from the two end columns, which close the frame.
                    if (y < lines.m2[i] + s || y > lines.m3[i] + s || x == lines.x0[i] - 1 ||
                        x == lines.x1[i] + 1) {
                        mark_light(x, y, 6);
                    }
                }
            }
        }
    }
    if (job->verbose & 1) {
        std::fprintf(stderr, "# writing %s.ppm\n", name);
    }
    const std::string path = std::string(name) + ".ppm";
    return pnm_write_colour(path.c_str(), image) == 0 ? 0 : -1;
}

// Puts exactly one slash between the two when the directory ends in none or one: "out" and "out/"
// both give "out/a" for "a". No extension is added, as write_debug_picture appends its own. The
// name must not be null, since a string is built from it.
std::string picture_path(const ocr_job* job, const char* name) {
    if (job == nullptr || job->picture_dir == nullptr || job->picture_dir[0] == '\0') {
        return name;
    }
    std::string path = job->picture_dir;
    if (path.back() != '/') {
        path += '/';
    }
    return path + name;
}

}  // namespace Ocr
