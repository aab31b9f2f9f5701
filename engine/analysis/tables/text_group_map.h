#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/analysis/tables/phrases_store_wrapper.h"
#include "engine/base/geometry/rectangle.h"

namespace Core {

class ElementsExtractor;
class TextObject;

// The orientation of a run: mirrored, and its angle and skew in degrees rounded to tenths.
struct TextGroupKey {
    bool mirrored = false;
    float angle = 0.0f;
    float skew = 0.0f;

    // All three fields exactly equal: runs of one store share this.
    bool operator==(const TextGroupKey&) const = default;
};

// Groups order non-mirrored text first, then by angle; the skew takes no part, so keys that
// differ only in skew share one group.
struct TextGroupKeyLess {
    bool operator()(const TextGroupKey& a, const TextGroupKey& b) const {
        if (a.mirrored != b.mirrored)
            return !a.mirrored;
        return a.angle < b.angle;
    }
};

// Line assembly takes stores off the front of the sorted pool: a double-ended queue does that in
// constant time however large the pool.
using TextStorePool = std::deque<std::shared_ptr<PhrasesStoreWrapper>>;
// The text stores of one orientation group each, filled by the page walkers.
using TextGroupMap = std::map<TextGroupKey, TextStorePool, TextGroupKeyLess>;

// The value divided by 0.1 (as a float), rounded half away from zero and multiplied back.
float RoundToTenth(float value);
// The key of a run: its angle, skew and mirroring.
TextGroupKey MakeTextGroupKey(const CPhrase& run);

// Pool order: the higher top first; on equal tops the smaller left (StoreLeftLess).
bool StoreLeftLess(const std::shared_ptr<PhrasesStoreWrapper>& a,
                   const std::shared_ptr<PhrasesStoreWrapper>& b);
bool StoreLess(const std::shared_ptr<PhrasesStoreWrapper>& a,
               const std::shared_ptr<PhrasesStoreWrapper>& b);

// Cuts the runs of a text object into stores of runs that continue one another on a line,
// files each store under its key in the map and hands it to the extractor. Every store carries
// the id. Runs without glyphs, and runs whose box or orientation is not finite (matrices that
// overflow), are passed over.
void GroupTextObject(ElementsExtractor& extractor, TextObject& text, TextGroupMap& group,
                     int32_t id);

// Scans a sorted pool from its start: false at the first store whose top lies below the
// window's bottom, true at the first store whose bounds overlap the window.
bool AnyStoreInWindow(const TextStorePool& pool, const Math::Rectangle& window);

}  // namespace Core
