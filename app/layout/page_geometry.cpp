/*
 * Answers page measures from two levels of cache: the plain sizes read from the document, and the
 * measures of two matrices derived from them. For first rereads the sizes if they may be out of
 * date, which empties both slots, then fills a slot only when neither matches. The document's
 * signal just raises a flag; the reading waits for the next call.
 */
#include "app/layout/page_geometry.h"

#include <algorithm>

#include "app/shell_constants/page_spacing.h"
#include "pdf_document/document.h"

namespace {

constexpr double kRowGap = ShellConstants::kVerticalPageGap;

bool SameLinearPart(const PageGeometry::Measures& m, const Math::Matrix& matrix) {
    // Empty rowSums mark an unused slot; a filled one has at least one entry, even for no pages.
    return m.a == matrix.a() && m.b == matrix.b() && m.c == matrix.c() && m.d == matrix.d() &&
           !m.rowSums.empty();
}

}  // namespace

void PageGeometry::ReadSizes(Core::Document& document) {
    if (document_ != &document) {
        document_ = &document;
        std::weak_ptr<std::atomic<bool>> flag = pagesChanged_;
        connection_ = document.ConnectPagesChanged([flag] {
            if (auto changed = flag.lock()) {
                changed->store(true);
            }
        });
    }
    // Lowered before reading, so a change signalled meanwhile forces another read.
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
    if (stale_ || document_ != &document || pagesChanged_->load() ||
        plain_.size() != static_cast<size_t>(std::max(document.GetPageCount(), 0))) {
        ReadSizes(document);
    }
    for (const Measures& m : recent_) {
        if (SameLinearPart(m, matrix)) {
            return m;
        }
    }
    // The slot filled longer ago is overwritten, even if a hit has just returned it, so references
    // must not outlive the next call.
    Measures& m = recent_[next_];
    next_ = 1 - next_;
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
        // Heights 100 and 200 with gap g give 0, 100 + g and 300 + 2g.
        m.rowSums[i] = sum;
        sum += size.height + kRowGap;
        m.widest = std::max(m.widest, size.width);
        m.tallest = std::max(m.tallest, size.height);
    }
    m.rowSums[plain_.size()] = sum;
    return m;
}
