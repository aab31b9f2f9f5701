#include "ocr/ruled_frames.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "ocr/box.h"
#include "ocr/box_list.h"
#include "ocr/box_scan.h"
#include "ocr/page_cleanup.h"
#include "ocr/page_measures.h"
#include "ocr/pixel_access.h"

namespace Ocr {

namespace {

// The objects of the pictures tried, each pixel marked once with what it was found to be: the
// objects do not share pixels, so one page-sized table serves them all.
class PictureObjects {
public:
    explicit PictureObjects(const pixmap* image)
        : width_(image->x),
          height_(image->y),
          kind_(static_cast<size_t>(image->x) * static_cast<size_t>(image->y), kNone) {}

    // Whether the pixel belongs to an object tried before, or to the one filled last.
    bool Tried(int32_t x, int32_t y) const { return Kind(x, y) != kNone; }
    bool Held(int32_t x, int32_t y) const {
        const uint8_t kind = Kind(x, y);
        return kind == kRule || kind == kRest;
    }
    // A pixel of an object of rules that is no rule itself (a letter touching one).
    bool Rest(int32_t x, int32_t y) const { return Kind(x, y) == kRest; }
    int64_t Count() const { return count_; }
    int32_t X0() const { return x0_; }
    int32_t Y0() const { return y0_; }
    int32_t X1() const { return x1_; }
    int32_t Y1() const { return y1_; }

    // The dark pixels joined to (x, y), diagonal steps included, as the border tracer joins
    // them.
    void Fill(const pixmap* image, int32_t x, int32_t y, int32_t threshold) {
        count_ = 0;
        x0_ = x1_ = x;
        y0_ = y1_ = y;
        std::vector<std::pair<int32_t, int32_t>> stack;
        auto visit = [&](int32_t px, int32_t py) {
            if (px < 0 || py < 0 || px >= width_ || py >= height_ || Kind(px, py) != kNone ||
                pixel_value(image, px, py) >= threshold) {
                return;
            }
            kind_[Index(px, py)] = kMember;
            ++count_;
            x0_ = std::min(x0_, px);
            x1_ = std::max(x1_, px);
            y0_ = std::min(y0_, py);
            y1_ = std::max(y1_, py);
            stack.emplace_back(px, py);
        };
        visit(x, y);
        while (!stack.empty()) {
            const auto [px, py] = stack.back();
            stack.pop_back();
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    visit(px + dx, py + dy);
                }
            }
        }
    }

    // Whether nearly every pixel of the object filled last lies on a run at least `longest`
    // long in one direction and at most `thickest` in the other (a crossing of two rules is
    // long both ways; few of those). When it does, its pixels are sorted into those of the
    // rules and the rest (a letter that touches a rule); else they stay tried.
    bool Rules(int32_t longest, int32_t thickest) {
        if (count_ == 0) {
            return false;
        }
        const int32_t w = x1_ - x0_ + 1;
        const int32_t h = y1_ - y0_ + 1;
        auto member = [&](int32_t x, int32_t y) { return Kind(x0_ + x, y0_ + y) == kMember; };
        std::vector<int32_t> down(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        auto local = [&](int32_t x, int32_t y) {
            return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
        };
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t y = 0; y < h;) {
                int32_t end = y;
                while (end < h && member(x, end)) {
                    ++end;
                }
                for (int32_t k = y; k < end; ++k) {
                    down[local(x, k)] = end - y;
                }
                y = end == y ? y + 1 : end;
            }
        }
        std::vector<uint8_t> kinds(down.size(), kTried);
        int64_t crossings = 0;
        int64_t others = 0;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w;) {
                int32_t end = x;
                while (end < w && member(end, y)) {
                    ++end;
                }
                const int32_t across = end - x;
                for (int32_t k = x; k < end; ++k) {
                    const int32_t along = down[local(k, y)];
                    if (across >= longest && along >= longest) {
                        ++crossings;
                        kinds[local(k, y)] = kRule;
                    } else if ((across >= longest && along <= thickest) ||
                               (along >= longest && across <= thickest)) {
                        kinds[local(k, y)] = kRule;
                    } else {
                        ++others;
                        kinds[local(k, y)] = kRest;
                    }
                }
                x = end == x ? x + 1 : end;
            }
        }
        const bool rules = others * 20 <= count_ && crossings * 4 <= count_;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                if (member(x, y)) {
                    kind_[Index(x0_ + x, y0_ + y)] = rules ? kinds[local(x, y)] : kTried;
                }
            }
        }
        return rules;
    }

    // Erases the rules of the object filled last; the rest loses its trace marks, to be traced
    // again on its own.
    void Erase(pixmap* image) const {
        for (int32_t y = y0_; y <= y1_; ++y) {
            for (int32_t x = x0_; x <= x1_; ++x) {
                uint8_t* byte = byte_at(image, x, y);
                if (Kind(x, y) == kRule) {
                    *byte = kOutsideValue;
                } else if (Kind(x, y) == kRest) {
                    *byte = static_cast<uint8_t>(*byte & ~1);
                }
            }
        }
    }

    // The bounds of the rules of the object filled last (x0, y0, x1, y1), without what touched
    // them.
    void RuleBounds(int32_t* bounds) const {
        bounds[0] = x1_;
        bounds[1] = y1_;
        bounds[2] = x0_;
        bounds[3] = y0_;
        for (int32_t y = y0_; y <= y1_; ++y) {
            for (int32_t x = x0_; x <= x1_; ++x) {
                if (Kind(x, y) == kRule) {
                    bounds[0] = std::min(bounds[0], x);
                    bounds[1] = std::min(bounds[1], y);
                    bounds[2] = std::max(bounds[2], x);
                    bounds[3] = std::max(bounds[3], y);
                }
            }
        }
    }

    // Done with the object filled last: its pixels count as tried only.
    void Finish() {
        for (int32_t y = y0_; y <= y1_; ++y) {
            for (int32_t x = x0_; x <= x1_; ++x) {
                if (Held(x, y)) {
                    kind_[Index(x, y)] = kTried;
                }
            }
        }
    }

private:
    static constexpr uint8_t kNone = 0, kMember = 1, kTried = 2, kRule = 3, kRest = 4;

    size_t Index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    uint8_t Kind(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ ? kind_[Index(x, y)] : kNone;
    }

    int32_t width_, height_;
    std::vector<uint8_t> kind_;
    int64_t count_ = 0;
    int32_t x0_ = 0, y0_ = 0, x1_ = -1, y1_ = -1;
};

}  // namespace

int32_t remove_ruled_frames(ocr_job* job) {
    if (job == nullptr) {
        return 0;
    }
    pixmap* image = &job->image;
    const int32_t threshold = job->threshold;
    // A rule runs on for more than two characters' heights (a descender standing on it does not);
    // it is thinner than a third of one.
    const int32_t thickest = std::max(3, job->avY / 3);
    const int32_t longest = std::max(2 * thickest + 1, 2 * job->avY);
    std::vector<box*> pictures;
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        box* b = static_cast<box*>(e->data);
        if (b->c == kPicture && b->num_ac == 0) {
            pictures.push_back(b);
        }
    }
    int32_t removed = 0;
    std::unique_ptr<PictureObjects> objects;
    for (box* picture : pictures) {
        // Gone already as a border of an earlier frame.
        if (list_find_element(&job->boxes, picture) == nullptr) {
            continue;
        }
        // As for any table frame: more than 8 boxes at its lines, its cells' among them.
        int32_t adjacent = 0;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop && adjacent <= 8;
             e = e->next) {
            const box* other = static_cast<box*>(e->data);
            adjacent += other != picture && boxes_adjacent(picture, other);
        }
        if (adjacent <= 8) {
            continue;
        }
        if (pixel_value(image, picture->x, picture->y) >= threshold) {
            continue;
        }
        if (!objects) {
            objects = std::make_unique<PictureObjects>(image);
        }
        // A cell's border lies on the frame it belongs to: tried with the frame.
        if (objects->Tried(picture->x, picture->y)) {
            continue;
        }
        PictureObjects& object = *objects;
        object.Fill(image, picture->x, picture->y, threshold);
        if (!object.Rules(longest, thickest)) {
            continue;
        }
        // Every border traced along the rules: the frame's own and those of its cells.
        std::vector<box*> borders;
        for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
            box* b = static_cast<box*>(e->data);
            if (object.Held(b->x, b->y)) {
                borders.push_back(b);
            }
        }
        if (job->verbose) {
            std::fprintf(stderr, "# ruled frame x= %4d %4d d= %4d %4d pixels= %lld boxes= %zu\n",
                         picture->x0, picture->y0, picture->x1 - picture->x0 + 1,
                         picture->y1 - picture->y0 + 1, static_cast<long long>(object.Count()),
                         borders.size());
        }
        for (box* b : borders) {
            list_delete(&job->boxes, b);
            free_box(b);
        }
        object.Erase(image);
        scan_region(image, object.X0(), object.Y0(), object.X1(), object.Y1(), true,
                    [&](int32_t x, int32_t y) { return object.Rest(x, y); });
        if (job->num_tables < kMaxTables) {
            object.RuleBounds(job->tables[job->num_tables++]);
        }
        object.Finish();
        ++removed;
    }
    if (removed > 0) {
        compute_averages(job);
    }
    return removed;
}

}  // namespace Ocr
