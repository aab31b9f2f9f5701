/*
 * Answers how large the pages are under a matrix and where each row starts, from cached sums. For
 * and ForPairs both go through Find, which rereads the plain sizes if they may be out of date,
 * then returns the slot matching the matrix or refills one of two. The references returned point
 * into those slots, so a later call with another matrix, or after a page change, can overwrite
 * what they show.
 */
#include "app/view/layout/page_geometry.h"

#include <algorithm>

#include "app/shell/constants/page_spacing.h"
#include "engine/document/model/document.h"

namespace {

constexpr double kRowGap = ShellConstants::kVerticalPageGap;

// Translation is left out because it doesn't alter a size. Empty rowSums mark a slot as unfilled;
// a filled one holds at least the leading 0, even for a document without pages.
bool SameLinearPart(const PageGeometry::Measures& m, const Math::Matrix& matrix) {
    return m.a == matrix.a() && m.b == matrix.b() && m.c == matrix.c() && m.d == matrix.d() &&
           !m.rowSums.empty();
}

}  // namespace

void PageGeometry::ReadSizes(Core::Document& document) {
    if (document_ != &document) {
        document_ = &document;
        std::weak_ptr<std::atomic<bool>> flag = pagesChanged_;
        // Assigning the scoped connection ends the one to the previous document. The handler holds
        // the flag weakly, so it does nothing once this object is gone.
        connection_ = document.ConnectPagesChanged([flag] {
            if (auto changed = flag.lock()) {
                changed->store(true);
            }
        });
    }
    // Cleared before the sizes are read: a change signalled during the reading sets it again, and
    // the next Find rereads.
    pagesChanged_->store(false);
    const int32_t count = document.GetPageCount();
    plain_.resize(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        plain_[static_cast<size_t>(i)] = document.GetPageSize(i);
    }
    stale_ = false;
    for (Measures& m : recent_) {
        m.rowSums.clear();
    }
}

const PageGeometry::Measures& PageGeometry::For(Core::Document& document,
                                                const Math::Matrix& matrix) {
    return Find(document, matrix);
}

// Pair rows are filled on first request, separately for each pairing. With a lone first page,
// heights 10, 20, 30, 40, 50 and gap g, the rows are 10, 30 and 50 tall and the sums 0, 10 + g, 40
// + 2g, 90 + 3g.
const PageGeometry::Measures& PageGeometry::ForPairs(Core::Document& document,
                                                     const Math::Matrix& matrix, bool firstAlone) {
    Measures& m = Find(document, matrix);
    Measures::PairRows& rows = m.pairs[firstAlone ? 1 : 0];
    if (rows.ready) {
        return m;
    }
    const size_t count = m.sizes.size();
    rows.sums.clear();
    rows.sums.reserve(count / 2 + 2);
    rows.widestPair = 0.0f;
    rows.widestSingle = 0.0f;
    rows.loneWidth = 0.0f;
    double sum = 0.0;
    rows.sums.push_back(sum);
    size_t index = 0;
    if (firstAlone && count > 0) {
        sum += m.sizes[0].height + kRowGap;
        rows.sums.push_back(sum);
        rows.loneWidth = m.sizes[0].width;
        index = 1;
    }
    for (; index < count; index += 2) {
        const Math::Size& left = m.sizes[index];
        float tallest = left.height;
        if (index + 1 < count) {
            const Math::Size& right = m.sizes[index + 1];
            tallest = std::max(tallest, right.height);
            rows.widestPair = std::max(rows.widestPair, left.width + right.width);
        } else {
            // The last page has no partner when an odd number of pages is left to pair.
            rows.widestSingle = std::max(rows.widestSingle, left.width);
        }
        sum += tallest + kRowGap;
        rows.sums.push_back(sum);
    }
    rows.ready = true;
    return m;
}

PageGeometry::Measures& PageGeometry::Find(Core::Document& document, const Math::Matrix& matrix) {
    if (stale_ || document_ != &document || pagesChanged_->load() ||
        plain_.size() != static_cast<size_t>(std::max(document.GetPageCount(), 0))) {
        ReadSizes(document);
    }
    for (Measures& m : recent_) {
        if (SameLinearPart(m, matrix)) {
            return m;
        }
    }
    Measures& m = recent_[next_];
    // The slots take turns on misses only; a hit leaves the order alone.
    next_ = 1 - next_;
    // Both pairings were summed from the sizes about to be replaced, so ForPairs must build them
    // again.
    for (Measures::PairRows& rows : m.pairs) {
        rows.ready = false;
    }
    m.a = matrix.a();
    m.b = matrix.b();
    m.c = matrix.c();
    m.d = matrix.d();
    m.sizes.resize(plain_.size());
    m.rowSums.resize(plain_.size() + 1);
    m.widest = 0.0f;
    m.tallest = 0.0f;
    double sum = 0.0;
    for (size_t i = 0; i < plain_.size(); ++i) {
        Math::Size size = plain_[i];
        matrix.TransformVector(size);
        m.sizes[i] = size;
        m.rowSums[i] = sum;
        sum += size.height + kRowGap;
        m.widest = std::max(m.widest, size.width);
        m.tallest = std::max(m.tallest, size.height);
    }
    // The extra last entry is the height of the whole column, including a gap after the last page.
    m.rowSums[plain_.size()] = sum;
    return m;
}
