#pragma once

// Test support: one character drawn on a page with guide lines, glued into one box and handed
// to the dispatcher.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ocr/box_frames.h"
#include "ocr/box_scan.h"
#include "ocr/character_dispatcher.h"
#include "ocr/recognition_passes.h"
#include "ocr/test_job.h"

namespace Ocr::Testing {

// A page with one line: capitals from row 10, x-height from 20, base line 40, descenders 50,
// or the guide lines and size given.
class DrawnPage {
public:
    DrawnPage() { job.Blank(200, 80, 255); }
    DrawnPage(int32_t width, int32_t height, const int32_t (&lines)[4]) {
        job.Blank(width, height, 255);
        std::copy(lines, lines + 4, guide);
    }

    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                job.Set(x, y, 0);
            }
        }
    }
    void Disc(int32_t cx, int32_t cy, double r) {
        for (int32_t y = cy - 8; y <= cy + 8; ++y) {
            for (int32_t x = cx - 8; x <= cx + 8; ++x) {
                if (std::hypot(x - cx, y - cy) <= r) {
                    job.Set(x, y, 0);
                }
            }
        }
    }

    // An elliptic ring around (cx, cy) with outer radii rx, ry and a stroke of `w`.
    void Ring(int32_t cx, int32_t cy, double rx, double ry, double w) {
        for (int32_t y = cy - static_cast<int32_t>(ry) - 1; y <= cy + ry + 1; ++y) {
            for (int32_t x = cx - static_cast<int32_t>(rx) - 1; x <= cx + rx + 1; ++x) {
                const double outer = std::hypot((x - cx) / rx, (y - cy) / ry);
                const double inner = std::hypot((x - cx) / (rx - w), (y - cy) / (ry - w));
                if (outer <= 1.0 && inner > 1.0) {
                    job.Set(x, y, 0);
                }
            }
        }
    }

    // A stroke of width w (in x) along the line from (xa, ya) to (xb, yb).
    void Stroke(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t w) {
        for (int32_t y = ya; y <= yb; ++y) {
            const int32_t x = xa + (xb - xa) * (y - ya) / (yb - ya);
            Fill(x - w / 2, y, x - w / 2 + w - 1, y);
        }
    }

    // Makes the rectangle light again.
    void Clear(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                job.Set(x, y, 255);
            }
        }
    }

    // Draws `rows` with its upper left corner at (x, y): '#' dark, anything else left alone.
    void Shape(int32_t x, int32_t y, const std::vector<std::string>& rows) {
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c] == '#') {
                    job.Set(x + static_cast<int32_t>(c), y + static_cast<int32_t>(r), 0);
                }
            }
        }
    }

    // Scans the page, glues the parts into one box over all of them (or, without `glue`, takes
    // the first part alone), and dispatches it.
    uint16_t Recognise(const std::vector<chain_row>& chain = recogniser_chain()) {
        Prepare();
        copy.resize(static_cast<size_t>((b->x1 - b->x0 + 1) * (b->y1 - b->y0 + 1)));
        map.p = copy.data();
        copybox(&job->image, b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, &map,
                static_cast<int32_t>(copy.size()));
        return recognize_shape_with(b, &map, 160, chain);
    }

    // The same box read as the recognition pass reads it: trimmed, its object isolated from
    // what reaches into its rectangle, through the whole chain.
    uint16_t RecogniseAsThePass() {
        Prepare();
        return whatletter(b, 160);
    }

    // Scans the page and makes the box, with the line's guide lines and dots.
    void Prepare() {
        scan_boxes(&job->image);
        box* first = static_cast<box*>(job->boxes.start.next->data);
        for (list_element* e = first == nullptr ? nullptr : job->boxes.start.next->next;
             glue && e != nullptr && e != &job->boxes.stop; e = e->next) {
            merge_boxes(first, static_cast<box*>(e->data));
        }
        b = first;
        b->m1 = guides ? guide[0] : 0;
        b->m2 = guides ? guide[1] : 0;
        b->m3 = guides ? guide[2] : 0;
        b->m4 = guides ? guide[3] : 0;
        b->dots = dots;
    }

    Testing::TestJob job;
    int32_t dots = 0;    // as accent detection would have counted them
    bool guides = true;  // false: the line's guide lines were not found
    int32_t guide[4] = {10, 20, 40, 50};
    bool glue = true;
    box* b = nullptr;
    std::vector<uint8_t> copy;
    pixmap map;
};

}  // namespace Ocr::Testing
