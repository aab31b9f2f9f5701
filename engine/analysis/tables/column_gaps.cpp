#include "engine/analysis/tables/column_gaps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/analysis/tables/phrases_store_wrapper.h"
#include "engine/page/elements/phrase.h"

namespace Core {

namespace {

// The least width of a column's line, in line heights.
constexpr float kLineWidth = 4.0f;

struct Placed {
    float baseline = 0.0f;
    PhrasesStoreWrapper* store = nullptr;
};

// What one line near the store shows of the strip left of it.
struct Row {
    bool blocked = false;   // text inside the strip
    bool starts = false;    // a store starting where the store starts
    bool endsLeft = false;  // text ending where the strip begins
};

// The placed stores whose baselines lie within [low, high], of the sorted list.
std::pair<size_t, size_t> Within(const std::vector<Placed>& placed, float low, float high) {
    const auto first = std::lower_bound(placed.begin(), placed.end(), low,
                                        [](const Placed& p, float y) { return p.baseline < y; });
    const auto last = std::upper_bound(first, placed.end(), high,
                                       [](float y, const Placed& p) { return y < p.baseline; });
    return {static_cast<size_t>(first - placed.begin()),
            static_cast<size_t>(last - placed.begin())};
}

// How far the text of the store's line reaches from where the store starts: the stores after
// it on its line continue it where each starts less than two spaces after the text before it
// ends (a sentence's wider space after a short word splits the line of a column into stores;
// a gutter is two spaces wide at least).
float LineWidthFrom(const std::vector<Placed>& placed, const Placed& s) {
    const Math::Rectangle& box = s.store->GetBounds();
    const float h = box.Height();
    const float reach = 2.0f * RunSpaceWidth(*s.store->GetLastPhrase());
    const auto [first, last] = Within(placed, s.baseline - 0.2f * h, s.baseline + 0.2f * h);
    const PhrasesStoreWrapper* end = s.store;
    float right = s.store->GetPlainRight();
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = first; i < last; ++i) {
            const PhrasesStoreWrapper* t = placed[i].store;
            const float start = t->GetBounds().left;
            if (start > right - 0.5f && t->GetPlainRight() > right &&
                (start < right + reach ||
                 end->GetLastPhrase()->ShownInOneArrayWith(*t->GetFirstPhrase()))) {
                right = t->GetPlainRight();
                end = t;
                grown = true;
            }
        }
    }
    return right - box.left;
}

}  // namespace

void MarkColumnGaps(TextStorePool& pool) {
    std::vector<Placed> placed;
    placed.reserve(pool.size());
    for (const auto& store : pool) {
        store->SetColumnGap(std::numeric_limits<float>::quiet_NaN());
        if (!store->IsEmpty())
            placed.push_back({store->GetFirstBaseline(), store.get()});
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.baseline < b.baseline; });
    struct Ending {
        const Placed* line;
        float gap;
        float tolerance;
    };
    std::vector<Ending> endings;
    for (const Placed& s : placed) {
        const Math::Rectangle& box = s.store->GetBounds();
        const float h = box.Height();
        // Lines of a column, not the cells of a table (short items set apart by a few spaces);
        // a shorter line ends a paragraph of the column where the lines above it start the
        // column at the same gutter (after the others, below).
        if (!(h > 0.0f))
            continue;
        const bool shortLine = LineWidthFrom(placed, s) < kLineWidth * h;
        // The text left of the store on its line, nearest first.
        const auto [rowFirst, rowLast] =
            Within(placed, s.baseline - 0.2f * h, s.baseline + 0.2f * h);
        const PhrasesStoreWrapper* before = nullptr;
        for (size_t i = rowFirst; i < rowLast; ++i) {
            const PhrasesStoreWrapper* t = placed[i].store;
            if (t == s.store || t->GetPlainRight() > box.left + 0.5f)
                continue;
            if (before == nullptr || t->GetPlainRight() > before->GetPlainRight())
                before = t;
        }
        if (before == nullptr)
            continue;
        const float left = before->GetPlainRight();
        const float space = RunSpaceWidth(*before->GetLastPhrase());
        if (!(space > 0.0f) || box.left - left < 2.0f * space ||
            before->GetLastPhrase()->ShownInOneArrayWith(*s.store->GetFirstPhrase()))
            continue;
        // Nothing raised or lowered stands in the gap (the lowered E of a TeX logo).
        bool empty = true;
        {
            const auto [near, far] = Within(placed, s.baseline - h, s.baseline + h);
            for (size_t i = near; i < far && empty; ++i) {
                const Math::Rectangle& other = placed[i].store->GetBounds();
                empty = !(other.right > left + 0.5f && other.left < box.left - 0.5f &&
                          other.top > box.bottom && other.bottom < box.top);
            }
        }
        if (!empty)
            continue;
        // The three lines above and below (their baselines 1.2 to 1.5 line heights apart), by
        // their distance in line heights.
        std::map<long, Row> rows;
        const auto [first, last] = Within(placed, s.baseline - 4.6f * h, s.baseline + 4.6f * h);
        const float tolerance = std::max(1.0f, 0.5f * space);
        for (size_t i = first; i < last; ++i) {
            const PhrasesStoreWrapper* t = placed[i].store;
            const long row = std::lround((placed[i].baseline - s.baseline) / h);
            if (row == 0)
                continue;
            const Math::Rectangle& other = t->GetBounds();
            if (std::fabs(other.Height() - h) > 0.25f * h)
                continue;
            Row& r = rows[row];
            if (other.left < box.left - tolerance && t->GetPlainRight() > left + tolerance)
                r.blocked = true;
            // A line of the column, or the indented first line of a paragraph.
            if (other.left >= box.left - tolerance && other.left <= box.left + 2.0f * h &&
                LineWidthFrom(placed, placed[i]) >= kLineWidth * h)
                r.starts = true;
            if (t->GetPlainRight() <= left + tolerance && t->GetPlainRight() >= left - 2.0f * space)
                r.endsLeft = true;
        }
        const auto agreeing = std::count_if(rows.begin(), rows.end(), [&](const auto& entry) {
            return !entry.second.blocked && entry.second.starts && entry.second.endsLeft &&
                   (!shortLine || entry.first > 0);
        });
        if (agreeing >= 2 && shortLine)
            endings.push_back({&s, left, tolerance});
        else if (agreeing >= 2)
            s.store->SetColumnGap(left);
    }
    // A paragraph's short last line (two words beside the other column's last line): two of
    // the three lines above it start at its left with their gutter marked at the same place.
    for (const Ending& ending : endings) {
        const Placed& s = *ending.line;
        const Math::Rectangle& box = s.store->GetBounds();
        const float h = box.Height();
        const auto [first, last] = Within(placed, s.baseline + 0.5f * h, s.baseline + 4.6f * h);
        std::vector<long> marked;
        for (size_t i = first; i < last; ++i) {
            const PhrasesStoreWrapper* t = placed[i].store;
            const float gap = t->GetColumnGap();
            if (std::fabs(t->GetBounds().left - box.left) <= ending.tolerance &&
                std::fabs(gap - ending.gap) <= ending.tolerance)
                marked.push_back(std::lround((placed[i].baseline - s.baseline) / h));
        }
        std::sort(marked.begin(), marked.end());
        if (std::unique(marked.begin(), marked.end()) - marked.begin() >= 2)
            s.store->SetColumnGap(ending.gap);
    }
}

}  // namespace Core
