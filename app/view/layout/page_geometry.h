#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/size.h"

namespace Core {
class Document;
}

// The page sizes of one document as the layouts measure them, and the running sums of the rows
// of a one-page column, so that a layout pass, a scroll or a page lookup over thousands of pages
// costs little more than the pages it shows. Sizes are read from the document once and kept
// until its pages change; the measures of a page matrix are kept until the matrix changes.
class PageGeometry {
public:
    // The pages under one page matrix.
    struct Measures {
        float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
        std::vector<Math::Size> sizes;
        // rowSums[k]: the sum of (height + row gap) over the pages before index k.
        std::vector<double> rowSums;
        float widest = 0.0f;
        float tallest = 0.0f;

        // The rows of a two-page column, for one pairing of the pages.
        struct PairRows {
            // sums[r]: the sum of (the taller page's height + row gap) over the rows before r.
            std::vector<double> sums;
            // The widest two-page row (its two widths, no gap), the widest one-page row other
            // than a lone first page, and the lone first page's width.
            float widestPair = 0.0f;
            float widestSingle = 0.0f;
            float loneWidth = 0.0f;
            bool ready = false;
        };
        PairRows pairs[2];
    };

    PageGeometry() = default;
    PageGeometry(const PageGeometry&) = delete;
    PageGeometry& operator=(const PageGeometry&) = delete;

    // The measures of the document's pages under the matrix's linear part.
    const Measures& For(Core::Document& document, const Math::Matrix& matrix);
    // The same, with the rows of two pages for the pairing filled (a lone first page or not).
    const Measures& ForPairs(Core::Document& document, const Math::Matrix& matrix, bool firstAlone);
    // Forgets what was read; the next question reads the sizes again.
    void Drop() { stale_ = true; }

private:
    void ReadSizes(Core::Document& document);
    Measures& Find(Core::Document& document, const Math::Matrix& matrix);

    Core::Document* document_ = nullptr;
    std::vector<Math::Size> plain_;
    // Set by the document's signal when pages are inserted, removed or moved.
    std::shared_ptr<std::atomic<bool>> pagesChanged_ = std::make_shared<std::atomic<bool>>(false);
    boost::signals2::scoped_connection connection_;
    bool stale_ = true;
    // The last two matrices asked for: zooming asks for the old and the new one in turn.
    Measures recent_[2];
    int next_ = 0;
};
