#include "ocr/page_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ocr/box.h"

namespace Ocr {

void compute_averages(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    const int32_t avX = job->avX;
    const int32_t avY = job->avY;
    int32_t count = 0;
    int64_t sum_x = 0;
    int64_t sum_y = 0;
    int32_t looked = 0;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        ++looked;
        if (b->c == kPicture) {
            continue;
        }
        const int32_t w = b->x1 - b->x0 + 1;
        const int32_t h = b->y1 - b->y0 + 1;
        const bool ordinary = static_cast<int64_t>(avX) * avY <= 0 ||
                              ((4 * avX >= w || 4 * avY >= h) && 4 * h >= avY && h > 2);
        if (ordinary && (w >= 4 || h > 5)) {
            ++count;
            sum_x += w;
            sum_y += h;
        }
    }
    job->numC = count;
    job->sumX = static_cast<int32_t>(std::min<int64_t>(sum_x, INT32_MAX));
    job->sumY = static_cast<int32_t>(std::min<int64_t>(sum_y, INT32_MAX));
    if (count > 0) {
        job->avX = static_cast<int32_t>((sum_x + count / 2) / count);
        job->avY = static_cast<int32_t>((sum_y + count / 2) / count);
    }
    if (job->verbose) {
        std::fprintf(stderr, "# averages: mXmY= %d %d nC= %d n= %d\n", job->avX, job->avY,
                     job->numC, looked);
    }
}

int32_t detect_pictures(ocr_job* job) {
    if (job == nullptr) {
        return -1;
    }
    if (job->numC == 0) {
        if (job->verbose) {
            std::fprintf(stderr, "# detect_pictures: no boxes\n");
        }
        return -1;
    }
    job->avX = (job->sumX + job->numC / 2) / job->numC;
    job->avY = (job->sumY + job->numC / 2) / job->numC;
    std::vector<box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        boxes.push_back(static_cast<box*>(e->data));
    }
    // The bands are measured before any box of this pass turns into a picture.
    std::vector<bool> big(boxes.size(), false);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const box* b = boxes[i];
        if (b->c == kPicture) {
            continue;
        }
        if (b->x1 - b->x0 + 1 > 4 * job->avX || b->y1 - b->y0 + 1 > 4 * job->avY) {
            big[i] = true;
        }
    }
    // A big box is a picture unless five boxes (itself among them) share its band: alike in
    // height, top and bottom within half its height. They are looked for by their tops.
    std::vector<size_t> by_top(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        by_top[i] = i;
    }
    std::stable_sort(by_top.begin(), by_top.end(),
                     [&](size_t a, size_t b) { return boxes[a]->y0 < boxes[b]->y0; });
    std::vector<int32_t> tops;
    tops.reserve(boxes.size());
    for (const size_t i : by_top) {
        tops.push_back(boxes[i]->y0);
    }
    int32_t pictures = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!big[i]) {
            continue;
        }
        box* b = boxes[i];
        const int32_t h = b->y1 - b->y0;
        const int32_t half = (h + 1) / 2;
        int32_t band = 0;
        for (size_t at = static_cast<size_t>(
                 std::lower_bound(tops.begin(), tops.end(), b->y0 - half) - tops.begin());
             at < tops.size() && tops[at] <= b->y0 + half && band < 5; ++at) {
            const box* other = boxes[by_top[at]];
            if (other->c == kPicture) {
                continue;
            }
            const int32_t h2 = other->y1 - other->y0;
            if (h2 * 2 >= h && h * 2 >= h2 && std::abs(other->y1 - b->y1) <= half) {
                ++band;
            }
        }
        if (band < 5) {
            b->c = kPicture;
            ++pictures;
        }
    }
    if (job->verbose) {
        std::fprintf(stderr, "# detect pictures: %d - boxes %d\n", pictures,
                     static_cast<int32_t>(boxes.size()) - pictures);
    }
    compute_averages(job);
    return 0;
}

namespace {

struct Vector {
    double x = 1024;
    double y = 0;
};

// 1024 - 1024 cos^2 of the angle between two vectors, that is 1024 sin^2, in whole units: a
// step within about 1.8 degrees of the vector deviates by 0.
int64_t Deviation(double ax, double ay, const Vector& v) {
    const double cross = ax * v.y - ay * v.x;
    const double norms = (ax * ax + ay * ay) * (v.x * v.x + v.y * v.y);
    if (norms <= 0) {
        return 0;
    }
    return static_cast<int64_t>(1024.0 * cross * cross / norms);
}

}  // namespace

void detect_rotation_angle(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    std::vector<const box*> boxes;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        if (b->c != kPicture) {
            boxes.push_back(b);
        }
    }
    // Candidates by centre x, so that each box looks only at boxes near its right.
    std::vector<const box*> by_x = boxes;
    std::sort(by_x.begin(), by_x.end(),
              [](const box* a, const box* b) { return a->x0 + a->x1 < b->x0 + b->x1; });
    // And by height in bands of their centres: a neighbour lies no further up or down than its
    // width bound allows, so each box looks into a few bands only.
    constexpr int32_t kBand = 128;
    std::vector<std::vector<size_t>> bands;
    for (size_t k = 0; k < by_x.size(); ++k) {
        const size_t band = static_cast<size_t>(std::max(0, by_x[k]->y0 + by_x[k]->y1) / kBand);
        if (band >= bands.size()) {
            bands.resize(band + 1);
        }
        bands[band].push_back(k);
    }
    std::vector<size_t> near;
    const double diagonal = static_cast<double>(job->image.x) * job->image.x +
                            static_cast<double>(job->image.y) * job->image.y;
    // Which boxes may be a box's right neighbour is the same in every pass: each box's
    // candidates that pass every test but that of the step's deviation from the last pass's
    // vector are found once, in the order of their centres from the left.
    struct Step {
        int32_t ox2, oy2;  // twice the step
        const box* b;
    };
    std::vector<Step> steps_of;
    std::vector<size_t> first_step(boxes.size() + 1, 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
        first_step[i] = steps_of.size();
        const box* a = boxes[i];
        if (a->y1 - a->y0 <= 3) {
            continue;
        }
        const int32_t ha = a->y1 - a->y0;
        const int32_t wa = a->x1 - a->x0;
        const int32_t cx2 = a->x0 + a->x1;
        const size_t first = static_cast<size_t>(
            std::lower_bound(by_x.begin(), by_x.end(), cx2,
                             [](const box* b, int32_t c) { return b->x0 + b->x1 < c; }) -
            by_x.begin());
        // Widths alike bound wb by (5 wa + 18) / 2, so no centre further right than
        // 2 M = 2 (wa + wb + 2) can be a neighbour, and none further up or down than M.
        const int32_t reach = wa + (5 * wa + 18) / 2 + 2;
        const int32_t cy2 = a->y0 + a->y1;
        near.clear();
        for (int32_t band = std::max(0, cy2 - 2 * reach - 1) / kBand;
             band <= std::max(0, cy2 + 2 * reach + 1) / kBand &&
             static_cast<size_t>(band) < bands.size();
             ++band) {
            const std::vector<size_t>& in = bands[static_cast<size_t>(band)];
            for (auto k = std::lower_bound(in.begin(), in.end(), first); k != in.end(); ++k) {
                if ((by_x[*k]->x0 + by_x[*k]->x1 - cx2) / 2 > 7 * wa + 22) {
                    break;
                }
                near.push_back(*k);
            }
        }
        std::sort(near.begin(), near.end());
        for (const size_t k : near) {
            const box* b = by_x[k];
            const int32_t wb = b->x1 - b->x0;
            const int32_t hb = b->y1 - b->y0;
            const int32_t m = wa + wb + 2;
            if (b == a) {
                continue;
            }
            if (!(3 * hb + 12 >= 2 * ha + 2 && 3 * ha + 12 >= 2 * hb + 2)) {
                continue;
            }
            if (!(5 * wa + 20 >= 2 * wb + 2 && 5 * wb + 20 >= 2 * wa + 2)) {
                continue;
            }
            const int32_t bcx = (b->x0 + b->x1) / 2;
            const int32_t bcy = (b->y0 + b->y1) / 2;
            if (bcx > a->x0 + 1 && bcx < a->x1 - 1 && bcy > a->y0 + 1 && bcy < a->y1 - 1) {
                continue;
            }
            const int32_t ox2 = b->x0 + b->x1 - cx2;
            const int32_t oy2 = b->y0 + b->y1 - a->y0 - a->y1;
            const double ox = ox2 / 2.0;
            const double oy = oy2 / 2.0;
            if (2.0 * m < std::fabs(ox) || m < std::fabs(oy)) {
                continue;
            }
            const double d = ox * ox + oy * oy;
            if (d > 8 && d < diagonal) {
                steps_of.push_back({ox2, oy2, b});
            }
        }
    }
    first_step[boxes.size()] = steps_of.size();
    Vector previous;
    int64_t previous_deviation = 0;
    bool have_previous = false;
    for (int pass = 0; pass < 4; ++pass) {
        double sum_x = 0;
        double sum_y = 0;
        int64_t sum_deviation = 0;
        int32_t steps = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const box* a = boxes[i];
            if (a->y1 - a->y0 <= 3) {
                continue;
            }
            const int32_t ha = a->y1 - a->y0;
            const int32_t cx2 = a->x0 + a->x1;
            const box* best = nullptr;
            double best_d = diagonal;
            for (size_t n = first_step[i]; n < first_step[i + 1]; ++n) {
                const Step& step = steps_of[n];
                const double ox = step.ox2 / 2.0;
                const double oy = step.oy2 / 2.0;
                if (have_previous && Deviation(ox, oy, previous) > previous_deviation) {
                    continue;
                }
                const double d = ox * ox + oy * oy;
                if (d < best_d) {
                    best_d = d;
                    best = step.b;
                }
            }
            if (best == nullptr) {
                continue;
            }
            const box* b = best;
            const double ox = (b->x0 + b->x1 - cx2) / 2.0;
            double oy = (b->y0 + b->y1 - a->y0 - a->y1) / 2.0;
            const int32_t hb = b->y1 - b->y0;
            if (have_previous && 16 * std::fabs(previous.y) < previous.x &&
                std::abs(hb - ha) > ha / 8) {
                // Closer together along the lines as the last pass measured them: the
                // plain differences would favour a flat step.
                const double expected = ox * previous.y / previous.x;
                const int32_t bottoms = b->y1 - a->y1;
                const int32_t tops = b->y0 - a->y0;
                oy = std::fabs(bottoms - expected) <= std::fabs(tops - expected) ? bottoms : tops;
            }
            if (std::fabs(ox) > 3) {
                sum_x += 1024 * ox;
                sum_y += 1024 * oy;
                if (have_previous) {
                    sum_deviation += Deviation(ox, oy, previous);
                }
                ++steps;
            }
        }
        if (steps == 0) {
            if (!have_previous) {
                previous = Vector{};
            }
            break;
        }
        previous = Vector{sum_x / steps, sum_y / steps};
        // The first pass sums no deviations: the next one takes only steps along its vector.
        previous_deviation = sum_deviation / steps;
        have_previous = true;
        if (job->verbose) {
            std::fprintf(stderr, "# rotation angle (x,y,maxr,num) %6d %6d %6d %4d pass %d\n",
                         static_cast<int32_t>(previous.x), static_cast<int32_t>(previous.y),
                         static_cast<int32_t>(previous_deviation), steps, pass + 1);
        }
    }
    job->lines.dx = static_cast<int32_t>(previous.x);
    job->lines.dy = static_cast<int32_t>(previous.y);
    if (std::abs(50 * static_cast<int64_t>(job->lines.dx)) <
        std::abs(100 * static_cast<int64_t>(job->lines.dy))) {
        std::fprintf(stderr,
                     "# Warning: a strong rotation angle was detected; recognition will fail\n");
    }
}

}  // namespace Ocr
