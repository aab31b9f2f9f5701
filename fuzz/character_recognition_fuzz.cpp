// Draws arbitrary bits as one character box on a line with guide lines and runs the whole
// recogniser chain (or the digits alone) over it.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_frames.h"
#include "ocr/box_scan.h"
#include "ocr/character_dispatcher.h"
#include "ocr/job_holder.h"
#include "ocr/ocr_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    // The drawing: width and height up to 48, a flag byte, then the pixels, one bit each.
    const int32_t w = 1 + data[0] % 48, h = 1 + data[1] % 48;
    const bool digits = (data[2] & 1) != 0;
    const size_t bits = (size - 3) * 8;
    constexpr int32_t kWidth = 80, kHeight = 96, kLeft = 16, kTop = 24;
    Ocr::JobHolder job;
    Ocr::CurrentJob current(job.get());
    Ocr::pixmap& page = job->image;
    page.p = static_cast<uint8_t*>(std::malloc(kWidth * kHeight));
    std::memset(page.p, 255, kWidth * kHeight);
    page.x = kWidth;
    page.y = kHeight;
    page.bpp = 1;
    job->threshold = 160;
    job->digits_only = digits ? 1 : 0;
    bool any = false;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const size_t bit = static_cast<size_t>(y * w + x);
            if (bit < bits && (data[3 + bit / 8] >> (bit % 8) & 1) != 0) {
                page.p[(kTop + y) * kWidth + kLeft + x] = 0;
                any = true;
            }
        }
    }
    if (!any) {
        return 0;
    }
    Ocr::scan_boxes(&page);
    if (job->boxes.start.next == &job->boxes.stop) {
        return 0;
    }
    auto* b = static_cast<Ocr::box*>(job->boxes.start.next->data);
    for (Ocr::list_element* e = job->boxes.start.next->next; e != &job->boxes.stop; e = e->next) {
        Ocr::merge_boxes(b, static_cast<Ocr::box*>(e->data));
    }
    b->m1 = kTop;
    b->m2 = kTop + 12;
    b->m3 = kTop + 36;
    b->m4 = kTop + 46;
    const int32_t dx = b->x1 - b->x0 + 1, dy = b->y1 - b->y0 + 1;
    std::vector<uint8_t> copy(static_cast<size_t>(dx) * static_cast<size_t>(dy));
    Ocr::pixmap map;
    map.p = copy.data();
    Ocr::copybox(&page, b->x0, b->y0, dx, dy, &map, static_cast<int32_t>(copy.size()));
    Ocr::recognize_shape(b, &map, 160);
    // Whatever was recorded keeps the list in order.
    for (int32_t i = 1; i < b->num_ac; ++i) {
        if (b->ac_weight[i] > b->ac_weight[i - 1]) {
            std::abort();
        }
    }
    map.p = nullptr;
    return 0;
}
